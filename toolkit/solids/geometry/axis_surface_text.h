// The text every axis surface's print begins with.
#pragma once

#include <iosfwd>

#include "toolkit/solids/geometry/surface.h"

// "typeName( origin , u , v , w": the caller writes its own numbers and the closing " )".
std::ostream& printAxisSurfaceHead(std::ostream& out, const c_AxisSurface& surface);
