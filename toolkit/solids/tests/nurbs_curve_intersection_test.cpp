#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "toolkit/solids/tests/geometry_test_support.h"
#include "toolkit/solids/geometry/line.h"
#include "toolkit/solids/geometry/nurbs_conic_arc.h"
#include "toolkit/solids/geometry/nurbs_curve.h"
#include "toolkit/solids/geometry/plane.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

namespace {

using NURBSIntersectionTest = SolidGeometryTest;

TEST_F(NURBSIntersectionTest, CurvesAndLinesMeetWhereTheyCross) {
  aPoint points[20];
  const c_NURBSCurve a(aPoint(0, 0, 0), aPoint(2, 2, 0)), b(aPoint(0, 2, 0), aPoint(2, 0, 0));
  ASSERT_EQ(a.intersectWithNURBS(b, points, 20), 1);
  EXPECT_LT(points[0].distance(aPoint(1, 1, 0)), 1e-9);
  EXPECT_EQ(a.intersectWithNURBS(c_NURBSCurve(aPoint(5, 0, 0), aPoint(5, 1, 0)), points, 20), 0);

  // A circle arc of radius 3 and a line through its centre: both ends of the diameter.
  const c_NURBSConicArc circle(c_Circle(aPoint(1, 2, 0), kXAxis, kZAxis, 3), 0, kSolidTwoPi);
  const c_Line diameter(aPoint(1, 2, 0), aVector(1, 1, 0));
  ASSERT_EQ(circle.intersectWithLine(diameter, points, 20), 2);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(points[i].distance(aPoint(1, 2, 0)), 3, 1e-4 * 3) << i;
  EXPECT_GT(points[0].distance(points[1]), 5.9);
  EXPECT_EQ(circle.intersectWithLine(diameter, points, 2), 0);  // a full array counts as a failure
  EXPECT_EQ(circle.intersectWithLine(c_Line(aPoint(9, 0, 0), kYAxis), points, 20), 0);  // outside the box
  // A straight curve's box is flat across a line square to it, which it clips to a point; the
  // crossing is still found.
  const c_NURBSCurve upright(aPoint(10.0 / 3, 0, 0), aPoint(10.0 / 3, 10, 0));
  ASSERT_EQ(upright.intersectWithLine(c_Line(aPoint(-1, 5, 0), kXAxis), points, 20), 1);
  EXPECT_LT(points[0].distance(aPoint(10.0 / 3, 5, 0)), 1e-5);
  double t0 = 0, t1 = 0;
  EXPECT_FALSE(clipLineToBox(circle.boundingBox(), aPoint(9, 0, 0), kYAxis, t0, t1));
  ASSERT_TRUE(clipLineToBox(circle.boundingBox(), aPoint(1, 0, 0), kYAxis, t0, t1));
  EXPECT_NEAR(t0, -1, 1e-6);  // the box of single-precision control points
  EXPECT_NEAR(t1, 5, 1e-6);
}

TEST_F(NURBSIntersectionTest, PlaneCrossingsComeFromTheControlPointsOrTheMarch) {
  const c_Plane plane(aPoint(0, 0, 0.3), kZAxis);
  const c_NURBSCurve rising(aPoint(0, 0, 0), aPoint(1, 1, 1));
  const std::vector<aPoint> crossing = rising.intersectWithPlane(plane);
  ASSERT_EQ(crossing.size(), 1u);
  EXPECT_LT(std::fabs(plane.signedDistance(crossing[0])), 1e-10);

  const WeightedPoint wave[] = {{0, 0, 1, 1}, {1, 0, -2, 1}, {2, 0, 2, 1}, {3, 0, -1, 1}};
  const float knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
  EXPECT_EQ(c_NURBSCurve(wave, 4, knots, 8).intersectWithPlane(c_Plane(kOrigin, kZAxis)).size(), 3u);

  EXPECT_TRUE(rising.intersectWithPlane(c_Plane(aPoint(0, 0, 5), kZAxis)).empty());  // one side only
  const std::vector<aPoint> touching = rising.intersectWithPlane(c_Plane(aPoint(0, 0, 1), kZAxis));
  ASSERT_EQ(touching.size(), 1u);  // the end control point lies on the plane
  EXPECT_LT(touching[0].distance(aPoint(1, 1, 1)), 1e-12);
  EXPECT_TRUE(c_NURBSCurve().intersectWithPlane(plane).empty());

  // A segment through a sphere of radius 2 around (1, 1, 1): in and out again.
  const c_NURBSCurve through(aPoint(-5, 1, 1), aPoint(5, 1, 1));
  const std::vector<aPoint> sphere = through.intersectWithSphere(aPoint(1, 1, 1), 2);
  ASSERT_EQ(sphere.size(), 2u);
  EXPECT_NEAR(sphere[0].x, -1, 1e-9);
  EXPECT_NEAR(sphere[1].x, 3, 1e-9);
  EXPECT_TRUE(through.intersectWithSphere(aPoint(1, 5, 1), 2).empty());
}

TEST_F(NURBSIntersectionTest, PlanarCurvesFindTheirPlane) {
  const aVector n = aVector(1, 1, 0) / std::sqrt(2.0);  // the plane x = y, not an axis plane
  const WeightedPoint planar[] = {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 2, 1, 1}, {3, 3, 3, 1}, {1, 1, 5, 1}};
  const WeightedPoint bent[] = {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 2, 1, 1}, {3, 3.5f, 3, 1}, {1, 1, 5, 1}};
  const WeightedPoint three[] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 1, 1}};
  const float knots5[] = {0, 0, 0, 0.3f, 0.6f, 1, 1, 1}, knots3[] = {0, 0, 0, 1, 1, 1};
  c_Plane plane;
  ASSERT_TRUE(c_NURBSCurve(planar, 5, knots5, 8).isPlanar(plane, 1e-6));
  EXPECT_NEAR(std::fabs(dot(plane.normal(), aVector(1, -1, 0) / std::sqrt(2.0))), 1, 1e-9);
  EXPECT_NEAR(dot(plane.normal(), n), 0, 1e-9);
  EXPECT_FALSE(c_NURBSCurve(bent, 5, knots5, 8).isPlanar(plane, 1e-6));
  ASSERT_TRUE(c_NURBSCurve(three, 3, knots3, 6).isPlanar(plane, 1e-6));
  EXPECT_NEAR(std::fabs(dot(plane.normal(), aVector(0, -1, 1) / std::sqrt(2.0))), 1, 1e-9);
  EXPECT_FALSE(c_NURBSCurve(aPoint(0, 0, 0), aPoint(1, 1, 1)).isPlanar(plane, 1e-6));
}

}  // namespace
