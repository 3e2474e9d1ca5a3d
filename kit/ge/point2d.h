// QvGePoint2d: a position in the plane.
#pragma once

#include "kit/ge/vector2d.h"

struct QvGePoint2d {
  double x = 0.0, y = 0.0;

  constexpr QvGePoint2d() = default;
  constexpr QvGePoint2d(double x_, double y_) : x(x_), y(y_) {}

  // The plain distance (no scaling) is at most equalPoint.
  bool isWithinTolerance(const QvGePoint2d& q,
                         const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  bool operator==(const QvGePoint2d& q) const { return isWithinTolerance(q); }
  bool operator!=(const QvGePoint2d& q) const { return !isWithinTolerance(q); }
  double distance(const QvGePoint2d& q) const { return (*this - q).magnitude(); }
  // In place, counter-clockwise about center for a positive angle.
  QvGePoint2d& rotateAbout(double angle, const QvGePoint2d& center);
  // Replaces p by m p (the affine part; the bottom row is not read).
  QvGePoint2d& applyTransform(const QvGeTransform2d& m);

  constexpr QvGeVector2d asVector() const { return {x, y}; }
  constexpr QvGePoint2d operator+(const QvGeVector2d& v) const { return {x + v.x, y + v.y}; }
  constexpr QvGePoint2d operator-(const QvGeVector2d& v) const { return {x - v.x, y - v.y}; }
  constexpr QvGeVector2d operator-(const QvGePoint2d& q) const { return {x - q.x, y - q.y}; }
};

QvGePoint2d qvTransform2dTimesPoint2d(const QvGeTransform2d& m, const QvGePoint2d& p);

inline constexpr QvGePoint2d qvGeOrigin2d{0.0, 0.0};
