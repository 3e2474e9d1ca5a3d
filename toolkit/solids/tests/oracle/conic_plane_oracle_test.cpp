// Ellipses, circles and planes checked against Open CASCADE's conics and planes on seeded
// random cases: points and parameters, tangents, the foot of a point on a circle and the
// plane through three points.
#include <gtest/gtest.h>

#include <ElCLib.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_Circle.hxx>
#include <gce_MakePln.hxx>
#include <gp_Ax2.hxx>
#include <gp_Elips.hxx>
#include <random>

#include "toolkit/solids/geometry/circle.h"
#include "toolkit/solids/geometry/ellipse.h"
#include "toolkit/solids/geometry/plane.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

// A named namespace: the oracle programs are built in unity batches.
namespace conic_plane_oracle {

// Draws random ellipses, circles and planes, builds the same shapes in Open CASCADE and compares
// the answers. Open CASCADE's conics are made from our conic's own frame, read back through
// frameOf, so both sides share centre, axes and zero angle, and the tests compare evaluation
// rather than how a frame is built. GoogleTest makes a new fixture for each test, so each one
// restarts the same seeded sequence whatever ran before it.
class ConicPlaneOracleTest : public ::testing::Test {
 protected:
  void SetUp() override { resetSolidTolerances(); }
  double uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }
  // The braces fix the order of the three draws as x, y, z; arguments in parentheses would leave
  // it open.
  aVector vector() { return {uniform(-100, 100), uniform(-100, 100), uniform(-100, 100)}; }

  std::mt19937_64 random_{20261215};
};

gp_Pnt toOcct(const aPoint& p) { return {p.x, p.y, p.z}; }
gp_Dir toOcct(const aVector& v) { return {v.x, v.y, v.z}; }
// gp_Ax2 takes the main direction before the x direction, hence w before u.
gp_Ax2 frameOf(const c_Conic& c) { return {toOcct(c.getCentre()), toOcct(c.getW()), toOcct(c.getU())}; }

void expectClose(const aPoint& mine, const gp_Pnt& theirs, double tol) {
  EXPECT_NEAR(mine.x, theirs.X(), tol);
  EXPECT_NEAR(mine.y, theirs.Y(), tol);
  EXPECT_NEAR(mine.z, theirs.Z(), tol);
}

void expectClose(const aVector& mine, const gp_Vec& theirs, double tol) {
  EXPECT_NEAR(mine.x, theirs.X(), tol);
  EXPECT_NEAR(mine.y, theirs.Y(), tol);
  EXPECT_NEAR(mine.z, theirs.Z(), tol);
}

// The same angle up to whole turns.
void expectSameAngle(double mine, double theirs) {
  // Angles of -3 and 2 pi - 3 = 3.283 differ by -2 pi, whose remainder is 0, so the two sides may
  // answer in different ranges.
  EXPECT_NEAR(std::remainder(mine - theirs, 2 * M_PI), 0, 1e-9);
}

TEST_F(ConicPlaneOracleTest, EllipsePointsParametersAndTangentsMatchOpenCascade) {
  for (int n = 0; n < 100; ++n) {
    SCOPED_TRACE(n);
    const double a = uniform(0.5, 50), b = uniform(0.5, 50);
    const c_Ellipse mine(aPoint(vector()), vector(), vector(), a, b);
    // gp_Elips refuses a major radius below the minor one, and a and b are drawn independently, so
    // the radii come from our ellipse's major and minor getters.
    const gp_Elips theirs(frameOf(mine), mine.getMajorRadius(), mine.getMinorRadius());
    const double t = uniform(-M_PI, M_PI);
    aPoint p;
    mine.getPointAt(t, p);
    expectClose(p, ElCLib::Value(t, theirs), 1e-9);
    expectSameAngle(mine.getParameterOf(p), ElCLib::Parameter(theirs, toOcct(p)));
    expectClose(mine.tangentAt(p), ElCLib::DN(t, theirs, 1).Normalized(), 1e-9);
    aPoint f1, f2;
    mine.getFoci(f1, f2);
    expectClose(f1, theirs.Focus2(), 1e-9);  // OCCT's first focus lies on +u
    expectClose(f2, theirs.Focus1(), 1e-9);
  }
}

TEST_F(ConicPlaneOracleTest, CircleFeetMatchOpenCascadeProjections) {
  for (int n = 0; n < 100; ++n) {
    SCOPED_TRACE(n);
    const c_Circle mine(aPoint(vector()), vector(), vector(), uniform(0.5, 50));
    Handle(Geom_Circle) theirs = new Geom_Circle(frameOf(mine), mine.getRadius());
    aPoint p(vector());
    GeomAPI_ProjectPointOnCurve projection(toOcct(p), theirs);
    ASSERT_GE(projection.NbPoints(), 1);
    // snapToCurve moves p itself, so the projection has to be made from p before this call.
    mine.snapToCurve(p);
    expectClose(p, projection.NearestPoint(), 1e-9);
    expectSameAngle(mine.getParameterOf(p), projection.LowerDistanceParameter());
  }
}

TEST_F(ConicPlaneOracleTest, PlanesThroughThreePointsMatchOpenCascade) {
  for (int n = 0; n < 100; ++n) {
    SCOPED_TRACE(n);
    const aPoint a(vector()), b(vector()), c(vector());
    const c_Plane mine(a, b, c);
    const gce_MakePln theirs(toOcct(a), toOcct(b), toOcct(c));
    ASSERT_TRUE(theirs.IsDone());
    // Compared by component, so a normal of the opposite sense fails even though the plane is the
    // same.
    expectClose(mine.normal(), gp_Vec(theirs.Value().Axis().Direction()), 1e-12);
    const aPoint q(vector());
    // gp_Pln::Distance is unsigned, so the sign of ours is dropped.
    EXPECT_NEAR(std::fabs(mine.signedDistance(q)), theirs.Value().Distance(toOcct(q)), 1e-9);
  }
}

}  // namespace conic_plane_oracle
