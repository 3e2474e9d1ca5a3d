// Triangles of a polygon with holes in a face's parameter plane: the holes are joined to the
// outer loop through bridges to vertices they see, and the joined ring is cut into ears.
// Triangles of no area (collinear runs, the bridges' slivers) are dropped.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kit/ge/point2d.h"

using QvBrepTriangle = std::array<std::int32_t, 3>;

// Triangulates the polygon whose first loop is the outer boundary and whose other loops are
// holes inside it (any orientation; the first point is not repeated at the end). The triangles
// index points, which gets every loop's points in order; they run counter-clockwise. False
// when the ring could not be cut up whole (a loop crossing another): the triangles cover part.
bool qvBrepTriangulatePolygon(const std::vector<std::vector<QvGePoint2d>>& loops, std::vector<QvGePoint2d>& points,
                              std::vector<QvBrepTriangle>& triangles);

// Twice the signed area of the triangle (positive counter-clockwise).
double qvBrepTwiceArea(const QvGePoint2d& a, const QvGePoint2d& b, const QvGePoint2d& c);
// The signed area of a closed loop (positive counter-clockwise).
double qvBrepLoopArea(const std::vector<QvGePoint2d>& loop);
