/*
 * Stores a curve as weighted control points plus a knot basis and evaluates it in homogeneous
 * form: the basis finds the span s, the control points s - k + 1 to s are blended with their
 * weights, and the division by the weight comes last. Derivatives take the same path, from
 * weighted sums to Cartesian vectors, and the tangents build on them. Refused input leaves an
 * empty curve, which evaluation tests for first. A derived class fills a curve by calling reset,
 * then writing the points and setting the knots.
 */
#include "toolkit/solids/geometry/nurbs_curve.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/geometry/transform_matrix.h"

namespace {

aPoint cartesianOf(const WeightedPoint& e) { return aHPoint(e).toPoint(); }

// Binomial coefficients up to 4 over i.
constexpr double kBinomial[5][5] = {{1}, {1, 1}, {1, 2, 1}, {1, 3, 3, 1}, {1, 4, 6, 4, 1}};

}  // namespace

double boxSize(const CurveBox& box) { return std::sqrt(box.squaredDiagonal()); }

bool boxesOverlap(const CurveBox& a, const CurveBox& b) {
  // The comparisons include equality, so boxes that are flat on an axis, as for a straight segment
  // along x, can still overlap.
  return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY && a.minZ <= b.maxZ &&
         b.minZ <= a.maxZ;
}

CurveBox boxOfPoints(const aPoint* points, int count) {
  if (count <= 0) return CurveBox{};
  CurveBox box = CurveBox::around(points[0]);
  for (int i = 1; i < count; ++i) box.widen(points[i]);
  return box;
}

bool acceptableWeightedPoints(const WeightedPoint* points, int n) {
  if (points == nullptr) return false;
  for (int i = 0; i < n; ++i) {
    const WeightedPoint& e = points[i];
    // The negated test also refuses a NaN weight.
    if (!(e[3] > 0) || !std::isfinite(e[3])) return false;
    for (int c = 0; c < 3; ++c) {
      // Two finite floats can have an infinite quotient: 1e30 over a weight of 1e-20 overflows.
      if (!std::isfinite(e[c]) || !std::isfinite(e[c] / e[3])) return false;
    }
  }
  return true;
}

c_NURBSCurve::c_NURBSCurve(const aPoint& p, const aPoint& q) {
  const WeightedPoint ends[2] = {p.toHomogeneous(1), q.toHomogeneous(1)};
  const float knotValues[4] = {0, 0, 1, 1};
  *this = c_NURBSCurve(ends, 2, knotValues, 4);
}

c_NURBSCurve::c_NURBSCurve(const WeightedPoint* controlPoints, int n, const float* knotValues, int m) {
  if (n <= 0 || m <= n || knotValues == nullptr) return;
  // Both arrays are judged before either member is set, so a refusal leaves basis and points empty
  // together.
  if (!acceptableKnotVector(n - 1, m - n, knotValues) || !acceptableWeightedPoints(controlPoints, n)) return;
  basis_ = c_BSplineBasisFcns(n - 1, m - n, knotValues);
  points_.assign(controlPoints, controlPoints + n);
}

bool c_NURBSCurve::reset(int n, int k) {
  points_.clear();
  basis_ = c_BSplineBasisFcns(n - 1, k, nullptr);
  if (basis_.empty()) return false;
  points_.assign(static_cast<size_t>(n), WeightedPoint{0, 0, 0, 1});
  return true;
}

// No length is passed: values must hold controlPointCount() + order() knots. If the new basis
// refuses them, the points go too and the curve is empty as a whole.
void c_NURBSCurve::setKnots(const float* values) {
  if (empty()) return;
  const c_BSplineBasisFcns replaced(basis_.lastIndex(), basis_.order(), values);
  if (replaced.empty()) points_.clear();
  basis_ = replaced;
}

c_NURBSCurve::c_NURBSCurve(const c_NURBSCurve& curve, double x) : c_NURBSCurve(curve) {
  const int i = curve.basis_.findSpan(x);
  const c_BSplineBasisFcns inserted(curve.basis_, x);
  // An unchanged last index means that the basis did not take the knot; the delegated copy then
  // stands as it is.
  if (curve.empty() || i < 0 || inserted.lastIndex() == curve.basis_.lastIndex()) return;
  const int k = order(), n = curve.controlPointCount();
  const float* u = curve.knots();
  const std::vector<WeightedPoint>& old = curve.points_;
  points_.assign(static_cast<size_t>(n) + 1, WeightedPoint{});
  for (int j = 0; j <= i - k + 1; ++j) points_[j] = old[j];
  // Only the control points near span i are blended; those before are copied and those after move
  // up by one. For a segment with knots 0 0 1 1 and x = 0.25, i is 1 and alpha 0.25, so the new
  // middle point is 0.75 old[0] + 0.25 old[1].
  for (int j = std::max(i - k + 2, 1); j <= i; ++j) {
    const double a = u[j + k - 1], b = u[j];
    const double alpha = a == b ? 1.0 : (x - b) / (a - b);
    // The weight is blended like the coordinates; without that a rational curve would change
    // shape.
    for (int c = 0; c < 4; ++c) points_[j][c] = static_cast<float>((1 - alpha) * old[j - 1][c] + alpha * old[j][c]);
  }
  for (int j = i + 1; j <= n; ++j) points_[j] = old[j - 1];
  basis_ = inserted;
}

std::ostream& c_NURBSCurve::print(std::ostream& out) const {
  out << "c_NURBSCurve " << controlPointCount() << ' ' << order() << "\n\t";
  // The stream is the caller's, so its precision is restored at the end.
  const std::streamsize precision = out.precision(14);
  for (const WeightedPoint& e : points_) out << e[0] << ' ' << e[1] << ' ' << e[2] << ' ' << e[3] << " \n\t";
  for (int i = 0; i < knotCount(); ++i) out << knots()[i] << ' ';
  out << '\n';
  out.precision(precision);
  return out;
}

bool c_NURBSCurve::isClosed() const {
  return points_.size() >= 2 && cartesianOf(points_.front()).equals(cartesianOf(points_.back()));
}

void c_NURBSCurve::transform(const aMatrix& m) {
  // The weight is divided out before the matrix acts. Shifting x w directly by 10 at weight 2
  // would move the point by only 5.
  for (WeightedPoint& entry : points_) entry = m.transformPoint(cartesianOf(entry)).toHomogeneous(entry[3]);
}

bool c_NURBSCurve::controlPoint(int i, aPoint& out) const {
  if (i < 0 || i >= controlPointCount()) return false;
  out = cartesianOf(points_[i]);
  return true;
}

aHPoint c_NURBSCurve::evaluateHomogeneous(double t) const {
  aHPoint result;
  if (empty()) return result;
  double N[kMaxBasisOrder];
  const int s = basis_.Evaluate(t, N);
  if (s < 0) return result;
  // The default result carries weight 1, which must not enter the sum.
  result.w = 0;
  const int k = order();
  for (int j = 0; j < k; ++j) {
    const WeightedPoint& e = points_[s - k + 1 + j];
    result.x += N[j] * e[0], result.y += N[j] * e[1], result.z += N[j] * e[2], result.w += N[j] * e[3];
  }
  if (!(result.w > 0)) return aHPoint();  // a span of zero length has no point
  return result;
}

void c_NURBSCurve::getPointAt(double t, aPoint& out) const {
  out = evaluateHomogeneous(t).toPoint();
}

bool c_NURBSCurve::paramInRange(double t, double t0, double t1, bool forward) const {
  return forward ? t0 <= t && t <= t1 : t1 <= t && t <= t0;
}

bool c_NURBSCurve::derivatives(double t, int count, aVector* A, double* W) const {
  if (empty() || count < 0) return false;
  for (int d = 0; d <= count; ++d) A[d] = aVector(), W[d] = 0;
  // Derivatives above the degree k - 1 vanish, so they are not requested and keep the zeros set
  // above.
  const int k = order(), b = std::min(count, k - 1);
  BasisDerivativeTable D;
  const int s = basis_.evaluateDerivatives(t, b, D);
  if (s < 0) return false;
  for (int d = 0; d <= b; ++d) {
    for (int j = 0; j < k; ++j) {
      const WeightedPoint& e = points_[s - k + 1 + j];
      const double f = D.at(d, j);
      A[d] += aVector(f * e[0], f * e[1], f * e[2]);
      W[d] += f * e[3];
    }
  }
  return true;
}

bool c_NURBSCurve::derivativePoints(double t, int count, aPoint* C) const {
  // The limit matches the five entries of A and W and the last row of kBinomial.
  if (count < 1 || count > 4) return false;
  aVector A[5];
  double W[5];
  if (!derivatives(t, count, A, W) || W[0] == 0) return false;
  for (int d = 0; d <= count; ++d) {
    aVector v = A[d];
    // Solves the product rule for A = W C. For d = 1 this gives (A1 - W1 C0) / W0, so the lower
    // derivatives must already be in C.
    for (int i = 1; i <= d; ++i) v = v - (kBinomial[d][i] * W[i]) * aVector(C[d - i]);
    C[d] = aPoint(v / W[0]);
  }
  return true;
}

aVector c_NURBSCurve::tangentAt(double t) const {
  aPoint C[2];
  if (!derivativePoints(t, 1, C)) return aVector();
  return aVector(C[1]);
}

aVector c_NURBSCurve::tangentAt(const aPoint& p) const { return tangentAt(getParameterOf(p)); }

bool c_NURBSCurve::contains(const aPoint& p) const {
  const double t = getParameterOf(p);
  // An invalid parameter would evaluate to the origin, and a point there would wrongly count as
  // contained.
  if (!paramIsValid(t)) return false;
  aPoint q;
  getPointAt(t, q);
  return q.equals(p);
}

CurveBox c_NURBSCurve::controlPointsBox(int first, int count) const {
  if (first < 0 || count <= 0 || first + count > controlPointCount()) return CurveBox{};
  std::vector<aPoint> cartesian(count);
  // With positive weights the curve lies in the hull of its Cartesian control points, so this box
  // encloses that part of it.
  for (int i = 0; i < count; ++i) cartesian[i] = cartesianOf(points_[first + i]);
  return boxOfPoints(cartesian.data(), count);
}

CurveBox c_NURBSCurve::boundingBox() const { return controlPointsBox(0, controlPointCount()); }

CurveBox c_NURBSCurve::spanBoundingBox(int s) const {
  if (empty()) return CurveBox{};
  // For order 3 and s = 4 these are control points 2, 3 and 4; a span without a full set gets the
  // default box.
  return controlPointsBox(s - order() + 1, order());
}
