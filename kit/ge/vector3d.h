// QvGeVector3d: a direction or displacement in 3D. Comparisons take a QvGeTolerance; the
// normalising operations report code 5 through the geometry error hook for a vector not
// longer than equalVector and leave it unchanged.
#pragma once

#include "kit/ge/tolerance.h"

class QvGeTransform3d;
struct QvGePoint3d;

struct QvGeVector3d {
  double x = 0.0, y = 0.0, z = 0.0;

  constexpr QvGeVector3d() = default;
  constexpr QvGeVector3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

  // Replaces v by the upper-left 3-by-3 part of m times v (translation and w ignored).
  QvGeVector3d& applyTransform(const QvGeTransform3d& m);
  // Replaces v by its rotation by angle (radians, counter-clockwise) about axis.
  QvGeVector3d& rotateAboutAxis(double angle, const QvGeVector3d& axis);

  constexpr double dot(const QvGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  constexpr QvGeVector3d cross(const QvGeVector3d& v) const {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }
  constexpr double lengthSqrd() const { return dot(*this); }
  // The length, scaled by the largest component so that it neither overflows nor underflows.
  double magnitude() const;
  double length() const { return magnitude(); }
  bool isZeroWithin(const QvGeTolerance& tol = qvGeDefaultTolerance) const;

  // Divides by the length when it exceeds equalVector (status 0); else unchanged, status 1.
  QvGeVector3d& normalizeWithStatus(const QvGeTolerance& tol, int& status);
  // As normalizeWithStatus; status 1 reports code 5 through the hook.
  QvGeVector3d& normalizeInPlace(const QvGeTolerance& tol = qvGeDefaultTolerance);
  QvGeVector3d unitCopy(const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Divides by the length when it is above 0; returns the former length.
  double normalizeReturningLength();

  // Unsigned angle in [0, pi]; 0 when either vector is zero.
  double angleWith(const QvGeVector3d& v) const;
  // Angle in [0, 2 pi) from this to v measured counter-clockwise about reference.
  double angleAroundReference(const QvGeVector3d& v, const QvGeVector3d& reference) const;
  // Some unit vector perpendicular to this one (qvGePerpendicularHook).
  QvGeVector3d somePerpendicular() const;

  // Direction tests. status (when given): 0, or 1 when this vector is zero within equalVector,
  // 2 when v is. Two zero vectors are parallel and codirectional; a zero vector is
  // perpendicular to anything.
  bool isParallelWith(const QvGeVector3d& v, const QvGeTolerance& tol = qvGeDefaultTolerance,
                      int* status = nullptr) const;
  bool isCodirectionalWith(const QvGeVector3d& v,
                           const QvGeTolerance& tol = qvGeDefaultTolerance,
                           int* status = nullptr) const;
  bool isPerpendicularWith(const QvGeVector3d& v,
                           const QvGeTolerance& tol = qvGeDefaultTolerance,
                           int* status = nullptr) const;
  // Every component differs by at most equalVector.
  bool equalsWithin(const QvGeVector3d& v, const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  bool operator==(const QvGeVector3d& v) const { return equalsWithin(v); }
  bool operator!=(const QvGeVector3d& v) const { return !equalsWithin(v); }

  constexpr QvGeVector3d operator-() const { return {-x, -y, -z}; }
  constexpr QvGeVector3d operator+(const QvGeVector3d& v) const {
    return {x + v.x, y + v.y, z + v.z};
  }
  constexpr QvGeVector3d operator-(const QvGeVector3d& v) const {
    return {x - v.x, y - v.y, z - v.z};
  }
  constexpr QvGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
  constexpr QvGeVector3d operator/(double s) const { return {x / s, y / s, z / s}; }
};

constexpr QvGeVector3d qvScalarTimesVector3d(double s, const QvGeVector3d& v) { return v * s; }
constexpr QvGeVector3d operator*(double s, const QvGeVector3d& v) { return v * s; }
QvGeVector3d qvTransformTimesVector3d(const QvGeTransform3d& m, const QvGeVector3d& v);

inline constexpr QvGeVector3d qvGeZeroVector3d{0.0, 0.0, 0.0};
inline constexpr QvGeVector3d qvGeXAxis3d{1.0, 0.0, 0.0};
inline constexpr QvGeVector3d qvGeYAxis3d{0.0, 1.0, 0.0};
inline constexpr QvGeVector3d qvGeZAxis3d{0.0, 0.0, 1.0};

// Writes some unit vector perpendicular to v into out.
using QvGePerpendicularHook = void (*)(const QvGeVector3d& v, QvGeVector3d& out);
// The default: the unit copy u of v (code 5 for a zero v), then (-u.y, u.x, 0) when |u.x| or
// |u.y| is at least 1/64, else (u.z, 0, -u.x), normalised.
void qvGeDefaultPerpendicular(const QvGeVector3d& v, QvGeVector3d& out);
// The hook somePerpendicular uses; nothing in the kit replaces it.
inline constexpr QvGePerpendicularHook qvGePerpendicularHook = qvGeDefaultPerpendicular;
