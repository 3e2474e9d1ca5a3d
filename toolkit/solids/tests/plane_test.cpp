/*
 * Checks how c_Plane gets its unit normal from three points or from a given vector, and what it
 * then answers for distances, curves, text and its old-style record. Input that gives no usable
 * direction falls back to the z axis, so a plane has a unit normal in each case tried here. The
 * normal comparisons go through one helper with a tolerance of 1e-15.
 */
#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "toolkit/solids/geometry/plane.h"
#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/tests/geometry_test_support.h"

namespace plane_test {  // named: the tests are built in unity batches

class PlaneTest : public SolidGeometryTest {};

// The length of the difference covers all three components at once; the normal is printed on
// failure because that length alone does not show which one is off.
void expectNormal(const c_Plane& plane, const aVector& n) {
  EXPECT_NEAR((plane.normal() - n).length(), 0, 1e-15)
      << plane.normal().x << ' ' << plane.normal().y << ' ' << plane.normal().z;
}

// The normal follows (b - a) x (c - a), so swapping b and c flips it. For the third case (0, 2, 0)
// x (0, 0, 3) = (6, 0, 0), which becomes (1, 0, 0). In the last one 1e160 squared exceeds the
// range of a double. The origin stays the first point even when the direction falls back.
TEST_F(PlaneTest, ThreePointsGiveTheCounterClockwiseNormalOrTheZAxis) {
  struct Case {
    aPoint a, b, c;
    aVector normal;
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{1, 1, 1}, {1, 3, 1}, {1, 1, 4}, {1, 0, 0}},
      {{0, 0, 5}, {1, 1, 5}, {3, 3, 5}, {0, 0, 1}},  // collinear
      {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {0, 0, 1}},  // coincident
      {{0, 0, 0}, {1e-4, 0, 0}, {0, 1e-4, 0}, {0, 0, 1}},  // normal of length 1e-8
      {{0, 0, 0}, {1e160, 0, 0}, {0, 1e160, 0}, {0, 0, 1}},  // the cross product overflows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.b.x << ' ' << c.b.y << ' ' << c.c.z);
    const c_Plane plane(c.a, c.b, c.c);
    expectNormal(plane, c.normal);
    EXPECT_TRUE(plane.origin().equals(c.a));
  }
}

TEST_F(PlaneTest, NormalsAndSignedDistances) {
  const c_Plane plane({0, 0, 0}, {0, 0, 5});
  expectNormal(plane, {0, 0, 1});
  // A NaN component makes the given normal unusable, which also leads to the z axis.
  expectNormal(c_Plane({0, 0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0, 0}), {0, 0, 1});
  EXPECT_DOUBLE_EQ(plane.signedDistance({3, 4, -2}), -2);
  // The normal becomes (0, 0.6, 0.8) and the point lies (0, 3, 4) from the origin, so the distance
  // is 1.8 + 3.2 = 5.
  EXPECT_DOUBLE_EQ(c_Plane({0, 0, 1}, {0, 3, 4}).signedDistance({0, 3, 5}), 5);
  for (const aPoint& p : {aPoint(0, 0, 0), aPoint(9, -9, 100)}) {
    EXPECT_EQ(plane.normalAt(p).z, 1);
  }
  // A plane adds no iso or silhouette curves: both calls answer 0 and leave the list empty.
  CurveList curves;
  EXPECT_EQ(plane.generateIsoCurves(5, curves), 0);
  EXPECT_EQ(plane.silhouetteCurves({0, 0, 1}, curves), 0);
  EXPECT_TRUE(curves.empty());
}

TEST_F(PlaneTest, PrintAndOldStyleRecord) {
  const c_Plane plane({1, 2, 3}, {0, -2, 0});
  std::ostringstream text;
  plane.print(text);
  EXPECT_EQ(text.str(), "c_Plane( (1,2,3) , (0,-1,0) )");
  // The record holds six numbers, the origin followed by the normalized normal, so the -2 passed
  // in comes out as -1.
  EXPECT_EQ(takeOldStyleRecord(plane.makeOldStyleEntity(), 6),
            (OldStyleRecord{GlentKind::plane, {1, 2, 3, 0, -1, 0}}));
}

}  // namespace plane_test
