// The solid library's circle: C + r cos t u + r sin t v, t in radians.
#pragma once

#include "toolkit/solids/geometry/conic.h"

class c_Circle : public c_Conic {
 public:
  // Radius 1 around the origin in the xy plane.
  c_Circle() = default;
  // A radius that is too short or not finite becomes 1.
  c_Circle(const aPoint& centre, const aVector& u, const aVector& w, double r);
  // u is chosen from w.
  c_Circle(const aPoint& centre, const aVector& w, double r);

  // "c_Circle( C=... , u=... , v=... , w=... , r=... )".
  std::ostream& print(std::ostream& out) const override;
  std::unique_ptr<c_Curve> clone() const override;
  bool isClosed() const override { return true; }
  // |p - C|^2 within the squared distance tolerance of r^2 and p in the plane.
  bool contains(const aPoint& p) const override;
  // The angle of p - C in the frame, in [-pi, pi].
  double getParameterOf(const aPoint& p) const override;
  void getPointAt(double t, aPoint& p) const override { p = pointAt(t, radius_, radius_); }
  GlentEntityList makeOldStyleEntity() const override;
  // The arc test with the angle tolerance.
  bool paramInRange(double t, double start, double end, bool forward) const override;
  // Moves p to the nearest point of the circle: into the plane, then radially out; a point
  // on the axis stays where it is.
  void snapToCurve(aPoint& p) const override;
  // Same centre, parallel normals, equal radii (distance tolerance).
  bool isEqualTo(const c_Curve& other) const override;
  // w x (p - C), normalised.
  aVector tangentAt(const aPoint& p) const override;
  const char* typeName() const override { return "c_Circle"; }
  // Chord sampling (see c_Conic::sample).
  int samplePoints(double x, std::vector<aPoint>& out, int maxCount, int dir,
                   const std::optional<ConicArc>& arc = std::nullopt) const;

  double getRadius() const { return radius_; }

 private:
  double radius_ = 1.0;
};
