// The non-uniform rational B-spline curve of the solid library. Control points and knots are
// kept in single precision (weighted x, y, z and the weight); evaluation, derivatives and
// parameter inversion run in double precision. Bad input (decreasing or non-finite knots,
// counts out of range, zero, negative or non-finite weights, non-finite points) is refused
// before anything is allocated: the curve is then empty, evaluates to the origin, has no
// valid parameter and inverts to an out-of-domain sentinel.
#pragma once

#include <array>
#include <iosfwd>
#include <memory>
#include <vector>

#include "toolkit/solids/geometry/bspline_basis.h"
#include "toolkit/solids/geometry/curve.h"
#include "toolkit/solids/geometry/homogeneous_point.h"
#include "toolkit/solids/geometry/point_vector.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

class c_Circle;
class c_Line;
class c_Plane;
class c_RatBezierCurve;
class c_Sphere;
struct GlentIntersectionList;

using WeightedPoint = std::array<float, 4>;  // x w, y w, z w, w

// An axis-aligned box of Cartesian points; -1 .. 1 on every axis when there are none.
using CurveBox = SolidPointBox;
// The length of the box's diagonal.
double boxSize(const CurveBox& box);
// The closed boxes overlap on all three axes.
bool boxesOverlap(const CurveBox& a, const CurveBox& b);
// The box of count points.
CurveBox boxOfPoints(const aPoint* points, int count);

class c_NURBSCurve : public c_Curve {
 public:
  // Answers of try_getParameterOf.
  enum InversionCode {
    kInverted = 0,
    kNoBasis = -1,
    kDegenerateDistance = -2,
    kPerpendicular = -3,
    kFlatCurvature = -4,
    kStepConverged = -5,
    kIterationsExhausted = -6,
  };

  c_NURBSCurve() = default;
  c_NURBSCurve(const c_NURBSCurve& other) = default;
  c_NURBSCurve& operator=(const c_NURBSCurve& other) = default;
  // The straight segment from p to q over [0, 1] (order 2, knots 0 0 1 1, weights 1).
  c_NURBSCurve(const aPoint& p, const aPoint& q);
  // n weighted control points and m knots (order m - n); refused as a whole (empty curve)
  // when the knots decrease, a count is out of range, a weight is not positive or a value
  // is not finite.
  c_NURBSCurve(const WeightedPoint* controlPoints, int n, const float* knots, int m);
  // This curve with x inserted once into its knots (one more control point, the same
  // shape); a copy when x lies outside the domain, an empty curve when curve is empty.
  c_NURBSCurve(const c_NURBSCurve& curve, double x);

  // Writes "c_NURBSCurve n order", the control points and the knots.
  std::ostream& print(std::ostream& out) const override;
  std::unique_ptr<c_Curve> clone() const override { return std::make_unique<c_NURBSCurve>(*this); }
  // The first and last Cartesian control points are equal.
  bool isClosed() const override;
  // getPointAt(getParameterOf(p)) equals p, for a valid parameter.
  bool contains(const aPoint& p) const override;
  // The parameter of the curve's point nearest to p; when the inversion fails, a sentinel
  // beyond maxParam (10, 20, 30, 40 or 50 times a scale) that paramIsValid refuses.
  double getParameterOf(const aPoint& p) const override;
  // The origin outside the domain or for an empty curve.
  void getPointAt(double t, aPoint& out) const override;
  // forward: t0 <= t <= t1; otherwise t1 <= t <= t0.
  bool paramInRange(double t, double t0, double t1, bool forward) const override;
  // Never equal to another curve.
  bool isEqualTo(const c_Curve&) const override { return false; }
  aVector tangentAt(const aPoint& p) const override;
  const char* typeName() const override { return "c_NURBSCurve"; }
  // Moves every Cartesian control point through m, keeping its weight.
  void transform(const aMatrix& m) override;
  // Within the knots' domain; false for an empty curve.
  bool paramIsValid(double t) const override { return basis_.paramInDomain(t); }

  int controlPointCount() const { return static_cast<int>(points_.size()); }
  const WeightedPoint* controlPoints() const { return points_.data(); }
  const c_BSplineBasisFcns& basis() const { return basis_; }
  // The Cartesian control point i; false when i is out of range.
  bool controlPoint(int i, aPoint& out) const;
  int order() const { return basis_.order(); }
  const float* knots() const { return basis_.knots(); }
  int knotCount() const { return basis_.knotCount(); }
  int spanCount() const { return empty() ? 0 : controlPointCount() - order() + 1; }
  double minParam() const { return basis_.minParam(); }
  double maxParam() const { return basis_.maxParam(); }
  bool empty() const { return points_.empty() || basis_.empty(); }

  // The weighted point at t; (0, 0, 0, 1) outside the domain or for an empty curve.
  aHPoint evaluateHomogeneous(double t) const;
  // Weighted derivative vectors A[0..count] and weight derivatives W[0..count] at t (those
  // above the degree are 0); false for an empty curve or outside the domain.
  bool derivatives(double t, int count, aVector* A, double* W) const;
  // The point and its derivatives C[0..count] at t; false unless 1 <= count <= 4 and the
  // curve evaluates at t.
  bool derivativePoints(double t, int count, aPoint* C) const;
  // The first derivative at t (not normalised); (0, 0, 0) when evaluation fails.
  aVector tangentAt(double t) const;

  // The parameter of the nearest of count + 1 evenly spaced samples.
  double closestSampleParameter(const aPoint& p, int count) const;
  // Newton iteration from the nearest of count + 1 samples (and from a few other local minima
  // of the sampled distance, keeping the nearest foot); t holds the parameter; answers an
  // InversionCode.
  int try_getParameterOf(const aPoint& p, int count, double& t) const;

  // The box of the Cartesian control points; -1 .. 1 for an empty curve.
  CurveBox boundingBox() const;
  // The box of the control points acting on span s.
  CurveBox spanBoundingBox(int s) const;
  // The rational Bezier form of span j (from knot j to knot j + 1), owned by the caller; null
  // when the span is empty (shorter than the basic angle tolerance) or out of range.
  std::unique_ptr<c_RatBezierCurve> bezierSegment(int j) const;

  // Intersections (each answers at most its capacity of points, no two within the point
  // tolerance of each other).
  // With another NURBS curve: Bezier segments of spans whose boxes overlap are intersected
  // by subdivision and the points moved onto this curve; answers their number.
  int intersectWithNURBS(const c_NURBSCurve& other, aPoint* out, int capacity) const;
  // With a line: the line clipped to this curve's box becomes a straight NURBS segment; a
  // full array (capacity points) counts as a failure. Answers the number of points.
  int intersectWithLine(const c_Line& line, aPoint* out, int capacity) const;
  // With a plane: control points within the distance tolerance of it, or, when the control
  // points lie on both sides, the crossings of a march of 79 steps refined by bisection.
  // At most 20 points; none when the curve does not reach the plane.
  std::vector<aPoint> intersectWithPlane(const c_Plane& plane) const;
  // With the sphere of the given centre and radius: the same search on the squared distance
  // from the centre minus the squared radius, control points within the squared distance
  // tolerance counting as on it; the march runs whichever side the control points lie.
  std::vector<aPoint> intersectWithSphere(const aPoint& centre, double radius) const;
  std::vector<aPoint> intersectWithSphere(const c_Sphere& sphere) const;

  // Intersections appended to an old-style result list as points flagged 0; each answers 2
  // when it added points, else 1.
  // With a line: as above, up to 20 points (a full array adds nothing).
  int intersectWithLine(const c_Line& line, GlentIntersectionList& result) const;
  // With a circle: a planar curve cuts the circle's plane by its own plane and keeps the
  // circle's points on that line which lie on the curve (a circle in the curve's plane goes
  // to coplanarIntersect, one in a parallel plane meets nothing); any other curve keeps its
  // crossings of the circle's plane that lie on the circle. Planarity is judged within
  // 1e-4 of the radius.
  int intersectWithCircle(const c_Circle& circle, GlentIntersectionList& result) const;
  // A circle in the plane of a planar curve is not intersected: 1, nothing added.
  int coplanarIntersect(const c_Circle& circle, GlentIntersectionList& result) const;
  // Whether every control point lies within tolerance of one plane (written to plane): the
  // plane through the first, the middle and the control point that makes the widest angle
  // with them; three control points give their own plane, two or fewer are not planar.
  bool isPlanar(c_Plane& plane, double tolerance) const;

 protected:
  // Sets n control points (all (0, 0, 0, 1)) and an order-k basis of zero knots; refused
  // (empty curve) as the constructor from arrays refuses.
  bool reset(int n, int k);
  std::vector<WeightedPoint>& mutablePoints() { return points_; }
  void setKnots(const float* values);

 private:
  // Newton's next parameter m from t, halved towards t (a bounded number of times) while the
  // point at m lies farther from p than distance: a step from near a tight bend could
  // otherwise land on a foot far from p.
  double shortenUphillStep(double t, double m, const aPoint& p, double distance) const;
  // The Newton iteration from t; answers an InversionCode.
  int newtonInversion(const aPoint& p, double& t) const;
  // Where Newton starts: the nearest of count + 1 samples, then other local minima of the
  // sampled distance, nearest first.
  std::vector<double> startParameters(const aPoint& p, int count) const;
  // Points where f (a signed distance to a surface) changes sign, as intersectWithPlane
  // finds them; tolerance decides which control points lie on the surface. Only a linear f
  // (a plane) lets control points all on one side rule out a crossing: the curve lies in
  // their hull, but a quadratic f (a sphere) can change sign inside that hull.
  template <class Distance>
  std::vector<aPoint> marchCrossings(Distance f, double tolerance, bool linear) const;
  // The box of control points first .. first + count - 1 (-1 .. 1 when out of range).
  CurveBox controlPointsBox(int first, int count) const;

  std::vector<WeightedPoint> points_;
  c_BSplineBasisFcns basis_;
};

// The part [t0, t1] of the line through p along d (t along the unit direction) that lies in
// box; false when the line misses it or d is shorter than the distance tolerance.
bool clipLineToBox(const CurveBox& box, const aPoint& p, const aVector& d, double& t0, double& t1);

// m brought back into [lo, hi]: a closed direction wraps around (as often as needed), an
// open one stops at the end.
double keepInDomain(double m, double lo, double hi, bool closed);

// Control points acceptable for a curve: finite values, positive weights.
bool acceptableWeightedPoints(const WeightedPoint* points, int n);
