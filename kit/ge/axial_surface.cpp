#include "kit/ge/axial_surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void QvGeAxialRanges::setAngles(double start, double end) {
  angleStart = std::min(start, end);
  angleEnd = std::max(start, end);
}

bool QvGeAxialRanges::isClosedAround(bool lenient) const {
  const double turn = 2.0 * std::numbers::pi;
  return lenient ? (angleEnd - angleStart) - turn >= -1e-10 : angleEnd - angleStart >= turn;
}

void QvGeAxialRanges::setHeights(const QvGeInterval& range) {
  heights = range;
  if (range.isBounded() && range.upperBound() < range.lowerBound()) {
    heights.setBounds(range.upperBound(), range.lowerBound());
  }
}

void qvGeAxisAcrossReference(QvGeVector3d& axis, QvGeVector3d& reference) {
  reference.normalizeInPlace();
  axis = axis.isParallelWith(reference) ? reference.somePerpendicular()
                                        : reference.cross(axis).cross(reference);
  axis.normalizeInPlace();
}

double qvGeAngleAboutAxis(const QvGeVector3d& radial, const QvGeVector3d& x,
                          const QvGeVector3d& axis) {
  const double pi = std::numbers::pi;
  // The unsigned angle from x as atan2 of the sine and cosine parts, which keeps its digits
  // near 0 and pi where an arc cosine loses half of them.
  const QvGeVector3d sine = x.cross(radial);
  double angle = radial.isZeroWithin({0.0, 0.0}) ? 0.0 : std::atan2(sine.length(), radial.dot(x));
  if (sine.dot(axis) < -1e-10) angle = 2.0 * pi - angle;
  return angle > pi ? angle - 2.0 * pi : angle;
}
