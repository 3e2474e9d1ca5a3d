// The cones, made as ACIS makes them: a base curve about an origin on the axis and the half
// angle by its sine and cosine, the cosine's sign being the orientation. QvGeCone, the circular
// one: P(u, v) = origin + r (d(v) + u (c A + s d(v))), d(v) the reference turned by v about
// the axis A, so the height is r c u. QvGeEllipCone: at height u the section is the ellipse
// about origin + u A with radii f = a + u s / |c| and f b / a along the major axis M and A x M.
// Both heights are limited by the apex.
#pragma once

#include "kit/ge/axial_surface.h"
#include "kit/ge/surface.h"

class QvGeLinearEnt3d;

class QvGeCone : public QvGeSurface {
 public:
  // Through set.
  QvGeCone(double cosine, double sine, const QvGePoint3d& origin, double baseRadius,
           const QvGeVector3d& axis, const QvGeVector3d& referenceAxis,
           const QvGeInterval& heights, double angleStart, double angleEnd);

  bool isOfKind(QvGeEntityKind k) const override { return k == kCone || QvGeSurface::isOfKind(k); }
  QvGeEntityKind kind() const override { return kCone; }
  QvGeEntity3d* clone() const override { return new QvGeCone(*this); }

  // v is 0 at the apex and on the axis.
  QvGePoint2d parameterOf(const QvGePoint3d& point,
                          const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // u: the height range over r c, in increasing order; v: the angle range.
  void getEnvelope(QvGeInterval& u, QvGeInterval& v) const override;
  bool isClosedInU(const QvGeTolerance& = qvGeDefaultTolerance) const override { return false; }
  bool isClosedInV(const QvGeTolerance& tol = qvGeDefaultTolerance) const override {
    return isClosedAround(tol);
  }
  // The unit normal (the axis at the apex); the array is emptied.
  QvGePoint3d evaluateWithNormal(const QvGePoint2d& parameter, int order,
                                 QvArray<QvGeVector3d>& derivatives,
                                 QvGeVector3d& normal) const override;
  QvGePoint3d evaluatePoint(const QvGePoint2d& parameter) const override;
  // The foot on the ruling through the point's side of the axis; false on the axis. The height
  // range is not consulted.
  bool projectPoint(const QvGePoint3d& point, QvGePoint3d& projected) const override;

  double baseRadius() const { return radius_; }
  QvGePoint3d baseCenter() const { return origin_; }
  void angleRange(double& start, double& end) const;
  double halfAngle() const;
  void halfAngleCosineSine(double& cosine, double& sine) const;
  void heightRange(QvGeInterval& heights) const { heights = ranges_.heights; }
  double heightAt(double u) const { return radius_ * cosine_ * u; }
  QvGeVector3d axisOfSymmetry() const { return axis_; }
  QvGeVector3d referenceAxis() const { return reference_; }
  QvGePoint3d apex() const;
  // The angles span a whole turn; the tolerance is not used.
  bool isClosedAround(const QvGeTolerance& = qvGeDefaultTolerance) const {
    return ranges_.isClosedAround(false);
  }
  bool hasOuterNormal() const;
  QvGeCone& setBaseRadius(double radius);
  QvGeCone& setAngleRange(double start, double end);
  // An open range becomes the one from the base to the apex; a bounded one is cut at the apex.
  QvGeCone& setHeightRange(const QvGeInterval& heights);
  QvGeCone& set(double cosine, double sine, const QvGePoint3d& origin, double baseRadius,
                const QvGeVector3d& axis, const QvGeVector3d& referenceAxis,
                const QvGeInterval& heights, double angleStart, double angleEnd);
  // Some reference, the heights from the base to the apex, angles -pi .. pi.
  QvGeCone& setAxisAndBase(double cosine, double sine, const QvGePoint3d& origin,
                           double baseRadius, const QvGeVector3d& axis);
  // Not implemented: reports (false).
  bool intersectWithLinear(const QvGeLinearEnt3d& line, int& count, QvGePoint3d& first,
                           QvGePoint3d& second,
                           const QvGeTolerance& tol = qvGeDefaultTolerance) const;

 private:
  double sine_ = 0.0;
  double cosine_ = 0.0;
  double radius_ = 0.0;
  QvGeAxialRanges ranges_;
  QvGeVector3d axis_;
  QvGeVector3d reference_;
  QvGePoint3d origin_;
};

class QvGeEllipCone : public QvGeSurface {
 public:
  QvGeEllipCone(double cosine, double sine, const QvGePoint3d& origin, double minorRadius,
                double majorRadius, const QvGeVector3d& axis, const QvGeVector3d& majorAxis,
                const QvGeInterval& heights, double angleStart, double angleEnd);

  bool isOfKind(QvGeEntityKind k) const override { return k == kEllipCone || QvGeSurface::isOfKind(k); }
  QvGeEntityKind kind() const override { return kEllipCone; }
  QvGeEntity3d* clone() const override { return new QvGeEllipCone(*this); }

  // u the signed height, v the base ellipse's parameter in [-pi, pi].
  QvGePoint2d parameterOf(const QvGePoint3d& point,
                          const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  void getEnvelope(QvGeInterval& u, QvGeInterval& v) const override;
  bool isClosedInU(const QvGeTolerance& = qvGeDefaultTolerance) const override { return false; }
  bool isClosedInV(const QvGeTolerance& tol = qvGeDefaultTolerance) const override {
    return isClosedAround(tol);
  }
  QvGePoint3d evaluateWithNormal(const QvGePoint2d& parameter, int order,
                                 QvArray<QvGeVector3d>& derivatives,
                                 QvGeVector3d& normal) const override;
  QvGePoint3d evaluatePoint(const QvGePoint2d& parameter) const override;
  bool projectPoint(const QvGePoint3d& point, QvGePoint3d& projected) const override;

  QvGePoint3d apex() const;
  QvGeVector3d minorAxis() const { return axis_.cross(majorAxis_); }
  bool hasOuterNormal() const;
  bool isClosedAround(const QvGeTolerance& = qvGeDefaultTolerance) const {
    return ranges_.isClosedAround(false);
  }
  void heightRange(QvGeInterval& heights) const { heights = ranges_.heights; }
  QvGeEllipCone& setAngleRange(double start, double end);
  // An open range becomes [0, e], e the distance of the apex; a bounded one is cut at e.
  QvGeEllipCone& setHeightRange(const QvGeInterval& heights);

 private:
  double sine_ = 0.0;
  double cosine_ = 0.0;
  double minorRadius_ = 0.0;
  double majorRadius_ = 0.0;
  QvGeAxialRanges ranges_;
  QvGeVector3d axis_;
  QvGeVector3d majorAxis_;
  QvGePoint3d origin_;
};
