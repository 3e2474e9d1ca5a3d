// The NURBS surface: evaluation, iso-curves, closure, inversion and what it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/solids/geometry/nurbs_surface.h"
#include "toolkit/solids/tests/geometry_test_support.h"
#include "toolkit/solids/tests/nurbs_surface_test_support.h"

namespace {

using NURBSSurfaceTest = SolidGeometryTest;

// The corners go with u first: [1] is at u = 1 and [2] at v = 1. The last equals [1] + [2] - [0],
// so the patch is a flat parallelogram, and its normal and first derivatives are the same
// everywhere.
const aPoint kPatchCorners[4] = {{0, 0, 0}, {2, 0, 0}, {0, 3, 1}, {2, 3, 1}};

// Leaves out the fourth corner, which is right only while the corners form a parallelogram. For
// (0.25, 0.75) it gives (0.5, 2.25, 0.75).
aPoint surfaceBilinearPoint(double u, double v) {
  const aVector across = kPatchCorners[1] - kPatchCorners[0], up = kPatchCorners[2] - kPatchCorners[0];
  return kPatchCorners[0] + u * across + v * up;
}

// A cylinder of radius 5 from z 0 to 10: a rational quadratic circle (u in [0, 4]) swept
// linearly along z (v in [0, 1]); its first and last rows in u coincide.
c_NURBSSurface surfaceCylinder() {
  // The circle is four quarter arcs. The corners of the square around it carry the weight cos 45°
  // = 0.7071, the points on the circle the weight 1.
  const double r = std::sqrt(0.5);
  const double circle[9][3] = {{1, 0, 1}, {1, 1, r}, {0, 1, 1}, {-1, 1, r}, {-1, 0, 1},
                               {-1, -1, r}, {0, -1, 1}, {1, -1, r}, {1, 0, 1}};
  std::vector<WeightedPoint> points;
  // The u index runs fastest in the net: all nine points at z = 0 come first, then the nine at z =
  // 10, so point (i, j) is at i + 9 * j.
  for (double z : {0.0, 10.0}) {
    for (const auto& c : circle) points.push_back(aPoint(5 * c[0], 5 * c[1], z).toHomogeneous(c[2]));
  }
  // The orders come from the counts, 12 - 9 = 3 in u and 4 - 2 = 2 in v. The doubled knots 1, 2
  // and 3 are where the quarter arcs join.
  const float uKnots[12] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
  const float vKnots[4] = {0, 0, 1, 1};
  return c_NURBSSurface(points.data(), 9, 2, uKnots, 12, vKnots, 4);
}

// Start and end are not interchangeable, so this also checks the direction a curve runs in. The
// cast is unchecked: it relies on the surface handing out c_NURBSCurve objects.
void expectCurveEnds(const c_Curve* curve, const aPoint& start, const aPoint& end) {
  ASSERT_NE(curve, nullptr);
  const auto& nurbs = static_cast<const c_NURBSCurve&>(*curve);
  aPoint p, q;
  nurbs.getPointAt(nurbs.minParam(), p);
  nurbs.getPointAt(nurbs.maxParam(), q);
  expectNear(p, start, 1e-6);
  expectNear(q, end, 1e-6);
}

TEST_F(NURBSSurfaceTest, BilinearPatchEvaluatesInvertsAndGivesItsNormal) {
  const c_NURBSSurface patch = surfaceBilinearPatch(kPatchCorners);
  ASSERT_FALSE(patch.empty());
  expectNear(patch.getPointAt(0.25, 0.75), surfaceBilinearPoint(0.25, 0.75), 1e-6);
  expectNear(patch.getPointAt(1.5, 0.5), kOrigin);  // outside the range
  EXPECT_EQ(patch.isoCurveAtU(-0.1), nullptr);

  // Starting at -1, outside the range, proves that the inversion writes both parameters. At a
  // corner they must be exactly 0, not merely close.
  double u = -1, v = -1;
  EXPECT_EQ(patch.try_getParameterOf(kPatchCorners[0], 100, u, v), c_NURBSSurface::kInverted);
  EXPECT_EQ(u, 0);
  EXPECT_EQ(v, 0);
  patch.getParameterOf(surfaceBilinearPoint(0.3, 0.6), u, v);
  EXPECT_NEAR(u, 0.3, 1e-6);
  EXPECT_NEAR(v, 0.6, 1e-6);

  // The cross product is (2, 0, 0) x (0, 3, 1) = (0, -2, 6), u direction first; the other order
  // would turn the normal round.
  const aVector expected = [] {
    aVector n = cross(kPatchCorners[1] - kPatchCorners[0], kPatchCorners[2] - kPatchCorners[0]);
    n.normalize();
    return n;
  }();
  expectNear(patch.normalAt(surfaceBilinearPoint(0.7, 0.2)), expected, 1e-9);

  // Order 2 fills a 3 by 3 table in which D[3 * k + l] is differentiated k times in u and l times
  // in v. Order 3 would need 16 entries, more than D has, and is refused.
  aVector D[9];
  ASSERT_TRUE(patch.surfaceDerivatives(0.5, 0.5, 2, D));
  expectNear(D[3], kPatchCorners[1] - kPatchCorners[0], 1e-6);  // Su
  expectNear(D[1], kPatchCorners[2] - kPatchCorners[0], 1e-6);  // Sv
  expectNear(D[6], kZeroVector);                                // Suu of a bilinear patch
  EXPECT_FALSE(patch.surfaceDerivatives(0.5, 0.5, 3, D));
}

// A request for n curves gives n at constant u followed by n at constant v, at i / (n + 1) of the
// range. For 2 these are 1/3 and 2/3, so the borders themselves are not among them.
TEST_F(NURBSSurfaceTest, IsoCurvesDivideBothRangesEvenlyAndRunThroughAPoint) {
  const c_NURBSSurface patch = surfaceBilinearPatch(kPatchCorners);
  CurveList curves;
  ASSERT_EQ(patch.generateIsoCurves(2, curves), 4);
  ASSERT_EQ(curves.size(), 4u);
  for (int i = 0; i < 2; ++i) {
    const double t = (i + 1) / 3.0;
    expectCurveEnds(curves[i].get(), surfaceBilinearPoint(t, 0), surfaceBilinearPoint(t, 1));
    expectCurveEnds(curves[2 + i].get(), surfaceBilinearPoint(0, t), surfaceBilinearPoint(1, t));
  }
  EXPECT_EQ(patch.generateIsoCurves(0, curves), 0);

  // The last argument caps the number of curves: 5 still gives the two that exist, 1 only the one
  // at constant u. New curves are appended, hence 2 + 1 = 3 in the list at the end.
  CurveList through;
  ASSERT_EQ(patch.curvesThrough(surfaceBilinearPoint(0.4, 0.9), through, 5), 2);
  expectCurveEnds(through[0].get(), surfaceBilinearPoint(0.4, 0), surfaceBilinearPoint(0.4, 1));
  expectCurveEnds(through[1].get(), surfaceBilinearPoint(0, 0.9), surfaceBilinearPoint(1, 0.9));
  EXPECT_EQ(patch.curvesThrough(surfaceBilinearPoint(0.4, 0.9), through, 1), 1);
  EXPECT_EQ(through.size(), 3u);
}

TEST_F(NURBSSurfaceTest, PrintStartsWithLastIndicesAndOrders) {
  WeightedPoint points[6];
  // Each point's coordinates are its own indices, so the text shows the order of printing. The net
  // is stored with u fastest, but a printed line holds one u index with every v: (0, 0), (0, 1),
  // (0, 2).
  for (int i = 0; i < 6; ++i) points[i] = aPoint(i % 2, i / 2, 0).toHomogeneous(1);
  const float uKnots[4] = {0, 0, 1, 1}, vKnots[6] = {0, 0, 0, 1, 1, 1};
  const c_NURBSSurface surface(points, 2, 3, uKnots, 4, vKnots, 6);
  std::ostringstream out;
  surface.print(out);
  // A result of 0 from rfind with position 0 means that the text starts with this string. The
  // header 1 2 2 3 is the last indices of a 2 by 3 net, then its orders.
  EXPECT_EQ(out.str().rfind("c_NURBSSurface 1 2 2 3\n\t0 0 0 1 0 1 0 1 0 2 0 1 \n\t1 0 0 1 ", 0), 0u) << out.str();
  EXPECT_NE(out.str().find("\n\t0 0 1 1 \n0 0 0 1 1 1 \n"), std::string::npos) << out.str();
}

// A closed direction wraps Newton's steps across its seam: points on both sides of it invert.
TEST_F(NURBSSurfaceTest, ClosedCylinderInvertsAcrossItsSeam) {
  const c_NURBSSurface cylinder = surfaceCylinder();
  ASSERT_FALSE(cylinder.empty());
  EXPECT_TRUE(cylinder.isClosedInU());
  EXPECT_FALSE(cylinder.isClosedInV());
  // The first three angles lie just before, on and just after the seam, where u is near 4 or near
  // 0. On the seam both ends of the range give the same point, so points are compared rather than
  // parameters.
  for (double angle : {-0.004, 0.0, 0.003, 1.0, 3.0, -1.5}) {
    const aPoint p(5 * std::cos(angle), 5 * std::sin(angle), 7.5);
    double u = 0, v = 0;
    cylinder.getParameterOf(p, u, v);
    ASSERT_TRUE(cylinder.paramsValid(u, v)) << angle;
    expectNear(cylinder.getPointAt(u, v), p, 1e-5);
    expectNear(cylinder.normalAt(p), aVector(std::cos(angle), std::sin(angle), 0), 1e-5);
    // A point at radius 6 must come down to the wall at radius 5, at the same angle and height.
    const aPoint outside(6 * std::cos(angle), 6 * std::sin(angle), 2);
    cylinder.getParameterOf(outside, u, v);
    ASSERT_TRUE(cylinder.paramsValid(u, v)) << angle;
    expectNear(cylinder.getPointAt(u, v), aPoint(5 * std::cos(angle), 5 * std::sin(angle), 2), 1e-5);
  }
}

// Input that cannot make a surface leaves it empty: no points, no derivatives, no curves,
// and fallback parameters outside every range.
TEST_F(NURBSSurfaceTest, RefusedInputGivesAnEmptySurfaceThatAnswersNothing) {
  // Knots that are all equal leave no range to evaluate in. A surface refuses them, while the
  // curve class accepts such knots and answers neutrally.
  const float rising[4] = {0, 0, 1, 1}, falling[4] = {0, 1, 0.5f, 1}, flat[4] = {0, 0, 0, 0};
  WeightedPoint good[4], zeroWeight[4], notFinite[4];
  for (int i = 0; i < 4; ++i) good[i] = zeroWeight[i] = notFinite[i] = aPoint(i % 2, i / 2, 0).toHomogeneous(1);
  zeroWeight[2][3] = 0;
  notFinite[1][0] = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    const WeightedPoint* points;
    int nU, nV;
    const float* uKnots;
    int cU;
  } cases[] = {
      {"decreasing knots", good, 2, 2, falling, 4},
      {"zero weight", zeroWeight, 2, 2, rising, 4},
      {"not finite", notFinite, 2, 2, rising, 4},
      {"no order", good, 2, 2, rising, 2},
      {"huge counts", good, 1 << 20, 1 << 20, rising, 4},
      {"empty range", good, 2, 2, flat, 4},
  };
  for (const Case& c : cases) {
    const c_NURBSSurface surface(c.points, c.nU, c.nV, c.uKnots, c.cU, rising, 4);
    EXPECT_TRUE(surface.empty()) << c.name;
    expectNear(surface.getPointAt(0.5, 0.5), kOrigin);
    aVector D[9];
    EXPECT_FALSE(surface.surfaceDerivatives(0.5, 0.5, 1, D)) << c.name;
    double u = 0, v = 0;
    EXPECT_EQ(surface.try_getParameterOf(kOrigin, 100, u, v), c_NURBSSurface::kNoBasis) << c.name;
    // An empty surface answers 10 for both parameters, the same value as an empty curve.
    surface.getParameterOf(kOrigin, u, v);
    EXPECT_EQ(u, 10) << c.name;
    EXPECT_EQ(v, 10) << c.name;
    expectNear(surface.normalAt(kOrigin), kZeroVector);
    CurveList curves;
    EXPECT_EQ(surface.curvesThrough(kOrigin, curves, 2), 0) << c.name;
    EXPECT_EQ(surface.generateIsoCurves(3, curves), 0) << c.name;
    EXPECT_TRUE(curves.empty()) << c.name;
  }
}

// Nets with coincident control points, a collapsed edge or a break where knots repeat: every
// inversion ends (within its grids and Newton steps) at finite parameters, inside the ranges
// with a finite point, a finite normal and both curves through it, or at the fallbacks.
TEST_F(NURBSSurfaceTest, DegenerateNetsInvertWithinTheirCounts) {
  // The broken knots have order 10 - 6 = 4 and repeat 0.5 three times; the net that uses them
  // jumps from z = 0 to z = 2 between its third and fourth points in u.
  const float cubic[8] = {0, 0, 0, 0, 1, 1, 1, 1}, broken[10] = {0, 0, 0, 0.5f, 0.5f, 0.5f, 1, 1, 1, 1};
  std::vector<WeightedPoint> same(16, aPoint(1, 2, 3).toHomogeneous(1)), pole(16), steps(24);
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      // At j = 0 the radius is 0, so the four points of that edge all project to (0, 0, 4) and
      // differ only in their weights, 0.5 to 1.25. The derivative along u vanishes there.
      pole[i + 4 * j] = aPoint(j * std::cos(i), j * std::sin(i), 4 - j).toHomogeneous(0.5 + 0.25 * i);
    }
  }
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 6; ++i) steps[i + 6 * j] = aPoint(i, j, i < 3 ? 0 : 2).toHomogeneous(1);
  }
  const c_NURBSSurface surfaces[] = {
      c_NURBSSurface(same.data(), 4, 4, cubic, 8, cubic, 8),
      c_NURBSSurface(pole.data(), 4, 4, cubic, 8, cubic, 8),
      c_NURBSSurface(steps.data(), 6, 4, broken, 10, cubic, 8),
  };
  // The first two queries are the point where the whole first net lies and the pole of the second;
  // the last is far from all three nets.
  const aPoint queries[] = {{1, 2, 3}, {0, 0, 4}, {0, 0, 0}, {2.5, 1, 1}, {-3, 7, 2}, {1e6, -1e6, 0}};
  for (size_t s = 0; s < std::size(surfaces); ++s) {
    ASSERT_FALSE(surfaces[s].empty()) << s;
    for (const aPoint& q : queries) {
      double u = 0, v = 0;
      surfaces[s].getParameterOf(q, u, v);
      ASSERT_TRUE(std::isfinite(u) && std::isfinite(v)) << s;
      if (!surfaces[s].paramsValid(u, v)) {
        // With maxU = 1 the scale is floor(1 + 1) = 2, so the fallback is 100, well outside the
        // range.
        EXPECT_EQ(u, 50 * (surfaces[s].maxU() >= 1 ? std::floor(surfaces[s].maxU() + 1) : 1)) << s;  // every grid failed
        continue;
      }
      const aPoint foot = surfaces[s].getPointAt(u, v);
      // A NaN or an infinity in one coordinate always makes the sum non-finite, so one test covers
      // all three.
      EXPECT_TRUE(std::isfinite(foot.x + foot.y + foot.z)) << s;
      CurveList curves;
      EXPECT_EQ(surfaces[s].curvesThrough(q, curves, 2), 2) << s;
      EXPECT_TRUE(std::isfinite(surfaces[s].normalAt(q).length())) << s;
    }
  }
}

}  // namespace
