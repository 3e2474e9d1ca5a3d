/*
 * Checks how a torus settles its radii, kind and volume from the numbers it is given, then the
 * circles it generates, its normals and its answer to intersection calls. The expected values come
 * from the parametric form, in which a parallel at tube angle theta has the radius R + r
 * cos(theta). The circle tests depend on the order in which curves enter the list, since parallels
 * and meridians are told apart by index alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "toolkit/solids/geometry/circle.h"
#include "toolkit/solids/geometry/line.h"
#include "toolkit/solids/geometry/torus.h"
#include "toolkit/solids/tests/glent_test_support.h"

namespace {

std::string text(const c_Torus& torus) {
  std::ostringstream out;
  torus.print(out);
  return out.str();
}

TEST(TorusTest, KindsVolumesAndLimits) {
  const struct {
    // A negative r makes the volume infinite and is stored as its absolute value. A negative R
    // with a larger r gives the lemon, also stored without its sign, and a NaN for R is replaced
    // by 2.
    double R, r;
    double wantR, wantr;
    c_Torus::Kind kind;
    bool infinite;
    // The tube angle at which a parallel shrinks to the axis. For radii 1 and 2, 1 + 2 cos(theta)
    // = 0 gives 2 pi / 3; the doughnut never reaches the axis and has the full pi.
    double limit;
    const char* words;
  } cases[] = {
      {2, 1, 2, 1, c_Torus::doughnut, false, kSolidPi, "doughnut , compact )"},
      {1, 2, 1, 2, c_Torus::apple, false, 2 * kSolidPi / 3, "apple , compact )"},
      {-1, 2, 1, 2, c_Torus::lemon, false, 2 * kSolidPi / 3, "lemon , compact )"},
      {2, -1, 2, 1, c_Torus::doughnut, true, kSolidPi, "doughnut , infinite volume )"},
      {NAN, 1, 2, 1, c_Torus::doughnut, false, kSolidPi, "doughnut , compact )"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    const c_Torus torus({0, 0, 0}, kXAxis, kZAxis, c.R, c.r);
    EXPECT_EQ(torus.getMajorRadius(), c.wantR);
    EXPECT_EQ(torus.getMinorRadius(), c.wantr);
    EXPECT_EQ(torus.kind(), c.kind);
    EXPECT_EQ(torus.infiniteVolume(), c.infinite);
    EXPECT_NEAR(torus.thetaLimit(), c.limit, 1e-15);
    EXPECT_TRUE(text(torus).ends_with(c.words)) << text(torus);
  }
  EXPECT_EQ(text(c_Torus()), "c_Torus( (0,0,0) , (1,0,0) , (0,1,0) , (0,0,1) , 2 , 1 , doughnut , compact )");
}

TEST(TorusTest, CirclesAlternateParallelsAndMeridians) {
  const c_Torus torus;
  CurveList curves;
  EXPECT_EQ(torus.generateIsoCurves(0, curves), 0);
  EXPECT_EQ(torus.generateIsoCurves(3, curves), 6);
  for (size_t k = 0; k < 3; ++k) {
    const double theta = 0.21784 + k * kSolidTwoPi / 3, phi = 0.38714 + k * kSolidTwoPi / 3;
    // Even indices hold parallels and odd ones meridians.
    const auto& parallel = static_cast<const c_Circle&>(*curves[2 * k]);
    const auto& meridian = static_cast<const c_Circle&>(*curves[2 * k + 1]);
    expectNear(parallel.getCentre(), {0, 0, std::sin(theta)});
    EXPECT_NEAR(parallel.getRadius(), 2 + std::cos(theta), 1e-12);
    expectNear(meridian.getCentre(), {2 * std::cos(phi), 2 * std::sin(phi), 0});
    EXPECT_NEAR(meridian.getRadius(), 1, 1e-15);
    expectNear(meridian.getW(), glUnit(cross({std::cos(phi), std::sin(phi), 0}, kZAxis)));
  }

  // A spindle keeps its parallels off the axis.
  const c_Torus apple({0, 0, 0}, kXAxis, kZAxis, 1, 2);
  // At the limit itself the radius would be 0. majorCircle steps back by 0.02, which leaves 1 + 2
  // cos(2 pi / 3 - 0.02), about 0.035.
  const double limit = apple.thetaLimit();
  EXPECT_NEAR(apple.majorCircle(limit)->getCentre().z, 2 * std::sin(limit - 0.02), 1e-12);
  EXPECT_NEAR(apple.majorCircle(-limit)->getRadius(), 1 + 2 * std::cos(limit - 0.02), 1e-12);
  curves.clear();
  EXPECT_EQ(apple.generateIsoCurves(4, curves), 8);
  for (size_t k = 0; k < 8; k += 2) EXPECT_GT(static_cast<const c_Circle&>(*curves[k]).getRadius(), 0.01);
}

TEST(TorusTest, NormalsCurvesThroughAndNoIntersections) {
  expectNear(c_Torus().normalAt({3, 0, 0}), kXAxis);
  // A negative minor radius turns the normal round.
  expectNear(c_Torus({0, 0, 0}, kXAxis, kZAxis, 2, -1).normalAt({3, 0, 0}), -kXAxis);
  expectNear(c_Torus().normalAt({0, 2, 1}), kZAxis);

  const c_Torus torus({1, 1, 1}, kXAxis, glUnit({0, 1, 1}), 3, 1);
  const aVector e = glUnit({1, 0, 0}), w = glUnit({0, 1, 1});
  // A point on the tilted torus at tube angle 0.7, built from its centre, a radial direction e and
  // the axis w.
  const aPoint p = aPoint(1, 1, 1) + (3 + std::cos(0.7)) * e + std::sin(0.7) * w;
  CurveList curves;
  // However many curves are asked for, here 9, the torus gives two: a parallel and then a
  // meridian.
  EXPECT_EQ(torus.curvesThrough(p, curves, 9), 2);
  ASSERT_EQ(curves.size(), 2u);
  for (const auto& curve : curves) {
    aPoint start;
    curve->getPointAt(0, start);
    expectNear(start, p, 1e-12);
  }
  EXPECT_NEAR(static_cast<const c_Circle&>(*curves[1]).getRadius(), 1, 1e-15);

  GlentIntersectionList list;
  // A point is put in first, so that an empty list afterwards shows that intersect clears it. The
  // result 1 is therefore not a count of points.
  list.addPoint({1, 2, 3}, false);
  EXPECT_EQ(torus.intersect(c_Line({0, 0, 0}, kXAxis), list), 1);
  EXPECT_TRUE(list.empty());
  list.addPoint({1, 2, 3}, false);
  EXPECT_EQ(torus.intersect(c_Circle({0, 0, 0}, kZAxis, 3), list), 1);
  EXPECT_TRUE(list.empty());
}

}  // namespace
