/*
 * Plane arithmetic built on one stored frame: an origin, two axes kept at the length they were
 * given, and a unit normal. setFrame and setPointAndNormal check their input before they write, so
 * a refused call leaves the earlier frame whole; the QvGePlane constructors and setters end in one
 * of these two. Because the normal has length 1, a dot product with it is a distance, which the
 * projection and containment tests use without dividing by a length. reverseNormal changes the
 * normal alone, so normal and axes can disagree, and isNormalReversed detects that.
 */
#include "kit/ge/plane.h"

#include <cmath>

#include "kit/ge/geometry_error.h"
#include "kit/ge/interval.h"
#include "kit/ge/line3d.h"
#include "kit/ge/transform3d.h"

bool QvGePlanarEnt::containsPoint(const QvGePoint3d& point, const QvGeTolerance& tol) const {
  return std::fabs((point - origin_).dot(normal_)) <= tol.equalPoint;
}

// Dividing by the squared length measures in multiples of the axis, not in length units: for a u
// axis (2, 0, 0) and an offset (4, 0, 0) the answer is 8 / 4 = 2, and evaluatePoint takes 2 back
// to 4. The round trip holds for axes square to each other.
QvGePoint2d QvGePlanarEnt::parameterOf(const QvGePoint3d& point, const QvGeTolerance&) const {
  const QvGeVector3d offset = point - origin_;
  return {offset.dot(uAxis_) / uAxis_.lengthSqrd(), offset.dot(vAxis_) / vAxis_.lengthSqrd()};
}

// setFrame derives the stored normal by these same steps. Change the two together, or
// isNormalReversed will compare normals that were computed differently.
QvGeVector3d QvGePlanarEnt::frameNormal() const {
  int uStatus = 0, vStatus = 0, status = 0;
  QvGeVector3d u = uAxis_, v = vAxis_;
  u.normalizeWithStatus(qvGeDefaultTolerance, uStatus);
  v.normalizeWithStatus(qvGeDefaultTolerance, vStatus);
  QvGeVector3d normal = u.cross(v);
  normal.normalizeWithStatus(qvGeDefaultTolerance, status);
  return normal;
}

bool QvGePlanarEnt::isNormalReversed() const { return normal_ != frameNormal(); }

QvGePlanarEnt& QvGePlanarEnt::reverseNormal() {
  normal_ = -normal_;
  return *this;
}

void QvGePlanarEnt::getEnvelope(QvGeInterval& u, QvGeInterval& v) const {
  u = uInterval_;
  v = vInterval_;
}

QvGePlanarEnt& QvGePlanarEnt::setEnvelope(const QvGeInterval& u, const QvGeInterval& v) {
  uInterval_ = u;
  vInterval_ = v;
  return *this;
}

// The normal reversal is undone here: the frame's own normal, whichever way it is stored.
QvGePoint3d QvGePlanarEnt::evaluateWithNormal(const QvGePoint2d& parameter, int,
                                              QvArray<QvGeVector3d>& derivatives,
                                              QvGeVector3d& normal) const {
  derivatives.resize(0);
  normal = isNormalReversed() ? -normal_ : normal_;
  int status = 0;
  normal.normalizeWithStatus(qvGeDefaultTolerance, status);
  return evaluatePoint(parameter);
}

QvGePoint3d QvGePlanarEnt::evaluatePoint(const QvGePoint2d& parameter) const {
  return origin_ + uAxis_ * parameter.x + vAxis_ * parameter.y;
}

bool QvGePlanarEnt::projectPoint(const QvGePoint3d& point, QvGePoint3d& projected) const {
  projected = projectPoint(point);
  return true;
}

double QvGePlanarEnt::signedDistanceTo(const QvGePoint3d& point) const {
  return (point - origin_).dot(normal_);
}

// Adds the normal times the signed distance back to the plane. For the plane z = 0 and the point
// (1, 2, 5) the dot product is -5, which gives (1, 2, 0).
QvGePoint3d QvGePlanarEnt::projectPoint(const QvGePoint3d& point) const {
  return point + normal_ * (origin_ - point).dot(normal_);
}

bool QvGePlanarEnt::intersectWithLine(const QvGePoint3d& point, const QvGeVector3d& direction,
                                      QvGePoint3d& crossing, const QvGeTolerance& tol) const {
  int status = 0;
  QvGeVector3d unit = direction;
  unit.normalizeWithStatus(tol, status);
  // With a unit direction this is the cosine of the angle to the normal, so the parallel test does
  // not depend on how long the caller's direction is. The status is tested before the division
  // below.
  const double along = unit.dot(normal_);
  if (status != 0 || std::fabs(along) <= tol.equalVector) return false;
  crossing = point + unit * ((origin_ - point).dot(normal_) / along);
  return true;
}

QvGePlanarEnt& QvGePlanarEnt::applyTransform(const QvGeTransform3d& m) {
  QvGePoint3d origin = origin_;
  QvGeVector3d u = uAxis_, v = vAxis_;
  origin.applyTransform(m);
  u.applyTransform(m);
  v.applyTransform(m);
  // Handing copies to setFrame keeps the old origin and axes in place if the transformed axes are
  // refused. The parameter intervals are not touched.
  setFrame(origin, u, v);
  return *this;
}

bool QvGePlanarEnt::intersectWithLinear(const QvGeLinearEnt3d& linear, QvGePoint3d& point,
                                        const QvGeTolerance& tol) const {
  const QvGePoint3d base = linear.basePoint();
  const QvGeVector3d d = linear.unitDirection();
  const double along = d.dot(normal_);
  if (std::fabs(along) <= tol.equalPoint) return false;
  point = base + d * (normal_.dot(origin_ - base) / along);
  return linear.containsPoint(point, tol);
}

QvGePoint3d QvGePlanarEnt::closestPointToLinear(const QvGeLinearEnt3d& linear, QvGePoint3d& onLinear,
                                                const QvGeTolerance& tol) const {
  // A local crossing is needed because intersectWithLinear writes its point even when it answers
  // false, for a segment that stops short of the plane.
  QvGePoint3d crossing;
  if (intersectWithLinear(linear, crossing, tol)) {
    onLinear = crossing;
    return crossing;
  }
  QvGeInterval range(1e-12);
  linear.getInterval(range);
  const QvGePoint3d low = linear.evaluatePoint(range.lowerBound());
  const QvGePoint3d high = linear.evaluatePoint(range.upperBound());
  // The larger distance belongs to the end not wanted: with the low end 3 away and the high end 1
  // away this is true and the high end is taken. Absolute values make the side of the plane
  // irrelevant.
  const bool upper = std::fabs(signedDistanceTo(low)) >= std::fabs(signedDistanceTo(high));
  onLinear = upper ? high : low;
  return projectPoint(onLinear);
}

QvGePoint3d QvGePlanarEnt::closestPointToPlanar(const QvGePlanarEnt& other, QvGePoint3d& onOther,
                                                const QvGeTolerance& tol) const {
  // Only the constant terms d and e are used below; the second call overwrites a, b and c.
  double a = 0, b = 0, c = 0, d = 0, e = 0;
  getCoefficients(a, b, c, d);
  other.getCoefficients(a, b, c, e);
  const QvGeVector3d& n = normal_;
  const QvGeVector3d& m = other.normal_;
  const double nn = n.lengthSqrd(), mm = m.lengthSqrd(), nm = n.dot(m);
  const double g = nn * mm - nm * nm;
  if (std::fabs(g) > tol.equalPoint) {
    // Looks for a point -(s n + r m) that satisfies both plane equations, which gives s nn + r nm
    // = d and s nm + r mm = e, solved by Cramer's rule with determinant g. For the planes z = 2
    // and x = 3, d = -2, e = -3, nm = 0 and g = 1, so s = -2, r = -3 and the point is (3, 0, 2).
    const double s = (mm * d - nm * e) / g, r = (nn * e - nm * d) / g;
    const QvGeVector3d on = -(n * s + m * r);
    onOther = QvGePoint3d(on.x, on.y, on.z);
    return onOther;
  }
  // For exactly parallel planes both distances are equal and the tolerance sends the tie to the
  // first branch. They differ only when the planes are slightly tilted, yet not enough for g to
  // pass its test.
  const double a1 = std::fabs(signedDistanceTo(other.origin_)), a2 = std::fabs(other.signedDistanceTo(origin_));
  if (a1 - a2 >= -tol.equalPoint) {
    onOther = other.origin_;
    return projectPoint(onOther);
  }
  onOther = other.projectPoint(origin_);
  return origin_;
}

bool QvGePlanarEnt::isParallelToPlanar(const QvGePlanarEnt& other, const QvGeTolerance& tol) const {
  return normal_.isParallelWith(other.normal_, tol);
}

// A line runs along the plane when it is square to the normal, so the parallel and perpendicular
// tests swap roles here and in isPerpendicularToLinear.
bool QvGePlanarEnt::isParallelToLinear(const QvGeLinearEnt3d& linear, const QvGeTolerance& tol) const {
  return normal_.isPerpendicularWith(linear.unitDirection(), tol);
}

bool QvGePlanarEnt::isPerpendicularToPlanar(const QvGePlanarEnt& other, const QvGeTolerance& tol) const {
  return normal_.isPerpendicularWith(other.normal_, tol);
}

bool QvGePlanarEnt::isPerpendicularToLinear(const QvGeLinearEnt3d& linear, const QvGeTolerance& tol) const {
  return normal_.isParallelWith(linear.unitDirection(), tol);
}

// The order suits setThroughPoints, which takes its second point as the origin and rebuilds the
// same two axes from the differences.
void QvGePlanarEnt::getThreePoints(QvGePoint3d& first, QvGePoint3d& origin, QvGePoint3d& third) const {
  first = origin_ + uAxis_;
  origin = origin_;
  third = origin_ + vAxis_;
}

void QvGePlanarEnt::getOrthonormalFrame(QvGePoint3d& origin, QvGeVector3d& x, QvGeVector3d& y) const {
  origin = origin_;
  int status = 0;
  x = uAxis_;
  x.normalizeWithStatus(qvGeDefaultTolerance, status);
  // y follows the stored normal, not the v axis, so x, y and the normal stay right-handed. On the
  // XY plane y is (0, 1, 0); after reverseNormal it is (0, -1, 0).
  y = normal_.cross(x);
}

bool QvGePlanarEnt::projectAlong(const QvGePoint3d& point, const QvGeVector3d& direction, QvGePoint3d& projected,
                                 const QvGeTolerance& tol) const {
  // The direction is used at its given length, so unlike in intersectWithLine the threshold scales
  // with it. The length cancels in the result: from (0, 0, 6) along (0, 0, 2) to z = 0, q is 2,
  // the factor -6 / 2 = -3, and the point lands on z = 0.
  const double q = normal_.dot(direction);
  if (tol.equalVector > std::fabs(q)) return false;
  projected = point + direction * (normal_.dot(origin_ - point) / q);
  return true;
}

bool QvGePlanarEnt::isCoplanarWith(const QvGePlanarEnt& other, const QvGeTolerance& tol) const {
  return normal_.isParallelWith(other.normal_, tol) && containsPoint(other.origin_, tol);
}

void QvGePlanarEnt::getCoordSystem(QvGePoint3d& origin, QvGeVector3d& uAxis,
                                   QvGeVector3d& vAxis) const {
  origin = origin_;
  uAxis = uAxis_;
  vAxis = vAxis_;
}

void QvGePlanarEnt::getCoefficients(double& a, double& b, double& c, double& d) const {
  a = normal_.x;
  b = normal_.y;
  c = normal_.z;
  d = -normal_.dot(origin_.asVector());
}

void QvGePlanarEnt::setFrame(const QvGePoint3d& origin, const QvGeVector3d& uAxis,
                             const QvGeVector3d& vAxis) {
  int uStatus = 0, vStatus = 0;
  QvGeVector3d u = uAxis, v = vAxis;
  u.normalizeWithStatus(qvGeDefaultTolerance, uStatus);
  v.normalizeWithStatus(qvGeDefaultTolerance, vStatus);
  if (uStatus != 0 || vStatus != 0) {
    qvGeErrorHandler(eQvInvalidInput);
    return;
  }
  // Axes of unit length but not square to each other: the normal made unit too; parallel
  // axes make no plane.
  int normalStatus = 0;
  QvGeVector3d normal = u.cross(v);
  normal.normalizeWithStatus(qvGeDefaultTolerance, normalStatus);
  if (normalStatus != 0) {
    qvGeErrorHandler(eQvInvalidInput);
    return;
  }
  // The axes are stored as given, not as unit copies, because their lengths set the scale of the
  // parameters in evaluatePoint and parameterOf.
  origin_ = origin;
  uAxis_ = uAxis;
  vAxis_ = vAxis;
  normal_ = normal;
}

void QvGePlanarEnt::setPointAndNormal(const QvGePoint3d& point, const QvGeVector3d& normal) {
  int status = 0;
  QvGeVector3d unit = normal;
  unit.normalizeWithStatus(qvGeDefaultTolerance, status);
  if (status != 0) {
    qvGeErrorHandler(eQvInvalidInput);
    return;
  }
  origin_ = point;
  normal_ = unit;
  // The cross product uses the normal at its given length, so a normal of length 2 makes v twice
  // as long as u. The order normal x u makes u x v point along the normal, so the frame agrees
  // with normal_.
  uAxis_ = normal.somePerpendicular();
  vAxis_ = normal.cross(uAxis_);
}

QvGePlane::QvGePlane() { setFrame(qvGeOrigin3d, qvGeXAxis3d, qvGeYAxis3d); }

// Delegating to the default constructor first gives the object a valid XY frame; if the setter
// then refuses its input, the new plane stays the XY plane. The constructors below rely on the
// same order.
QvGePlane::QvGePlane(const QvGePoint3d& point, const QvGeVector3d& normal) : QvGePlane() {
  setPointNormal(point, normal);
}

QvGePlane::QvGePlane(const QvGePoint3d& p1, const QvGePoint3d& p2, const QvGePoint3d& p3)
    : QvGePlane() {
  setThroughPoints(p1, p2, p3);
}

QvGePlane::QvGePlane(const QvGePoint3d& origin, const QvGeVector3d& uAxis,
                     const QvGeVector3d& vAxis)
    : QvGePlane() {
  setOriginAndAxes(origin, uAxis, vAxis);
}

bool QvGePlane::unsupportedOperation(double, double, double) const {
  notImplemented();
  return false;
}

bool QvGePlane::intersectWithBoundedPlane(const QvGePlanarEnt&, QvGeLineSeg3d&, const QvGeTolerance&) const {
  notImplemented();
  return false;
}

bool QvGePlane::intersectWithPlane(const QvGePlane& other, QvGeLine3d& line, const QvGeTolerance& tol) const {
  const QvGeVector3d n = normal(), m = other.normal();
  const QvGeVector3d along = n.cross(m);
  const double lengthSqrd = along.lengthSqrd();
  // The second test protects the division by lengthSqrd when the tolerance lets a zero vector
  // through, and its negated form also rejects NaN.
  if (along.isZeroWithin(tol) || !(lengthSqrd > 0)) return false;
  // The point of the line nearest the world's origin: a mix of the two normals.
  const double h1 = n.dot(origin().asVector()), h2 = m.dot(other.origin().asVector());
  const double nn = n.lengthSqrd(), mm = m.lengthSqrd(), nm = n.dot(m);
  // lengthSqrd doubles as the determinant of the two plane equations, since |n x m| squared equals
  // nn mm - nm squared.
  const QvGeVector3d at = (n * (h1 * mm - h2 * nm) + m * (h2 * nn - h1 * nm)) / lengthSqrd;
  line = QvGeLine3d(QvGePoint3d(at.x, at.y, at.z), along);
  return true;
}

QvGePlane& QvGePlane::setOriginAndAxes(const QvGePoint3d& origin, const QvGeVector3d& uAxis,
                                       const QvGeVector3d& vAxis) {
  setFrame(origin, uAxis, vAxis);
  return *this;
}

QvGePlane& QvGePlane::setCoefficients(double a, double b, double c, double d) {
  const QvGeVector3d normal(a, b, c);
  const double lengthSqrd = normal.lengthSqrd();
  // The foot of the perpendicular from the world's origin; the coefficients need not be
  // normalized. For 2z - 6 = 0 the factor is 6 / 4 = 1.5 and the point (0, 0, 3). A zero normal
  // skips the division and is left for setPointNormal to refuse.
  const QvGeVector3d point = lengthSqrd > 0.0 ? normal * (-d / lengthSqrd) : qvGeZeroVector3d;
  return setPointNormal({point.x, point.y, point.z}, normal);
}

QvGePlane& QvGePlane::setThroughPoints(const QvGePoint3d& p1, const QvGePoint3d& p2,
                                       const QvGePoint3d& p3) {
  // Points on one line give parallel axes, which setFrame refuses as well. Swapping p1 and p3
  // turns the normal round.
  return setOriginAndAxes(p2, p1 - p2, p3 - p2);
}

QvGePlane& QvGePlane::setPointNormal(const QvGePoint3d& point, const QvGeVector3d& normal) {
  setPointAndNormal(point, normal);
  return *this;
}

// The static is built on the first call and each later call returns that same object, which
// comparisons by address depend on.
const QvGePlane& qvGePlaneXY() {
  static const QvGePlane plane(qvGeOrigin3d, qvGeXAxis3d, qvGeYAxis3d);
  return plane;
}

const QvGePlane& qvGePlaneYZ() {
  static const QvGePlane plane(qvGeOrigin3d, qvGeYAxis3d, qvGeZAxis3d);
  return plane;
}

// z comes before x so that the normal, z x x, is +Y.
const QvGePlane& qvGePlaneZX() {
  static const QvGePlane plane(qvGeOrigin3d, qvGeZAxis3d, qvGeXAxis3d);
  return plane;
}
