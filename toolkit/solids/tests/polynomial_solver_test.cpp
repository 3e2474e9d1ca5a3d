/*
 * Tests the polynomial solver from its parts up to whole random polynomials. solvePolynomial takes
 * coefficients lowest power first and answers the number of distinct real roots, in ascending
 * order with multiplicities, or a negative code when it refuses. newtonRoot, bracketRoot and
 * solveQuadratic are also called directly on inputs where a plain iteration or formula would fail.
 * Tests that may meet small leading coefficients install a recorder for the diagnostics, because
 * the solver reports those.
 */
#include "toolkit/solids/geometry/polynomial_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "toolkit/solids/geometry/angle_solver.h"
#include "toolkit/solids/geometry/geometry_diagnostics.h"
#include "toolkit/solids/tests/random_polynomials.h"
#include "toolkit/solids/tests/sat_test_support.h"
#include "toolkit/solids/tests/non_finite.h"

namespace {

// answer is the expected return value: a count of distinct roots or a negative code. roots stays
// empty where there is nothing to compare.
struct SolverCase {
  const char* name;
  std::vector<double> coefficients;  // lowest power first
  int answer;
  std::vector<PolyRoot> roots;
};

// The answer for no real roots depends on the degree: x^2 + 1 gives -2 but x^4 + 1 gives 0.
// Constant, negligible or non-finite input gives -1, and degree 21 gives -3. A leading coefficient
// of 1e-11 is dropped, whereas 1e-9 is kept and adds a far root: the three roots must sum to -1e9
// and two lie near 1 and 2, so the third is near -1e9 - 3.
TEST(PolynomialSolverTest, EdgeCasesGiveTheirRootsOrRefusals) {
  std::vector<double> degree21(22, 1.0);
  const SolverCase cases[] = {
      {"x^2 - 3x + 2", {2, -3, 1}, 2, {{1, 1}, {2, 1}}},
      {"x^3 - x", {0, -1, 0, 1}, 3, {{-1, 1}, {0, 1}, {1, 1}}},
      {"x^4", {0, 0, 0, 0, 1}, 1, {{0, 4}}},
      {"(x - 1)^2 (x + 2)", {2, -3, 0, 1}, 2, {{-2, 1}, {1, 2}}},
      {"x^2 (x - 3)", {0, 0, -3, 1}, 2, {{0, 2}, {3, 1}}},
      {"(x - 2)^3", {-8, 12, -6, 1}, 1, {{2, 3}}},
      {"monotonic x^3 + x - 2", {-2, 1, 0, 1}, 1, {{1, 1}}},
      {"x^2 + 1", {1, 0, 1}, -2, {}},
      {"x^4 + 1", {1, 0, 0, 0, 1}, 0, {}},
      {"negligible leading coefficient trimmed", {2, -3, 1, 1e-11}, 2, {{1, 1}, {2, 1}}},
      {"small leading coefficient kept", {2, -3, 1, 1e-9}, 3, {{-1e9 - 3, 1}, {1 + 1e-9, 1}, {2 - 8e-9, 1}}},
      {"degree 8, roots near 10", {43046721, -38263752, 14880348, -3306744, 459270, -40824, 2268, -72, 1}, 1, {{9, 8}}},
      {"huge", {2e300, -3e300, 1e300}, 2, {{1, 1}, {2, 1}}},
      {"all 1e-9", {1e-9, 1e-9, 1e-9}, -1, {}},
      {"constant", {5, 0, 0}, -1, {}},
      {"zero", {0, 0, 0}, -1, {}},
      {"NaN", {1, kNaN, 1}, -1, {}},
      {"infinite", {kInf, 1, 1}, -1, {}},
      {"degree 21", degree21, -3, {}},
  };
  RecordedDiagnostics diagnostics;  // small leading coefficients are reported
  GeometryDiagnosticsScope scope(diagnostics);
  for (const SolverCase& c : cases) {
    SCOPED_TRACE(c.name);
    PolyRoot roots[22];
    // The degree passed is the nominal one, so {5, 0, 0} goes in as degree 2 and the solver itself
    // has to find that it is constant.
    const int answer = solvePolynomial(c.coefficients.data(), static_cast<int>(c.coefficients.size()) - 1, roots);
    // Stops before the loop reads entries of roots that the solver did not fill.
    ASSERT_EQ(answer, c.answer);
    for (size_t i = 0; i < c.roots.size(); ++i) {
      EXPECT_NEAR(roots[i].value, c.roots[i].value, 1e-9 * std::max(1.0, std::fabs(c.roots[i].value))) << i;
      EXPECT_EQ(roots[i].multiplicity, c.roots[i].multiplicity) << i;
    }
  }
}

// Each coefficient is expected as one warning line with six decimals, lowest power first, and
// nothing may reach standard output.
TEST(PolynomialSolverTest, SmallLeadingCoefficientIsReportedToTheDiagnosticsNotStandardOutput) {
  RecordedDiagnostics diagnostics;
  GeometryDiagnosticsScope scope(diagnostics);
  const double c[] = {-1, 0.5, 1e-4};
  PolyRoot roots[2];
  testing::internal::CaptureStdout();
  const int count = solvePolynomial(c, 2, roots);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(diagnostics.lines,
            (std::vector<std::string>{"W: c[0] = -1.000000", "W: c[1] = 0.500000", "W: c[2] = 0.000100"}));
  ASSERT_EQ(count, 2);
  // The quadratic formula with a = 1e-4, b = 0.5, c = -1 gives about 1.9992 for the larger root;
  // the other lies near -5002, so it comes first.
  EXPECT_NEAR(roots[1].value, (-0.5 + std::sqrt(0.25 + 4e-4)) / 2e-4, 1e-9);

  // Emptied so that the check below sees only what the ordinary quadratic reports.
  diagnostics.lines.clear();
  const double ordinary[] = {2, -3, 1};
  solvePolynomial(ordinary, 2, roots);
  EXPECT_TRUE(diagnostics.lines.empty());
}

// The value 42 marks the output as untouched: a failed search must not write to it. In the cycling
// case p(0) = 2 and p'(0) = -2 lead to 1, then p(1) = 1 and p'(1) = 1 lead back to 0.
TEST(PolynomialSolverTest, NewtonAnswersNoRootWhereItCannotProceed) {
  double root = 42;
  const double noRealRoot[] = {1, 0, 1};  // x^2 + 1: p'(0) = 0
  EXPECT_FALSE(newtonRoot(noRealRoot, 2, 0, root));
  const double cycle[] = {2, -2, 0, 1};  // x^3 - 2x + 2 from 0 cycles 0, 1, 0, ...
  EXPECT_FALSE(newtonRoot(cycle, 3, 0, root));
  EXPECT_EQ(root, 42);
  const double square[] = {-2, 0, 1};
  ASSERT_TRUE(newtonRoot(square, 2, 1, root));
  EXPECT_NEAR(root, std::sqrt(2.0), 1e-15);
}

// In each case p is negative at lo and positive at hi, so a root lies between them; for x^2 - 2 on
// 0 .. 3 the values are -2 and 7. From 1e6 a Newton step on x^11 - 1 shrinks x only by about a
// factor of 10/11, so Newton alone would need many steps.
TEST(PolynomialSolverTest, BracketRootStaysInsideItsBracket) {
  struct Case {
    std::vector<double> c;
    double lo, hi, root;
  } cases[] = {
      {{-2, 0, 1}, 0, 3, std::sqrt(2.0)},
      {{2, -2, 0, 1}, -3, 0.5, -1.7692923542386314},  // Newton from 0 would cycle
      {{0, 0, 0, 1}, -1, 2, 0},                         // p' = 0 at the midpoint... of [-1, 1]
      {{-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0.5, 1e6, 1},  // Newton from far out crawls back
  };
  for (const Case& c : cases) {
    const double root = bracketRoot(c.c.data(), static_cast<int>(c.c.size()) - 1, c.lo, c.hi);
    EXPECT_GT(root, c.lo);
    EXPECT_LT(root, c.hi);
    EXPECT_NEAR(root, c.root, 1e-9) << c.lo;
  }
}

// Coefficients come highest power first here, the reverse of solvePolynomial. One root is answered
// both for a double root, with the flag at 1, and for a linear equation, with the flag at 0. A
// leading 1e-9 against 2 counts as linear: 2x - 4 gives 2. In the last case b squared would
// overflow, yet the roots must still be 1 and 2.
TEST(PolynomialSolverTest, QuadraticsAnswerEveryCase) {
  struct Case {
    double a, b, c;
    int answer, doubleRoot;
    double r0, r1;
  } cases[] = {
      {1, -3, 2, 2, 0, 1, 2},    {-1, 3, -2, 2, 0, 1, 2},   {1, -2, 1, 1, 1, 1, 0},
      {0, 2, -4, 1, 0, 2, 0},    {1e-9, 2, -4, 1, 0, 2, 0}, {0, 0, 1, -1, 0, 0, 0},
      {1, 0, 1, -2, 0, 0, 0},    {0, 0, 0, -1, 0, 0, 0},    {kNaN, 1, 1, -1, 0, 0, 0},
      {1e300, -3e300, 2e300, 2, 0, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    double roots[2] = {0, 0};
    // Starts at -1 because the flag is expected to be written even when the equation is refused.
    int doubleRoot = -1;
    ASSERT_EQ(solveQuadratic(c.a, c.b, c.c, roots, doubleRoot), c.answer) << c.b;
    EXPECT_EQ(doubleRoot, c.doubleRoot);
    // Only as many roots are compared as were answered; the remaining zeros in the table are
    // fillers.
    if (c.answer >= 1) EXPECT_NEAR(roots[0], c.r0, 1e-12);
    if (c.answer == 2) EXPECT_NEAR(roots[1], c.r1, 1e-12);
  }
}

// The roots of 500 seeded random polynomials of degree 2 to 8 with known roots, some double.
TEST(PolynomialSolverTest, RandomPolynomialsGiveTheirKnownRootsAndMultiplicities) {
  RandomPolynomials random(44);
  for (int n = 0; n < 500; ++n) {
    const KnownRootPolynomial p = random.make(random.integer(2, 8));
    SCOPED_TRACE(testing::Message() << "polynomial " << n << " of degree " << p.degree());
    PolyRoot roots[8];
    const int count = solvePolynomial(p.coefficients.data(), p.degree(), roots);
    // A double root counts once, and both lists are ascending, so roots can be matched by index.
    ASSERT_EQ(count, static_cast<int>(p.roots.size()));
    for (int i = 0; i < count; ++i) {
      const PolyRoot& expected = p.roots[static_cast<size_t>(i)];
      EXPECT_NEAR(roots[i].value, expected.value, 1e-7 * std::max(1.0, std::fabs(expected.value)));
      EXPECT_EQ(roots[i].multiplicity, expected.multiplicity);
    }
  }
}

TEST(PolynomialSolverTest, RandomCoefficientsGiveFiniteAscendingRoots) {
  RecordedDiagnostics diagnostics;  // small leading coefficients are reported
  GeometryDiagnosticsScope scope(diagnostics);
  RandomPolynomials random(7);
  for (int n = 0; n < 300; ++n) {
    const int degree = random.integer(1, 20);
    std::vector<double> c(static_cast<size_t>(degree) + 1);
    // Magnitudes run from 1e-12 to 1e12 within one polynomial, so the leading coefficient is often
    // tiny beside the others.
    for (double& x : c) x = random.uniform(-1, 1) * std::pow(10.0, random.integer(-12, 12));
    PolyRoot roots[20];
    const int count = solvePolynomial(c.data(), degree, roots);
    // A refusal is allowed: a negative answer passes this check and skips the loop.
    ASSERT_LE(count, degree);
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(std::isfinite(roots[i].value)) << n;
      // The comparison is strict, so the same value must not be listed twice; a repeated root
      // belongs in the multiplicity.
      if (i > 0) EXPECT_LT(roots[i - 1].value, roots[i].value) << n;
    }
  }
}

}  // namespace
