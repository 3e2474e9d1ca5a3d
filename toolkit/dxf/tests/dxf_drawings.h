// The folder of the shared DXF drawings, with its trailing separator.
#pragma once

#include <string>

inline const std::string kDxfDrawings = std::string(MIREVAL_DRAWINGS_DIR) + "/dxf/";
