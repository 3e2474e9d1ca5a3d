// NURBS curves crossing planes and spheres, checked against Open CASCADE's curve-surface
// intersection.
#include <gtest/gtest.h>

#include <GeomAPI_IntCS.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <gp_Ax3.hxx>
#include <random>

#include "toolkit/solids/geometry/intersection_result.h"
#include "toolkit/solids/geometry/nurbs_curve.h"
#include "toolkit/solids/geometry/plane.h"
#include "toolkit/solids/geometry/sphere.h"
#include "toolkit/solids/tests/geometry_test_support.h"
#include "toolkit/solids/tests/nurbs_test_support.h"
#include "toolkit/solids/tests/oracle/nurbs_oracle_support.h"

namespace {

using NURBSSurfaceCrossingOracleTest = SolidGeometryTest;

// Every crossing found lies within 1e-8 (relative) of one of Open CASCADE's; answers their
// number. The march may step over a close pair, so it finds at most as many.
int expectCrossingsMatch(const std::vector<aPoint>& ours, const c_NURBSCurve& curve, const Handle(Geom_Surface) & surface) {
  GeomAPI_IntCS oracle(oracleCurve(curve), surface);
  EXPECT_TRUE(oracle.IsDone());
  EXPECT_LE(static_cast<int>(ours.size()), oracle.NbPoints());
  for (const aPoint& p : ours) {
    double nearest = 1e300;
    for (int i = 1; i <= oracle.NbPoints(); ++i) nearest = std::min(nearest, oracle.Point(i).Distance(gp_Pnt(p.x, p.y, p.z)));
    EXPECT_LT(nearest, 1e-8 * std::max(1.0, aVector(p).length()));
  }
  return static_cast<int>(ours.size());
}

// The points of an intersection result, in order.
std::vector<aPoint> dispatchedCrossings(const c_IntersectionResult& result) {
  std::vector<aPoint> points;
  for (const GlentIntersectionItem& item : result.results()) points.emplace_back(item.point);
  return points;
}

// Random planes and spheres through a point of a random rational cubic.
TEST_F(NURBSSurfaceCrossingOracleTest, CrossingsOfRandomCurvesWithPlanesAndSpheresMatch) {
  std::mt19937 random(4125);
  std::uniform_real_distribution<double> unit(0, 1);
  int planeCrossings = 0, sphereCrossings = 0;
  for (int trial = 0; trial < 100; ++trial) {
    SCOPED_TRACE(trial);
    const c_NURBSCurve curve = randomRationalCubic(random);
    aPoint through;
    curve.getPointAt(curve.minParam() + unit(random) * (curve.maxParam() - curve.minParam()), through);
    const c_Plane plane(through, aVector(unit(random) - 0.5, unit(random) - 0.5, unit(random) - 0.5));
    const aVector n = plane.normal();
    const Handle(Geom_Surface) oraclePlane = new Geom_Plane(gp_Pnt(through.x, through.y, through.z), gp_Dir(n.x, n.y, n.z));
    const int inPlane = expectCrossingsMatch(curve.intersectWithPlane(plane), curve, oraclePlane);
    EXPECT_EQ(expectCrossingsMatch(dispatchedCrossings(c_IntersectionResult(curve, plane)), curve, oraclePlane), inPlane);
    planeCrossings += inPlane;
    const aPoint centre = through + aVector(unit(random) - 0.5, unit(random) - 0.5, unit(random) - 0.5);
    const double radius = centre.distance(through);
    const Handle(Geom_Surface) oracleSphere =
        new Geom_SphericalSurface(gp_Ax3(gp_Pnt(centre.x, centre.y, centre.z), gp::DZ()), radius);
    const int onSphere = expectCrossingsMatch(curve.intersectWithSphere(centre, radius), curve, oracleSphere);
    EXPECT_EQ(expectCrossingsMatch(dispatchedCrossings(c_IntersectionResult(curve, c_Sphere(centre, radius))), curve,
                                   oracleSphere),
              onSphere);
    sphereCrossings += onSphere;
  }
  EXPECT_GT(planeCrossings, 100);
  EXPECT_GT(sphereCrossings, 100);
}

}  // namespace
