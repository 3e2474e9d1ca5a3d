#include "toolkit/solids/geometry/polynomial_solver.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "toolkit/solids/geometry/geometry_diagnostics.h"

namespace {

using Coefficients = std::array<double, kMaxPolynomialDegree + 1>;
using Roots = std::array<PolyRoot, kMaxPolynomialDegree>;

// Below this fraction of the largest coefficient a coefficient counts as zero. Cancellation
// leaves residues near 1e-16 of it; 1e-6 would also drop the leading coefficient of any
// polynomial of degree 7 or more whose roots lie near 10 (its constant term is then ten
// million times the leading one).
constexpr double kNegligibleCoefficient = 1e-10;
constexpr int kNewtonSteps = 200;
constexpr int kOutwardSearches = 200;
constexpr int kBracketStarts = 20;
constexpr int kBisectionSteps = 2000;

double valueAt(const double* c, int degree, double x) {
  double value, derivative;
  evalPolynomial(c, degree, x, value, derivative);
  return value;
}

double largestMagnitude(const double* c, int count) {
  double m = 0;
  for (int i = 0; i < count; ++i) m = std::max(m, std::fabs(c[i]));
  return m;
}

// Every root of a monic polynomial lies within 1 + max |c[i]| of 0 (Cauchy's bound).
double rootBound(const double* c, int degree) { return 1 + largestMagnitude(c, degree); }

// Bisection of [lo, hi], across which p changes sign, down to adjacent doubles.
double bisect(const double* c, int degree, double lo, double hi) {
  double pLo = valueAt(c, degree, lo);
  for (int i = 0; i < kBisectionSteps; ++i) {
    const double mid = lo + (hi - lo) / 2;
    if (mid <= lo || mid >= hi) break;
    const double pMid = valueAt(c, degree, mid);
    if (pMid == 0) return mid;
    if ((pMid < 0) == (pLo < 0)) {
      lo = mid;
      pLo = pMid;
    } else {
      hi = mid;
    }
  }
  return lo + (hi - lo) / 2;
}

void reportSmallLeadingCoefficient(const double* c, int degree) {
  for (int i = 0; i <= degree; ++i) {
    char number[64];
    const auto end = std::to_chars(number, number + sizeof number, c[i], std::chars_format::fixed, 6);
    reportGeometryWarning("c[" + std::to_string(i) + "] = " + std::string(number, end.ptr));
  }
}

int quadraticRoots(double a, double b, double c, double f, double roots[2], int& doubleRoot);

class MonicSolver {
 public:
  MonicSolver(const double* d, int degree, PolyTolerances tol) : d_(d), n_(degree), tol_(tol) {}

  // Distinct roots ascending; answers their number (0 or more).
  int solve(PolyRoot* roots);

 private:
  int solveAtMostQuadratic(const double* d, int degree, PolyRoot* roots) const;
  int solveBetweenCriticalPoints(const double* d, int degree, PolyRoot* roots) const;
  double valueTolerance(const double* d, int degree, double x) const;
  double outwardRoot(const double* d, int degree, double critical, double step) const;
  double monotonicRoot(const double* d, int degree) const;

  const double* d_;
  int n_;
  PolyTolerances tol_;
};

int MonicSolver::solve(PolyRoot* roots) {
  int k = 0;  // the power of x that divides the polynomial
  while (k < n_ && std::fabs(d_[k]) <= tol_.coefficient) ++k;
  const double* d = d_ + k;
  const int r = n_ - k;
  int count = r <= 2 ? solveAtMostQuadratic(d, r, roots) : solveBetweenCriticalPoints(d, r, roots);
  if (k == 0) return count;  // a quadratic's -2 (no real root) is passed on
  count = std::max(count, 0);
  int at = 0;
  while (at < count && roots[at].value < 0) ++at;
  std::copy_backward(roots + at, roots + count, roots + count + 1);
  roots[at] = {0, k};
  return count + 1;
}

int MonicSolver::solveAtMostQuadratic(const double* d, int degree, PolyRoot* roots) const {
  double values[2];
  int doubleRoot = 0;
  // A monic quadratic stays a quadratic however large its other coefficients are.
  const int count = degree == 2 ? quadraticRoots(1, d[1], d[0], std::max({1.0, std::fabs(d[1]), std::fabs(d[0])}),
                                                 values, doubleRoot)
                                : solveQuadratic(0, degree == 1 ? d[1] : 0, d[0], values, doubleRoot);
  for (int i = 0; i < count; ++i) roots[i] = {values[i], doubleRoot ? 2 : 1};
  return count;
}

int MonicSolver::solveBetweenCriticalPoints(const double* d, int r, PolyRoot* roots) const {
  Coefficients e{};
  for (int i = 1; i < r; ++i) e[static_cast<size_t>(i - 1)] = i * d[i] / r;
  e[static_cast<size_t>(r - 1)] = 1;
  Roots critical;
  const int m = MonicSolver(e.data(), r - 1,
                            PolyTolerances::forLargestCoefficient(largestMagnitude(e.data(), r)))
                    .solve(critical.data());
  if (m < 1) {
    roots[0] = {monotonicRoot(d, r), 1};
    return 1;
  }
  int count = 0;
  bool previousIsRoot = false;
  auto atCritical = [&](const PolyRoot& c) {
    if (std::fabs(valueAt(d, r, c.value)) >= valueTolerance(d, r, c.value)) return false;
    roots[count++] = {c.value, c.multiplicity + 1};
    return previousIsRoot = true;
  };
  const double first = critical[0].value;
  if (!atCritical(critical[0])) {
    const double root = outwardRoot(d, r, first, std::fabs(first) > 1 ? -0.1 * std::fabs(first) : -2);
    if (!std::isnan(root)) roots[count++] = {root, 1};
  }
  for (int j = 1; j < m; ++j) {
    if (previousIsRoot) {
      previousIsRoot = false;
      continue;
    }
    const double lo = critical[static_cast<size_t>(j - 1)].value, hi = critical[static_cast<size_t>(j)].value;
    if (atCritical(critical[static_cast<size_t>(j)])) continue;
    const double pLo = valueAt(d, r, lo), pHi = valueAt(d, r, hi);
    if ((pLo < 0 && pHi > 0) || (pLo > 0 && pHi < 0)) roots[count++] = {bracketRoot(d, r, lo, hi), 1};
  }
  const double last = critical[static_cast<size_t>(m - 1)].value;
  if (!previousIsRoot) {
    const double root = outwardRoot(d, r, last, std::fabs(last) > 1 ? 0.1 * std::fabs(last) : 2);
    if (!std::isnan(root)) roots[count++] = {root, 1};
  }
  return count;
}

// The root beyond the outermost critical point in the direction of step, or NaN when p moves
// away from zero that way. Newton from ever farther starts; when none settles on the right
// side, bisection between the critical point and the root bound.
double MonicSolver::outwardRoot(const double* d, int degree, double critical, double step) const {
  const double pCritical = valueAt(d, degree, critical);
  double x = critical + step;
  const double px = valueAt(d, degree, x);
  const bool towardsZero = (pCritical > 0 && px < pCritical) || (pCritical < 0 && px > pCritical);
  if (!towardsZero) return std::nan("");
  auto beyond = [&](double root) { return step < 0 ? root <= critical : root >= critical; };
  for (int i = 0; i < kOutwardSearches; ++i, x += step) {
    double root;
    if (newtonRoot(d, degree, x, root) && beyond(root)) return root;
  }
  const double bound = std::copysign(rootBound(d, degree), step);
  const double far = step < 0 ? std::min(bound, critical) : std::max(bound, critical);
  return step < 0 ? bisect(d, degree, far, critical) : bisect(d, degree, critical, far);
}

// The value tolerance, or more where Horner's scheme at x cannot be that precise: far from
// 0 the terms of p(x) are large and cancel, so a double root's value there is rounding
// noise many times the coefficient-based tolerance.
double MonicSolver::valueTolerance(const double* d, int degree, double x) const {
  double termSum = 0;
  for (int i = degree; i >= 0; --i) termSum = termSum * std::fabs(x) + std::fabs(d[i]);
  return std::max(tol_.value, termSum * 1e-13);
}

double MonicSolver::monotonicRoot(const double* d, int degree) const {
  double root;
  if (newtonRoot(d, degree, 0, root)) return root;
  const double bound = rootBound(d, degree);
  return bisect(d, degree, -bound, bound);
}

// The roots of a x^2 + b x + c (a not 0) with f = max(|a|, |b|, |c|): b^2 - 4ac below
// f x 1e-8 in magnitude is a double root. Everything is divided by f first so that squaring
// huge or tiny coefficients neither overflows nor underflows, and the smaller root in
// magnitude comes from the product of the roots, not from a difference of near equals.
int quadraticRoots(double a, double b, double c, double f, double roots[2], int& doubleRoot) {
  doubleRoot = 0;
  const double as = a / f, bs = b / f, cs = c / f;
  const double discriminant = bs * bs - 4 * as * cs;  // (b^2 - 4ac) / f^2
  if (std::fabs(discriminant) < 1e-8 / f) {
    roots[0] = -bs / (2 * as);
    doubleRoot = 1;
    return 1;
  }
  if (discriminant < 0) return -2;
  const double q = -(bs + std::copysign(std::sqrt(discriminant), bs)) / 2;
  roots[0] = q / as;
  roots[1] = q != 0 ? cs / q : -roots[0];
  if (roots[0] > roots[1]) std::swap(roots[0], roots[1]);
  return 2;
}

}  // namespace

PolyTolerances PolyTolerances::forLargestCoefficient(double m) {
  m = std::max(m, 1.0);
  return {m * kNegligibleCoefficient, m * 1e-13};
}

void evalPolynomial(const double* c, int degree, double x, double& value, double& derivative) {
  value = degree >= 0 ? c[degree] : 0;
  derivative = 0;
  for (int i = degree - 1; i >= 0; --i) {
    derivative = derivative * x + value;
    value = value * x + c[i];
  }
}

bool newtonRoot(const double* c, int degree, double x0, double& root) {
  const double tolerance = std::fabs(x0) >= 1e-5 ? std::fabs(x0) * 1e-12 : 1e-12;
  double x = x0;
  for (int i = 0; i < kNewtonSteps; ++i) {
    double value, derivative;
    evalPolynomial(c, degree, x, value, derivative);
    if (derivative == 0 || !std::isfinite(derivative)) return false;
    const double step = value / derivative;
    if (!std::isfinite(step)) return false;
    x -= step;
    if (std::fabs(step) <= tolerance) {
      root = x;
      return true;
    }
  }
  return false;
}

double bracketRoot(const double* c, int degree, double lo, double hi) {
  int starts = 0;
  for (int parts = 2; starts < kBracketStarts; parts *= 2) {
    for (int i = 1; i < parts && starts < kBracketStarts; i += 2, ++starts) {
      double root;
      if (newtonRoot(c, degree, lo + (hi - lo) * i / parts, root) && root > lo && root < hi) return root;
    }
  }
  return bisect(c, degree, lo, hi);
}

int solveQuadratic(double a, double b, double c, double roots[2], int& doubleRoot) {
  doubleRoot = 0;
  const double f = std::max({std::fabs(a), std::fabs(b), std::fabs(c)});
  if (!std::isfinite(f)) return -1;
  const double tolerance = f * 1e-6;
  if (std::fabs(a) < tolerance || a == 0) {
    if (std::fabs(b) < tolerance || b == 0) return -1;
    roots[0] = -c / b;
    return 1;
  }
  return quadraticRoots(a, b, c, f, roots, doubleRoot);
}

int solvePolynomial(const double* c, int degree, PolyRoot* roots) {
  if (degree < 0) return -1;
  for (int i = 0; i <= degree; ++i)
    if (!std::isfinite(c[i])) return -1;
  const double m = largestMagnitude(c, degree + 1);
  if (m < 1e-8) return -1;
  int n = degree;
  while (n > 0 && std::fabs(c[n]) < m * kNegligibleCoefficient) --n;
  if (n <= 0) return -1;
  if (n > kMaxPolynomialDegree) return -3;
  if (std::fabs(c[n]) < 0.001) reportSmallLeadingCoefficient(c, n);
  Coefficients d{};
  for (int i = 0; i < n; ++i) d[static_cast<size_t>(i)] = c[i] / c[n];
  d[static_cast<size_t>(n)] = 1;
  return MonicSolver(d.data(), n, PolyTolerances::forLargestCoefficient(largestMagnitude(d.data(), n + 1)))
      .solve(roots);
}
