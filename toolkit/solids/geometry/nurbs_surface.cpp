/*
 * Checks and stores a rational B-spline surface and evaluates its points, derivatives and
 * iso-curves. Evaluation finds the knot span of each parameter, blends the control points that act
 * on that span in weighted form, and divides by the weight only at the end. The constructor sets
 * the counts, bases and points together or leaves them all at their defaults, and the evaluators
 * test for that empty state before they index the points. Iso-curves use the same blending in one
 * direction and keep the knots of the other.
 */
#include "toolkit/solids/geometry/nurbs_surface.h"

#include <algorithm>
#include <ostream>
#include <utility>

namespace {

aPoint cartesianOf(const WeightedPoint& e) { return aHPoint(e).toPoint(); }

// Binomial coefficients up to 2 over i.
constexpr double kBinomial[3][3] = {{1}, {1, 1}, {1, 2, 1}};

// The limit is tested by division because the product could overflow: 65536 x 65536 does not fit
// an int, while 65536 <= 4194304 / 65536 = 64 simply fails. The first test also keeps nV from
// being zero here.
bool acceptableCounts(int nU, int nV, int cU, int cV) {
  if (nU < 2 || nV < 2 || cU <= nU || cV <= nV) return false;
  return nU <= kMaxSurfaceControlPoints / nV;
}

}  // namespace

// No member is assigned until every check has passed, so an early return leaves the surface empty.
// The count check comes first because the later ones rely on it, nU * nV included. Four points and
// seven knots in u give order 3.
c_NURBSSurface::c_NURBSSurface(const WeightedPoint* controlPoints, int nU, int nV, const float* uKnots, int cU,
                               const float* vKnots, int cV) {
  if (!acceptableCounts(nU, nV, cU, cV) || uKnots == nullptr || vKnots == nullptr) return;
  if (!acceptableKnotVector(nU - 1, cU - nU, uKnots) || !acceptableKnotVector(nV - 1, cV - nV, vKnots)) return;
  if (!acceptableWeightedPoints(controlPoints, nU * nV)) return;
  c_BSplineBasisFcns basisU(nU - 1, cU - nU, uKnots), basisV(nV - 1, cV - nV, vKnots);
  if (!(basisU.maxParam() > basisU.minParam()) || !(basisV.maxParam() > basisV.minParam())) return;
  nU_ = nU, nV_ = nV;
  basisU_ = std::move(basisU);
  basisV_ = std::move(basisV);
  points_.assign(controlPoints, controlPoints + static_cast<size_t>(nU) * nV);
  // sameRows reads the points through nU_ and nV_, so it can run only after they are set.
  closedU_ = sameRows(true);
  closedV_ = sameRows(false);
}

bool c_NURBSSurface::sameRows(bool alongU) const {
  const int rows = alongU ? nV_ : nU_;
  for (int r = 0; r < rows; ++r) {
    const WeightedPoint& first = alongU ? controlPoint(0, r) : controlPoint(r, 0);
    const WeightedPoint& last = alongU ? controlPoint(nU_ - 1, r) : controlPoint(r, nV_ - 1);
    // Compared after dividing by the weight: (2, 0, 0, 2) and (1, 0, 0, 1) are the same point.
    if (!cartesianOf(first).equals(cartesianOf(last))) return false;
  }
  return true;
}

std::ostream& c_NURBSSurface::print(std::ostream& out) const {
  out << "c_NURBSSurface " << nU_ - 1 << ' ' << nV_ - 1 << ' ' << basisU_.order() << ' ' << basisV_.order();
  for (int i = 0; i < nU_; ++i) {
    out << "\n\t";
    for (int j = 0; j < nV_; ++j) {
      for (float c : controlPoint(i, j)) out << c << ' ';
    }
  }
  out << "\n\t";
  for (int i = 0; i < basisU_.knotCount(); ++i) out << basisU_.knots()[i] << ' ';
  out << '\n';
  for (int i = 0; i < basisV_.knotCount(); ++i) out << basisV_.knots()[i] << ' ';
  out << '\n';
  return out;
}

aHPoint c_NURBSSurface::evaluateHomogeneous(double u, double v) const {
  if (empty()) return {};
  double Nu[kMaxBasisOrder], Nv[kMaxBasisOrder];
  const int su = basisU_.Evaluate(u, Nu), sv = basisV_.Evaluate(v, Nv);
  if (su < 0 || sv < 0) return {};
  const int ku = basisU_.order(), kv = basisV_.order();
  aHPoint result(0, 0, 0, 0);
  for (int l = 0; l < kv; ++l) {
    float row[4] = {0, 0, 0, 0};
    for (int k = 0; k < ku; ++k) {
      // Only the ku control points ending at index su act on the span: order 3 and su = 4 use 2, 3
      // and 4.
      const WeightedPoint& e = controlPoint(su - ku + 1 + k, sv - kv + 1 + l);
      for (int c = 0; c < 4; ++c) row[c] += static_cast<float>(Nu[k]) * e[c];
    }
    result = result + Nv[l] * aHPoint(row[0], row[1], row[2], row[3]);
  }
  // Written as a negation so that a NaN weight is refused too.
  if (!(result.w > 0)) return {};  // an empty span has no point
  return result;
}

aPoint c_NURBSSurface::getPointAt(double u, double v) const { return evaluateHomogeneous(u, v).toPoint(); }

// Sums the derivatives of the weighted point (A) and of the weight (W), then applies the quotient
// rule to get those of the surface itself.
bool c_NURBSSurface::surfaceDerivatives(double u, double v, int order, aVector out[9]) const {
  for (int i = 0; i < 9; ++i) out[i] = aVector();
  if (empty() || order < 0 || order > 2) return false;
  const int ku = basisU_.order(), kv = basisV_.order();
  BasisDerivativeTable Du, Dv;
  const int su = basisU_.evaluateDerivatives(u, order, Du), sv = basisV_.evaluateDerivatives(v, order, Dv);
  if (su < 0 || sv < 0) return false;
  aVector A[3][3];
  double W[3][3] = {};
  // Derivatives of an order above the degree vanish, so the loops skip them and A and W keep their
  // zeros.
  for (int k = 0; k <= std::min(order, ku - 1); ++k) {
    for (int l = 0; k + l <= order && l < kv; ++l) {
      for (int b = 0; b < kv; ++b) {
        for (int a = 0; a < ku; ++a) {
          const WeightedPoint& e = controlPoint(su - ku + 1 + a, sv - kv + 1 + b);
          const double f = Du.at(k, a) * Dv.at(l, b);
          A[k][l] += aVector(f * e[0], f * e[1], f * e[2]);
          W[k][l] += f * e[3];
        }
      }
    }
  }
  if (!(W[0][0] > 0)) return false;
  aVector S[3][3];
  // Rising k and l ensure that the lower derivatives each entry needs are ready. For example
  // S[2][0] = (A[2][0] - 2 W[1][0] S[1][0] - W[2][0] S[0][0]) / W[0][0].
  for (int k = 0; k <= order; ++k) {
    for (int l = 0; k + l <= order; ++l) {
      aVector s = A[k][l];
      for (int j = 1; j <= l; ++j) s = s - (kBinomial[l][j] * W[0][j]) * S[k][l - j];
      for (int i = 1; i <= k; ++i) {
        s = s - (kBinomial[k][i] * W[i][0]) * S[k - i][l];
        for (int j = 1; j <= l; ++j) s = s - (kBinomial[k][i] * kBinomial[l][j] * W[i][j]) * S[k - i][l - j];
      }
      S[k][l] = s / W[0][0];
      out[3 * k + l] = S[k][l];
    }
  }
  return true;
}

std::unique_ptr<c_NURBSCurve> c_NURBSSurface::isoCurve(bool atU, double t) const {
  const c_BSplineBasisFcns& fixed = atU ? basisU_ : basisV_;
  const c_BSplineBasisFcns& running = atU ? basisV_ : basisU_;
  double N[kMaxBasisOrder];
  const int s = empty() ? -1 : fixed.Evaluate(t, N);
  if (s < 0) return nullptr;
  const int k = fixed.order(), n = atU ? nV_ : nU_;
  std::vector<WeightedPoint> points(n);
  for (int j = 0; j < n; ++j) {
    aHPoint h(0, 0, 0, 0);
    for (int a = 0; a < k; ++a) {
      const int i = s - k + 1 + a;
      // Blended with the weights still multiplied in, so the result is directly a control point of
      // a rational curve.
      h = h + N[a] * aHPoint(atU ? controlPoint(i, j) : controlPoint(j, i));
    }
    points[j] = h.toFloats();
  }
  return std::make_unique<c_NURBSCurve>(points.data(), n, running.knots(), running.knotCount());
}

int c_NURBSSurface::generateIsoCurves(int count, CurveList& out) const {
  if (count <= 0 || empty()) return 0;
  // Dividing by count + 1 keeps both ends out: a range of 0 to 4 with count 3 gives 1, 2 and 3.
  const double du = (maxU() - minU()) / (count + 1), dv = (maxV() - minV()) / (count + 1);
  int made = 0;
  double u = minU();
  for (int i = 0; i < count; ++i) {
    u += du;
    if (auto curve = isoCurveAtU(u)) out.push_back(std::move(curve)), ++made;
  }
  double v = minV();
  for (int i = 0; i < count; ++i) {
    v += dv;
    if (auto curve = isoCurveAtV(v)) out.push_back(std::move(curve)), ++made;
  }
  return made;
}
