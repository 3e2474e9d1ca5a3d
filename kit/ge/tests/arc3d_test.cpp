// The 3D elliptic and circular arcs.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

#include "ge_test_support.h"
#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/ge_messages.h"
#include "kit/ge/line3d.h"
#include "kit/ge/plane.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Checks the chord count of the free function and the sampling built on it together, so that a
// change to one without the other shows up.
TEST(GeEllipArc3dTest, ChordCountsFollowTheDeviation) {
  struct Case {
    double deviation, radius;
    int chords;  // for a whole turn
  };
  // For deviation 0.01 on radius 1 a chord spans 2 acos(0.99), about 0.283, and 2 pi / 0.283 is
  // 22.2, rounded up to 23. For 1e-7 the same formula would ask for about 7025 chords, but the
  // count stops at 1000.
  const Case cases[] = {{0.01, 1, 23}, {0, 1, 32},     {1e-7, 1, 1000},
                        {2, 1, 4},     {1.999, 1, 8}, {0.01, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(qvGeSegmentCountForDeviation(2 * kPi, c.deviation, c.radius), c.chords);
    QvGeEllipArc3d circle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1);
    if (c.radius == 0) circle.setAxes({}, {});
    QvGePoint3dArray points;
    QvGeDoubleArray params;
    circle.addSamplePoints(0, 2 * kPi, c.deviation, points, &params);
    // A run of n chords has n + 1 points, and over a whole turn the last falls on the first;
    // radius 0 still gives one point.
    EXPECT_EQ(points.length(), std::size_t(c.chords + 1));
    expectPoint(points[points.length() - 1], points[0], 1e-9);
  }
  // The expected value is 64 sin(pi / 32), the perimeter of a regular 32-gon in the unit circle,
  // rather than 2 pi: the length is that of the chords.
  EXPECT_NEAR(QvGeEllipArc3d().totalLength(), 6.2730970, 1e-7);
  QvGeRecordingHook hook;
  QvGePoint3dArray points;
  // An absurdly long parameter range must be refused with a report and add no points.
  QvGeEllipArc3d().addSamplePoints(0, 1e300, 0.01, points, nullptr);
  EXPECT_TRUE(points.isEmpty());
  EXPECT_EQ(hook.codes().back(), eQvInvalidInput);
}

TEST(GeEllipArc3dTest, AnglesTransformsAndParameters) {
  // The constructor puts angles given in falling order into rising order, 3 and 1 becoming 1 and
  // 3, whereas setAngles below keeps the start and runs on through the turn to reach the end.
  const QvGeEllipArc3d ordered({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1, 3, 1);
  EXPECT_EQ(ordered.startAngle(), 1);
  EXPECT_EQ(ordered.endAngle(), 3);
  // An end angle only 1e-7 past the start is pulled onto the start exactly.
  EXPECT_EQ(QvGeEllipArc3d({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1, 1, 1.0000001).endAngle(), 1);
  QvGeEllipArc3d wrapped;
  wrapped.setAngles(3, 1);
  EXPECT_NEAR(wrapped.endAngle() - wrapped.startAngle(), 2 * kPi - 2, 1e-15);

  // The second axis is the longer here. Even an identity transform makes the longer axis the major
  // one, which moves the angles back by a quarter turn: 0 becomes 3 pi / 2, and old parameter 0.3
  // is found at 0.3 + 3 pi / 2.
  QvGeEllipArc3d tall;
  tall.setAxes({1, 0, 0}, {0, 2, 0});
  tall.setAngles(0, 2 * kPi);
  const QvGePoint3d before = tall.evaluatePoint(0.3);
  tall.applyTransform(QvGeTransform3d());
  expectVector(tall.majorAxis(), {0, 1, 0});
  expectVector(tall.minorAxis(), {-1, 0, 0});
  EXPECT_NEAR(tall.startAngle(), 3 * kPi / 2, 1e-15);
  expectPoint(tall.evaluatePoint(0.3 + 3 * kPi / 2), before, 1e-12);

  QvGeEllipArc3d quarter({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1, 0, kPi / 2);
  EXPECT_EQ(quarter.parameterOf({0, 0, 5}), 0);  // above the center: the start
  EXPECT_NEAR(quarter.parameterOf(quarter.evaluatePoint(1.2)), 1.2, 1e-12);
  EXPECT_TRUE(quarter.containsPoint(quarter.evaluatePoint(0.7)));
  // The point lies on the full ellipse but at angle 2.5, past the arc's end at pi / 2.
  EXPECT_FALSE(quarter.containsPoint(quarter.evaluatePoint(2.5)));
  const QvGePoint3d end = quarter.endPoint();
  quarter.reverseParameter();
  expectPoint(quarter.startPoint(), end, 1e-12);
  EXPECT_NEAR(quarter.startAngle(), kPi / 2, 1e-15);

  QvGeEllipArc3d almost;
  // A sweep short of the whole turn by 1e-11 still counts as closed.
  almost.setAngles(0, 2 * kPi - 1e-11);
  EXPECT_TRUE(almost.isClosed());
}

TEST(GeEllipArc3dTest, BoxesAndPrincipalAxes) {
  struct Case {
    double start, end;
    QvGePoint3d lo, hi;
  };
  // The quarter arc shows that an extreme of the full circle counts only where the arc reaches it:
  // its box starts at 0, not at -1.
  for (const Case& c : {Case{0, 2 * kPi, {-1, -1, 0}, {1, 1, 0}}, Case{0, kPi / 2, {0, 0, 0}, {1, 1, 0}}}) {
    QvGeEllipArc3d arc({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1, c.start, c.end);
    QvGePoint3d lo, hi;
    arc.axisAlignedBlock().getMinMaxPoints(lo, hi);
    expectPoint(lo, c.lo, 1e-12);
    expectPoint(hi, c.hi, 1e-12);
  }
  // A tilted ellipse: its box holds every sample and touches them.
  QvGeEllipArc3d tilted({1, 2, 3}, {3, 1, 1}, {-1, 2, 0.5}, 3, 1.5);
  QvGePoint3d lo, hi;
  tilted.axisAlignedBlock().getMinMaxPoints(lo, hi);
  QvGePoint3dArray samples;
  tilted.addSamplePoints(0, 2 * kPi, 1e-7, samples, nullptr);
  // The bounds start inside out so that the first sample replaces them.
  QvGePoint3d slo(1e9, 1e9, 1e9), shi(-1e9, -1e9, -1e9);
  for (const QvGePoint3d& p : samples) {
    slo = {std::min(slo.x, p.x), std::min(slo.y, p.y), std::min(slo.z, p.z)};
    shi = {std::max(shi.x, p.x), std::max(shi.y, p.y), std::max(shi.z, p.z)};
  }
  // The samples are 1000 to a turn: the box lies outside them by less than 3 (1 - cos(pi/1000)).
  expectPoint(lo, slo, 2e-5);
  expectPoint(hi, shi, 2e-5);
  // Samples lie on the curve, so they can only fall short of the box; the gap is at most about
  // 1.48e-5, below the 2e-5 allowed above.
  EXPECT_LE(lo.x, slo.x);
  EXPECT_GE(hi.z, shi.z);

  // These axes are not perpendicular. Making them so must describe the same curve, so the axes and
  // angles may change while the end points and the side of the normal stay.
  QvGeEllipArc3d sheared;
  sheared.setAxes({1, 0, 0}, {1, 1, 0});
  sheared.setAngles(0.2, 1.4);
  const QvGePoint3d start = sheared.startPoint(), endPoint = sheared.endPoint();
  // Starting from -1 shows that success really writes 0.
  int status = -1;
  sheared.orthogonalizeAxes({1e-6, 1e-6}, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(sheared.majorAxis().dot(sheared.minorAxis()), 0, 1e-12);
  expectPoint(sheared.startPoint(), start, 1e-9);
  expectPoint(sheared.endPoint(), endPoint, 1e-9);
  EXPECT_GT(sheared.normal().z, 0);
  QvGeEllipArc3d flat;
  // Parallel axes span no plane, so no perpendicular pair exists and a status is expected instead.
  flat.setAxes({1, 0, 0}, {2, 0, 0});
  flat.orthogonalizeAxes({1e-6, 1e-6}, status);
  EXPECT_EQ(status, 13);
}

// Covers construction through three points, angle handling, and what transforms do to the radius,
// normal and sweep.
TEST(GeCircArc3dTest, ThreePointsAnglesAndTransforms) {
  const QvGeCircArc3d upper({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
  expectPoint(upper.center(), {0, 0, 0}, 1e-12);
  expectVector(upper.normal(), {0, 0, 1}, 1e-12);
  EXPECT_NEAR(upper.radius(), 1, 1e-12);
  EXPECT_NEAR(upper.endAngle() - upper.startAngle(), kPi, 1e-12);
  expectPoint(upper.startPoint(), {1, 0, 0}, 1e-12);
  // With the middle point below, the normal turns to -z, so the arc still runs from the first
  // point through the second to the third with rising angles.
  const QvGeCircArc3d lower({1, 0, 0}, {0, -1, 0}, {-1, 0, 0});
  expectVector(lower.normal(), {0, 0, -1}, 1e-12);
  expectPoint(lower.evaluatePoint((lower.startAngle() + lower.endAngle()) / 2), {0, -1, 0}, 1e-12);
  int status = 0;
  QvGeCircArc3d line;
  // Collinear points are reported differently by the two routes: status 8 from this call, code 5
  // raised by the constructor.
  line.setThroughPoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, status);
  EXPECT_EQ(status, 8);
  EXPECT_EQ(qvCodeThrownBy([] { QvGeCircArc3d({0, 0, 0}, {1, 0, 0}, {2, 0, 0}); }), 5u);

  QvGeCircArc3d arc;
  arc.setAngles(7, 0);
  // One turn is added to the end angle and no more, so 7 to 0 becomes 7 to 2 pi, a sweep of about
  // -0.717.
  EXPECT_NEAR(arc.endAngle() - arc.startAngle(), 2 * kPi - 7, 1e-15);
  arc.set({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1, 2, 3);
  EXPECT_EQ(arc.parameterOf({0, 0, 4}), 0);  // on the axis: 0, not the start
  // A point a hair before the start keeps its own angle instead of being moved to the start or up
  // by a turn.
  EXPECT_NEAR(arc.parameterOf(arc.evaluatePoint(2 - 1e-11)), 2 - 1e-11, 1e-15);
  QvGeCircArc3d twice;
  twice.setRadius(2);
  // Lengths are signed: radius 2 times (0 - 1) is -2.
  EXPECT_EQ(twice.lengthBetween(1, 0), -2);

  QvGeCircArc3d unit;
  // Uneven scaling leaves a circle a circle; with factors 2 and 3 in its plane the radius becomes
  // 3.
  unit.applyTransform(QvGeTransform3d::scaling(2, 3, 1));
  EXPECT_NEAR(unit.radius(), 3, 1e-12);
  // Equal angles 1 and 1 come out of a transform as a whole turn.
  QvGeCircArc3d none({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1, 1, 1);
  none.applyTransform(QvGeTransform3d::translation({1, 0, 0}));
  EXPECT_EQ(none.endAngle() - none.startAngle(), 2 * kPi);
  QvGeCircArc3d quarter({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1, 0, kPi / 2);
  // Mirroring in y = 0 sends the end (0, 1, 0) to (0, -1, 0). The normal flips with it, so the
  // sweep stays pi / 2 and positive.
  quarter.applyTransform(QvGeTransform3d::mirroring(QvGePlane({0, 0, 0}, QvGeVector3d(0, 1, 0))));
  expectVector(quarter.normal(), {0, 0, -1}, 1e-12);
  expectPoint(quarter.endPoint(), {0, -1, 0}, 1e-12);
  EXPECT_NEAR(quarter.endAngle() - quarter.startAngle(), kPi / 2, 1e-15);

  QvGeExtents3d extents({0, 0, 0}, {1, 1, 1});
  // A circle of radius 0 still extends the box by its center, and the corner already there is
  // kept.
  QvGeCircArc3d dot({5, 5, 5}, {0, 0, 1}, 0);
  dot.boundingExtents(extents);
  expectPoint(extents.maxPoint(), {5, 5, 5}, 0);
  expectPoint(extents.minPoint(), {0, 0, 0}, 0);
}

}  // namespace

// The elliptic arc against lines: in its plane (two points, a touching one, an arc that keeps
// one), across its plane (through a point of the arc, through the center) and a tilted ellipse.
TEST(GeEllipArc3dTest, LinesMeetTheArcWhereBothHoldThePoint) {
  // h is the x at which the unit circle meets y = 0.5. e solves x * x / 4 + x * x = 1, where the 2
  // by 1 ellipse meets y = x.
  const double h = std::sqrt(0.75), e = 2.0 / std::sqrt(5.0);
  const QvGeEllipArc3d circle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1);
  const QvGeEllipArc3d quarter({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1, 0.0, std::numbers::pi / 2.0);
  const QvGeEllipArc3d wide({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1);
  // Expected points are listed with the smaller x first.
  struct Case {
    const char* name;
    const QvGeEllipArc3d* arc;
    QvGeLine3d line;
    int count;
    QvGePoint3d p1, p2;
  } cases[] = {
      {"chord y = 0.5", &circle, QvGeLine3d(QvGePoint3d{0, 0.5, 0}, QvGeVector3d{1, 0, 0}), 2, {-h, 0.5, 0}, {h, 0.5, 0}},
      {"tangent x = 1", &circle, QvGeLine3d(QvGePoint3d{1, 5, 0}, QvGeVector3d{0, 1, 0}), 1, {1, 0, 0}, {}},
      {"quarter arc keeps x > 0", &quarter, QvGeLine3d(QvGePoint3d{0, 0.5, 0}, QvGeVector3d{1, 0, 0}), 1, {h, 0.5, 0}, {}},
      {"radii 2 and 1 against y = x", &wide, QvGeLine3d(QvGePoint3d{0, 0, 0}, QvGeVector3d{1, 1, 0}), 2, {-e, -e, 0}, {e, e, 0}},
      {"across the plane through the arc", &circle, QvGeLine3d(QvGePoint3d{0, 1, 3}, QvGeVector3d{0, 0, 1}), 1, {0, 1, 0}, {}},
      {"across the plane through the center", &circle, QvGeLine3d(QvGePoint3d{0, 0, 3}, QvGeVector3d{0, 0, 1}), 0, {}, {}},
      {"parallel to the plane, above it", &circle, QvGeLine3d(QvGePoint3d{0, 0, 3}, QvGeVector3d{1, 0, 0}), 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int count = -1;
    QvGePoint3d p1, p2;
    EXPECT_EQ(c.arc->intersectWithLinear(c.line, count, p1, p2), c.count > 0);
    ASSERT_EQ(count, c.count);
    // The test does not fix the order in which the two hits are returned, so they are sorted by x
    // before comparing.
    if (count == 2 && p1.x > p2.x) std::swap(p1, p2);
    if (count >= 1) EXPECT_LT(p1.distance(c.p1), 1e-9);
    if (count == 2) EXPECT_LT(p2.distance(c.p2), 1e-9);
  }
  // A tilted ellipse: the same answers seen in its own plane.
  const QvGeEllipArc3d tilted({1, 2, 3}, {2, 0, 0}, {0, 0, 1}, 2, 1);
  int count = 0;
  QvGePoint3d p1, p2;
  // Direction (1, 0, 1) through the center is the line y = x in the ellipse's own plane, so the
  // hits lie e away along x and z; either may come first.
  EXPECT_TRUE(tilted.intersectWithLinear(QvGeLine3d(QvGePoint3d{1, 2, 3}, QvGeVector3d{1, 0, 1}), count, p1, p2));
  EXPECT_EQ(count, 2);
  EXPECT_LT(std::min(p1.distance({1 + e, 2, 3 + e}), p2.distance({1 + e, 2, 3 + e})), 1e-9);
}

// Planes through the center cut a whole ellipse twice, a tangent plane touches it (the point
// twice), a plane beyond it or parallel to it not at all; an arc keeps what it holds.
TEST(GeEllipArc3dTest, PlanesCutTheArcWhereItCrossesThem) {
  const QvGeEllipArc3d wide({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1);
  const QvGeEllipArc3d upper({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1, 0.0, std::numbers::pi);
  // Where there are two expected points, the one with the larger y comes first, matching the swap
  // in the loop.
  struct Case {
    const char* name;
    const QvGeEllipArc3d* arc;
    QvGePlane plane;
    int count;
    QvGePoint3d p1, p2;
  } cases[] = {
      {"through the center", &wide, QvGePlane(QvGePoint3d{0, 0, 0}, QvGeVector3d{1, 0, 0}), 2, {0, 1, 0}, {0, -1, 0}},
      {"touching at the major end", &wide, QvGePlane(QvGePoint3d{2, 0, 0}, QvGeVector3d{1, 0, 0}), 2, {2, 0, 0}, {2, 0, 0}},
      {"beyond the ellipse", &wide, QvGePlane(QvGePoint3d{3, 0, 0}, QvGeVector3d{1, 0, 0}), 0, {}, {}},
      {"parallel to its plane", &wide, QvGePlane(QvGePoint3d{0, 0, 1}, QvGeVector3d{0, 0, 1}), 0, {}, {}},
      {"the upper half keeps one", &upper, QvGePlane(QvGePoint3d{1, 0, 0}, QvGeVector3d{1, 0, 0}), 1, {1, std::sqrt(0.75), 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int count = -1;
    // Starting away from the origin lets the last check of the loop show that a miss resets both
    // points to (0, 0, 0).
    QvGePoint3d p1{9, 9, 9}, p2{9, 9, 9};
    EXPECT_EQ(c.arc->intersectWithPlane(c.plane, count, p1, p2), c.count > 0);
    ASSERT_EQ(count, c.count);
    if (count == 2 && p1.y < p2.y) std::swap(p1, p2);
    if (count >= 1) EXPECT_LT(p1.distance(c.p1), 1e-9);
    if (count == 2) EXPECT_LT(p2.distance(c.p2), 1e-9);
    if (count == 0) EXPECT_LT(p1.distance({0, 0, 0}) + p2.distance({0, 0, 0}), 1e-12);
  }
}
