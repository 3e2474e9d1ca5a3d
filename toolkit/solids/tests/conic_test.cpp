/*
 * Checks c_Circle and c_Ellipse as parametric curves given by a centre, a frame u, v, w and one or
 * two radii. The tests go from the constructor's repairs of its input to points, parameters and
 * tangents, then to arcs and sampling, and end with equality, copies, records and transforms.
 * Angles are reduced to one turn around the seam at pi, and many cases are chosen to cross that
 * seam or to lie several turns away from it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "toolkit/solids/geometry/circle.h"
#include "toolkit/solids/geometry/ellipse.h"
#include "toolkit/solids/geometry/line.h"
#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/geometry/transform_matrix.h"
#include "toolkit/solids/tests/geometry_test_support.h"

namespace conic_test {  // named: the tests are built in unity batches

class ConicTest : public SolidGeometryTest {};

TEST_F(ConicTest, EllipseWithTheLongerMinorRadiusExchangesItsAxes) {
  // Here v = w x u is the y axis and carries the longer radius 2, so u and v trade places.
  // Exchanging two axes alone would make the frame left-handed, which is why w changes sign as
  // well.
  const c_Ellipse e({1, 2, 3}, {1, 0, 0}, {0, 0, 1}, 1, 2);
  EXPECT_EQ(e.getMajorRadius(), 2);
  EXPECT_EQ(e.getMinorRadius(), 1);
  expectClose(e.getU(), {0, 1, 0});
  expectClose(e.getV(), {1, 0, 0});
  expectClose(e.getW(), {0, 0, -1});
  expectClose(cross(e.getW(), e.getU()), e.getV());  // still right-handed
  aPoint top;
  e.getPointAt(0, top);
  expectClose(top, {1, 4, 3});  // the major axis is where the minor one was given
}

TEST_F(ConicTest, UnusableRadiiTakeTheirDefaults) {
  // Each radius is replaced on its own, the major by 1.5 and the minor by 1, when it is zero,
  // negative, too small or not finite. The exchange of axes comes after that: (0.5, 0) becomes
  // (0.5, 1) and then (1, 0.5).
  struct Case {
    double a, b, major, minor;
  } cases[] = {{0, 0, 1.5, 1}, {kTestNaN, 0.5, 1.5, 0.5}, {3, -1, 3, 1}, {kTestInf, 1e-7, 1.5, 1},
               {1e300, 1e300, 1e300, 1e300}, {0.5, 0, 1, 0.5}};  // 1 > 0.5: exchanged
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << ' ' << c.b);
    const c_Ellipse e(kOrigin, kXAxis, kZAxis, c.a, c.b);
    EXPECT_EQ(e.getMajorRadius(), c.major);
    EXPECT_EQ(e.getMinorRadius(), c.minor);
  }
  for (double r : {0.0, -2.0, 1e-7, kTestNaN, kTestInf}) EXPECT_EQ(c_Circle(kOrigin, kZAxis, r).getRadius(), 1);
  // Together with the refused 1e-7 this brackets the smallest radius that is accepted.
  EXPECT_EQ(c_Circle(kOrigin, kZAxis, 2e-6).getRadius(), 2e-6);
}

TEST_F(ConicTest, ParametersPointsAndTangentsAgree) {
  // Neither u nor w is given as a unit vector; the constructor normalises them, so the end of the
  // major axis is 3 * s away from the centre in both x and y.
  const c_Ellipse e({1, 1, 1}, {1, 1, 0}, {0, 0, 2}, 3, 2);
  const double s = std::sqrt(0.5);
  EXPECT_NEAR(e.getParameterOf(e.getCentre() + 2 * e.getV()), kSolidHalfPi, 1e-15);
  for (double t : {-3.0, -1.0, 0.0, 0.5, 2.0, kSolidPi}) {
    SCOPED_TRACE(t);
    aPoint p;
    e.getPointAt(t, p);
    // Angles are compared modulo a full turn, because t = pi and -pi name the same point.
    EXPECT_NEAR(std::remainder(e.getParameterOf(p) - t, kSolidTwoPi), 0, 1e-12);
    EXPECT_TRUE(e.contains(p));
    const aVector tangent = e.tangentAt(p);
    EXPECT_NEAR(tangent.length(), 1, 1e-12);
    aPoint ahead;
    e.getPointAt(t + 1e-6, ahead);
    // The chord to a point 1e-6 further on differs from the tangent by an error of the order of
    // that step, hence the looser tolerance.
    expectClose(tangent, (ahead - p) / (ahead - p).length(), 1e-6);
  }
  EXPECT_FALSE(e.contains({1 + 3 * s, 1 + 3 * s, 1.01}));  // above the plane
  EXPECT_FALSE(e.contains({1 + 3.01 * s, 1 + 3.01 * s, 1}));

  const c_Circle c({0, 0, 1}, {0, 1, 0}, {0, 0, 1}, 2);
  // The point is 5 from the axis while the radius is 2: only the direction from the centre decides
  // the parameter.
  EXPECT_NEAR(c.getParameterOf({-5, 0, 1}), kSolidHalfPi, 1e-15);  // u is y: -x is pi/2
  expectClose(c.tangentAt({0, 2, 1}), {-1, 0, 0});
  EXPECT_TRUE(c.contains({2 * s, 2 * s, 1}));
  EXPECT_FALSE(c.contains({2 * s, 2 * s, 1.01}));
  EXPECT_FALSE(c.contains({2.01 * s, 2.01 * s, 1}));
  aPoint p(3, 4, 7), onAxis(0, 0, 9);  // off the plane: snapped to the foot on the circle
  // The point (3, 4) is 5 from the axis and is scaled by 2/5 to (1.2, 1.6), with z moved to the
  // circle's plane. A point on the axis has no nearest direction and is left as it was.
  c.snapToCurve(p);
  c.snapToCurve(onAxis);
  expectClose(p, {1.2, 1.6, 1});
  expectClose(onAxis, {0, 0, 9});
}

TEST_F(ConicTest, ArcTestFollowsTheSenseAndTheSeam) {
  // A forward arc from 2 to -2 runs over the seam, so it contains 3 but not 0; backward it is the
  // other way round. End points count as inside. In the last case the ends are closer than the
  // tolerance 0.001, which makes the arc a full turn that contains 3.
  struct Case {
    double t, s, e;
    bool forward, inside;
  } cases[] = {
      {0, -1, 1, true, true},     {2, -1, 1, true, false},  {-1, -1, 1, true, true},
      {3, 2, -2, true, true},     {0, 2, -2, true, false},  {-2, 2, -2, true, true},
      {0, 2, -2, false, true},    {3, 2, -2, false, false}, {2, -1, 1, false, true},
      {0, -1, 1, false, false},   {1, -1, 1, false, true},  {3, 1, 1.0005, true, true},
  };
  const c_Circle circle;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.t << " on " << c.s << ".." << c.e << ' ' << c.forward);
    EXPECT_EQ(angleInArc(c.t, c.s, c.e, c.forward, 0.001), c.inside);
    EXPECT_EQ(circle.paramInRange(c.t, c.s, c.e, c.forward), c.inside);
  }
  // The ellipse scales the full-turn tolerance by its major radius.
  const c_Ellipse wide(kOrigin, kXAxis, kZAxis, 10, 1);
  // With major radius 10 the gap of 0.0005 measures 0.005 along the curve, more than 0.001, so the
  // arc stays short. The gap of 0.00005 measures 0.0005 and counts as a full turn.
  EXPECT_FALSE(wide.paramInRange(3, 1, 1.0005, true));
  EXPECT_TRUE(wide.paramInRange(3, 1, 1.00005, true));
}

TEST_F(ConicTest, SamplingCountsFollowTheChordTolerance) {
  const c_Circle unit;
  std::vector<aPoint> points;
  // At radius 1 a tolerance of 0.01 gives an angle step of 2 arccos(0.99), about 0.283. A turn
  // holds 22.2 of these, which leads to 22 steps and 23 points. A coarse, zero or NaN tolerance
  // gives 4 points, and maxCount caps the result, down to none.
  struct Case {
    double x;
    int maxCount, expected;
  } cases[] = {{0.01, 100, 23}, {1, 100, 4}, {5, 4, 4}, {0.01, 10, 10}, {0.01, 1, 1},
               {0.01, 0, 0},    {kTestNaN, 100, 4}, {0, 100, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << " count " << c.maxCount);
    EXPECT_EQ(unit.samplePoints(c.x, points, c.maxCount, 0), c.expected);
    // The vector is reused from case to case without clearing, so its size also shows that old
    // points are replaced.
    ASSERT_EQ(points.size(), static_cast<size_t>(c.expected));
    // front() and back() are undefined on an empty vector.
    if (c.expected == 0) continue;
    expectClose(points.front(), {-1, 0, 0});
    if (c.expected > 1) expectClose(points.back(), {-1, 0, 0}, 1e-9);  // a full turn closes
  }
  unit.samplePoints(0.01, points, 100, 0);
  for (const aPoint& p : points) EXPECT_TRUE(unit.contains(p));
  // The ellipse samples on its larger radius.
  const c_Ellipse e(kOrigin, kXAxis, kZAxis, 2, 1);
  // Tolerance 0.02 on radius 2 is the same ratio as 0.01 on radius 1, so the count is 23 again.
  // Direction 1 runs through decreasing angles, which puts the second point 1/22 of a turn below
  // -pi.
  EXPECT_EQ(e.samplePoints(0.02, points, 100, 1), 23);
  expectClose(points[1], {2 * std::cos(-kSolidPi - kSolidTwoPi / 22), std::sin(-kSolidPi - kSolidTwoPi / 22), 0}, 1e-12);
}

TEST_F(ConicTest, ArcSamplesRunTheChosenWay) {
  const c_Circle unit;
  std::vector<aPoint> points;
  // The middle point tells which half of the circle was taken. From -pi/2 to pi/2, direction 0
  // passes angle 0, where x = 1, and direction 1 passes pi, where x = -1.
  struct Case {
    ConicArc arc;
    int dir;
    double midX;  // x of the middle point
  } cases[] = {
      {{-kSolidHalfPi, kSolidHalfPi}, 0, 1},  {{-kSolidHalfPi, kSolidHalfPi}, 1, -1},
      {{kSolidHalfPi + 2 * kSolidTwoPi, -kSolidHalfPi}, 0, -1},  // start brought into range
      {{kSolidHalfPi, -kSolidHalfPi - 1000 * kSolidTwoPi}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.arc.start << ".." << c.arc.end << " dir " << c.dir);
    // Steps of at most 2 arccos(0.8) over half a turn: the ends and the middle.
    ASSERT_EQ(unit.samplePoints(0.2, points, 100, c.dir, c.arc), 3);
    EXPECT_NEAR(points[1].x, c.midX, 1e-9);
    EXPECT_NEAR(std::fabs(points.front().y), 1, 1e-9);
    EXPECT_NEAR(points.back().y, -points.front().y, 1e-9);
  }
  EXPECT_EQ(unit.samplePoints(0.1, points, 100, 0, ConicArc{kTestNaN, 1}), 0);
  // A huge end angle is brought into range in one step, not by 1e299 subtractions.
  const int n = unit.samplePoints(0.1, points, 100, 0, ConicArc{0, 1e300});
  // Only a range is checked, as the test does not depend on where 1e300 lands within the turn. A
  // full turn at tolerance 0.1 has about 7 steps.
  EXPECT_TRUE(n >= 2 && n <= 8) << n;
}

TEST_F(ConicTest, EqualityComparesGeometry) {
  const c_Circle c({1, 0, 0}, {0, 0, 1}, 2);
  EXPECT_TRUE(c.isEqualTo(c_Circle({1, 0, 0}, {1, 0, 0}, {0, 0, -3}, 2)));  // another u, opposite w
  EXPECT_FALSE(c.isEqualTo(c_Circle({1, 0, 0}, {0, 0, 1}, 2.01)));
  EXPECT_FALSE(c.isEqualTo(c_Circle({1, 0, 0}, {0, 1, 0}, 2)));
  // The same geometry held as another curve type does not compare equal.
  EXPECT_FALSE(c.isEqualTo(c_Ellipse(c)));
  const c_Ellipse e({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 3, 2);
  // Reversing u maps an ellipse onto itself, whereas a quarter turn of u moves its major axis.
  EXPECT_TRUE(e.isEqualTo(c_Ellipse({0, 0, 0}, {-1, 0, 0}, {0, 0, 1}, 3, 2)));
  EXPECT_FALSE(e.isEqualTo(c_Ellipse({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 3, 2)));
  EXPECT_FALSE(e.isEqualTo(c_Ellipse({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 3, 2.1)));
  EXPECT_FALSE(e.isEqualTo(c_Line()));
}

TEST_F(ConicTest, ClonesPrintsAndOldStyleRecords) {
  const c_Circle c({1, 2, 3}, {1, 0, 0}, {0, 0, 1}, 0.5);
  const c_Ellipse e(c);
  // The casts give both pointers the base type, which the braced list needs to deduce one element
  // type.
  for (const c_Curve* curve : {static_cast<const c_Curve*>(&c), static_cast<const c_Curve*>(&e)}) {
    const std::unique_ptr<c_Curve> copy = curve->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->typeName(), curve->typeName());
    EXPECT_TRUE(copy->isEqualTo(*curve));
    EXPECT_TRUE(copy->isClosed());
  }
  std::ostringstream text;
  c.print(text);
  EXPECT_EQ(text.str(), "c_Circle( C=(1,2,3) , u=(1,0,0) , v=(0,1,0) , w=(0,0,1) , r=0.5 )");
  text.str("");
  e.print(text);
  EXPECT_EQ(text.str(), "c_Ellipse( (1,2,3) , (1,0,0) , (0,1,0) , (0,0,1) , 0.5 , 0.5 )");

  // The record lists the centre, u, v and w, twelve numbers, followed by the radius; the ellipse
  // adds a second radius and so has 14.
  EXPECT_EQ(takeOldStyleRecord(c.makeOldStyleEntity(), 13),
            (OldStyleRecord{GlentKind::circle, {1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5}}));
  EXPECT_EQ(takeOldStyleRecord(e.makeOldStyleEntity(), 14),
            (OldStyleRecord{GlentKind::ellipse, {1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.5}}));
}

TEST_F(ConicTest, TransformMapsTheCentreAsAPointAndTheFrameAsVectors) {
  const c_Circle circle({1, 0, 0}, kXAxis, kZAxis, 2);
  std::unique_ptr<c_Curve> copy = circle.clone();
  // The turn takes y to z and z to -y. The centre lies on the x axis and therefore stays in place.
  const aMatrix quarterTurnAboutX(aMatrix3::rotationAbout(kXAxis, kSolidHalfPi), {0, 0, 0});
  copy->transform(quarterTurnAboutX);
  const auto& moved = static_cast<const c_Circle&>(*copy);
  expectClose(moved.getCentre(), {1, 0, 0});
  expectClose(moved.getW(), {0, -1, 0});
  expectClose(moved.getV(), {0, 0, 1});
  aPoint p;
  moved.getPointAt(kSolidHalfPi, p);
  expectClose(p, {1, 0, 2});
  expectClose(circle.getW(), kZAxis);  // the original is untouched

  c_Ellipse e({0, 0, 0}, kXAxis, kZAxis, 3, 1);
  e.transform(aMatrix(2.0 * kIdentityMatrix3, {-1, 0, 0}));  // scaled about (-1, 0, 0)
  // The matrix's second argument is the fixed point of the map: -1 + 2 * (0 + 1) = 1. Added as a
  // plain translation it would have given -1.
  expectClose(e.getCentre(), {1, 0, 0});
  expectClose(e.getU(), {2, 0, 0});  // not normalised again
  // The radius stays 3 and the scale sits in the length of u, so the point is 1 + 3 * 2 = 7.
  e.getPointAt(0, p);
  expectClose(p, {7, 0, 0});
}

}  // namespace conic_test
