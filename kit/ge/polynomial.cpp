/*
 * Does arithmetic on coefficient lists and finds real roots by closed formulas. qvPolyRealRoots
 * divides by the highest coefficient and passes the rest to the monic solver for that length. The
 * quartic solver removes its cubic term by a shift, and the depressed quartic is split into two
 * quadratics with the help of a cubic. List routines build their result in a local list before
 * assigning it, so the output may be one of the inputs.
 */
#include "kit/ge/polynomial.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using Size = QvGePolynomial::size_type;

// Zero counts as positive; the solvers rely on a factor that is never 0.
double signOf(double v) { return v < 0.0 ? -1.0 : 1.0; }

// Appends the roots of a monic quadratic to roots[count..]; the new count.
int appendQuadraticRoots(double a, double b, double roots[4], int count) {
  double found[4];
  const int n = qvSolveMonicQuadratic(a, b, found);
  for (int i = 0; i < n && count < 4; ++i) roots[count++] = found[i];
  return count;
}

}  // namespace

double qvPolyEvaluate(const QvGePolynomial& c, double x) {
  double sum = 0.0, power = 1.0;
  for (double coefficient : c) {
    sum += coefficient * power;
    power *= x;
  }
  return sum;
}

void qvPolyAdd(QvGePolynomial& result, const QvGePolynomial& a, const QvGePolynomial& b) {
  const QvGePolynomial& longer = a.length() >= b.length() ? a : b;
  const QvGePolynomial& shorter = a.length() >= b.length() ? b : a;
  // The sum keeps the longer length even when the top terms cancel: {1, 2} + {0, -2} gives {1, 0}.
  QvGePolynomial sum = longer;
  for (Size i = 0; i < shorter.length(); ++i) sum.at(i) += shorter[i];
  result = sum;
}

void qvPolyMultiply(QvGePolynomial& result, const QvGePolynomial& a, const QvGePolynomial& b) {
  QvGePolynomial product;
  // Without this test an empty operand would still produce a list of zeros, as long as the other
  // operand less one. {1, 1} times {-1, 1} gives {-1, 0, 1}.
  if (!a.isEmpty() && !b.isEmpty()) {
    product.resize(a.length() + b.length() - 1, 0.0);
    for (Size i = 0; i < a.length(); ++i)
      for (Size j = 0; j < b.length(); ++j) product.at(i + j) += a[i] * b[j];
  }
  result = product;
}

void qvPolyDerivative(const QvGePolynomial& c, QvGePolynomial& result) {
  QvGePolynomial derivative;
  for (Size i = 1; i < c.length(); ++i) derivative.append(double(i) * c[i]);
  result = derivative;
}

void qvPolyTrimLeading(QvGePolynomial& c, double tolerance) {
  Size n = c.length();
  while (n > 0 && std::fabs(c[n - 1]) < tolerance) --n;
  c.resize(n);
}

void qvPolyMakeMonic(QvGePolynomial& c) {
  if (c.isEmpty()) return;
  // Read before the loop, which overwrites this coefficient with 1.
  const double last = c[c.length() - 1];
  for (double *v = c.mutableData(), *end = v + c.length(); v != end; ++v) *v /= last;
}

double qvPolyLargestCoefficient(const QvGePolynomial& c) {
  double largest = 0.0;
  for (Size i = 1; i < c.length(); ++i) largest = std::max(largest, std::fabs(c[i]));
  return largest;
}

void qvPolyRealRoots(const QvGePolynomial& c, QvArray<double>& roots) {
  double found[4];
  int count = 0;
  // Cases are list lengths, one more than the degree. The highest coefficient must not be 0,
  // because each case divides by it. {6, -5, 1} becomes a = -5, b = 6 and yields 3, then 2.
  switch (c.length()) {
    case 2:
      found[0] = -c[0] / c[1];
      count = 1;
      break;
    case 3:
      count = qvSolveMonicQuadratic(c[1] / c[2], c[0] / c[2], found);
      break;
    case 4:
      count = qvSolveMonicCubic(c[2] / c[3], c[1] / c[3], c[0] / c[3], found);
      break;
    case 5:
      count = qvSolveMonicQuartic(c[3] / c[4], c[2] / c[4], c[1] / c[4], c[0] / c[4], found);
      break;
    default:
      break;
  }
  QvArray<double> list;
  for (int i = 0; i < count; ++i) list.append(found[i]);
  roots = list;
}

int qvSolveMonicQuadratic(double a, double b, double roots[4]) {
  const double d = a * a - 4.0 * b;
  if (std::fabs(d) < 1e-10) {
    roots[0] = -a / 2.0;
    return 1;
  }
  if (!(d > 0.0)) return 0;  // negative or not a number
  const double s = std::sqrt(d);
  roots[0] = (s - a) / 2.0;
  roots[1] = (-a - s) / 2.0;
  return 2;
}

int qvSolveMonicCubic(double a, double b, double c, double roots[4]) {
  // Substituting x = y - a / 3 removes the square term; q and r describe the cubic in y, and shift
  // takes its roots back to x.
  const double q = (a * a - 3.0 * b) / 9.0;
  const double r = (2.0 * a * a * a - 9.0 * a * b + 27.0 * c) / 54.0;
  const double shift = a / 3.0;
  const double q3 = q * q * q;
  if (r * r >= q3) {
    // R = 0 takes the sign +1: one root -shift when the pair lies far from the real axis.
    const double big = -signOf(r) * std::cbrt(std::fabs(r) + std::sqrt(r * r - q3));
    const double small = std::fabs(big) > 1e-10 ? q / big : 0.0;
    roots[0] = big + small - shift;
    if (std::fabs(big - small) >= 0.1) return 1;
    roots[1] = -(big + small) / 2.0 - shift;
    return 2;
  }
  const double t = r / std::sqrt(q3);
  // Rounding can push t just outside [-1, 1], where acos gives NaN, so the ends are handled apart.
  const double theta = t <= -1.0 ? std::numbers::pi : t >= 1.0 ? 0.0 : std::acos(t);
  const double m = -2.0 * std::sqrt(q), third = 2.0 * std::numbers::pi / 3.0;
  // Three real roots come out smallest, largest, middle, not sorted: x^3 - x gives -1, 1, 0.
  roots[0] = m * std::cos(theta / 3.0) - shift;
  roots[1] = m * std::cos(theta / 3.0 + third) - shift;
  roots[2] = m * std::cos(theta / 3.0 - third) - shift;
  return 3;
}

int qvSolveMonicQuartic(double a, double b, double c, double d, double roots[4]) {
  if (a == 0.0) return qvSolveDepressedQuartic(b, c, d, roots);
  // Zero is a root, so x factors out and a cubic remains; its three roots at most still fit in the
  // four places.
  if (d == 0.0) {
    double cubic[4];
    const int n = qvSolveMonicCubic(a, b, c, cubic);
    roots[0] = 0.0;
    for (int i = 0; i < n; ++i) roots[i + 1] = cubic[i];
    return n + 1;
  }
  // Shifting by a / 4 removes the cubic term. For x^4 - 10x^3 + 35x^2 - 50x + 24, e = -2.5, p =
  // -2.5, q = 0 and r = 0.5625; the depressed roots 1.5, -1.5, 0.5, -0.5 become 4, 1, 3, 2.
  const double e = a / 4.0;
  const double p = b - 6.0 * e * e;
  const double q = c + 8.0 * e * e * e - 2.0 * b * e;
  const double r = d + e * e * (b - 3.0 * e * e) - e * c;
  const int n = qvSolveDepressedQuartic(p, q, r, roots);
  for (int i = 0; i < n; ++i) roots[i] -= e;
  return n;
}

int qvSolveDepressedQuartic(double p, double q, double r, double roots[4]) {
  // Without a linear term this is a quadratic in z = y^2; a negative z has no real y.
  if (q == 0.0) {
    double z[4];
    const int n = qvSolveMonicQuadratic(p, r, z);
    int count = 0;
    for (int i = 0; i < n; ++i) {
      if (z[i] < 0.0) continue;
      roots[count++] = std::sqrt(z[i]);
      roots[count++] = -std::sqrt(z[i]);
    }
    return count;
  }
  // Looks for f = s^2 such that the quartic equals (y^2 + s y + u)(y^2 - s y + v). For p = -9, q =
  // -4, r = 12 the cubic gives f = 16, so s = 4, u = 4, v = 3 and the roots are -2, 3, 1.
  double z[4];
  const int n = qvSolveMonicCubic(2.0 * p, p * p - 4.0 * r, -q * q, z);
  // The cubic's three roots are unsorted, so the largest is picked; with fewer, z[0] is the
  // unrepeated one.
  const double f = n == 3 ? std::max({z[0], z[1], z[2]}) : z[0];
  if (!(f >= 0.0)) return 0;
  const double s = std::sqrt(f), t = q / s, h = p + f;
  const int count = appendQuadraticRoots(s, (h - t) / 2.0, roots, 0);
  return appendQuadraticRoots(-s, (h + t) / 2.0, roots, count);
}

int qvSolveQuadratic(double& root1, double& root2, double a, double b, double c) {
  if (a == 0.0) {
    if (b == 0.0) return c == 0.0 ? -3 : -2;
    root1 = -c / b;
    return -1;
  }
  const double d = b * b - 4.0 * a * c;
  if (d > 0.0) {
    // Giving the square root the sign of b adds magnitudes instead of cancelling them, and keeps q
    // nonzero for the division below. The order of the roots thus follows b: x^2 - 5x + 6 gives 3,
    // 2 and x^2 + 5x + 6 gives -3, -2.
    const double q = -(b + signOf(b) * std::sqrt(d)) / 2.0;
    root1 = q / a;
    root2 = c / q;
    return 2;
  }
  if (d == 0.0) {
    root1 = root2 = -b / (2.0 * a);
    return 1;
  }
  root1 = -b / (2.0 * a);
  root2 = std::sqrt(-d) / (2.0 * std::fabs(a));
  return 0;
}

int qvGeSolveQuadratic(double a, double b, double c, double r[2]) {
  const int status = qvSolveQuadratic(r[0], r[1], a, b, c);
  // Only a complex pair is touched; qvSolveQuadratic divided by |a|, so a negative a flips the
  // sign here.
  if (status == 0 && a < 0.0) r[1] = -r[1];
  return status;
}
