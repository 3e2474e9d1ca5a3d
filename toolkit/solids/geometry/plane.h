// The solid library's plane: a point of it and its unit normal.
#pragma once

#include "toolkit/solids/geometry/surface.h"

class c_Plane : public c_Surface {
 public:
  // Through the origin with the normal (0, 0, 1).
  c_Plane() = default;
  // The normal is normalised; a zero, too short or non-finite one becomes (0, 0, 1).
  c_Plane(const aPoint& origin, const aVector& normal);
  // Through a, b and c with the normal (b - a) x (c - a) (a, b, c run counter-clockwise seen
  // from its side); collinear or coincident points give the normal (0, 0, 1) through a.
  c_Plane(const aPoint& a, const aPoint& b, const aPoint& c);

  // "c_Plane( (x,y,z) , (x,y,z) )": origin and normal.
  std::ostream& print(std::ostream& out) const override;
  // An old-style plane: origin and normal.
  GlentEntityList makeOldStyleEntity() const override;
  aVector normalAt(const aPoint&) const override { return normal_; }
  const char* typeName() const override { return "c_Plane"; }

  aVector normal() const { return normal_; }
  aPoint origin() const { return origin_; }
  // (p - origin) . normal: positive on the side the normal points to.
  double signedDistance(const aPoint& p) const;

 private:
  aPoint origin_;
  aVector normal_ = kZAxis;
};
