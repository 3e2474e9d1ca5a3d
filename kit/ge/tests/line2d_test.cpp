/*
 * Checks how 2D lines, rays and segments answer the same QvGeLinearEnt2d calls with different
 * extents: a line runs both ways, a ray begins at its base point and a segment covers parameters 0
 * to 1. Further tests cover what the curve base supplies, such as sampling and lengths, and
 * motions such as rotation and mirroring. A call that a kind cannot answer raises a
 * not-implemented error carrying that kind, or returns a neutral value while a recording hook is
 * live.
 */
#include "kit/ge/line2d.h"

#include <gtest/gtest.h>

#include "ge_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

TEST(GeLine2dTest, IntersectionsRespectEachKindsExtent) {
  struct Case {
    const char* name;
    // Held by reference, so the entities are declared ahead of the table and must outlive it.
    const QvGeLinearEnt2d& a;
    const QvGeLinearEnt2d& b;
    bool meets;
    // Kept apart from meets, because a false return can still leave the crossing of the carrier
    // lines in the output point.
    bool written;
    QvGePoint2d crossing;
  };
  const QvGeLine2d line({0, 0}, QvGeVector2d{1, 0});
  const QvGeRay2d up({2, -1}, {0, 1}), down({2, -1}, {0, -1}), back({-2, 0}, {-1, 0});
  const QvGeLineSeg2d seg({1, -1}, {1, 1}), shortSeg({5, -1}, {5, -0.5});
  const Case cases[] = {
      {"line x ray", line, up, true, true, {2, 0}},
      {"line x ray behind", line, down, false, true, {2, 0}},  // general form writes first
      {"ray behind x line", down, line, false, false, {}},     // ray form stops at t < 0
      {"line x segment", line, seg, true, true, {1, 0}},
      {"segment x short", seg, shortSeg, false, false, {}},  // parallel
      {"line x short segment", line, shortSeg, false, true, {5, 0}},
      {"line along ray", line, back, false, false, {}},  // parallel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvGePoint2d point{99, 99};
    EXPECT_EQ(c.a.intersectWith(c.b, point), c.meets);
    if (c.written)
      expectPoint2d(point, c.crossing);
    else
      expectPoint2d(point, {99, 99}, 0);
  }
}

TEST(GeLine2dTest, ContainmentAndExtentDiffer) {
  const QvGeRay2d ray({0, 0}, {1, 0});
  EXPECT_TRUE(ray.containsPoint({-5, 0}));  // the whole carrier line
  EXPECT_FALSE(ray.isOnExtent({-5, 0}));
  EXPECT_TRUE(ray.isOnExtent({-5e-11, 0}));  // within equalPoint of its start
  // The parameter belongs to the foot of the perpendicular, so the offset of 7 does not matter.
  EXPECT_EQ(ray.parameterOf({3, 7}), 3);

  const QvGeLineSeg2d seg({0, 0}, {10, 0});
  EXPECT_TRUE(seg.containsPoint({10 + 5e-11, 0}));
  EXPECT_FALSE(seg.containsPoint({10.1, 0}));
  EXPECT_FALSE(seg.containsPoint({5, 1e-9}));
  // A half of length 4 gives 2 even though the parameters run backwards; the 3D segment answers
  // such a call with a negative length.
  EXPECT_EQ(QvGeLineSeg2d({0, 0}, {4, 0}).lengthBetween(0.75, 0.25), 2);
  // Direction counts: the same two points in the other order are not equal. A line through the
  // same points differs by kind.
  EXPECT_FALSE(QvGeLineSeg2d({0, 0}, {1, 0}).equalsWithin(QvGeLineSeg2d({1, 0}, {0, 0})));
  EXPECT_TRUE(QvGeLineSeg2d({0, 0}, {1, 0}).equalsWithin(QvGeLineSeg2d({0, 0}, {1, 1e-11})));
  EXPECT_FALSE(seg.equalsWithin(QvGeLine2d({0, 0}, QvGePoint2d{10, 0})));

  QvGeRay2d reversed = ray;
  reversed.reverseParameter();
  EXPECT_TRUE(reversed.isOnExtent({-5, 0}));
  QvGeLine2d out;
  EXPECT_TRUE(seg.isLinear(out));
  expectPoint2d(out.evaluatePoint(1), {10, 0});
}

TEST(GeLine2dTest, ParallelAndPerpendicularTests) {
  const QvGeLine2d a({0, 0}, QvGeVector2d{1, 0});
  // The sign and length of a direction do not count, but a slope of 1e-6 is already too much to be
  // parallel.
  EXPECT_TRUE(a.isParallelWith(QvGeLine2d({0, 5}, QvGeVector2d{-3, 0})));
  EXPECT_FALSE(a.isParallelWith(QvGeLine2d({0, 5}, QvGeVector2d{1, 1e-6})));
  EXPECT_TRUE(a.isPerpendicularWith(QvGeLine2d({0, 5}, QvGeVector2d{0, 7})));
  EXPECT_EQ(qvCodeThrownBy([&] { a.isParallelWith(QvGeLine2d({1, 1}, QvGePoint2d{1, 1})); }), 5u);
  QvGeLine2d normal;
  a.perpendicularLineThrough({3, 3}, normal);
  // The point at parameter 1 is what direction (1, 0) turned clockwise to (0, -1) gives when laid
  // off from (3, 3).
  expectPoint2d(normal.evaluatePoint(1), {3, 2});
}

TEST(GeCurve2dTest, DefaultsBuiltOnTheCurvesOwnOperations) {
  const QvGeLineSeg2d seg({0, 0}, {4, 0});
  EXPECT_EQ(seg.paramAtLength(0, 1), 0.25);
  EXPECT_EQ(seg.paramAtLength(0, 9), 1);  // beyond the end: the upper bound
  EXPECT_EQ(seg.paramAtLength(1, 1, false), 0.75);
  // Walking backwards is stricter than forwards: from 0.5 only a length of 2 is left, so 3 is an
  // error and not a stop at the start. The next call exceeds 2 by 1e-9, within its tolerance of
  // 1e-6, and gives the start.
  EXPECT_EQ(qvCodeThrownBy([&] { seg.paramAtLength(0.5, 3, false); }), 5u);
  EXPECT_EQ(seg.paramAtLength(0.5, 2 + 1e-9, false, 1e-6), 0);

  QvGePoint2dArray points;
  // The stale point shows that sampling replaces the array; asking for a single point on this open
  // curve leaves it empty.
  points.append({7, 7});
  seg.samplePointsByCountNoParams(3, points);
  ASSERT_EQ(points.length(), 3u);
  expectPoint2d(points[1], {2, 0});
  seg.samplePointsByCountNoParams(1, points);
  EXPECT_TRUE(points.isEmpty());

  double parameter = 0;
  EXPECT_TRUE(seg.containsPointWithParam({2, 0}, parameter));
  EXPECT_EQ(parameter, 0.5);
  EXPECT_FALSE(seg.containsPointWithParam({5, 0}, parameter));
  // The parameter is written even when the answer is false: 5 on a length of 4 gives 1.25.
  EXPECT_EQ(parameter, 1.25);

  const QvGeLine2d line({0, 0}, QvGeVector2d{1, 0});
  EXPECT_EQ(notImplementedKindOf([&] { line.totalLength(); }), u"kLine2d");
  EXPECT_EQ(notImplementedKindOf([&] { line.closestPointTo({1, 1}); }), u"kLine2d");
  EXPECT_EQ(notImplementedKindOf([&] { seg.boundingBlock(); }), u"kLineSeg2d");
  QvGeRecordingHook hook;
  EXPECT_EQ(line.totalLength(), 0);
  EXPECT_TRUE(line.boundingBlock().isBox());
}

TEST(GeLine2dTest, MotionsThroughTheEntityRoot) {
  QvGeLineSeg2d seg({1, 0}, {2, 0});
  // Without a centre the turn is about the origin, taking (1, 0) to (0, 1).
  seg.rotateAbout(kPi / 2);
  expectPoint2d(seg.startPoint(), {0, 1});
  seg.mirrorIn(QvGeLine2d({0, 3}, QvGeVector2d{1, 0}));
  expectPoint2d(seg.startPoint(), {0, 5});
  expectPoint2d(seg.endPoint(), {0, 4});
  // The start goes from (0, 5) to (1, 6), and doubling its distance from (1, 5) then gives (1, 7).
  seg.translate({1, 1}).scaleAbout(2, {1, 5});
  expectPoint2d(seg.startPoint(), {1, 7});
}

}  // namespace
