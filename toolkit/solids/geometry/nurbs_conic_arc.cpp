/*
 * Turns an arc of a conic into rational quadratic segments and maps points back to parameters.
 * Both constructors hand an ellipse form to build, which fixes the sweep, control points and
 * knots, and they keep a copy of the given conic only if the curve is not empty. getParameterOf
 * takes the angle from that copy and picks the segment with the segment angle and count that build
 * stored.
 */
#include "toolkit/solids/geometry/nurbs_conic_arc.h"

#include <cmath>
#include <vector>

#include "toolkit/solids/geometry/conic_segment.h"
#include "toolkit/solids/geometry/segment_intersection.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

namespace {

// The ellipse's tangent direction at angle t (not normalised).
aVector tangentAtAngle(const c_Ellipse& e, double t) {
  return (-e.getMajorRadius() * std::sin(t)) * e.getU() + (e.getMinorRadius() * std::cos(t)) * e.getV();
}

aPoint pointAtAngle(const c_Ellipse& e, double t) {
  aPoint p;
  e.getPointAt(t, p);
  return p;
}

// The middle control point of the segment from angle a to angle b: where the tangents at
// both ends meet; the point at the middle angle when they lie on one line. False when they
// pass each other or run parallel.
bool middleControlPoint(const c_Ellipse& e, double a, double b, aPoint& middle) {
  aVector ta = tangentAtAngle(e, a), tb = tangentAtAngle(e, b);
  ta.normalize();
  tb.normalize();
  switch (intersectLines(pointAtAngle(e, a), ta, pointAtAngle(e, b), tb, kLineInPlaneTolerance, middle)) {
    case LineMeeting::kPoint: return true;
    case LineMeeting::kSameLine: middle = pointAtAngle(e, (a + b) / 2); return true;
    default: return false;
  }
}

}  // namespace

c_NURBSConicArc::c_NURBSConicArc(const c_Circle& circle, double start, double end) {
  build(c_Ellipse(circle), start, end);
  if (!empty()) conic_ = circle.clone();
}

c_NURBSConicArc::c_NURBSConicArc(const c_Ellipse& ellipse, double start, double end) {
  build(c_Ellipse(ellipse.getCentre(), ellipse.getU(), cross(ellipse.getU(), ellipse.getV()), ellipse.getMajorRadius(),
                  ellipse.getMinorRadius()),
        start, end);
  if (!empty()) conic_ = ellipse.clone();
}

void c_NURBSConicArc::build(const c_Ellipse& shape, double start, double end) {
  if (!std::isfinite(start) || !std::isfinite(end)) return;
  startAngle_ = start;
  if (end <= start) end += std::ceil((start - end) / kSolidTwoPi) * kSolidTwoPi;
  // Equal angles give ceil(0) = 0 above and leave end where it was; this adds the turn that makes
  // them a full conic.
  if (end <= start) end += kSolidTwoPi;
  const double sweep = std::min(end - start, kSolidTwoPi);
  // No segment spans more than a quarter turn, so the middle weight stays at about 0.707 or more.
  // A sweep of 200 degrees gives three segments and seven control points.
  const int m = sweep <= kSolidHalfPi ? 1 : sweep <= kSolidPi ? 2 : sweep <= kSolidThreeHalfPi ? 3 : 4;
  const double delta = sweep / m;
  if (!reset(2 * m + 1, 3)) return;
  std::vector<WeightedPoint>& entries = mutablePoints();
  entries[0] = pointAtAngle(shape, start).toHomogeneous(1);
  const double middleWeight = std::cos(delta / 2);
  // Segment i writes entries 2i - 1 and 2i; its start, entry 2i - 2, comes from the round before.
  for (int i = 1; i <= m; ++i) {
    const double from = start + (i - 1) * delta, to = start + i * delta;
    aPoint middle;
    if (!middleControlPoint(shape, from, to, middle)) {
      mutablePoints().clear();  // an empty curve
      return;
    }
    entries[2 * i - 1] = middle.toHomogeneous(middleWeight);
    entries[2 * i] = pointAtAngle(shape, to).toHomogeneous(1);
  }
  std::vector<float> knotValues = {0, 0, 0};
  // Doubled inner knots make an order 3 curve pass through the joints: m = 2 gives 0 0 0 0.5 0.5 1
  // 1 1.
  for (int i = 1; i < m; ++i) knotValues.insert(knotValues.end(), 2, static_cast<float>(static_cast<double>(i) / m));
  knotValues.insert(knotValues.end(), {1, 1, 1});
  setKnots(knotValues.data());
  normal_ = shape.getW();
  segmentAngle_ = delta;
  segmentCount_ = m;
}


double c_NURBSConicArc::getParameterOf(const aPoint& p) const {
  if (empty()) return -1;
  const float* u = knots();
  if (!conic_) return u[0] - 1;
  double alpha = conic_->getParameterOf(p);
  if (alpha < 0) alpha += kSolidTwoPi;
  int segment = 0;
  // An angle on a joint belongs to the segment ending there: with 90 degree segments, 180 gives
  // ceil(2) - 1 = 1.
  if (alpha > segmentAngle_) segment = static_cast<int>(std::ceil(alpha / segmentAngle_)) - 1;
  // The arc's end point may come back a rounding error beyond the last segment.
  if (segment == segmentCount_ && alpha <= segmentCount_ * segmentAngle_ + solidTolerances().angle) --segment;
  if (!(segment < segmentCount_)) return u[0] - 1;
  const WeightedPoint* e = controlPoints() + 2 * segment;
  const double span = u[3] - u[2];
  // Segments share the knot range equally: halfway along the second of two gives 0.5 + 0.5 * 0.5 =
  // 0.75.
  return segment * span + conicSegmentParameter(p, ConicSegment{e[0], e[1], e[2]}, normal_) * span;
}
