/*
 * Holds the fallback bodies of the 3D root, in the same scheme as the 2D one. Operations without a
 * body of their own report through notImplemented and then yield a harmless value. Translation,
 * rotation, mirroring and scaling all funnel into the virtual applyTransform, so overriding it is
 * enough to make them work.
 */
#include "kit/ge/entity3d.h"

#include "kit/ge/geometry_error.h"

void QvGeEntity3d::notImplemented() const { qvGeNotImplemented(kind()); }

QvGeEntity3d* QvGeEntity3d::clone() const {
  notImplemented();
  return nullptr;
}

bool QvGeEntity3d::equalsWithin(const QvGeEntity3d&, const QvGeTolerance&) const {
  notImplemented();
  return false;
}

QvGeEntity3d& QvGeEntity3d::applyTransform(const QvGeTransform3d&) {
  notImplemented();
  // Handing back the object keeps chained calls valid when the hook returns.
  return *this;
}

QvGeEntity3d& QvGeEntity3d::translate(const QvGeVector3d& v) {
  return applyTransform(QvGeTransform3d::translation(v));
}

QvGeEntity3d& QvGeEntity3d::rotateAbout(double angle, const QvGeVector3d& axis,
                                        const QvGePoint3d& center) {
  return applyTransform(QvGeTransform3d::rotation(angle, axis, center));
}

QvGeEntity3d& QvGeEntity3d::mirrorIn(const QvGePlane& plane) {
  return applyTransform(QvGeTransform3d::mirroring(plane));
}

QvGeEntity3d& QvGeEntity3d::scaleAbout(double factor, const QvGePoint3d& center) {
  return applyTransform(QvGeTransform3d::uniformScaling(factor, center));
}

bool QvGeEntity3d::containsPoint(const QvGePoint3d&, const QvGeTolerance&) const {
  notImplemented();
  return false;
}
