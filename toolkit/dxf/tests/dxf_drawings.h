// The folder of the shared DXF drawings, with its trailing separator.
#pragma once

#include <string>
#include "tests/support/test_paths.h"

inline const std::string kDxfDrawings = std::string(testDrawingsDir()) + "/dxf/";
