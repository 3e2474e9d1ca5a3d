/*
 * Pairs each face with a surface wrapper and decides whether the face's own parameter curves can
 * serve for its boundary. The build walks the body twice, first to count the faces, then to fill
 * the entries by face index. For each coedge it tests, the decision takes the edge's curve and
 * range and compares points of both curves at equal parameters; one mismatch turns the whole face
 * down. Lookups read the entries the build left.
 */
#include "kit/modeler/render/face_table.h"

#include <algorithm>
#include <cmath>

#include "kit/ge/brep_traversers.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/modeler/render/brep_walks.h"
#include "kit/modeler/render/edge_drawing.h"
#include "kit/rx/raise.h"

// On a null return the three outputs keep their old values, so test the result before using them.
std::unique_ptr<QvGeCurve3d> qvBrepEdgeCurveRange(const QvBrEdge& edge, double& t0, double& t1, double& period) {
  std::unique_ptr<QvGeCurve3d> curve = edge.curveOfEdge();
  if (curve == nullptr) return nullptr;
  // Turned before the interval is read, so that t0 and t1 belong to the turned ellipse.
  if (auto* arc = dynamic_cast<QvGeEllipArc3d*>(curve.get())) qvBrepStartAtVertex(*arc, edge);
  QvGeInterval range;
  curve->getInterval(range);
  if (!range.isBounded() || !std::isfinite(range.lowerBound()) || !std::isfinite(range.upperBound())) return nullptr;
  t0 = range.lowerBound();
  t1 = range.upperBound();
  period = 0;
  // A quarter arc from 0 to pi/2 still gets the full turn, 2 pi; another kind of closed curve over
  // [0, 4] gets 4.
  if (curve->kind() == kEllipArc3d) period = 6.283185307179586;
  else if (curve->isClosed()) period = range.length();
  return curve;
}

bool qvBrepParamCurveFollowsEdge(const QvGeNurbCurve2d& paramCurve, const QvGeCurve3d& curve, double t0, double t1,
                                 const QvGeSurface& surface) {
  QvGeInterval range;
  paramCurve.getInterval(range);
  if (!range.isBounded()) return false;
  const double slack = 1e-8 * std::max(1.0, range.length());
  QvGePoint3d low = curve.evaluatePoint(t0), high = low;
  double scale = 1;
  // The size is taken from a box round five points because the ends of a closed edge coincide. A
  // straight edge from (100,0,0) to (110,0,0) has diagonal 10 and scale 110, so the tolerance is
  // max(0.01, 0.00011) = 0.01.
  for (int k = 0; k <= 4; ++k) {
    const QvGePoint3d p = curve.evaluatePoint(t0 + (t1 - t0) * k / 4);
    low = QvGePoint3d(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
    high = QvGePoint3d(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    scale = std::max({scale, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
  }
  // A parameter curve is a fit of the edge on the surface: it lies on it to a small part of
  // the edge's size.
  const double tolerance = std::max(1e-3 * low.distance(high), 1e-6 * scale);
  for (int k = 0; k <= 4; ++k) {
    const double t = t0 + (t1 - t0) * k / 4;
    // Written negated so that a NaN fails too. A parameter outside by no more than the slack
    // passes and is clamped below, which keeps the evaluation inside the curve's range.
    if (!(t >= range.lowerBound() - slack && t <= range.upperBound() + slack)) return false;
    const QvGePoint2d uv = paramCurve.evaluatePoint(std::clamp(t, range.lowerBound(), range.upperBound()));
    if (!(surface.evaluatePoint(uv).distance(curve.evaluatePoint(t)) <= tolerance)) return false;
  }
  return true;
}

namespace {

// Whether every coedge of every loop of the face has a parameter curve along its edge.
bool faceHasParamCurves(const QvBrFace& face, const QvGeSurface& surface) {
  bool all = true, any = false;
  qvBrepEachLoop(face, [&](const QvBrLoop& loop) {
    // The flag is assigned afresh for each coedge, so a later loop that matches would otherwise
    // hide an earlier failure.
    if (!all) return;
    QvBrLoopEdgeTraverser walk;
    const std::int32_t attached = walk.attachToLoop(loop);
    // Such a loop has no coedge to test and leaves both flags alone.
    if (attached == kQvBrEdgeWithoutCurve || attached == kQvBrNothingToWalk) return;
    qvBrepWalk(walk, [](const QvBrLoopEdgeTraverser& w) { return static_cast<const void*>(w.currentCoedge()); },
               [&](const QvBrLoopEdgeTraverser& w) {
                 double t0 = 0, t1 = 0, period = 0;
                 const std::unique_ptr<QvGeCurve3d> curve = qvBrepEdgeCurveRange(w.currentEdge(), t0, t1, period);
                 QvGeNurbCurve2d paramCurve;
                 all = curve != nullptr && w.currentPcurve(paramCurve) == kQvBrOk &&
                       qvBrepParamCurveFollowsEdge(paramCurve, *curve, t0, t1, surface);
                 any = true;
                 return all;
               });
  });
  // A face where no coedge was tested counts as having no parameter curves.
  return all && any;
}

}  // namespace

void QvBrepFaceTable::build(const QvBrBrep& brep, const QvBrepTessellationSettings& settings) {
  settings_ = settings;
  std::size_t count = 0;
  qvBrepEachFace(brep, [&](const QvBrFace&, int) { ++count; });
  if (count == 0) return;
  entries_.clear();
  // Sized once, before any entry is filled, since growing later would move the entries.
  entries_.resize(count);
  qvBrepEachFace(brep, [&](const QvBrFace& face, int index) {
    if (std::size_t(index) >= entries_.size()) return;
    std::unique_ptr<QvBrepSurfaceWrapper> wrapper = qvBrepCreateSurfaceWrapper(face.surfaceOfFace());
    if (wrapper == nullptr) return;
    wrapper->setFaceSense(qvBrepFaceRunsWithSurface(face));
    QvBrepFaceEntry& entry = entries_[std::size_t(index)];
    // Needs the wrapper's surface, so it must run before the wrapper is moved into the entry.
    entry.usesModelCurves = faceHasParamCurves(face, wrapper->surface());
    entry.face = face;
    entry.surface = std::move(wrapper);
  });
}

bool QvBrepFaceTable::findFace(const QvBrFace& face, std::size_t& index) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].surface != nullptr && entries_[i].face.isSameAs(face)) {
      index = i;
      return true;
    }
  return false;
}

QvBrepFaceEntry& QvBrepFaceTable::entryAt(std::size_t index) {
  // An index that passes may still name an entry whose surface is null.
  if (index >= entries_.size()) qvRaiseInvalidIndex();
  return entries_[index];
}
