/*
 * Turns arcs of circles and ellipses into rational quadratic curves and checks them against the
 * conics they came from. The sweep between the two angles fixes the number of segments, and the
 * knots, control points and middle weights follow from that number. Other tests evaluate points
 * and compare them with the conic's own frame and radii, then send points back through
 * getParameterOf. Angles that are not finite must leave the arc empty and without a conic.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "toolkit/solids/tests/geometry_test_support.h"
#include "toolkit/solids/geometry/nurbs_conic_arc.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

namespace {

using NURBSConicArcTest = SolidGeometryTest;

// Copies the knots out so that one EXPECT_EQ compares both their number and their exact float
// values.
std::vector<float> knotsOf(const c_NURBSCurve& curve) {
  return std::vector<float>(curve.knots(), curve.knots() + curve.knotCount());
}

TEST_F(NURBSConicArcTest, SweepDecidesTheSegmentsKnotsAndWeights) {
  const c_Circle circle(aPoint(1, 2, 3), kXAxis, kZAxis, 2);
  const float third = 1.0f / 3, twoThirds = 2.0f / 3;
  const struct {
    double start, end, sweep;
    int segments;
    std::vector<float> knots;
  } cases[] = {
      {0, kSolidHalfPi, kSolidHalfPi, 1, {0, 0, 0, 1, 1, 1}},
      {0, kSolidPi + 0.1, kSolidPi + 0.1, 3, {0, 0, 0, third, third, twoThirds, twoThirds, 1, 1, 1}},
      {5.5, 0.5, 0.5 + kSolidTwoPi - 5.5, 1, {0, 0, 0, 1, 1, 1}},
      {5.5, 1.5, 1.5 + kSolidTwoPi - 5.5, 2, {0, 0, 0, 0.5f, 0.5f, 1, 1, 1}},
      {0, kSolidTwoPi, kSolidTwoPi, 4, {0, 0, 0, 0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f, 1, 1, 1}},
      {1, 1, kSolidTwoPi, 4, {0, 0, 0, 0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f, 1, 1, 1}},
      {0, 40, kSolidTwoPi, 4, {0, 0, 0, 0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f, 1, 1, 1}},  // over a turn
  };
  // Neighbouring segments share an end point, so n segments need 2n + 1 control points; with order
  // 3 that makes 2n + 4 knots, 10 for three segments.
  for (const auto& c : cases) {
    const c_NURBSConicArc arc(circle, c.start, c.end);
    ASSERT_EQ(arc.segmentCount(), c.segments) << c.start << " " << c.end;
    EXPECT_NEAR(arc.segmentAngle() * c.segments, c.sweep, 1e-12);
    EXPECT_EQ(arc.order(), 3);
    EXPECT_EQ(arc.controlPointCount(), 2 * c.segments + 1);
    EXPECT_EQ(knotsOf(arc), c.knots);
    // The weight, in component 3, of a segment's middle control point is the cosine of half the
    // segment's angle, about 0.7071 for a quarter turn.
    EXPECT_FLOAT_EQ(arc.controlPoints()[1][3], static_cast<float>(std::cos(c.sweep / c.segments / 2)));
    ASSERT_NE(arc.conic(), nullptr);
    EXPECT_STREQ(arc.conic()->typeName(), "c_Circle");
  }
  EXPECT_NEAR(c_NURBSConicArc(circle, 5.5, 0.5).segmentAngle(), 1.2832, 1e-4);
  EXPECT_TRUE(c_NURBSConicArc(circle, 0, kSolidTwoPi).isClosed());
  EXPECT_FALSE(c_NURBSConicArc(circle, 0, kSolidPi).isClosed());
}

// Points of arcs of a circle and of an ellipse lie on the conic, from the start angle to the
// end angle.
TEST_F(NURBSConicArcTest, ArcPointsLieOnTheConicBetweenItsEnds) {
  const aVector w = aVector(1, 1, 1) / std::sqrt(3.0);
  const c_Circle circle(aPoint(-3, 4, 1), aVector(1, -1, 0), w, 2.5);
  const c_Ellipse ellipse(aPoint(2, 0, -1), aVector(1, -1, 0), w, 4, 1.5);
  // Covers a negative start, a sweep across angle 0, one of more than half a turn, and a full turn
  // that does not begin at 0.
  const std::pair<double, double> arcs[] = {{0, 1}, {-1, 2.5}, {5.5, 0.5}, {0.3, 4.5}, {2, 2 + kSolidTwoPi}};
  for (const c_Conic* conic : std::initializer_list<const c_Conic*>{&circle, &ellipse}) {
    for (const auto& [start, end] : arcs) {
      const c_NURBSConicArc arc = dynamic_cast<const c_Circle*>(conic) != nullptr
                                      ? c_NURBSConicArc(circle, start, end)
                                      : c_NURBSConicArc(ellipse, start, end);
      ASSERT_FALSE(arc.empty());
      aPoint p, expected;
      arc.getPointAt(arc.minParam(), p);
      conic->getPointAt(start, expected);
      EXPECT_LT(p.distance(expected), 1e-5);
      arc.getPointAt(arc.maxParam(), p);
      conic->getPointAt(end, expected);
      EXPECT_LT(p.distance(expected), 1e-5);
      // Equal steps in the parameter are not equal steps in angle, so inner points are tested
      // against the conic's equation rather than against its point at some angle.
      for (int i = 0; i <= 200; ++i) {
        arc.getPointAt(arc.minParam() + i * (arc.maxParam() - arc.minParam()) / 200, p);
        const aVector q = p - conic->getCentre();
        const double x = dot(q, conic->getU()), y = dot(q, conic->getV()), z = dot(q, conic->getW());
        const double a = conic == &circle ? 2.5 : 4, b = conic == &circle ? 2.5 : 1.5;
        // Dividing by the radii maps circle and ellipse alike to the unit circle, which makes the
        // tolerance relative to the size.
        EXPECT_NEAR(std::hypot(x / a, y / b), 1, 1e-6) << start << " " << end << " " << i;
        EXPECT_NEAR(z, 0, 1e-6 * a);
      }
    }
  }
}

// Arcs from angle 0 (as full conics are made) give back the parameters of their points.
TEST_F(NURBSConicArcTest, ParametersOfPointsComeFromTheirAngles) {
  const c_Circle circle(aPoint(1, 1, 0), kXAxis, kZAxis, 3);
  const c_Ellipse ellipse(aPoint(0, 2, 1), aVector(0, 1, 0), aVector(1, 0, 0), 5, 2);
  for (const c_NURBSConicArc& arc : {c_NURBSConicArc(circle, 0, kSolidTwoPi), c_NURBSConicArc(ellipse, 0, 4),
                                     c_NURBSConicArc(circle, 0, 1)}) {
    for (int i = 0; i <= 20; ++i) {
      const double t = i / 20.0;
      aPoint p;
      arc.getPointAt(t, p);
      const double found = arc.getParameterOf(p);
      if (i < 20 || !arc.isClosed()) EXPECT_NEAR(found, t, 1e-6) << i;  // the seam of a full turn: 0 or 1
      aPoint back;
      arc.getPointAt(found, back);
      EXPECT_LT(back.distance(p), 1e-5) << i;
    }
  }
  aPoint beyond;
  circle.getPointAt(2, beyond);
  EXPECT_EQ(c_NURBSConicArc(circle, 0, 1).getParameterOf(beyond), -1);  // past the last segment
  // The NaN end leaves this arc empty, and an empty arc answers -1 as well.
  EXPECT_EQ(c_NURBSConicArc(circle, 0, std::nan("")).getParameterOf(beyond), -1);
}

TEST_F(NURBSConicArcTest, NonFiniteAnglesGiveAnEmptyArc) {
  const c_Circle circle;
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // An infinite end must not pass for a sweep of over a turn, which is cut to a full turn as with
  // the end 40 above.
  for (const auto& [start, end] : {std::pair{nan, 1.0}, std::pair{0.0, inf}, std::pair{-inf, inf}}) {
    const c_NURBSConicArc arc(circle, start, end);
    EXPECT_TRUE(arc.empty());
    EXPECT_EQ(arc.conic(), nullptr);
  }
  const c_NURBSConicArc far(circle, 1e300, 0);  // whole turns added in one step, not one by one
  EXPECT_FALSE(far.empty());
}

}  // namespace
