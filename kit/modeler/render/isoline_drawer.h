// A body drawn as isolines: for every face, lines of constant u and of constant v on its
// surface, trimmed to the face's loops in the surface's parameter space. The loops are sampled
// into parameter pairs (continued across the seams of closed directions); each line is cut
// where it crosses them, and which side of a crossing belongs to the face follows from the
// loop's direction and the face's side of its surface.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/ge/brep_handles.h"
#include "kit/ge/brep_traversers.h"
#include "kit/modeler/render/edge_samples.h"
#include "kit/modeler/render/surface_wrapper.h"

class QvGiCommonDraw;
class QvGeNurbCurve2d;

// The most points the isolines of one body may draw: past it the body's drawing stops.
inline constexpr std::int64_t kQvBrepIsolineVertexBudget = 2000000;

// What one draw met that its owner should report: faces left out because their loops could
// not be collected (a loop that does not close, or one whose walk runs into itself), and
// whether the body stopped at the vertex budget.
struct QvBrepDrawReport {
  std::int32_t skippedFaces = 0;
  bool budgetReached = false;
  std::int64_t points = 0;
};

// One loop of a face in parameter space: its points in loop order, the last joined to the first.
using QvBrepParamLoop = std::vector<QvGePoint2d>;

// The loops of the face sampled into the wrapper's parameter space, each edge to within the
// deviation (taken from shared when given, so that the faces of a body share their edges'
// points); false when a loop could not be collected (its walk met a coedge again before coming
// round, an edge does not begin where the one before it ended, or the boundary does not lie on
// the surface).
bool qvBrepFaceParamLoops(const QvBrFace& face, const QvBrepSurfaceWrapper& wrapper, double deviation,
                          std::vector<QvBrepParamLoop>& loops, QvBrepEdgeSamples* shared = nullptr);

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

// The pieces [from, to] of the line of constant u (alongV true: u = position, pieces in v) or
// of constant v that lie in the face; side is +1 when the face lies left of its loops in
// parameter space, -1 when right.
std::vector<std::pair<double, double>> qvBrepLinePieces(const std::vector<QvBrepParamLoop>& loops,
                                                        const QvBrepSurfaceWrapper& wrapper, bool alongV,
                                                        double position, int side);

// Draws the isolines of every face; the report says what was left out.
QvBrepDrawReport qvDrawIsolines(const QvBrBrep& brep, QvGiCommonDraw* context, const QvBrepIsolineCounts& counts,
                                std::int64_t budget = kQvBrepIsolineVertexBudget);
