// The solid library's infinite straight line: an origin (parameter 0) and a unit direction,
// the parameter being the distance from the origin along it.
#pragma once

#include "toolkit/solids/geometry/curve.h"

class c_Line : public c_Curve {
 public:
  // Through the origin along (0, 0, 1).
  c_Line() = default;
  // The direction is normalised; a zero, too short or non-finite one becomes (0, 0, 1).
  c_Line(const aPoint& origin, const aVector& direction);

  // "c_Line( (x,y,z) , (x,y,z) )": origin and direction.
  std::ostream& print(std::ostream& out) const override;
  std::unique_ptr<c_Curve> clone() const override;
  // Whether p's foot on the line equals p (the point tolerance).
  bool contains(const aPoint& p) const override;
  double getParameterOf(const aPoint& p) const override;
  void getPointAt(double t, aPoint& p) const override;
  // An old-style line: origin and direction.
  GlentEntityList makeOldStyleEntity() const override;
  // Another line that contains this one's origin and runs parallel or opposite.
  bool isEqualTo(const c_Curve& other) const override;
  aVector tangentAt(const aPoint&) const override { return direction_; }
  // The origin mapped as a point and the direction as a vector, normalised again (a
  // direction the matrix collapses becomes (0, 0, 1)).
  void transform(const aMatrix& m) override;
  const char* typeName() const override { return "c_Line"; }

  // The foot of p on the line.
  aPoint projectPoint(const aPoint& p) const;
  aPoint getOrigin() const { return origin_; }
  aVector getDirection() const { return direction_; }

 private:
  aPoint origin_;
  aVector direction_ = kZAxis;
};
