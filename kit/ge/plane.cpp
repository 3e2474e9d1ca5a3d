#include "kit/ge/plane.h"

#include <cmath>

#include "kit/ge/geometry_error.h"

bool QvGePlanarEnt::containsPoint(const QvGePoint3d& point, const QvGeTolerance& tol) const {
  return std::fabs((point - origin_).dot(normal_)) <= tol.equalPoint;
}

void QvGeSurface::getEnvelope(QvGeInterval&, QvGeInterval&) const { notImplemented(); }

QvGePoint3d QvGeSurface::evaluatePoint(const QvGePoint2d&) const {
  notImplemented();
  return QvGePoint3d();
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
  origin_ = origin;
  uAxis_ = uAxis;
  vAxis_ = vAxis;
  normal_ = u.cross(v);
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
