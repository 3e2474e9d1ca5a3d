/*
 * Grows and tests an axis-aligned box held as two corners. Growth by a box, a shift or a transform
 * comes down to addPoint, so the rule for empty boxes sits there. Operations that read the corners
 * check validity first, since an empty box has inverted ones.
 */
#include "kit/ge/extents3d.h"

#include <algorithm>

void QvGeExtents3d::set(const QvGePoint3d& minPoint, const QvGePoint3d& maxPoint) {
  min_ = minPoint;
  max_ = maxPoint;
}

bool QvGeExtents3d::isValidExtents() const {
  return max_.x >= min_.x && max_.y >= min_.y && max_.z >= min_.z;
}

QvGeExtents3d& QvGeExtents3d::addPoint(const QvGePoint3d& point) {
  // One inverted axis makes the whole box empty, so its corners are dropped. With x from 5 to 1,
  // plain min and max for a point at 7 would give 5 to 7.
  if (!isValidExtents()) {
    min_ = max_ = point;
    return *this;
  }
  min_ = {std::min(min_.x, point.x), std::min(min_.y, point.y), std::min(min_.z, point.z)};
  max_ = {std::max(max_.x, point.x), std::max(max_.y, point.y), std::max(max_.z, point.z)};
  return *this;
}

QvGeExtents3d& QvGeExtents3d::addExtents(const QvGeExtents3d& other) {
  if (!other.isValidExtents()) return *this;
  return addPoint(other.min_).addPoint(other.max_);
}

QvGeExtents3d& QvGeExtents3d::addTranslatedBox(const QvGeVector3d& v) {
  if (!isValidExtents()) return *this;
  const QvGeExtents3d moved(min_ + v, max_ + v);
  return addExtents(moved);
}

QvGeExtents3d& QvGeExtents3d::transformBy(const QvGeTransform3d& m) {
  if (!isValidExtents()) return *this;
  // Copied first, because reset() overwrites both corners.
  const QvGePoint3d lo = min_, hi = max_;
  reset();
  // Each bit picks high or low on one axis: mask 5 is high x, low y, high z. A rotation can make
  // any corner the extreme one.
  for (int mask = 0; mask < 8; ++mask) {
    QvGePoint3d corner((mask & 1) ? hi.x : lo.x, (mask & 2) ? hi.y : lo.y,
                       (mask & 4) ? hi.z : lo.z);
    addPoint(corner.applyTransform(m));
  }
  return *this;
}

bool QvGeExtents3d::contains(const QvGePoint3d& point, const QvGeTolerance& tol) const {
  if (!isValidExtents()) return false;
  const double e = tol.equalPoint;
  return point.x >= min_.x - e && point.x <= max_.x + e && point.y >= min_.y - e &&
         point.y <= max_.y + e && point.z >= min_.z - e && point.z <= max_.z + e;
}
