// The grid a face's region is meshed on: where its lines fall, and the cells they close with
// the region's boundary, triangulated so that the triangles cover the region once and meet
// side to side.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>
#include <string>

#include "kit/modeler/render/face_grid.h"

namespace {

using Ring = std::vector<QvGePoint2d>;
using Polygons = std::vector<std::vector<Ring>>;

Ring box(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

TEST(FaceGridTest, StepsAreTheFewestWithinTheLimitOverTheWidenedSpan) {
  struct Case {
    double low, high, limit;
    std::int64_t fewest, most;
    std::size_t lines;
  };
  // A limit of 0.3 over a span of 1 asks for 4 steps (three are 1e-8 too long), 0.25 exactly
  // for 4 too, none for one step; the fewest and the most hold over the limit.
  for (const Case& c : {Case{0, 1, 0.3, 1, 100, 3}, Case{0, 1, 0.25, 1, 100, 3}, Case{0, 1, 0, 1, 100, 0},
                        Case{0, 1, 0, 3, 100, 2}, Case{0, 1, 1e-6, 1, 10, 9}, Case{2, 2, 0.1, 3, 100, 0}}) {
    const std::vector<double> values = qvBrepGridValues(c.low, c.high, c.limit, c.fewest, c.most);
    ASSERT_EQ(values.size(), c.lines) << c.limit;
    const double step = (c.high - c.low + 2e-9) / double(c.lines + 1);
    for (std::size_t k = 0; k < values.size(); ++k) EXPECT_DOUBLE_EQ(values[k], c.low - 1e-9 + double(k + 1) * step);
  }
  EXPECT_EQ(qvBrepGridSteps(0, 1, 0.3), 4);
  EXPECT_EQ(qvBrepGridSteps(0, 1, 0.25), 4);
  EXPECT_EQ(qvBrepGridSteps(0, 1, 0), 1);
}

double twiceArea(const QvGePoint2d& a, const QvGePoint2d& b, const QvGePoint2d& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Whether p lies on the segment ab.
bool onSegment(const QvGePoint2d& p, const QvGePoint2d& a, const QvGePoint2d& b) {
  return std::abs(twiceArea(a, b, p)) <= 1e-12 && std::min(a.x, b.x) - 1e-12 <= p.x &&
         p.x <= std::max(a.x, b.x) + 1e-12 && std::min(a.y, b.y) - 1e-12 <= p.y && p.y <= std::max(a.y, b.y) + 1e-12;
}

bool onRings(const Polygons& polygons, const QvGePoint2d& p) {
  for (const auto& polygon : polygons)
    for (const Ring& ring : polygon)
      for (std::size_t i = 0; i < ring.size(); ++i)
        if (onSegment(p, ring[i], ring[(i + 1) % ring.size()])) return true;
  return false;
}

bool inside(const Polygons& polygons, const QvGePoint2d& p) {
  bool in = false;
  for (const auto& polygon : polygons)
    for (const Ring& ring : polygon)
      for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const QvGePoint2d &a = ring[i], &b = ring[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
      }
  return in;
}

double regionArea(const Polygons& polygons) {
  double area = 0;
  for (const auto& polygon : polygons)
    for (std::size_t r = 0; r < polygon.size(); ++r) {
      double a = 0;
      const Ring& ring = polygon[r];
      for (std::size_t i = 0; i < ring.size(); ++i) {
        const QvGePoint2d &p = ring[i], &q = ring[(i + 1) % ring.size()];
        a += p.x * q.y - q.x * p.y;
      }
      area += (r == 0 ? 1 : -1) * std::abs(a) / 2;
    }
  return area;
}

// Regions of every kind the cells must manage: whole rectangles, holes a line crosses and
// holes no line reaches, an island in a hole, concave corners with the boundary running along
// a line, corners standing on lines or on their crossings, and notches that a line's end must
// not merge across; each with its rings split to the lines' steps and as they stand.
TEST(FaceGridTest, CellsCoverTheRegionOnceAndMeetSideToSide) {
  struct Case {
    const char* name;
    Polygons polygons;
    std::vector<double> us, vs;
    double step;
  };
  const Ring lShape = {{0, 0}, {1, 0}, {1, 0.5}, {0.5, 0.5}, {0.5, 1}, {0, 1}};
  const Ring notch = {{0, 0}, {1, 0}, {1, 1}, {0.51, 1}, {0.5, 0.2}, {0.49, 1}, {0, 1}};
  const std::vector<Case> cases = {
      {"square", {{box(0, 0, 1, 1)}}, {0.5}, {0.5}, 0.5},
      {"square without lines", {{box(0, 0, 1, 1)}}, {}, {}, 0},
      {"hole between the lines", {{box(0, 0, 1, 1), box(0.4, 0.4, 0.6, 0.6)}}, {0.25, 0.75}, {0.25, 0.75}, 0.25},
      {"hole a line crosses", {{box(0, 0, 1, 1), box(0.4, 0.4, 0.6, 0.6)}}, {0.5}, {0.3, 0.7}, 0.3},
      {"island in a hole", {{box(0, 0, 3, 3), box(0.5, 0.5, 2.5, 2.5)}, {box(1.2, 1.2, 1.8, 1.8)}}, {1, 2}, {0.25, 1.5},
       0.5},
      {"boundary along the lines", {{lShape}}, {0.25, 0.5, 0.75}, {0.5}, 0.25},
      {"corner on a crossing", {{{{0, 0}, {1, 0}, {0.5, 0.5}}}}, {0.5}, {0.25, 0.5}, 0.25},
      {"narrow notch", {{notch}}, {0.1, 0.3, 0.5, 0.7}, {0.1, 0.5, 0.9}, 0.2},
      // The top side's end of the line u = 0.4 would merge into (0, 1) across the notch from
      // the left, and with the notch from the right too into neither: its piece is dropped.
      {"notch under an end", {{{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.97}, {0.3, 0.965}, {0, 0.96}}}}, {0.4}, {0.9}, 0.1},
      {"notches either side of an end",
       {{{{0, 0}, {1, 0}, {1, 0.96}, {0.5, 0.965}, {1, 0.97}, {1, 1}, {0, 1}, {0, 0.97}, {0.3, 0.965}, {0, 0.96}}}},
       {0.4},
       {0.9},
       0.1},
      {"slanted", {{{{0, 0}, {1, 0.1}, {0.9, 1}, {0.05, 0.8}}}}, {0.2, 0.4, 0.6, 0.8}, {0.2, 0.4, 0.6, 0.8}, 0.2},
  };
  for (const Case& c : cases)
    for (const double step : {c.step, 0.0}) {
      SCOPED_TRACE(std::string(c.name) + (step > 0 ? " split to the steps" : " as it stands"));
      QvBrepParamMesh mesh;
      qvBrepGridCells(c.polygons, c.us, c.vs, step, step, mesh);
      ASSERT_FALSE(mesh.triangles.empty());
      double area = 0;
      std::map<std::pair<std::int32_t, std::int32_t>, int> sides;
      for (const QvBrepTriangle& t : mesh.triangles) {
        const double twice = twiceArea(mesh.points[t[0]], mesh.points[t[1]], mesh.points[t[2]]);
        EXPECT_GT(twice, 0);
        area += twice / 2;
        for (int k = 0; k < 3; ++k) ++sides[std::minmax(t[k], t[(k + 1) % 3])];
      }
      EXPECT_NEAR(area, regionArea(c.polygons), 1e-12);
      for (const auto& [side, count] : sides) {
        const QvGePoint2d middle((mesh.points[side.first].x + mesh.points[side.second].x) / 2,
                                 (mesh.points[side.first].y + mesh.points[side.second].y) / 2);
        EXPECT_EQ(count, onRings(c.polygons, middle) ? 1 : 2) << middle.x << " " << middle.y;
      }
      // Every point is a ring's or a crossing of the lines inside the region: the lines' ends
      // went into the rings' nodes.
      std::size_t crossings = 0;
      for (const QvGePoint2d& p : mesh.points) {
        const bool crossing = std::find(c.us.begin(), c.us.end(), p.x) != c.us.end() &&
                              std::find(c.vs.begin(), c.vs.end(), p.y) != c.vs.end() && inside(c.polygons, p);
        crossings += crossing;
        EXPECT_TRUE(crossing || onRings(c.polygons, p)) << p.x << " " << p.y;
      }
      if (!c.us.empty() && !c.vs.empty()) EXPECT_GT(crossings, 0u);
    }
}

// A hole in every cell of a grid of 20 x 20: each goes to the cell around it, so that the
// triangles cover the square less the holes.
TEST(FaceGridTest, EveryCellKeepsTheHoleInsideIt) {
  Polygons region = {{box(0, 0, 20, 20)}};
  std::vector<double> lines;
  for (int k = 1; k < 20; ++k) lines.push_back(k);
  for (int i = 0; i < 20; ++i)
    for (int k = 0; k < 20; ++k) region[0].push_back(box(i + 0.4, k + 0.4, i + 0.6, k + 0.6));
  QvBrepParamMesh mesh;
  qvBrepGridCells(region, lines, lines, 1, 1, mesh);
  double area = 0;
  for (const QvBrepTriangle& t : mesh.triangles) area += twiceArea(mesh.points[t[0]], mesh.points[t[1]], mesh.points[t[2]]) / 2;
  EXPECT_NEAR(area, 400 - 400 * 0.04, 1e-9);
  EXPECT_EQ(mesh.points.size(), 21u * 21u + 400u * 4u);
}

}  // namespace
