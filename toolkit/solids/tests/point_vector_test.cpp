/*
 * Exercises points and vectors together with the shared state they lean on: the solid tolerances
 * and the running point box. Vector tests check normalizing, perpendiculars and frames, including
 * the fallbacks for degenerate input. Others change the tolerances and check that scopes and
 * resets bring them back. The fixture resets the tolerances around each test; the box test expects
 * an empty box at its start and empties it again itself.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "toolkit/solids/geometry/point_vector.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

namespace {

// The tolerances outlive a test, so they are reset on both sides: a test neither inherits changed
// values nor leaves them behind.
class PointVectorTest : public ::testing::Test {
 protected:
  void SetUp() override { resetSolidTolerances(); }
  void TearDown() override { resetSolidTolerances(); }
};

void expectVector(const aVector& v, double x, double y, double z) {
  EXPECT_DOUBLE_EQ(v.x, x);
  EXPECT_DOUBLE_EQ(v.y, y);
  EXPECT_DOUBLE_EQ(v.z, z);
}

// The length is returned in both cases, so the caller can tell from it whether the vector was
// scaled. The guard does not follow a distance tolerance that has grown: a later test normalizes a
// vector of length 0.5 under a tolerance of 1.02.
TEST_F(PointVectorTest, NormalizeLeavesVectorsBelowTheDistanceToleranceAlone) {
  aVector tiny(1e-7, 0, 0);
  EXPECT_DOUBLE_EQ(tiny.normalize(), 1e-7);
  expectVector(tiny, 1e-7, 0, 0);
  aVector v(3, 0, 4);
  EXPECT_DOUBLE_EQ(v.normalize(), 5);
  expectVector(v, 0.6, 0, 0.8);
}

// The smallest component is set to zero and the other two are swapped with one sign changed, which
// makes the dot product exactly zero: (1, 2, 3) gives (0, -3, 2) and -6 + 6 = 0. The result is not
// normalized, and the larger of the two remaining components decides which sign changes.
TEST_F(PointVectorTest, PerpendicularIsBuiltOnTheSmallestComponent) {
  struct Case {
    aVector in, out;
  } cases[] = {
      {{0, 0, 1}, {1, 0, 0}},   // y counts as smallest and |x| is below the tolerance
      {{1, 0, 0}, {0, 0, -1}},
      {{0, 1, 0}, {0, 0, -1}},  // x smallest and |y| > |z|: (0, z, -y)
      {{1, 2, 3}, {0, -3, 2}},  // x smallest, |y| < |z|
      {{3, 2, 1}, {2, -3, 0}},  // z smallest, |x| > |y|
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.in.x << ' ' << c.in.y << ' ' << c.in.z);
    const aVector p = c.in.perpendicular();
    EXPECT_DOUBLE_EQ(dot(p, c.in), 0);
    expectVector(p, c.out.x, c.out.y, c.out.z);
  }
}

TEST_F(PointVectorTest, ParallelSnapAndFrame) {
  EXPECT_TRUE(aVector(1, 0, 0).isParallelTo({-2, 0, 0}));
  EXPECT_FALSE(aVector(1, 0, 0).isParallelTo({1, 0.01, 0}));
  // 0.9999999 lies 1e-7 from 1 and the second component 1e-7 from 0, both inside the 1e-6 limit;
  // -0.5 is near neither and stays.
  aVector s(0.9999999, 1e-7, -0.5);
  s.snapToAxes(1e-6);
  expectVector(s, 1, 0, -0.5);
  // w is normalized first, then u loses its part along w: (2, 0, 1) becomes (2, 0, 0) and then (1,
  // 0, 0). v completes the right-handed frame as (0, 1, 0).
  aVector u(2, 0, 1), v, w(0, 0, 2);
  completeFrame(u, v, w);
  expectVector(w, 0, 0, 1);
  EXPECT_NEAR(u.x, 1, 1e-15);
  EXPECT_NEAR(v.y, 1, 1e-15);
  // Without a usable w the whole frame falls back to the axes; even a nonzero u is replaced.
  aVector zeroW, u2(5, 5, 5), v2;
  completeFrame(u2, v2, zeroW);
  expectVector(u2, 1, 0, 0);
  expectVector(zeroW, 0, 0, 1);
}

TEST_F(PointVectorTest, PointsFromHomogeneousValuesAndTheirComponents) {
  // The first three values are divided by the fourth, 4 / 2 = 2, unless the fourth is zero; then
  // they are taken as they are.
  const aPoint divided(std::array<float, 4>{2, 4, 6, 2});
  EXPECT_DOUBLE_EQ(divided.y, 2);
  const aPoint undivided(std::array<float, 4>{2, 4, 6, 0});
  EXPECT_DOUBLE_EQ(undivided.z, 6);
  // An index out of range still gets an answer, and points and vectors differ in it at -1.
  EXPECT_EQ(divided.component(-1), 1);
  EXPECT_EQ(divided.component(3), 0);
  EXPECT_EQ(aVector(1, 2, 3).component(-1), 0);
  std::ostringstream text;
  aPoint(1, 2.5, -3).print(text);
  EXPECT_EQ(text.str(), "(1,2.5,-3)");
}

TEST_F(PointVectorTest, UniquePointsUseThePointTolerance) {
  setPointTolerance(0.01);
  setPointTolerance(-1);  // ignored
  EXPECT_EQ(pointTolerance(), 0.01);
  aPoint points[2];
  int count = 0;
  addUniquePoint({0, 0, 0}, points, count, 2);
  addUniquePoint({0.005, 0, 0}, points, count, 2);  // half the tolerance away
  EXPECT_EQ(count, 1);
  addUniquePoint({1, 0, 0}, points, count, 2);
  // A full array drops the point and leaves the count alone, so the caller's storage is not
  // overrun.
  addUniquePoint({2, 0, 0}, points, count, 2);  // full
  EXPECT_EQ(count, 2);
  EXPECT_EQ(points[1].x, 1);
}

TEST_F(PointVectorTest, PointBoxStartsOverAndWidens) {
  widenPointBox({5, 5, 5});
  widenPointBox({-1, 7, 5});
  SolidPointBox box = copyPointBox();
  EXPECT_FALSE(box.empty);
  EXPECT_EQ(box.minX, -1);  // the first point replaced the -1 .. 1 box
  EXPECT_EQ(box.minY, 5);
  EXPECT_EQ(box.maxY, 7);
  // The extents are 6, 2 and 0.
  EXPECT_DOUBLE_EQ(box.squaredDiagonal(), 36 + 4);
  // Points on the border count as inside.
  EXPECT_TRUE(box.contains({5, 7, 5}));
  EXPECT_FALSE(box.contains({5, 7.1, 5}));
  resetPointBox();
  // An empty box still carries the bounds -1 .. 1, so the flag must be read before the bounds are
  // used.
  EXPECT_TRUE(copyPointBox().empty);
  EXPECT_EQ(copyPointBox().maxZ, 1);
}

TEST_F(PointVectorTest, SavedTolerancesComeBackLastInFirstOut) {
  // Each scope saves the whole set of tolerances, so leaving the outer one also undoes the point
  // tolerance set inside it.
  solidTolerances().distance = 0.5;
  {
    SolidTolerancesScope outer;
    solidTolerances().distance = 0.25;
    setPointTolerance(0.007);
    {
      SolidTolerancesScope inner;
      solidTolerances().distance = 0.125;
    }
    EXPECT_EQ(solidTolerances().distance, 0.25);
  }
  EXPECT_EQ(solidTolerances().distance, 0.5);
  EXPECT_EQ(pointTolerance(), 1e-6);
  restoreSolidTolerances();  // nothing saved: no change
  EXPECT_EQ(solidTolerances().distance, 0.5);
  resetSolidTolerances();
  EXPECT_EQ(solidTolerances().distance, 1e-6);
  // distanceSquared is a setting of its own: its default is 0.0002, not the square of 1e-6.
  EXPECT_EQ(solidTolerances().distanceSquared, 0.0002);
}

// In a large model the distance tolerance grows past 1 (r x 4e-4); directions, frames and
// homogeneous weights must come out as in a small one.
TEST_F(PointVectorTest, DegeneracyGuardsIgnoreTheGrowingDistanceTolerance) {
  solidTolerances().distance = 1.02;
  aVector half(0.5, 0, 0);
  EXPECT_DOUBLE_EQ(half.normalize(), 0.5);
  expectVector(half, 1, 0, 0);
  // Taking out the part along w leaves (0.3, 0.4, 0), of length 0.5, hence (0.6, 0.8, 0). That
  // length is below the tolerance of 1.02 but still counts as a direction.
  aVector u(0.3, 0.4, 0.2), v, w(0, 0, 0.5);
  completeFrame(u, v, w);
  expectVector(w, 0, 0, 1);
  EXPECT_NEAR(u.x, 0.6, 1e-15);
  EXPECT_NEAR(u.y, 0.8, 1e-15);
  // With |x| < |z| the result is (-z, 0, x). Were 0.5 judged against the tolerance of 1.02, the
  // other sign would come out: (1, 0, -0.5).
  expectVector(aVector(0.5, 0, 1).perpendicular(), -1, 0, 0.5);  // |x| is no tie at 0.5
  const aPoint weighted(std::array<float, 4>{1, 2, 3, 0.5f});
  EXPECT_DOUBLE_EQ(weighted.z, 6);
}

// The difference of two points is a vector, and adding it back to the second point returns the
// first.
TEST_F(PointVectorTest, PointArithmeticAndVectorText) {
  const aPoint p(1, 2, 3), q(0.5, 0, -1);
  expectVector(p - q, 0.5, 2, 4);
  EXPECT_TRUE((q + (p - q)).equals(p));
  EXPECT_TRUE((p - aVector(1, 2, 3)).equals(kOrigin));
  std::ostringstream text;
  aVector(0, -0.5, 2).print(text);
  EXPECT_EQ(text.str(), "(0,-0.5,2)");
}

}  // namespace
