// Polygons cut into triangles: the triangles cover the polygon's area, none is degenerate, and
// holes, straight runs and concave corners come out whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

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

namespace {

// The loops as graph nodes; the outer loop's sides (and the holes') joined by boundary edges
// first when bordered.
std::vector<std::vector<QvBrepGraphNode*>> nodeLoops(const std::vector<Loop>& loops, QvBrepNodePool& nodes,
                                                     QvBrepEdgePool& edges, bool bordered) {
  std::vector<std::vector<QvBrepGraphNode*>> out;
  for (const Loop& loop : loops) {
    out.emplace_back();
    for (const QvGePoint2d& p : loop) out.back().push_back(nodes.newNode(p));
    if (bordered)
      for (std::size_t i = 0; i < loop.size(); ++i) edges.newConnectedEdge(out.back()[i], out.back()[(i + 1) % loop.size()], 1);
  }
  return out;
}

TEST(PolygonTriangulationTest, GraphNodesAreCutIntoTrianglesWhoseEdgesKnowThem) {
  struct Case {
    const char* name;
    std::vector<Loop> loops;
    double area;
    std::size_t triangles;
  };
  Loop runs = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {0, 1}};  // a straight run along the bottom
  const std::vector<Case> cases = {
      {"square", {square(0, 0, 1)}, 1, 2},
      {"two holes", {square(0, 0, 10), square(1, 1, 2, true), square(6, 5, 3, true)}, 100 - 4 - 9, 14},
      {"straight run", {runs}, 3, 4},
      {"collinear", {{{0, 0}, {1, 0}, {2, 0}}}, 0, 0},
  };
  for (const bool bordered : {false, true})
    for (const Case& c : cases) {
      const std::string name = std::string(c.name) + (bordered ? " bordered" : "");
      QvBrepNodePool nodes;
      QvBrepEdgePool edges;
      const auto loops = nodeLoops(c.loops, nodes, edges, bordered);
      std::vector<QvBrepFaceLoop> triangles(1);  // one triangle there already: indices go on from it
      ASSERT_TRUE(qvBrepTriangulateNodes(loops, triangles, edges)) << name;
      ASSERT_EQ(triangles.size(), 1 + c.triangles) << name;
      double area = 0;
      std::vector<const QvBrepGraphEdge*> seen;
      for (std::size_t t = 1; t < triangles.size(); ++t) {
        const std::vector<QvBrepGraphNode*>& n = triangles[t].nodes;
        ASSERT_EQ(n.size(), 3u) << name;
        const double twice = qvBrepTwiceArea(n[0]->uv, n[1]->uv, n[2]->uv);
        EXPECT_GT(twice, 0) << name;
        area += twice / 2;
        for (int k = 0; k < 3; ++k) {
          const QvBrepGraphEdge* e = n[k]->findEdgeTo(n[(k + 1) % 3]);
          ASSERT_NE(e, nullptr) << name;
          EXPECT_TRUE(e->firstTriangle() == std::int32_t(t) || e->secondTriangle() == std::int32_t(t)) << name;
          if (std::find(seen.begin(), seen.end(), e) == seen.end()) seen.push_back(e);
        }
      }
      EXPECT_NEAR(area, c.area, 1e-9 * std::max(c.area, 1.0)) << name;
      // An edge on the polygon's border has the one triangle inside; an inner one two; the
      // borders given keep their kind, the new edges are open both ways.
      std::size_t inner = 0;
      for (const QvBrepGraphEdge* e : seen) {
        bool border = false;
        for (const auto& loop : loops)
          for (std::size_t i = 0; i < loop.size(); ++i) border = border || (e->touches(loop[i]) && e->touches(loop[(i + 1) % loop.size()]));
        EXPECT_EQ(e->secondTriangle() != -1, !border) << name;
        inner += !border;
        if (bordered && border) {
          EXPECT_EQ(e->kind(), 1) << name;
        } else {
          EXPECT_TRUE(e->sideFlag(e->firstNode()) && e->sideFlag(e->secondNode())) << name;
        }
      }
      // Euler on the triangulated disc with holes: each triangle has three sides, borders once.
      std::size_t borderSides = 0;
      for (const Loop& loop : c.loops) borderSides += loop.size();
      if (c.triangles > 0) {
        EXPECT_EQ(3 * c.triangles, 2 * inner + borderSides) << name;
      }
    }
}

}  // namespace
