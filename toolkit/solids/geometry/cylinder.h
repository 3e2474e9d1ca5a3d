// The solid library's cylinders around the axis w through a base point: c_EllCylinder with
// an elliptic cross-section (semi-axes a along u and b along v, a >= b) and its exact
// intersections with lines, planes and circles, and c_Cylinder, the right circular one.
#pragma once

#include "toolkit/solids/geometry/surface.h"

class c_Circle;
class c_Plane;

class c_EllCylinder : public c_AxisSurface {
 public:
  // Semi-axes below the distance tolerance, not numbers, or a < b become a = 2, b = 1.
  c_EllCylinder(const aPoint& point, const aVector& u, const aVector& axis, double a, double b);

  // "c_EllCylinder( P , u , v , w , a , b )".
  std::ostream& print(std::ostream& out) const override;
  // The two rulings where the normal is at right angles to view; answers 2.
  int silhouetteCurves(const aVector& view, CurveList& out) const override;
  // count rulings from angle 0 in equal steps; answers count (0 for count <= 0).
  int generateIsoCurves(int count, CurveList& out) const override;
  // The points of the line on the cylinder, flagged when there is one; 2 when a point was
  // found, 1 for none or a line along the axis.
  int intersect(const c_Line& line, GlentIntersectionList& result) const override;
  // The section by a plane: one ellipse or circle item, answer 2; 1 and no items for a
  // plane along the axis or a section without extremes (reported).
  int intersect(const c_Plane& plane, GlentIntersectionList& result) const;
  // The points of a circle on the cylinder through the section of its plane: 2 when a
  // section item met the circle, else 1.
  int intersect(const c_Circle& circle, GlentIntersectionList& result) const;
  // An old-style cylinder of radius (a + b) / 2.
  GlentEntityList makeOldStyleEntity() const override;
  // b c u + a s v for the unit radial direction c u + s v of p (not normalised); the zero
  // vector on the axis.
  aVector normalAt(const aPoint& p) const override;
  const char* typeName() const override { return "c_EllCylinder"; }
  // The coefficients of the circular cylinder of radius a, with a warning.
  void algebraicCoefficients(QuadricCoefficients& out) const override;

  // The points of the line on the cylinder, in the solver's order; answers their number.
  int linePoints(const c_Line& line, aPoint points[2]) const;
  double getMajorRadius() const { return a_; }
  double getMinorRadius() const { return b_; }

 private:
  aPoint rulingPoint(double angle) const;

  double a_ = 2.0, b_ = 1.0;
};

class c_Cylinder : public c_AxisSurface {
 public:
  // A radius below the distance tolerance, or not a number, becomes 1.
  c_Cylinder(const aPoint& point, const aVector& axis, double radius);

  // "c_Cylinder( P , u , v , w , r )".
  std::ostream& print(std::ostream& out) const override;
  // The rulings at P +- r e, e = unit(view x w); answers 2.
  int silhouetteCurves(const aVector& view, CurveList& out) const override;
  // count rulings from angle 0.2162 in equal steps; answers count (0 for count <= 0).
  int generateIsoCurves(int count, CurveList& out) const override;
  GlentEntityList makeOldStyleEntity() const override;
  // The radial direction of p, normalised (zero on the axis).
  aVector normalAt(const aPoint& p) const override;
  const char* typeName() const override { return "c_Cylinder"; }
  void algebraicCoefficients(QuadricCoefficients& out) const override;

  double getRadius() const { return radius_; }

 private:
  double radius_ = 1.0;
};
