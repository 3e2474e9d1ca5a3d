/*
 * Tests NURBS curves against answers known by other means: the unit circle, central differences of
 * the curve's own values, and small knot vectors that can be worked by hand. Later tests cover
 * parameters outside the range, definitions that are refused or only reported, and fit points kept
 * beside the control data. Reports are observed in two ways: qvCodeThrownBy yields the code when a
 * call throws, while a QvGeRecordingHook in scope collects the codes and lets the call return, so
 * the curve can be examined afterwards.
 */
#include "kit/ge/nurb_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ge_test_support.h"
#include "nurb_test_support.h"
#include "kit/ge/ge_messages.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

TEST(GeNurbCurveTest, RationalQuarterCircleLiesOnTheCircle) {
  const QvGeNurbCurve3d arc = quarterCircle();
  EXPECT_TRUE(arc.isRational());
  // Dividing by 49 makes the 50 samples include both ends, 0 and 1.
  for (int i = 0; i < 50; ++i) {
    const QvGePoint3d p = arc.evaluatePoint(i / 49.0);
    EXPECT_NEAR(p.asVector().length(), 1, 1e-12) << i;
    EXPECT_EQ(p.z, 0);
  }
  expectPoint(arc.evaluatePoint(0.5), {std::sqrt(0.5), std::sqrt(0.5), 0}, 1e-12);
  QvArray<QvGeVector3d> derivatives;
  for (double u : {0.0, 0.3, 0.77, 1.0}) {  // the tangent is perpendicular to the radius
    const QvGePoint3d p = arc.evaluateDerivatives(u, 2, derivatives);
    ASSERT_EQ(derivatives.length(), 2u);
    EXPECT_NEAR(p.asVector().dot(derivatives[0]), 0, 1e-12) << u;
    // A zero derivative would pass the perpendicularity check, so the length is bounded from below
    // too.
    EXPECT_GT(derivatives[0].length(), 1);
  }
  // The array still holds the loop's last parameter, 1.0, so that value has to stay last in the
  // list.
  expectVector(derivatives[0].unitCopy(), {-1, 0, 0}, 1e-12);  // at (0, 1)

  QvGeNurbCurve2d flat;
  // At 0.5 the basis values are 1/4, 1/2, 1/4, so x = (0.25 + 0.5 * 0.7071) / (0.5 + 0.5 * 0.7071)
  // = 0.6036 / 0.8536 = 0.7071. Without the middle weight the point would be (0.75, 0.75), outside
  // the circle.
  flat.setDefinition(2, knots({0, 0, 0, 1, 1, 1}), arrayOf<QvGePoint2d>({{1, 0}, {1, 1}, {0, 1}}),
                     arrayOf<double>({1, std::sqrt(0.5), 1}));
  for (int i = 0; i < 50; ++i)
    EXPECT_NEAR(flat.evaluatePoint(i / 49.0).asVector().length(), 1, 1e-12);
  QvGeLine2d line;
  EXPECT_FALSE(flat.isLinear(line));
}

TEST(GeNurbCurveTest, DerivativesMatchDifferences) {
  QvGeNurbCurve3d curve = clampedCubic();
  // One weight other than 1 makes the cubic rational, so the derivatives must include the changing
  // denominator.
  curve.setWeightAt(2, 3.0);
  const double h = 1e-6;
  for (double u : {0.2, 0.9, 1.5}) {
    QvArray<QvGeVector3d> d;
    const QvGePoint3d p = curve.evaluateDerivatives(u, 4, d);
    expectPoint(p, curve.evaluatePoint(u), 1e-12);
    const QvGeVector3d difference =
        (curve.evaluatePoint(u + h) - curve.evaluatePoint(u - h)) / (2 * h);
    expectVector(d[0], difference, 1e-6);
    QvArray<QvGeVector3d> dPlus, dMinus;
    curve.evaluateDerivatives(u + h, 1, dPlus);
    curve.evaluateDerivatives(u - h, 1, dMinus);
    // The second derivative is checked by differencing first derivatives. A second difference of
    // points would divide by h * h = 1e-12 and blow rounding of about 1e-16 up to the size of the
    // tolerance.
    expectVector(d[1], (dPlus[0] - dMinus[0]) / (2 * h), 1e-4);
  }
  QvArray<QvGeVector3d> d;
  clampedCubic().evaluateDerivatives(0.5, 5, d);
  ASSERT_EQ(d.length(), 5u);
  expectVector(d[3], {0, 0, 0}, 0);  // above the degree of a polynomial curve
  // A rational curve's derivatives go on above its degree: each order is the difference
  // quotient of the one below, up to the fourth.
  const QvGeNurbCurve3d arc = quarterCircle();
  for (double u : {0.1, 0.5, 0.8}) {
    QvArray<QvGeVector3d> at, plus, minus;
    arc.evaluateDerivatives(u, 4, at);
    arc.evaluateDerivatives(u + h, 4, plus);
    arc.evaluateDerivatives(u - h, 4, minus);
    ASSERT_EQ(at.length(), 4u);
    // Element k holds order k + 1, since the point itself is returned and not stored. The loop
    // starts at 1 because order 1 has no lower order in the array to difference.
    for (std::uint32_t k = 1; k < 4; ++k) {
      const QvGeVector3d quotient = (plus[k - 1] - minus[k - 1]) / (2 * h);
      EXPECT_GT(at[k].length(), 0.1) << u << " order " << k + 1;
      // The allowance grows with the quotient, because the absolute error grows with the size of
      // the derivative.
      EXPECT_LT((at[k] - quotient).length(), 1e-4 * (1 + quotient.length())) << u << " order " << k + 1;
    }
  }
}

TEST(GeNurbCurveTest, ParametersOutsideTheRange) {
  const QvGeNurbCurve3d open = clampedCubic();
  expectPoint(open.evaluatePoint(2), {4, 0, 2}, 1e-12);
  // Past the end of an open curve the parameter is held 1e-9 inside the range, whereas 2 itself
  // gives the end point. The zero tolerance requires the two results to be identical.
  expectPoint(open.evaluatePoint(2.5), open.evaluatePoint(2 - 1e-9), 0);
  expectPoint(open.evaluatePoint(-7), {0, 0, 0}, 1e-12);

  // Six points of degree 2 take 6 + 2 + 1 = 9 knots, and the range runs from knot 2 to knot 6,
  // that is 0 to 4. Parameters wrap by that period: -1 becomes 3, and 9 becomes 9 - 2 * 4 = 1.
  const QvGeNurbCurve3d periodic(
      2, knots({-2, -1, 0, 1, 2, 3, 4, 5, 6}),
      arrayOf<QvGePoint3d>({{0, 0, 0}, {1, 3, 0}, {2, 0, 0}, {3, 3, 0}, {4, 0, 0}, {5, 3, 0}}),
      QvGeDoubleArray(), true);
  QvGeInterval range;
  periodic.getInterval(range);
  EXPECT_TRUE(range.equalsExactly(QvGeInterval(0, 4)));
  expectPoint(periodic.evaluatePoint(-1), periodic.evaluatePoint(3), 1e-12);
  expectPoint(periodic.evaluatePoint(9), periodic.evaluatePoint(1), 1e-12);
  // Doubles near 4e12 are about 5e-4 apart, hence the loose tolerance.
  expectPoint(periodic.evaluatePoint(4e12 + 1), periodic.evaluatePoint(1), 1e-3);

  QvGeNurbCurve3d bounded = clampedCubic();
  EXPECT_TRUE(bounded.setInterval(QvGeInterval(1, 2)));
  EXPECT_EQ(bounded.startParameter(), 1);
  EXPECT_EQ(bounded.endParameter(), 2);
  expectPoint(bounded.startPoint(), bounded.evaluatePoint(1), 0);
  // An open curve refuses an interval that leaves its knot range of 0 to 2, even at one end only.
  EXPECT_FALSE(bounded.setInterval(QvGeInterval(1, 2.5)));
  EXPECT_FALSE(bounded.setInterval(QvGeInterval()));
  QvGeNurbCurve3d closedLoop(1, knots({0, 0, 1, 2, 3, 3}),
                             arrayOf<QvGePoint3d>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}),
                             QvGeDoubleArray());
  EXPECT_TRUE(closedLoop.isClosed());
  // The first and last points coincide, so the interval may run past the last knot, 3, and even be
  // longer than the whole range.
  EXPECT_TRUE(closedLoop.setInterval(QvGeInterval(1, 5)));

  // Knots 3 and 4 bound the only full span, 0 to 1, and at 1 the last control point has a basis
  // value of just 1/4. The end point must still be that control point exactly.
  const QvGeNurbCurve3d shortEnd(3, knots({0, 0, 0, 0, 1, 2, 2, 2}),
                                 arrayOf<QvGePoint3d>({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}}),
                                 QvGeDoubleArray());
  expectPoint(shortEnd.endPoint(), {3, 0, 0}, 0);  // the last three knots coincide
}

TEST(GeNurbCurveTest, DefinitionsFromDrawingsAreChecked) {
  QvGeNurbCurve3d curve = quarterCircle();
  const QvGePoint3dArray three = arrayOf<QvGePoint3d>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  struct Case {
    const char* name;
    int degree;
    std::vector<double> knots;
    std::vector<double> weights;
  };
  // Three points of degree 2 need 3 + 2 + 1 = 6 knots, so five are refused. Weights are either
  // absent or one per point, so two are refused.
  const Case bad[] = {
      {"knot count", 2, {0, 0, 0, 1, 1}, {}},           {"degree 0", 0, {0, 1, 2}, {}},
      {"huge degree", 1 << 30, {0, 0, 0, 1, 1, 1}, {}}, {"negative degree", -4, {0, 1}, {}},
      {"weights", 2, {0, 0, 0, 1, 1, 1}, {1, 1}},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(qvCodeThrownBy([&] {
                curve.setDefinition(c.degree, knots(c.knots), three, arrayOf(c.weights));
              }),
              5u);
    // The same definition is given again with the hook in place, so the call returns and the curve
    // can be checked for changes.
    QvGeRecordingHook hook;
    curve.setDefinition(c.degree, knots(c.knots), three, arrayOf(c.weights));
    EXPECT_EQ(curve.degree(), 2);  // unchanged
    // Some bad cases are of degree 2 themselves, so the degree alone proves little. The refused
    // points all lie on the x axis and could not give this point.
    expectPoint(curve.evaluatePoint(0.5), {std::sqrt(0.5), std::sqrt(0.5), 0}, 1e-12);
  }

  // The count of six is right and only the order is wrong, so this is reported with a different
  // code and, unlike the cases above, still stored.
  const QvGeKnotVector decreasing = knots({0, 0, 0, 2, 1, 1});
  EXPECT_EQ(qvCodeThrownBy([&] { curve.setDefinition(2, decreasing, three, QvGeDoubleArray()); }),
            144u);
  QvGeRecordingHook hook;
  curve.setDefinition(2, decreasing, three, QvGeDoubleArray());
  EXPECT_EQ(hook.codes(), std::vector<QvResultCode>{eQvGeGeneralModelingFailure});
  EXPECT_EQ(curve.knotAt(3), 2);  // kept as given
  curve.evaluatePoint(1.5);       // evaluated without reading outside the arrays
  curve.setKnotAt(3, 0.5);
  EXPECT_EQ(hook.codes().back(), eQvGeGeneralModelingFailure);
}

TEST(GeNurbCurveTest, CurvesWithoutASpanAnswerTheZeroPoint) {
  EXPECT_EQ(QvGeNurbCurve3d().degree(), 0);
  EXPECT_EQ(QvGeNurbCurve3d().knotCount(), 0);
  EXPECT_FALSE(QvGeNurbCurve3d().isRational());
  expectPoint(QvGeNurbCurve3d().evaluatePoint(0.5), {0, 0, 0}, 0);
  // The knot count is valid, 2 + 1 + 1 = 4, but the range from 3 to 3 is empty. The control points
  // lie away from the origin, so the zero point cannot come from them.
  const QvGeNurbCurve3d flat(1, knots({3, 3, 3, 3}), arrayOf<QvGePoint3d>({{1, 1, 1}, {2, 2, 2}}),
                             QvGeDoubleArray());
  for (double u : {3.0, 2.0, 4.0}) expectPoint(flat.evaluatePoint(u), {0, 0, 0}, 0);
  QvGePoint3dArray points;
  flat.samplePoints(3, 3, 0, points);
  EXPECT_EQ(points.length(), 0u);  // no span to walk
  // A parameter that is not a number is an error, unlike an empty range, which just yields no
  // points.
  EXPECT_EQ(qvCodeThrownBy([&] { flat.samplePoints(0, NAN, 0, points); }), 5u);
}

TEST(GeNurbCurveTest, FitDataIsKeptBesideTheFit) {
  QvGeNurbCurve3d curve;
  const QvGePoint3dArray fit = arrayOf<QvGePoint3d>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  // The start tangent is stored at unit length, so {0, 2, 0} reads back as {0, 1, 0}. A zero
  // vector means that the tangent is not defined.
  curve.setFitData(fit, {0, 2, 0}, {0, 0, 0}, {1e-6, 1e-6});
  EXPECT_TRUE(curve.hasFitData());
  QvGePoint3dArray points;
  QvGeTolerance tolerance;
  bool tangents = false;
  QvGeVector3d start, end;
  EXPECT_TRUE(curve.fitData(points, tolerance, tangents, start, end));
  EXPECT_EQ(points.begin(), fit.begin());  // shared, unchanged
  EXPECT_EQ(tolerance.equalPoint, 1e-6);
  EXPECT_TRUE(tangents);
  expectVector(start, {0, 1, 0}, 0);
  // Each flag starts as the opposite of the expected answer, so a call that wrote nothing would
  // fail.
  bool startDefined = false, endDefined = true;
  curve.fitTangentsWithFlags(start, end, startDefined, endDefined);
  EXPECT_TRUE(startDefined);
  EXPECT_FALSE(endDefined);
  QvGePoint3d point;
  // A fit point index past the end answers false, whereas a control point index past the end
  // throws.
  EXPECT_FALSE(curve.fitPointAt(3, point));
  EXPECT_TRUE(curve.fitPointAt(2, point));
  EXPECT_EQ(curve.degree(), 3);
  EXPECT_EQ(curve.controlPointCount(), 5);
  EXPECT_TRUE(curve.hasFitData());  // the fit keeps the fit points
  // Five control points of degree 3 have nine knots, of which knot 4 is the single interior one.
  // The curve passes through the middle fit point there.
  expectPoint(curve.evaluatePoint(curve.knotAt(4)), {1, 1, 0}, 1e-12);

  QvGeNurbCurve3d copy = quarterCircle();
  QvGeNurbCurve3d other = copy;
  // Writing to one copy must not reach the other.
  other.setControlPointAt(1, {5, 5, 5});
  expectPoint(copy.controlPointAt(1), {1, 1, 0}, 0);
  EXPECT_EQ(qvCodeThrownBy([&] { other.controlPointAt(3); }), 28u);
  std::unique_ptr<QvGeEntity3d> cloned(copy.clone());
  EXPECT_TRUE(cloned->isOfKind(kSplineEnt3d));
}

// A 2D curve's fit data keeps the periodic flag given with it apart from the curve's own; new
// control data drops the fit data, the flag with it.
TEST(GeNurbCurveTest, The2dFitDataKeepsItsPeriodicFlagUntilTheControlDataChanges) {
  const QvGePoint2dArray fit = arrayOf<QvGePoint2d>({{0, 0}, {1, 1}, {2, 0}});
  QvGeNurbCurve2d curve;
  curve.storeFitData(fit, {1, 0}, {}, true);
  EXPECT_TRUE(curve.fitPeriodic());
  EXPECT_FALSE(curve.isPeriodicFlagged());
  EXPECT_TRUE(curve.hasStartTangent());
  // Leaving the flag out clears it; the earlier value is not carried over.
  curve.storeFitData(fit, {1, 0}, {});
  EXPECT_FALSE(curve.fitPeriodic());
  curve.storeFitData(fit, {1, 0}, {}, true);
  const double knots[] = {0, 0, 0, 1, 1, 1};
  curve.setDefinition(2, QvGeKnotVector(6, knots), fit, QvGeDoubleArray());
  EXPECT_TRUE(curve.fitPoints().isEmpty());
  EXPECT_FALSE(curve.fitPeriodic());
}

}  // namespace

namespace {

TEST(GeNurbCurveTest, FitDataEditsAndSpanSums) {
  QvGeNurbCurve3d curve;
  const QvGePoint3dArray fit = arrayOf<QvGePoint3d>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  EXPECT_FALSE(curve.setFitTolerance({1e-3, 1e-3}));  // no fit points yet
  curve.setFitData(fit, {0, 0, 0}, {0, 0, 0}, {1e-6, 1e-6});
  QvGeVector3d start, end;
  EXPECT_FALSE(curve.fitTangents(start, end));
  EXPECT_FALSE(curve.insertFitPointAt(3, {9, 9, 9}));  // appending is not an insertion
  // Inserting gives (0,0), (0.5,0.5), (1,1), (2,0). Removing the first leaves three points, and
  // the last of them, index 2, is then replaced by (3,0).
  EXPECT_TRUE(curve.insertFitPointAt(1, {0.5, 0.5, 0}));
  EXPECT_TRUE(curve.removeFitPointAt(0));
  EXPECT_TRUE(curve.setFitPointAt(2, {3, 0, 0}));
  EXPECT_EQ(curve.fitPointCount(), 3);
  QvGePoint3d p;
  curve.fitPointAt(0, p);
  expectPoint(p, {0.5, 0.5, 0}, 0);
  curve.fitPointAt(2, p);
  expectPoint(p, {3, 0, 0}, 0);
  expectPoint(fit[0], {0, 0, 0}, 0);  // the caller's array is not written
  // With explicit flags the vector is kept at its given length of 2. The call without flags below
  // scales it to unit length and treats an end tangent as short as 1e-11 as undefined.
  EXPECT_TRUE(curve.setFitTangentsWithFlags({0, 2, 0}, {0, 0, 0}, true, false));
  curve.fitTangents(start, end);
  expectVector(start, {0, 2, 0}, 0);
  EXPECT_TRUE(curve.setFitTangents({0, 2, 0}, {1e-11, 0, 0}));
  bool startDefined = false, endDefined = true;
  curve.fitTangentsWithFlags(start, end, startDefined, endDefined);
  expectVector(start, {0, 1, 0}, 0);
  EXPECT_TRUE(startDefined);
  EXPECT_FALSE(endDefined);

  const QvGeNurbCurve3d arc = quarterCircle();
  QvGeVector3d weighted;
  double weight = 0;
  // Span 2 starts at knot 2, the last of the zeros that open the arc's knots. The result is still
  // multiplied by the weight, so it must be divided before it is a point.
  arc.homogeneousPointInSpan(2, 0.5, weighted, weight);
  expectPoint(QvGePoint3d() + weighted / weight, arc.evaluatePoint(0.5), 1e-12);
  expectPoint(arc.pointInSpan(0.5, 2), arc.evaluatePoint(0.5), 1e-12);

  QvGeNurbCurve3d weights = clampedCubic();
  // Setting one weight on a curve without weights gives the others the value 1.
  weights.setWeightAt(2, 0.5);
  EXPECT_EQ(weights.weightCount(), 5);
  EXPECT_EQ(weights.weightAt(0), 1);
  EXPECT_EQ(weights.weightAt(2), 0.5);
  EXPECT_EQ(qvCodeThrownBy([&] { weights.weightAt(5); }), 28u);
}

}  // namespace
