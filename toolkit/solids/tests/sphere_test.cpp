/*
 * Checks a sphere's construction, printed form, quadric equation and normals, then the circles it
 * generates as iso curves, curves through a point and silhouettes. The curve tests collect their
 * results in a CurveList and hold points or circle data against the sphere's own signedPower,
 * normalAt or centre, so that curves and equation confirm one another. One test also passes the
 * sphere through its old-style record and intersects that with a line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "toolkit/solids/geometry/circle.h"
#include "toolkit/solids/geometry/sphere.h"
#include "toolkit/solids/tests/glent_test_support.h"

namespace {

// EXPECT_STREQ does not end the test, so the cast runs after a mismatch too. The index must be
// below curves.size().
const c_Circle& circleAt(const CurveList& curves, size_t i) {
  EXPECT_STREQ(curves[i]->typeName(), "c_Circle");
  return static_cast<const c_Circle&>(*curves[i]);
}

TEST(SphereTest, ConstructionPrintAndEquation) {
  // A radius of zero, below zero or NaN is replaced by 1.
  EXPECT_EQ(c_Sphere({1, 2, 3}, 0).getRadius(), 1.0);
  EXPECT_EQ(c_Sphere({1, 2, 3}, -2).getRadius(), 1.0);
  EXPECT_EQ(c_Sphere({1, 2, 3}, std::nan("")).getRadius(), 1.0);
  const c_Sphere sphere({1, 2, 3}, 2);
  std::ostringstream text;
  sphere.print(text);
  EXPECT_EQ(text.str(), "c_Sphere( (1,2,3) , 2 )");
  QuadricCoefficients q;
  sphere.algebraicCoefficients(q);
  EXPECT_NEAR(q.valueAt({1, 2, 5}), 0, 1e-12);
  EXPECT_NEAR(q.valueAt({1, 2, 3}), sphere.signedPower({1, 2, 3}), 1e-12);
  // (2,2,3) lies 1 from the centre, inside the radius of 2, where the signed power is negative.
  EXPECT_LT(sphere.signedPower({2, 2, 3}), 0);
  expectNear(sphere.normalAt({1, 2, 7}), kZAxis);

  // Its old-style record meets a line where the sphere does.
  GlentEntityList handle = sphere.makeOldStyleEntity();
  GlSphere record;
  ASSERT_TRUE(glentSphereOf(&handle, record));
  GlentIntersectionList list;
  EXPECT_EQ(glIntersectLineSphere({{1, 2, -5}, kZAxis}, record, list), 0);
  ASSERT_EQ(list.count(), 2);
  // The line climbs from z = -5 and meets the sphere at z = 1 and z = 5; the farther point comes
  // first in the list.
  expectNear(list.item(0).point, {1, 2, 5});
  releaseGlentEntity(handle);
  releaseGlentPools();
}

TEST(SphereTest, IsoCurvesAreThreeCirclesPerOffset) {
  CurveList curves;
  EXPECT_EQ(c_Sphere().generateIsoCurves(0, curves), 0);
  EXPECT_EQ(c_Sphere().generateIsoCurves(1, curves), 3);
  ASSERT_EQ(curves.size(), 3u);
  const aVector axes[] = {kXAxis, kYAxis, kZAxis};
  for (size_t i = 0; i < 3; ++i) {
    const c_Circle& c = circleAt(curves, i);
    // Offset 0.07 on the unit sphere leaves a circle of radius sqrt(1 - 0.07 * 0.07), about
    // 0.9975.
    expectNear(c.getCentre() - kOrigin, -0.07 * axes[i]);
    expectNear(c.getW(), axes[i]);
    EXPECT_NEAR(c.getRadius(), std::sqrt(1 - 0.0049), 1e-15);
  }
  curves.clear();
  const c_Sphere sphere({1, 1, 1}, 3);
  EXPECT_EQ(sphere.generateIsoCurves(4, curves), 12);
  for (const auto& curve : curves) {
    aPoint p;
    curve->getPointAt(0.7, p);
    EXPECT_NEAR(sphere.signedPower(p), 0, 1e-12);
  }
}

TEST(SphereTest, CurvesThroughAPointAreGreatCircles) {
  const c_Sphere sphere({1, -1, 2}, 2);
  const aPoint p = aPoint(1, -1, 2) + 2.0 * glUnit({1, 2, -2});
  for (int count : {0, 1, 5}) {
    CurveList curves;
    // A count of 0 still gives one circle.
    EXPECT_EQ(sphere.curvesThrough(p, curves, count), std::max(count, 1));
    for (size_t i = 0; i < curves.size(); ++i) {
      const c_Circle& c = circleAt(curves, i);
      EXPECT_NEAR(c.getRadius(), 2, 1e-15);
      expectNear(c.getCentre(), sphere.getCentre());
      aPoint start;
      c.getPointAt(0, start);
      expectNear(start, p, 1e-12);
      // Neighbouring circles must have clearly different axes; otherwise the same circle repeated
      // would pass the checks above.
      if (i > 0) EXPECT_GT((c.getW() - circleAt(curves, i - 1).getW()).length(), 0.1);
    }
  }
}

// For random directions the silhouette circle lies where the normal is at right angles to
// the view.
TEST(SphereTest, SilhouetteIsOneCircleAtRightAnglesToTheView) {
  // The fixed seed repeats the same directions on every run.
  std::mt19937_64 engine(145);
  std::uniform_real_distribution<double> coordinate(-1, 1);
  const c_Sphere sphere({0.5, 2, -1}, 1.7);
  for (int i = 0; i < 50; ++i) {
    const aVector view = glUnit({coordinate(engine), coordinate(engine), coordinate(engine)});
    CurveList curves;
    ASSERT_EQ(sphere.silhouetteCurves(view, curves), 1);
    for (double t = 0; t < 6; t += 0.5) {
      aPoint p;
      curves[0]->getPointAt(t, p);
      EXPECT_NEAR(sphere.signedPower(p), 0, 1e-9);
      EXPECT_NEAR(dot(sphere.normalAt(p), view), 0, 1e-9);
    }
  }
}

}  // namespace
