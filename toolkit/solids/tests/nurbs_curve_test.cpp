/*
 * Exercises the general rational curve: evaluation, derivatives, inversion, knot insertion,
 * printing, cloning and transforming. Evaluation outside the domain answers the origin, and a
 * failed inversion answers a parameter beyond the domain, so paramIsValid tells a caller whether
 * the inversion worked. Constructor input that cannot make a curve leaves it empty, and the empty
 * curve must still answer each query made here. The last test replaces hand-made shapes with
 * random cubics from a fixed seed, so a failing trial can be repeated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

#include "toolkit/solids/tests/geometry_test_support.h"
#include "toolkit/solids/geometry/geometry_diagnostics.h"
#include "toolkit/solids/geometry/nurbs_curve.h"
#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/geometry/transform_matrix.h"
#include "toolkit/solids/tests/nurbs_test_support.h"
#include "toolkit/solids/tests/sat_test_support.h"

namespace {

using NURBSCurveTest = SolidGeometryTest;

// The segment is linear over [0, 1], so a parameter t stands for x = 2t. A point off the curve
// inverts to the foot nearest to it: (1, 5, 0) gives 0.5.
TEST_F(NURBSCurveTest, StraightSegmentEvaluatesInvertsAndAnswersTheOriginOutsideItsDomain) {
  const c_NURBSCurve segment(aPoint(0, 0, 0), aPoint(2, 0, 0));
  EXPECT_STREQ(segment.typeName(), "c_NURBSCurve");
  aPoint p;
  segment.getPointAt(0.5, p);
  expectNear(p, aPoint(1, 0, 0));
  EXPECT_NEAR(segment.getParameterOf(aPoint(1, 5, 0)), 0.5, 1e-9);
  segment.getPointAt(1.5, p);
  expectNear(p, aPoint(0, 0, 0));
  EXPECT_TRUE(segment.contains(aPoint(0.5, 0, 0)));
  EXPECT_FALSE(segment.contains(aPoint(0.5, 0.1, 0)));
  EXPECT_FALSE(segment.isClosed());

  // The tangent is taken at the foot (1, 0, 0) of the given point and is not normalized: its
  // length 2 is the change of x per unit of t.
  const aVector tangent = segment.tangentAt(aPoint(1, 1, 0));
  EXPECT_NEAR(tangent.x, 2, 1e-12);
  EXPECT_NEAR(tangent.y, 0, 1e-12);

  // C[k] receives the k-th derivative, with C[0] the point itself. Orders 1 to 4 are the range
  // tested here: 0 and 5 are refused, as is a parameter outside the domain.
  aPoint C[6];
  EXPECT_FALSE(segment.derivativePoints(0.5, 5, C));
  EXPECT_FALSE(segment.derivativePoints(0.5, 0, C));
  EXPECT_FALSE(segment.derivativePoints(1.5, 2, C));
  ASSERT_TRUE(segment.derivativePoints(0.25, 4, C));
  expectNear(C[0], aPoint(0.5, 0, 0));
  expectNear(C[1], aPoint(2, 0, 0));
  expectNear(C[2], aPoint(0, 0, 0));

  // The range runs from t0 to t1 in the direction of the flag: 0.5 lies between 1 and 0 going
  // backward but not going forward. The ends belong to the range.
  const struct {
    double t, t0, t1;
    bool forward, inside;
  } ranges[] = {{0.5, 1, 0, false, true}, {0.5, 1, 0, true, false}, {0.5, 0, 1, true, true}, {1, 0, 1, true, true},
                {0.5, 0, 1, false, false}};
  for (const auto& r : ranges) EXPECT_EQ(segment.paramInRange(r.t, r.t0, r.t1, r.forward), r.inside) << r.t0;
}

// A parabola (s, s^2) over [0, T]: from a point behind its start the first Newton step
// meets a zero second derivative of the distance, so the inversion fails with -4 and
// answers 30 times the scale (1 below maxParam 1, else maxParam + 1 truncated).
TEST_F(NURBSCurveTest, FailedInversionsAnswerSentinelsBeyondTheDomain) {
  const WeightedPoint points[] = {{0, 0, 0, 1}, {0.5, 0, 0, 1}, {1, 1, 0, 1}};
  // At s = 0 the tangent is (1, 0), the second derivative (0, 2) and the vector from this point to
  // the curve (1, -0.5). Newton's divisor is then 2 x (-0.5) + 1 x 1 = 0.
  const aPoint behindStart(-1, 0.5, 0);
  for (const auto& [T, expected] : {std::pair{0.6f, 30.0}, std::pair{2.3f, 90.0}}) {
    const float knots[] = {0, 0, 0, T, T, T};
    const c_NURBSCurve parabola(points, 3, knots, 6);
    double t = -1;
    EXPECT_EQ(parabola.try_getParameterOf(behindStart, 100, t), c_NURBSCurve::kFlatCurvature);
    EXPECT_EQ(parabola.getParameterOf(behindStart), expected);
    EXPECT_FALSE(parabola.paramIsValid(expected));
    EXPECT_FALSE(parabola.contains(behindStart));
  }
  const c_NURBSCurve point(aPoint(1, 1, 1), aPoint(1, 1, 1));  // no tangent anywhere
  // The multiple of the scale tells the failures apart: 10 for an empty curve, 20 where there is
  // no tangent, 30 for flat curvature.
  EXPECT_EQ(point.getParameterOf(aPoint(0, 0, 0)), 40);  // code -2, maxParam 1: scale 2
  EXPECT_EQ(point.getParameterOf(aPoint(1, 1, 1)), 0);  // on the point itself
  EXPECT_EQ(c_NURBSCurve().getParameterOf(aPoint(0, 0, 0)), 10);
}

// Input a file could carry: each is refused as a whole and the curve answers neutrally.
TEST_F(NURBSCurveTest, BadControlPointsAndKnotsGiveAnEmptyCurve) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const WeightedPoint good[] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 1, 0, 1}};
  const WeightedPoint zeroWeight[] = {{0, 0, 0, 1}, {1, 0, 0, 0}, {2, 1, 0, 1}};
  // The points are homogeneous, so (-1, 0, 0, -1) projects to the ordinary point (1, 0, 0); only
  // the sign of its weight is the reason to refuse it.
  const WeightedPoint negativeWeight[] = {{0, 0, 0, 1}, {-1, 0, 0, -1}, {2, 1, 0, 1}};
  const WeightedPoint notFinite[] = {{0, 0, 0, 1}, {nan, 0, 0, 1}, {2, inf, 0, 1}};
  // Every component is a finite float and the weights are positive, yet the projected x is 3e38 /
  // 1e-30 = 3e68, far beyond a float.
  const WeightedPoint overflowing[] = {{0, 0, 0, 1}, {3e38f, 0, 0, 1e-30f}, {2, 1, 0, 1}};
  const float knots[] = {0, 0, 0, 1, 1, 1};
  const float decreasing[] = {0, 0, 1, 0.5f, 1, 1};
  // The order is the knot count less the point count, so 3 points with 3 knots have order 0.
  // Counts of 40 or 2000000000 exceed the arrays given here and have to be refused before anything
  // is read; the last of these even has a plausible order of 3.
  const struct {
    const WeightedPoint* points;
    int n;
    const float* knots;
    int m;
  } cases[] = {
      {zeroWeight, 3, knots, 6}, {negativeWeight, 3, knots, 6}, {notFinite, 3, knots, 6}, {overflowing, 3, knots, 6},
      {good, 3, decreasing, 6},  {good, 3, knots, 3},           {good, 0, knots, 6},      {nullptr, 3, knots, 6},
      {good, 3, nullptr, 6},     {good, -3, knots, 6},          {good, 3, knots, 40},     {good, 2000000000, knots, 2000000003},
      {good, 2, knots, 6},  // two control points cannot carry the order 4 the six knots give
  };
  for (const auto& c : cases) {
    const c_NURBSCurve curve(c.points, c.n, c.knots, c.m);
    EXPECT_TRUE(curve.empty()) << c.n << " " << c.m;
    EXPECT_EQ(curve.controlPointCount(), 0);
    EXPECT_FALSE(curve.paramIsValid(0.5));
    // Starting from (9, 9, 9) shows that the origin is really written, not just left over.
    aPoint p(9, 9, 9);
    curve.getPointAt(0.5, p);
    expectNear(p, aPoint(0, 0, 0));
    EXPECT_EQ(curve.getParameterOf(aPoint(1, 0, 0)), 10);
    aPoint C[3];
    EXPECT_FALSE(curve.derivativePoints(0.5, 2, C));
  }
  // The same points and knots unspoiled make a curve, so the refusals above come from the one
  // thing changed in each case.
  EXPECT_FALSE(c_NURBSCurve(good, 3, knots, 6).empty());
}

// Degenerate but acceptable curves end their inversions within bounds and answer neutrally.
TEST_F(NURBSCurveTest, DegenerateCurvesAnswerNeutrally) {
  const WeightedPoint points[] = {{0, 0, 0, 1}, {1, 0, 0, 1}};
  const float collapsed[] = {1, 1, 1, 1};  // first and last knot equal
  const c_NURBSCurve curve(points, 2, collapsed, 4);
  ASSERT_FALSE(curve.empty());
  aPoint p(9, 9, 9);
  // 1 is the only value between the first and last knot, but no span has any length there, so
  // evaluation falls back to the origin.
  curve.getPointAt(1, p);
  expectNear(p, aPoint(0, 0, 0));
  EXPECT_FALSE(curve.paramIsValid(curve.getParameterOf(aPoint(0.5, 1, 0))));

  const c_NURBSCurve segment(aPoint(0, 0, 0), aPoint(2, 0, 0));
  // Comparisons with NaN are false, so a range test that only rejects values below or above the
  // domain would let it through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(segment.paramIsValid(segment.getParameterOf(aPoint(nan, 0, 0))));
  segment.getPointAt(nan, p);
  expectNear(p, aPoint(0, 0, 0));
}

TEST_F(NURBSCurveTest, ClosedWhenTheEndControlPointsMeetPrintsCopiesAndMoves) {
  // The second point is stored multiplied by its weight: (2, 0, 0, 2) stands for (1, 0, 0). The
  // text below prints these stored values, after the point count 4 and the order 7 - 4 = 3.
  const WeightedPoint loop[] = {{0, 0, 0, 1}, {2, 0, 0, 2}, {0, 1, 0, 1}, {0, 0, 0, 1}};
  const float knots[] = {0, 0, 0, 0.5f, 1, 1, 1};
  const c_NURBSCurve curve(loop, 4, knots, 7);
  EXPECT_TRUE(curve.isClosed());
  std::ostringstream text;
  curve.print(text);
  EXPECT_EQ(text.str(),
            "c_NURBSCurve 4 3\n\t0 0 0 1 \n\t2 0 0 2 \n\t0 1 0 1 \n\t0 0 0 1 \n\t0 0 0 0.5 1 1 1 \n");
  const std::unique_ptr<c_Curve> copy = curve.clone();
  ASSERT_NE(copy, nullptr);
  aPoint a, b;
  curve.getPointAt(0.3, a);
  copy->getPointAt(0.3, b);
  EXPECT_TRUE(a.equals(b));
  EXPECT_FALSE(curve.isEqualTo(*copy));

  // The translation (1, 2, 3) stands in the last column. On homogeneous points it must be
  // multiplied by the weight: (2, 0, 0, 2) becomes (4, 4, 6, 2), which is (2, 2, 3) once
  // projected.
  copy->transform(aMatrix(std::array<double, 16>{1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1}));
  copy->getPointAt(0.3, b);
  EXPECT_LT(b.distance(a + aVector(1, 2, 3)), 1e-6);  // weights kept: the same curve, moved
}

// Random rational cubics: knot insertion keeps the curve, and inversion finds the parameters
// of points on it.
TEST_F(NURBSCurveTest, KnotInsertionKeepsTheCurveAndInversionFindsParameters) {
  std::mt19937 random(4124);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 40; ++trial) {
    const c_NURBSCurve curve = randomRationalCubic(random);
    const double x = curve.minParam() + unit(random) * (curve.maxParam() - curve.minParam());
    const c_NURBSCurve refined(curve, x);
    ASSERT_EQ(refined.controlPointCount(), curve.controlPointCount() + 1);
    for (int i = 0; i <= 20; ++i) {
      const double t = curve.minParam() + i * (curve.maxParam() - curve.minParam()) / 20;
      aPoint a, b;
      curve.getPointAt(t, a);
      refined.getPointAt(t, b);
      // The tolerance grows with the point's distance from the origin, because control points are
      // held in single precision, but never falls below 1e-6.
      EXPECT_LE(a.distance(b), 1e-6 * std::max(1.0, aVector(a).length())) << trial << " " << t;
    }
    // Keeps t within the middle 90 percent of the domain, away from both ends.
    const double t = curve.minParam() + (0.05 + 0.9 * unit(random)) * (curve.maxParam() - curve.minParam());
    double found = 0;
    EXPECT_LE(inversionRoundTripGap(curve, t, found), 1e-5) << trial;
  }
}

}  // namespace
