#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "toolkit/solids/geometry/circle.h"
#include "toolkit/solids/geometry/cylinder.h"
#include "toolkit/solids/geometry/ellipse.h"
#include "toolkit/solids/geometry/geometry_diagnostics.h"
#include "toolkit/solids/geometry/intersection_result.h"
#include "toolkit/solids/geometry/line.h"
#include "toolkit/solids/geometry/nurbs_conic_arc.h"
#include "toolkit/solids/geometry/nurbs_curve.h"
#include "toolkit/solids/geometry/plane.h"
#include "toolkit/solids/geometry/rational_bezier_curve.h"
#include "toolkit/solids/geometry/sphere.h"
#include "toolkit/solids/geometry/torus.h"
#include "toolkit/solids/tests/geometry_test_support.h"
#include "toolkit/solids/tests/sat_test_support.h"

namespace {

using IntersectionResultTest = SolidGeometryTest;

// The points of a result's items, in order (the origin for items that are not points).
std::vector<aPoint> resultPoints(const c_IntersectionResult& result) {
  std::vector<aPoint> points;
  for (int i = 0; i < result.results().count(); ++i) {
    aPoint p;
    c_IntersectionItem(result, i).getPoint(p);
    points.push_back(p);
  }
  return points;
}

// An order-2 zigzag through (i, ±1) for i = 0 .. crossings: it crosses the x axis once
// between each pair of neighbours.
c_NURBSCurve zigzag(int crossings) {
  const int n = crossings + 1;
  std::vector<WeightedPoint> points;
  std::vector<float> knots{0};
  for (int i = 0; i < n; ++i) {
    points.push_back({static_cast<float>(i), i % 2 == 0 ? 1.0f : -1.0f, 0, 1});
    knots.push_back(static_cast<float>(i));
  }
  knots.push_back(static_cast<float>(n - 1));
  return c_NURBSCurve(points.data(), n, knots.data(), n + 2);
}

// Three quarters of a circle of radius 3 about the origin.
c_NURBSCurve circleArcForOverlap() { return c_NURBSConicArc(c_Circle(kOrigin, kXAxis, kZAxis, 3), 0, 4.7); }

TEST_F(IntersectionResultTest, NURBSCurvesMeetCurvesThroughTheirExactRoutines) {
  const c_NURBSCurve a(aPoint(0, 0, 0), aPoint(2, 2, 0)), b(aPoint(0, 2, 0), aPoint(2, 0, 0));
  const c_IntersectionResult crossing(a, b);
  EXPECT_EQ(crossing.getStatus(), kIntersectionFound);
  ASSERT_EQ(crossing.getNumIntersections(), 1);
  EXPECT_EQ(c_IntersectionItem(crossing, 0).getItemKind(), c_IntersectionItem::kPoint);
  expectNear(resultPoints(crossing)[0], aPoint(1, 1, 0), 1e-9);
  EXPECT_EQ(c_IntersectionResult(a, c_NURBSCurve(aPoint(5, 0, 0), aPoint(5, 1, 0))).getStatus(), kIntersectionNone);

  // A curve against itself: the search ends within its bounds and reports no points.
  for (const c_NURBSCurve& curve : {static_cast<const c_NURBSCurve&>(a), circleArcForOverlap()}) {
    const c_IntersectionResult overlap(curve, curve);
    EXPECT_EQ(overlap.getStatus(), kIntersectionNone);
    EXPECT_EQ(overlap.getNumIntersections(), 0);
  }

  // A NURBS circle of radius 3 and a line through its centre, either order.
  const aPoint centre(1, 2, 0);
  const c_NURBSConicArc circle(c_Circle(centre, kXAxis, kZAxis, 3), 0, kSolidTwoPi);
  const c_Line diameter(centre, aVector(1, 1, 0));
  for (const c_IntersectionResult& result : {c_IntersectionResult(circle, diameter), c_IntersectionResult(diameter, circle)}) {
    EXPECT_EQ(result.getStatus(), kIntersectionFound);
    const std::vector<aPoint> points = resultPoints(result);
    ASSERT_EQ(points.size(), 2u);
    for (const aPoint& p : points) {
      EXPECT_NEAR(p.distance(centre), 3, 1e-4 * 3);
      EXPECT_NEAR(std::fabs(p.x - centre.x), 3 / std::sqrt(2.0), 1e-4 * 3);
    }
  }

  // An ellipse becomes a NURBS arc over the whole turn: a line along its major axis meets
  // its two vertices.
  const c_Ellipse ellipse(centre, kXAxis, kZAxis, 4, 2);
  const std::vector<aPoint> vertices = resultPoints(c_IntersectionResult(c_NURBSCurve(aPoint(-5, 2, 0), aPoint(7, 2, 0)), ellipse));
  ASSERT_EQ(vertices.size(), 2u);
  EXPECT_NEAR(std::fabs(vertices[0].x - vertices[1].x), 8, 1e-4);
}

// A line meeting 19 crossings is answered; one meeting 20 fills the array and counts as none.
TEST_F(IntersectionResultTest, TwentyLineCrossingsCountAsNone) {
  const c_Line axis(kOrigin, kXAxis);
  const c_IntersectionResult nineteen(zigzag(19), axis);
  EXPECT_EQ(nineteen.getStatus(), kIntersectionFound);
  EXPECT_EQ(nineteen.getNumIntersections(), 19);
  const c_IntersectionResult twenty(zigzag(20), axis);
  EXPECT_EQ(twenty.getStatus(), kIntersectionNone);
  EXPECT_EQ(twenty.getNumIntersections(), 0);
}

TEST_F(IntersectionResultTest, NURBSCurvesMeetCircles) {
  const c_Circle circle(aPoint(0, 0, 1), kXAxis, kZAxis, 2);
  struct Case {
    const char* name;
    c_NURBSCurve curve;
    int points;
  };
  // In the plane y = 0, through (±2, 0, 1) at t = 1/4 and 3/4.
  const WeightedPoint arc[] = {{-4, 0, 0, 1}, {0, 0, 8.0f / 3, 1}, {4, 0, 0, 1}};
  const WeightedPoint flat[] = {{-3, 1, 1, 1}, {0, 5, 1, 1}, {3, 1, 1, 1}};  // in the circle's plane
  const WeightedPoint above[] = {{-3, 1, 2, 1}, {0, 5, 2, 1}, {3, 1, 2, 1}};
  const float knots[] = {0, 0, 0, 1, 1, 1};
  const Case cases[] = {
      {"pierces the circle", c_NURBSCurve(aPoint(2, 0, -1), aPoint(2, 0, 3)), 1},
      {"pierces the disc inside", c_NURBSCurve(aPoint(1, 0, -1), aPoint(1, 0, 3)), 0},
      {"planar, crossing the plane", c_NURBSCurve(arc, 3, knots, 6), 2},
      {"in the circle's plane", c_NURBSCurve(flat, 3, knots, 6), 0},
      {"in a parallel plane", c_NURBSCurve(above, 3, knots, 6), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const c_IntersectionResult result(c.curve, circle);
    EXPECT_EQ(result.getStatus(), c.points > 0 ? kIntersectionFound : kIntersectionNone);
    const std::vector<aPoint> points = resultPoints(result);
    ASSERT_EQ(static_cast<int>(points.size()), c.points);
    for (const aPoint& p : points) {
      EXPECT_TRUE(circle.contains(p)) << p.x << ' ' << p.y << ' ' << p.z;
      EXPECT_TRUE(c.curve.contains(p));
    }
  }
}

TEST_F(IntersectionResultTest, NURBSCurvesMeetPlanesAndSpheresOnly) {
  const c_NURBSCurve rising(aPoint(0, 0, 0), aPoint(1, 1, 1));
  const c_Plane plane(aPoint(0, 0, 0.3), kZAxis);
  const c_IntersectionResult crossing(rising, plane);
  EXPECT_EQ(crossing.getStatus(), kIntersectionFound);
  ASSERT_EQ(crossing.getNumIntersections(), 1);
  EXPECT_LT(std::fabs(plane.signedDistance(resultPoints(crossing)[0])), 1e-10);
  EXPECT_EQ(c_IntersectionResult(rising, c_Plane(aPoint(0, 0, 5), kZAxis)).getStatus(), kIntersectionNone);

  const std::vector<aPoint> sphere =
      resultPoints(c_IntersectionResult(c_NURBSCurve(aPoint(-5, 1, 1), aPoint(5, 1, 1)), c_Sphere(aPoint(1, 1, 1), 2)));
  ASSERT_EQ(sphere.size(), 2u);
  EXPECT_NEAR(sphere[0].x, -1, 1e-9);
  EXPECT_NEAR(sphere[1].x, 3, 1e-9);

  RecordedDiagnostics diagnostics;
  const GeometryDiagnosticsScope scope(diagnostics);
  const c_Torus torus(kOrigin, kXAxis, kZAxis, 3, 1);
  const c_IntersectionResult none(c_NURBSCurve(aPoint(-5, 0, 0), aPoint(5, 0, 0)), torus);
  EXPECT_EQ(none.getStatus(), kIntersectionNone);
  EXPECT_EQ(none.getNumIntersections(), 0);
  EXPECT_EQ(diagnostics.lines, std::vector<std::string>{"E: Cannot intersect a NURBS curve with a c_Torus"});
}

// A NURBS curve against a curve kind it has no routine for reports and goes old-style,
// where a Bezier curve has no entity: nothing found.
TEST_F(IntersectionResultTest, NURBSCurvesRefuseOtherCurveKinds) {
  RecordedDiagnostics diagnostics;
  const GeometryDiagnosticsScope scope(diagnostics);
  const aHPoint controls[] = {aHPoint(0, 0, 0, 1), aHPoint(1, 1, 0, 1), aHPoint(2, 0, 0, 1)};
  const c_IntersectionResult result(c_RatBezierCurve(controls, 2), c_NURBSCurve(aPoint(0, 0.2, 0), aPoint(2, 0.2, 0)));
  EXPECT_EQ(result.getStatus(), kIntersectionNone);
  EXPECT_EQ(diagnostics.lines, std::vector<std::string>{"E: Bad type in c_IntersectionResult::(curve,curve)"});
}

TEST_F(IntersectionResultTest, OtherPairsGoOldStyle) {
  // Parallel distinct lines: none; the same line twice: found with an empty list, one
  // coincident result at every index.
  const c_Line line(aPoint(0, 0, 0), kXAxis);
  const c_IntersectionResult parallel(line, c_Line(aPoint(0, 1, 0), kXAxis));
  EXPECT_EQ(parallel.getStatus(), kIntersectionNone);
  EXPECT_EQ(parallel.getNumIntersections(), 0);
  EXPECT_EQ(c_IntersectionItem(parallel, 0).getItemKind(), c_IntersectionItem::kNone);
  const c_IntersectionResult same(line, line);
  EXPECT_EQ(same.getStatus(), kIntersectionFound);
  EXPECT_EQ(same.getNumIntersections(), 1);
  for (int index : {-1, 0, 5}) EXPECT_EQ(c_IntersectionItem(same, index).getItemKind(), c_IntersectionItem::kCoincident);

  // Lines cross a right circular cylinder through the old-style routine, an elliptic one
  // through its own; a torus computes none.
  const c_Line across(aPoint(-5, 0, 0), kXAxis);
  const std::vector<aPoint> circular = resultPoints(c_IntersectionResult(across, c_Cylinder(kOrigin, kZAxis, 2)));
  const std::vector<aPoint> elliptic = resultPoints(c_IntersectionResult(across, c_EllCylinder(kOrigin, kXAxis, kZAxis, 2, 2)));
  ASSERT_EQ(circular.size(), 2u);
  ASSERT_EQ(elliptic.size(), 2u);
  for (const auto& points : {circular, elliptic}) EXPECT_NEAR(std::fabs(points[0].x - points[1].x), 4, 1e-9);
  const c_IntersectionResult torus(across, c_Torus(kOrigin, kXAxis, kZAxis, 3, 1));
  EXPECT_EQ(torus.getStatus(), kIntersectionNone);
  EXPECT_EQ(torus.getNumIntersections(), 0);
}

TEST_F(IntersectionResultTest, ItemsViewPointsLinesAndCurves) {
  const c_IntersectionResult crossing(c_Line(kOrigin, kXAxis), c_Line(aPoint(1, -1, 0), kYAxis));
  aPoint p;
  c_Line line;
  const c_IntersectionItem point(crossing, 0);
  EXPECT_EQ(point.getItemKind(), c_IntersectionItem::kPoint);
  ASSERT_TRUE(point.getPoint(p));
  expectNear(p, aPoint(1, 0, 0));
  EXPECT_FALSE(point.getLine(line));
  for (int index : {-1, 1}) {
    const c_IntersectionItem outside(crossing, index);
    EXPECT_EQ(outside.getItemKind(), c_IntersectionItem::kNone);
    p = aPoint(7, 7, 7);
    EXPECT_FALSE(outside.getPoint(p));
    expectNear(p, kOrigin);
    EXPECT_FALSE(outside.getLine(line));
    expectNear(line.getDirection(), kXAxis);
  }

  // Two planes meet in a line along y through x = 2, z = 0.
  const c_IntersectionResult planes(c_Plane(aPoint(2, 0, 0), kXAxis), c_Plane(kOrigin, kZAxis));
  EXPECT_EQ(planes.getStatus(), kIntersectionFound);
  const c_IntersectionItem lineItem(planes, 0);
  EXPECT_EQ(lineItem.getItemKind(), c_IntersectionItem::kCurve);
  ASSERT_TRUE(lineItem.getLine(line));
  EXPECT_NEAR(std::fabs(dot(line.getDirection(), kYAxis)), 1, 1e-12);
  EXPECT_NEAR(line.getOrigin().x, 2, 1e-12);
  EXPECT_NEAR(line.getOrigin().z, 0, 1e-12);
  EXPECT_FALSE(lineItem.getPoint(p));
  EXPECT_EQ(c_IntersectionResult(c_Plane(kOrigin, kZAxis), c_Plane(aPoint(0, 0, 1), kZAxis)).getStatus(),
            kIntersectionNone);

  // A plane through a sphere's centre, in either order: its great circle.
  for (const c_IntersectionResult& section : {c_IntersectionResult(c_Plane(kOrigin, kZAxis), c_Sphere(kOrigin, 2)),
                                              c_IntersectionResult(c_Sphere(kOrigin, 2), c_Plane(kOrigin, kZAxis))}) {
    EXPECT_EQ(section.getStatus(), kIntersectionFound);
    const c_IntersectionItem circle(section, 0);
    EXPECT_EQ(circle.getItemKind(), c_IntersectionItem::kCurve);
    EXPECT_FALSE(circle.getLine(line));
  }
  EXPECT_EQ(c_IntersectionResult(c_Sphere(kOrigin, 2), c_Sphere(kOrigin, 1)).getStatus(), kIntersectionNone);
}

}  // namespace
