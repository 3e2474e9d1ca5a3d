// Conic arcs as NURBS curves checked against Open CASCADE's arcs of circles and ellipses:
// every evaluated point lies on Open CASCADE's arc at that point's angle.
#include <gtest/gtest.h>

#include <ElCLib.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeArcOfEllipse.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <algorithm>
#include <cmath>
#include <random>

#include "toolkit/solids/tests/geometry_test_support.h"
#include "toolkit/solids/geometry/nurbs_conic_arc.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

namespace {

gp_Ax2 frameOf(const c_Conic& conic) {
  const aPoint c = conic.getCentre();
  const aVector w = conic.getW(), u = conic.getU();
  return gp_Ax2(gp_Pnt(c.x, c.y, c.z), gp_Dir(w.x, w.y, w.z), gp_Dir(u.x, u.y, u.z));
}

// Each of 200 points of arc (control points in single precision: a tolerance of 1e-6 times
// the radius and the centre's distance from the origin): its angle on the oracle's conic lies within the oracle arc's
// range and the oracle's point at that angle is the same point.
template <class Conic>
void expectSameArc(const c_NURBSConicArc& arc, const Conic& conic, const Handle(Geom_TrimmedCurve) & oracle,
                   double tolerance) {
  const double first = oracle->FirstParameter(), last = oracle->LastParameter();
  for (int i = 0; i <= 200; ++i) {
    aPoint p;
    arc.getPointAt(arc.minParam() + i * (arc.maxParam() - arc.minParam()) / 200, p);
    double angle = std::fmod(ElCLib::Parameter(conic, gp_Pnt(p.x, p.y, p.z)) - first, 2 * M_PI);
    if (angle < -1e-9) angle += 2 * M_PI;
    angle += first;
    if (angle - 2 * M_PI > first - 1e-6) angle -= 2 * M_PI;  // just before the start
    EXPECT_LE(angle, last + 1e-6) << i;
    EXPECT_GE(angle, first - 1e-6) << i;
    const gp_Pnt expected = oracle->Value(std::clamp(angle, first, last));
    EXPECT_LT(expected.Distance(gp_Pnt(p.x, p.y, p.z)), tolerance) << i;
  }
}

using NURBSConicArcOracleTest = SolidGeometryTest;

TEST_F(NURBSConicArcOracleTest, RandomArcsOfCirclesAndEllipsesMatchOpenCascadesArcs) {
  std::mt19937 random(4124);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 40; ++trial) {
    const aPoint centre(20 * unit(random) - 10, 20 * unit(random) - 10, 20 * unit(random) - 10);
    const aVector w(unit(random) - 0.5, unit(random) - 0.5, unit(random) - 0.5), u(unit(random), unit(random), 0.3);
    const double a = 0.5 + 10 * unit(random), b = a * (0.2 + 0.8 * unit(random));
    const double tolerance = 1e-6 * (a + aVector(centre).length());
    const double start = 2 * M_PI * unit(random) - M_PI, end = start + 0.05 + (2 * M_PI - 0.05) * unit(random);

    const c_Circle circle(centre, u, w, a);
    const gp_Circ oracleCircle(frameOf(circle), a);
    const c_NURBSConicArc circleArc(circle, start, end);
    ASSERT_FALSE(circleArc.empty());
    expectSameArc(circleArc, oracleCircle, GC_MakeArcOfCircle(oracleCircle, start, end, true).Value(), tolerance);

    const c_Ellipse ellipse(centre, u, w, a, b);
    const gp_Elips oracleEllipse(frameOf(ellipse), ellipse.getMajorRadius(), ellipse.getMinorRadius());
    const c_NURBSConicArc ellipseArc(ellipse, start, end);
    ASSERT_FALSE(ellipseArc.empty());
    expectSameArc(ellipseArc, oracleEllipse, GC_MakeArcOfEllipse(oracleEllipse, start, end, true).Value(), tolerance);
  }
}

}  // namespace
