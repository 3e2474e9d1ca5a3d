// The solid library's cones with the apex as base point and w as axis: c_EllCone with an
// elliptic cross-section (half-angle alpha in the u direction, ratio k of the extent along v
// to that along u) and c_Cone, the right circular one. Ruling theta runs from the apex along
// w + tan alpha (cos theta u + k sin theta v).
#pragma once

#include <memory>

#include "toolkit/solids/geometry/glent_geometry.h"
#include "toolkit/solids/geometry/surface.h"

class c_Line;

class c_EllCone : public c_AxisSurface {
 public:
  // A half-angle below the angle tolerance (or not a number) becomes pi/4; a ratio below the
  // distance tolerance (or not a number) becomes 1.
  c_EllCone(const aPoint& apex, const aVector& u, const aVector& axis, double halfAngle, double ratio);

  // "c_EllCone( apex , u , v , w , alpha , k )".
  std::ostream& print(std::ostream& out) const override;
  // The two rulings where the normal is at right angles to view; none (0) when the view
  // looks into the cone's opening.
  int silhouetteCurves(const aVector& view, CurveList& out) const override;
  // count rulings from angle 0 in equal steps (0 for count <= 0).
  int generateIsoCurves(int count, CurveList& out) const override;
  // An old-style circular cone of the same half-angle (the ratio is dropped).
  GlentEntityList makeOldStyleEntity() const override;
  // The unit normal of the ruling through p's radial angle (exact for k = 1 only).
  aVector normalAt(const aPoint& p) const override;
  // At the apex count rulings from 0.1334; elsewhere the one line from the apex through p.
  int curvesThrough(const aPoint& p, CurveList& out, int count) const override;
  const char* typeName() const override { return "c_EllCone"; }
  // Not available for the elliptic cone: zeros, with a warning.
  void algebraicCoefficients(QuadricCoefficients& out) const override;

  // The ruling at angle theta.
  std::unique_ptr<c_Line> ruling(double theta) const;
  double getHalfAngle() const { return halfAngle_; }
  double getRatio() const { return ratio_; }

 protected:
  c_EllCone(const aPoint& apex, const aVector& axis, double halfAngle);
  // The old-style record: a circular cone of the half-angle.
  GlCone oldStyleRecord() const;
  // count rulings at first + i 2 pi / count.
  int rulingsFrom(double first, int count, CurveList& out) const;

  double halfAngle_ = kSolidPi / 4;
  double ratio_ = 1;
};

class c_Cone : public c_EllCone {
 public:
  c_Cone(const aPoint& apex, const aVector& axis, double halfAngle);

  // "c_Cone( apex , u , v , w , alpha )".
  std::ostream& print(std::ostream& out) const override;
  // count rulings from angle 0.21678 in equal steps (0 for count <= 0).
  int generateIsoCurves(int count, CurveList& out) const override;
  // The old-style cone's normal at p (u at the apex).
  aVector normalAt(const aPoint& p) const override;
  const char* typeName() const override { return "c_Cone"; }
  // The double cone cos² alpha |X - apex|² - ((X - apex).w)² = 0.
  void algebraicCoefficients(QuadricCoefficients& out) const override;
};
