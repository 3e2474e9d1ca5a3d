// MESH and HELIX entities of a DXF file, as other programs write them without graphics of
// their own, drawn on the device: a mesh's control mesh as its outline edges (a face of more
// than four vertices without the edges its cutting adds) or, given an edge list, those edges,
// each once, and above level 0 those edges smoothed; a helix by its spline.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/session/device_host.h"
#include "toolkit/session/drawing_session.h"
#include "toolkit/session/tests/dxf_groups.h"
#include "toolkit/session/tests/segment_device.h"

namespace {

// The corners of a regular polygon of n sides around (cx, cy).
std::vector<std::array<double, 2>> polygon(int n, double cx, double cy, double r) {
  std::vector<std::array<double, 2>> corners;
  for (int k = 0; k < n; ++k) {
    const double angle = 2 * std::numbers::pi * k / n;
    corners.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
  }
  return corners;
}

// A MESH of the corners, in colour, with one face of them all and the edges given, at the
// smoothness level.
void addMesh(Groups* g, int colour, const std::vector<std::array<double, 2>>& corners,
             const std::vector<int>& edgeItems, int level = 0) {
  g->insert(g->end(), {{0, "MESH"}, {62, std::to_string(colour)}, {100, "AcDbEntity"}, {100, "AcDbSubDMesh"},
                       {71, "2"}, {72, "0"}, {91, std::to_string(level)}, {92, std::to_string(corners.size())}});
  for (const auto& [x, y] : corners) addPoint(g, 10, x, y);
  g->insert(g->end(), {{93, std::to_string(corners.size() + 1)}, {90, std::to_string(corners.size())}});
  for (size_t k = 0; k < corners.size(); ++k) g->push_back({90, std::to_string(k)});
  g->push_back({94, std::to_string(edgeItems.size() / 2)});
  for (const int item : edgeItems) g->push_back({90, std::to_string(item)});
  g->insert(g->end(), {{95, "0"}, {90, "0"}});
}

// A HELIX in colour 5 of two turns of radius r around (cx, cy), a quarter turn a cubic span
// whose control points are those of the circle's quarter (the helix's rise left out: the view
// is from above).
void addHelix(Groups* g, double cx, double cy, double r) {
  const double k = r * 4 * (std::sqrt(2.0) - 1) / 3;  // a quarter circle's handle length
  g->insert(g->end(), {{0, "HELIX"}, {62, "5"}, {100, "AcDbEntity"}, {100, "AcDbSpline"}, {70, "0"}, {71, "3"},
                       {72, "29"}, {73, "25"}, {74, "0"}});
  for (int knot = 0; knot < 29; ++knot) g->push_back({40, number(std::clamp((knot - 1) / 3, 0, 8))});
  std::vector<std::array<double, 2>> points = {{r, 0}};
  for (int quarter = 0; quarter < 8; ++quarter) {
    const double a = quarter * std::numbers::pi / 2, b = a + std::numbers::pi / 2;
    points.push_back({r * std::cos(a) - k * std::sin(a), r * std::sin(a) + k * std::cos(a)});
    points.push_back({r * std::cos(b) + k * std::sin(b), r * std::sin(b) - k * std::cos(b)});
    points.push_back({r * std::cos(b), r * std::sin(b)});
  }
  for (const auto& [x, y] : points) addPoint(g, 10, cx + x, cy + y);
  g->insert(g->end(), {{100, "AcDbHelix"}, {90, "29"}, {91, "63"}});
  addPoint(g, 10, cx, cy);
  addPoint(g, 11, cx + r, cy);
  addPoint(g, 12, 0, 0, 1);
  g->insert(g->end(), {{40, number(r)}, {41, "2"}, {42, "5"}, {290, "1"}, {280, "1"}});
}

std::string dxfOf(const Groups& entities) {
  std::string text = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1024\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  return text + groupsText(entities) + "0\nENDSEC\n0\nEOF\n";
}

using Segment = std::array<double, 4>;

// The segments of one colour, each with its lower end first, sorted.
std::vector<Segment> segmentsOf(const ColourSegmentDevice& device, int32_t colour) {
  std::vector<Segment> out;
  for (const ColouredSegment& s : device.segments) {
    if (s.colour != colour) continue;
    Segment e = {double(s.ends[0]), double(s.ends[1]), double(s.ends[2]), double(s.ends[3])};
    if (std::make_pair(e[2], e[3]) < std::make_pair(e[0], e[1])) e = {e[2], e[3], e[0], e[1]};
    out.push_back(e);
  }
  std::sort(out.begin(), out.end());
  return out;
}

class MeshHelixDrawing : public ::testing::Test {
 protected:
  // Draws model space of the entities, after a frame LINE in colour 7, by session (the
  // fixture's when null); false when it fails.
  bool draw(Groups entities, HctSession* session = nullptr) {
    entities.insert(entities.begin(), {{0, "LINE"}, {62, "7"}, {10, "0"}, {20, "0"}, {11, "100"}, {21, "100"}});
    return drawDxfText(session ? *session : session_, folder_, "mesh.dxf", dxfOf(entities), device_);
  }
  // A world point on the device of the view of session (the fixture's when null).
  std::array<double, 2> device(double x, double y, HctSession* session = nullptr) {
    const double world[3] = {x, y, 0};
    std::array<double, 2> out{};
    EXPECT_EQ(hctWorldToView((session ? *session : session_).drawing(), world, out.data()), 1);
    return out;
  }
  // The world segments between corners (by index pairs) on the device of the view of session
  // (the fixture's when null), as segmentsOf gives them.
  std::vector<Segment> expected(const std::vector<std::array<double, 2>>& corners, const std::vector<int>& pairs,
                                HctSession* session = nullptr) {
    std::vector<Segment> out;
    for (size_t k = 0; k + 1 < pairs.size(); k += 2) {
      const auto a = device(corners[pairs[k]][0], corners[pairs[k]][1], session);
      const auto b = device(corners[pairs[k + 1]][0], corners[pairs[k + 1]][1], session);
      Segment e = {std::round(a[0]), std::round(a[1]), std::round(b[0]), std::round(b[1])};
      if (std::make_pair(e[2], e[3]) < std::make_pair(e[0], e[1])) e = {e[2], e[3], e[0], e[1]};
      out.push_back(e);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  TempFolder folder_;
  HctSession session_;
  ColourSegmentDevice device_;
};

// Each segment within a device unit of the one expected at its place.
void expectSameSegments(const std::vector<Segment>& drawn, const std::vector<Segment>& expected) {
  ASSERT_EQ(drawn.size(), expected.size());
  for (size_t k = 0; k < drawn.size(); ++k) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(drawn[k][c], expected[k][c], 1.0) << "segment " << k;
  }
}

TEST_F(MeshHelixDrawing, MeshFacesAndEdgeListsAreDrawnOnce) {
  struct Case {
    const char* name;
    int sides;
    std::vector<int> edgeItems;  // the mesh's edge list
    std::vector<int> drawn;      // the corner pairs drawn
  };
  const Case cases[] = {
      {"a pentagon: its outline, not the edges its cutting adds", 5, {}, {0, 1, 1, 2, 2, 3, 3, 4, 4, 0}},
      {"a hexagon", 6, {}, {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0}},
      {"an edge list: its edges, a diagonal among them", 4, {0, 1, 1, 2, 2, 3, 3, 0, 0, 2},
       {0, 1, 1, 2, 2, 3, 3, 0, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto corners = polygon(c.sides, 50, 50, 30);
    Groups g;
    addMesh(&g, 1, corners, c.edgeItems);
    device_.segments.clear();
    ASSERT_TRUE(draw(g));
    expectSameSegments(segmentsOf(device_, 1), expected(corners, c.drawn));
    EXPECT_TRUE(session_.warnings().empty()) << session_.warnings().front();
  }
}

// Above level 0 a MESH is drawn smoothed: a square of one face at level 1 keeps its corners
// and draws each side in two halves. A level past the most steps a mesh is smoothed by is
// drawn at the most, and told.
TEST_F(MeshHelixDrawing, MeshesAboveLevelZeroAreDrawnSmoothed) {
  const std::vector<std::array<double, 2>> square = {{20, 20}, {80, 20}, {80, 80}, {20, 80}};
  std::vector<std::array<double, 2>> points = square;
  for (size_t k = 0; k < 4; ++k) {
    const auto& a = square[k];
    const auto& b = square[(k + 1) % 4];
    points.push_back({(a[0] + b[0]) / 2, (a[1] + b[1]) / 2});
  }
  Groups g;
  addMesh(&g, 1, square, {}, 1);
  ASSERT_TRUE(draw(g));
  expectSameSegments(segmentsOf(device_, 1), expected(points, {0, 4, 4, 1, 1, 5, 5, 2, 2, 6, 6, 3, 3, 7, 7, 0}));
  EXPECT_TRUE(session_.warnings().empty()) << session_.warnings().front();

  Groups fine;
  addMesh(&fine, 1, square, {}, 4);
  device_.segments.clear();
  ASSERT_TRUE(draw(fine));
  const std::vector<Segment> atTheMost = segmentsOf(device_, 1);
  EXPECT_EQ(atTheMost.size(), 4u * 16);
  EXPECT_TRUE(session_.warnings().empty()) << session_.warnings().front();
  Groups hostile;
  addMesh(&hostile, 1, square, {}, 30);
  addMesh(&hostile, 1, square, {}, 5);
  device_.segments.clear();
  ASSERT_TRUE(draw(hostile));
  EXPECT_EQ(segmentsOf(device_, 1).size(), 2 * atTheMost.size());
  EXPECT_EQ(session_.warnings(),
            std::vector<std::string>{"MESH and 1 more: they are drawn at a lower smoothing level than they ask: 4 is the most"});
}

TEST_F(MeshHelixDrawing, HelixIsDrawnByItsSpline) {
  Groups g;
  addHelix(&g, 40, 60, 20);
  ASSERT_TRUE(draw(g));
  const std::vector<Segment> drawn = segmentsOf(device_, 5);
  ASSERT_GT(drawn.size(), 8u);
  const auto centre = device(40, 60), onIt = device(60, 60);
  const double radius = std::hypot(onIt[0] - centre[0], onIt[1] - centre[1]);
  double left = 1e300, right = -1e300;
  for (const Segment& s : drawn) {
    for (int end = 0; end < 4; end += 2) {
      EXPECT_NEAR(std::hypot(s[end] - centre[0], s[end + 1] - centre[1]), radius, 1.5);
      left = std::min(left, s[end]);
      right = std::max(right, s[end]);
    }
  }
  EXPECT_NEAR(right - left, 2 * radius, 2.0);  // all round
  EXPECT_TRUE(session_.warnings().empty()) << session_.warnings().front();
}

// Two drawings whose MESH records stand at the same file positions, each read in turn in one
// process, by the same session and by two sessions, one open while the other holds its
// drawing: each is drawn with its own mesh.
TEST_F(MeshHelixDrawing, MeshesAtTheSamePlaceOfTwoDrawingsAreEachTheirOwn) {
  const std::vector<std::array<double, 2>> first = {{20, 20}, {80, 20}, {50, 80}};
  const std::vector<std::array<double, 2>> second = {{20, 80}, {80, 80}, {50, 20}};
  Groups a, b;
  addMesh(&a, 1, first, {});
  addMesh(&b, 1, second, {});
  ASSERT_EQ(groupsText(a).size(), groupsText(b).size());
  ASSERT_TRUE(draw(a));
  expectSameSegments(segmentsOf(device_, 1), expected(first, {0, 1, 1, 2, 2, 0}));
  device_.segments.clear();
  ASSERT_TRUE(draw(b));
  expectSameSegments(segmentsOf(device_, 1), expected(second, {0, 1, 1, 2, 2, 0}));
  // A second session, opening the first drawing while the fixture's holds the other.
  device_.segments.clear();
  HctSession other;
  ASSERT_TRUE(draw(a, &other));
  expectSameSegments(segmentsOf(device_, 1), expected(first, {0, 1, 1, 2, 2, 0}, &other));
  // And the fixture's, drawing the other drawing again after that one.
  device_.segments.clear();
  other.Close();
  ASSERT_TRUE(draw(b));
  expectSameSegments(segmentsOf(device_, 1), expected(second, {0, 1, 1, 2, 2, 0}));
}

}  // namespace
