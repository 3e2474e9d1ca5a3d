#include "toolkit/solids/geometry/angle_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "toolkit/solids/geometry/geometry_diagnostics.h"
#include "toolkit/solids/geometry/point_vector.h"
#include "toolkit/solids/tests/non_finite.h"
#include "toolkit/solids/tests/random_polynomials.h"
#include "toolkit/solids/tests/sat_test_support.h"

namespace {

TEST(AngleSolverTest, QuadraticEdgeCases) {
  struct Case {
    const char* name;
    double a, b, c;
    int answer;
    std::vector<PolyRoot> angles;
  } cases[] = {
      {"cos = 0", -1, 0, 1, 2, {{-kSolidHalfPi, 1}, {kSolidHalfPi, 1}}},
      {"sin = 0: t = 0 and the shifted pass's pi", 0, 1, 0, 2, {{0, 1}, {kSolidPi, 1}}},
      {"cos = -1: a double root", 0, 0, 2, -1, {{kSolidPi, 2}}},  // pass 2 still writes pi
      {"cos = 1", -2, 0, 0, -2, {{0, 2}}},
      {"a = b = 0, c = 1", 0, 0, 1, -1, {{kSolidPi, 2}}},
      {"every coefficient 0", 0, 0, 0, -12, {}},
      {"cos = 2: no angle", -3, 0, -1, 0, {}},
      {"not finite", kNaN, 0, 1, -3, {}},
      {"huge", -1e300, 0, 1e300, 2, {{-kSolidHalfPi, 1}, {kSolidHalfPi, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PolyRoot angles[4];
    ASSERT_EQ(solveAngleQuadratic(c.a, c.b, c.c, angles), c.answer);
    for (size_t i = 0; i < c.angles.size(); ++i) {
      EXPECT_NEAR(angles[i].value, c.angles[i].value, 1e-12) << i;
      EXPECT_EQ(angles[i].multiplicity, c.angles[i].multiplicity) << i;
    }
  }
}

// A cos theta + B sin theta + C = 0 is (C - A) t^2 + 2 B t + (A + C) = 0 in t = tan(theta / 2).
TEST(AngleSolverTest, RandomQuadraticsGiveTheAnglesOfTheirEquation) {
  RandomPolynomials random(162);
  for (int n = 0; n < 200; ++n) {
    const double a = random.uniform(-5, 5), b = random.uniform(-5, 5), c = random.uniform(-5, 5);
    PolyRoot angles[4];
    const int count = solveAngleQuadratic(c - a, 2 * b, a + c, angles);
    ASSERT_EQ(count, c * c < a * a + b * b ? 2 : 0) << n;
    for (int i = 0; i < count; ++i) {
      EXPECT_NEAR(a * std::cos(angles[i].value) + b * std::sin(angles[i].value) + c, 0, 1e-9) << n;
      EXPECT_GT(angles[i].value, -kSolidPi);
      EXPECT_LE(angles[i].value, kSolidPi);
    }
    if (count == 2) EXPECT_LT(angles[0].value, angles[1].value);
  }
}

// The quartic sum c_i t^i with t = tan(theta / 2), times cos^4(theta / 2): zero at the same
// angles, finite everywhere and periodic when the shifted pass is the right one.
double quarticForm(const double* c, double theta) {
  const double s = std::sin(theta / 2), k = std::cos(theta / 2);
  double sum = 0;
  for (int i = 0; i <= 4; ++i) sum += c[i] * std::pow(s, i) * std::pow(k, 4 - i);
  return sum;
}

int signChanges(const double* c) {
  constexpr int kSteps = 20000;
  int changes = 0;
  double previous = quarticForm(c, -kSolidPi);
  for (int i = 1; i <= kSteps; ++i) {
    const double value = quarticForm(c, -kSolidPi + kSolidTwoPi * i / kSteps);
    if ((value < 0) != (previous < 0)) ++changes;
    previous = value;
  }
  return changes;
}

// solveAngleQuartic for quartics whose t and t^3 coefficients are equal, the unsigned form
// for opposite ones: every angle of the equation on the whole circle is found once.
TEST(AngleSolverTest, RandomQuarticsFindEveryAngleOfTheirEquation) {
  RecordedDiagnostics diagnostics;
  GeometryDiagnosticsScope scope(diagnostics);
  RandomPolynomials random(4162);
  for (const bool unsignedForm : {false, true}) {
    for (int n = 0; n < 100; ++n) {
      SCOPED_TRACE(testing::Message() << (unsignedForm ? "unsigned " : "signed ") << n);
      double c[5];
      for (double& x : c) x = random.uniform(-3, 3);
      c[3] = unsignedForm ? -c[1] : c[1];
      PolyRoot angles[4];
      const int count = unsignedForm ? solveAngleQuarticUnsigned(c, angles) : solveAngleQuartic(c, angles);
      EXPECT_EQ(count, signChanges(c));
      for (int i = 0; i < count; ++i) EXPECT_NEAR(quarticForm(c, angles[i].value), 0, 1e-9);
    }
  }
}

TEST(AngleSolverTest, QuarticWithDoubleRootsAtQuarterTurnsAndBadInput) {
  const double square[] = {1, 0, -2, 0, 1};  // (t^2 - 1)^2: theta = +-pi/2, twice each
  PolyRoot angles[4];
  ASSERT_EQ(solveAngleQuartic(square, angles), 2);
  EXPECT_NEAR(angles[0].value, -kSolidHalfPi, 1e-12);
  EXPECT_NEAR(angles[1].value, kSolidHalfPi, 1e-12);
  EXPECT_EQ(angles[0].multiplicity, 2);
  const double bad[] = {1, kNaN, 0, 0, 1}, zero[] = {0, 0, 0, 0, 0};
  EXPECT_EQ(solveAngleQuartic(bad, angles), 0);
  EXPECT_EQ(solveAngleQuarticUnsigned(zero, angles), 0);
}

}  // namespace
