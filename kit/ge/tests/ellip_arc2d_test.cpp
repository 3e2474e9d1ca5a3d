/*
 * Checks the plane elliptic arc: points to parameters and back, angle ranges, sampling, crossings
 * with lines, transforms and conversion from circular arcs. Each test starts from a fresh ellipse
 * of radii 2 and 1 along the axes, so expected points follow from (2 cos t, sin t). Refused input
 * is expected as a thrown code 5, which relies on the default error hook being in place.
 */
#include "kit/ge/ellip_arc2d.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ge_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Leaving out the angles gives the full, closed ellipse.
QvGeEllipArc2d wideEllipse() {
  QvGeEllipArc2d ellipse;
  ellipse.set({0, 0}, {1, 0}, {0, 1}, 2, 1);
  return ellipse;
}

TEST(GeEllipArc2dTest, FullEllipseParametersAndInsideTest) {
  const QvGeEllipArc2d ellipse = wideEllipse();
  expectPoint2d(ellipse.evaluatePoint(kPi / 2), {0, 1});
  EXPECT_FALSE(ellipse.isCircular());
  EXPECT_TRUE(ellipse.isClosed());
  EXPECT_NEAR(ellipse.parameterOf({0, -1}), 3 * kPi / 2, 1e-12);
  EXPECT_EQ(ellipse.parameterOf({2, 0}), 0);
  const QvGePoint2d onCurve = ellipse.evaluatePoint(0.7);
  EXPECT_NEAR(ellipse.parameterOf(onCurve), 0.7, 1e-12);
  EXPECT_TRUE(ellipse.isInside({1.5, 0}));
  EXPECT_FALSE(ellipse.isInside({2.1, 0}));
  EXPECT_FALSE(ellipse.isInside({0, 1.05}));
  EXPECT_TRUE(ellipse.containsPoint(onCurve));
  EXPECT_FALSE(ellipse.containsPoint({0, 1.05}));

  QvGeEllipArc2d arc = ellipse;
  // An end below the start is raised by a whole turn: pi / 2 becomes 5 pi / 2, which leaves a
  // sweep of 3 pi / 2.
  arc.setAngles(kPi, kPi / 2);
  EXPECT_EQ(arc.startAngle(), kPi);
  EXPECT_DOUBLE_EQ(arc.sweep(), 3 * kPi / 2);
  // At this size adding 2 pi would not change the double, so a loop adding single turns would
  // never finish.
  arc.setAngles(0, -1e300);  // whole turns added at once
  EXPECT_GE(arc.sweep(), 0);
  EXPECT_EQ(qvCodeThrownBy([&] { arc.setAngles(0, NAN); }), 5u);
  EXPECT_EQ(qvCodeThrownBy([&] { arc.set({0, 0}, {0, 0}, {0, 1}, 2, 1); }), 5u);
}

TEST(GeEllipArc2dTest, SamplingAndLineIntersections) {
  const QvGeEllipArc2d ellipse = wideEllipse();
  QvGePoint2dArray points;
  QvGeDoubleArray params;
  ellipse.samplePoints(0, 0, 0.001, points, &params);
  ASSERT_EQ(points.length(), 353u);
  for (QvGePoint2dArray::size_type i = 0; i < points.length(); i += 50)
    expectPoint2d(points[i], ellipse.evaluatePoint(params[i]), 1e-9);
  ellipse.samplePoints(0, 0, 0, points);
  // The number of steps goes with one over the square root of the tolerance. Doubling 0.001 turns
  // 352 steps into about 249, hence 250 points.
  EXPECT_EQ(points.length(), 250u);  // the default tolerance of 0.002 minor radius
  EXPECT_EQ(qvCodeThrownBy([&] { ellipse.samplePoints(0, 1e12, 0, points); }), 5u);

  int count = 0;
  QvGePoint2d p1, p2;
  // At y = 0.5 the ellipse has x = 2 * sqrt(1 - 0.25) = sqrt(3) on either side, and the crossing
  // farther along the line comes first.
  EXPECT_TRUE(ellipse.intersectWithLinear(QvGeLine2d({0, 0.5}, QvGeVector2d{1, 0}), count, p1, p2));
  EXPECT_EQ(count, 2);
  expectPoint2d(p1, {std::sqrt(3.0), 0.5});
  expectPoint2d(p2, {-std::sqrt(3.0), 0.5});
  // On x = 2y the ellipse gives 2 * y * y = 1. The opposite crossing lies behind the segment's
  // start at the centre.
  EXPECT_TRUE(ellipse.intersectWithLinear(QvGeLineSeg2d({0, 0}, {4, 2}), count, p1, p2));
  EXPECT_EQ(count, 1);
  expectPoint2d(p1, {std::sqrt(2.0), std::sqrt(2.0) / 2});
  EXPECT_FALSE(
      ellipse.intersectWithLinear(QvGeLine2d({0, 3}, QvGeVector2d{1, 1e-3}), count, p1, p2));
  EXPECT_FALSE(QvGeEllipArc2d().intersectWithLinear(QvGeLine2d::xAxisLine(), count, p1, p2));
}

TEST(GeEllipArc2dTest, TransformsReversalAndCircularArcs) {
  QvGeEllipArc2d ellipse = wideEllipse();
  QvGeTransform2d stretch;
  // Stretching y by 3 makes the old minor radius 3, longer than 2, so the axes change roles. The
  // new minor axis points to -x, which keeps the ellipse counterclockwise.
  stretch(1, 1) = 3;
  ellipse.applyTransform(stretch);
  expectPoint2d({ellipse.majorAxis().x * ellipse.majorRadius(),
                 ellipse.majorAxis().y * ellipse.majorRadius()},
                {0, 3});
  expectPoint2d({ellipse.minorAxis().x * 2, ellipse.minorAxis().y * 2}, {-2, 0});
  EXPECT_FALSE(ellipse.isClockWise());

  QvGeEllipArc2d quarter;
  quarter.set({0, 0}, {1, 0}, {0, 1}, 2, 1, 0, kPi / 2);
  const QvGePoint2d oldEnd = quarter.endPoint();
  quarter.reverseParameter();
  expectPoint2d(quarter.startPoint(), oldEnd);
  // Reversal flips the minor axis and turns the range 0 to pi / 2 into 3 pi / 2 to 2 pi.
  EXPECT_DOUBLE_EQ(quarter.startAngle(), 3 * kPi / 2);
  QvGeEllipArc2d mirrored;
  mirrored.set({0, 0}, {1, 0}, {0, 1}, 2, 1, 0, kPi / 2);
  mirrored.mirrorIn(QvGeLine2d::yAxisLine());
  expectPoint2d(mirrored.startPoint(), {-2, 0});
  expectPoint2d(mirrored.endPoint(), {0, 1});

  QvGeCircArc2d circle;
  // The circle counts its angles from (0, 1), while the ellipse made from it starts at pi / 2.
  circle.set({0, 0}, 1, 0, kPi / 2, {0, 1});
  const QvGeEllipArc2d fromCircle(circle);
  expectPoint2d(fromCircle.startPoint(), {0, 1});
  expectPoint2d(fromCircle.endPoint(), circle.endPoint());
  EXPECT_DOUBLE_EQ(fromCircle.startAngle(), kPi / 2);
  const QvGeCircArc2d cw({1, 1}, 2, 0.3, 1.2, {1, 0}, true);
  const QvGeEllipArc2d fromCw(cw);
  expectPoint2d(fromCw.startPoint(), cw.startPoint());
  // The clockwise arc keeps its parameters in the conversion: 0.45 names the same point on both.
  expectPoint2d(fromCw.evaluatePoint(0.45), cw.evaluatePoint(0.45));
}

}  // namespace
