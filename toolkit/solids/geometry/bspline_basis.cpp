/*
 * Checks and stores a knot vector, finds the span a parameter falls in, and computes the basis
 * functions that are non-zero there, with their derivatives. Evaluate and evaluateDerivatives both
 * start from findSpan and pass its -1 on, so a caller must test the answer before using the
 * values. The derivatives are built from a triangle of lower-degree values and knot differences. A
 * refused knot vector leaves an empty basis, for which findSpan answers -1.
 */
#include "toolkit/solids/geometry/bspline_basis.h"

#include <algorithm>
#include <cmath>

#include "toolkit/solids/geometry/geometry_diagnostics.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

bool acceptableKnotVector(int lastIndex, int order, const float* values) {
  if (lastIndex <= 0 || order <= 0 || order > kMaxBasisOrder) return false;
  if (lastIndex + 1 < order) return false;  // fewer control points than the order: no span
  // Written as a subtraction so that a huge lastIndex cannot overflow the int; the sum for count
  // below is then within the limit.
  if (lastIndex > kMaxBasisKnots - order - 1) return false;
  if (values == nullptr) return true;
  const int count = lastIndex + order + 1;
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(values[i])) return false;
    if (i > 0 && values[i] < values[i - 1]) return false;
  }
  return true;
}

c_BSplineBasisFcns::c_BSplineBasisFcns(int lastIndex, int order, const float* values) {
  if (!acceptableKnotVector(lastIndex, order, values)) return;
  lastIndex_ = lastIndex;
  order_ = order;
  knots_.assign(static_cast<size_t>(lastIndex + order + 1), 0.0f);
  if (values != nullptr) std::copy(values, values + knots_.size(), knots_.begin());
}

c_BSplineBasisFcns::c_BSplineBasisFcns(const c_BSplineBasisFcns& basis, double x) : c_BSplineBasisFcns(basis) {
  const int span = basis.findSpan(x);
  if (span < 0 || knotCount() >= kMaxBasisKnots) return;
  // Inserting right after the span's start keeps the knots in order: for order 2 and knots 0 0 1
  // 1, x = 0.5 has span 1 and gives 0 0 0.5 1 1.
  knots_.insert(knots_.begin() + span + 1, static_cast<float>(x));
  ++lastIndex_;
}

double c_BSplineBasisFcns::knot(int i) const {
  if (i < 0 || i >= knotCount()) return -9999;
  return knots_[i];
}

double c_BSplineBasisFcns::minParam() const { return empty() ? 0.0 : knots_[order_ - 1]; }

double c_BSplineBasisFcns::maxParam() const { return empty() ? 0.0 : knots_[lastIndex_ + 1]; }

bool c_BSplineBasisFcns::paramInDomain(double t) const {
  return !empty() && minParam() <= t && t <= maxParam();
}

int c_BSplineBasisFcns::knotMultiplicity(double x) const {
  const double tol = solidTolerances().angle;
  int count = 0;
  for (float k : knots_) {
    // The knots do not decrease, so none after this one can be within the tolerance.
    if (k > x + tol) break;
    if (std::fabs(k - x) <= tol) ++count;
  }
  return count;
}

int c_BSplineBasisFcns::findSpan(double x) const {
  if (empty() || !std::isfinite(x)) return -1;
  const double e = (maxParam() - minParam()) * solidTolerances().unit;
  // The search accepts x between knots[i] - e and knots[i + 1] - e, so a value a hair below a knot
  // goes to the span starting there. Spans of no length fail the test and are skipped: for order 3
  // and knots 0 0 0 1 1 1, x = 0.5 gives span 2.
  int i = order_ - 1;
  while (i <= lastIndex_ && (x <= knots_[i] - e || x >= knots_[i + 1] - e)) ++i;
  // The end of the domain fails the last span's test too and is caught here.
  if (i > lastIndex_) return std::fabs(x - maxParam()) <= e ? lastIndex_ : -1;
  return i;
}

int c_BSplineBasisFcns::Evaluate(double x, double* N) const {
  if (N == nullptr) {
    reportGeometryWarning("c_BSplineBasisFcns::Evaluate: N is NULL.");
    return -1;
  }
  const int i = findSpan(x);
  if (i < 0) return i;
  double left[kMaxBasisOrder], right[kMaxBasisOrder];
  // Raises the degree by one per pass of j, in place; N needs room for order values. For order 3,
  // knots 0 0 0 1 1 1 and x = 0.5, N goes from 1 to 0.5 0.5 to 0.25 0.5 0.25.
  N[0] = 1;
  for (int j = 1; j < order_; ++j) {
    left[j] = x - knots_[i + 1 - j];
    right[j] = knots_[i + j] - x;
    double saved = 0;
    for (int r = 0; r < j; ++r) {
      const double denominator = right[r + 1] + left[j - r];
      // Guards against a span of no length, as with all-zero knots, where the division would give
      // a NaN.
      const double t = denominator == 0 ? 0 : N[r] / denominator;
      N[r] = saved + right[r + 1] * t;
      saved = left[j - r] * t;
    }
    N[j] = saved;
  }
  return i;
}

namespace {

// The triangle of basis values (on and above the diagonal, ndu[j][r] for the j-th value of
// degree r) and knot differences (below it), as Evaluate builds it.
BasisDerivativeTable basisTriangle(const float* knots, int span, int order, double x) {
  BasisDerivativeTable ndu(order);
  double left[kMaxBasisOrder], right[kMaxBasisOrder];
  ndu.at(0, 0) = 1;
  for (int j = 1; j < order; ++j) {
    left[j] = x - knots[span + 1 - j];
    right[j] = knots[span + j] - x;
    double saved = 0;
    for (int r = 0; r < j; ++r) {
      ndu.at(j, r) = right[r + 1] + left[j - r];
      const double t = ndu.at(j, r) == 0 ? 0 : ndu.at(r, j - 1) / ndu.at(j, r);
      ndu.at(r, j) = saved + right[r + 1] * t;
      saved = left[j - r] * t;
    }
    ndu.at(j, j) = saved;
  }
  return ndu;
}

double quotient(double a, double b) { return b == 0 ? 0 : a / b; }

// The derivatives up to order n of basis function r from the triangle (degree p).
void basisFunctionDerivatives(const BasisDerivativeTable& ndu, int r, int n, int p, BasisDerivativeTable& out) {
  // Two alternating rows of coefficients: s1 holds those of derivative k - 1, s2 those being made
  // for k. Each derivative is the sum of the coefficients times basis values of degree p - k.
  double rows[2][kMaxBasisOrder] = {};
  int s1 = 0, s2 = 1;
  rows[0][0] = 1;
  for (int k = 1; k <= n; ++k) {
    double d = 0;
    const int rk = r - k, pk = p - k;
    if (r >= k) {
      rows[s2][0] = quotient(rows[s1][0], ndu.at(pk + 1, rk));
      d = rows[s2][0] * ndu.at(rk, pk);
    }
    // j1 and j2 keep the column rk + j between 0 and pk, inside the triangle of values.
    const int j1 = rk >= -1 ? 1 : -rk;
    const int j2 = r - 1 <= pk ? k - 1 : p - r;
    for (int j = j1; j <= j2; ++j) {
      rows[s2][j] = quotient(rows[s1][j] - rows[s1][j - 1], ndu.at(pk + 1, rk + j));
      d += rows[s2][j] * ndu.at(rk + j, pk);
    }
    if (r <= pk) {
      rows[s2][k] = quotient(-rows[s1][k - 1], ndu.at(pk + 1, r));
      d += rows[s2][k] * ndu.at(r, pk);
    }
    out.at(k, r) = d;
    std::swap(s1, s2);
  }
}

}  // namespace

int c_BSplineBasisFcns::evaluateDerivatives(double x, int n, BasisDerivativeTable& table) const {
  // Cleared first, so that a failed span search does not leave an earlier result in the table.
  table = BasisDerivativeTable();
  const int i = findSpan(x);
  if (i < 0) return i;
  const int p = order_ - 1;
  n = std::clamp(n, 0, p);
  const BasisDerivativeTable ndu = basisTriangle(knots_.data(), i, order_, x);
  table = BasisDerivativeTable(order_);
  for (int r = 0; r <= p; ++r) {
    table.at(0, r) = ndu.at(r, p);
    basisFunctionDerivatives(ndu, r, n, p, table);
  }
  // The recurrence leaves out the factor p (p - 1) ... (p - k + 1): for p = 3 the rows 1, 2, 3 are
  // multiplied by 3, 6, 6.
  double factor = p;
  for (int k = 1; k <= n; ++k) {
    for (int r = 0; r <= p; ++r) table.at(k, r) *= factor;
    factor *= p - k;
  }
  return i;
}
