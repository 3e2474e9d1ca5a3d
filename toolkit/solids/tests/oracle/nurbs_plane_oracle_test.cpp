// NURBS curves crossing planes, checked against Open CASCADE's curve-surface intersection.
#include <gtest/gtest.h>

#include <GeomAPI_IntCS.hxx>
#include <Geom_Plane.hxx>
#include <random>

#include "toolkit/solids/geometry/nurbs_curve.h"
#include "toolkit/solids/geometry/plane.h"
#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/tests/nurbs_test_support.h"
#include "toolkit/solids/tests/oracle/nurbs_oracle_support.h"

namespace {

// Random planes through a point of a random rational cubic: every crossing found lies within
// 1e-8 (relative) of one of Open CASCADE's.
TEST(NURBSPlaneOracleTest, CrossingsOfRandomCurvesAndPlanesMatch) {
  resetSolidTolerances();
  std::mt19937 random(4125);
  std::uniform_real_distribution<double> unit(0, 1);
  int crossings = 0;
  for (int trial = 0; trial < 100; ++trial) {
    const c_NURBSCurve curve = randomRationalCubic(random);
    aPoint through;
    curve.getPointAt(curve.minParam() + unit(random) * (curve.maxParam() - curve.minParam()), through);
    const aVector normal(unit(random) - 0.5, unit(random) - 0.5, unit(random) - 0.5);
    const c_Plane plane(through, normal);
    const std::vector<aPoint> ours = curve.intersectWithPlane(plane);
    const aVector n = plane.normal();
    GeomAPI_IntCS oracle(oracleCurve(curve), new Geom_Plane(gp_Pnt(through.x, through.y, through.z), gp_Dir(n.x, n.y, n.z)));
    ASSERT_TRUE(oracle.IsDone());
    EXPECT_LE(static_cast<int>(ours.size()), oracle.NbPoints()) << trial;  // the march may step over a close pair
    for (const aPoint& p : ours) {
      double nearest = 1e300;
      for (int i = 1; i <= oracle.NbPoints(); ++i) nearest = std::min(nearest, oracle.Point(i).Distance(gp_Pnt(p.x, p.y, p.z)));
      EXPECT_LT(nearest, 1e-8 * std::max(1.0, aVector(p).length())) << trial;
    }
    crossings += static_cast<int>(ours.size());
  }
  EXPECT_GT(crossings, 100);
}

}  // namespace
