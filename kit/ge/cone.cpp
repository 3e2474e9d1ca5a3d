/*
 * Evaluates, inverts and projects onto circular and elliptic cones, each held as a base curve, an
 * axis and the sine and cosine of the half angle. Both classes hand their apex, origin and axes to
 * the same free helpers for normals and projections, so a change there affects both. The stored
 * height range is cut with a limit worked out from the radius, sine and cosine, so these three
 * must be set before setHeightRange runs. In QvGeCone the parameter u is the height divided by
 * radius times cosine; in QvGeEllipCone it is the height itself.
 */
#include "kit/ge/cone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/plane.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A negative cosine swaps the meaning of the reversed flag: cosine -0.8 with the flag set gives
// true, cosine 0.8 with it set gives false. A cosine of 0 counts as positive.
bool outerNormal(double cosine, bool reversed) { return cosine >= 0.0 ? !reversed : reversed; }

// Tells a fully open range from one open on a single side. The second kind fails this test and is
// then ignored by setHeightRange, since it is not bounded either.
bool isOpenRange(const QvGeInterval& heights) {
  return heights.equalsExactly(QvGeInterval(1e-12));
}

// The normal of either cone at a point: along the axis at the apex, else square to the ruling
// in the plane of the point, the apex and the origin.
QvGeVector3d normalAt(const QvGePoint3d& point, const QvGePoint3d& apex, const QvGePoint3d& origin,
                      const QvGeVector3d& axis, bool outer) {
  // At the apex there is no single ruling, and the three points below would no longer span a
  // plane.
  if (point.equalsWithin(apex)) return axis;
  const QvGePlane plane(point, apex, origin);
  // The plane holds the axis and the ruling, so its normal crossed with the ruling lies in that
  // plane and square to the ruling. The order of the three points settles which way it faces, and
  // the outer flag then keeps or flips it.
  QvGeVector3d normal = plane.normal().cross(apex - point);
  if (!outer) normal = -normal;
  int status = 0;
  // Zero tolerances keep a short cross product from being taken as zero merely for its length, as
  // can happen close to the apex.
  normal.normalizeWithStatus({0.0, 0.0}, status);
  return normal;
}

// The projection of either cone: the ruling on the point's side of the axis through the base
// point (x, y the base's unit axes, a and b its radii), the point dropped square onto it.
bool projectOntoRuling(const QvGePoint3d& point, const QvGePoint3d& apex, const QvGePoint3d& origin,
                       const QvGeVector3d& axis, const QvGeVector3d& x, const QvGeVector3d& y,
                       double a, double b, QvGePoint3d& projected) {
  if (point.equalsWithin(apex)) {
    projected = point;
    return true;
  }
  const QvGeVector3d offset = point - apex;
  // Removes the part along the axis, leaving the direction away from it. This holds only for an
  // axis of unit length.
  QvGeVector3d across = offset - axis * offset.dot(axis);
  // On the axis every ruling is equally near, so no side can be chosen; projected is left
  // unwritten.
  if (across.isZeroWithin()) return false;
  across.normalizeInPlace();
  const double sign = offset.dot(axis) < 0.0 ? -1.0 : 1.0;
  const QvGePoint3d base = origin + x * (a * sign * across.dot(x)) + y * (b * sign * across.dot(y));
  const QvGeVector3d ruling = (base - apex).unitCopy();
  // The ruling has unit length, so the dot product is the distance to the foot: offset (5, 0) on
  // ruling (0.6, 0.8) gives 3 and the foot (1.8, 2.4) from the apex.
  projected = apex + ruling * offset.dot(ruling);
  return true;
}

}  // namespace

// ---- circular

QvGeCone::QvGeCone(double cosine, double sine, const QvGePoint3d& origin, double baseRadius,
                   const QvGeVector3d& axis, const QvGeVector3d& referenceAxis,
                   const QvGeInterval& heights, double angleStart, double angleEnd) {
  set(cosine, sine, origin, baseRadius, axis, referenceAxis, heights, angleStart, angleEnd);
}

QvGePoint2d QvGeCone::parameterOf(const QvGePoint3d& point, const QvGeTolerance& tol) const {
  const double u = (point - origin_).dot(axis_) / radius_ / cosine_;
  // The section's radius as a multiple of the base radius; it is 0 at the apex, where u = -1 /
  // sine, and negative beyond it.
  const double k = u * sine_ + 1.0;
  if (std::fabs(k) <= 1e-10) return {u, 0.0};
  // Undoes evaluatePoint to recover the turned reference. With radius 2, cosine 0.8 and sine 0.6,
  // a point 3.2 out along the reference at height 1.6 has u = 1 and k = 1.6, so q is the reference
  // itself. Beyond the apex the negative k turns q round to match evaluatePoint.
  const QvGeVector3d q = ((point - origin_) / radius_ - axis_ * (u * cosine_)) / k;
  if (q.isZeroWithin(tol)) return {u, 0.0};
  const double v = reference_.angleAroundReference(q, axis_);
  // Angles above pi lose a whole turn, so 3 pi / 2 comes back as -pi / 2.
  return {u, v > kPi ? v - 2.0 * kPi : v};
}

void QvGeCone::getEnvelope(QvGeInterval& u, QvGeInterval& v) const {
  if (ranges_.heights.isBounded()) {
    const double scale = radius_ * cosine_;
    // A negative cosine makes scale negative and swaps the ends: radius 2, cosine -0.8 and heights
    // [0, 1.6] give 0 and -1, stored as [-1, 0].
    const double a = ranges_.heights.lowerBound() / scale, b = ranges_.heights.upperBound() / scale;
    u = QvGeInterval(std::min(a, b), std::max(a, b), 1e-12);
  } else {
    u = QvGeInterval(1e-12);
  }
  v.setBounds(ranges_.angleStart, ranges_.angleEnd);
}

QvGePoint3d QvGeCone::evaluateWithNormal(const QvGePoint2d& parameter, int,
                                         QvArray<QvGeVector3d>& derivatives,
                                         QvGeVector3d& normal) const {
  derivatives.resize(0);
  const QvGePoint3d point = evaluatePoint(parameter);
  normal = normalAt(point, apex(), origin_, axis_, hasOuterNormal());
  return point;
}

QvGePoint3d QvGeCone::evaluatePoint(const QvGePoint2d& parameter) const {
  QvGeVector3d d = reference_;
  // Turns a copy, so the stored reference keeps marking v = 0.
  d.rotateAboutAxis(parameter.y, axis_);
  return origin_ + (d + (axis_ * cosine_ + d * sine_) * parameter.x) * radius_;
}

bool QvGeCone::projectPoint(const QvGePoint3d& point, QvGePoint3d& projected) const {
  // The second axis may point either way, because the helper uses it both to measure and to build
  // the base point and the two signs cancel.
  return projectOntoRuling(point, apex(), origin_, axis_, reference_, reference_.cross(axis_),
                           radius_, radius_, projected);
}

void QvGeCone::angleRange(double& start, double& end) const {
  start = ranges_.angleStart;
  end = ranges_.angleEnd;
}

// The angle carries the sign of the sine; the sign of the cosine does not show in it, so use
// halfAngleCosineSine where orientation matters.
double QvGeCone::halfAngle() const { return std::asin(sine_); }

void QvGeCone::halfAngleCosineSine(double& cosine, double& sine) const {
  cosine = cosine_;
  sine = sine_;
}

// The point where evaluatePoint's radius factor 1 + u * sine reaches 0. The signed cosine puts it
// on the other side of the base when the orientation changes.
QvGePoint3d QvGeCone::apex() const { return origin_ - axis_ * (radius_ * cosine_ / sine_); }

bool QvGeCone::hasOuterNormal() const { return outerNormal(cosine_, isNormalReversed()); }

// Leaves the stored heights as they are, which is why set calls it before setHeightRange.
QvGeCone& QvGeCone::setBaseRadius(double radius) {
  radius_ = std::fabs(radius);
  return *this;
}

QvGeCone& QvGeCone::setAngleRange(double start, double end) {
  ranges_.setAngles(start, end);
  return *this;
}

QvGeCone& QvGeCone::setHeightRange(const QvGeInterval& heights) {
  // The signed height of the apex: radius 2, cosine 0.8 and sine 0.6 give about -2.67.
  const double h = -(radius_ * cosine_ / sine_);
  if (isOpenRange(heights)) {
    ranges_.heights = QvGeInterval(std::min(0.0, h), std::max(0.0, h), 1e-12);
    return *this;
  }
  if (!heights.isBounded()) return *this;
  double lower = heights.lowerBound(), upper = heights.upperBound();
  // Both bounds are held on the base's side of the apex. With h = -2.67, [-5, 1] becomes [-2.67,
  // 1], and [-5, -4], wholly beyond the apex, shrinks to the single height -2.67.
  if (h >= 0.0) {
    lower = std::min(lower, h);
    upper = std::min(upper, h);
  } else {
    lower = std::max(lower, h);
    upper = std::max(upper, h);
  }
  // The whole interval is copied before its bounds are replaced, so what else it carries comes
  // along.
  ranges_.heights = heights;
  ranges_.heights.setBounds(std::min(lower, upper), std::max(lower, upper));
  return *this;
}

QvGeCone& QvGeCone::set(double cosine, double sine, const QvGePoint3d& origin, double baseRadius,
                        const QvGeVector3d& axis, const QvGeVector3d& referenceAxis,
                        const QvGeInterval& heights, double angleStart, double angleEnd) {
  cosine_ = cosine;
  sine_ = sine;
  origin_ = origin;
  setBaseRadius(baseRadius);
  setHeightRange(heights);
  setAngleRange(angleStart, angleEnd);
  reference_ = referenceAxis;
  axis_ = axis;
  // Takes both vectors together, so it has to follow both assignments.
  qvGeAxisAcrossReference(axis_, reference_);
  return *this;
}

QvGeCone& QvGeCone::setAxisAndBase(double cosine, double sine, const QvGePoint3d& origin,
                                   double baseRadius, const QvGeVector3d& axis) {
  return set(cosine, sine, origin, baseRadius, axis, axis.somePerpendicular(), QvGeInterval(1e-12),
             -kPi, kPi);
}

bool QvGeCone::intersectWithLinear(const QvGeLinearEnt3d&, int&, QvGePoint3d&, QvGePoint3d&,
                                   const QvGeTolerance&) const {
  notImplemented();
  return false;
}

// ---- elliptic

QvGeEllipCone::QvGeEllipCone(double cosine, double sine, const QvGePoint3d& origin,
                             double minorRadius, double majorRadius, const QvGeVector3d& axis,
                             const QvGeVector3d& majorAxis, const QvGeInterval& heights,
                             double angleStart, double angleEnd)
    : sine_(sine), cosine_(cosine), minorRadius_(minorRadius), majorRadius_(majorRadius),
      origin_(origin) {
  // Reads the sine, cosine and major radius, which the initialiser list has already filled.
  setHeightRange(heights);
  setAngleRange(angleStart, angleEnd);
  majorAxis_ = majorAxis;
  axis_ = axis;
  qvGeAxisAcrossReference(axis_, majorAxis_);
}

QvGePoint2d QvGeEllipCone::parameterOf(const QvGePoint3d& point, const QvGeTolerance& tol) const {
  const double u = (point - origin_).dot(axis_);
  // The centre has no direction around the axis, so v is fixed at 0.
  if (point.equalsWithin(origin_)) return {u, 0.0};
  const QvGeEllipArc3d base(origin_, majorAxis_, minorAxis(), majorRadius_, minorRadius_);
  // The base ellipse measures v from the major axis towards minorAxis(), the same frame
  // evaluatePoint uses. The loops then bring it within a half turn either way.
  double v = base.parameterOf(point, tol);
  while (v > kPi) v -= 2.0 * kPi;
  while (v < -kPi) v += 2.0 * kPi;
  return {u, v};
}

void QvGeEllipCone::getEnvelope(QvGeInterval& u, QvGeInterval& v) const {
  u = ranges_.heights;
  v.setBounds(ranges_.angleStart, ranges_.angleEnd);
}

QvGePoint3d QvGeEllipCone::evaluateWithNormal(const QvGePoint2d& parameter, int,
                                              QvArray<QvGeVector3d>& derivatives,
                                              QvGeVector3d& normal) const {
  derivatives.resize(0);
  const QvGePoint3d point = evaluatePoint(parameter);
  normal = normalAt(point, apex(), origin_, axis_, hasOuterNormal());
  return point;
}

QvGePoint3d QvGeEllipCone::evaluatePoint(const QvGePoint2d& parameter) const {
  const QvGePoint3d center = origin_ + axis_ * parameter.x;
  // The major radius at this height; the minor one keeps the base's ratio. With radii 4 and 2,
  // sine 0.6, cosine 0.8 and height 4, f is 7 and the minor radius 3.5.
  const double f = majorRadius_ + parameter.x * sine_ / std::fabs(cosine_);
  if (std::fabs(f) <= 1e-10) return center;
  return center + majorAxis_ * (f * std::cos(parameter.y)) +
         minorAxis() * (f * minorRadius_ / majorRadius_ * std::sin(parameter.y));
}

bool QvGeEllipCone::projectPoint(const QvGePoint3d& point, QvGePoint3d& projected) const {
  return projectOntoRuling(point, apex(), origin_, axis_, majorAxis_,
                           majorAxis_.cross(axis_).unitCopy(), majorRadius_, minorRadius_,
                           projected);
}

QvGePoint3d QvGeEllipCone::apex() const {
  // Here the cosine's sign is dropped, so the side the apex lies on follows the sine alone, in
  // step with f in evaluatePoint.
  return origin_ - axis_ * (majorRadius_ * std::fabs(cosine_) / sine_);
}

bool QvGeEllipCone::hasOuterNormal() const { return outerNormal(cosine_, isNormalReversed()); }

QvGeEllipCone& QvGeEllipCone::setAngleRange(double start, double end) {
  ranges_.setAngles(start, end);
  return *this;
}

QvGeEllipCone& QvGeEllipCone::setHeightRange(const QvGeInterval& heights) {
  const double e = std::fabs(majorRadius_ * std::fabs(cosine_) / sine_);
  if (isOpenRange(heights)) {
    ranges_.heights = QvGeInterval(0.0, e, 1e-12);
    return *this;
  }
  if (!heights.isBounded()) return *this;
  // Only values above e are lowered: with e = 5, [1, 9] becomes [1, 5] and [6, 9] becomes [5, 5].
  const double lower = std::min(heights.lowerBound(), e), upper = std::min(heights.upperBound(), e);
  ranges_.heights = heights;
  ranges_.heights.setBounds(std::min(lower, upper), std::max(lower, upper));
  return *this;
}
