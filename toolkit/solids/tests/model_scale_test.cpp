// Frames, directions and radii must not depend on the size of the model: the distance
// tolerance grows with the model's point box, but no direction or radius is judged by it.
#include <gtest/gtest.h>

#include "toolkit/solids/geometry/circle.h"
#include "toolkit/solids/geometry/ellipse.h"
#include "toolkit/solids/geometry/line.h"
#include "toolkit/solids/geometry/plane.h"
#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/tests/geometry_test_support.h"

namespace model_scale_test {  // named: the tests are built in unity batches

// The tolerances a renderer sets at the default hint for a model whose point box is a cube
// of the given side: r = half the diagonal, distance r x 0.0004 (r x 0.00025 below r = 10).
void setModelTolerances(double side) {
  resetSolidTolerances();
  widenPointBox({0, 0, 0});
  widenPointBox({side, side, side});
  double r = std::sqrt(copyPointBox().squaredDiagonal()) / 2;
  if (r < 0.1) r = 1;
  SolidTolerances& t = solidTolerances();
  t.distance = r * (r >= 10 ? 0.0004 : 0.00025);
  t.distanceSquared = t.distance * (t.distance + 2 * r);
  setPointTolerance(t.distance);
}

class Cylinder : public c_AxisSurface {
 public:
  using c_AxisSurface::c_AxisSurface;
  std::ostream& print(std::ostream& out) const override { return out; }
  const char* typeName() const override { return "c_TestCylinder"; }
  void algebraicCoefficients(QuadricCoefficients& out) const override {}
};

struct Frames {
  c_Circle circle;
  c_Ellipse ellipse;
  Cylinder cylinder;
  c_Line line;
  c_Plane plane;
};

// The same shapes, their sizes and places scaled with the model.
Frames framesAt(double side) {
  setModelTolerances(side);
  const aPoint centre(0.5 * side, 0.25 * side, 0.75 * side);
  const aVector u(0.8, 0, 0.6), w(0, 0.6, 0.8), slanted(0.3, 0.4, 0.5);
  return {c_Circle(centre, u, w, 0.25 * side), c_Ellipse(centre, slanted, w, 0.1 * side, 0.2 * side),
          Cylinder(centre, slanted, w), c_Line(centre, slanted),
          c_Plane(centre, centre + 0.1 * side * u, centre + 0.1 * side * slanted)};
}

void expectSameFrame(const aVector* frame, const aVector* reference) {
  for (int i = 0; i < 3; ++i) expectClose(frame[i], reference[i]);
}

class ModelScale : public ::testing::Test {
 protected:
  void TearDown() override { resetSolidTolerances(); }
};

TEST_F(ModelScale, FramesAndScaledRadiiAreTheSameAtEverySize) {
  const Frames unit = framesAt(1);
  for (double side : {100.0, 10000.0}) {
    SCOPED_TRACE(side);
    const Frames f = framesAt(side);
    EXPECT_GT(solidTolerances().distance, side > 1000 ? 1.0 : 0.0);
    const aVector circle[] = {f.circle.getU(), f.circle.getV(), f.circle.getW()};
    const aVector unitCircle[] = {unit.circle.getU(), unit.circle.getV(), unit.circle.getW()};
    expectSameFrame(circle, unitCircle);
    const aVector ellipse[] = {f.ellipse.getU(), f.ellipse.getV(), f.ellipse.getW()};
    const aVector unitEllipse[] = {unit.ellipse.getU(), unit.ellipse.getV(), unit.ellipse.getW()};
    expectSameFrame(ellipse, unitEllipse);
    const aVector cylinder[] = {f.cylinder.getU(), f.cylinder.getV(), f.cylinder.getW()};
    const aVector unitCylinder[] = {unit.cylinder.getU(), unit.cylinder.getV(), unit.cylinder.getW()};
    expectSameFrame(cylinder, unitCylinder);
    expectClose(f.line.getDirection(), unit.line.getDirection());
    expectClose(f.plane.normal(), unit.plane.normal());
    EXPECT_DOUBLE_EQ(f.circle.getRadius(), side * unit.circle.getRadius());
    EXPECT_DOUBLE_EQ(f.ellipse.getMajorRadius(), side * unit.ellipse.getMajorRadius());
    EXPECT_DOUBLE_EQ(f.ellipse.getMinorRadius(), side * unit.ellipse.getMinorRadius());
  }
  // The expected frames themselves: w as given, u its part across w, the major axis of the
  // ellipse (given as the minor one) along v with w reversed.
  expectClose(unit.circle.getW(), {0, 0.6, 0.8});
  expectClose(unit.circle.getU(), aVector(0.8, -0.288, 0.216) / std::sqrt(0.7696));
  expectClose(unit.ellipse.getW(), {0, -0.6, -0.8});
  expectClose(unit.line.getDirection(), aVector(0.3, 0.4, 0.5) / std::sqrt(0.5));
}

TEST_F(ModelScale, SmallRadiiInALargeModelKeepTheirSize) {
  setModelTolerances(10000);
  EXPECT_EQ(c_Circle({5000, 5000, 0}, kZAxis, 2).getRadius(), 2);
  const c_Ellipse e({5000, 5000, 0}, kXAxis, kZAxis, 3, 0.5);
  EXPECT_EQ(e.getMajorRadius(), 3);
  EXPECT_EQ(e.getMinorRadius(), 0.5);
}

}  // namespace model_scale_test
