/*
 * Implements length, normalising, angles and direction tests for 3D vectors, plus the default
 * choice of a perpendicular. The parallel and codirectional tests share sameDirection, which
 * compares unit directions, so lengths matter there only in deciding whether a vector counts as
 * zero. normalizeWithStatus does not report; normalizeInPlace adds the report, and unitCopy
 * applies that to a copy. Rotation goes through applyTransform, which uses only the linear part of
 * the matrix.
 */
#include "kit/ge/vector3d.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/ge/geometry_error.h"
#include "kit/ge/transform3d.h"

namespace {

void setStatus(int* out, int status) {
  if (out != nullptr) *out = status;
}

// Whether the unit directions of a and b agree (or, when opposite is allowed, are opposite)
// within equalVector. status 1 when a is zero (true when b is zero too), 2 when only b is.
bool sameDirection(const QvGeVector3d& a, const QvGeVector3d& b, const QvGeTolerance& tol,
                   bool opposite, int* status) {
  const double la = a.magnitude(), lb = b.magnitude(), t = tol.equalVector;
  const int found = la <= t ? 1 : lb <= t ? 2 : 0;
  setStatus(status, found);
  if (found == 1) return lb <= t;
  if (found == 2) return false;
  // Both lengths exceed t here, so with t at least 0 neither division is by zero.
  const QvGeVector3d ua = a / la, ub = b / lb;
  return ua.equalsWithin(ub, tol) || (opposite && ua.equalsWithin(-ub, tol));
}

}  // namespace

QvGeVector3d& QvGeVector3d::applyTransform(const QvGeTransform3d& m) {
  return *this = qvTransformTimesVector3d(m, *this);
}

QvGeVector3d qvTransformTimesVector3d(const QvGeTransform3d& m, const QvGeVector3d& v) {
  const auto row = [&](int i) { return m(i, 0) * v.x + m(i, 1) * v.y + m(i, 2) * v.z; };
  return {row(0), row(1), row(2)};
}

QvGeVector3d& QvGeVector3d::rotateAboutAxis(double angle, const QvGeVector3d& axis) {
  return applyTransform(QvGeTransform3d::rotation(angle, axis, qvGeOrigin3d));
}

double QvGeVector3d::magnitude() const {
  const double c = std::max({std::fabs(x), std::fabs(y), std::fabs(z)});
  if (c == 0.0) return 0.0;
  return c * std::sqrt((*this / c).lengthSqrd());
}

bool QvGeVector3d::isZeroWithin(const QvGeTolerance& tol) const {
  return lengthSqrd() <= tol.equalVector * tol.equalVector;
}

QvGeVector3d& QvGeVector3d::normalizeWithStatus(const QvGeTolerance& tol, int& status) {
  const double length = magnitude();
  status = length > tol.equalVector ? 0 : 1;
  if (status == 0) *this = *this / length;
  return *this;
}

QvGeVector3d& QvGeVector3d::normalizeInPlace(const QvGeTolerance& tol) {
  int status = 0;
  normalizeWithStatus(tol, status);
  if (status != 0) qvGeErrorHandler(eQvInvalidInput);
  return *this;
}

QvGeVector3d QvGeVector3d::unitCopy(const QvGeTolerance& tol) const {
  QvGeVector3d copy = *this;
  return copy.normalizeInPlace(tol);
}

double QvGeVector3d::normalizeReturningLength() {
  const double length = magnitude();
  if (length > 0.0) *this = *this / length;
  return length;
}

double QvGeVector3d::angleWith(const QvGeVector3d& v) const {
  const double g = std::sqrt(lengthSqrd() * v.lengthSqrd());
  if (!(g > 0.0)) return 0.0;
  const double cosine = dot(v) / g;
  // Rounding can push the cosine of parallel vectors just past 1, where acos would give NaN.
  if (cosine > 1.0) return 0.0;
  if (cosine < -1.0) return std::numbers::pi;
  return std::acos(cosine);
}

double QvGeVector3d::angleAroundReference(const QvGeVector3d& v,
                                          const QvGeVector3d& reference) const {
  const double angle = angleWith(v);
  // The sign of the triple product picks the half turn: about z, from x to y gives pi / 2 and from
  // x to -y gives 3 pi / 2. The slack of 1e-10 keeps rounding noise on parallel vectors from
  // turning an angle near 0 into one near 2 pi.
  return cross(v).dot(reference) >= -1e-10 ? angle : 2.0 * std::numbers::pi - angle;
}

QvGeVector3d QvGeVector3d::somePerpendicular() const {
  QvGeVector3d out;
  qvGePerpendicularHook(*this, out);
  return out;
}

bool QvGeVector3d::isCodirectionalWith(const QvGeVector3d& v, const QvGeTolerance& tol,
                                       int* status) const {
  return sameDirection(*this, v, tol, false, status);
}

bool QvGeVector3d::isParallelWith(const QvGeVector3d& v, const QvGeTolerance& tol,
                                  int* status) const {
  return sameDirection(*this, v, tol, true, status);
}

bool QvGeVector3d::isPerpendicularWith(const QvGeVector3d& v, const QvGeTolerance& tol,
                                       int* status) const {
  QvGeVector3d ua = *this, ub = v;
  int found = 0;
  ua.normalizeWithStatus(tol, found);
  if (found == 0) {
    ub.normalizeWithStatus(tol, found);
    // normalizeWithStatus gives 1 for a short vector; the caller is told 2 when that vector is v.
    if (found != 0) found = 2;
  }
  setStatus(status, found);
  return found != 0 || std::fabs(ua.dot(ub)) <= tol.equalVector;
}

bool QvGeVector3d::equalsWithin(const QvGeVector3d& v, const QvGeTolerance& tol) const {
  // Tested per component, so a difference close to (t, t, t) passes at equalVector t although its
  // length is about 1.73 t.
  return std::fabs(x - v.x) <= tol.equalVector && std::fabs(y - v.y) <= tol.equalVector &&
         std::fabs(z - v.z) <= tol.equalVector;
}

void qvGeDefaultPerpendicular(const QvGeVector3d& v, QvGeVector3d& out) {
  const QvGeVector3d u = v.unitCopy(qvGeDefaultTolerance);
  constexpr double kArbitraryAxisLimit = 1.0 / 64.0;
  // Near the z axis (-u.y, u.x, 0) would almost vanish, hence the second form: (0, 0, 1) gives (1,
  // 0, 0), while (0.6, 0.8, 0) gives (-0.8, 0.6, 0). u is a copy, so out may be v itself.
  if (std::fabs(u.x) >= kArbitraryAxisLimit || std::fabs(u.y) >= kArbitraryAxisLimit)
    out = {-u.y, u.x, 0.0};
  else
    out = {u.z, 0.0, -u.x};
  out.normalizeInPlace(qvGeDefaultTolerance);
}
