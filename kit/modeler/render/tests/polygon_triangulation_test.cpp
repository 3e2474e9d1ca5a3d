// Polygons cut into triangles: the triangles cover the polygon's area, none is degenerate, and
// holes, straight runs and concave corners come out whole.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/modeler/render/polygon_triangulation.h"

namespace {

using Loop = std::vector<QvGePoint2d>;

Loop square(double x, double y, double side, bool clockwise = false) {
  Loop loop = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
  if (clockwise) std::reverse(loop.begin(), loop.end());
  return loop;
}

struct PolygonCase {
  const char* name;
  std::vector<Loop> loops;
  double area;
  bool whole;
};

TEST(PolygonTriangulationTest, TrianglesCoverThePolygonAndNoneIsDegenerate) {
  Loop runs;  // a 4 by 2 rectangle with points along every side
  for (int i = 0; i < 4; ++i) runs.emplace_back(i, 0);
  for (int i = 0; i < 2; ++i) runs.emplace_back(4, i);
  for (int i = 4; i > 0; --i) runs.emplace_back(i, 2);
  for (int i = 2; i > 0; --i) runs.emplace_back(0, i);
  const std::vector<PolygonCase> cases = {
      {"square", {square(0, 0, 1)}, 1, true},
      {"clockwise square", {square(0, 0, 1, true)}, 1, true},
      {"straight runs", {runs}, 8, true},
      {"concave L", {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}, 3, true},
      {"two holes", {square(0, 0, 10), square(1, 1, 2), square(6, 5, 3)}, 100 - 4 - 9, true},
      {"hole beside straight runs", {runs, square(1, 0.5, 1, true)}, 7, true},
      {"collinear points", {{{0, 0}, {1, 1}, {2, 2}, {3, 3}}}, 0, true},
      {"tiny parameter square", {square(1e-6, 1e-6, 1e-5)}, 1e-10, true},
  };
  for (const PolygonCase& c : cases) {
    std::vector<QvGePoint2d> points;
    std::vector<QvBrepTriangle> triangles;
    EXPECT_EQ(qvBrepTriangulatePolygon(c.loops, points, triangles), c.whole) << c.name;
    double area = 0;
    for (const QvBrepTriangle& t : triangles) {
      const double twice = qvBrepTwiceArea(points[t[0]], points[t[1]], points[t[2]]);
      EXPECT_GT(twice, 0) << c.name;  // counter-clockwise, not degenerate
      area += twice / 2;
    }
    // Within 1e-9 of the polygon's area (of 1e-9 of 1 for a polygon of no area).
    EXPECT_NEAR(area, c.area, 1e-9 * (c.area > 0 ? c.area : 1.0)) << c.name;
  }
}

TEST(PolygonTriangulationTest, ASquareGivesTwoTrianglesSharingADiagonal) {
  std::vector<QvGePoint2d> points;
  std::vector<QvBrepTriangle> triangles;
  ASSERT_TRUE(qvBrepTriangulatePolygon({square(0, 0, 1)}, points, triangles));
  ASSERT_EQ(triangles.size(), 2u);
  int shared = 0;
  for (const std::int32_t a : triangles[0])
    for (const std::int32_t b : triangles[1]) shared += a == b;
  EXPECT_EQ(shared, 2);
}

}  // namespace
