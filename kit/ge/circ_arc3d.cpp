/*
 * Places a circular arc in space by centre, normal, reference vector, radius, start angle and
 * sweep. The parameter is the angle from the reference about the normal, running from the start
 * angle to start plus sweep; evaluatePoint turns it into a point and parameterOf goes back. Both
 * rely on the normal and reference being perpendicular unit vectors. Derivatives, sampling and
 * extents go through an elliptical arc built from this one, and the arc through three points is
 * solved by the 2D arc in the plane of the points.
 */
#include "kit/ge/circ_arc3d.h"

#include <cmath>
#include <numbers>

#include "kit/ge/circ_arc2d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/ge_messages.h"
#include "kit/ge/geometry_error.h"
#include "kit/ge/transform3d.h"

namespace {

constexpr double kPi = std::numbers::pi, kTwoPi = 2.0 * std::numbers::pi;

}  // namespace

QvGeCircArc3d::QvGeCircArc3d(const QvGePoint3d& center, const QvGeVector3d& normal,
                             double radius) {
  setCircle(center, normal, radius);
}

QvGeCircArc3d::QvGeCircArc3d(const QvGePoint3d& center, const QvGeVector3d& normal,
                             const QvGeVector3d& reference, double radius, double startAngle,
                             double endAngle) {
  set(center, normal, reference, radius, startAngle, endAngle);
}

QvGeCircArc3d::QvGeCircArc3d(const QvGePoint3d& start, const QvGePoint3d& onArc,
                             const QvGePoint3d& end) {
  setByThreePoints(start, onArc, end);
}

QvGeCircArc3d& QvGeCircArc3d::applyTransform(const QvGeTransform3d& m) {
  // The start direction below must be built in the old frame, and both vectors are overwritten
  // before that.
  const QvGeVector3d oldNormal = normal_, oldReference = reference_;
  center_.applyTransform(m);
  normal_ = qvTransformTimesVector3d(m, normal_);
  reference_ = qvTransformTimesVector3d(m, reference_);
  // The largest scale is used for the whole radius, so a non-uniform scaling still gives a circle.
  radius_ *= m.largestAxisScale();
  // A mirroring reverses the turn from reference to normal x reference; flipping the normal
  // restores it. Mirrored in z = 0, a normal (0, 0, 1) becomes (0, 0, -1) and is flipped back, so
  // an arc in that plane stays as it was.
  if (m.determinant3() < 0) normal_ = -normal_;
  normal_.normalizeInPlace(qvGeDefaultTolerance);
  reference_.normalizeInPlace(qvGeDefaultTolerance);
  // A full turn leaves remainder 0. The circle then starts at its transformed reference, whatever
  // its start angle was.
  if (std::fmod(sweep_, kTwoPi) < 1e-10) {
    start_ = 0.0;
    sweep_ = kTwoPi;
    return *this;
  }
  // The angle between reference and start can change under a non-uniform scaling, so the start
  // direction itself is transformed and measured again in the new frame.
  QvGeVector3d startDirection = oldReference;
  startDirection.rotateAboutAxis(start_, oldNormal);
  startDirection = qvTransformTimesVector3d(m, startDirection);
  start_ = reference_.angleAroundReference(startDirection, normal_);
  return *this;
}

bool QvGeCircArc3d::containsPoint(const QvGePoint3d& point, const QvGeTolerance& tol) const {
  const double t = parameterOf(point, qvGeDefaultTolerance);
  if (t < start_ - 1e-12 || t > start_ + sweep_ + 1e-12) return false;
  // The parameter ignores height above the plane and distance from the centre, so the point at t
  // has to be compared with the given one.
  return evaluatePoint(t).equalsWithin(point, tol);
}

void QvGeCircArc3d::getInterval(QvGeInterval& interval) const {
  interval.setBounds(start_, start_ + sweep_);
}

QvGeCircArc3d& QvGeCircArc3d::reverseParameter() {
  const double start = start_, end = start_ + sweep_;
  // With both vectors negated, normal x reference stays the same and the point once at t is now at
  // pi - t. An arc from 0 to pi/2 becomes pi/2 to pi, beginning at its former end.
  normal_ = -normal_;
  reference_ = -reference_;
  return setAngles(kPi - end, kPi - start);
}

bool QvGeCircArc3d::setInterval(const QvGeInterval& interval) {
  if (!interval.isBounded()) return false;
  setAngles(interval.lowerBound(), interval.upperBound());
  return true;
}

QvGeBoundBlock3d QvGeCircArc3d::axisAlignedBlock() const {
  // The corners start inverted, so the first point added replaces both.
  QvGeExtents3d extents({1e20, 1e20, 1e20}, {-1e20, -1e20, -1e20});
  boundingExtents(extents);
  return QvGeBoundBlock3d(extents.minPoint(), extents.maxPoint());
}

double QvGeCircArc3d::parameterOf(const QvGePoint3d& point, const QvGeTolerance& tol) const {
  const QvGeVector3d n = normal_.unitCopy(qvGeDefaultTolerance);
  const QvGeVector3d v = center_ - point;
  // The offset from centre to point with its part along the normal removed. It vanishes for a
  // point on the axis, which gets 0 even when 0 is outside the arc's range.
  const QvGeVector3d q = n * n.dot(v) - v;
  if (q.isZeroWithin(tol)) return 0.0;
  // Whole turns then bring the angle into the arc's range: with start 3 pi/2 and end 5 pi/2, pi/4
  // becomes 9 pi/4. An angle in the gap ends up below the start: for pi/2 to pi, 3 pi/2 becomes
  // -pi/2, which containsPoint rejects. The 1e-10 margin keeps an angle at either end from jumping
  // a turn.
  double t = reference_.angleAroundReference(q, n);
  while (std::fabs(t - start_) > 1e-10 && t < start_) t += kTwoPi;
  while (std::fabs(t - (start_ + sweep_)) > 1e-10 && t > start_ + sweep_) t -= kTwoPi;
  return t;
}

bool QvGeCircArc3d::isClosed(const QvGeTolerance& tol) const {
  // The gap is measured as a length along the circle, so a larger radius needs a sweep closer to a
  // full turn.
  return radius_ * std::fabs(sweep_ - kTwoPi) <= tol.equalPoint;
}

bool QvGeCircArc3d::isPlanar(QvGePlane& plane, const QvGeTolerance&) const {
  getPlane(plane);
  return true;
}

bool QvGeCircArc3d::isLinear(QvGeLine3d&, const QvGeTolerance&) const { return false; }

double QvGeCircArc3d::lengthBetween(double from, double to, double) const {
  // Signed: negative when to is below from.
  return (to - from) * radius_;
}

double QvGeCircArc3d::paramAtLength(double datum, double length, bool forward, double) const {
  // Divides the length by the radius to get an angle: with radius 2, length 3 forward from 1 gives
  // 2.5.
  return forward ? datum + length / radius_ : datum - length / radius_;
}

bool QvGeCircArc3d::hasStartPoint(QvGePoint3d& start) const {
  start = startPoint();
  return true;
}

bool QvGeCircArc3d::hasEndPoint(QvGePoint3d& end) const {
  end = endPoint();
  return true;
}

QvGePoint3d QvGeCircArc3d::evaluatePoint(double t) const {
  return center_ + reference_ * (radius_ * std::cos(t)) +
         normal_.cross(reference_) * (radius_ * std::sin(t));
}

QvGePoint3d QvGeCircArc3d::evaluateDerivatives(double t, int count,
                                               QvArray<QvGeVector3d>& derivatives) const {
  const QvGeEllipArc3d ellipse(*this);
  ellipse.evaluateDerivatives(t, count, derivatives);
  return evaluatePoint(t);
}

void QvGeCircArc3d::addSamplePoints(double from, double to, double approxTolerance,
                                    QvGePoint3dArray& points, QvGeDoubleArray* params) const {
  QvGeEllipArc3d(*this).addSamplePoints(from, to, approxTolerance, points, params);
}

bool QvGeCircArc3d::tangentWithStatus(const QvGePoint3d& point, QvGeLine3d& line,
                                      const QvGeTolerance& tol, int& status) const {
  const double a = point.distance(center_);
  // The sweep is not looked at, so a point on the rest of the circle gets a tangent too. On
  // failure the line is left untouched.
  if (std::fabs(a - radius_) > tol.equalPoint) {
    status = a >= radius_ ? 9 : 11;
    return false;
  }
  QvGeVector3d direction = point - center_;
  // A quarter turn about the normal makes the line point towards growing parameters.
  direction.rotateAboutAxis(kPi / 2, normal_);
  line.setPointAndDirection(point, direction);
  status = 10;
  return true;
}

bool QvGeCircArc3d::tangent(const QvGePoint3d& point, QvGeLine3d& line,
                            const QvGeTolerance& tol) const {
  int status = 0;
  return tangentWithStatus(point, line, tol, status);
}

void QvGeCircArc3d::getPlane(QvGePlane& plane) const { plane.setPointNormal(center_, normal_); }

bool QvGeCircArc3d::isInside(const QvGePoint3d& point, const QvGeTolerance& tol) const {
  QvGePlane plane;
  getPlane(plane);
  // Tests the whole disc, not just the sector of the arc.
  return plane.containsPoint(point, tol) && radius_ + tol.equalPoint > center_.distance(point);
}

QvGePoint3d QvGeCircArc3d::startPoint() const {
  // rotateAboutAxis changes the vector it is called on, so it works on a copy.
  QvGeVector3d v = reference_ * radius_;
  return center_ + v.rotateAboutAxis(start_, normal_);
}

QvGePoint3d QvGeCircArc3d::endPoint() const {
  QvGeVector3d v = reference_ * radius_;
  return center_ + v.rotateAboutAxis(start_ + sweep_, normal_);
}

QvGeCircArc3d& QvGeCircArc3d::setCenter(const QvGePoint3d& center) {
  center_ = center;
  return *this;
}

QvGeCircArc3d& QvGeCircArc3d::setAxes(const QvGeVector3d& normal, const QvGeVector3d& reference) {
  // Stored as given: the caller must pass perpendicular unit vectors, since evaluatePoint scales
  // them by the radius directly.
  normal_ = normal;
  reference_ = reference;
  return *this;
}

QvGeCircArc3d& QvGeCircArc3d::setRadius(double radius) {
  radius_ = radius;
  return *this;
}

QvGeCircArc3d& QvGeCircArc3d::setAngles(double startAngle, double endAngle) {
  start_ = startAngle;
  // An end below the start is taken as one turn further: 3 pi/2 to pi/2 gives a sweep of pi. Equal
  // angles give 0, not a full circle. One added turn is enough only while the end is less than a
  // turn below the start.
  sweep_ = endAngle >= startAngle ? endAngle - startAngle : endAngle + kTwoPi - startAngle;
  return *this;
}

QvGeCircArc3d& QvGeCircArc3d::setThroughPoints(const QvGePoint3d& p1, const QvGePoint3d& p2,
                                               const QvGePoint3d& p3, int& status) {
  // This order of the differences makes the points run counter-clockwise about n: (1, 0, 0), (0,
  // 1, 0), (-1, 0, 0) give (0, 0, 2). Collinear or coinciding points give a zero vector and leave
  // with status 8.
  const QvGeVector3d n = (p2 - p1).cross(p3 - p2);
  status = 8;
  if (!(n.length() > qvGeDefaultTolerance.equalVector)) return *this;
  const QvGeVector3d unit = n / n.length();
  const QvGeTransform3d toPlane = QvGeTransform3d::worldToPlane(unit);
  QvGePoint3d a = p1, b = p2, c = p3;
  a.applyTransform(toPlane);
  b.applyTransform(toPlane);
  c.applyTransform(toPlane);
  QvGeCircArc2d flat;
  flat.setThroughPointsWithStatus({a.x, a.y}, {b.x, b.y}, {c.x, c.y}, status);
  // No member has been written yet, so a failure here also leaves the arc unchanged.
  if (status != 0) return *this;
  const QvGeTransform3d toWorld = QvGeTransform3d::planeToWorld(unit);
  normal_ = unit;
  // The three points share one height in plane coordinates, so a.z puts the flat centre back at
  // the right level. The reference below is a direction and takes 0 instead.
  center_ = QvGePoint3d(flat.center().x, flat.center().y, a.z).applyTransform(toWorld);
  const QvGeVector2d r = flat.referenceVector();
  reference_ = qvTransformTimesVector3d(toWorld, {r.x, r.y, 0});
  radius_ = flat.radius();
  start_ = flat.startAngleNormalized();
  sweep_ = flat.endAngleNormalized() - start_;
  return *this;
}

QvGeCircArc3d& QvGeCircArc3d::setByThreePoints(const QvGePoint3d& start, const QvGePoint3d& onArc,
                                               const QvGePoint3d& end) {
  int status = 0;
  setThroughPoints(start, onArc, end, status);
  if (status != 0) qvGeErrorHandler(eQvInvalidInput);
  return *this;
}

QvGeCircArc3d& QvGeCircArc3d::set(const QvGePoint3d& center, const QvGeVector3d& normal,
                                  const QvGeVector3d& reference, double radius,
                                  double startAngle, double endAngle) {
  center_ = center;
  normal_ = normal;
  reference_ = reference;
  // Zero tolerances, so that shortness alone does not rule a vector out. Nothing here makes the
  // reference perpendicular to the normal; the caller must see to that.
  normal_.normalizeInPlace({0.0, 0.0});
  reference_.normalizeInPlace({0.0, 0.0});
  radius_ = radius;
  return setAngles(startAngle, endAngle);
}

QvGeCircArc3d& QvGeCircArc3d::setCircle(const QvGePoint3d& center, const QvGeVector3d& normal,
                                        double radius) {
  center_ = center;
  normal_ = normal;
  normal_.normalizeInPlace(qvGeDefaultTolerance);
  // Taken from the normal after it is made unit. Any perpendicular will do for a full circle, so
  // callers should not count on where parameter 0 lies.
  reference_ = normal_.somePerpendicular();
  radius_ = radius;
  start_ = 0.0;
  sweep_ = kTwoPi;
  return *this;
}

void QvGeCircArc3d::boundingExtents(QvGeExtents3d& extents) const {
  // A circle this small counts as its centre, and no ellipse is built from it. The extents are
  // added to, not reset, so the caller sets their initial state.
  if (std::fabs(radius_) <= 1e-10) {
    extents.addPoint(center_);
    return;
  }
  QvGeEllipArc3d(*this).boundingExtents(extents);
}
