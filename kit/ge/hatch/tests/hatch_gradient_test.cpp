// Gradient shading of a fill mesh: triangles split until their corner colours blend closely
// enough to the gradient, slivers left out, and equal end colours leaving the mesh as it was.
#include "kit/ge/hatch/hatch_gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

QvGeHatchGradient blackToWhite(double width) {
  QvGeHatchGradient gradient;
  gradient.kind = QvGeHatchGradientKind::kLinear;
  gradient.low = {0, 0};
  gradient.high = {width, 1};
  gradient.ends[1][0] = gradient.ends[1][1] = gradient.ends[1][2] = 255;
  return gradient;
}

// One triangle (0,0) (width,0) (apex,1) with its edges visible.
QvGeHatchFillMesh oneTriangle(double width, double apex = 0) {
  QvGeHatchFillMesh mesh;
  mesh.vertices = {{0, 0, 0}, {width, 0, 0}, {apex, 1, 0}};
  mesh.faces = {3, 0, 1, 2};
  mesh.edgeVisibility = {1, 1, 1};
  return mesh;
}

double area(const QvGeHatchFillMesh& mesh) {
  double sum = 0;
  for (std::size_t f = 0; f + 3 < mesh.faces.size(); f += 4) {
    const QvGePoint3d& a = mesh.vertices[std::size_t(mesh.faces[f + 1])];
    const QvGePoint3d& b = mesh.vertices[std::size_t(mesh.faces[f + 2])];
    const QvGePoint3d& c = mesh.vertices[std::size_t(mesh.faces[f + 3])];
    sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return sum;
}

int red(std::uint32_t word) { return int((word >> 16) & 0xFF); }

TEST(HatchGradientShading, SplitsUntilEachTriangleBlendsAndKeepsTheArea) {
  const double width = 100;
  QvGeHatchFillMesh mesh = oneTriangle(width);
  std::vector<std::uint32_t> colors;
  qvGeShadeHatchGradient(blackToWhite(width), 1.0, mesh, colors);
  ASSERT_EQ(colors.size(), mesh.vertices.size());
  EXPECT_GT(mesh.vertices.size(), 3u);
  EXPECT_EQ(mesh.edgeVisibility.size(), 3 * (mesh.faces.size() / 4));
  // The pieces cover the triangle (none was a sliver that strayed) and every corner colour is
  // the gradient's at that corner.
  EXPECT_NEAR(area(mesh), width / 2, 1e-6);
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
    EXPECT_EQ(red(colors[i]), int(std::floor(mesh.vertices[i].x / width * 255))) << i;
  // Every edge along the boundary is still visible, every edge inside hidden.
  for (std::size_t f = 0, e = 0; f + 3 < mesh.faces.size(); f += 4, e += 3) {
    for (int k = 0; k < 3; ++k) {
      const QvGePoint3d& a = mesh.vertices[std::size_t(mesh.faces[f + 1 + k])];
      const QvGePoint3d& b = mesh.vertices[std::size_t(mesh.faces[f + 1 + (k + 1) % 3])];
      const bool onBoundary = (a.y == 0 && b.y == 0) || (a.x == 0 && b.x == 0) ||
                              (std::abs(a.x / width + a.y - 1) < 1e-9 && std::abs(b.x / width + b.y - 1) < 1e-9);
      EXPECT_EQ(mesh.edgeVisibility[e + k] != 0, onBoundary) << f / 4 << " edge " << k;
    }
  }
}

TEST(HatchGradientShading, EqualColoursAndShortEdgesLeaveTheMesh) {
  struct Case {
    const char* name;
    bool equalEnds;
    double deviation;
    std::size_t faces;
  } cases[] = {
      {"equal ends mark nothing", true, 0.0, 1},
      // Black to white across all three edges, none of which may be split: a triangle that
      // strays and may not be split is left out.
      {"nothing longer than the deviation", false, 1000.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvGeHatchGradient gradient = blackToWhite(100);
    if (c.equalEnds) gradient.ends[1][0] = gradient.ends[1][1] = gradient.ends[1][2] = 0;
    QvGeHatchFillMesh mesh = oneTriangle(100, 50);
    std::vector<std::uint32_t> colors;
    qvGeShadeHatchGradient(gradient, c.deviation, mesh, colors);
    EXPECT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(colors.size(), 3u);
    EXPECT_EQ(mesh.faces.size(), 4 * c.faces);
  }
}

// A gradient that jumps from one end colour to the other (a cylinder shifted until its left
// half is not a number, the jump at x 0) marks the triangles across the jump at every size:
// with no deviation to stop at, they are split down to slivers, which are left out, and the
// shading ends within its bound.
TEST(HatchGradientShading, SplittingAcrossAJumpEnds) {
  QvGeHatchGradient gradient = blackToWhite(100);
  gradient.kind = QvGeHatchGradientKind::kCylinder;
  gradient.shift = 2;
  QvGeHatchFillMesh mesh = oneTriangle(100, 0);
  mesh.vertices[0].x = -100;
  std::vector<std::uint32_t> colors;
  qvGeShadeHatchGradient(gradient, 0.0, mesh, colors);
  EXPECT_EQ(colors.size(), mesh.vertices.size());
  EXPECT_LE(mesh.vertices.size(), 3u + 7u * 200000u);
  EXPECT_GT(mesh.faces.size(), 0u);
  // What is left out lies along the jump: nearly all of the area stays.
  EXPECT_NEAR(area(mesh), 100, 1.0);
}

// Values by kind at the middle and the corners of a box of 10 by 5, angle 0 and shift 0.
TEST(HatchGradientShading, ValuesByKind) {
  QvString name(u"INVCYLINDER");
  bool inverted = false;
  EXPECT_EQ(qvGeHatchGradientKind(name, inverted), QvGeHatchGradientKind::kCylinder);
  EXPECT_TRUE(inverted);
  struct Case {
    QvGeHatchGradientKind kind;
    QvGePoint2d at;
    double value;
  } cases[] = {
      {QvGeHatchGradientKind::kLinear, {5, 2.5}, 0.5},
      {QvGeHatchGradientKind::kCurved, {5, 0}, 1.0},
      {QvGeHatchGradientKind::kCylinder, {5, 2.5}, 1.0},
      {QvGeHatchGradientKind::kCylinder, {0, 2.5}, 0.0},
      {QvGeHatchGradientKind::kSpherical, {5, 2.5}, 1.0},
      {QvGeHatchGradientKind::kSpherical, {0, 0}, 0.0},
      {QvGeHatchGradientKind::kHemispherical, {5, 0}, 1.0},
      {QvGeHatchGradientKind::kUnknown, {5, 2.5}, 0.0},
  };
  for (const Case& c : cases) {
    QvGeHatchGradient gradient;
    gradient.kind = c.kind;
    gradient.high = {10, 5};
    EXPECT_NEAR(gradient.valueAt(c.at), c.value, 1e-12) << int(c.kind) << " at " << c.at.x << "," << c.at.y;
  }
}

}  // namespace
