// The cylinders. QvGeCylinder, the circular one: P(u, v) = origin + r (u A + cos v X + sin v Y)
// for r = |radius|, the axis A, the reference X and Y = A x X, so u is the height over r.
// QvGeEllipCylinder: P(u, v) = origin + a cos v M + b sin v N + u A for the major axis M and
// N = A x M, u the height itself. The sign of the (major) radius with the normal-reversed flag
// gives the orientation.
#pragma once

#include <cmath>

#include "kit/ge/axial_surface.h"
#include "kit/ge/line3d.h"
#include "kit/ge/surface.h"

class QvGeCylinder : public QvGeSurface {
 public:
  // Through set.
  QvGeCylinder(double radius, const QvGePoint3d& origin, const QvGeVector3d& axis,
               const QvGeVector3d& referenceAxis, const QvGeInterval& heights, double angleStart,
               double angleEnd);

  bool isOfKind(QvGeEntityKind k) const override { return k == kCylinder || QvGeSurface::isOfKind(k); }
  QvGeEntityKind kind() const override { return kCylinder; }
  QvGeEntity3d* clone() const override { return new QvGeCylinder(*this); }

  // u = height / r, v in (-pi, pi]; the tolerance is not used.
  QvGePoint2d parameterOf(const QvGePoint3d& point,
                          const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // u: the height range over r (unbounded with it); v: the angle range.
  void getEnvelope(QvGeInterval& u, QvGeInterval& v) const override;
  bool isClosedInU(const QvGeTolerance& = qvGeDefaultTolerance) const override { return false; }
  bool isClosedInV(const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // The unit radial normal, inwards without an outer normal; the derivatives are not touched.
  QvGePoint3d evaluateWithNormal(const QvGePoint2d& parameter, int order,
                                 QvArray<QvGeVector3d>& derivatives,
                                 QvGeVector3d& normal) const override;
  QvGePoint3d evaluatePoint(const QvGePoint2d& parameter) const override;
  // The point moved radially onto the cylinder; false outside the height range or on the axis.
  bool projectPoint(const QvGePoint3d& point, QvGePoint3d& projected) const override;

  double radius() const;
  QvGePoint3d origin() const { return origin_; }
  void angleRange(double& start, double& end) const;
  void heightRange(QvGeInterval& heights) const { heights = ranges_.heights; }
  double heightAt(double u) const { return radius() * u; }
  QvGeVector3d axisOfSymmetry() const { return axis_; }
  QvGeVector3d referenceAxis() const { return reference_; }
  bool hasOuterNormal() const;
  // The angles span a whole turn less 1e-10; the tolerance is not used.
  bool isClosedAround(const QvGeTolerance& = qvGeDefaultTolerance) const;
  // |radius| with the sign the stored radius has.
  QvGeCylinder& setRadius(double radius);
  QvGeCylinder& setAngleRange(double start, double end);
  QvGeCylinder& setHeightRange(const QvGeInterval& heights);
  QvGeCylinder& set(double radius, const QvGePoint3d& origin, const QvGeVector3d& axis,
                    const QvGeVector3d& referenceAxis, const QvGeInterval& heights,
                    double angleStart, double angleEnd);
  // Some reference, unbounded heights, angles -pi .. pi.
  QvGeCylinder& setRadiusOriginAxis(double radius, const QvGePoint3d& origin,
                                    const QvGeVector3d& axis);
  // Where the line meets the cylinder inside both ranges and the entity's bounds: 0 to 2
  // points. A line along the axis on the cylinder gives the points at the two end heights.
  bool intersectWithLinear(const QvGeLinearEnt3d& line, int& count, QvGePoint3d& first,
                           QvGePoint3d& second,
                           const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  void setOuterNormal(bool outer);

 private:
  // Stores the candidate at parameter t of the local line when it passes the tests.
  void acceptCandidate(const QvGeLinearEnt3d& line, double t, double scale, int& count,
                       QvGePoint3d* outputs[2], const QvGeInterval& angles,
                       const QvGeTolerance& tol) const;

  double radius_ = 0.0;
  QvGeAxialRanges ranges_;
  QvGeVector3d axis_;
  QvGeVector3d reference_;
  QvGePoint3d origin_;
};

class QvGeEllipCylinder : public QvGeSurface {
 public:
  // The major radius stored negative: a new elliptic cylinder has an inner normal.
  QvGeEllipCylinder(double minorRadius, double majorRadius, const QvGePoint3d& origin,
                    const QvGeVector3d& axis, const QvGeVector3d& majorAxis,
                    const QvGeInterval& heights, double angleStart, double angleEnd);

  bool isOfKind(QvGeEntityKind k) const override {
    return k == kEllipCylinder || QvGeSurface::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kEllipCylinder; }
  QvGeEntity3d* clone() const override { return new QvGeEllipCylinder(*this); }

  // u the signed height, v the base ellipse's parameter of the foot, in (-pi, pi].
  QvGePoint2d parameterOf(const QvGePoint3d& point,
                          const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  void getEnvelope(QvGeInterval& u, QvGeInterval& v) const override;
  bool isClosedInU(const QvGeTolerance& = qvGeDefaultTolerance) const override { return false; }
  bool isClosedInV(const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // The unit radial direction from the axis (not the ellipse's normal); the array is emptied.
  QvGePoint3d evaluateWithNormal(const QvGePoint2d& parameter, int order,
                                 QvArray<QvGeVector3d>& derivatives,
                                 QvGeVector3d& normal) const override;
  QvGePoint3d evaluatePoint(const QvGePoint2d& parameter) const override;
  // The point at the parameters of the point; false outside the height range.
  bool projectPoint(const QvGePoint3d& point, QvGePoint3d& projected) const override;

  double minorRadius() const { return minorRadius_; }
  double majorRadius() const { return std::fabs(majorRadius_); }
  QvGePoint3d origin() const { return origin_; }
  QvGeVector3d axisOfSymmetry() const { return axis_; }
  QvGeVector3d majorAxis() const { return majorAxis_; }
  QvGeVector3d minorAxis() const { return axis_.cross(majorAxis_); }
  void angleRange(double& start, double& end) const;
  void heightRange(QvGeInterval& heights) const { heights = ranges_.heights; }
  QvGeEllipCylinder& setAngleRange(double start, double end);
  QvGeEllipCylinder& setHeightRange(const QvGeInterval& heights);
  void setOuterNormal(bool outer);
  bool isClosedAround(const QvGeTolerance& = qvGeDefaultTolerance) const;
  bool hasOuterNormal() const;

 private:
  double minorRadius_ = 0.0;
  double majorRadius_ = 0.0;
  QvGeAxialRanges ranges_;
  QvGeVector3d axis_;
  QvGeVector3d majorAxis_;
  QvGePoint3d origin_;
};
