/*
 * Holds the fallback bodies of the 2D root. Copying, comparing, transforming and point containment
 * report through notImplemented and reach their return only if the hook comes back. The four
 * motions merely build a matrix and hand it to the virtual applyTransform, so a class that
 * overrides that one method gets them all.
 */
#include "kit/ge/entity2d.h"

#include "kit/ge/geometry_error.h"
#include "kit/ge/line2d.h"

// kind() is virtual, so the report carries the kind the object's own class answers with.
void QvGeEntity2d::notImplemented() const { qvGeNotImplemented(kind()); }

QvGeEntity2d* QvGeEntity2d::clone() const {
  notImplemented();
  return nullptr;
}

bool QvGeEntity2d::equalsWithin(const QvGeEntity2d&, const QvGeTolerance&) const {
  notImplemented();
  return false;
}

QvGeEntity2d& QvGeEntity2d::applyTransform(const QvGeTransform2d&) {
  notImplemented();
  return *this;
}

QvGeEntity2d& QvGeEntity2d::translate(const QvGeVector2d& v) {
  return applyTransform(qvTransform2dTranslation(v));
}

QvGeEntity2d& QvGeEntity2d::rotateAbout(double angle, const QvGePoint2d& center) {
  return applyTransform(qvTransform2dRotation(angle, center));
}

QvGeEntity2d& QvGeEntity2d::mirrorIn(const QvGeLine2d& line) {
  return applyTransform(QvGeTransform2d::mirroring(line.basePoint(), line.direction()));
}

QvGeEntity2d& QvGeEntity2d::scaleAbout(double factor, const QvGePoint2d& center) {
  return applyTransform(qvTransform2dScaling(factor, center));
}

bool QvGeEntity2d::containsPoint(const QvGePoint2d&, const QvGeTolerance&) const {
  notImplemented();
  return false;
}
