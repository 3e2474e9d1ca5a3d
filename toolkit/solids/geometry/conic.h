// The base of the solid library's closed planar conics (ellipse and circle): a centre and a
// right-handed orthonormal frame u, v, w of the conic's plane (u at parameter 0, v at pi/2, w
// the normal), with the arc test and the chord sampling both conics share.
#pragma once

#include <optional>
#include <vector>

#include "toolkit/solids/geometry/curve.h"

// An arc of a conic from start to end (radians; brought into [-pi, pi] where used).
struct ConicArc {
  double start = 0, end = 0;
};

// Whether the angle t lies on the arc from s to e: a full turn when |s - e| < angleTol.
// Forward, s < e: s <= t <= e; s >= e (the arc passes the seam at pi): t outside (e, s).
// Backward, s >= e: e <= t <= s; s < e: t <= s or t >= e.
bool angleInArc(double t, double s, double e, bool forward, double angleTol);

class c_Conic : public c_Curve {
 public:
  // Centre at the origin in the xy plane.
  c_Conic() = default;
  // The frame is completed as completeFrame does (u chosen from w when zero or parallel to
  // it; the coordinate axes when w is degenerate).
  c_Conic(const aPoint& centre, const aVector& u, const aVector& w);
  c_Conic(const aPoint& centre, const aVector& w);

  // The centre mapped as a point, u, v and w as vectors (not normalised again).
  void transform(const aMatrix& m) override;

  aPoint getCentre() const { return centre; }
  aVector getU() const { return u; }
  aVector getV() const { return v; }
  aVector getW() const { return w; }

 protected:
  // The point at angle t of the conic with radii r1 (along u) and r2 (along v).
  aPoint pointAt(double t, double r1, double r2) const;
  // Whether p lies in the conic's plane, within the distance tolerance.
  bool inPlane(const aPoint& p) const;
  // Points along the conic (radii r1, r2) no further apart than the chord tolerance x
  // allows, at most maxCount, replacing out: the whole conic from -pi, or arc; dir 1 runs
  // to decreasing angles. Answers their number (0 for a non-finite arc or maxCount < 1).
  int sample(double r1, double r2, double x, std::vector<aPoint>& out, int maxCount, int dir,
             const std::optional<ConicArc>& arc) const;

  aPoint centre;
  aVector u = kXAxis, v = kYAxis, w = kZAxis;
};
