#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <vector>

#include "toolkit/solids/tests/geometry_test_support.h"
#include "toolkit/solids/geometry/geometry_diagnostics.h"
#include "toolkit/solids/geometry/rational_bezier_curve.h"
#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/tests/nurbs_test_support.h"
#include "toolkit/solids/tests/sat_test_support.h"

namespace {

using RationalBezierTest = SolidGeometryTest;

// (x w, y w, z w, w) of the Cartesian point (x, y, z).
aHPoint weighted(double x, double y, double z, double w) { return aHPoint(x * w, y * w, z * w, w); }

// An arch from (-1, 0, 0) over (0, 2, 0) to (1, 0, 0), middle weight 0.7.
c_RatBezierCurve arch() {
  const aHPoint points[] = {weighted(-1, 0, 0, 1), weighted(0, 2, 0, 0.7), weighted(1, 0, 0, 1)};
  return c_RatBezierCurve(points, 2);
}

c_RatBezierCurve segment(const aPoint& p, const aPoint& q) {
  const aHPoint points[] = {weighted(p.x, p.y, p.z, 1), weighted(q.x, q.y, q.z, 1)};
  return c_RatBezierCurve(points, 1);
}

TEST_F(RationalBezierTest, EvaluatesSplitsAndReportsItsControlPoints) {
  const c_RatBezierCurve curve = arch();
  aPoint p;
  curve.getPointAt(0, p);
  EXPECT_LT(p.distance(aPoint(-1, 0, 0)), 1e-15);
  curve.getPointAt(1, p);
  EXPECT_LT(p.distance(aPoint(1, 0, 0)), 1e-15);
  curve.getPointAt(0.5, p);
  EXPECT_NEAR(p.y, 2 * 0.7 * 0.5 / (0.25 + 0.7 * 0.5 + 0.25), 1e-15);  // the rational form at 1/2

  const auto [left, right] = curve.split(0.3);
  ASSERT_EQ(left->degree(), 2);
  for (double s : {0.0, 0.25, 0.5, 1.0}) {
    aPoint whole, part;
    curve.getPointAt(0.3 * s, whole);
    left->getPointAt(s, part);
    EXPECT_LT(whole.distance(part), 1e-14) << s;
    curve.getPointAt(0.3 + 0.7 * s, whole);
    right->getPointAt(s, part);
    EXPECT_LT(whole.distance(part), 1e-14) << s;
  }

  EXPECT_EQ(curve.controlPoint(3).w, 1);
  EXPECT_EQ(curve.controlPoint(-1).x, 0);
  const CurveBox box = curve.boundingBox();
  EXPECT_EQ(box.minX, -1);
  EXPECT_EQ(box.maxY, 2);
  EXPECT_EQ(c_RatBezierCurve().boundingBox().maxZ, 1);  // empty: -1 .. 1

  std::ostringstream text;
  curve.print(text);
  EXPECT_EQ(text.str(), "c_RatBezierCurve 2\n(-1,0,0,1)\n(0,1.4,0,0.7)\n(1,0,0,1)\n");

  RecordedDiagnostics diagnostics;
  GeometryDiagnosticsScope scope(diagnostics);
  const aVector tangent = curve.tangentAt(p);
  EXPECT_EQ(tangent.squaredLength(), 0);
  EXPECT_EQ(diagnostics.lines, std::vector<std::string>{"E: c_RatBezierCurve::tangentAt(const aPoint& p) const called"});
}

TEST_F(RationalBezierTest, ContainsWidensTheTolerancesOnlyWhileItAsks) {
  const c_RatBezierCurve curve = arch();
  aPoint on;
  curve.getPointAt(0.37, on);
  EXPECT_TRUE(curve.contains(on));
  EXPECT_TRUE(curve.contains(on + aVector(0, 1e-3, 0)));  // within 2500 x the point tolerance
  EXPECT_FALSE(curve.contains(on + aVector(0, 0.1, 0)));
  EXPECT_EQ(solidTolerances().distance, SolidTolerances{}.distance);
  EXPECT_EQ(solidTolerances().point, SolidTolerances{}.point);
  {
    ToleranceWidening outer(10);
    ToleranceWidening inner(10);  // a widening in force: nothing more
    EXPECT_DOUBLE_EQ(solidTolerances().point, 10 * SolidTolerances{}.point);
  }
  EXPECT_EQ(solidTolerances().point, SolidTolerances{}.point);
}

TEST_F(RationalBezierTest, IntersectionFindsEachCrossingOnceUpToTheMaximum) {
  aPoint points[8];
  int count = -1;
  // Crossing at the split point of both: every end game next to it meets it again.
  const c_RatBezierCurve across = segment(aPoint(-1, 0, 0), aPoint(1, 0, 0));
  const c_RatBezierCurve upright = segment(aPoint(0, -1, 0), aPoint(0, 1, 0));
  EXPECT_EQ(across.intersect(upright, points, count, 8), 1);
  EXPECT_LT(points[0].distance(aPoint(0, 0, 0)), 1e-12);

  const c_RatBezierCurve curve = arch();
  const c_RatBezierCurve chord = segment(aPoint(-2, 0.5, 0), aPoint(2, 0.5, 0));
  ASSERT_EQ(curve.intersect(chord, points, count, 8), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(points[i].y, 0.5, 1e-6);
    EXPECT_TRUE(curve.contains(points[i]));
  }
  EXPECT_EQ(curve.intersect(chord, points, count, 1), 1);
  const double top = 0.7 / 0.85;  // the arch's highest point, at parameter 1/2
  const c_RatBezierCurve tangent = segment(aPoint(-2, top, 0), aPoint(2, top, 0));
  ASSERT_GE(curve.intersect(tangent, points, count, 8), 1);
  for (int i = 0; i < count; ++i) EXPECT_LT(points[i].distance(aPoint(0, top, 0)), 0.05) << i;
  EXPECT_EQ(curve.intersect(chord, nullptr, count, 0), 0);
  EXPECT_EQ(curve.intersect(segment(aPoint(5, 5, 0), aPoint(6, 6, 0)), points, count, 8), 0);
}

// Coincident curves and curves shrunk to a point keep every pair of pieces overlapping; the
// subdivision still ends, with at most the maximum of points.
TEST_F(RationalBezierTest, DegenerateIntersectionsEndWithinTheirBounds) {
  aPoint points[4];
  int count = 0;
  const c_RatBezierCurve curve = arch();
  EXPECT_LE(curve.intersect(curve, points, count, 4), 4);
  const c_RatBezierCurve dot = segment(aPoint(1, 1, 1), aPoint(1, 1, 1));
  EXPECT_LE(dot.intersect(dot, points, count, 4), 1);
}

// Every span of random rational cubics, cut out as a Bezier segment, is the curve over that span.
TEST_F(RationalBezierTest, NURBSSegmentsReproduceTheirSpans) {
  std::mt19937 random(4163);
  for (int trial = 0; trial < 60; ++trial) {
    const c_NURBSCurve curve = randomRationalCubic(random);
    for (int j = curve.order() - 1; j < curve.controlPointCount(); ++j) {
      const std::unique_ptr<c_RatBezierCurve> piece = curve.bezierSegment(j);
      ASSERT_NE(piece, nullptr) << trial << " " << j;
      const double a = curve.knots()[j], b = curve.knots()[j + 1];
      for (double s : {0.0, 0.3, 0.5, 0.9, 1.0}) {
        aPoint expected, found;
        curve.getPointAt(a + s * (b - a), expected);
        piece->getPointAt(s, found);
        EXPECT_LE(found.distance(expected), 1e-5 * std::max(1.0, aVector(expected).length())) << trial << " " << j;
      }
    }
  }
  const WeightedPoint points[] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 1, 0, 1}, {3, 0, 0, 1}};
  const float shortSpan[] = {0, 0, 0, 0.5f, 0.5005f, 1, 1};
  const c_NURBSCurve curve(points, 4, shortSpan, 7);
  EXPECT_EQ(curve.bezierSegment(3), nullptr);  // 0.5 .. 0.5005 is below the angle tolerance
  EXPECT_NE(curve.bezierSegment(2), nullptr);
  EXPECT_EQ(curve.bezierSegment(1), nullptr);  // not a span of the domain
}

}  // namespace
