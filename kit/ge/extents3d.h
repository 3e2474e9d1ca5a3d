// QvGeExtents3d: an axis-aligned box given by its minimum and maximum corners. It starts empty
// as (1e20, 1e20, 1e20) .. (-1e20, -1e20, -1e20) and is empty (invalid) while the maximum lies
// below the minimum on some axis; adding a point to an empty box makes the box that point.
#pragma once

#include "kit/ge/point3d.h"

class QvGeExtents3d {
 public:
  QvGeExtents3d() = default;
  // The corners as given (not reordered).
  QvGeExtents3d(const QvGePoint3d& minPoint, const QvGePoint3d& maxPoint)
      : min_(minPoint), max_(maxPoint) {}

  const QvGePoint3d& minPoint() const { return min_; }
  const QvGePoint3d& maxPoint() const { return max_; }
  void set(const QvGePoint3d& minPoint, const QvGePoint3d& maxPoint);
  // Back to the empty box.
  void reset() { *this = QvGeExtents3d(); }
  // The maximum is not below the minimum on any axis.
  bool isValidExtents() const;

  QvGeExtents3d& addPoint(const QvGePoint3d& point);
  // Grows to contain other (nothing when other is empty).
  QvGeExtents3d& addExtents(const QvGeExtents3d& other);
  // Grows to the union of the box and the box moved by v (nothing when empty).
  QvGeExtents3d& addTranslatedBox(const QvGeVector3d& v);
  // The box around the eight transformed corners (an empty box stays empty).
  QvGeExtents3d& transformBy(const QvGeTransform3d& m);
  // Whether the point lies in the box grown by equalPoint (an empty box contains nothing).
  bool contains(const QvGePoint3d& point, const QvGeTolerance& tol = qvGeDefaultTolerance) const;

 private:
  QvGePoint3d min_{1e20, 1e20, 1e20};
  QvGePoint3d max_{-1e20, -1e20, -1e20};
};
