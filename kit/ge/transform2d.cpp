#include "kit/ge/transform2d.h"

#include <algorithm>
#include <cmath>

#include "kit/ge/geometry_error.h"

QvGeTransform2d QvGeTransform2d::timesTransform(const QvGeTransform2d& b) const {
  QvGeTransform2d product;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k) sum += entry[i][k] * b(k, j);
      product(i, j) = sum;
    }
  return product;
}

QvGeTransform2d& QvGeTransform2d::setToProductOf(const QvGeTransform2d& a,
                                                 const QvGeTransform2d& b) {
  return *this = a.timesTransform(b);
}

QvGeTransform2d QvGeTransform2d::inverted() const {
  const double d = determinant2();
  QvGeTransform2d out;
  if (!(d > 1e-100 || d < -1e-100)) {
    qvGeErrorHandler(eQvInvalidInput);
    return out;
  }
  const auto& m = entry;
  out(0, 0) = m[1][1] / d;
  out(0, 1) = -m[0][1] / d;
  out(1, 0) = -m[1][0] / d;
  out(1, 1) = m[0][0] / d;
  out(0, 2) = (m[0][1] * m[1][2] - m[1][1] * m[0][2]) / d;
  out(1, 2) = -(m[0][0] * m[1][2] - m[1][0] * m[0][2]) / d;
  return out;
}

void QvGeTransform2d::setColumn(int j, const QvGeVector2d& v) {
  entry[0][j] = v.x;
  entry[1][j] = v.y;
}

QvGeTransform2d& QvGeTransform2d::setTranslationPart(const QvGeVector2d& v) {
  setColumn(2, v);
  return *this;
}

QvGeTransform2d& QvGeTransform2d::makeTranslation(const QvGeVector2d& v) {
  setToIdentity();
  return setTranslationPart(v);
}

QvGeTransform2d& QvGeTransform2d::makeRotation(double angle, const QvGePoint2d& center) {
  setToIdentity();
  const double c = std::cos(angle), s = std::sin(angle);
  entry[0][0] = entry[1][1] = c;
  entry[1][0] = s;
  entry[0][1] = -s;
  return setTranslationPart(
      {center.x - c * center.x + s * center.y, center.y - s * center.x - c * center.y});
}

QvGeTransform2d& QvGeTransform2d::makeUniformScaling(double s, const QvGePoint2d& center) {
  setToIdentity();
  entry[0][0] = entry[1][1] = s;
  return setTranslationPart(center.asVector() * (1.0 - s));
}

QvGeTransform2d& QvGeTransform2d::setFromFrame(const QvGePoint2d& origin,
                                               const QvGeVector2d& xAxis,
                                               const QvGeVector2d& yAxis) {
  setColumn(0, xAxis);
  setColumn(1, yAxis);
  setColumn(2, origin.asVector());
  return *this;
}

void QvGeTransform2d::getFrame(QvGePoint2d& origin, QvGeVector2d& xAxis,
                               QvGeVector2d& yAxis) const {
  origin = {entry[0][2], entry[1][2]};
  xAxis = column(0);
  yAxis = column(1);
}

QvGeTransform2d& QvGeTransform2d::makeMirroring(const QvGePoint2d& point,
                                                const QvGeVector2d& direction) {
  QvGeTransform2d flip;
  flip(1, 1) = -1.0;
  QvGeVector2d u = direction;
  u.normalizeReturningLength();
  if (std::fabs(u.y) <= 1e-10)
    return *this = qvTransform2dTranslation(point.asVector()) * flip *
                   qvTransform2dTranslation(point.asVector().negated());
  // Turn the line onto the x axis about its crossing with it, flip, turn back.
  const QvGePoint2d crossing = point - u * (point.y / u.y);
  double angle = qvGeXAxis2d.angleWith(u);
  if (!(qvGeXAxis2d.cross(u) > 0.0)) angle = -angle;
  const QvGeTransform2d toAxis = qvTransform2dRotation(-angle, crossing);
  return *this = toAxis.inverted() * flip * toAxis;
}

QvGeTransform2d QvGeTransform2d::mirroring(const QvGePoint2d& point,
                                           const QvGeVector2d& direction) {
  return QvGeTransform2d().makeMirroring(point, direction);
}

double QvGeTransform2d::largestAxisScale() const {
  return std::max(column(0).magnitude(), column(1).magnitude());
}

bool QvGeTransform2d::isUniformScaledOrthogonal(const QvGeTolerance& tol) const {
  const QvGeVector2d x = column(0), y = column(1);
  if (x.isZeroWithin(tol) || y.isZeroWithin(tol)) return false;
  if (std::fabs(x.dot(y)) > tol.equalVector) return false;
  return std::fabs(x.magnitude() - y.magnitude()) <= tol.equalVector;
}

bool QvGeTransform2d::equalsWithin(const QvGeTransform2d& m, const QvGeTolerance& tol) const {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!(std::fabs(entry[i][j] - m(i, j)) <= tol.equalVector)) return false;
  return true;
}

QvGeTransform2d qvTransform2dTranslation(QvGeVector2d v) {
  return QvGeTransform2d().makeTranslation(v);
}

QvGeTransform2d qvTransform2dRotation(double angle, const QvGePoint2d& center) {
  return QvGeTransform2d().makeRotation(angle, center);
}

QvGeTransform2d qvTransform2dScaling(double s, const QvGePoint2d& center) {
  return QvGeTransform2d().makeUniformScaling(s, center);
}
