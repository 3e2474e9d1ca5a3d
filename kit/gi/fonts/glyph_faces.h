// The faces of a glyph made of closed contours: which contours are holes, decided by their
// nesting (orientation plays no part), as a shell face list.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/gi/fonts/shx_glyph.h"

// True when (x, y) lies inside the closed contour of count points (its last point repeating
// the first), or within 1e-10 of a crossing edge.
bool qvPointInContour(std::int32_t count, const QvGePoint3d* vertices, double x, double y);

// The shell face list of contours: each outer contour with its vertex count and indices, each
// hole after its owner with a negative count; an island inside a hole is an outer contour
// again. Contours of (almost) no area are left out; covered receives the number of vertices
// the kept contours hold.
std::vector<std::int32_t> qvGlyphFaceList(const QvPolyPolygon3d& contours, std::int32_t& covered);
