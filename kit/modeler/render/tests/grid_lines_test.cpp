// Step limits from the tessellation settings by surface kind, and the grid lines a face gets
// from them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "kit/ge/brep_traversers.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/render/brep_walks.h"
#include "kit/modeler/render/tests/face_on_kind.h"
#include "kit/modeler/render/grid_lines.h"

namespace {

// One body and a pair of tolerances with the parameter steps its face must get; a step of 0 means
// that direction sets no limit.
struct StepCase {
  const char* name;
  std::function<bool(ACIS::File&)> build;
  QvGeEntityKind kind;
  // The distance is in model units and the angle in degrees, while du and dv are in the surface's
  // own parameters, radians where it is round.
  double distance, angle;
  double du, dv;
};

TEST(GridLinesTest, StepLimitsFollowTheSettingsBySurfaceKind) {
  const double fifteen = 0.2617993877991494;
  // The distance is shared by both directions through the square root of two: on the plane, 0.1
  // becomes the diagonal of a square cell. On the sphere of radius 10, a chord of 0.1 spans 2
  // asin(0.005) = 0.0100000417, which over the root gives 0.0070710973, far below 15 degrees.
  const std::vector<StepCase> cases = {
      {"plane, defaults", [](ACIS::File& m) { return m.buildBox(2, 2, 2); }, kPlane, 0, 15, 0, 0},
      {"plane, distance", [](ACIS::File& m) { return m.buildBox(2, 2, 2); }, kPlane, 0.1, 15, 0.1 / std::sqrt(2.0), 0.1 / std::sqrt(2.0)},
      {"cylinder, defaults", [](ACIS::File& m) { return m.buildFrustum(10, 5, 5, 5); }, kCylinder, 0, 15, 0, fifteen},
      {"sphere, defaults", [](ACIS::File& m) { return m.buildSphere(10); }, kSphere, 0, 15, fifteen, fifteen},
      {"sphere, chord", [](ACIS::File& m) { return m.buildSphere(10); }, kSphere, 0.1, 15, 0.007071097274979486, 0.007071097274979486},
      {"torus, no tolerances", [](ACIS::File& m) { return m.buildTorus(10, 2); }, kTorus, 0, 0, 0, 0},
  };
  for (const StepCase& c : cases) {
    ACIS::File model;
    ASSERT_TRUE(c.build(model)) << c.name;
    const FaceOnKind face = faceOnKind(model, c.kind);
    ASSERT_NE(face.wrapper, nullptr) << c.name;
    QvBrepTessellationSettings settings;
    settings.distanceTolerance = c.distance;
    settings.angleTolerance = c.angle;
    // Starting from -1, which no case expects, shows up a step left unwritten even where 0 is due.
    double du = -1, dv = -1;
    face.wrapper->stepLimits(settings, du, dv);
    EXPECT_NEAR(du, c.du, 1e-15) << c.name;
    EXPECT_NEAR(dv, c.dv, 1e-15) << c.name;
  }
}

TEST(GridLinesTest, GridLinesLieInTheFaceAndTinyStepsAreCapped) {
  ACIS::File cylinder;
  ASSERT_TRUE(cylinder.buildFrustum(10, 5, 5, 5));
  const FaceOnKind side = faceOnKind(cylinder, kCylinder);
  ASSERT_NE(side.wrapper, nullptr);
  QvBrepTessellationSettings settings;
  double du = 0, dv = 0;
  side.wrapper->stepLimits(settings, du, dv);
  // 15 degrees round the axis: 23 rulings between the seam's two sides, each the face's height.
  const std::vector<QvBrepGridLine> rulings = qvBrepFaceGridLines(side.region.polygons, *side.wrapper, 0, dv);
  // 360 / 15 = 24 steps have 23 lines between them; the zero u step adds none.
  ASSERT_EQ(rulings.size(), 23u);
  for (const QvBrepGridLine& line : rulings) {
    EXPECT_FALSE(line.alongV);
    // Here u is height over radius, so heights -5 to 5 on radius 5 run from -1 to 1.
    EXPECT_NEAR(line.from, -1, 1e-9);
    EXPECT_NEAR(line.to, 1, 1e-9);
  }
  // A damaged step of 1e-300 gives at most the capped count, not a loop without end.
  const std::vector<QvBrepGridLine> capped = qvBrepFaceGridLines(side.region.polygons, *side.wrapper, 1e-300, 1e-300);
  EXPECT_LE(capped.size(), std::size_t(2 * kQvBrepMostIsolines));
  // More than one direction's cap shows that both directions still give lines.
  EXPECT_GT(capped.size(), std::size_t(kQvBrepMostIsolines));
}

}  // namespace
