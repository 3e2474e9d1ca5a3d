// B-spline basis functions and their derivatives against values worked out by hand.
#include "toolkit/core/bspline_basis.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BSplineBasis, MatchesKnownValuesAndDerivatives) {
  const std::vector<double> bezier{0, 0, 0, 0, 1, 1, 1, 1};
  const std::vector<double> uniform{0, 1, 2, 3, 4};
  const std::vector<double> steps{0, 1, 2};
  struct Case {
    const char* name;
    const std::vector<double>* knots;
    size_t i;
    int degree;
    double u;
    HctBasisValue expected;
  };
  const Case cases[] = {
      // The cubic Bernstein polynomials (1-u)^3, 3u(1-u)^2, 3u^2(1-u), u^3 at one half.
      {"Bernstein 0", &bezier, 0, 3, 0.5, {0.125, -0.75, 3.0}},
      {"Bernstein 1", &bezier, 1, 3, 0.5, {0.375, -0.75, -3.0}},
      {"Bernstein 2", &bezier, 2, 3, 0.5, {0.375, 0.75, -3.0}},
      {"Bernstein 3", &bezier, 3, 3, 0.5, {0.125, 0.75, 3.0}},
      {"the last function at the last knot", &bezier, 3, 3, 1.0, {1.0, 3.0, 6.0}},
      {"the first function at the last knot", &bezier, 0, 3, 1.0, {0.0, 0.0, 0.0}},
      {"the first function at the first knot", &bezier, 0, 3, 0.0, {1.0, -3.0, 6.0}},
      // The uniform cubic: 1/6, 4/6, 1/6 at its inner knots.
      {"uniform, first inner knot", &uniform, 0, 3, 1.0, {1.0 / 6, 0.5, 1.0}},
      {"uniform, middle knot", &uniform, 0, 3, 2.0, {4.0 / 6, 0.0, -2.0}},
      {"uniform, last inner knot", &uniform, 0, 3, 3.0, {1.0 / 6, -0.5, 1.0}},
      {"uniform, outside", &uniform, 0, 3, 4.5, {0.0, 0.0, 0.0}},
      // Degree 0: the span is closed at its left, and at the last knot.
      {"step, its left knot", &steps, 1, 0, 1.0, {1.0, 0.0, 0.0}},
      {"step, the next span's left knot", &steps, 0, 0, 1.0, {0.0, 0.0, 0.0}},
      {"step, the last knot", &steps, 1, 0, 2.0, {1.0, 0.0, 0.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HctBasisValue b = hctBSplineBasis(c.knots->data(), c.knots->size(), c.i, c.degree, c.u, 0.0);
    EXPECT_NEAR(b.value, c.expected.value, 1e-12);
    EXPECT_NEAR(b.first, c.expected.first, 1e-12);
    EXPECT_NEAR(b.second, c.expected.second, 1e-12);
  }
}

TEST(BSplineBasis, KnotsWithinTheToleranceCountAsOne) {
  // The linear hat on 0, 5e-10, 1 rises across its first gap; at a tolerance above that gap
  // the rise counts as a step and the function is 0 on it.
  const double knots[] = {0.0, 5e-10, 1.0};
  EXPECT_NEAR(hctBSplineBasis(knots, 3, 0, 1, 2.5e-10, 0.0).value, 0.5, 1e-9);
  EXPECT_EQ(hctBSplineBasis(knots, 3, 0, 1, 2.5e-10, 1e-9).value, 0.0);
  // Beyond the gap both give the falling side.
  EXPECT_NEAR(hctBSplineBasis(knots, 3, 0, 1, 0.5, 1e-9).value, (1.0 - 0.5) / (1.0 - 5e-10), 1e-15);
}

}  // namespace
