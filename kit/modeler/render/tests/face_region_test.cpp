// A face's region in its parameter domain, as the isolines and grid lines are cut against it:
// the face's own loops prepared, cut at the seams and assembled into polygons inside the
// domain, whose lines' pieces cover the face's area in parameter space.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/render/tests/face_on_kind.h"

namespace {


// The region's area read off its lines of constant u, each piece's length times the spacing.
double areaByLines(const QvBrepFaceRegion& region) {
  QvBrepParamBox box;
  for (const QvBrepParamLoop& loop : region.polygons)
    for (const QvGePoint2d& p : loop) box.add(p);
  if (box.isEmpty()) return 0;
  constexpr int kLines = 4000;
  const double du = (box.high.x - box.low.x) / kLines;
  double area = 0;
  for (int k = 0; k < kLines; ++k)
    for (const auto& [from, to] : qvBrepLinePieces(region.polygons, true, box.low.x + (k + 0.5) * du)) area += (to - from) * du;
  return area;
}

TEST(FaceRegionTest, TheRegionOfAFacesOwnLoopsCoversItsAreaInTheDomain) {
  struct RegionCase {
    const char* name;
    std::function<bool(ACIS::File&)> build;
    QvGeEntityKind kind;
    double area;
  };
  const std::vector<RegionCase> cases = {
      // The side of a cylinder: its two circles joined along the seam into one band.
      {"cylinder side", [](ACIS::File& m) { return m.buildFrustum(10, 5, 5, 5); }, kCylinder, 2 * 2 * std::numbers::pi},
      // A cone to its apex: the base circle and the apex's line close the band (the round
      // cone's u is its height over r c, the elliptic cone's its height).
      {"cone to its apex", [](ACIS::File& m) { return m.buildFrustum(10, 5, 5, 0); }, kCone, 2 * std::sqrt(5.0) * 2 * std::numbers::pi},
      {"elliptic cone to its apex", [](ACIS::File& m) { return m.buildFrustum(10, 5, 3, 0); }, kEllipCone, 10 * 2 * std::numbers::pi},
      // Faces without edges: the whole domain, from pole to pole or round both seams.
      {"sphere", [](ACIS::File& m) { return m.buildSphere(5); }, kSphere, std::numbers::pi * 2 * std::numbers::pi},
      {"torus", [](ACIS::File& m) { return m.buildTorus(10, 2); }, kTorus, 4 * std::numbers::pi * std::numbers::pi},
      // A torus whose tube crosses its axis: the band between the two apexes' runs.
      {"apple torus", [](ACIS::File& m) { return m.buildTorus(3, 5); }, kTorus, 2 * std::acos(-3.0 / 5) * 2 * std::numbers::pi},
      {"square of a box", [](ACIS::File& m) { return m.buildBox(20, 20, 20); }, kPlane, 400},
  };
  for (const RegionCase& c : cases) {
    ACIS::File model;
    ASSERT_TRUE(c.build(model)) << c.name;
    const FaceOnKind face = faceOnKind(model, c.kind);
    ASSERT_NE(face.wrapper, nullptr) << c.name;
    EXPECT_NEAR(areaByLines(face.region), c.area, 1e-6 * c.area) << c.name;
  }
}

}  // namespace
