#include <gtest/gtest.h>

#include "toolkit/solids/geometry/segment_intersection.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

namespace {

TEST(SegmentIntersectionTest, SegmentsCrossOnlyWithinBothEnds) {
  resetSolidTolerances();
  const struct {
    aPoint a0, a1, b0, b1;
    bool crosses;
    aPoint at;
  } cases[] = {
      {{0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, true, {1, 1, 0}},    // an X
      {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, true, {1, 0, 0}},    // meeting at an end point
      {{0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}, false, {}},         // the lines meet beyond a's end
      {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, false, {}},          // collinear overlap: no single point
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, false, {}},          // parallel
      {{0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {1, 1, 1}, false, {}},         // skew, one unit apart
      {{0, 0, 0}, {0, 0, 0}, {0, -1, 0}, {0, 1, 0}, false, {}},         // a segment of zero length
  };
  for (const auto& c : cases) {
    const aPoint a[2] = {c.a0, c.a1}, b[2] = {c.b0, c.b1};
    aPoint x;
    ASSERT_EQ(segmentsIntersect(a, b, x), c.crosses) << c.b0.x << " " << c.b0.y;
    if (c.crosses) EXPECT_LT(x.distance(c.at), 1e-12);
  }
}

TEST(SegmentIntersectionTest, NearlyCoplanarLinesMeetOnlyWithAWiderPlaneTolerance) {
  const aPoint a[2] = {{0, 0, 0}, {2, 0, 0}}, b[2] = {{1, -1, 1e-7}, {1, 1, 1e-7}};
  aPoint x;
  EXPECT_FALSE(segmentsIntersect(a, b, x));
  EXPECT_TRUE(segmentsIntersect(a, b, x, 500 * kLineInPlaneTolerance));
  EXPECT_LT(x.distance(aPoint(1, 0, 0)), 1e-6);
}

}  // namespace
