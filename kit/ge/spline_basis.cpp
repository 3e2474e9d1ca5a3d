/*
 * Finds the knot span that holds a parameter and computes the degree + 1 basis functions that are
 * non-zero there. qvGeBasisValues takes a span the caller has already found, normally by
 * qvGeFindKnotSpan, while qvGeBasisDerivatives runs that search itself. Both first tabulate the
 * distances from the parameter to the neighbouring knots and then raise the degree step by step.
 */
#include "kit/ge/spline_basis.h"

#include <cmath>

namespace {

using Table = std::vector<std::vector<double>>;

Table zeroTable(int rows, int columns) {
  return Table(std::size_t(rows), std::vector<double>(std::size_t(columns), 0.0));
}

// The distances to the knots left and right of u used by both basis schemes.
void knotDistances(int span, double u, int degree, const QvGeKnotVector& knots,
                   std::vector<double>& left, std::vector<double>& right) {
  // Entry 0 is a placeholder: the recurrences read these arrays from index 1 up.
  left.assign(std::size_t(degree) + 1, 0.0);
  right.assign(std::size_t(degree) + 1, 0.0);
  for (int j = 1; j <= degree; ++j) {
    left[j] = u - knots.knotAt(span + 1 - j);
    right[j] = knots.knotAt(span + j) - u;
  }
}

}  // namespace

int qvGeFindKnotSpan(double u, const QvGeKnotVector& knots, int degree) {
  const int m = knots.length();
  if (degree < 0 || std::isnan(u) || m < 2 * degree + 2) return -1;
  int hi = m - degree - 1;
  const double last = knots.knotAt(hi), first = knots.knotAt(degree);
  // The snap changes only this function's copy of u; the basis functions go on to evaluate at the
  // caller's value.
  if (std::fabs(u - last) <= 1e-6)
    u = last;
  else if (std::fabs(u - first) <= 1e-6)
    u = first;
  // No half-open span starts at the last valid knot, so it is given to the span before: degree 2
  // with knots 0 0 0 1 1 1 has hi = 3, and u = 1 answers 2.
  if (std::fabs(u - last) <= 1e-10) return hi - 1;
  if (u > last || u < first) return -1;
  int lo = degree;
  // Bisection keeping knot[lo] <= u < knot[hi].
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (u < knots.knotAt(mid))
      hi = mid;
    else
      lo = mid;
  }
  return lo;
}

void qvGeBasisValues(int span, double u, int degree, const QvGeKnotVector& knots,
                     std::vector<double>& values) {
  std::vector<double> left, right;
  knotDistances(span, u, degree, knots, left, right);
  values.assign(std::size_t(degree) + 1, 0.0);
  values[0] = 1.0;
  for (int j = 1; j <= degree; ++j) {
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      // The divisor is a knot difference that covers the whole span, so it is positive when the
      // span is not empty. Degree 1, knots 0 0 1 1, span 1 and u = 0.25 give the values 0.75 and
      // 0.25.
      const double temp = values[r] / (right[r + 1] + left[j - r]);
      values[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    values[j] = saved;
  }
}

int qvGeBasisDerivatives(const QvGeKnotVector& knots, int degree, double u, int order,
                         std::vector<std::vector<double>>& derivatives) {
  const int span = qvGeFindKnotSpan(u, knots, degree);
  if (span < 0) return -1;
  const int p = degree, n = std::min(std::max(order, 0), degree);
  std::vector<double> left, right;
  knotDistances(span, u, p, knots, left, right);
  // ndu holds the basis values of degree j in column j, on and above the diagonal, and the knot
  // differences below it; a keeps just two coefficient rows, swapped after each order.
  Table ndu = zeroTable(p + 1, p + 1), a = zeroTable(2, p + 1);
  Table ders = zeroTable(p + 1, p + 1);
  ndu[0][0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      ndu[j][r] = right[r + 1] + left[j - r];
      const double temp = std::fabs(ndu[j][r]) > 1e-10 ? ndu[r][j - 1] / ndu[j][r] : 0.0;
      ndu[r][j] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    ndu[j][j] = saved;
  }
  for (int j = 0; j <= p; ++j) ders[0][j] = ndu[j][p];
  for (int r = 0; r <= p; ++r) {
    int s1 = 0, s2 = 1;
    a[0][0] = 1.0;
    for (int k = 1; k <= n; ++k) {
      double d = 0.0;
      const int rk = r - k, pk = p - k;
      if (r >= k) {
        a[s2][0] = a[s1][0] / ndu[pk + 1][rk];
        d = a[s2][0] * ndu[rk][pk];
      }
      // These limits keep rk + j between 0 and pk, inside the basis values of degree pk.
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = r - 1 <= pk ? k - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        a[s2][j] = (a[s1][j] - a[s1][j - 1]) / ndu[pk + 1][rk + j];
        d += a[s2][j] * ndu[rk + j][pk];
      }
      if (r <= pk) {
        a[s2][k] = -a[s1][k - 1] / ndu[pk + 1][r];
        d += a[s2][k] * ndu[r][pk];
      }
      ders[k][r] = d;
      std::swap(s1, s2);
    }
  }
  // Order k still lacks the factor p! / (p - k)!: for degree 3 the rows are multiplied by 3, 6 and
  // 6.
  double factor = p;
  for (int k = 1; k <= n; ++k) {
    for (double& value : ders[k]) value *= factor;
    factor *= p - k;
  }
  // The table has degree + 1 rows whatever the order asked for; rows above it stay zero.
  derivatives = std::move(ders);
  return span;
}
