/*
 * Exercises polynomial arithmetic, real root finding and two quadratic solvers. Polynomials are
 * coefficient lists with the constant term first, so index equals power, and an empty list is the
 * zero polynomial. The quadratic solvers take a, b, c with the highest power first instead, and
 * return a status that tells how to read their two outputs: 2 for two real roots, 1 for a double
 * root, 0 for a complex pair, -1 for a linear equation, -2 for no solution and -3 when every x
 * solves it.
 */
#include "kit/ge/polynomial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QvGePolynomial poly(std::vector<double> c) {
  QvGePolynomial p;
  for (double v : c) p.append(v);
  return p;
}

std::vector<double> valuesOf(const QvArray<double>& a) { return {a.begin(), a.end()}; }

TEST(GePolynomialTest, ArithmeticOnCoefficientLists) {
  const QvGePolynomial a = poly({1, 2}), b = poly({3, 0, 1});  // 1 + 2x, 3 + x^2
  EXPECT_DOUBLE_EQ(qvPolyEvaluate(b, 2), 7);
  EXPECT_EQ(qvPolyEvaluate(QvGePolynomial(), 2), 0);
  // Starts longer than the sum, so leftover nines would show if the output were not resized.
  QvGePolynomial result = poly({9, 9, 9, 9, 9, 9});
  qvPolyAdd(result, a, b);
  EXPECT_EQ(valuesOf(result), (std::vector<double>{4, 2, 1}));
  // (1 + 2x)(3 + x^2) = 3 + 6x + x^2 + 2x^3.
  qvPolyMultiply(result, a, b);
  EXPECT_EQ(valuesOf(result), (std::vector<double>{3, 6, 1, 2}));
  qvPolyMultiply(result, a, QvGePolynomial());
  EXPECT_TRUE(result.isEmpty());
  qvPolyDerivative(poly({3, 6, 1, 2}), result);
  EXPECT_EQ(valuesOf(result), (std::vector<double>{6, 2, 6}));
  QvGePolynomial trimmed = poly({1, 2, 1e-12, -1e-13});
  // Drops coefficients from the high-power end while their size is under the limit. This comes
  // before making the list monic, which would otherwise divide by -1e-13 instead of 2.
  qvPolyTrimLeading(trimmed, 1e-10);
  EXPECT_EQ(valuesOf(trimmed), (std::vector<double>{1, 2}));
  qvPolyMakeMonic(trimmed);
  EXPECT_EQ(valuesOf(trimmed), (std::vector<double>{0.5, 1}));
  // Compares magnitudes and leaves out the constant term, so -100 does not count and a lone
  // constant gives 0.
  EXPECT_EQ(qvPolyLargestCoefficient(poly({-100, 3, -4})), 4);
  EXPECT_EQ(qvPolyLargestCoefficient(poly({-100})), 0);
}

TEST(GePolynomialTest, RealRootsInTheSolversOrder) {
  struct Case {
    std::vector<double> coefficients, roots;
  };
  // In the third case the exact roots are about +-1.6e-6; the small discriminant merges them into
  // the single root 0.
  const Case cases[] = {
      {{5}, {}},                              // a constant has none
      {{-6, 2}, {3}},                         // linear
      {{-2.5e-12, 0, 1}, {0}},                // discriminant 1e-11: one root
      {{-6, 1, 1}, {2, -3}},                  // (x - 2)(x + 3)
      {{1, 0, 1}, {}},                        // x^2 + 1
      {{-1, 0, 0, 1}, {1}},                   // x^3 = 1
      {{2, -3, 0, 1}, {-2, 1}},               // (x - 1)^2 (x + 2): the double root once
      {{-6, 11, -6, 1}, {1, 3, 2}},           // three real roots
      {{0, -6, 11, -6, 1}, {0, 1, 3, 2}},     // d = 0: the root 0 first
      {{4, 0, -5, 0, 1}, {2, -2, 1, -1}},     // biquadratic (x^2 - 4)(x^2 - 1)
      {{24, -50, 35, -10, 1}, {1, 2, 3, 4}},  // general quartic, any order
      {{1, 0, 0, 0, 1}, {}},                  // x^4 + 1
      {{1, 1, 1, 1, 1, 1}, {}},               // degree five is not solved
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.coefficients));
    QvArray<double> roots;
    // A stale entry, so the size check below fails unless the solver clears its output.
    roots.append(99);
    qvPolyRealRoots(poly(c.coefficients), roots);
    std::vector<double> found = valuesOf(roots), expected = c.roots;
    // Only quartics with a non-zero constant term are compared in sorted order; the rest must
    // match the listed order, including the quartic whose root 0 comes before those of its cubic.
    if (c.coefficients.size() == 5 && c.coefficients[0] != 0) {
      std::sort(found.begin(), found.end());
      std::sort(expected.begin(), expected.end());
    }
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], expected[i], 1e-9);
  }
}

TEST(GePolynomialTest, GeneralQuadraticCases) {
  struct Case {
    double a, b, c;
    int result;
    double root1, root2;
  };
  // In the third case b and the square root of the discriminant nearly cancel. With q =
  // -999.999999 the roots come from q / a = -999999.999 and c / q = -1.000000001e-3, so no close
  // numbers are subtracted.
  const Case cases[] = {
      {1, -3, 2, 2, 2, 1},                              // q = 2: roots q / a then c / q
      {1, 3, 2, 2, -2, -1},                             //
      {1e-3, 1e3, 1, 2, -999999.999, -1.000000001e-3},  // small root without cancellation
      {1, 2, 1, 1, -1, -1},                             // double root
      {1, 0, 4, 0, 0, 2},                               // complex pair: real and imaginary parts
      {0, 2, -4, -1, 2, 0},                             // linear
      {0, 0, 4, -2, 0, 0},                              // no solution
      {0, 0, 0, -3, 0, 0},                              // every x
  };
  for (const Case& c : cases) {
    double r1 = 0, r2 = 0;
    EXPECT_EQ(qvSolveQuadratic(r1, r2, c.a, c.b, c.c), c.result) << c.a << " " << c.b;
    // Relative precision with a floor: an expected 0 is still allowed 1e-15.
    auto within = [](double v) { return 1e-12 * std::max(std::fabs(v), 1e-3); };
    EXPECT_NEAR(r1, c.root1, within(c.root1));
    // A negative status leaves the second output without meaning; the first is compared in every
    // case and stays 0 when there is no single solution.
    if (c.result >= 0) {
      EXPECT_NEAR(r2, c.root2, within(c.root2));
    }
  }
}

// The equation-order form: a comes first, and a complex pair's imaginary part follows its sign.
TEST(GePolynomialTest, QuadraticInEquationOrder) {
  // For -x^2 - 1 the imaginary part is sqrt(4ac - b^2) / 2a = 2 / -2 = -1.
  struct Case {
    double a, b, c;
    int status;
    double r0, r1;
  } cases[] = {
      {1.25, 0, -1, 2, -0.894427190999916, 0.894427190999916},
      {0, 2, -4, -1, 2, 0},
      {1, 0, 1, 0, 0, 1},
      {-1, 0, -1, 0, 0, -1},
      {0, 0, 1, -2, 0, 0},
      {0, 0, 0, -3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c);
    double r[2] = {0, 0};
    ASSERT_EQ(qvGeSolveQuadratic(c.a, c.b, c.c, r), c.status);
    // The order of two real roots is left open, so they are sorted first; a complex pair must keep
    // its real part in front.
    if (c.status == 2 && r[0] > r[1]) std::swap(r[0], r[1]);
    if (c.status >= -1) EXPECT_NEAR(r[0], c.r0, 1e-12);
    if (c.status >= 0) EXPECT_NEAR(r[1], c.r1, 1e-12);
  }
}

}  // namespace
