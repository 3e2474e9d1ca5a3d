#include "kit/ge/transform3d.h"

#include <algorithm>
#include <cmath>

#include "kit/ge/ge_messages.h"
#include "kit/ge/geometry_error.h"

namespace {

// Strict limit of the arbitrary-axis rule: a normal this close to the z axis takes the
// y axis as its reference.
constexpr double kArbitraryAxisLimit = 1.0 / 64.0;

}  // namespace

QvGeTransform3d qvTransformProduct(const QvGeTransform3d& a, const QvGeTransform3d& b) {
  QvGeTransform3d product;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += a(i, k) * b(k, j);
      product(i, j) = sum;
    }
  return product;
}

QvGeTransform3d& QvGeTransform3d::setToProductOf(const QvGeTransform3d& a,
                                                 const QvGeTransform3d& b) {
  return *this = qvTransformProduct(a, b);
}

double QvGeTransform3d::determinant3() const {
  const auto& m = entry;
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

bool QvGeTransform3d::invertAffine(QvGeTransform3d& out, double threshold) const {
  const double d = determinant3();
  if (!(std::fabs(d) >= threshold)) return false;
  const auto& m = entry;
  double inverse[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Cofactor of (j, i) by cyclic indices, which carries its sign.
      const int r1 = (j + 1) % 3, r2 = (j + 2) % 3, c1 = (i + 1) % 3, c2 = (i + 2) % 3;
      inverse[i][j] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / d;
    }
  for (int i = 0; i < 3; ++i) {
    double shift = 0.0;
    for (int j = 0; j < 3; ++j) {
      out(i, j) = inverse[i][j];
      shift -= inverse[i][j] * m[j][3];
    }
    out(i, 3) = shift;
  }
  return true;
}

QvGeTransform3d QvGeTransform3d::inverted() const {
  QvGeTransform3d out;
  if (invertAffine(out, 1e-300)) return out;
  qvGeErrorHandler(eQvGeDegenerateGeometry);
  return QvGeTransform3d();
}

QvGeTransform3d QvGeTransform3d::transposed() const {
  QvGeTransform3d out;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out(i, j) = entry[j][i];
  return out;
}

void QvGeTransform3d::setColumn(int j, const QvGeVector3d& v) {
  entry[0][j] = v.x;
  entry[1][j] = v.y;
  entry[2][j] = v.z;
}

QvGeTransform3d& QvGeTransform3d::setTranslationPart(const QvGeVector3d& v) {
  setColumn(3, v);
  return *this;
}

QvGeTransform3d& QvGeTransform3d::setFromFrame(const QvGePoint3d& origin,
                                               const QvGeVector3d& xAxis,
                                               const QvGeVector3d& yAxis,
                                               const QvGeVector3d& zAxis) {
  setColumn(0, xAxis);
  setColumn(1, yAxis);
  setColumn(2, zAxis);
  setColumn(3, origin.asVector());
  entry[3][0] = entry[3][1] = entry[3][2] = 0.0;
  entry[3][3] = 1.0;
  return *this;
}

void QvGeTransform3d::getFrame(QvGePoint3d& origin, QvGeVector3d& xAxis, QvGeVector3d& yAxis,
                               QvGeVector3d& zAxis) const {
  const QvGeVector3d shift = translationPart();
  origin = {shift.x, shift.y, shift.z};
  xAxis = axisX();
  yAxis = axisY();
  zAxis = axisZ();
}

QvGeTransform3d& QvGeTransform3d::makeTranslation(const QvGeVector3d& v) {
  setToIdentity();
  return setTranslationPart(v);
}

QvGeTransform3d& QvGeTransform3d::makeRotation(double angle, const QvGeVector3d& axis,
                                               const QvGePoint3d& center) {
  setToIdentity();
  if (std::fabs(angle) < 1e-10) return *this;
  if (std::fabs(angle) > 1e10 || std::isnan(angle)) {
    qvGeErrorHandler(eQvInvalidInput);
    return *this;
  }
  QvGeTransform3d rz;
  rz(0, 0) = rz(1, 1) = std::cos(angle);
  rz(1, 0) = std::sin(angle);
  rz(0, 1) = -rz(1, 0);
  if (axis != qvGeZAxis3d) rz = planeToWorld(axis) * rz * worldToPlane(axis);
  return *this = translation(center.asVector()) * rz * translation(-center.asVector());
}

QvGeTransform3d& QvGeTransform3d::makeUniformScaling(double s, const QvGePoint3d& center) {
  return makeScaling(s, s, s, center);
}

QvGeTransform3d& QvGeTransform3d::makeScaling(double fx, double fy, double fz,
                                              const QvGePoint3d& center) {
  setToIdentity();
  entry[0][0] = fx;
  entry[1][1] = fy;
  entry[2][2] = fz;
  return setTranslationPart(
      {(1.0 - fx) * center.x, (1.0 - fy) * center.y, (1.0 - fz) * center.z});
}

QvGeTransform3d& QvGeTransform3d::alignFrames(const QvGePoint3d& origin1, const QvGeVector3d& x1,
                                              const QvGeVector3d& y1, const QvGeVector3d& z1,
                                              const QvGePoint3d& origin2, const QvGeVector3d& x2,
                                              const QvGeVector3d& y2, const QvGeVector3d& z2) {
  const QvGeTransform3d first = QvGeTransform3d().setFromFrame(origin1, x1, y1, z1);
  setFromFrame(origin2, x2, y2, z2);
  return postMultiplyBy(first.inverted());
}

QvGeTransform3d& QvGeTransform3d::makePlaneToWorld(const QvGeVector3d& normal) {
  const QvGeVector3d n = normal.unitCopy(qvGeDefaultTolerance);
  const bool nearZ = std::fabs(n.x) < kArbitraryAxisLimit && std::fabs(n.y) < kArbitraryAxisLimit;
  QvGeVector3d x = (nearZ ? qvGeYAxis3d : qvGeZAxis3d).cross(n);
  x.normalizeInPlace(qvGeDefaultTolerance);
  return setFromFrame(qvGeOrigin3d, x, n.cross(x), n);
}

QvGeTransform3d& QvGeTransform3d::makeWorldToPlane(const QvGeVector3d& normal) {
  return *this = planeToWorld(normal).inverted();
}

QvGeTransform3d QvGeTransform3d::translation(const QvGeVector3d& v) {
  return QvGeTransform3d().makeTranslation(v);
}

QvGeTransform3d QvGeTransform3d::rotation(double angle, const QvGeVector3d& axis,
                                          const QvGePoint3d& center) {
  return QvGeTransform3d().makeRotation(angle, axis, center);
}

QvGeTransform3d QvGeTransform3d::uniformScaling(double s, const QvGePoint3d& center) {
  return QvGeTransform3d().makeUniformScaling(s, center);
}

QvGeTransform3d QvGeTransform3d::scaling(double fx, double fy, double fz,
                                         const QvGePoint3d& center) {
  return QvGeTransform3d().makeScaling(fx, fy, fz, center);
}

QvGeTransform3d QvGeTransform3d::alignment(const QvGePoint3d& origin1, const QvGeVector3d& x1,
                                           const QvGeVector3d& y1, const QvGeVector3d& z1,
                                           const QvGePoint3d& origin2, const QvGeVector3d& x2,
                                           const QvGeVector3d& y2, const QvGeVector3d& z2) {
  return QvGeTransform3d().alignFrames(origin1, x1, y1, z1, origin2, x2, y2, z2);
}

QvGeTransform3d QvGeTransform3d::planeToWorld(const QvGeVector3d& normal) {
  return QvGeTransform3d().makePlaneToWorld(normal);
}

QvGeTransform3d QvGeTransform3d::worldToPlane(const QvGeVector3d& normal) {
  return QvGeTransform3d().makeWorldToPlane(normal);
}

bool QvGeTransform3d::hasDegenerateAxes(const QvGeTolerance& tol) const {
  const QvGeVector3d x = axisX(), y = axisY(), z = axisZ();
  if (x.isZeroWithin(tol) || y.isZeroWithin(tol) || z.isZeroWithin(tol)) return true;
  return x.isParallelWith(y, tol) || y.isParallelWith(z, tol) || z.isParallelWith(x, tol);
}

bool QvGeTransform3d::isScaledOrthogonal(const QvGeTolerance& tol) const {
  const QvGeVector3d x = axisX(), y = axisY(), z = axisZ();
  return x.isPerpendicularWith(y, tol) && y.isPerpendicularWith(z, tol) &&
         z.isPerpendicularWith(x, tol);
}

bool QvGeTransform3d::isUniformScaledOrthogonal(const QvGeTolerance& tol) const {
  const double lx = axisX().magnitude(), ly = axisY().magnitude(), lz = axisZ().magnitude();
  const auto close = [&](double a, double b) { return std::fabs(a - b) <= tol.equalVector; };
  return close(lx, ly) && close(ly, lz) && close(lz, lx) && isScaledOrthogonal(tol);
}

bool QvGeTransform3d::hasPerspectiveRow(const QvGeTolerance& tol) const {
  for (int j = 0; j < 3; ++j)
    if (std::fabs(entry[3][j]) > tol.equalVector) return true;
  return false;
}

double QvGeTransform3d::largestAxisScale() const {
  return std::sqrt(
      std::max({axisX().lengthSqrd(), axisY().lengthSqrd(), axisZ().lengthSqrd()}));
}

QvGeTransform3d& QvGeTransform3d::zeroTinyEntries(const QvGeTolerance& tol) {
  for (auto& row : entry)
    for (double& value : row)
      if (std::fabs(value) <= tol.equalPoint) value = 0.0;
  return *this;
}

bool QvGeTransform3d::equalsWithin(const QvGeTransform3d& m, const QvGeTolerance& tol) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (!(std::fabs(entry[i][j] - m(i, j)) <= tol.equalVector)) return false;
  return true;
}
