// QvGeSphere: a sphere, or a latitude and longitude patch of it. The point at (u, v) is
// center + R (cos u cos v X + sin u N - cos u sin v (X x N)) for R = |radius|, the north axis N
// and the reference axis X: u the latitude, v the longitude. The sign of the radius combines
// with the normal-reversed flag into the orientation.
#pragma once

#include "kit/ge/line3d.h"
#include "kit/ge/surface.h"

class QvGeSphere : public QvGeSurface {
 public:
  // Radius 1 at the origin, north axis Y, reference X, the whole sphere.
  QvGeSphere();
  QvGeSphere(double radius, const QvGePoint3d& center);
  QvGeSphere(double radius, const QvGePoint3d& center, const QvGeVector3d& northAxis,
             const QvGeVector3d& referenceAxis, double latitudeStart, double latitudeEnd,
             double longitudeStart, double longitudeEnd);

  bool isOfKind(QvGeEntityKind k) const override { return k == kSphere || QvGeSurface::isOfKind(k); }
  QvGeEntityKind kind() const override { return kSphere; }
  QvGeEntity3d* clone() const override { return new QvGeSphere(*this); }

  // Latitude in [-pi/2, pi/2], longitude in [-pi, pi], whatever the ranges; a point at the
  // center reports code 5. The tolerance is not used.
  QvGePoint2d parameterOf(const QvGePoint3d& point,
                          const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  void getEnvelope(QvGeInterval& u, QvGeInterval& v) const override;
  bool isClosedInU(const QvGeTolerance& = qvGeDefaultTolerance) const override { return false; }
  // The longitudes span a whole turn.
  bool isClosedInV(const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // The radial unit normal, outwards when hasOuterNormal; no derivatives (the array is emptied).
  QvGePoint3d evaluateWithNormal(const QvGePoint2d& parameter, int order,
                                 QvArray<QvGeVector3d>& derivatives,
                                 QvGeVector3d& normal) const override;
  QvGePoint3d evaluatePoint(const QvGePoint2d& parameter) const override;

  // The radius, negated when the normal is reversed.
  double radius() const;
  QvGePoint3d center() const { return center_; }
  void latitudeRange(double& start, double& end) const;
  void longitudeRange(double& start, double& end) const;
  QvGeVector3d northAxis() const { return north_; }
  QvGeVector3d referenceAxis() const { return reference_; }
  QvGePoint3d northPole() const;
  QvGePoint3d southPole() const;
  bool hasOuterNormal() const { return radius() > 0.0; }
  bool isClosedAround(const QvGeTolerance& tol = qvGeDefaultTolerance) const { return isClosedInV(tol); }
  QvGeSphere& setRadius(double radius);
  // Both stored as given (no ordering).
  QvGeSphere& setLatitudeRange(double start, double end);
  QvGeSphere& setLongitudeRange(double start, double end);
  // The axes made unit (code 5 for one too short, which is then kept as given).
  QvGeSphere& set(double radius, const QvGePoint3d& center, const QvGeVector3d& northAxis,
                  const QvGeVector3d& referenceAxis, double latitudeStart, double latitudeEnd,
                  double longitudeStart, double longitudeEnd);
  // The default axes and the whole sphere.
  QvGeSphere& setRadiusCenter(double radius, const QvGePoint3d& center);
  // Where the unbounded line of the entity meets the whole sphere: count 0, 1 (touching
  // within equalPoint) or 2 (first the one ahead along the direction).
  bool intersectWithLinear(const QvGeLinearEnt3d& line, int& count, QvGePoint3d& first,
                           QvGePoint3d& second,
                           const QvGeTolerance& tol = qvGeDefaultTolerance) const;

 private:
  // The evaluation's frame: center, X, N, X x N.
  QvGeTransform3d frame() const;

  double radius_ = 1.0;
  double latitudeStart_ = 0.0, latitudeEnd_ = 0.0;
  double longitudeStart_ = 0.0, longitudeEnd_ = 0.0;
  QvGePoint3d center_;
  QvGeVector3d north_{0.0, 1.0, 0.0};
  QvGeVector3d reference_{1.0, 0.0, 0.0};
};
