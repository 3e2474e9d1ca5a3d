// A face's region in its surface's parameter space meshed on a grid: lines of constant u and of
// constant v laid over the region's box, nodes where they cross inside the region, the lines'
// ends on the boundary merged into its nodes, and the cells the lines and the boundary close,
// each cut into triangles. Cells whole inside the region are the grid's rectangles; cells cut
// by the boundary take its nodes too, so that neighbouring cells share every node of the side
// between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/ge/point2d.h"
#include "kit/modeler/render/polygon_triangulation.h"

// Triangles over points in parameter space.
struct QvBrepParamMesh {
  std::vector<QvGePoint2d> points;
  std::vector<QvBrepTriangle> triangles;
};

// The values of one direction's grid lines strictly inside the box's span [low, high]: the span
// cut into h equal steps, the fewest that keep every step within the limit (a limit within
// 1e-10 of 0: one step), but never fewer than the fewest given, nor more than the most. The
// steps start 1e-9 below low and span the box widened by 2e-9, so that no line falls on a side
// of the box.
std::vector<double> qvBrepGridValues(double low, double high, double limit, std::int64_t fewest, std::int64_t most);

// The number of steps qvBrepGridValues cuts the span into (before the fewest and the most).
std::int64_t qvBrepGridSteps(double low, double high, double limit);

// The region, given as polygons each of an outer ring and the holes directly inside it (any
// orientation, no point repeated at the end), cut by the lines u = us[i] and v = vs[k] (each
// ascending) into cells, and each cell triangulated. The rings' segments are first split into
// even pieces no longer than the steps (0: not split that way); the lines are cut to their
// pieces inside the region, crossed with each other there, and each piece's end on a ring
// merged into a node of the ring segment it lies on (the nearer one unless the triangle of the
// end, the piece's next node and that node holds a ring node, else the farther one; neither:
// the piece is dropped). The mesh's points are the nodes the triangles use.
void qvBrepGridCells(const std::vector<std::vector<std::vector<QvGePoint2d>>>& polygons, const std::vector<double>& us,
                     const std::vector<double>& vs, double stepU, double stepV, QvBrepParamMesh& out);

// How many nodes the lines make where they cross the polygons' rings: what a grid of these
// lines would add to the rings (for a caller to keep the grid of a face within bounds).
std::size_t qvBrepGridBoundaryCrossings(const std::vector<std::vector<std::vector<QvGePoint2d>>>& polygons,
                                        const std::vector<double>& us, const std::vector<double>& vs);
