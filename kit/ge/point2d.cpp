/*
 * Compares, rotates and transforms 2D points by way of vector operations; the in-place forms
 * overwrite the point with the finished result and return it.
 */
#include "kit/ge/point2d.h"

#include <cmath>

#include "kit/ge/transform2d.h"

bool QvGePoint2d::isWithinTolerance(const QvGePoint2d& q, const QvGeTolerance& tol) const {
  return std::sqrt((*this - q).magnitudeSquared()) <= tol.equalPoint;
}

QvGePoint2d& QvGePoint2d::rotateAbout(double angle, const QvGePoint2d& center) {
  QvGeVector2d offset = *this - center;
  return *this = center + offset.rotateByAngle(angle);
}

QvGePoint2d& QvGePoint2d::applyTransform(const QvGeTransform2d& m) {
  return *this = qvTransform2dTimesPoint2d(m, *this);
}

QvGePoint2d qvTransform2dTimesPoint2d(const QvGeTransform2d& m, const QvGePoint2d& p) {
  // The translation column is added separately, because a vector product carries only the linear
  // part.
  return QvGePoint2d(m(0, 2), m(1, 2)) + qvTransform2dTimesVector2d(m, p.asVector());
}
