/*
 * Checks the steps of B-spline evaluation: finding the knot span that holds a parameter, then the
 * degree + 1 basis functions that are non-zero there, then their derivatives. The span found first
 * is the index the value routine needs, while the derivative routine finds its own and returns it.
 * Expected numbers come from closed formulas on small clamped knot vectors.
 */
#include "kit/ge/spline_basis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/rx/tests/kit_test_support.h"

namespace {

QvGeKnotVector knotsFrom(std::vector<double> values) {
  return QvGeKnotVector(int(values.size()), values.data());
}

TEST(GeSplineBasisTest, KnotSpans) {
  const QvGeKnotVector clamped = knotsFrom({0, 0, 0, 0, 1, 2, 3, 3, 3, 3});  // cubic
  struct Case {
    double u;
    int span;
  };
  // A parameter on an inner knot belongs to the span that starts there, so 1 gives 4. The end 3
  // has no span after it and falls back to 5, the last one with length. Overshoots of 5e-7 are
  // pulled in, 0.01 is refused.
  const Case cases[] = {{0, 3},          {0.5, 3},       {1, 4},       {2.5, 5},     {3, 5},
                        {3 + 5e-7, 5},   {-5e-7, 3},     {3.01, -1},   {-0.01, -1},
                        {std::nan(""), -1}, {std::numeric_limits<double>::infinity(), -1}};
  for (const Case& c : cases) EXPECT_EQ(qvGeFindKnotSpan(c.u, clamped, 3), c.span) << c.u;
  EXPECT_EQ(qvGeFindKnotSpan(0.5, knotsFrom({0, 1}), 1), -1);  // too few knots for the degree
  EXPECT_EQ(qvGeFindKnotSpan(0.5, QvGeKnotVector(), 0), -1);
  EXPECT_EQ(qvGeFindKnotSpan(0.5, clamped, -1), -1);
}

TEST(GeSplineBasisTest, BasisValuesOfAUniformQuadratic) {
  const QvGeKnotVector knots = knotsFrom({0, 0, 0, 1, 2, 3, 3, 3});
  std::vector<double> values;
  // 1.5 is the middle of span 3, from knot 1 to knot 2, so the values are symmetric; they add up
  // to 1.
  qvGeBasisValues(qvGeFindKnotSpan(1.5, knots, 2), 1.5, 2, knots, values);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_DOUBLE_EQ(values[0], 0.125);
  EXPECT_DOUBLE_EQ(values[1], 0.75);
  EXPECT_DOUBLE_EQ(values[2], 0.125);
  // Index 9 lies beyond the eight knots.
  EXPECT_EQ(qvCodeThrownBy([&] { qvGeBasisValues(9, 1.5, 2, knots, values); }), 28u);
}

TEST(GeSplineBasisTest, DerivativesOfTheBernsteinCubic) {
  const QvGeKnotVector knots = knotsFrom({0, 0, 0, 0, 1, 1, 1, 1});
  std::vector<std::vector<double>> ders;
  const double t = 0.25, s = 1 - t;
  ASSERT_EQ(qvGeBasisDerivatives(knots, 3, t, 2, ders), 3);
  // One row per derivative order, one column per basis function. At t = 0.25 the values are
  // 0.421875, 0.421875, 0.140625 and 0.015625, which sum to 1, while each derivative row sums to
  // 0.
  const double values[] = {s * s * s, 3 * t * s * s, 3 * t * t * s, t * t * t};
  const double firsts[] = {-3 * s * s, 3 * s * s - 6 * t * s, 6 * t * s - 3 * t * t, 3 * t * t};
  const double seconds[] = {6 * s, -12 * s + 6 * t, 6 * s - 12 * t, 6 * t};
  for (int j = 0; j < 4; ++j) {
    EXPECT_NEAR(ders[0][j], values[j], 1e-15);
    EXPECT_NEAR(ders[1][j], firsts[j], 1e-14);
    EXPECT_NEAR(ders[2][j], seconds[j], 1e-13);
  }
  std::vector<std::vector<double>> untouched{{7}};
  // A parameter outside the knots gives -1 and must leave the caller's array alone.
  EXPECT_EQ(qvGeBasisDerivatives(knots, 3, 1.5, 1, untouched), -1);
  EXPECT_EQ(untouched[0][0], 7.0);
}

}  // namespace
