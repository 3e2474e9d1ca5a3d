// NURBS surfaces: a rational octant of the unit sphere checks points, derivatives, normals and
// point inversion against the sphere itself; small nets check the property analysis, wrapping,
// iso-curves and the reports of what cannot be evaluated or inverted.
#include "kit/ge/nurb_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "ge_test_support.h"
#include "kit/ge/nurb_curve.h"
#include "kit/rx/tests/kit_test_support.h"
#include "nurb_test_support.h"

namespace {

// The quarter circle from the equator to the pole turned a quarter about z: the octant x, y,
// z >= 0 of the unit sphere, u along the meridian, v around; the pole row collapses.
QvGeNurbSurface sphereOctant() {
  const double w = std::sqrt(0.5);
  const double profileR[] = {1, 1, 0}, profileZ[] = {0, 1, 1}, weight[] = {1, w, 1};
  QvArray<QvGePoint3d> points;
  QvArray<double> weights;
  for (int i = 0; i < 3; ++i) {
    const double r = profileR[i], z = profileZ[i];
    const QvGePoint3d around[] = {{r, 0, z}, {r, r, z}, {0, r, z}};
    for (int j = 0; j < 3; ++j) {
      points.append(around[j]);
      weights.append(weight[i] * weight[j]);
    }
  }
  QvGeNurbSurface surface;
  surface.setDefinition(2, 2, 0, 0, 3, 3, points, weights, knots({0, 0, 0, 1, 1, 1}), knots({0, 0, 0, 1, 1, 1}));
  return surface;
}

QvGeNurbSurface netOf(int uDegree, int vDegree, int nU, int nV, const std::vector<QvGePoint3d>& points,
                      const std::vector<double>& uKnots, const std::vector<double>& vKnots,
                      const std::vector<double>& weights = {}) {
  QvGeNurbSurface surface;
  surface.setDefinition(uDegree, vDegree, 0, 0, nU, nV, arrayOf(points), arrayOf(weights), knots(uKnots),
                        knots(vKnots));
  return surface;
}

TEST(GeNurbSurfaceTest, RationalOctantLiesOnTheSphereWithItsDerivativesAndNormals) {
  const QvGeNurbSurface octant = sphereOctant();
  EXPECT_EQ(octant.uProperties(), 1 + 8 + 64);  // open, rational, the pole at the upper end
  EXPECT_EQ(octant.vProperties(), 1 + 8 + 16);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> inside(0.02, 0.98);
  for (int n = 0; n < 40; ++n) {
    const QvGePoint2d at(inside(random), inside(random));
    const QvGePoint3d p = octant.evaluatePoint(at);
    EXPECT_NEAR(p.asVector().length(), 1.0, 1e-14);
    QvGeVector3d s[3][3];
    ASSERT_TRUE(octant.rationalDerivatives(at, 2, s));
    expectPoint(QvGePoint3d() + s[0][0], p, 1e-14);
    const double h = 1e-5;
    const auto point = [&](double du, double dv) { return octant.evaluatePoint({at.x + du, at.y + dv}).asVector(); };
    const QvGeVector3d centre = point(0, 0);
    expectVector(s[1][0], (point(h, 0) - point(-h, 0)) / (2 * h), 1e-8);
    expectVector(s[0][1], (point(0, h) - point(0, -h)) / (2 * h), 1e-8);
    expectVector(s[2][0], (point(h, 0) - centre * 2 + point(-h, 0)) / (h * h), 1e-4);
    expectVector(s[0][2], (point(0, h) - centre * 2 + point(0, -h)) / (h * h), 1e-4);
    expectVector(s[1][1], (point(h, h) - point(h, -h) - point(-h, h) + point(-h, -h)) / (4 * h * h), 1e-4);
    QvArray<QvGeVector3d> derivatives;
    derivatives.append(qvGeXAxis3d);
    QvGeVector3d normal;
    octant.evaluateWithNormal(at, 2, derivatives, normal);
    EXPECT_TRUE(derivatives.isEmpty());
    // u runs up the meridian (+z) and v round it (+y at the equator): Su x Sv points in.
    expectVector(normal, -p.asVector(), 1e-12);
    expectPoint2d(octant.parameterOf(p), at, 1e-8);
  }
}

TEST(GeNurbSurfaceTest, PropertiesFollowTheNet) {
  // Bilinear: the interpolation of its corners, the normal Su x Sv.
  const QvGeNurbSurface bilinear =
      netOf(1, 1, 2, 2, {{0, 0, 0}, {0, 2, 0}, {2, 0, 0}, {2, 2, 1}}, {0, 0, 1, 1}, {0, 0, 1, 1});
  expectPoint(bilinear.evaluatePoint({0.5, 0.5}), {1, 1, 0.25});
  QvArray<QvGeVector3d> derivatives;
  QvGeVector3d normal;
  bilinear.evaluateWithNormal({0.5, 0.5}, 1, derivatives, normal);
  expectVector(normal, QvGeVector3d(2, 0, 0.5).cross(QvGeVector3d(0, 2, 0.5)).unitCopy());
  EXPECT_EQ(bilinear.uProperties(), 1 + 16);
  // First and last rows alike: closed in u, which then wraps, while v is open.
  const std::vector<QvGePoint3d> ring = {{1, 0, 0}, {1, 0, 1}, {0, 1, 0}, {0, 1, 1}, {-1, 0, 0}, {-1, 0, 1},
                                         {0, -1, 0}, {0, -1, 1}, {1, 0, 0}, {1, 0, 1}};
  double period = 0;
  const QvGeNurbSurface closed = netOf(1, 1, 5, 2, ring, {0, 0, 1, 2, 3, 4, 4}, {0, 0, 1, 1});
  EXPECT_TRUE(closed.isClosedInU());
  EXPECT_FALSE(closed.isClosedInV());
  EXPECT_FALSE(closed.uIsPeriodic(period));
  expectPoint(closed.evaluatePoint({5.5, 0.5}), closed.evaluatePoint({1.5, 0.5}));
  {
    QvGeRecordingHook hook;
    expectPoint(closed.evaluatePoint({1.5, 1.5}), qvGeOrigin3d, 0.0);
    EXPECT_EQ(hook.codes(), std::vector<QvResultCode>{147});
  }
  // Weights that change from row to row only: rational across the rows (u), not along them.
  const QvGeNurbSurface rowWeighted = netOf(1, 1, 2, 2, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 0, 1, 1},
                                            {0, 0, 1, 1}, {1, 1, 2, 2});
  EXPECT_TRUE(rowWeighted.uIsRational());
  EXPECT_FALSE(rowWeighted.vIsRational());
  // The iso-curve at the start of v runs through the first column of the net.
  QvGeNurbCurve3d iso;
  closed.isoCurveU(0.0, iso);
  QvGePoint3dArray isoPoints;
  QvGeKnotVector isoKnots;
  QvGeDoubleArray isoWeights;
  int degree = 0;
  bool rational = true, periodic = true;
  iso.getDefinition(degree, rational, periodic, isoKnots, isoPoints, isoWeights);
  EXPECT_EQ(degree, 1);
  EXPECT_FALSE(rational);
  ASSERT_EQ(isoPoints.length(), 5u);
  for (std::uint32_t i = 0; i < 5; ++i) expectPoint(isoPoints[i], ring[2 * i]);
  closed.isoCurveV(1.5, iso);
  expectPoint(iso.evaluatePoint(0.25), closed.evaluatePoint({1.5, 0.25}));
}

TEST(GeNurbSurfaceTest, WhatCannotBeMadeOrInvertedIsReported) {
  QvGeNurbSurface octant = sphereOctant();
  const QvGeNurbSurface copy = octant;  // its own samples: both invert and free theirs
  expectPoint2d(copy.parameterOf(octant.evaluatePoint({0.3, 0.6})), {0.3, 0.6}, 1e-8);
  expectPoint2d(octant.parameterOf(octant.evaluatePoint({0.3, 0.6})), {0.3, 0.6}, 1e-8);
  {
    QvGeRecordingHook hook;
    const QvGePoint2d none = octant.parameterOf({5, 5, 5});
    EXPECT_EQ(none.x, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(none.y, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(hook.codes(), std::vector<QvResultCode>{147});
  }
  EXPECT_EQ(qvCodeThrownBy([&] { octant.parameterOf({5, 5, 5}); }), 147u);
  // Counts that do not fit the arrays leave the surface as it was.
  QvGeRecordingHook hook;
  octant.setDefinition(2, 2, 0, 0, 3, 4, arrayOf<QvGePoint3d>({{0, 0, 0}}), QvArray<double>(),
                       knots({0, 0, 0, 1, 1, 1}), knots({0, 0, 0, 1, 1, 1}));
  octant.setDefinition(0, 2, 0, 0, 1, 3, arrayOf<QvGePoint3d>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), QvArray<double>(),
                       knots({0, 1}), knots({0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(hook.codes(), (std::vector<QvResultCode>{5, 5}));
  EXPECT_EQ(octant.uControlPointCount(), 3);
  EXPECT_NEAR(octant.evaluatePoint({0.5, 0.5}).asVector().length(), 1.0, 1e-14);
}

}  // namespace
