/*
 * Checks where a 2D NURBS curve meets lines, rays and segments, using a parabola with crossings
 * known in closed form and a straight curve of degree 1. The intersection call appends the points,
 * and on request their parameters, and returns whether it found any itself, whatever the array
 * held before.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kit/ge/nurb_curve.h"
#include "nurb_test_support.h"

namespace {

// Degree 2 through (0, 0), (5, 10), (10, 0): x = 10 t, y = 20 t (1 - t).
QvGeNurbCurve2d arch() {
  QvGeNurbCurve2d curve;
  curve.setDefinition(2, knots({0, 0, 0, 1, 1, 1}),
                      arrayOf<QvGePoint2d>({{0, 0}, {5, 10}, {10, 0}}), QvGeDoubleArray());
  return curve;
}

TEST(GeNurbCurve2dIntersectTest, MeetsLinesRaysAndSegments) {
  // Solving 20 t (1 - t) = 2.5 gives t of about 0.146 and its mirror 0.854, so the crossings lie
  // near x = 1.46 and x = 8.54.
  const double t = (1 - std::sqrt(0.5)) / 2;  // where y = 2.5
  const QvGeNurbCurve2d curve = arch();
  const QvGeTolerance tol{1e-7, 1e-7};
  struct Case {
    const char* name;
    const QvGeLinearEnt2d* entity;
    std::vector<double> xs;
  };
  // The first three entities lie on the same line y = 2.5 and differ only in extent: the ray from
  // x = 5 keeps the right crossing, the segment ending at x = 4 the left one. The segment at y = 6
  // passes over the top of the arch, which is at y = 5.
  const QvGeLine2d across(QvGePoint2d(-1, 2.5), QvGePoint2d(11, 2.5));
  const QvGeRay2d fromMiddle(QvGePoint2d(5, 2.5), QvGeVector2d(1, 0));
  const QvGeLineSeg2d leftPart(QvGePoint2d(0, 2.5), QvGePoint2d(4, 2.5));
  const QvGeLineSeg2d above(QvGePoint2d(0, 6), QvGePoint2d(10, 6));
  const QvGeLine2d upright(QvGePoint2d(3, -1), QvGePoint2d(3, 11));
  for (const Case& c : {Case{"line", &across, {10 * t, 10 * (1 - t)}},
                        Case{"ray", &fromMiddle, {10 * (1 - t)}},
                        Case{"segment", &leftPart, {10 * t}},
                        Case{"above", &above, {}},
                        Case{"upright", &upright, {3}}}) {
    QvArray<QvGePoint2d> points;
    QvGeDoubleArray params;
    EXPECT_EQ(curve.intersectWithLinear(*c.entity, points, tol, &params), !c.xs.empty()) << c.name;
    ASSERT_EQ(points.length(), c.xs.size()) << c.name;
    ASSERT_EQ(params.length(), c.xs.size()) << c.name;
    for (std::uint32_t i = 0; i < points.length(); ++i) {
      // The position along the curve is only as good as the search, hence 1e-5, but the point has
      // to lie on the parabola itself to 1e-12.
      EXPECT_NEAR(points[i].x, c.xs[i], 1e-5) << c.name;
      EXPECT_NEAR(points[i].y, 20 * points[i].x / 10 * (1 - points[i].x / 10), 1e-12) << c.name;
      const QvGePoint2d on = curve.evaluatePoint(params[i]);
      EXPECT_NEAR(on.distance(points[i]), 0, 1e-12) << c.name;  // parameter and point agree
    }
  }
}

TEST(GeNurbCurve2dIntersectTest, StraightCurveMeetsOnce) {
  QvGeNurbCurve2d straight;
  straight.setDefinition(1, knots({0, 0, 1, 1}), arrayOf<QvGePoint2d>({{0, 0}, {10, 0}}),
                         QvGeDoubleArray());
  QvArray<QvGePoint2d> points;
  QvGeDoubleArray params;
  EXPECT_TRUE(straight.intersectWithLinear(QvGeLine2d(QvGePoint2d(4, -1), QvGePoint2d(4, 1)), points,
                                           qvGeDefaultTolerance, &params));
  ASSERT_EQ(points.length(), 1u);
  EXPECT_NEAR(points[0].x, 4, 1e-12);
  // The crossing at x = 4 is four tenths of the way along a straight curve of length 10.
  EXPECT_NEAR(params[0], 0.4, 1e-12);
  // Points already in the array stay; nothing is added for a parallel line.
  EXPECT_FALSE(straight.intersectWithLinear(QvGeLine2d(QvGePoint2d(0, 1), QvGePoint2d(1, 1)), points));
  EXPECT_EQ(points.length(), 1u);
}

}  // namespace
