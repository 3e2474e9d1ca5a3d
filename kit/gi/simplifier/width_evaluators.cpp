/*
 * Computes the half-width vectors for dashed wide curves and lays them on both sides of a run of
 * points. The straight evaluator settles its direction on construction, while the arc and curve
 * evaluators work theirs out at each call from the point or the tangent. qvBuildWideOutline calls
 * whichever it is given once per point, in order.
 */
#include "kit/gi/simplifier/width_evaluators.h"

#include <algorithm>

#include "kit/rx/raise.h"

namespace {

// Without a transform, or with one that cannot be inverted, the result is a default-constructed
// transform.
QvGeTransform3d inverseOf(const QvGeTransform3d* transform) {
  QvGeTransform3d inverse;
  if (transform != nullptr && !transform->invertAffine(inverse, 1e-300)) inverse = QvGeTransform3d();
  return inverse;
}

}  // namespace

LineSegWidthEvaluator::LineSegWidthEvaluator(double startWidth, double endWidth, const QvGeLineSeg3d& segment,
                                             const QvGeVector3d& planeNormal, const QvGeTransform3d* transform)
    : startWidth_(startWidth), endWidth_(endWidth), segment_(&segment) {
  QvGeVector3d across = planeNormal.cross(segment.endPoint() - segment.startPoint());
  int status = 0;
  across.normalizeWithStatus(qvGeDefaultTolerance, status);
  // The half is folded in here, so offsetAt multiplies by the full width: widths 2 and 6 at 0.25
  // give 3, an offset of 1.5 before any transform.
  halfNormal_ = status == 0 ? across * 0.5 : QvGeVector3d();
  // Applied after normalizing, so a scaling transform scales the band too.
  if (transform != nullptr) halfNormal_.applyTransform(*transform);
}

QvGeVector3d LineSegWidthEvaluator::offsetAt(double param, const QvGePoint3d&) {
  return halfNormal_ * ((1.0 - param) * startWidth_ + param * endWidth_);
}

// The cap keeps the inner edge from passing the centre: with radius 3 a width of 10 becomes 6,
// whose half just reaches it.
CircArcWidthEvaluator::CircArcWidthEvaluator(double startWidth, double endWidth, double parameterSpan,
                                             const QvGeCircArc3d& arc, const QvGeTransform3d* transform)
    : startWidth_(std::min(startWidth, 2.0 * arc.radius())),
      endWidth_(std::min(endWidth, 2.0 * arc.radius())),
      span_(parameterSpan),
      arc_(&arc),
      transform_(transform),
      inverse_(inverseOf(transform)) {}

QvGeVector3d CircArcWidthEvaluator::offsetAt(double param, const QvGePoint3d& point) {
  QvGePoint3d own = point;
  // The point arrives already transformed, while the arc's centre and radius are in its own space.
  if (transform_ != nullptr) own.applyTransform(inverse_);
  QvGeVector3d half = (own - arc_->center()) * (0.5 / arc_->radius());
  if (transform_ != nullptr) half.applyTransform(*transform_);
  // A zero span falls back to the start width.
  const double f = span_ != 0.0 ? param / span_ : 0.0;
  return half * ((1.0 - f) * startWidth_ + f * endWidth_);
}

CurveWidthEvaluator::CurveWidthEvaluator(double width, const QvGeCurve3d& curve, const QvGeTransform3d* transform,
                                         const QvGeVector3d* planeNormal)
    : width_(width), curve_(&curve), transform_(transform), planeNormal_(planeNormal), inverse_(inverseOf(transform)) {}

QvGeVector3d CurveWidthEvaluator::offsetAt(double param, const QvGePoint3d&) {
  curve_->evaluateDerivatives(param, 1, derivatives_);
  if (derivatives_.isEmpty() || derivatives_[0].isZeroWithin(qvGeDefaultTolerance)) return {};
  QvGeVector3d d = derivatives_[0].unitCopy();
  if (transform_ != nullptr) {
    QvGeVector3d back = d;
    const double m = back.applyTransform(inverse_).length();
    // Under a uniform scale of 2 the unit tangent carried back has length 0.5, so d doubles and
    // the band widens with the curve.
    if (m > 0.0) d = d / m;
  }
  // The plane normal is dereferenced here and must not be null.
  return d.cross(*planeNormal_) * (0.5 * width_);
}

void qvBuildWideOutline(std::vector<QvGePoint3d>& points, const std::vector<double>& params,
                        LinetypeWidthEvaluator& evaluator) {
  const std::size_t n = points.size();
  // Checked before the resize, so the points are not yet altered when this raises.
  if (params.size() < n) qvRaiseInvalidIndex();
  points.resize(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    // The offset must be taken while points[i] is still the centre point, and the inner edge
    // written before the outer one replaces it.
    const QvGeVector3d e = evaluator.offsetAt(params[i], points[i]);
    points[2 * n - 1 - i] = points[i] - e;
    points[i] = points[i] + e;
  }
}
