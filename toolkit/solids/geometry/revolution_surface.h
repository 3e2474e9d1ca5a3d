// The geometry of a surface of revolution: a profile curve turned about an axis, with a
// frame u (the radial direction of the profile's middle point), w = axis x u. Its iso-curves
// are meridians (turned copies of the profile) and parallels (circles about the axis).
#pragma once

#include <memory>

#include "toolkit/solids/geometry/circle.h"
#include "toolkit/solids/geometry/line.h"

class RevolutionSurface {
 public:
  // The angle of the first meridian isolines makes.
  static constexpr double kFirstMeridianAngle = -2.141382;

  // profile (may be null: the surface then makes no curves) over [t0, t1], turned about the
  // line through axisPoint along axisDirection (normalised; (0, 0, 1) when it has no length).
  // When the profile's middle point lies on the axis, "zero U vector" is reported and the
  // frame is completed around the axis.
  RevolutionSurface(std::unique_ptr<c_Curve> profile, double t0, double t1, const aPoint& axisPoint,
                    const aVector& axisDirection);

  // The profile turned by angle radians about the axis; null without a profile or when the
  // profile cannot be copied.
  std::unique_ptr<c_Curve> meridianAt(double angle) const;
  // The circle about the axis through p; null for a point on the axis.
  std::unique_ptr<c_Circle> parallelThrough(const aPoint& p) const;
  // n meridians from kFirstMeridianAngle in steps of 2 pi / n (stopping at the first that
  // cannot be made), then n parallels through profile points from t0 + (t1 - t0) / 11 to
  // t1 - (t1 - t0) / 11; parallels through points on the axis are left out. Answers how many
  // curves were appended (2 n when all could be made; 0 for n <= 0 or without a profile).
  int isolines(int n, CurveList& out) const;
  // The unit normal at p: towards the axis, perpendicular to the meridian through p; the
  // axis direction for a point on the axis; (0, 0, 0) when no meridian can be made.
  aVector normalAt(const aPoint& p) const;

  bool hasProfile() const { return profile_ != nullptr; }
  const aPoint& axisPoint() const { return axisPoint_; }
  const aVector& axisDirection() const { return axis_; }
  const c_Line& axisLine() const { return axisLine_; }
  const aVector& referenceDirection() const { return u_; }
  const aVector& tangentialDirection() const { return w_; }

 private:
  // The part of p - axisPoint perpendicular to the axis.
  aVector radialPart(const aPoint& p) const;

  std::unique_ptr<c_Curve> profile_;
  double t0_, t1_;
  aPoint axisPoint_;
  aVector axis_;
  c_Line axisLine_;
  aVector u_, w_;
};
