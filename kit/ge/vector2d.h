// QvGeVector2d: a direction or displacement in the plane. Unlike the 3D vector, equality is a
// distance test, the angle between vectors takes no tolerance, and the parallel test without a
// status reports code 5 through the geometry error hook for one zero vector beside another.
#pragma once

#include "kit/ge/tolerance.h"

class QvGeTransform2d;

struct QvGeVector2d {
  double x = 0.0, y = 0.0;

  constexpr QvGeVector2d() = default;
  constexpr QvGeVector2d(double x_, double y_) : x(x_), y(y_) {}

  // In place, counter-clockwise for a positive angle.
  QvGeVector2d& rotateByAngle(double angle);
  constexpr QvGeVector2d timesScalar(double s) const { return {x * s, y * s}; }
  QvGeVector2d& scaleInPlace(double s) { return *this = timesScalar(s); }
  // No test for 0.
  constexpr QvGeVector2d dividedBy(double s) const { return {x / s, y / s}; }
  QvGeVector2d& divideInPlace(double s) { return *this = dividedBy(s); }
  constexpr QvGeVector2d plus(const QvGeVector2d& v) const { return {x + v.x, y + v.y}; }
  constexpr QvGeVector2d minus(const QvGeVector2d& v) const { return {x - v.x, y - v.y}; }
  constexpr QvGeVector2d negated() const { return {-x, -y}; }
  QvGeVector2d& negateInPlace() { return *this = negated(); }
  // (-y, x).
  constexpr QvGeVector2d perpendicularLeft() const { return {-y, x}; }
  constexpr double dot(const QvGeVector2d& v) const { return x * v.x + y * v.y; }
  // The z component of the 3D cross product.
  constexpr double cross(const QvGeVector2d& v) const { return x * v.y - y * v.x; }
  constexpr double magnitudeSquared() const { return dot(*this); }
  // Scaled by the larger component so that it neither overflows nor underflows.
  double magnitude() const;
  double length() const { return magnitude(); }
  bool isZeroWithin(const QvGeTolerance& tol = qvGeDefaultTolerance) const;

  // Divides by the magnitude when it exceeds equalVector (status 0); else unchanged, status 1.
  QvGeVector2d& normalizeWithStatus(const QvGeTolerance& tol, int& status);
  // As normalizeWithStatus; status 1 reports code 5.
  QvGeVector2d& normalizeInPlace(const QvGeTolerance& tol = qvGeDefaultTolerance);
  QvGeVector2d unitCopy(const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Divides by the magnitude when it is above 0; returns the former magnitude.
  double normalizeReturningLength();

  // atan2(y, x) in (-pi, pi]; exactly 0 for the zero vector.
  double polarAngle() const;
  // Unsigned angle in [0, pi], without tolerance; an exactly zero vector reports code 5.
  double angleWith(const QvGeVector2d& v) const;

  // The magnitude of the difference is at most equalVector.
  bool equalsWithin(const QvGeVector2d& v, const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  bool operator==(const QvGeVector2d& v) const { return equalsWithin(v); }
  bool operator!=(const QvGeVector2d& v) const { return !equalsWithin(v); }
  // Unit copies equal (code 5 for a short vector; false when the hook returns).
  bool isCodirectionalWith(const QvGeVector2d& v,
                           const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // |dot| at most equalVector, on the vectors as they are.
  bool isPerpendicularWith(const QvGeVector2d& v,
                           const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Two zero vectors are parallel; one zero vector beside another reports code 5 (false when
  // the hook returns).
  bool isParallelWith(const QvGeVector2d& v, const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Never reports: status 1 and false when this vector is zero, 2 and false when v is.
  bool isParallelWith(const QvGeVector2d& v, const QvGeTolerance& tol, int& status) const;

  constexpr QvGeVector2d operator-() const { return negated(); }
  constexpr QvGeVector2d operator+(const QvGeVector2d& v) const { return plus(v); }
  constexpr QvGeVector2d operator-(const QvGeVector2d& v) const { return minus(v); }
  constexpr QvGeVector2d operator*(double s) const { return timesScalar(s); }
  constexpr QvGeVector2d operator/(double s) const { return dividedBy(s); }
};

constexpr QvGeVector2d qvScalarTimesVector2d(double s, const QvGeVector2d& v) {
  return v.timesScalar(s);
}
constexpr QvGeVector2d operator*(double s, const QvGeVector2d& v) { return v.timesScalar(s); }
// The 2-by-2 part of m times v (no translation).
QvGeVector2d qvTransform2dTimesVector2d(const QvGeTransform2d& m, const QvGeVector2d& v);

inline constexpr QvGeVector2d qvGeXAxis2d{1.0, 0.0};
inline constexpr QvGeVector2d qvGeYAxis2d{0.0, 1.0};
