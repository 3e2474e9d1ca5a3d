/*
 * Checks aHPoint, a point held as x, y, z and a weight w. One test divides by the weight,
 * including cases where the quotient is unusable; the next covers component access, blending and
 * printing. The last takes random single-precision values into the point and back, then rebuilds
 * the point from its Cartesian form.
 */
#include "toolkit/solids/geometry/homogeneous_point.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "toolkit/solids/tests/non_finite.h"

namespace {

void expectPoint(const aPoint& p, double x, double y, double z) {
  EXPECT_DOUBLE_EQ(p.x, x);
  EXPECT_DOUBLE_EQ(p.y, y);
  EXPECT_DOUBLE_EQ(p.z, z);
}

TEST(HomogeneousPointTest, ConvertsToCartesianPoints) {
  struct Case {
    aHPoint h;
    aPoint expected;
  } cases[] = {
      {aHPoint(), {0, 0, 0}},
      {{2, 4, 6, 2}, {1, 2, 3}},
      {{-1, 0.5, 3, -0.5}, {2, -1, -6}},
      {{1, 2, 3, 0}, {1, 2, 3}},               // no weight: taken as it is, never infinite
      {{1e300, 0, 0, 1e-300}, {1e300, 0, 0}},  // the quotient overflows
      {{kNaN, 0, 0, 1}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The start value differs from every expected point, so a toPoint that left its output
    // unwritten would fail, even in the NaN row that expects the origin.
    aPoint out(9, 9, 9);
    c.h.toPoint(out);
    expectPoint(out, c.expected.x, c.expected.y, c.expected.z);
  }
}

TEST(HomogeneousPointTest, ComponentsArithmeticAndText) {
  const aHPoint p(1, 2, 3, 4);
  // Index -1 is the weight and 0 to 2 are x, y and z; -2 and 3 lie outside and give 0.
  const double expected[] = {0, 4, 1, 2, 3, 0};  // indices -2 .. 3
  for (int i = -2; i <= 3; ++i) EXPECT_EQ(p.component(i), expected[i + 2]) << i;
  // (1 - t) a + t b, the de Casteljau step, on all four values.
  const aHPoint mid = 0.5 * p + 0.5 * aHPoint(3, 2, 1, 0);
  EXPECT_EQ(mid.x, 2);
  EXPECT_EQ(mid.z, 2);
  EXPECT_EQ(mid.w, 2);
  std::ostringstream text;
  aHPoint(1.5, -2, 0, 1).print(text);
  EXPECT_EQ(text.str(), "(1.5,-2,0,1)");
}

TEST(HomogeneousPointTest, RoundTripsThroughSinglePrecision) {
  std::mt19937 random(167);
  std::uniform_real_distribution<float> value(-1000, 1000);
  for (int n = 0; n < 100; ++n) {
    const std::array<float, 4> floats{value(random), value(random), value(random), value(random)};
    const aHPoint h(floats);
    // Exact equality is fair here because widening a float to double loses nothing.
    EXPECT_EQ(h.toFloats(), floats);
    // Back to Cartesian and weighted again with the same weight.
    const aPoint p = h.toPoint();
    const aHPoint again(p.x * h.w, p.y * h.w, p.z * h.w, h.w);
    EXPECT_NEAR(again.x, h.x, 1e-12 * std::max(1.0, std::fabs(h.x)));
    EXPECT_NEAR(again.z, h.z, 1e-12 * std::max(1.0, std::fabs(h.z)));
  }
  // Finite values beyond float's range stop at its largest magnitude, while infinity stays
  // infinite.
  const std::array<float, 4> clamped = aHPoint(1e300, -1e300, kInf, 1).toFloats();
  EXPECT_EQ(clamped[0], std::numeric_limits<float>::max());
  EXPECT_EQ(clamped[1], -std::numeric_limits<float>::max());
  EXPECT_EQ(clamped[2], std::numeric_limits<float>::infinity());
}

}  // namespace
