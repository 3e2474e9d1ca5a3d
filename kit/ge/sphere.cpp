/*
 * Maps latitude and longitude to points of a sphere and back, and cuts the sphere with a line.
 * Evaluation builds a point in local axes, with the north axis as local y, and carries it out
 * through frame(); parameterOf goes back through the inverse of the same frame, so the two must
 * keep the same sign conventions. The constructors all end in set(). The sign of the stored radius
 * never moves a point: it only combines with the base's reversed flag to orient the normal.
 */
#include "kit/ge/sphere.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

QvGeSphere::QvGeSphere() { setRadiusCenter(1.0, qvGeOrigin3d); }

QvGeSphere::QvGeSphere(double radius, const QvGePoint3d& center) { setRadiusCenter(radius, center); }

QvGeSphere::QvGeSphere(double radius, const QvGePoint3d& center, const QvGeVector3d& northAxis,
                       const QvGeVector3d& referenceAxis, double latitudeStart, double latitudeEnd,
                       double longitudeStart, double longitudeEnd) {
  set(radius, center, northAxis, referenceAxis, latitudeStart, latitudeEnd, longitudeStart,
      longitudeEnd);
}

QvGeTransform3d QvGeSphere::frame() const {
  QvGeTransform3d m;
  return m.setFromFrame(center_, reference_, north_, reference_.cross(north_));
}

QvGePoint2d QvGeSphere::parameterOf(const QvGePoint3d& point, const QvGeTolerance&) const {
  QvGeVector3d local = qvTransformTimesPoint3d(frame().inverted(), point).asVector();
  local.normalizeInPlace();
  const double u = std::asin(std::clamp(local.y, -1.0, 1.0));
  const double across = std::hypot(local.x, local.z);
  // Near a pole the longitude is undetermined, so 0 is answered, which also keeps the division
  // below away from zero.
  if (across <= 1e-10) return {u, 0.0};
  double c = std::acos(std::clamp(local.x / across, -1.0, 1.0));
  // On the seam c is pi and becomes -pi, which the sign choice below turns into +pi: local (-1, 0,
  // 0) gives longitude pi.
  if (c >= kPi - 1e-10) c -= 2.0 * kPi;
  // Local z is minus the sine of the longitude, so a negative z means a positive longitude: local
  // (0, 0, -1) gives pi / 2.
  return {u, local.z >= -1e-10 ? -c : c};
}

void QvGeSphere::getEnvelope(QvGeInterval& u, QvGeInterval& v) const {
  u.setBounds(latitudeStart_, latitudeEnd_);
  v.setBounds(longitudeStart_, longitudeEnd_);
}

bool QvGeSphere::isClosedInV(const QvGeTolerance&) const {
  // Compared without tolerance: the default range -pi to pi just reaches the full turn, and a
  // slightly shorter one counts as open.
  return longitudeEnd_ - longitudeStart_ >= kQvGeFullTurn;
}

QvGePoint3d QvGeSphere::evaluateWithNormal(const QvGePoint2d& parameter, int,
                                           QvArray<QvGeVector3d>& derivatives,
                                           QvGeVector3d& normal) const {
  derivatives.resize(0);
  const QvGePoint3d point = evaluatePoint(parameter);
  normal = hasOuterNormal() ? point - center_ : center_ - point;
  int status = 0;
  normal.normalizeWithStatus(qvGeDefaultTolerance, status);
  return point;
}

QvGePoint3d QvGeSphere::evaluatePoint(const QvGePoint2d& parameter) const {
  const double r = std::fabs(radius_);
  const double cu = std::cos(parameter.x);
  const QvGePoint3d local(r * cu * std::cos(parameter.y), r * std::sin(parameter.x),
                          -r * cu * std::sin(parameter.y));
  return qvTransformTimesPoint3d(frame(), local);
}

// A stored radius of -2 with the flag set reads as 2, so hasOuterNormal holds; with the flag clear
// it reads as -2 and the normal points inwards.
double QvGeSphere::radius() const { return isNormalReversed() ? -radius_ : radius_; }

void QvGeSphere::latitudeRange(double& start, double& end) const {
  start = latitudeStart_;
  end = latitudeEnd_;
}

void QvGeSphere::longitudeRange(double& start, double& end) const {
  start = longitudeStart_;
  end = longitudeEnd_;
}

QvGePoint3d QvGeSphere::northPole() const { return center_ + north_ * std::fabs(radius_); }

QvGePoint3d QvGeSphere::southPole() const { return center_ - north_ * std::fabs(radius_); }

QvGeSphere& QvGeSphere::setRadius(double radius) {
  radius_ = radius;
  return *this;
}

QvGeSphere& QvGeSphere::setLatitudeRange(double start, double end) {
  latitudeStart_ = start;
  latitudeEnd_ = end;
  return *this;
}

QvGeSphere& QvGeSphere::setLongitudeRange(double start, double end) {
  longitudeStart_ = start;
  longitudeEnd_ = end;
  return *this;
}

// Only the lengths of the axes are adjusted, so they must come in perpendicular for frame() to be
// orthogonal. The base's reversed flag keeps its state.
QvGeSphere& QvGeSphere::set(double radius, const QvGePoint3d& center, const QvGeVector3d& northAxis,
                            const QvGeVector3d& referenceAxis, double latitudeStart,
                            double latitudeEnd, double longitudeStart, double longitudeEnd) {
  radius_ = radius;
  center_ = center;
  north_ = northAxis;
  north_.normalizeInPlace();
  reference_ = referenceAxis;
  reference_.normalizeInPlace();
  setLatitudeRange(latitudeStart, latitudeEnd);
  return setLongitudeRange(longitudeStart, longitudeEnd);
}

QvGeSphere& QvGeSphere::setRadiusCenter(double radius, const QvGePoint3d& center) {
  return set(radius, center, qvGeYAxis3d, qvGeXAxis3d, -kPi / 2.0, kPi / 2.0, -kPi, kPi);
}

bool QvGeSphere::intersectWithLinear(const QvGeLinearEnt3d& line, int& count, QvGePoint3d& first,
                                     QvGePoint3d& second, const QvGeTolerance& tol) const {
  count = 0;
  const QvGePoint3d base = line.basePoint();
  const QvGeVector3d d = line.unitDirection();
  const QvGeVector3d w = base - center_;
  const double t = w.dot(d);
  // This is the squared half chord. For a unit sphere at the origin, base (-3, 0, 0) and direction
  // (1, 0, 0), t is -3 and the value is 9 - 8 = 1, giving (1, 0, 0) first and (-1, 0, 0) second.
  const double discriminant = t * t - (w.lengthSqrd() - radius_ * radius_);
  if (discriminant <= -tol.equalPoint) return false;
  if (discriminant <= tol.equalPoint) {
    count = 1;
    first = base - d * t;
    return true;
  }
  const double s = std::sqrt(discriminant);
  count = 2;
  first = base + d * (s - t);
  second = base + d * (-t - s);
  return true;
}
