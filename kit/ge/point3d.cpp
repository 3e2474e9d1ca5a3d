/*
 * Moves 3D points through homogeneous matrices and compares them by distance; a rotation builds
 * its matrix and takes the same path.
 */
#include "kit/ge/point3d.h"

#include "kit/ge/transform3d.h"

QvGePoint3d qvTransformTimesPoint3d(const QvGeTransform3d& m, const QvGePoint3d& p) {
  const auto row = [&](int i) { return m(i, 0) * p.x + m(i, 1) * p.y + m(i, 2) * p.z + m(i, 3); };
  // With m(3, 3) = 2 in an otherwise identity matrix, w is 2 and (4, 2, 6) becomes (2, 1, 3).
  const double w = row(3);
  return {row(0) / w, row(1) / w, row(2) / w};
}

QvGePoint3d& QvGePoint3d::applyTransform(const QvGeTransform3d& m) {
  return *this = qvTransformTimesPoint3d(m, *this);
}

QvGePoint3d& QvGePoint3d::rotateAbout(double angle, const QvGeVector3d& axis,
                                      const QvGePoint3d& center) {
  return applyTransform(QvGeTransform3d::rotation(angle, axis, center));
}

bool QvGePoint3d::equalsWithin(const QvGePoint3d& q, const QvGeTolerance& tol) const {
  return (*this - q).lengthSqrd() <= tol.equalPoint * tol.equalPoint;
}
