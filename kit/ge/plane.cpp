#include "kit/ge/plane.h"

#include <cmath>

#include "kit/ge/geometry_error.h"

bool QvGePlanarEnt::containsPoint(const QvGePoint3d& point, const QvGeTolerance& tol) const {
  return std::fabs((point - origin_).dot(normal_)) <= tol.equalPoint;
}

QvGePoint2d QvGePlanarEnt::parameterOf(const QvGePoint3d& point, const QvGeTolerance&) const {
  const QvGeVector3d offset = point - origin_;
  return {offset.dot(uAxis_) / uAxis_.lengthSqrd(), offset.dot(vAxis_) / vAxis_.lengthSqrd()};
}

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

QvGePoint3d QvGePlanarEnt::projectPoint(const QvGePoint3d& point) const {
  return point + normal_ * (origin_ - point).dot(normal_);
}

bool QvGePlanarEnt::intersectWithLine(const QvGePoint3d& point, const QvGeVector3d& direction,
                                      QvGePoint3d& crossing, const QvGeTolerance& tol) const {
  int status = 0;
  QvGeVector3d unit = direction;
  unit.normalizeWithStatus(tol, status);
  const double along = unit.dot(normal_);
  if (status != 0 || std::fabs(along) <= tol.equalVector) return false;
  crossing = point + unit * ((origin_ - point).dot(normal_) / along);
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
  uAxis_ = normal.somePerpendicular();
  vAxis_ = normal.cross(uAxis_);
}

QvGePlane::QvGePlane() { setFrame(qvGeOrigin3d, qvGeXAxis3d, qvGeYAxis3d); }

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

QvGePlane& QvGePlane::setOriginAndAxes(const QvGePoint3d& origin, const QvGeVector3d& uAxis,
                                       const QvGeVector3d& vAxis) {
  setFrame(origin, uAxis, vAxis);
  return *this;
}

QvGePlane& QvGePlane::setCoefficients(double a, double b, double c, double d) {
  const QvGeVector3d normal(a, b, c);
  const double lengthSqrd = normal.lengthSqrd();
  const QvGeVector3d point = lengthSqrd > 0.0 ? normal * (-d / lengthSqrd) : qvGeZeroVector3d;
  return setPointNormal({point.x, point.y, point.z}, normal);
}

QvGePlane& QvGePlane::setThroughPoints(const QvGePoint3d& p1, const QvGePoint3d& p2,
                                       const QvGePoint3d& p3) {
  return setOriginAndAxes(p2, p1 - p2, p3 - p2);
}

QvGePlane& QvGePlane::setPointNormal(const QvGePoint3d& point, const QvGeVector3d& normal) {
  setPointAndNormal(point, normal);
  return *this;
}

const QvGePlane& qvGePlaneXY() {
  static const QvGePlane plane(qvGeOrigin3d, qvGeXAxis3d, qvGeYAxis3d);
  return plane;
}

const QvGePlane& qvGePlaneYZ() {
  static const QvGePlane plane(qvGeOrigin3d, qvGeYAxis3d, qvGeZAxis3d);
  return plane;
}

const QvGePlane& qvGePlaneZX() {
  static const QvGePlane plane(qvGeOrigin3d, qvGeZAxis3d, qvGeXAxis3d);
  return plane;
}
