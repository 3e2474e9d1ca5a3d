// The circular arc's crossings with lines, arcs and planes, and fillets between arcs and lines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ge_test_support.h"
#include "kit/ge/circ_arc3d.h"
#include "kit/ge/line3d.h"
#include "kit/ge/plane.h"

namespace {

// This is sin 60°, the height of the unit circle at x = 0.5, since 0.25 + 0.75 = 1. Scaled by 2 or
// 3 it also gives the heights on the larger circles below.
const double kRoot3Half = std::sqrt(3.0) / 2.0;
const QvGeCircArc3d kUnitCircle({0, 0, 0}, {0, 0, 1}, 1.0);

// Points are compared in order, so a caller whose order is open has to sort them first. The count
// assertion guards the indexing into expected. Being inside a helper, it leaves only the helper
// when it fails, and the caller's loop goes on.
void expectPoints(int count, const QvGePoint3d& p1, const QvGePoint3d& p2, const std::vector<QvGePoint3d>& expected) {
  ASSERT_EQ(count, int(expected.size()));
  if (count > 0) expectPoint(p1, expected[0], 1e-9);
  if (count > 1) expectPoint(p2, expected[1], 1e-9);
}

TEST(GeCircArc3dIntersectTest, ArcMeetsLines) {
  struct Case {
    const char* name;
    QvGeLinearEnt3d* line;
    std::vector<QvGePoint3d> points;
  };
  // The line called axis meets the circle's plane only at the centre, a full radius from the
  // curve, so it gives no crossing.
  QvGeLine3d across({0.5, 0, 0}, QvGeVector3d{0, 1, 0}), axis({0, 0, 1}, QvGeVector3d{0, 0, 1});
  QvGeLine3d tangent({0, 1, 0}, QvGeVector3d{1, 0, 0});
  // The segment runs from y = 0 to y = 2 at x = 0.5. It reaches the crossing at y = 0.866 and
  // stops short of the one at -0.866.
  QvGeLineSeg3d half({0.5, 0, 0}, QvGePoint3d{0.5, 2, 0});
  const Case cases[] = {
      {"two crossings", &across, {{0.5, -kRoot3Half, 0}, {0.5, kRoot3Half, 0}}},
      {"through the centre across the plane", &axis, {}},
      {"tangent", &tangent, {{0, 1, 0}}},
      {"segment reaching one crossing", &half, {{0.5, kRoot3Half, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting at -1 means a call that never writes the count fails even in the rows that expect
    // no points.
    int count = -1;
    QvGePoint3d p1, p2;
    EXPECT_EQ(kUnitCircle.intersectWithLinear(*c.line, count, p1, p2), !c.points.empty());
    expectPoints(count, p1, p2, c.points);
  }
}

TEST(GeCircArc3dIntersectTest, ArcMeetsArcs) {
  struct Case {
    const char* name;
    QvGeCircArc3d other;
    // With centres 1 apart the unit circles cross at x = 0.5, the upper point first. Coinciding
    // circles count as no crossing. The circle standing upright at (1, 0, 1) has its lowest point
    // at (1, 0, 0), which is on the unit circle. The one centred at (1, 0, 0) with normal y cuts z
    // = 0 at x = 0 and x = 2, both off it.
    std::vector<QvGePoint3d> points;
  } cases[] = {
      {"two crossings", QvGeCircArc3d({1, 0, 0}, {0, 0, 1}, 1.0), {{0.5, kRoot3Half, 0}, {0.5, -kRoot3Half, 0}}},
      {"touching", QvGeCircArc3d({2, 0, 0}, {0, 0, 1}, 1.0), {{1, 0, 0}}},
      {"touching inside", QvGeCircArc3d({0.5, 0, 0}, {0, 0, 1}, 0.5), {{1, 0, 0}}},
      {"the same circle", QvGeCircArc3d({0, 0, 0}, {0, 0, 1}, 1.0), {}},
      {"apart", QvGeCircArc3d({3, 0, 0}, {0, 0, 1}, 1.0), {}},
      {"another plane", QvGeCircArc3d({1, 0, 0}, {0, 1, 0}, 1.0), {}},
      {"standing on it", QvGeCircArc3d({1, 0, 1}, {0, 1, 0}, 1.0), {{1, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int count = -1;
    QvGePoint3d p1, p2;
    EXPECT_EQ(kUnitCircle.intersectWithArc(c.other, count, p1, p2), !c.points.empty());
    expectPoints(count, p1, p2, c.points);
  }
}

TEST(GeCircArc3dIntersectTest, ArcMeetsPlanes) {
  // The angles run from 0 to pi from the x axis, so the arc holds y >= 0. The plane x = 0.5 meets
  // the full circle at y = 0.866 and -0.866, and only the first remains. The plane y = 0 passes
  // through both ends, which count as part of the arc.
  const QvGeCircArc3d upperHalf({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.0, 0.0, kPi);
  struct Case {
    const char* name;
    QvGePlane plane;
    std::vector<QvGePoint3d> points;
  } cases[] = {
      {"x = 0.5 cuts the half once", QvGePlane({0.5, 0, 0}, {1, 0, 0}), {{0.5, kRoot3Half, 0}}},
      {"through the centre", QvGePlane({0, 0, 0}, {0, 1, 0}), {{-1, 0, 0}, {1, 0, 0}}},
      {"parallel", QvGePlane({0, 0, 1}, {0, 0, 1}), {}},
      {"beyond the circle", QvGePlane({2, 0, 0}, {1, 0, 0}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int count = -1;
    QvGePoint3d p1, p2;
    EXPECT_EQ(upperHalf.intersectWithPlane(c.plane, count, p1, p2), !c.points.empty());
    // This assertion sits in the test body, so a wrong count ends the test before the points are
    // sorted and compared.
    ASSERT_EQ(count, int(c.points.size()));
    // Either order: the points are named by where they lie.
    if (count == 2 && p1.x > p2.x) std::swap(p1, p2);
    expectPoints(count, p1, p2, c.points);
  }
}

// Seen along a direction: the arc keeps the pairs whose arc point it holds.
TEST(GeCircArc3dIntersectTest, LinesCrossTheArcAsSeenAlongADirection) {
  const QvGeCircArc3d upperHalf({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2.0, 0.0, kPi);
  // The line floats at z = 3 above the arc's plane, so the two never meet in space and only the
  // view along a direction pairs their points.
  const QvGeLine3d across({0, 1, 3}, QvGeVector3d{0, 1, 0});
  struct Case {
    const char* name;
    // Slantwise, the line's point (0, y, 3) moves back by one direction vector to (-1, y, 0). On
    // radius 2 that needs y * y = 3, and the negative root falls off the upper half. The direction
    // (1, 0, 0) lies in the arc's plane, which leaves nothing to cross.
    QvGeVector3d direction;
    std::vector<QvGePoint3d> arcPoints, linePoints;
  } cases[] = {
      {"from above: the lower crossing is off the arc", {0, 0, 1}, {{0, 2, 0}}, {{0, 2, 3}}},
      {"slantwise", {1, 0, 3}, {{-1, 2 * kRoot3Half, 0}}, {{0, 2 * kRoot3Half, 3}}},
      {"seen edge-on", {1, 0, 0}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int count = -1;
    // The nines make it visible whether the call resets an output it has no point for.
    QvGePoint3d a1{9, 9, 9}, a2{9, 9, 9}, l1{9, 9, 9}, l2{9, 9, 9};
    EXPECT_EQ(upperHalf.projIntersectWithLinear(across, c.direction, count, a1, a2, l1, l2), !c.arcPoints.empty());
    expectPoints(count, a1, a2, c.arcPoints);
    expectPoints(count, l1, l2, c.linePoints);
    // With fewer than two pairs the second arc point must come back as exactly the origin, hence
    // the tolerance of 0.
    if (count < 2) expectPoint(a2, {0, 0, 0}, 0);
  }
}

TEST(GeCircArc3dIntersectTest, ClosestPointToAPlane) {
  const QvGeCircArc3d circle({0, 0, 0}, {0, 0, 1}, 5.0);
  // This half runs from (0, 5, 0) through (-5, 0, 0) to (0, -5, 0). The circle's point nearest x =
  // 10 is missing from it, and both ends are 10 away from that plane; the start is the expected
  // answer.
  const QvGeCircArc3d leftHalf({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5.0, kPi / 2, 3 * kPi / 2);
  const QvGeCircArc3d upperHalf({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 5.0, 0.0, kPi);
  struct Case {
    const char* name;
    const QvGeCircArc3d* arc;
    QvGePlane plane;
    // The second point is the foot of the first on the plane. Where the arc crosses the plane the
    // two coincide: at y = 3 on radius 5 the crossings are x = -4 and x = 4, and the one at -4 is
    // expected.
    QvGePoint3d nearest, onPlane;
  } cases[] = {
      {"the circle's nearest point", &circle, QvGePlane({10, 0, 0}, {1, 0, 0}), {5, 0, 0}, {10, 0, 0}},
      {"an end when the arc lacks it", &leftHalf, QvGePlane({10, 0, 0}, {1, 0, 0}), {0, 5, 0}, {10, 5, 0}},
      {"where the arc crosses", &upperHalf, QvGePlane({0, 3, 0}, {0, 1, 0}), {-4, 3, 0}, {-4, 3, 0}},
      {"parallel: the start", &leftHalf, QvGePlane({0, 0, 2}, {0, 0, 1}), {0, 5, 0}, {0, 5, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvGePoint3d onPlane;
    // The call fills onPlane while its return value is being checked, so the next line must come
    // after it.
    expectPoint(c.arc->closestPointToPlane(c.plane, onPlane), c.nearest, 1e-9);
    expectPoint(onPlane, c.onPlane, 1e-9);
  }
  // The crossings alone: both when the arc holds both, none for a parallel plane or one the
  // arc does not reach.
  QvGePoint3d p, q;
  ASSERT_TRUE(circle.closestPointWhereCrossing(QvGePlane({0, 3, 0}, {0, 1, 0}), p, q));
  expectPoint(p, {-4, 3, 0}, 1e-9);
  expectPoint(q, {4, 3, 0}, 1e-9);
  // Only x <= 0 belongs to this half, so (4, 3, 0) drops out and p alone is meaningful.
  ASSERT_TRUE(leftHalf.closestPointWhereCrossing(QvGePlane({0, 3, 0}, {0, 1, 0}), p, q));
  expectPoint(p, {-4, 3, 0}, 1e-9);
  EXPECT_FALSE(circle.closestPointWhereCrossing(QvGePlane({0, 0, 2}, {0, 0, 1}), p, q));
  EXPECT_FALSE(upperHalf.closestPointWhereCrossing(QvGePlane({0, -3, 0}, {0, 1, 0}), p, q));
}

TEST(GeCircArc3dIntersectTest, FilletsTouchBothCurves) {
  const QvGeLine3d y2({0, 2, 0}, QvGeVector3d{1, 0, 0});
  const QvGeLine3d xAxis({0, 0, 0}, QvGeVector3d{1, 0, 0}), yAxis({0, 0, 0}, QvGeVector3d{0, 1, 0});
  const QvGeCircArc3d left({0, 0, 0}, {0, 0, 1}, 3.0), right({2, 0, 0}, {0, 0, 1}, 3.0);
  // A circle of radius 1 inside both circles of radius 3 has its centre 2 from each of theirs, at
  // (1, 1.732, 0). Going on from a circle's centre through that point to distance 3 gives the
  // touching point, (1.5, 2.598, 0) for the left one.
  const QvGePoint3d touchLeft{1.5, 3.0 * kRoot3Half, 0}, touchRight{0.5, 3.0 * kRoot3Half, 0};
  struct Case {
    const char* name;
    const QvGeCurve3d *first, *second;
    double radius, hint1, hint2;
    // The fillet starts on the first curve and ends on the second, so exchanging the curves
    // exchanges start and end.
    QvGePoint3d center, start, end;
    // The sweep stays positive in either order. From (1, 0) to (0, 1) about (1, 1) the fillet
    // turns clockwise seen from +z, and the other way for the exchanged lines, yet both rows
    // expect pi / 2.
    double sweep, param1, param2;
  } cases[] = {
      {"arc and line", &kUnitCircle, &y2, 0.5, kPi / 2, 0, {0, 1.5, 0}, {0, 1, 0}, {0, 2, 0}, kPi, kPi / 2, 0},
      {"line and arc", &y2, &kUnitCircle, -0.5, 0, kPi / 2, {0, 1.5, 0}, {0, 2, 0}, {0, 1, 0}, kPi, 0, kPi / 2},
      {"two arcs", &left, &right, 1.0, kPi / 3, 2 * kPi / 3, {1, 2 * kRoot3Half, 0}, touchLeft, touchRight, kPi / 3,
       kPi / 3, 2 * kPi / 3},
      {"two lines, turning left", &xAxis, &yAxis, 1.0, 1, 1, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, kPi / 2, 1, 1},
      {"two lines, turning right", &yAxis, &xAxis, 1.0, 1, 1, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}, kPi / 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvGeCircArc3d fillet;
    // The two parameters go both ways: hints on entry, the parameters of the touching points on
    // return. They are copied because the cases are const.
    double p1 = c.hint1, p2 = c.hint2;
    bool success = false;
    fillet.setFillet(*c.first, *c.second, c.radius, p1, p2, success);
    ASSERT_TRUE(success);
    expectPoint(fillet.center(), c.center, 1e-9);
    // A negative radius is accepted and its size is used: -0.5 gives a fillet of radius 0.5.
    EXPECT_NEAR(fillet.radius(), std::fabs(c.radius), 1e-12);
    expectPoint(fillet.startPoint(), c.start, 1e-9);
    expectPoint(fillet.endPoint(), c.end, 1e-9);
    EXPECT_NEAR(fillet.endAngle() - fillet.startAngle(), c.sweep, 1e-9);
    EXPECT_NEAR(p1, c.param1, 1e-9);
    EXPECT_NEAR(p2, c.param2, 1e-9);
  }
}

// A fillet that cannot be made reports code 5 and leaves the arc and the parameters as they were.
TEST(GeCircArc3dIntersectTest, FilletThatCannotBeMadeLeavesTheArc) {
  // A circle of radius 0.5 fits between these lines anywhere along them, so no single fillet is
  // determined.
  const QvGeLine3d y2({0, 2, 0}, QvGeVector3d{1, 0, 0}), y3({0, 3, 0}, QvGeVector3d{1, 0, 0});
  // This circle lies in the plane x = 0, across the unit circle's plane, and y2 pierces that plane
  // at a right angle.
  const QvGeCircArc3d tilted({0, 0, 5}, {1, 0, 0}, 1.0);
  struct Case {
    const char* name;
    const QvGeCurve3d *first, *second;
    // The gap between the unit circle and y = 2 is 1 at its narrowest, so a fillet needs a radius
    // of at least 0.5; 0.25 cannot span it.
    double radius;
  } cases[] = {
      {"parallel lines", &y2, &y3, 0.5},
      {"no room between arc and line", &kUnitCircle, &y2, 0.25},
      {"arcs in different planes", &kUnitCircle, &tilted, 0.5},
      {"line across the arc's plane", &tilted, &y2, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The recording hook returns instead of throwing, which lets the checks after the call run.
    // Creating it anew in each round clears the codes of the round before.
    QvGeRecordingHook hook;
    QvGeCircArc3d fillet({7, 7, 7}, {0, 0, 1}, 2.0);
    double p1 = 0.25, p2 = 0.75;
    // It starts as true so that the call has to write the failure itself.
    bool success = true;
    fillet.setFillet(*c.first, *c.second, c.radius, p1, p2, success);
    EXPECT_FALSE(success);
    EXPECT_EQ(QvGeRecordingHook::codes(), std::vector<QvResultCode>{5});
    expectPoint(fillet.center(), {7, 7, 7});
    EXPECT_DOUBLE_EQ(fillet.radius(), 2.0);
    EXPECT_DOUBLE_EQ(p1, 0.25);
    EXPECT_DOUBLE_EQ(p2, 0.75);
  }
}

}  // namespace
