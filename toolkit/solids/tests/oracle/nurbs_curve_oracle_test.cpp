// NURBS curves checked against Open CASCADE's B-spline curves built from the same
// single-precision control points, weights and knots.
#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "toolkit/solids/tests/geometry_test_support.h"
#include "toolkit/solids/geometry/nurbs_curve.h"
#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/tests/nurbs_test_support.h"
#include "toolkit/solids/tests/oracle/nurbs_oracle_support.h"

namespace {

// Compares our curves with Open CASCADE's on 200 seeded random rational cubics a test: points with
// three derivatives, control points after a knot insertion, and the parameter found for a point on
// the curve. oracleCurve copies the single-precision data into a B-spline, so both sides start
// from equal values and a gap comes from the calculation. relativeGap measures the difference for
// points and derivative vectors alike.
double relativeGap(const aPoint& ours, const gp_XYZ& oracle) {
  const double gap = std::sqrt(std::pow(ours.x - oracle.X(), 2) + std::pow(ours.y - oracle.Y(), 2) +
                               std::pow(ours.z - oracle.Z(), 2));
  // Below length 1 the gap counts as absolute, so a derivative close to zero does not inflate it.
  return gap / std::max(1.0, oracle.Modulus());
}

using NURBSCurveOracleTest = SolidGeometryTest;

TEST_F(NURBSCurveOracleTest, PointsAndDerivativesOfRandomRationalCubicsMatch) {
  std::mt19937 random(200);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 200; ++trial) {
    const c_NURBSCurve curve = randomRationalCubic(random);
    const Handle(Geom_BSplineCurve) oracle = oracleCurve(curve);
    for (int sample = 0; sample < 10; ++sample) {
      const double t = curve.minParam() + unit(random) * (curve.maxParam() - curve.minParam());
      aPoint C[4];
      // Fills C[0] with the point and C[1] to C[3] with the derivatives, the order in which
      // expected is built.
      ASSERT_TRUE(curve.derivativePoints(t, 3, C));
      gp_Pnt point;
      gp_Vec d1, d2, d3;
      oracle->D3(t, point, d1, d2, d3);
      const gp_XYZ expected[4] = {point.XYZ(), d1.XYZ(), d2.XYZ(), d3.XYZ()};
      for (int d = 0; d < 4; ++d) EXPECT_LT(relativeGap(C[d], expected[d]), 1e-5) << trial << " t " << t << " order " << d;
      aPoint p;
      curve.getPointAt(t, p);
      EXPECT_LT(relativeGap(p, expected[0]), 1e-6) << trial;
    }
  }
}

TEST_F(NURBSCurveOracleTest, KnotInsertionGivesOpenCascadesControlPoints) {
  std::mt19937 random(201);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 200; ++trial) {
    const c_NURBSCurve curve = randomRationalCubic(random);
    // Rounded to single precision before either side sees it, so both insert the very same knot.
    // The factor of 0.01 to 0.99 keeps it off the ends of the range.
    const float x = static_cast<float>(curve.minParam() + (0.01 + 0.98 * unit(random)) * (curve.maxParam() - curve.minParam()));
    const c_NURBSCurve refined(curve, x);
    const Handle(Geom_BSplineCurve) oracle = oracleCurve(curve);
    // Changes the oracle curve in place. The tolerance of 0 stops x from being merged with a knot
    // that is merely close.
    oracle->InsertKnot(x, 1, 0.0);
    // Stops the test on unequal counts, since the loop below would otherwise ask for poles that do
    // not exist.
    ASSERT_EQ(refined.controlPointCount(), oracle->NbPoles()) << trial;
    for (int i = 0; i < refined.controlPointCount(); ++i) {
      EXPECT_LT(relativeGap(cartesianControlPoint(refined, i), oracle->Pole(i + 1).XYZ()), 1e-6) << trial << " " << i;
      EXPECT_NEAR(refined.controlPoints()[i][3], oracle->Weight(i + 1), 1e-6 * oracle->Weight(i + 1));
    }
  }
}

// Points of the curve invert to their own parameters, as Open CASCADE's projection does.
TEST_F(NURBSCurveOracleTest, InversionAgreesWithOpenCascadesProjection) {
  std::mt19937 random(202);
  std::uniform_real_distribution<double> unit(0, 1);
  int compared = 0;
  for (int trial = 0; trial < 200; ++trial) {
    const c_NURBSCurve curve = randomRationalCubic(random);
    const double t = curve.minParam() + (0.02 + 0.96 * unit(random)) * (curve.maxParam() - curve.minParam());
    aPoint p;
    curve.getPointAt(t, p);
    double found = 0;
    EXPECT_LT(inversionRoundTripGap(curve, t, found), 1e-5 * std::max(1.0, aVector(p).length())) << trial;
    GeomAPI_ProjectPointOnCurve projection(gp_Pnt(p.x, p.y, p.z), oracleCurve(curve));
    // A projection that found no foot, or missed a point known to lie on the curve, is no
    // reference for the parameter. Our own round trip has been checked by then.
    if (projection.NbPoints() == 0 || projection.LowerDistance() > 1e-6) continue;
    ++compared;
    EXPECT_NEAR(found, projection.LowerDistanceParameter(), 1e-4) << trial;
  }
  // Keeps the skipped trials from emptying the test: at least 151 of the 200 must reach the
  // parameter comparison.
  EXPECT_GT(compared, 150);
}

}  // namespace
