// QvGePoint3d: a position in 3D. Transforming divides by the homogeneous w.
#pragma once

#include "kit/ge/vector3d.h"

class QvGePlane;

struct QvGePoint3d {
  double x = 0.0, y = 0.0, z = 0.0;

  constexpr QvGePoint3d() = default;
  constexpr QvGePoint3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

  // Replaces p by m p divided by w = m30 x + m31 y + m32 z + m33 (w is not tested).
  QvGePoint3d& applyTransform(const QvGeTransform3d& m);
  // Replaces p by its rotation by angle about axis through center.
  QvGePoint3d& rotateAbout(double angle, const QvGeVector3d& axis, const QvGePoint3d& center);

  // The orthogonal projection onto plane.
  QvGePoint3d projectedOnto(const QvGePlane& plane) const;
  // Where the line through this point along direction meets plane; code 148 through the
  // geometry error hook when it does not ((0, 0, 0) when the hook returns).
  QvGePoint3d projectedOnto(const QvGePlane& plane, const QvGeVector3d& direction) const;

  double distance(const QvGePoint3d& q) const { return (*this - q).magnitude(); }
  // The squared distance is at most equalPoint squared.
  bool equalsWithin(const QvGePoint3d& q, const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  bool operator==(const QvGePoint3d& q) const { return equalsWithin(q); }
  bool operator!=(const QvGePoint3d& q) const { return !equalsWithin(q); }

  constexpr QvGeVector3d asVector() const { return {x, y, z}; }
  constexpr QvGePoint3d operator+(const QvGeVector3d& v) const {
    return {x + v.x, y + v.y, z + v.z};
  }
  constexpr QvGePoint3d operator-(const QvGeVector3d& v) const {
    return {x - v.x, y - v.y, z - v.z};
  }
  constexpr QvGeVector3d operator-(const QvGePoint3d& q) const {
    return {x - q.x, y - q.y, z - q.z};
  }
};

QvGePoint3d qvTransformTimesPoint3d(const QvGeTransform3d& m, const QvGePoint3d& p);

inline constexpr QvGePoint3d qvGeOrigin3d{0.0, 0.0, 0.0};
