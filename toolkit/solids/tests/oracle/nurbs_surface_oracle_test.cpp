// NURBS surfaces checked against Open CASCADE's B-spline surfaces built from the same
// single-precision control points, weights and knots.
#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "toolkit/solids/geometry/nurbs_surface.h"
#include "toolkit/solids/tests/geometry_test_support.h"
#include "toolkit/solids/tests/nurbs_surface_test_support.h"
#include "toolkit/solids/tests/oracle/nurbs_oracle_support.h"

namespace {

// Rebuilds a surface in Open CASCADE so both libraries evaluate the same geometry. Open CASCADE
// takes Cartesian poles with their weights in a separate array, so each control point is split
// into its position and its fourth value. Its arrays here start at 1, so control point (0, 0) goes
// to pole (1, 1).
Handle(Geom_BSplineSurface) surfaceOracle(const c_NURBSSurface& surface) {
  const int nU = surface.countU(), nV = surface.countV();
  TColgp_Array2OfPnt poles(1, nU, 1, nV);
  TColStd_Array2OfReal weights(1, nU, 1, nV);
  for (int i = 0; i < nU; ++i) {
    for (int j = 0; j < nV; ++j) {
      const WeightedPoint& e = surface.controlPoint(i, j);
      const aPoint p(e);
      poles.SetValue(i + 1, j + 1, gp_Pnt(p.x, p.y, p.z));
      weights.SetValue(i + 1, j + 1, e[3]);
    }
  }
  // The B-spline constructor wants distinct knots with their multiplicities, not a flat list, and
  // degrees instead of orders: a cubic direction of order 4 is passed as degree 3.
  const OracleKnots u = oracleKnots(surface.basisU().knots(), surface.basisU().knotCount());
  const OracleKnots v = oracleKnots(surface.basisV().knots(), surface.basisV().knotCount());
  return new Geom_BSplineSurface(poles, weights, u.values, v.values, u.multiplicities, v.multiplicities,
                                 surface.basisU().order() - 1, surface.basisV().order() - 1);
}

// The gap is relative for oracle vectors longer than 1 and absolute below that, so a derivative
// near zero does not blow up the ratio. A gap of 1e-4 against a vector of length 50 gives 2e-6;
// against one of length 0.1 it stays 1e-4.
double surfaceRelativeGap(const aVector& ours, const gp_XYZ& oracle) {
  const aVector gap = ours - aVector(oracle.X(), oracle.Y(), oracle.Z());
  return gap.length() / std::max(1.0, oracle.Modulus());
}

using NURBSSurfaceOracleTest = SolidGeometryTest;

// Compares the point and all first and second partial derivatives at ten random parameter pairs on
// each of 100 surfaces. The generator has a fixed seed, so the trial number in a message leads
// back to the same surface.
TEST_F(NURBSSurfaceOracleTest, PointsAndDerivativesOfRandomRationalBicubicsMatch) {
  std::mt19937 random(300);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 100; ++trial) {
    const c_NURBSSurface surface = surfaceRandomRationalBicubic(random);
    ASSERT_FALSE(surface.empty()) << trial;
    const Handle(Geom_BSplineSurface) oracle = surfaceOracle(surface);
    for (int sample = 0; sample < 10; ++sample) {
      const double u = surface.minU() + unit(random) * (surface.maxU() - surface.minU());
      const double v = surface.minV() + unit(random) * (surface.maxV() - surface.minV());
      gp_Pnt point;
      gp_Vec su, sv, suu, svv, suv;
      // D2 hands back the two pure second derivatives before the mixed one; swapping svv and suv
      // here would still compile.
      oracle->D2(u, v, point, su, sv, suu, svv, suv);
      // The nine slots form a 3 x 3 table in which the derivative taken i times in u and j times
      // in v sits at 3 * i + j. So Su is at 3, Sv at 1, Suu at 6, Svv at 2 and Suv at 4; slots 5,
      // 7 and 8 are of third order or higher and are not compared.
      aVector D[9];
      ASSERT_TRUE(surface.surfaceDerivatives(u, v, 2, D));
      const std::pair<int, gp_XYZ> expected[] = {{0, point.XYZ()}, {3, su.XYZ()}, {1, sv.XYZ()},
                                                 {6, suu.XYZ()},   {2, svv.XYZ()}, {4, suv.XYZ()}};
      for (const auto& [index, value] : expected) {
        EXPECT_LT(surfaceRelativeGap(D[index], value), 1e-5) << trial << " (" << u << ", " << v << ") " << index;
      }
      // The plain evaluator is a separate call from the derivative table, so it gets its own
      // comparison with the oracle point.
      EXPECT_LT(surfaceRelativeGap(aVector(surface.getPointAt(u, v)), point.XYZ()), 1e-5) << trial;
    }
  }
}

// Points of the surface invert to their own parameters, as Open CASCADE's projection does.
TEST_F(NURBSSurfaceOracleTest, InversionAgreesWithOpenCascadesProjection) {
  std::mt19937 random(301);
  std::uniform_real_distribution<double> unit(0, 1);
  int compared = 0;
  for (int trial = 0; trial < 100; ++trial) {
    const c_NURBSSurface surface = surfaceRandomRationalBicubic(random);
    // Maps the random number to 0.02 .. 0.98 of the domain, which keeps the sample off the
    // borders.
    const double u = surface.minU() + (0.02 + 0.96 * unit(random)) * (surface.maxU() - surface.minU());
    const double v = surface.minV() + (0.02 + 0.96 * unit(random)) * (surface.maxV() - surface.minV());
    const aPoint p = surface.getPointAt(u, v);
    double foundU = 0, foundV = 0;
    surface.getParameterOf(p, foundU, foundV);
    // An invalid pair must stop the test here, because the parameters are evaluated on the surface
    // a few lines below.
    ASSERT_TRUE(surface.paramsValid(foundU, foundV)) << trial;
    // The tolerance scales with the width of the domain: a u range of 2 allows an error of 2e-4.
    EXPECT_NEAR(foundU, u, 1e-4 * (surface.maxU() - surface.minU())) << trial;
    EXPECT_NEAR(foundV, v, 1e-4 * (surface.maxV() - surface.minV())) << trial;
    EXPECT_LT(surface.getPointAt(foundU, foundV).distance(p), 1e-5) << trial;
    GeomAPI_ProjectPointOnSurf projection(gp_Pnt(p.x, p.y, p.z), surfaceOracle(surface));
    // The point lies on the surface, so a correct projection has a distance near zero. A trial
    // where Open CASCADE fails, finds nothing or ends more than 1e-6 away is no use as a reference
    // and is left out; the checks against the known u and v have already run for it.
    if (!projection.IsDone() || projection.NbPoints() == 0 || projection.LowerDistance() > 1e-6) continue;
    ++compared;
    double oracleU = 0, oracleV = 0;
    projection.LowerDistanceParameters(oracleU, oracleV);
    EXPECT_NEAR(foundU, oracleU, 1e-4 * (surface.maxU() - surface.minU())) << trial;
    EXPECT_NEAR(foundV, oracleV, 1e-4 * (surface.maxV() - surface.minV())) << trial;
  }
  // Keeps the skipped trials from hollowing out the test: at least 81 of the 100 must reach the
  // comparison.
  EXPECT_GT(compared, 80);
}

// Points a little off the surface along its normal find the foot Open CASCADE finds.
TEST_F(NURBSSurfaceOracleTest, OffsetPointsProjectToOpenCascadesFoot) {
  std::mt19937 random(302);
  std::uniform_real_distribution<double> unit(0, 1);
  int compared = 0;
  for (int trial = 0; trial < 100; ++trial) {
    const c_NURBSSurface surface = surfaceRandomRationalBicubic(random);
    const double u = surface.minU() + (0.1 + 0.8 * unit(random)) * (surface.maxU() - surface.minU());
    const double v = surface.minV() + (0.1 + 0.8 * unit(random)) * (surface.maxV() - surface.minV());
    aVector D[9];
    // First derivatives suffice for the normal, and at this order too Su is read from slot 3 and
    // Sv from slot 1.
    ASSERT_TRUE(surface.surfaceDerivatives(u, v, 1, D));
    aVector normal = cross(D[3], D[1]);
    // Unit length makes the offset below exactly half a model unit, whatever the size of the
    // derivatives.
    normal.normalize();
    const aPoint p = surface.getPointAt(u, v) + 0.5 * normal;
    GeomAPI_ProjectPointOnSurf projection(gp_Pnt(p.x, p.y, p.z), surfaceOracle(surface));
    // There is no distance limit here, unlike in the inversion test, since the expected distance
    // is about 0.5 and not zero.
    if (!projection.IsDone() || projection.NbPoints() == 0) continue;
    double foundU = 0, foundV = 0, oracleU = 0, oracleV = 0;
    surface.getParameterOf(p, foundU, foundV);
    ASSERT_TRUE(surface.paramsValid(foundU, foundV)) << trial;
    projection.LowerDistanceParameters(oracleU, oracleV);
    ++compared;
    // The distance is compared as well as the parameters, so both feet must be equally near to the
    // point.
    EXPECT_NEAR(surface.getPointAt(foundU, foundV).distance(p), projection.LowerDistance(), 1e-6) << trial;
    // The reference is the oracle's foot and not the u the point was built from, because a curved
    // surface may pass closer to the offset point somewhere else.
    EXPECT_NEAR(foundU, oracleU, 1e-4 * (surface.maxU() - surface.minU())) << trial;
    EXPECT_NEAR(foundV, oracleV, 1e-4 * (surface.maxV() - surface.minV())) << trial;
  }
  EXPECT_GT(compared, 80);
}

}  // namespace
