// Triangles of a polygon with holes in a face's parameter plane: the holes are joined to the
// outer loop through bridges to vertices they see, and the joined ring is cut into ears.
// Triangles of no area (collinear runs, the bridges' slivers) are dropped.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kit/ge/point2d.h"
#include "kit/modeler/render/param_graph.h"

using QvBrepTriangle = std::array<std::int32_t, 3>;

// Triangulates the polygon whose first loop is the outer boundary and whose other loops are
// holes inside it (any orientation; the first point is not repeated at the end). The triangles
// index points, which gets every loop's points in order; they run counter-clockwise. False
// when the ring could not be cut up whole (a loop crossing another): the triangles cover part.
bool qvBrepTriangulatePolygon(const std::vector<std::vector<QvGePoint2d>>& loops, std::vector<QvGePoint2d>& points,
                              std::vector<QvBrepTriangle>& triangles);

// The same for a polygon of graph nodes (outer loop first, then its holes; no loop repeats its
// first node at its end): each triangle is appended to triangles as a loop of its three nodes,
// counter-clockwise in (u, v), and every side of it gets the graph edge between its two nodes
// (one of kind 0 with both direction flags set is made where the nodes have none), which
// records the triangle's index in triangles; an inner edge so ends with both its triangles.
bool qvBrepTriangulateNodes(const std::vector<std::vector<QvBrepGraphNode*>>& loops,
                            std::vector<QvBrepFaceLoop>& triangles, QvBrepEdgePool& edges);

// Twice the signed area of the triangle (positive counter-clockwise).
double qvBrepTwiceArea(const QvGePoint2d& a, const QvGePoint2d& b, const QvGePoint2d& c);
// The signed area of a closed loop (positive counter-clockwise).
double qvBrepLoopArea(const std::vector<QvGePoint2d>& loop);
