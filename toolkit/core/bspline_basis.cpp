/*
 * Evaluates B-spline basis functions in two ways. One takes a single function and recurses down
 * the degrees, carrying two derivatives along; the other finds the span holding the parameter and
 * builds all functions of that span in place. Both treat the last knot as part of the last
 * non-empty span, so a curve has a value at its end.
 */
#include "toolkit/core/bspline_basis.h"

#include <algorithm>
#include <cmath>

namespace {

struct Knots {
  const double* t;
  double last;
  double tolerance;

  // Repeated knots give a zero gap, and the recursion counts such a term as 0 instead of dividing
  // by it.
  double ratio(double numerator, double gap) const { return std::fabs(gap) <= tolerance ? 0.0 : numerator / gap; }
};

HctBasisValue basis(const Knots& k, size_t i, int degree, double u) {
  const double* t = k.t;
  if (degree == 0) {
    const bool inSpan = (t[i] <= u && u < t[i + 1]) || (u == t[i + 1] && u == k.last && t[i] < t[i + 1]);
    return {inSpan ? 1.0 : 0.0, 0.0, 0.0};
  }
  // Each degree calls the one below twice, so the work doubles with every degree.
  const HctBasisValue a = basis(k, i, degree - 1, u), b = basis(k, i + 1, degree - 1, u);
  const double left = k.ratio(1.0, t[i + degree] - t[i]), right = k.ratio(1.0, t[i + degree + 1] - t[i + 1]);
  const double p = degree;
  return {(u - t[i]) * left * a.value + (t[i + degree + 1] - u) * right * b.value,
          p * (left * a.value - right * b.value), p * (left * a.first - right * b.first)};
}

}  // namespace

HctBasisValue hctBSplineBasis(const double* knots, size_t knotCount, size_t i, int degree, double u,
                              double knotTolerance) {
  return basis({knots, knots[knotCount - 1], knotTolerance}, i, degree, u);
}

namespace {

// The span holding u as hctBSplineBasis's degree 0 has it; -1 when none does.
long spanHolding(const double* knots, size_t knotCount, double u) {
  const double* end = knots + knotCount;
  const double* above = std::upper_bound(knots, end, u);
  // The knot before the first one above u starts a span that is not empty: for knots 0 0 0 1 1 1
  // and u = 0 that is span 2. For a u that is not a number no knot compares above it, and the test
  // below rejects it.
  if (above != end) return above == knots ? -1 : long(above - knots) - 1;
  // At the last knot: the last span that is not empty.
  if (knotCount < 2 || u != end[-1]) return -1;
  for (long span = long(knotCount) - 2; span >= 0; --span)
    if (knots[span] < knots[span + 1]) return span;
  return -1;
}

}  // namespace

long hctBSplineBasisAt(const double* knots, size_t knotCount, int degree, double u, double* values) {
  if (degree < 0 || degree > kHctMostBasisDegree) return -1;
  std::fill(values, values + degree + 1, 0.0);
  const long span = spanHolding(knots, knotCount, u);
  // Functions span - degree .. span exist: the last of them ends at knots[span + degree + 1].
  if (span < degree || size_t(span) + size_t(degree) + 2 > knotCount) return -1;
  double left[kHctMostBasisDegree + 1], right[kHctMostBasisDegree + 1];
  values[0] = 1.0;
  for (int j = 1; j <= degree; ++j) {
    left[j] = u - knots[span + 1 - j];
    right[j] = knots[span + j] - u;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      // The divisor is a knot gap that contains the span found above, which is not empty, so it is
      // never 0. For knots 0 0 0 1 1 1, degree 2 and u = 0.5, values goes from 1 to 0.5 0.5 and
      // then 0.25 0.5 0.25.
      const double term = values[r] / (right[r + 1] + left[j - r]);
      values[r] = saved + right[r + 1] * term;
      saved = left[j - r] * term;
    }
    values[j] = saved;
  }
  return span;
}
