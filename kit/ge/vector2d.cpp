/*
 * Implements the plane vector operations that need a square root, trigonometry or the error hook.
 * Normalising rests on normalizeWithStatus, except in normalizeReturningLength, which takes no
 * tolerance. A vector that is too short is either returned as a status or sent to
 * qvGeErrorHandler; when that returns, the code carries on with the unchanged vector or answers
 * false.
 */
#include "kit/ge/vector2d.h"

#include <algorithm>
#include <cmath>

#include "kit/ge/geometry_error.h"
#include "kit/ge/transform2d.h"

QvGeVector2d& QvGeVector2d::rotateByAngle(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return *this = {c * x - s * y, s * x + c * y};
}

double QvGeVector2d::magnitude() const {
  // For (3e200, 4e200) the plain sum of squares would overflow; dividing by 4e200 first gives
  // sqrt(0.5625 + 1) = 1.25 and the length 5e200.
  const double c = std::max(std::fabs(x), std::fabs(y));
  if (c == 0.0) return 0.0;
  return c * std::sqrt(dividedBy(c).magnitudeSquared());
}

bool QvGeVector2d::isZeroWithin(const QvGeTolerance& tol) const {
  return magnitudeSquared() <= tol.equalVector * tol.equalVector;
}

QvGeVector2d& QvGeVector2d::normalizeWithStatus(const QvGeTolerance& tol, int& status) {
  const double length = magnitude();
  // A NaN length fails this comparison too and gets status 1.
  status = length > tol.equalVector ? 0 : 1;
  if (status == 0) divideInPlace(length);
  return *this;
}

QvGeVector2d& QvGeVector2d::normalizeInPlace(const QvGeTolerance& tol) {
  int status = 0;
  normalizeWithStatus(tol, status);
  if (status != 0) qvGeErrorHandler(eQvInvalidInput);
  return *this;
}

QvGeVector2d QvGeVector2d::unitCopy(const QvGeTolerance& tol) const {
  QvGeVector2d copy = *this;
  return copy.normalizeInPlace(tol);
}

double QvGeVector2d::normalizeReturningLength() {
  const double length = magnitude();
  if (length > 0.0) divideInPlace(length);
  return length;
}

double QvGeVector2d::polarAngle() const {
  // atan2(0, -0.0) would give pi, so both signs of zero are caught here.
  if (x == 0.0 && y == 0.0) return 0.0;
  return std::atan2(y, x);
}

double QvGeVector2d::angleWith(const QvGeVector2d& v) const {
  // atan2 of the sine and cosine keeps small angles that an arc cosine of the cosine would
  // round to 0 (1e-9 has cosine 1 in doubles).
  const QvGeVector2d a = unitCopy(qvGeZeroTolerance), b = v.unitCopy(qvGeZeroTolerance);
  return std::atan2(std::fabs(a.cross(b)), a.dot(b));
}

bool QvGeVector2d::equalsWithin(const QvGeVector2d& v, const QvGeTolerance& tol) const {
  return minus(v).magnitude() <= tol.equalVector;
}

bool QvGeVector2d::isCodirectionalWith(const QvGeVector2d& v, const QvGeTolerance& tol) const {
  int statusThis = 0, statusOther = 0;
  QvGeVector2d a = *this, b = v;
  // Both statuses are gathered first so that two short vectors cause one report, not two.
  a.normalizeWithStatus(tol, statusThis);
  b.normalizeWithStatus(tol, statusOther);
  if (statusThis != 0 || statusOther != 0) {
    qvGeErrorHandler(eQvInvalidInput);
    return false;
  }
  return a.equalsWithin(b, tol);
}

bool QvGeVector2d::isPerpendicularWith(const QvGeVector2d& v, const QvGeTolerance& tol) const {
  return std::fabs(dot(v)) <= tol.equalVector;
}

bool QvGeVector2d::isParallelWith(const QvGeVector2d& v, const QvGeTolerance& tol) const {
  if (isZeroWithin(tol) && v.isZeroWithin(tol)) return true;
  if (isZeroWithin(tol) || v.isZeroWithin(tol)) {
    qvGeErrorHandler(eQvInvalidInput);
    return false;
  }
  const QvGeVector2d a = unitCopy(tol), b = v.unitCopy(tol);
  // The sum catches opposite directions: (1, 0) and (-2, 0) have unit copies that add up to zero.
  return a.minus(b).magnitude() <= tol.equalVector || a.plus(b).magnitude() <= tol.equalVector;
}

bool QvGeVector2d::isParallelWith(const QvGeVector2d& v, const QvGeTolerance& tol,
                                  int& status) const {
  // Two zero vectors end here with status 1 and false, whereas the overload without a status
  // returns true for them.
  status = isZeroWithin(tol) ? 1 : v.isZeroWithin(tol) ? 2 : 0;
  return status == 0 && isParallelWith(v, tol);
}

QvGeVector2d qvTransform2dTimesVector2d(const QvGeTransform2d& m, const QvGeVector2d& v) {
  return {m(0, 0) * v.x + m(0, 1) * v.y, m(1, 0) * v.x + m(1, 1) * v.y};
}
