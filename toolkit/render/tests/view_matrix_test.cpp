// View matrices: up vector, world-to-view matrix, target on the viewing axis, device matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "toolkit/render/detail/view_matrix.h"

namespace {

constexpr double kTol = 1e-12;

HctPoint4d mapDirection(const HctPoint4d& v, const HctMatrix& m) {
  HctPoint4d out{};
  hctTransformPoint(HctPoint4d{v.x, v.y, v.z, 0.0}, m, &out);
  return out;
}

void expectNear(const HctPoint4d& got, double x, double y, double z, const char* what) {
  EXPECT_NEAR(got.x, x, 1e-9) << what;
  EXPECT_NEAR(got.y, y, 1e-9) << what;
  EXPECT_NEAR(got.z, z, 1e-9) << what;
}

struct ViewCase {
  const char* name;
  HctPoint4d direction;
  double twist;
  HctPoint4d expectedUp;
};

TEST(ViewMatrix, UpVectorViewMatrixAndTargetTable) {
  const double r6 = std::sqrt(6.0);
  const ViewCase cases[] = {
      {"plan", {0, 0, 1, 1}, 0.0, {0, 1, 0, 1}},
      {"plan twisted a quarter turn", {0, 0, 1, 1}, std::numbers::pi / 2, {1, 0, 0, 1}},
      {"within 1/64 of z", {0.01, -0.015, 1, 1}, 0.0, {0, 1, 0, 1}},
      {"all zero", {0, 0, 0, 1}, 0.0, {0, 1, 0, 1}},
      {"iso, not unit length", {1, -1, 1, 1}, 0.0, {-1 / r6, 1 / r6, 2 / r6, 1}},
      {"plan, length 5", {0, 0, 5, 1}, 0.0, {0, 1, 0, 1}},
  };
  const HctPoint4d target{10, 20, 3, 1};
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.name);
    const HctPoint4d up = hctViewUpVector(c.direction, c.twist);
    expectNear(up, c.expectedUp.x, c.expectedUp.y, c.expectedUp.z, "up");
    EXPECT_EQ(up.w, 1.0);

    const HctMatrix v = hctBuildViewMatrix(c.direction, target, up, 4.0, -2.0);
    HctPoint4d unit = c.direction;
    if (!hctNormalize3d(&unit)) unit = {0, 0, 1, 1};
    expectNear(mapDirection(unit, v), 0, 0, 1, "direction onto +z");
    // The up vector lands in the view's y-z plane pointing up (exactly +y when it is
    // square to the direction).
    const HctPoint4d upInView = mapDirection(up, v);
    EXPECT_NEAR(upInView.x, 0.0, 1e-9);
    EXPECT_GT(upInView.y, 0.99);
    HctPoint4d t{};
    hctTransformPoint(target, v, &t);
    expectNear(t, -4.0, 2.0, 0.0, "target minus centre");

    // The target moved onto the axis through the view centre: it maps to view (0, 0, z)
    // and lies on the plane z = 0 when the axis crosses it.
    const HctPoint4d onAxis = hctTargetOnViewAxis(v);
    HctPoint4d mapped{};
    hctTransformPoint(onAxis, v, &mapped);
    EXPECT_NEAR(mapped.x, 0.0, 1e-9);
    EXPECT_NEAR(mapped.y, 0.0, 1e-9);
    if (unit.z != 0.0) {
      EXPECT_NEAR(onAxis.z, 0.0, 1e-9);
    }
  }
}

TEST(ViewMatrix, PlanViewTargetOnAxisIsCentredTarget) {
  const HctPoint4d d{0, 0, 1, 1};
  const HctMatrix v = hctBuildViewMatrix(d, HctPoint4d{1, 2, 3, 1}, HctPoint4d{0, 1, 0, 1}, 5, 6);
  const HctPoint4d t = hctTargetOnViewAxis(v);
  EXPECT_NEAR(t.x, 6.0, kTol);
  EXPECT_NEAR(t.y, 8.0, kTol);
  EXPECT_NEAR(t.z, 0.0, kTol);
  EXPECT_EQ(t.w, 1.0);
}

TEST(ViewMatrix, TwistTurnsWorldXOntoViewY) {
  const HctPoint4d d{0, 0, 1, 1};
  const HctPoint4d up = hctViewUpVector(d, std::numbers::pi / 2);
  const HctMatrix v = hctBuildViewMatrix(d, HctPoint4d{0, 0, 0, 1}, up, 0, 0);
  expectNear(mapDirection(HctPoint4d{1, 0, 0, 0}, v), 0, 1, 0, "x");
  expectNear(mapDirection(HctPoint4d{0, 1, 0, 0}, v), -1, 0, 0, "y");
}

struct DeviceCase {
  HctDeviceBox rect;
  double width, height;
  double sx, sy, tx, ty;
};

TEST(ViewMatrix, DeviceMatrixTable) {
  const DeviceCase cases[] = {
      {{0, 0, 1000, 500}, 200, 100, 5, 5, 500.5, 250.5},
      {{100, 50, 300, 150}, 20, 10, 10, 10, 200.5, 100.5},
      // A view size of zero (or not finite) never divides by zero: it counts as 1.
      {{0, 0, 1000, 500}, 0, 0, 1000, 500, 500.5, 250.5},
      {{0, 0, 1000, 500}, NAN, -3, 1000, 500, 500.5, 250.5},
      // A zero-size rectangle scales everything onto its centre.
      {{7, 7, 7, 7}, 10, 10, 0, 0, 7.5, 7.5},
  };
  for (const DeviceCase& c : cases) {
    const HctMatrix d = hctDeviceMatrix(c.rect, c.width, c.height);
    EXPECT_EQ(d.m[0][0], c.sx);
    EXPECT_EQ(d.m[1][1], c.sy);
    EXPECT_EQ(d.m[2][2], c.sx);
    EXPECT_EQ(d.m[3][0], c.tx);
    EXPECT_EQ(d.m[3][1], c.ty);
    EXPECT_EQ(d.m[3][2], 0.0);
  }
}

TEST(ViewMatrix, ViewportScaleAndPan) {
  HctMatrix m;
  hctMatrixSetIdentity(&m);
  m.m[0][0] = m.m[1][1] = m.m[2][2] = 4.0;
  EXPECT_NEAR(hctViewportScale(m), 4.0, kTol);
  HctDeviceExtents view{{0, 0, 1, 0}, {1, 1, 0, 1}, {0, 2, 0, 0}, 10, 10};
  hctPanView(&view, 3, 4);  // right = up x direction = +x
  EXPECT_NEAR(view.target.x, 4.0, kTol);
  EXPECT_NEAR(view.target.y, 5.0, kTol);
  EXPECT_NEAR(view.up.y, 1.0, kTol);
  EXPECT_EQ(view.target.w, 1.0);
}

}  // namespace
