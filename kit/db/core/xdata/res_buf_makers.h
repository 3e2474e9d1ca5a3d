// One-call makers of typed result buffers: a new buffer of typeCode holding value. A type code
// of another value kind throws QvError_InvalidResBuf (68) and the new buffer is released.
#pragma once

#include <cstdint>

#include "kit/db/core/xdata/res_buf.h"

QvResBufPtr qvNewResBufBool(int typeCode, bool value);
QvResBufPtr qvNewResBufInt16(int typeCode, std::int16_t value);
QvResBufPtr qvNewResBufInt32(int typeCode, std::int32_t value);
QvResBufPtr qvNewResBufDouble(int typeCode, double value);
