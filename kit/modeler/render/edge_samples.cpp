#include "kit/modeler/render/edge_samples.h"

#include <memory>

#include "kit/ge/ellip_arc3d.h"
#include "kit/modeler/render/edge_drawing.h"

const QvGePoint3dArray& QvBrepEdgeSamples::of(const QvBrEdge& edge, double deviation) {
  const auto found = samples_.find(edge.implementation());
  if (found != samples_.end()) return found->second;
  QvGePoint3dArray& points = samples_[edge.implementation()];
  const std::unique_ptr<QvGeCurve3d> curve = edge.curveOfEdge();
  if (curve == nullptr) return points;
  if (auto* arc = dynamic_cast<QvGeEllipArc3d*>(curve.get())) qvBrepStartAtVertex(*arc, edge);
  curve->samplePointsOverRange(nullptr, deviation, points, nullptr);
  return points;
}
