/*
 * Pins down the planar circular arc: building it from a bulge, from three points or tangent to two
 * curves, then its angles, sampling and intersections. Two conventions run through the cases:
 * sweep is signed, negative for clockwise, while the parameter rises from the start point in
 * either direction. Bad input is reported by a thrown code, by a status or by a success flag,
 * depending on the call, and several cases check that a failure leaves the arc unchanged.
 */
#include "kit/ge/circ_arc2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ge_test_support.h"
#include "kit/ge/ellip_arc2d.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

TEST(GeCircArc2dTest, ArcFromABulgeBetweenTwoPoints) {
  struct Case {
    double bulge;
    // When true, the bulge is the height of the arc over its chord instead of the ratio of that
    // height to the half-chord. Here the half-chord is 1, so both readings give the same arc.
    bool height;
    QvGePoint2d center;
    double radius, sweep;
  };
  const double r5 = 1.25;  // bulge 0.5 over a half-chord of 1: radius (1 + b^2) / 2b
  const Case cases[] = {
      {1, false, {0, 0}, 1, kPi},
      {-1, false, {0, 0}, 1, -kPi},
      {1, true, {0, 0}, 1, kPi},  // height 1 over a half-chord of 1
      {0.5, false, {0, -0.75}, r5, 4 * std::atan(0.5)},
      {-0.5, false, {0, 0.75}, r5, -4 * std::atan(0.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bulge);
    const QvGeCircArc2d arc({1, 0}, {-1, 0}, c.bulge, c.height);
    expectPoint2d(arc.center(), c.center);
    EXPECT_NEAR(arc.radius(), c.radius, 1e-12);
    EXPECT_NEAR(arc.sweep(), c.sweep, 1e-12);
    expectPoint2d(arc.startPoint(), {1, 0});
    expectPoint2d(arc.endPoint(), {-1, 0});
    // Half the absolute sweep is the middle of the arc for both directions. With a half-chord of 1
    // it lies at the height of the bulge, below the chord when the bulge is negative.
    expectPoint2d(arc.evaluatePoint(std::fabs(c.sweep) / 2), {0, c.bulge * 1.0}, 1e-12);
  }
  // A straight chord has no finite radius, so a zero, nearly zero or NaN bulge is refused.
  for (double straight : {0.0, 1e-12, std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(qvCodeThrownBy([&] { QvGeCircArc2d({1, 0}, {-1, 0}, straight); }), 5u);
  EXPECT_EQ(qvCodeThrownBy([] { QvGeCircArc2d({1, 0}, {1, 0}, 1.0); }), 5u);
  // With this hook in place the refused call below is expected to return instead of throwing,
  // which lets the test look at the arc afterwards.
  QvGeRecordingHook hook;
  QvGeCircArc2d kept;
  kept.setFromBulge({1, 0}, {-1, 0}, 0);
  EXPECT_TRUE(kept.isClosed());  // still the unit circle
}

TEST(GeCircArc2dTest, ArcThroughThreePoints) {
  QvGeCircArc2d arc;
  // Starts at a value that is not a success, so the 0 below must come from the call.
  int status = -1;
  arc.setThroughPointsWithStatus({1, 0}, {0, 1}, {-1, 0}, status);
  EXPECT_EQ(status, 0);
  expectPoint2d(arc.center(), {0, 0});
  EXPECT_NEAR(arc.sweep(), kPi, 1e-12);
  arc.setThroughPointsWithStatus({1, 0}, {0, -1}, {-1, 0}, status);
  EXPECT_NEAR(arc.sweep(), -kPi, 1e-12);
  // The center is (0.05, 0.05). Counterclockwise from (2, 0) the end (2, 0.1) would come before
  // (0, 2), so the arc must run clockwise, by about -6.23.
  arc.setThroughPointsWithStatus({2, 0}, {0, 2}, {2, 0.1}, status);  // nearly a full turn
  EXPECT_LT(arc.sweep(), -6);  // the long way round, clockwise
  // Points on one line give status 8 here and leave the call to return; the constructor throws
  // code 5 for them.
  arc.setThroughPointsWithStatus({0, 0}, {1, 1}, {3, 3}, status);
  EXPECT_EQ(status, 8);
  EXPECT_EQ(qvCodeThrownBy([] { QvGeCircArc2d({0, 0}, {1, 1}, {3, 3}); }), 5u);
  EXPECT_EQ(qvCodeThrownBy([] { QvGeCircArc2d({0, 0}, {0, 0}, {3, 3}); }), 5u);
}

TEST(GeCircArc2dTest, AnglesOfClockwiseAndWrappedArcs) {
  const QvGeCircArc2d unit;
  expectPoint2d(unit.evaluatePoint(kPi / 2), {0, 1});
  EXPECT_TRUE(unit.isClosed());

  // The angles of a clockwise arc are measured clockwise from the reference axis, so pi / 2 is at
  // (0, -2) and pi at (-2, 0).
  const QvGeCircArc2d cw({0, 0}, 2, kPi / 2, kPi, qvGeXAxis2d, true);
  EXPECT_DOUBLE_EQ(cw.sweep(), -kPi / 2);
  expectPoint2d(cw.startPoint(), {0, -2});
  expectPoint2d(cw.endPoint(), {-2, 0});
  EXPECT_DOUBLE_EQ(cw.startAngleNormalized(), kPi / 2);
  EXPECT_DOUBLE_EQ(cw.endAngleNormalized(), kPi);
  EXPECT_DOUBLE_EQ(cw.startAngleFromXAxis(), kPi / 2);
  EXPECT_NEAR(cw.parameterOf({-2, 0}), kPi / 2, 1e-12);

  // An end angle below the start is raised by a full turn: -pi / 2 + 2 pi = 3 pi / 2.
  EXPECT_DOUBLE_EQ(QvGeCircArc2d({0, 0}, 1, 0, -kPi / 2).sweep(), 3 * kPi / 2);
  // Equal angles make an arc of no sweep, not a full circle.
  const QvGeCircArc2d flat({0, 0}, 1, 1, 1);
  EXPECT_EQ(flat.sweep(), 0);
  EXPECT_FALSE(flat.isClockWise());

  const QvGeCircArc2d quarter({0, 0}, 1, 0, kPi / 2);
  for (double outside : {-5e-11, kPi / 2 + 5e-11})  // within equalPoint of either end
    EXPECT_TRUE(quarter.containsPoint({std::cos(outside), std::sin(outside)})) << outside;
  for (double outside : {-1e-9, kPi / 2 + 1e-9})
    EXPECT_FALSE(quarter.containsPoint({std::cos(outside), std::sin(outside)})) << outside;
  const QvGeCircArc2d cwQuarter({0, 0}, 1, 0, kPi / 2, qvGeXAxis2d, true);
  // This quarter runs down from (1, 0) to (0, -1), so a point slightly above the x axis is before
  // its start and passes only by the tolerance.
  EXPECT_TRUE(cwQuarter.containsPoint({std::cos(5e-11), std::sin(5e-11)}));
  EXPECT_TRUE(cwQuarter.containsPoint({0, -1}));
  EXPECT_FALSE(quarter.containsPoint({-1, 0}));

  QvGeCircArc2d mirrored = quarter;
  mirrored.mirrorIn(QvGeLine2d::xAxisLine());
  EXPECT_TRUE(mirrored.isClockWise());
  expectPoint2d(mirrored.endPoint(), {0, -1});
  QvGeCircArc2d reversed = quarter;
  reversed.reverseParameter();
  expectPoint2d(reversed.startPoint(), {0, 1});
  expectPoint2d(reversed.endPoint(), {1, 0});

  double area = 0;
  EXPECT_TRUE(unit.areaBetween(0, kPi, area));
  EXPECT_NEAR(area, kPi / 2, 1e-12);
  // Equal parameters on the closed circle stand for the whole turn, so the area is that of the
  // full disc.
  unit.areaBetween(0, 0, area);
  EXPECT_NEAR(area, kPi, 1e-12);
}

TEST(GeCircArc2dTest, SamplingStepsFollowTheDeviation) {
  QvGePoint2dArray points;
  QvGeDoubleArray params;
  QvGeCircArc2d({0, 0}, 1, 0, kPi / 2).samplePoints(0, kPi / 2, 0.001, points, &params);
  // A chord that strays 0.001 from a unit circle spans about 0.0894 radians; pi / 2 needs 17.6 of
  // these, rounded up to 18 steps and 19 points.
  EXPECT_EQ(points.length(), 19u);
  EXPECT_NEAR(params[18], kPi / 2, 1e-15);
  for (const QvGePoint2d& p : points) EXPECT_NEAR(p.distance(qvGeOrigin2d), 1, 1e-12);
  QvGeCircArc2d().samplePoints(0, 0, 0, points);
  // Equal parameters again mean a full turn, and a deviation of 0 gives steps of pi / 16: 32
  // steps, with the first point repeated at the end.
  ASSERT_EQ(points.length(), 33u);
  expectPoint2d(points[32], points[0], 1e-12);
  // The step is held between a thousandth of a turn and a quarter turn, whatever deviation is
  // asked for.
  EXPECT_NEAR(qvArcStepAngle(1e-7), 2 * kPi / 1000, 1e-18);
  EXPECT_EQ(qvArcStepAngle(3), kPi / 2);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A span this long would need an impossible number of samples, so it is refused.
  EXPECT_EQ(qvCodeThrownBy([&] { QvGeCircArc2d().samplePoints(0, 1e300, 0, points); }), 5u);
  QvGeCircArc2d().samplePoints(0, 1, nan, points);  // the default density of pi / 16
  EXPECT_EQ(points.length(), 7u);
  EXPECT_EQ(qvCodeThrownBy([&] { QvGeCircArc2d().samplePoints(nan, 1, 0, points); }), 5u);
}

TEST(GeCircArc2dTest, IntersectionsWithArcsAndLines) {
  const QvGeCircArc2d unit;
  int count = -1;
  QvGePoint2d p1, p2;
  EXPECT_TRUE(unit.intersectWithArc(QvGeCircArc2d({1, 0}, 1), count, p1, p2));
  EXPECT_EQ(count, 2);
  expectPoint2d(p1, {0.5, -std::sqrt(3.0) / 2});
  expectPoint2d(p2, {0.5, std::sqrt(3.0) / 2});
  EXPECT_TRUE(unit.intersectWithArc(QvGeCircArc2d({2, 0}, 1), count, p1, p2));
  EXPECT_EQ(count, 1);
  expectPoint2d(p1, {1, 0});
  // Coinciding circles share endless points, which is reported as no intersection.
  EXPECT_FALSE(unit.intersectWithArc(QvGeCircArc2d(), count, p1, p2));
  EXPECT_EQ(count, 0);

  EXPECT_TRUE(unit.intersectWithLinear(QvGeLineSeg2d({-2, 0}, {2, 0}), count, p1, p2));
  EXPECT_EQ(count, 2);
  expectPoint2d(p1, {-1, 0});
  expectPoint2d(p2, {1, 0});
  // The full line would cross the circle, but this segment ends before reaching it on both sides.
  EXPECT_FALSE(unit.intersectWithLinear(QvGeLineSeg2d({-0.5, 0}, {0.5, 0}), count, p1, p2));
  EXPECT_FALSE(unit.intersectWithLinear(QvGeLineSeg2d({1.5, 0}, {3, 0}), count, p1, p2));
  EXPECT_TRUE(unit.intersectWithLinear(QvGeLine2d({0, 1}, QvGeVector2d{1, 0}), count, p1, p2));
  EXPECT_EQ(count, 1);
  // The looser tolerance allows for tangency, where a tiny rounding error in the distance grows
  // through the square root.
  expectPoint2d(p1, {0, 1}, 1e-7);
  const QvGeCircArc2d quarter({0, 0}, 1, 0, kPi / 2);
  // The ray also crosses the full circle at (-1, 0), which is not on this quarter.
  EXPECT_TRUE(quarter.intersectWithLinear(QvGeRay2d({5, 0}, {-1, 0}), count, p1, p2));
  EXPECT_EQ(count, 1);
  expectPoint2d(p1, {1, 0});

  QvGeLine2d tangent;
  int status = 0;
  EXPECT_TRUE(unit.tangentAtWithStatus({0, 1}, tangent, qvGeDefaultTolerance, status));
  // Here 10 is the status of success; 11 marks a point inside the circle and 9 one outside it.
  EXPECT_EQ(status, 10);
  EXPECT_TRUE(tangent.isParallelWith(QvGeLine2d::xAxisLine()));
  EXPECT_FALSE(unit.tangentAtWithStatus({0, 0.5}, tangent, qvGeDefaultTolerance, status));
  EXPECT_EQ(status, 11);
  EXPECT_FALSE(unit.tangentAtWithStatus({0, 2}, tangent, qvGeDefaultTolerance, status));
  EXPECT_EQ(status, 9);
}

}  // namespace

namespace {

TEST(GeCircArc2dTest, ArcTangentToTwoCurves) {
  QvGeCircArc2d arc;
  // The parameters go in as guesses that choose among several possible arcs and come back as the
  // tangent points. Guesses of 1 on both axes select the quadrant where x and y are positive.
  double pa = 1, pb = 1;
  bool success = false;
  arc.setTangentToTwoCurves(QvGeLine2d::xAxisLine(), QvGeLine2d::yAxisLine(), 1, pa, pb, success);
  ASSERT_TRUE(success);
  expectPoint2d(arc.center(), {1, 1});
  EXPECT_DOUBLE_EQ(arc.radius(), 1);
  expectPoint2d(arc.startPoint(), {1, 0});
  expectPoint2d(arc.endPoint(), {0, 1});
  // Counterclockwise from (1, 0) to (0, 1) about (1, 1) is the long way round, three quarters of a
  // turn.
  EXPECT_FALSE(arc.isClockWise());
  EXPECT_DOUBLE_EQ(pa, 1);
  EXPECT_DOUBLE_EQ(pb, 1);

  const QvGeCircArc2d circle({0, 0}, 2);
  const QvGeLine2d line({0, 1}, QvGeVector2d{1, 0});
  double pc = 3 * kPi / 2, pl = 5;
  arc.setTangentToTwoCurves(circle, line, 0.5, pc, pl, success);
  ASSERT_TRUE(success);
  // The center is 0.5 below the line and sqrt(2 + 0.25) = 1.5 from the origin, which is 2 - 0.5,
  // so the arc touches the circle from inside.
  expectPoint2d(arc.center(), {std::sqrt(2.0), 0.5});
  expectPoint2d(line.evaluatePoint(pl), {std::sqrt(2.0), 1});
  const QvGePoint2d onCircle = circle.evaluatePoint(pc);
  EXPECT_NEAR(onCircle.distance(arc.center()), 0.5, 1e-12);
  EXPECT_NEAR(onCircle.distance(qvGeOrigin2d), 2, 1e-12);

  double p1 = 0, p2 = kPi;
  arc.setTangentToTwoCurves(QvGeCircArc2d({0, 0}, 3), QvGeCircArc2d({2, 0}, 3), 1, p1, p2, success);
  ASSERT_TRUE(success);
  // Both distances are 3 - 1 = 2, so the arc lies inside both circles. Two centers satisfy this,
  // one on each side of the x axis, and the test accepts either.
  EXPECT_NEAR(arc.center().distance({0, 0}), 2, 1e-12);
  EXPECT_NEAR(arc.center().distance({2, 0}), 2, 1e-12);

  // Kept to show that a failed call does not move the arc.
  const QvGeCircArc2d before = arc;
  arc.setTangentToTwoCurves(QvGeLine2d::xAxisLine(), QvGeLine2d({0, 5}, QvGeVector2d{2, 0}), 1, pa,
                            pb, success);
  EXPECT_FALSE(success);  // parallel lines
  expectPoint2d(arc.center(), before.center(), 0);
  // An elliptic arc as one of the curves also fails through the flag, without an exception.
  arc.setTangentToTwoCurves(QvGeEllipArc2d(), QvGeLine2d::xAxisLine(), 1, pa, pb, success);
  EXPECT_FALSE(success);
}

}  // namespace
