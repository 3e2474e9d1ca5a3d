/*
 * Checks how planes are fitted to points and to curves, by the status returned and by the plane or
 * normal written. A table drives the point fitting through its success and failure statuses. The
 * second test goes from signed areas to planes shared by several curves, then asks a single curve
 * whether it is planar and projects it into its plane.
 */
#include "kit/ge/plane_fitting.h"

#include <gtest/gtest.h>

#include <vector>

#include "ge_test_support.h"
#include "kit/ge/line3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/rx/tests/kit_test_support.h"
#include "nurb_test_support.h"

namespace {

TEST(GePlaneFittingTest, StatusTable) {
  struct Case {
    std::vector<QvGePoint3d> points;
    int status;
    QvGeVector3d normal;  // checked on status 0
  };
  // The first two cases hold the same triangle with the same turning sense, begun at another
  // point, yet expect opposite normals. The sign therefore depends on the starting point too.
  const Case cases[] = {
      {{{0, 0, 0}, {10, 0, 0}, {0, 5, 0}}, kQvPlaneFitted, {0, 0, 1}},
      {{{10, 0, 0}, {0, 5, 0}, {0, 0, 0}}, kQvPlaneFitted, {0, 0, -1}},
      {{{0, 0, 0}, {1, 0, 0}}, kQvPlaneFitNone, {}},
      {{{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}, kQvPlaneFitNoExtent, {}},
      {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, kQvPlaneFitNone, {}},
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 1e-9}, {0, 1, 0}}, kQvPlaneFitPointOff, {}},  // twisted quad
      {{}, kQvPlaneFitNone, {}},
  };
  for (const Case& c : cases) {
    // No expected normal is (7, 7, 7), so finding it afterwards shows that nothing was written.
    QvGeVector3d normal(7, 7, 7);
    const int status = qvNormalOfPoints(c.points.data(), int(c.points.size()), &normal,
                                        {1e-10, 1e-10});
    EXPECT_EQ(status, c.status) << c.points.size();
    if (c.status == kQvPlaneFitted) expectVector(normal, c.normal, 0);
    else expectVector(normal, {7, 7, 7}, 0);  // not written on failure
  }
  QvGePlane plane;
  const QvGePoint3d first[] = {{0, 0, 0}, {10, 0, 0}, {0, 5, 0}};
  ASSERT_EQ(qvFitPlaneToPoints(first, 3, plane), kQvPlaneFitted);
  // (5, 0, 0) is midway between the first two points, not the triangle's centroid.
  expectPoint(plane.pointOnPlane(), {5, 0, 0}, 0);
}

TEST(GePlaneFittingTest, SignedAreaAndCurves) {
  const QvGePoint3dArray open = arrayOf<QvGePoint3d>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  QvGePoint3dArray closed = open;
  closed.append({0, 0, 0});
  // Twice the unit square's area is 2, and repeating the first point at the end adds nothing.
  EXPECT_EQ(qvDoubleSignedArea(open), 2);
  EXPECT_EQ(qvDoubleSignedArea(closed), 2);
  EXPECT_EQ(qvCodeThrownBy([] { qvDoubleSignedArea(QvGePoint3dArray()); }), 28u);

  // A planar cubic in z = 3 and a segment in the same plane; a segment leaving it.
  const QvGeNurbCurve3d cubic(
      3, knots({0, 0, 0, 0, 1, 1, 1, 1}),
      arrayOf<QvGePoint3d>({{0, 0, 3}, {1, 2, 3}, {3, 2, 3}, {4, 0, 3}}), QvGeDoubleArray());
  const QvGeLineSeg3d base(QvGePoint3d(4, 0, 3), QvGePoint3d(0, 0, 3));
  // Starts where the cubic ends, at (4, 0, 3), but climbs to z = 4.
  const QvGeLineSeg3d leaving(QvGePoint3d(4, 0, 3), QvGePoint3d(0, 0, 4));
  QvGePlane plane;
  const QvGeCurve3d* flat[] = {&cubic, &base};
  ASSERT_EQ(qvPlaneOfCurves(flat, 2, plane), kQvPlaneFitted);
  EXPECT_TRUE(plane.containsPoint({7, -2, 3}));
  const QvGeCurve3d* bent[] = {&cubic, &leaving};
  EXPECT_EQ(qvPlaneOfCurves(bent, 2, plane), kQvPlaneFitPointOff);
  EXPECT_EQ(qvPlaneOfCurves(nullptr, 0, plane), kQvPlaneFitNone);

  EXPECT_TRUE(cubic.isPlanar(plane));
  QvGeNurbCurve2d inPlane;
  QvGePlane found;
  ASSERT_TRUE(qvProjectNurbCurveToPlane(cubic, found, inPlane));
  EXPECT_EQ(inPlane.controlPointCount(), 4);
  const QvGeVector3d chord = cubic.controlPointAt(3) - cubic.controlPointAt(0);
  // Plane coordinates must keep lengths: the chord from (0, 0, 3) to (4, 0, 3) stays 4 long.
  EXPECT_NEAR((inPlane.controlPointAt(3) - inPlane.controlPointAt(0)).length(), chord.length(),
              1e-12);
  EXPECT_FALSE(clampedCubic().isPlanar(plane));
}

}  // namespace
