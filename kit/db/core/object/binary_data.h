// Bytes of a binary chunk (DXF groups 310-319, 1004): a shared, copy-on-write byte array.
#pragma once

#include <cstdint>

#include "kit/rx/shared_array.h"

using QvBinaryData = QvArray<std::uint8_t>;
