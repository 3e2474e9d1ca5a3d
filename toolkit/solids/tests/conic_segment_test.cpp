#include "toolkit/solids/geometry/conic_segment.h"

#include <gtest/gtest.h>

#include <cmath>

#include "toolkit/solids/geometry/homogeneous_point.h"

namespace {

// The quarter of the unit circle from (1, 0, 0) to (0, 1, 0), centred at (cx, 0, 0).
ConicSegment quarterCircle(double cx) {
  const double w = std::sqrt(0.5);
  return {aHPoint(1 + cx, 0, 0, 1).toFloats(), aHPoint(w * (1 + cx), w, 0, w).toFloats(),
          aHPoint(cx, 1, 0, 1).toFloats()};
}

aPoint pointAt(const ConicSegment& segment, double s) {
  const double basis[] = {(1 - s) * (1 - s), 2 * s * (1 - s), s * s};
  aHPoint sum(0, 0, 0, 0);
  for (int i = 0; i < 3; ++i) sum = sum + basis[i] * aHPoint(segment[static_cast<size_t>(i)]);
  return sum.toPoint();
}

TEST(ConicSegmentTest, PointsOfTheArcGiveTheirParameter) {
  for (const double cx : {0.0, -3.0}) {
    const ConicSegment arc = quarterCircle(cx);
    for (const double s : {0.0, 0.2, 0.5, 0.75, 1.0}) {
      const aPoint p = pointAt(arc, s);
      EXPECT_NEAR(std::hypot(p.x - cx, p.y), 1, 1e-6);
      EXPECT_NEAR(conicSegmentParameter(p, arc, kZAxis), s, 1e-6) << cx;
    }
  }
}

TEST(ConicSegmentTest, DegenerateSegmentsAnswerZero) {
  // Control points on a line: the quadratic coefficient is zero, nothing to divide by.
  const ConicSegment straight{{{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}}};
  EXPECT_EQ(conicSegmentParameter({1, 0, 0}, straight, kZAxis), 0);
  // A normal along the quadratic coefficient gives no plane either.
  EXPECT_EQ(conicSegmentParameter({0.5, 0.5, 0}, quarterCircle(0), {1, 1, 0}), 0);
}

}  // namespace
