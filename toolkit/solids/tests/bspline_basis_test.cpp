/*
 * Checks c_BSplineBasisFcns, which finds spans and evaluates basis functions over a knot vector.
 * One small quadratic basis with values worked out by hand serves for span search, evaluation,
 * multiplicity and knot insertion. Constructor arguments that cannot form a basis must leave an
 * empty object that still answers queries. Random knot vectors then tie evaluateDerivatives to
 * Evaluate and to differences of its own lower rows, so no expected derivatives have to be written
 * down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "toolkit/solids/tests/geometry_test_support.h"
#include "toolkit/solids/geometry/bspline_basis.h"
#include "toolkit/solids/geometry/geometry_diagnostics.h"
#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/tests/sat_test_support.h"

namespace {

using BSplineBasisTest = SolidGeometryTest;

// Order 3, lastIndex 3, knots 0 0 0 1 2 2 2.
c_BSplineBasisFcns quadraticBasis() {
  const float knots[] = {0, 0, 0, 1, 2, 2, 2};
  // The knot count follows from the other two numbers: lastIndex + order + 1 = 3 + 3 + 1 = 7.
  return c_BSplineBasisFcns(3, 3, knots);
}

TEST_F(BSplineBasisTest, QuadraticBasisAnswersItsSpansValuesAndMultiplicities) {
  const c_BSplineBasisFcns basis = quadraticBasis();
  EXPECT_EQ(basis.minParam(), 0);
  EXPECT_EQ(basis.maxParam(), 2);
  EXPECT_EQ(basis.knotCount(), 7);
  // An index outside 0..6 is answered with the sentinel -9999.
  EXPECT_EQ(basis.knot(-1), -9999);
  EXPECT_EQ(basis.knot(7), -9999);
  EXPECT_EQ(basis.knot(3), 1);

  // Span i covers knots[i] <= x < knots[i + 1], so x = 1 belongs to span 3. The end x = 2 has no
  // span to its right and counts in the last non-empty one, also 3. Parameters outside 0..2 and
  // NaN give -1.
  const struct {
    double x;
    int span;
  } spans[] = {{0, 2}, {0.5, 2}, {1, 3}, {1.5, 3}, {2, 3}, {2.5, -1}, {-0.1, -1}, {std::nan(""), -1}};
  for (const auto& c : spans) EXPECT_EQ(basis.findSpan(c.x), c.span) << c.x;

  double N[3];
  // On span 2 the outer values are (1 - x)^2 and x^2 / 2, and the middle one is what remains to 1:
  // 0.25, 0.125 and 0.625 at x = 0.5.
  ASSERT_EQ(basis.Evaluate(0.5, N), 2);
  EXPECT_DOUBLE_EQ(N[0], 0.25);
  EXPECT_DOUBLE_EQ(N[1], 0.625);
  EXPECT_DOUBLE_EQ(N[2], 0.125);
  EXPECT_EQ(basis.Evaluate(3.0, N), -1);

  EXPECT_EQ(basis.knotMultiplicity(0), 3);
  EXPECT_EQ(basis.knotMultiplicity(1), 1);
  EXPECT_EQ(basis.knotMultiplicity(2), 3);
  EXPECT_EQ(basis.knotMultiplicity(0.5), 0);
}

TEST_F(BSplineBasisTest, InsertingAKnotKeepsTheOrderAndAddsOneControlPoint) {
  // The knot 1 is already present once, so it becomes a double knot and the count goes from 7 to
  // 8.
  const c_BSplineBasisFcns inserted(quadraticBasis(), 1.0);
  EXPECT_EQ(inserted.lastIndex(), 4);
  EXPECT_EQ(inserted.order(), 3);
  const std::vector<float> expected = {0, 0, 0, 1, 1, 2, 2, 2};
  EXPECT_EQ(std::vector<float>(inserted.knots(), inserted.knots() + inserted.knotCount()), expected);

  const c_BSplineBasisFcns outside(quadraticBasis(), 5.0);  // nothing to insert
  EXPECT_EQ(outside.lastIndex(), 3);
  EXPECT_EQ(outside.knotCount(), 7);
}

TEST_F(BSplineBasisTest, RefusedKnotVectorsLeaveAnEmptyBasis) {
  const float decreasing[] = {0, 0, 1, 0.5, 2, 2};
  const float notFinite[] = {0, 0, std::numeric_limits<float>::quiet_NaN(), 1, 1, 1};
  const float ok[] = {0, 0, 1, 1};
  const struct {
    int lastIndex, order;
    const float* knots;
  } cases[] = {
      {2, 3, decreasing}, {2, 3, notFinite},        {0, 3, ok},          {1, 0, ok},
      {-5, 3, ok},        {1, kMaxBasisOrder + 1, ok}, {2000000000, 3, ok}, {kMaxBasisKnots, 2, nullptr},
  };
  for (const auto& c : cases) {
    // ok holds four floats and the last case passes a null pointer, so the limits on lastIndex and
    // order have to be checked before a knot is read.
    const c_BSplineBasisFcns basis(c.lastIndex, c.order, c.knots);
    EXPECT_TRUE(basis.empty()) << c.lastIndex << " " << c.order;
    EXPECT_EQ(basis.order(), 0);
    EXPECT_EQ(basis.knotCount(), 0);
    EXPECT_EQ(basis.findSpan(0.5), -1);
    EXPECT_FALSE(basis.paramInDomain(0));
  }
  double N[4];
  RecordedDiagnostics diagnostics;
  {
    GeometryDiagnosticsScope scope(diagnostics);
    EXPECT_EQ(quadraticBasis().Evaluate(0.5, nullptr), -1);
  }
  EXPECT_EQ(diagnostics.lines, std::vector<std::string>{"W: c_BSplineBasisFcns::Evaluate: N is NULL."});
  EXPECT_EQ(c_BSplineBasisFcns(1, 2, ok).Evaluate(0.5, N), 1);
}

// Random clamped knot vectors with repeated interior knots: the values sum to 1 and each
// derivative matches a central difference of the order below.
TEST_F(BSplineBasisTest, DerivativesAgreeWithDifferencesOfTheValues) {
  std::mt19937 random(46);
  std::uniform_real_distribution<double> unit(0, 1);
  int checked = 0;
  for (int trial = 0; trial < 60; ++trial) {
    // Orders run from 2 to 5 with trial % 5 interior knots, from none to four. Order 2 is the
    // least that has a first derivative, which the sums below read.
    const int order = 2 + trial % 4, lastIndex = order - 1 + trial % 5;
    std::vector<float> knots(lastIndex + order + 1);
    for (int i = 0; i < order; ++i) knots[i] = 0, knots[knots.size() - 1 - i] = 4;
    for (int i = order; i <= lastIndex; ++i) knots[i] = static_cast<float>(4 * unit(random));
    std::sort(knots.begin(), knots.end());
    // Copying a knot onto its upper neighbour keeps the sorted order, and lastIndex > order makes
    // sure that both are interior knots.
    if (trial % 3 == 0 && lastIndex > order) knots[order + 1] = knots[order];  // a double knot
    const c_BSplineBasisFcns basis(lastIndex, order, knots.data());
    ASSERT_FALSE(basis.empty());
    const double x = 4 * unit(random);
    const int span = basis.findSpan(x);
    // Table columns are relative to the span found. If x - h or x + h fell into another span, the
    // differences would compare different basis functions.
    if (span < 0 || x - knots[span] < 1e-3 || knots[span + 1] - x < 1e-3) continue;  // stay inside one span
    BasisDerivativeTable table;
    ASSERT_EQ(basis.evaluateDerivatives(x, order - 1, table), span);
    double sum = 0, derivativeSum = 0;
    for (int r = 0; r < order; ++r) sum += table.at(0, r), derivativeSum += table.at(1, r);
    EXPECT_NEAR(sum, 1, 1e-12);
    // The values sum to the constant 1, so their slopes must cancel.
    EXPECT_NEAR(derivativeSum, 0, 1e-9);
    const double h = 1e-6;
    BasisDerivativeTable below, above;
    basis.evaluateDerivatives(x - h, order - 1, below);
    basis.evaluateDerivatives(x + h, order - 1, above);
    for (int k = 1; k < order; ++k) {
      for (int r = 0; r < order; ++r) {
        const double difference = (above.at(k - 1, r) - below.at(k - 1, r)) / (2 * h);
        EXPECT_NEAR(table.at(k, r), difference, 1e-4 * std::max(1.0, std::fabs(difference))) << trial << " " << k;
      }
    }
    double N[kMaxBasisOrder];
    ASSERT_EQ(basis.Evaluate(x, N), span);
    for (int r = 0; r < order; ++r) EXPECT_NEAR(N[r], table.at(0, r), 1e-14);
    ++checked;
  }
  // Skipped trials check nothing, so a floor on the count keeps the test from passing on an empty
  // loop.
  EXPECT_GT(checked, 40);  // the random points mostly fall inside a span
}

}  // namespace
