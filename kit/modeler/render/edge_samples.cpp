/*
 * Caches each edge's points and curve parameters under its implementation pointer; the first
 * request fixes the deviation for later ones.
 */
#include "kit/modeler/render/edge_samples.h"

#include <memory>

#include "kit/ge/ellip_arc3d.h"
#include "kit/modeler/render/edge_drawing.h"

const QvGePoint3dArray& QvBrepEdgeSamples::of(const QvBrEdge& edge, double deviation) {
  const auto found = samples_.find(edge.implementation());
  if (found != samples_.end()) return found->second.points;
  // unordered_map keeps references to its elements valid when it grows, so arrays returned earlier
  // survive this insertion.
  Samples& samples = samples_[edge.implementation()];
  const std::unique_ptr<QvGeCurve3d> curve = edge.curveOfEdge();
  if (curve == nullptr) return samples.points;
  if (auto* arc = dynamic_cast<QvGeEllipArc3d*>(curve.get())) qvBrepStartAtVertex(*arc, edge);
  curve->samplePointsOverRange(nullptr, deviation, samples.points, &samples.params);
  // Parameters that do not pair one to one with the points are dropped.
  if (samples.params.length() != samples.points.length()) samples.params.resize(0);
  return samples.points;
}

const QvGeDoubleArray& QvBrepEdgeSamples::paramsOf(const QvBrEdge& edge) const {
  static const QvGeDoubleArray none;
  const auto found = samples_.find(edge.implementation());
  return found != samples_.end() ? found->second.params : none;
}
