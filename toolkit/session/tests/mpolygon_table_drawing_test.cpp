// MPOLYGON and ACAD_TABLE entities of a DXF file, as other programs write them without graphics
// of their own, drawn on the device: an MPOLYGON's fill in its fill colour with its islands left
// open and its loops' outlines in its own colour; a table as its block, turned by its direction.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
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

// Twice the signed area of a polygon of x, y in turn.
double doubleArea(const std::vector<int32_t>& p) {
  double sum = 0;
  for (size_t k = 0; k + 1 < p.size(); k += 2) {
    const size_t next = (k + 2) % p.size();
    sum += double(p[k]) * p[next + 1] - double(p[next]) * p[k + 1];
  }
  return sum;
}

class MPolygonTableDrawing : public ::testing::Test {
 protected:
  // Draws model space of the entities (after a frame LINE in colour 7) with the blocks given.
  bool draw(Groups entities, const Groups& blocks = {}) {
    entities.insert(entities.begin(), {{0, "LINE"}, {62, "7"}, {10, "0"}, {20, "0"}, {11, "100"}, {21, "100"}});
    std::string text = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1032\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n";
    text += groupsText(blocks) + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + groupsText(entities) +
            "0\nENDSEC\n0\nEOF\n";
    return drawDxfText(session_, folder_, "drawn.dxf", text, device_);
  }
  std::array<double, 2> device(double x, double y) {
    const double world[3] = {x, y, 0};
    std::array<double, 2> out{};
    EXPECT_EQ(hctWorldToView(session_.drawing(), world, out.data()), 1);
    return out;
  }
  // Whether a segment of the colour runs between the world points, within a device unit.
  bool segmentBetween(int32_t colour, std::array<double, 2> a, std::array<double, 2> b) {
    const auto p = device(a[0], a[1]), q = device(b[0], b[1]);
    const auto near = [](const int32_t* s, std::array<double, 2> u, std::array<double, 2> v) {
      return std::fabs(s[0] - u[0]) <= 1 && std::fabs(s[1] - u[1]) <= 1 && std::fabs(s[2] - v[0]) <= 1 &&
             std::fabs(s[3] - v[1]) <= 1;
    };
    return std::any_of(device_.segments.begin(), device_.segments.end(), [&](const ColouredSegment& s) {
      return s.colour == colour && (near(s.ends.data(), p, q) || near(s.ends.data(), q, p));
    });
  }

  TempFolder folder_;
  HctSession session_;
  ColourSegmentDevice device_;
};

// A closed polyline loop of the corners, as an MPOLYGON writes it.
void addLoop(Groups* g, int flags, const std::vector<std::array<double, 2>>& corners) {
  g->insert(g->end(), {{92, std::to_string(flags)}, {73, "1"}, {72, "0"}, {93, std::to_string(corners.size())}});
  for (const auto& [x, y] : corners) g->insert(g->end(), {{10, std::to_string(x)}, {20, std::to_string(y)}});
}

TEST_F(MPolygonTableDrawing, MPolygonFillsInItsFillColourAndOutlinesInItsOwn) {
  const std::vector<std::array<double, 2>> outer = {{20, 20}, {80, 20}, {80, 80}, {20, 80}};
  const std::vector<std::array<double, 2>> hole = {{40, 40}, {60, 40}, {60, 60}, {40, 60}};
  Groups g = {{0, "MPOLYGON"}, {62, "5"}, {100, "AcDbEntity"}, {100, "AcDbMPolygon"}, {70, "1"}, {10, "0"},
              {20, "0"}, {30, "0"}, {2, "SOLID"}, {71, "1"}, {91, "2"}};
  addLoop(&g, 3, outer);
  addLoop(&g, 2, hole);
  g.insert(g.end(), {{76, "1"}, {63, "1"}, {11, "0"}, {21, "0"}});
  ASSERT_TRUE(draw(g));
  // The fill: red, over the square less its hole.
  const auto low = device(20, 20), high = device(80, 80), holeLow = device(40, 40), holeHigh = device(60, 60);
  double area = 0;
  ASSERT_FALSE(device_.polygons.empty());
  for (const ColouredPolygon& fill : device_.polygons) {
    EXPECT_EQ(fill.colour, 1);
    area += std::fabs(doubleArea(fill.points)) / 2;
  }
  const double expectedArea = (high[0] - low[0]) * (high[1] - low[1]) -
                              (holeHigh[0] - holeLow[0]) * (holeHigh[1] - holeLow[1]);
  EXPECT_NEAR(area, expectedArea, expectedArea * 0.02);
  // The outline: each side of both loops in blue.
  for (const auto* loop : {&outer, &hole}) {
    for (size_t k = 0; k < loop->size(); ++k) {
      EXPECT_TRUE(segmentBetween(5, (*loop)[k], (*loop)[(k + 1) % loop->size()])) << "side " << k;
    }
  }
  EXPECT_TRUE(session_.warnings().empty()) << session_.warnings().front();
}

TEST_F(MPolygonTableDrawing, TableIsDrawnAsItsBlockTurnedByItsDirection) {
  const Groups block = {{0, "BLOCK"}, {8, "0"}, {2, "*T1"}, {70, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {3, "*T1"},
                        {0, "LINE"}, {8, "0"}, {62, "3"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"},
                        {0, "ENDBLK"}, {8, "0"}};
  const Groups table = {{0, "ACAD_TABLE"}, {100, "AcDbEntity"}, {100, "AcDbBlockReference"}, {2, "*T1"},
                        {10, "50"}, {20, "40"}, {30, "0"}, {100, "AcDbTable"}, {11, "0"}, {21, "1"}, {31, "0"},
                        {91, "1"}, {92, "1"}, {141, "5"}, {142, "10"}};
  ASSERT_TRUE(draw(table, block));
  EXPECT_TRUE(segmentBetween(3, {50, 40}, {50, 50}));
  EXPECT_FALSE(segmentBetween(3, {50, 40}, {60, 40}));
  EXPECT_TRUE(session_.warnings().empty()) << session_.warnings().front();
}

}  // namespace
