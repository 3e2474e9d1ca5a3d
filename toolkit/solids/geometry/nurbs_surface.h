// The non-uniform rational B-spline surface of the solid library. Control points and knots
// are kept in single precision (weighted x, y, z and the weight, point (i, j) at i + j nU);
// derivatives and parameter inversion run in double precision. Bad input (decreasing or
// non-finite knots, counts out of range, zero, negative or non-finite weights, non-finite
// points) is refused before anything is allocated: the surface is then empty, evaluates to
// the origin, has no derivatives and inverts to out-of-domain fallback parameters.
#pragma once

#include <iosfwd>
#include <memory>
#include <vector>

#include "toolkit/solids/geometry/bspline_basis.h"
#include "toolkit/solids/geometry/homogeneous_point.h"
#include "toolkit/solids/geometry/nurbs_curve.h"
#include "toolkit/solids/geometry/surface.h"

// The most control points a surface accepts (nU x nV).
inline constexpr int kMaxSurfaceControlPoints = 1 << 22;

class c_NURBSSurface : public c_Surface {
 public:
  // Answers of try_getParameterOf.
  enum InversionCode {
    kInverted = 0,
    kNoBasis = -1,
    kConverged = -2,
    kStepConverged = -3,
    kSingular = -4,
    kIterationsExhausted = -5,
  };
  // Grid sizes getParameterOf tries in turn.
  static constexpr int kGridSizes[] = {100, 155, 210};
  static constexpr int kNewtonIterations = 500;

  c_NURBSSurface() = default;
  // nU x nV weighted control points, cU knots in u (order cU - nU) and cV knots in v (order
  // cV - nV); refused as a whole (empty surface) when a count is out of range, the knots
  // decrease or leave an empty range, a weight is not positive or a value is not finite.
  c_NURBSSurface(const WeightedPoint* controlPoints, int nU, int nV, const float* uKnots, int cU,
                 const float* vKnots, int cV);

  // "c_NURBSSurface nU-1 nV-1 orderU orderV", the control points row by row in u, the u
  // knots and the v knots.
  std::ostream& print(std::ostream& out) const override;
  // count iso-curves at evenly spaced u inside the range, then count at evenly spaced v (the
  // ends of the ranges are never used); answers 2 count (0 for count <= 0 or an empty surface).
  int generateIsoCurves(int count, CurveList& out) const override;
  // Su x Sv normalised at the parameters of p; the zero vector when the inversion fails.
  aVector normalAt(const aPoint& p) const override;
  // The iso-curve in v at p's u, then the one in u at p's v, up to count; none when the
  // inversion fails. Answers how many were appended.
  int curvesThrough(const aPoint& p, CurveList& out, int count) const override;
  const char* typeName() const override { return "c_NURBSSurface"; }

  bool empty() const { return points_.empty(); }
  int countU() const { return nU_; }
  int countV() const { return nV_; }
  const c_BSplineBasisFcns& basisU() const { return basisU_; }
  const c_BSplineBasisFcns& basisV() const { return basisV_; }
  const WeightedPoint& controlPoint(int i, int j) const { return points_[i + j * nU_]; }
  double minU() const { return basisU_.minParam(); }
  double maxU() const { return basisU_.maxParam(); }
  double minV() const { return basisV_.minParam(); }
  double maxV() const { return basisV_.maxParam(); }
  // Both parameters inside their ranges (false for an empty surface).
  bool paramsValid(double u, double v) const { return basisU_.paramInDomain(u) && basisV_.paramInDomain(v); }

  // S(u, v); the origin outside the ranges or for an empty surface.
  aPoint getPointAt(double u, double v) const;
  // The derivatives S(k, l) (k times in u, l times in v) for k + l <= order into out[3k + l];
  // the others are the zero vector. False (all zero) when order > 2, outside the ranges or
  // for an empty surface.
  bool surfaceDerivatives(double u, double v, int order, aVector out[9]) const;
  // The curve v -> S(u, v), or u -> S(u, v); null outside the range or for an empty surface.
  std::unique_ptr<c_NURBSCurve> isoCurveAtU(double u) const { return isoCurve(true, u); }
  std::unique_ptr<c_NURBSCurve> isoCurveAtV(double v) const { return isoCurve(false, v); }
  // The first and last rows of control points coincide (Cartesian point equality).
  bool isClosedInU() const { return closedU_; }
  bool isClosedInV() const { return closedV_; }

  // The parameters of the surface's point nearest to p: Newton from the best point of a grid
  // of 100, then 155, then 210 samples a side. When all fail, out-of-range fallbacks (10, 40 or
  // 50 times a scale) that paramsValid refuses.
  void getParameterOf(const aPoint& p, double& u, double& v) const;
  // One try on a grid of size gridSize (at least 2); u and v hold where it ended; answers an
  // InversionCode.
  int try_getParameterOf(const aPoint& p, int gridSize, double& u, double& v) const;
  // The grid point nearest to p (gridSize samples a side; the row at uMin is sampled only
  // at its first point).
  void gridSearch(const aPoint& p, int gridSize, double& u, double& v) const;

 private:
  // The weighted point at (u, v), summing each row in single precision; (0, 0, 0, 1) outside
  // the ranges.
  aHPoint evaluateHomogeneous(double u, double v) const;
  // One Newton step from (u, v) towards p; answers kInverted, kConverged, kStepConverged or
  // kSingular to stop, or 1 to go on (u, v then moved).
  int newtonStep(const aPoint& p, double& u, double& v) const;
  // The first and last control points of every row in u (alongU) or in v coincide.
  bool sameRows(bool alongU) const;
  // The iso-curve at u = t (atU) or at v = t: the rows across it evaluated at t become the
  // control points of a curve over the other direction's knots.
  std::unique_ptr<c_NURBSCurve> isoCurve(bool atU, double t) const;

  int nU_ = 0, nV_ = 0;
  std::vector<WeightedPoint> points_;
  c_BSplineBasisFcns basisU_, basisV_;
  bool closedU_ = false, closedV_ = false;
};
