// The solid library's sphere: its outline in a view, a net of circles, great circles through
// a point, normals, its implicit equation and its old-style record.
#pragma once

#include "toolkit/solids/geometry/surface.h"

class c_Sphere : public c_QuadricSurface {
 public:
  // The unit sphere at the origin.
  c_Sphere() = default;
  // A radius below the distance tolerance, or not a number, becomes 1.
  c_Sphere(const aPoint& centre, double radius);

  // "c_Sphere( (x,y,z) , r )".
  std::ostream& print(std::ostream& out) const override;
  // One circle: the centre, normal view, the radius.
  int silhouetteCurves(const aVector& view, CurveList& out) const override;
  // Three circles (normals x, y, z) at each of count offsets from the centre; 3 x count,
  // 0 for count <= 0.
  int generateIsoCurves(int count, CurveList& out) const override;
  // An old-style sphere (kind 502).
  GlentEntityList makeOldStyleEntity() const override;
  // (p - centre) normalised.
  aVector normalAt(const aPoint& p) const override;
  // count great circles through p (one when count < 2), turned about p - centre.
  int curvesThrough(const aPoint& p, CurveList& out, int count) const override;
  const char* typeName() const override { return "c_Sphere"; }
  void algebraicCoefficients(QuadricCoefficients& out) const override;

  // |p - centre|² - r²: negative inside.
  double signedPower(const aPoint& p) const;
  const aPoint& getCentre() const { return centre_; }
  double getRadius() const { return radius_; }

 private:
  aPoint centre_;
  double radius_ = 1.0;
};
