// A body drawn as isolines: for every face, lines of constant u and of constant v on its
// surface, trimmed to the face's region in the surface's parameter space. The loops are
// sampled into parameter pairs, cut where they pass a seam of a closed direction and joined
// along the domain's sides into polygons inside the domain; each line is cut where it crosses
// them.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/ge/brep_handles.h"
#include "kit/ge/brep_traversers.h"
#include "kit/modeler/render/edge_samples.h"
#include "kit/modeler/render/surface_wrapper.h"

class QvGiCommonDraw;
class QvGeNurbCurve2d;
class QvBrepNodePool;

// The most points the isolines of one body may draw: past it the body's drawing stops.
inline constexpr std::int64_t kQvBrepIsolineVertexBudget = 2000000;

// What one draw met that its owner should report: faces left out because their loops could
// not be collected (a loop that does not close, or one whose walk runs into itself), faces
// whose material handle names an object that is no material, and whether the body stopped at
// the vertex budget.
struct QvBrepDrawReport {
  std::int32_t skippedFaces = 0;
  std::int32_t foreignMaterialFaces = 0;
  bool budgetReached = false;
  std::int64_t points = 0;
};

// One loop of a face in parameter space: its points in loop order, the last joined to the first.
using QvBrepParamLoop = std::vector<QvGePoint2d>;

// The points of the traverser's current coedge in the wrapper's parameter space, running the
// way its loop runs, the first in the surface's periods and each later one continued from the
// one before across the seams (empty for an edge without a curve); false when most points have
// no parameters on the surface.
bool qvBrepCoedgeParams(const QvBrLoopEdgeTraverser& walk, const QvBrepSurfaceWrapper& wrapper, double deviation,
                        QvBrepEdgeSamples& samples, QvBrepParamLoop& out);

// The parameter pairs of an edge's points (with their parameters on the edge's curve, whose
// period is given, 0 for an open one) read off the coedge's parameter curve: each parameter,
// moved by whole periods into the parameter curve's range, taken as it is, negated or turned
// round within that range, whichever puts every point within the tolerance of the surface
// there. False, with out empty, when no way does.
bool qvBrepParamCurvePoints(const QvGeNurbCurve2d& curve, double period, const QvGePoint3dArray& points,
                            const QvGeDoubleArray& params, const QvGeSurface& surface, double tolerance,
                            std::vector<QvGePoint2d>& out);

// +1 when the face lies left of its loops in parameter space, -1 when right: on a surface that
// closes in neither direction the sign of the loops' area, else the face's side of its surface
// against the turn from the u to the v direction at the middle of the longest piece of its
// boundary.
int qvBrepFaceSide(const QvBrFace& face, const QvBrepSurfaceWrapper& wrapper, const std::vector<QvBrepParamLoop>& loops);

// A face's region in its surface's parameter domain: its loops prepared for the domain, cut at
// the seams and joined along the domain's sides into polygons lying inside it (with the
// domain's rectangle where nothing bounds the face from outside); and the loops as sampled,
// each point continued from the one before across the seams, with their box.
struct QvBrepFaceRegion {
  std::vector<QvBrepParamLoop> polygons;
  std::vector<QvBrepParamLoop> loops;  // those of more than two points
  QvBrepParamBox box;
  bool bounded = false;  // whether the face has any loop of more than two points
};

// The face's region, its edges sampled to within the deviation through samples; false when its
// loops cannot be collected (a loop's walk meets a coedge again before coming round, an edge
// does not begin where the one before it ended, or the boundary does not lie on the surface) or
// cut at the seams. The points and nodes are the caller's, so that a body's faces can reuse
// them.
bool qvBrepFaceRegionOf(const QvBrFace& face, const QvBrepSurfaceWrapper& wrapper, double deviation,
                        QvBrepEdgeSamples& samples, std::vector<QvGePoint3d>& points, QvBrepNodePool& nodes,
                        QvBrepFaceRegion& region);

// The pieces [from, to] of the line of constant u (alongV true: u = position, pieces in v) or
// of constant v that lie inside the polygons (a point is inside when a ray from it crosses them
// an odd number of times).
std::vector<std::pair<double, double>> qvBrepLinePieces(const std::vector<QvBrepParamLoop>& polygons, bool alongV,
                                                        double position);

// The loops as the isolines are cut against: trailing points within 1e-7 of the first dropped,
// loops of two points or fewer left out, and each run of points along one line of constant u
// (or of constant v, within 1e-7) made one segment from its first point to its last, so that
// an isoline running along such a side meets it once at each end, not at every sample.
std::vector<QvBrepParamLoop> qvBrepHatchBoundary(const std::vector<QvBrepParamLoop>& polygons);

// Draws the isolines of every face; the report says what was left out.
QvBrepDrawReport qvDrawIsolines(const QvBrBrep& brep, QvGiCommonDraw* context, const QvBrepIsolineCounts& counts,
                                std::int64_t budget = kQvBrepIsolineVertexBudget);
