/*
 * Checks the 3D vertex chain, whose parameter is the chord length summed when it is built, through
 * evaluation, sampling, area and the line and plane tests. Most numbers come from one right-angled
 * corner with legs 3 and 4, so its vertices sit at lengths 0, 3 and 7. A last check reaches the
 * polyline indirectly, through a curve that relies on its samples for an area.
 */
#include "kit/ge/polyline3d.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ge_test_support.h"
#include "kit/ge/ge_messages.h"
#include "kit/ge/line3d.h"
#include "kit/ge/plane.h"
#include "kit/rx/tests/kit_test_support.h"
#include "nurb_test_support.h"

namespace {

QvGePolyline3d corner() {
  return QvGePolyline3d(arrayOf<QvGePoint3d>({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}));
}

TEST(GePolyline3dTest, ChordLengthParameters) {
  const QvGePolyline3d p = corner();
  QvGeInterval range;
  p.getInterval(range);
  EXPECT_EQ(range.upperBound(), 7);
  // 5 is 3 along the first leg and 2 up the second.
  expectPoint(p.evaluatePoint(5), {3, 2, 0}, 0);
  expectPoint(p.evaluatePoint(7 + 1e-11), {3, 4, 0}, 0);
  EXPECT_EQ(qvCodeThrownBy([&] { p.evaluatePoint(7.1); }), 5u);
  EXPECT_EQ(qvCodeThrownBy([&] { p.evaluatePoint(-1); }), 5u);
  EXPECT_EQ(p.parameterOf({3, 1, 0}), 4);
  EXPECT_EQ(p.parameterOf({1, 0, 0}), 1);
  QvArray<QvGeVector3d> derivatives;
  expectPoint(p.evaluateDerivatives(5, 1, derivatives), {3, 2, 0}, 0);
  // The parameter is a length, so the first derivative is the unit direction of the segment.
  expectVector(derivatives[0], {0, 1, 0}, 0);
  p.evaluateDerivatives(5, 0, derivatives);
  EXPECT_TRUE(derivatives.isEmpty());

  QvGePoint3dArray points;
  QvGeDoubleArray params;
  // The inner vertex at length 3 appears once between the two cut ends; joins are not doubled
  // here.
  p.samplePoints(1, 5, 0, points, &params);
  ASSERT_EQ(points.length(), 3u);
  expectPoint(points[0], {1, 0, 0}, 0);
  expectPoint(points[1], {3, 0, 0}, 0);
  expectPoint(points[2], {3, 2, 0}, 0);
  EXPECT_EQ(params[2], 5);
  p.samplePoints(0, 7, 0, points);
  EXPECT_EQ(points.length(), 3u);

  QvGePolyline3d moved = p;
  moved.setPointAt(2, {30, 40, 0});
  moved.getInterval(range);
  // The last segment now measures about 48.3, yet the stored 4 still counts, so parameters no
  // longer match distances after an edit.
  EXPECT_EQ(range.upperBound(), 7);  // the lengths stay
  EXPECT_EQ(qvCodeThrownBy([&] { moved.setPointAt(3, {}); }), 5u);
  EXPECT_TRUE(p.isOfKind(kSplineEnt3d));
}

TEST(GePolyline3dTest, PlanesLinesAndAreas) {
  double area = 0;
  ASSERT_TRUE(corner().areaBetween(0, 7, area));
  EXPECT_EQ(area, 6);
  // Lengths 1 to 5 cut off the triangle (1, 0), (3, 0), (3, 2) with both legs 2.
  ASSERT_TRUE(corner().areaBetween(1, 5, area));
  EXPECT_EQ(area, 2);
  QvGePlane plane;
  const QvGePolyline3d lifted(
      arrayOf<QvGePoint3d>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1.5, 1}}));
  EXPECT_FALSE(lifted.isPlanar(plane));
  // The stretch from 0 to 1 is itself flat, but the fifth vertex at height 1 denies the whole
  // chain a plane, and with it an area.
  EXPECT_FALSE(lifted.areaBetween(0, 1, area));
  QvGeLine3d line;
  EXPECT_TRUE(QvGePolyline3d(arrayOf<QvGePoint3d>({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}})).isLinear(line));
  // Two points fix no single plane, and the answer is still true.
  EXPECT_TRUE(QvGePolyline3d(arrayOf<QvGePoint3d>({{0, 0, 0}, {1, 1, 1}})).isPlanar(plane));
  EXPECT_EQ(qvCodeThrownBy([] { QvGePolyline3d().axisAlignedBlock(); }), 28u);
  EXPECT_EQ(qvCodeThrownBy([] { QvGePolyline3d(QvGeLine3d({0, 0, 0}, QvGeVector3d(1, 0, 0)), 0); }),
            5u);

  // Curves without answers of their own ask the polyline of their samples: the area between
  // a quarter circle and its chord.
  ASSERT_TRUE(quarterCircle().areaBetween(0, 1, area, {1e-6, 1e-6}));
  // Quarter disc minus the triangle under the chord: pi / 4 - 1 / 2.
  EXPECT_NEAR(area, std::atan(1.0) - 0.5, 1e-5);
}

}  // namespace
