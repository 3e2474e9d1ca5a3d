/*
 * Runs the default behaviour of the curve and surface base classes through small subclasses that
 * supply little geometry of their own, and checks the nesting of diagnostics scopes. The curve
 * tests share a fixture that resets the global tolerances and records diagnostics, so refused
 * calls can be compared as text. The surface test builds its frames from awkward directions and
 * passes each one to a common check for orthonormality. The scope test stands outside the fixture
 * because it examines which sink is current once no scope is left.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "toolkit/solids/geometry/curve.h"
#include "toolkit/solids/geometry/geometry_diagnostics.h"
#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/geometry/surface.h"
#include "toolkit/solids/geometry/transform_matrix.h"
#include "toolkit/solids/tests/sat_test_support.h"

namespace curve_surface_base_test {  // named: the tests are built in unity batches

// The x axis with parameters below 0 rejected; everything else left to the base.
class RayCurve : public c_Curve {
 public:
  std::ostream& print(std::ostream& out) const override { return out << "ray"; }
  bool contains(const aPoint& p) const override { return p.y == 0 && p.z == 0; }
  double getParameterOf(const aPoint& p) const override { return p.x; }
  void getPointAt(double t, aPoint& p) const override { p = {t, 0, 0}; }
  aVector tangentAt(const aPoint&) const override { return kXAxis; }
  const char* typeName() const override { return "c_Ray"; }
  bool paramIsValid(double t) const override { return t >= 0; }
};

// Has the same geometry as RayCurve, so an unequal answer between the two can come only from their
// class.
class OtherCurve : public RayCurve {
 public:
  const char* typeName() const override { return "c_Other"; }
};

class CurveBaseTest : public ::testing::Test {
 protected:
  void SetUp() override { resetSolidTolerances(); }
  RecordedDiagnostics diagnostics;
  // Declared after the recorder it refers to: members are destroyed in reverse order, so the scope
  // ends while the recorder still exists.
  GeometryDiagnosticsScope scope{diagnostics};
};

TEST_F(CurveBaseTest, ParameterRangeIsInclusiveUnswappedAndIgnoresTheSense) {
  const RayCurve ray;
  // Both ends count as inside, and 0.999 shows that the lower end is not widened by as much as
  // 0.001. The range 5..1 is taken as written, so neither 3 nor its own start 5 is inside.
  struct Case {
    double t, t0, t1;
    bool inside;
  } cases[] = {{1, 1, 5, true}, {5, 1, 5, true}, {0.999, 1, 5, false}, {3, 5, 1, false},
               {5, 5, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.t << " in " << c.t0 << ".." << c.t1);
    EXPECT_EQ(ray.paramInRange(c.t, c.t0, c.t1, true), c.inside);
    EXPECT_EQ(ray.paramInRange(c.t, c.t0, c.t1, false), c.inside);
  }
}

TEST_F(CurveBaseTest, SnapMovesOnlyPointsWithAValidParameter) {
  const RayCurve ray;
  // The first point has parameter x = 2 and moves to getPointAt(2) = (2, 0, 0). The second has
  // parameter -2, which paramIsValid rejects, so it keeps all its coordinates.
  aPoint accepted(2, 3, 4), rejected(-2, 3, 4);
  ray.snapToCurve(accepted);
  ray.snapToCurve(rejected);
  EXPECT_TRUE(accepted.equals({2, 0, 0}));
  EXPECT_TRUE(rejected.equals({-2, 3, 4}));
}

TEST_F(CurveBaseTest, RefusalsReportTheClassAndChangeNothing) {
  RayCurve ray;
  EXPECT_EQ(ray.clone(), nullptr);
  ray.transform(aMatrix(kIdentityMatrix3, {5, 5, 5}));
  // Comparing the whole list also proves the order of the messages and that nothing else was
  // reported up to here.
  EXPECT_EQ(diagnostics.lines, (std::vector<std::string>{"E: Cannot clone instances of c_Ray",
                                                         "E: Cannot transform instances of c_Ray"}));
  EXPECT_EQ(ray.makeOldStyleEntity().first, nullptr);
  EXPECT_FALSE(ray.isClosed());
}

TEST_F(CurveBaseTest, EqualityInTheBaseIsSameClass) {
  const RayCurve a, b;
  const OtherCurve other;
  EXPECT_TRUE(a.isEqualTo(b));
  EXPECT_FALSE(a.isEqualTo(other));
  // Tested in both directions because OtherCurve derives from RayCurve: a check by dynamic_cast
  // alone would accept one of the two orders.
  EXPECT_FALSE(other.isEqualTo(a));
}

TEST(GeometryDiagnostics, ScopesNestAndRestore) {
  RecordedDiagnostics outer, inner;
  {
    GeometryDiagnosticsScope first(outer);
    {
      GeometryDiagnosticsScope second(inner);
      reportGeometryWarning("inner");
    }
    reportGeometryError("outer");
  }
  EXPECT_EQ(inner.lines, std::vector<std::string>{"W: inner"});
  EXPECT_EQ(outer.lines, std::vector<std::string>{"E: outer"});
  // Compares addresses: with both scopes ended, the default sink itself must be current again.
  EXPECT_EQ(&geometryDiagnostics(), &satStandardErrorDiagnostics());
}

class Cone : public c_AxisSurface {
 public:
  using c_AxisSurface::c_AxisSurface;
  std::ostream& print(std::ostream& out) const override { return out; }
  const char* typeName() const override { return "c_TestCone"; }
  void algebraicCoefficients(QuadricCoefficients& out) const override {
    // Clears whatever the caller's object held, since only the three square terms are set below.
    out = QuadricCoefficients{};
    out.xx = out.yy = 1;
    out.zz = -1;  // x^2 + y^2 = z^2
  }
};

// With u and w perpendicular unit vectors, comparing v with w x u settles its length, its
// direction and the right-handedness of the frame.
void expectFrame(const c_AxisSurface& s, const aVector& w) {
  EXPECT_NEAR(s.getW().x, w.x, 1e-15);
  EXPECT_NEAR(s.getW().y, w.y, 1e-15);
  EXPECT_NEAR(s.getW().z, w.z, 1e-15);
  EXPECT_NEAR(s.getU().length(), 1, 1e-15);
  EXPECT_NEAR(dot(s.getU(), s.getW()), 0, 1e-15);
  const aVector wu = cross(s.getW(), s.getU());
  EXPECT_NEAR((wu - s.getV()).length(), 0, 1e-15);
}

TEST(AxisSurfaceFrame, DegenerateAxesAndDirectionsStillGiveAnOrthonormalFrame) {
  resetSolidTolerances();
  const Cone zeroU({1, 2, 3}, {0, 0, 0}, {0, 0, 2});
  expectFrame(zeroU, {0, 0, 1});
  EXPECT_TRUE(zeroU.getOrigin().equals({1, 2, 3}));
  // A u parallel to w has no part at right angles to it, so another direction must be chosen; its
  // x must vanish because w is the x axis.
  const Cone parallelU({0, 0, 0}, {1, 0, 0}, {1, 0, 0});
  expectFrame(parallelU, {1, 0, 0});
  EXPECT_NEAR(parallelU.getU().x, 0, 1e-15);
  // A zero w falls back to the z axis, while the usable u is kept exactly.
  const Cone zeroW({0, 0, 0}, {1, 0, 0}, {0, 0, 0});
  expectFrame(zeroW, {0, 0, 1});
  EXPECT_EQ(zeroW.getU().x, 1);
  // Without a u the surface picks one itself; w = (0, 3, 4) has length 5 and becomes (0, 0.6,
  // 0.8).
  const Cone axisOnly({0, 0, 0}, {0, 3, 4});
  expectFrame(axisOnly, {0, 0.6, 0.8});

  QuadricCoefficients q;
  axisOnly.algebraicCoefficients(q);
  // 9 + 16 - 25 = 0 puts the point on the cone, while (1, 0, 0) leaves 1.
  EXPECT_EQ(q.valueAt({3, 4, 5}), 0);
  EXPECT_EQ(q.valueAt({1, 0, 0}), 1);
  CurveList curves;
  EXPECT_EQ(axisOnly.generateIsoCurves(5, curves), 0);
  EXPECT_EQ(axisOnly.curvesThrough({0, 0, 0}, curves, 3), 0);
  EXPECT_TRUE(curves.empty());
  EXPECT_EQ(axisOnly.normalAt({1, 1, 1}).squaredLength(), 0);
}

}  // namespace curve_surface_base_test
