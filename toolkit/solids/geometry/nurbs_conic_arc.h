// An arc of a circle or an ellipse as an exact NURBS curve: one to four rational quadratic
// segments of equal angle, order 3, 2 m + 1 control points, each middle control point where
// the tangents at the segment's ends meet, with weight cos(segment angle / 2).
#pragma once

#include <memory>

#include "toolkit/solids/geometry/circle.h"
#include "toolkit/solids/geometry/ellipse.h"
#include "toolkit/solids/geometry/nurbs_curve.h"

class c_NURBSConicArc : public c_NURBSCurve {
 public:
  // The arc from angle start to angle end of the conic (end is moved up by whole turns until
  // it exceeds start; a sweep over one turn is one turn). Non-finite angles, or tangents that
  // do not meet, leave an empty curve without conic.
  c_NURBSConicArc(const c_Circle& circle, double start, double end);
  c_NURBSConicArc(const c_Ellipse& ellipse, double start, double end);

  // The parameter of p from its angle on the conic (measured from the conic's own reference
  // direction, so meant for arcs that start at angle 0) and its place on the segment that
  // angle falls in; knot 0 minus 1 when there is no conic or the angle lies beyond the last
  // segment, -1 for an empty curve.
  double getParameterOf(const aPoint& p) const override;

  const c_Curve* conic() const { return conic_.get(); }
  double startAngle() const { return startAngle_; }
  double segmentAngle() const { return segmentAngle_; }
  int segmentCount() const { return segmentCount_; }

 private:
  // Builds the control points and knots on the ellipse form of the conic.
  void build(const c_Ellipse& shape, double start, double end);

  std::unique_ptr<c_Curve> conic_;
  aVector normal_ = kZAxis;
  double startAngle_ = 0;
  double segmentAngle_ = 0;
  int segmentCount_ = 0;
};
