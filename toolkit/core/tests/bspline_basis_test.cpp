// B-spline basis functions and their derivatives against values worked out by hand; a span's
// functions at once against the recursion one at a time.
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

// A span's functions at once are those of the recursion one at a time, wherever u lies: inside
// spans, at simple, repeated and end knots, outside the knots.
TEST(BSplineBasis, ASpansFunctionsAtOnceAreTheRecursionsValues) {
  const std::vector<double> clamped{0, 0, 0, 0, 1, 2, 2, 3.5, 4, 4, 4, 4};
  const std::vector<double> uniform{0, 1, 2, 3, 4, 5, 6, 7};
  const std::vector<double> bezier{0, 0, 0, 0, 1, 1, 1, 1};
  const struct {
    const char* name;
    const std::vector<double>* knots;
    int degree;
  } cases[] = {{"clamped cubic, a double knot", &clamped, 3}, {"clamped, quadratic", &clamped, 2},
               {"uniform cubic", &uniform, 3},             {"uniform, linear", &uniform, 1},
               {"Bezier cubic", &bezier, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double>& t = *c.knots;
    std::vector<double> places{-1.0, t.back() + 1.0};
    for (size_t k = 0; k + 1 < t.size(); ++k) {
      places.push_back(t[k]);
      places.push_back((t[k] + t[k + 1]) / 2);
    }
    places.push_back(t.back());
    for (const double u : places) {
      SCOPED_TRACE(u);
      double values[kHctMostBasisDegree + 1];
      const long span = hctBSplineBasisAt(t.data(), t.size(), c.degree, u, values);
      // No span with degree knots on each side holds u only outside the curve's domain, which
      // is closed at its end only where that is the last knot.
      const size_t degree = size_t(c.degree);
      const double end = t[t.size() - 1 - degree];
      const bool inDomain = u >= t[degree] && (u < end || (u == end && end == t.back()));
      EXPECT_EQ(span >= 0, inDomain) << "span " << span;
      if (span < 0) continue;
      for (size_t i = 0; i + size_t(c.degree) + 1 < t.size(); ++i) {
        const double expected = hctBSplineBasis(t.data(), t.size(), i, c.degree, u, 0.0).value;
        const bool inSpan = long(i) >= span - c.degree && long(i) <= span;
        if (inSpan)
          EXPECT_NEAR(values[i - size_t(span - c.degree)], expected, 1e-12) << "function " << i;
        else
          EXPECT_EQ(expected, 0.0) << "function " << i << " outside span " << span;
      }
    }
  }
  double values[kHctMostBasisDegree + 2];
  EXPECT_EQ(hctBSplineBasisAt(uniform.data(), uniform.size(), kHctMostBasisDegree + 1, 3.5, values), -1);
}

}  // namespace
