/*
 * Pins down a 2D vertex chain used as a curve whose parameter is the length travelled along it.
 * One builder makes chains from vertices, optional bulges and a closed flag; the tests then
 * evaluate, sample, measure or edit them. Refused input is checked by the numeric code a call
 * throws. While a recording hook is in scope, an input error no longer stops the call, so what
 * happens after the report can be checked too.
 */
#include "kit/ge/polyline2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ge_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

QvGePolyline2d polyline(std::vector<QvGePoint2d> vertices, std::vector<double> bulges = {},
                        bool closed = false) {
  QvGePolyline2d p;
  for (const QvGePoint2d& v : vertices) p.vertices().append(v);
  for (double b : bulges) p.bulges().append(b);
  p.setClosed(closed);
  return p;
}

double upperOf(const QvGeCurve2d& curve) {
  QvGeInterval range;
  curve.getInterval(range);
  return range.upperBound();
}

TEST(GePolyline2dTest, LengthParametersWrapOnAClosedChain) {
  const QvGePolyline2d square = polyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, true);
  EXPECT_EQ(upperOf(square), 4);
  expectPoint2d(square.evaluatePoint(5), {1, 0});
  expectPoint2d(square.evaluatePoint(4), {0, 0});
  expectPoint2d(square.evaluatePoint(2.5), {0.5, 1});
  // Doubles near 4e15 are 0.5 apart, so the sum is exact; 4e15 is a multiple of the length 4,
  // which leaves 1.5, halfway up the second side.
  expectPoint2d(square.evaluatePoint(4e15 + 1.5), {1, 0.5}, 1e-3);  // one reduction, no walk
  // The point lies on the closing side from (0, 1) back to (0, 0), hence 3 + 0.5.
  EXPECT_NEAR(square.parameterOf({0, 0.5}), 3.5, 1e-12);

  const QvGePolyline2d open = polyline({{0, 0}, {1, 0}, {1, 1}});
  expectPoint2d(open.evaluatePoint(2 + 1e-11), {1, 1});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // An open chain does not wrap: 1e-11 past the end still gives the last vertex, 1e-9 is refused.
  // NaN compares false with both bounds, so a plain "outside the range" test would let it through.
  for (double bad : {2 + 1e-9, -1.0, nan, std::numeric_limits<double>::infinity()})
    EXPECT_EQ(qvCodeThrownBy([&] { open.evaluatePoint(bad); }), 5u) << bad;
  EXPECT_EQ(qvCodeThrownBy([&] { open.parameterOf({5, 5}); }), 5u);
  EXPECT_EQ(open.parameterOf({1, 1 + 1e-11}, qvGeZeroTolerance), 2);  // the last vertex
  EXPECT_EQ(qvCodeThrownBy([] { QvGePolyline2d().evaluatePoint(1); }), 5u);
  // Has to follow the checks that expect a thrown 5: from here that code is recorded and the call
  // runs on to the vertex read, which throws 28.
  QvGeRecordingHook hook;
  EXPECT_EQ(qvCodeThrownBy([] { QvGePolyline2d().evaluatePoint(-1); }), 28u);  // no vertex 0
}

TEST(GePolyline2dTest, BulgedSegmentsAreArcs) {
  // A bulge is the tangent of a quarter of the arc's angle, so 1 = tan(pi / 4) is a half circle,
  // counterclockwise because it is positive: radius 1, length pi, top at (0, 1).
  QvGePolyline2d half = polyline({{1, 0}, {-1, 0}}, {1});
  EXPECT_TRUE(half.hasBulges());
  EXPECT_NEAR(upperOf(half), kPi, 1e-12);
  expectPoint2d(half.evaluatePoint(kPi / 2), {0, 1});
  EXPECT_NEAR(half.parameterOf({0, 1}), kPi / 2, 1e-12);
  double area = 0;
  EXPECT_TRUE(half.areaBetween(0, 0, area));  // through the sampled chain
  EXPECT_NEAR(area, kPi / 2, 1e-3);

  // Both vertices lie on the axis and stay put; only the turning direction reverses, which is the
  // sign of the bulge.
  half.mirrorIn(QvGeLine2d::xAxisLine());
  EXPECT_EQ(half.bulges()[0], -1);
  expectPoint2d(half.evaluatePoint(kPi / 2), {0, -1});

  EXPECT_FALSE(polyline({{1, 0}, {-1, 0}}, {1e-11}).hasBulges());
  // The bulged segment joins two equal points, so it has no chord to build an arc on and adds no
  // length; 0.5 then falls in the middle of the segment from (1, 0) to (2, 0).
  const QvGePolyline2d pointArc = polyline({{1, 0}, {1, 0}, {2, 0}}, {1});
  EXPECT_EQ(qvCodeThrownBy([&] { pointArc.evaluatePoint(0.5); }), 5u);
  QvGeRecordingHook hook;
  expectPoint2d(pointArc.evaluatePoint(0.5), {1.5, 0});  // taken as straight
}

TEST(GePolyline2dTest, SamplingWalksTheSegmentsBetweenTwoLengths) {
  const QvGePolyline2d line = polyline({{0, 0}, {1, 0}, {1, 0}, {2, 0}, {3, 0}});
  QvGePoint2dArray points;
  QvGeDoubleArray params;
  line.samplePoints(1, 2, 0, points, &params);
  ASSERT_EQ(points.length(), 2u);
  expectPoint2d(points[0], {1, 0});
  expectPoint2d(points[1], {2, 0});
  EXPECT_EQ(params[1], 2);
  // Equal bounds ask for everything. The three segments that have length give two ends each, so 6
  // points at lengths 0, 1, 1, 2, 2, 3.
  line.samplePoints(0, 0, 0, points, &params);  // the whole chain, joins twice
  EXPECT_EQ(points.length(), 6u);
  EXPECT_EQ(params[5], 3);
  // Reversed bounds must also clear the six points left from the call before.
  line.samplePoints(2, 1, 0, points);
  EXPECT_TRUE(points.isEmpty());

  const QvGePolyline2d arcs = polyline({{1, 0}, {-1, 0}}, {1});
  arcs.samplePoints(0, kPi, 0, points, &params);
  EXPECT_EQ(points.length(), 17u);  // pi / 16 steps
  EXPECT_NEAR(params[8], kPi / 2, 1e-12);
  expectPoint2d(points[8], {0, 1}, 1e-12);
}

TEST(GePolyline2dTest, AreasAndLinearity) {
  const QvGePolyline2d open = polyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  double area = 0;
  // The chord from the last point back to the first closes the region: the full unit square here,
  // and its right half for 0.5 to 2.5.
  open.areaBetween(0, 3, area);
  EXPECT_EQ(area, 1);
  open.areaBetween(0.5, 2.5, area);
  EXPECT_DOUBLE_EQ(area, 0.5);
  EXPECT_EQ(qvCodeThrownBy([&] { open.areaBetween(0.5, 7, area); }), 5u);

  QvGeLine2d line;
  // The repeated first vertex gives no direction and is skipped. Parameter 1 lands on (1, 1), so
  // the line's direction is not scaled to unit length.
  EXPECT_TRUE(polyline({{0, 0}, {0, 0}, {1, 1}, {3, 3}}).isLinear(line));
  expectPoint2d(line.evaluatePoint(1), {1, 1});
  EXPECT_FALSE(open.isLinear(line));
  EXPECT_FALSE(polyline({{2, 2}, {2, 2}}).isLinear(line));
  EXPECT_FALSE(QvGeCircArc2d().isLinear(line));

  EXPECT_EQ(qvCodeThrownBy([] { QvGePolyline2d(QvGeLine2d::xAxisLine(), 0); }), 5u);
  // On radius 1 a chord that strays 0.001 from the arc spans 2 * acos(0.999) = 0.0894; pi / 2
  // holds 17.6 of those, so 18 chords and 19 vertices.
  const QvGePolyline2d sampled(QvGeCircArc2d({0, 0}, 1, 0, kPi / 2), 0.001);
  EXPECT_EQ(sampled.vertexCount(), 19);
}

TEST(GePolyline2dTest, VertexAccessChecksItsIndex) {
  QvGePolyline2d p = polyline({{0, 0}, {1, 0}});
  const QvGePolyline2d copy = p;
  p.setVertexAt(1, {5, 5});
  expectPoint2d(copy.vertexAt(1), {1, 0});
  expectPoint2d(p.endPoint(), {5, 5});
  // The same bad index gives 5 when writing and 28 when reading.
  EXPECT_EQ(qvCodeThrownBy([&] { p.setVertexAt(2, {0, 0}); }), 5u);
  EXPECT_EQ(qvCodeThrownBy([&] { p.vertexAt(2); }), 28u);
  EXPECT_EQ(qvCodeThrownBy([] { QvGePolyline2d().endPoint(); }), 28u);
  EXPECT_EQ(notImplementedKindOf([&] { p.reverseParameter(); }), u"kPolyline2d");
  EXPECT_EQ(notImplementedKindOf([&] { p.degree(); }), u"kPolyline2d");
  EXPECT_TRUE(p.isOfKind(kSplineEnt2d));
}

}  // namespace
