// A face's region in its parameter domain: loops cut at the seams and joined along the sides
// into polygons whose triangles cover the region's area, on cylinders, spheres, tori and planes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "kit/ge/brep_traversers.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/render/brep_walks.h"
#include "kit/modeler/render/tests/face_on_kind.h"
#include "kit/modeler/render/domain_polygons.h"
#include "kit/modeler/render/polygon_triangulation.h"

namespace {

constexpr double kPi = 3.141592653589793;

QvBrepParamLoop paramSquare(double u, double v, double side, bool clockwise) {
  QvBrepParamLoop loop = {{u, v}, {u + side, v}, {u + side, v + side}, {u, v + side}};
  if (clockwise) std::reverse(loop.begin(), loop.end());
  return loop;
}

struct DomainCase {
  const char* name;
  std::function<bool(ACIS::File&)> build;
  QvGeEntityKind kind;
  std::function<std::vector<QvBrepParamLoop>(const FaceOnKind&)> loops;  // null: the face's own
  std::size_t polygons;
  std::size_t holes;
  double area;
};

TEST(DomainPolygonsTest, LoopsCutAtTheSeamsJoinIntoPolygonsCoveringTheFace) {
  const std::vector<DomainCase> cases = {
      // The side of a cylinder: its two circles joined along the seam into one band.
      {"cylinder side", [](ACIS::File& m) { return m.buildFrustum(10, 5, 5, 5); }, kCylinder, nullptr, 1, 0, 2 * 2 * kPi},
      // A cone to its apex: its base circle and the apex's line close the band. The round
      // cone's u is its height over r c (2.5 times the half-angle's cosine 2 / sqrt 5, so its
      // height of 10 spans 2 sqrt 5), the elliptic cone's u its height.
      {"cone to its apex", [](ACIS::File& m) { return m.buildFrustum(10, 5, 5, 0); }, kCone, nullptr, 1, 0, 2 * std::sqrt(5.0) * 2 * kPi},
      {"elliptic cone to its apex", [](ACIS::File& m) { return m.buildFrustum(10, 5, 3, 0); }, kEllipCone, nullptr, 1, 0, 10 * 2 * kPi},
      // A whole sphere with both its poles, and one with a hole at its equator.
      {"sphere", [](ACIS::File& m) { return m.buildSphere(5); }, kSphere, nullptr, 1, 0, kPi * 2 * kPi},
      {"sphere with a hole", [](ACIS::File& m) { return m.buildSphere(5); }, kSphere,
       [](const FaceOnKind&) { return std::vector<QvBrepParamLoop>{paramSquare(-0.1, 1, 0.2, true)}; }, 1, 1,
       kPi * 2 * kPi - 0.04},
      {"torus", [](ACIS::File& m) { return m.buildTorus(10, 2); }, kTorus, nullptr, 1, 0, 4 * kPi * kPi},
      // A square face across both seams of a torus: a piece in each corner of the domain.
      {"torus face across both seams", [](ACIS::File& m) { return m.buildTorus(10, 2); }, kTorus,
       [](const FaceOnKind&) { return std::vector<QvBrepParamLoop>{paramSquare(2.5, 2.5, 1, false)}; }, 4, 0, 1},
      {"plane with two holes", [](ACIS::File& m) { return m.buildBox(20, 20, 20); }, kPlane,
       [](const FaceOnKind&) {
         return std::vector<QvBrepParamLoop>{paramSquare(-5, -5, 10, false), paramSquare(-4, -4, 2, true), paramSquare(1, 0, 3, true)};
       },
       1, 2, 100 - 4 - 9},
  };
  for (const DomainCase& c : cases) {
    ACIS::File model;
    ASSERT_TRUE(c.build(model)) << c.name;
    FaceOnKind face = faceOnKind(model, c.kind);
    ASSERT_NE(face.wrapper, nullptr) << c.name;
    const std::vector<QvBrepParamLoop> loops = c.loops ? c.loops(face) : face.loops;
    const int side = c.loops ? 1 : face.side;
    std::vector<QvBrepDomainPolygon> polygons;
    EXPECT_TRUE(qvBrepDomainPolygons(loops, *face.wrapper, side, polygons)) << c.name;
    ASSERT_EQ(polygons.size(), c.polygons) << c.name;
    std::size_t holes = 0;
    double area = 0;
    for (const QvBrepDomainPolygon& polygon : polygons) {
      holes += polygon.loops.size() - 1;
      std::vector<QvGePoint2d> points;
      std::vector<QvBrepTriangle> triangles;
      EXPECT_TRUE(qvBrepTriangulatePolygon(polygon.loops, points, triangles)) << c.name;
      for (const QvBrepTriangle& t : triangles) area += qvBrepTwiceArea(points[t[0]], points[t[1]], points[t[2]]) / 2;
    }
    EXPECT_EQ(holes, c.holes) << c.name;
    EXPECT_NEAR(area, c.area, 1e-9 * c.area) << c.name;
  }
}

}  // namespace
