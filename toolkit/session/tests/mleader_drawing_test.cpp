// MULTILEADER entities of a DXF file, as other programs write them without graphics of their
// own, drawn on the device: each leader line from its arrowhead to its dog-leg, the dog-leg,
// the built-in arrowhead filled or a block's, and the content, its text or its block.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/dxf/skipped_entities.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/session/device_host.h"
#include "toolkit/session/drawing_session.h"
#include "toolkit/session/tests/dxf_groups.h"
#include "toolkit/session/tests/segment_device.h"

namespace mleader_drawing_test {

using Points = std::vector<std::array<double, 2>>;

// The entity colour value of a colour index.
std::string indexColour(int index) { return std::to_string(static_cast<int32_t>(0xC3000000u | unsigned(index))); }

// A multileader as ezdxf writes it: one root at connection (40, 30) with its dog-leg of length
// dogleg along +x, its lines of vertices, colour 3, the leader lines in colour 1, the text
// "HE" in colour 5 at (50, 32) or the block content "BOX" at (50, 30) in colour 6.
struct MLeader {
  std::vector<Points> lines = {{{10, 10}}};
  double dogleg = 8;
  double arrowSize = 4;
  int leaderType = 1;
  bool enableDogleg = true;
  bool block = false;
  std::string arrowBlock;  // handle of the arrowhead block, "" for the built-in arrow
  std::string overrides = "2147483647";  // every value the entity's own
  std::string leaderColour = indexColour(1);
  std::string leaderLinetype;  // handle of the leader lines' linetype, "" for none
  bool frame = false;
  int attachmentDirection = 0;  // 1: the leader meets the text's top or bottom
  std::array<double, 2> connection = {40, 30};
  double doglegX = 1;  // the dog-leg's direction along x, -1 with the leader on the right
  int leftAttachment = 1, rightAttachment = 1;  // 5, 6 and 8 underline the text
  std::string leaderLineWeight = "-2";  // the leader lines' line-weight code
  std::string blockHandle = "B0";  // the block content's block
  std::vector<std::pair<std::string, std::string>> labels;  // the block content's: ATTDEF handle, text
  Groups extraContext;     // groups put before the context closes
};

void addMLeader(Groups* g, const MLeader& m) {
  g->insert(g->end(), {{0, "MULTILEADER"}, {5, "3F"}, {8, "0"}, {62, "3"}, {100, "AcDbEntity"}, {100, "AcDbMLeader"},
                       {270, "2"}, {300, "CONTEXT_DATA{"}, {40, "1"}});
  addPoint(g, 10, 48, 31);
  g->insert(g->end(), {{41, "2.5"}, {140, number(m.arrowSize)}, {145, "2"}, {174, std::to_string(m.leftAttachment)},
                       {175, std::to_string(m.rightAttachment)}, {176, "0"}, {177, "0"}, {290, m.block ? "0" : "1"}});
  if (!m.block) {
    g->push_back({304, "HE"});
    addPoint(g, 11, 0, 0, 1);
    addPoint(g, 12, 50, 32);
    addPoint(g, 13, 1, 0);
    g->insert(g->end(), {{171, "1"}, {90, indexColour(5)}});
  }
  g->push_back({296, m.block ? "1" : "0"});
  if (m.block) {
    g->push_back({341, m.blockHandle});
    addPoint(g, 14, 0, 0, 1);
    addPoint(g, 15, 50, 30);
    addPoint(g, 16, 2, 2, 1);
    g->insert(g->end(), {{46, "0"}, {93, indexColour(6)}});
  }
  addPoint(g, 110, 0, 0);
  addPoint(g, 111, 1, 0);
  addPoint(g, 112, 0, 1);
  g->insert(g->end(), {{302, "LEADER{"}, {290, "1"}, {291, "1"}});
  addPoint(g, 10, m.connection[0], m.connection[1]);
  addPoint(g, 11, m.doglegX, 0);
  g->insert(g->end(), {{90, "0"}, {40, number(m.dogleg)}});
  for (size_t k = 0; k < m.lines.size(); ++k) {
    g->push_back({304, "LEADER_LINE{"});
    for (const auto& [x, y] : m.lines[k]) addPoint(g, 10, x, y);
    g->insert(g->end(), {{91, std::to_string(k)}, {305, "}"}});
  }
  g->insert(g->end(), {{271, std::to_string(m.attachmentDirection)}, {303, "}"}});
  g->insert(g->end(), m.extraContext.begin(), m.extraContext.end());
  g->insert(g->end(), {{301, "}"}, {340, "D8"}, {90, m.overrides}, {170, std::to_string(m.leaderType)},
                       {91, m.leaderColour}, {341, m.leaderLinetype.empty() ? "0" : m.leaderLinetype},
                       {171, m.leaderLineWeight}, {290, "1"}, {291, m.enableDogleg ? "1" : "0"}, {41, number(m.dogleg)}});
  if (!m.arrowBlock.empty()) g->push_back({342, m.arrowBlock});
  g->insert(g->end(), {{42, number(m.arrowSize)}, {172, m.block ? "1" : "2"}, {92, indexColour(5)},
                       {292, m.frame ? "1" : "0"},
                       {93, indexColour(6)}});
  addPoint(g, 10, 1, 1, 1);
  g->insert(g->end(), {{43, "0"}, {176, "0"}, {293, "0"}});
  for (const auto& [definition, text] : m.labels)
    g->insert(g->end(), {{330, definition}, {177, "1"}, {44, "1"}, {302, text}});
}

// The linetypes BYBLOCK (handle 14) and DASHED (handle 1A, dashes and gaps of 1); the blocks:
// "BOX", a unit square about its origin with the attribute definitions A1 (colour 2, at
// (0.5, 0.25), 0.5 high), A2 (invisible, colour 4), A3 (by block, at (-0.5, -0.4), 0.3 high),
// A4 (by layer, at (0.5, -0.45), 0.3 high) and A5 (constant, colour 3, its value "K");
// "Oblique", a tick, on layer 0 by block; "ML" of the entities given; "BASED", its base
// point (1, 1), with the definition A6 as A1 is in BOX, which carries extended data (its blob
// the block's, however often a label reads it); and "HOLDS", an INSERT of Oblique at
// (3, 0) with an empty attribute, then the definition A7 as A1 is in BOX (block record
// handles B0 to B4).
std::string blocksSection(const Groups& inBlock) {
  std::string text = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n0\nLTYPE\n5\n14\n2\nByBlock\n70\n0\n72\n65\n73\n0\n"
                     "40\n0\n0\nLTYPE\n5\n1A\n2\nDASHED\n70\n0\n72\n65\n73\n2\n40\n2\n49\n1\n49\n-1\n0\nENDTAB\n"
                     "0\nTABLE\n2\nBLOCK_RECORD\n";
  for (const auto& [handle, name] :
       {std::pair{"B0", "BOX"}, std::pair{"B1", "Oblique"}, std::pair{"B2", "ML"}, std::pair{"B3", "BASED"},
        std::pair{"B4", "HOLDS"}})
    text += std::string("0\nBLOCK_RECORD\n5\n") + handle +
            "\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n" + name + "\n";
  text += "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n";
  text += "0\nBLOCK\n8\n0\n2\nBOX\n70\n0\n10\n0\n20\n0\n30\n0\n";
  for (const auto& [a, b] : {std::pair{-0.5, -0.5}, std::pair{0.5, -0.5}, std::pair{0.5, 0.5}, std::pair{-0.5, 0.5}}) {
    text += "0\nLINE\n8\n0\n62\n0\n10\n" + number(a) + "\n20\n" + number(b) + "\n11\n" + number(-b) + "\n21\n" +
            number(a) + "\n";
  }
  for (const auto& [handle, colour, flags, x, y, height] :
       {std::tuple{"A1", "2", "0", "0.5", "0.25", "0.5"}, std::tuple{"A2", "4", "1", "0.5", "0", "0.5"},
        std::tuple{"A3", "0", "0", "-0.5", "-0.4", "0.3"}, std::tuple{"A4", "256", "0", "0.5", "-0.45", "0.3"},
        std::tuple{"A5", "3", "2", "-0.5", "0.2", "0.3"}})
    text += std::string("0\nATTDEF\n5\n") + handle + "\n8\n0\n62\n" + colour + "\n10\n" + x + "\n20\n" + y +
            "\n30\n0\n40\n" + height + "\n1\nK\n2\nT" + handle + "\n3\n\n70\n" + flags + "\n";
  text += "0\nENDBLK\n8\n0\n0\nBLOCK\n8\n0\n2\nOblique\n70\n0\n10\n0\n20\n0\n30\n0\n";
  text += "0\nLINE\n8\n0\n62\n0\n10\n-0.5\n20\n-0.5\n11\n0.5\n21\n0.5\n0\nENDBLK\n8\n0\n";
  text += "0\nBLOCK\n8\n0\n2\nML\n70\n0\n10\n0\n20\n0\n30\n0\n" + groupsText(inBlock) + "0\nENDBLK\n8\n0\n";
  text += "0\nBLOCK\n8\n0\n2\nBASED\n70\n2\n10\n1\n20\n1\n30\n0\n0\nATTDEF\n5\nA6\n8\n0\n62\n2\n10\n1.5\n20\n1.25\n30\n0\n"
          "40\n0.5\n1\n\n2\nTA6\n3\n\n70\n0\n1001\nACAD\n1000\nkept\n0\nENDBLK\n8\n0\n";
  text += "0\nBLOCK\n8\n0\n2\nHOLDS\n70\n2\n10\n0\n20\n0\n30\n0\n0\nINSERT\n8\n0\n66\n1\n2\nOblique\n10\n3\n20\n0\n"
          "30\n0\n0\nATTRIB\n8\n0\n10\n3\n20\n0\n30\n0\n40\n0.5\n1\n\n2\nIN\n70\n0\n0\nSEQEND\n8\n0\n"
          "0\nATTDEF\n5\nA7\n8\n0\n62\n2\n10\n0.5\n20\n0.25\n30\n0\n40\n0.5\n1\n\n2\nTA7\n3\n\n70\n0\n"
          "0\nENDBLK\n8\n0\n0\nENDSEC\n";
  return text;
}

// The root dictionary and the multileader style D8: leader lines in colour 2, text and block in colour 4, blocks
// scaled by 3.
std::string objectsSection() {
  return "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n100\nAcDbDictionary\n"
         "0\nMLEADERSTYLE\n5\nD8\n100\nAcDbMLeaderStyle\n173\n1\n91\n" + indexColour(2) +
         "\n92\n-2\n291\n1\n93\n" + indexColour(4) + "\n94\n" + indexColour(4) + "\n47\n3\n49\n3\n140\n1\n0\nENDSEC\n";
}

// The class the style is of.
std::string classesSection() {
  return "0\nSECTION\n2\nCLASSES\n0\nCLASS\n1\nMLEADERSTYLE\n2\nAcDbMLeaderStyle\n3\nACDB_MLEADERSTYLE_CLASS\n90\n"
         "4095\n280\n0\n281\n0\n0\nENDSEC\n";
}

std::string dxfOf(const Groups& entities, const Groups& inBlock) {
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1024\n9\n$HANDSEED\n5\n400\n0\nENDSEC\n" + classesSection() +
         blocksSection(inBlock) + "0\nSECTION\n2\nENTITIES\n" + groupsText(entities) + "0\nENDSEC\n" +
         objectsSection() + "0\nEOF\n";
}

using Segment = std::array<double, 4>;

// Stands for the leader line's type, a polyline the loader may keep as it came or make light.
constexpr int kAnyPolyline = -1;

// A segment between two world points.
struct Stroke {
  std::array<double, 2> from, to;
};

class MLeaderDrawing : public ::testing::Test {
 protected:
  // Draws model space of the multileader, after a frame LINE in colour 7, or of an INSERT at
  // (5, 0) of the block "ML" that holds it; false when it fails.
  bool draw(const MLeader& m, bool inBlock = false) {
    Groups entities = {{0, "LINE"}, {62, "7"}, {10, "0"}, {20, "0"}, {11, "100"}, {21, "100"}};
    Groups blockEntities;
    addMLeader(inBlock ? &blockEntities : &entities, m);
    if (inBlock) entities.insert(entities.end(), {{0, "INSERT"}, {8, "0"}, {2, "ML"}, {10, "5"}, {20, "0"}, {30, "0"}});
    device_ = ColourSegmentDevice{};
    return drawDxfText(session_, folder_, "mleader.dxf", dxfOf(entities, blockEntities), device_);
  }
  std::array<double, 2> device(double x, double y) {
    const double world[3] = {x, y, 0};
    std::array<double, 2> out{};
    EXPECT_EQ(hctWorldToView(session_.drawing(), world, out.data()), 1);
    return out;
  }
  // The segments of a colour, each as drawn.
  std::vector<Segment> segments(int32_t colour) const {
    std::vector<Segment> out;
    for (const auto& s : device_.segments)
      if (s.colour == colour) out.push_back({double(s.ends[0]), double(s.ends[1]), double(s.ends[2]), double(s.ends[3])});
    return out;
  }
  // Whether a segment of the colour runs between the world points, either way, within a unit.
  bool drawnBetween(int32_t colour, std::array<double, 2> a, std::array<double, 2> b) {
    const auto p = device(a[0], a[1]), q = device(b[0], b[1]);
    const auto near = [](double x0, double y0, double x1, double y1) { return std::hypot(x0 - x1, y0 - y1) <= 1.5; };
    for (const Segment& s : segments(colour)) {
      if ((near(s[0], s[1], p[0], p[1]) && near(s[2], s[3], q[0], q[1])) ||
          (near(s[0], s[1], q[0], q[1]) && near(s[2], s[3], p[0], p[1])))
        return true;
    }
    return false;
  }
  // The leader marks of the drawing's MTEXT.
  HctMTextLeaderMarks mtextMarks() {
    HctDrawing* drawing = session_.drawing();
    HctEntityHeader header{};
    HctEntityData data{};
    hctRewindEntities(drawing->modelSpace);
    while (hctNextEntity(drawing->modelSpace, &header, &data))
      if (header.type == kHctEntMText) return data.mtext.leaderMarks;
    ADD_FAILURE() << "no MTEXT";
    return {};
  }
  // A world unit on the device.
  double unit() { return device(1, 0)[0] - device(0, 0)[0]; }
  // The device x of the far end of a segment in colour 1 that runs from the world point along
  // x (way 1 to the right, -1 to the left) more than a unit; NaN for none.
  double farEnd(std::array<double, 2> from, int way) {
    const auto p = device(from[0], from[1]);
    for (const ColouredSegment& s : device_.segments) {
      if (s.colour != 1 || std::abs(s.ends[1] - p[1]) > 1 || std::abs(s.ends[3] - p[1]) > 1) continue;
      for (const auto& [near, far] : {std::pair{0, 2}, std::pair{2, 0}})
        if (std::abs(s.ends[near] - p[0]) <= 1 && way * (s.ends[far] - p[0]) > unit()) return s.ends[far];
    }
    return std::nan("");
  }
  // The device box of the text's strokes (colour 5).
  struct TextBox {
    double left = 1e300, right = -1e300, bottom = 1e300, top = -1e300;
  };
  TextBox textBox() {
    TextBox box;
    for (const Segment& s : segments(5)) {
      box.left = std::min({box.left, s[0], s[2]}), box.right = std::max({box.right, s[0], s[2]});
      box.bottom = std::min({box.bottom, s[1], s[3]}), box.top = std::max({box.top, s[1], s[3]});
    }
    return box;
  }

  TempFolder folder_;
  HctSession session_;
  ColourSegmentDevice device_;
};

TEST_F(MLeaderDrawing, LeaderLinesDoglegsAndArrowheads) {
  // The line of (10, 10) meets the dog-leg's start (40, 30), or its end (48, 30); the built-in
  // arrowhead, 4 long, takes the line's first 4 units.
  const auto along = [](std::array<double, 2> to, double d) {
    const double k = d / std::hypot(to[0] - 10, to[1] - 10);
    return std::array<double, 2>{10 + (to[0] - 10) * k, 10 + (to[1] - 10) * k};
  };
  const std::array<double, 2> trimmed = along({40, 30}, 4);
  struct Case {
    const char* name;
    MLeader m;
    std::vector<Stroke> lines;  // the leader lines' segments in colour 1
    bool arrowhead;             // the filled triangle at (10, 10)
    std::array<double, 2> next = {40, 30};  // the line's point after (10, 10)
  };
  MLeader noDogleg, shortLine, noArrow, invisible, vertical, oblique;
  noDogleg.enableDogleg = false;  // the line runs to the dog-leg's end
  vertical.attachmentDirection = 1;  // the line runs to the connection, no dog-leg
  shortLine.lines = {{{37, 28}}};  // shorter than twice the arrowhead
  noArrow.arrowSize = 0;
  invisible.leaderType = 0;
  oblique.arrowBlock = "B1";  // a tick the line runs through, named without underscore or capitals
  const Case cases[] = {
      {"straight with its dog-leg", MLeader{}, {{trimmed, {40, 30}}, {{40, 30}, {48, 30}}}, true},
      {"dog-leg disabled", noDogleg, {{along({48, 30}, 4), {48, 30}}}, true, {48, 30}},
      {"first segment too short for the arrowhead", shortLine, {{{37, 28}, {40, 30}}, {{40, 30}, {48, 30}}}, false},
      {"no arrowhead size", noArrow, {{{10, 10}, {40, 30}}, {{40, 30}, {48, 30}}}, false},
      {"invisible leaders", invisible, {}, false},
      {"attached at the text's top or bottom", vertical, {{trimmed, {40, 30}}}, true},
      {"an oblique tick's block", oblique, {{{10, 10}, {40, 30}}, {{40, 30}, {48, 30}}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(draw(c.m));
    for (const Stroke& r : c.lines) EXPECT_TRUE(drawnBetween(1, r.from, r.to)) << r.from[0] << "," << r.from[1];
    EXPECT_EQ(segments(1).size(), c.lines.size() + (c.m.arrowBlock.empty() ? 0 : 1));
    ASSERT_EQ(device_.polygons.size(), c.arrowhead ? 1u : 0u);
    if (c.arrowhead) {
      // Tip at (10, 10), base 4 back along the line, a third of that wide.
      const std::vector<double> v(device_.polygons[0].points.begin(), device_.polygons[0].points.end());
      EXPECT_EQ(device_.polygons[0].colour, 1);
      const auto baseAt = along(c.next, 4);
      const auto tip = device(10, 10), base = device(baseAt[0], baseAt[1]);
      const auto unit = device(11, 10)[0] - device(10, 10)[0];
      ASSERT_EQ(v.size(), 6u);
      EXPECT_NEAR(v[2], tip[0], 1.0);
      EXPECT_NEAR(v[3], tip[1], 1.0);
      EXPECT_NEAR((v[0] + v[4]) / 2, base[0], 1.0);
      EXPECT_NEAR((v[1] + v[5]) / 2, base[1], 1.0);
      EXPECT_NEAR(std::hypot(v[0] - v[4], v[1] - v[5]), 4.0 / 3.0 * unit, 1.5);
    }
    if (!c.m.arrowBlock.empty()) {  // the tick, scaled by 4 and turned from +x to the line's way back
      const double r = std::atan2(-20.0, -30.0);
      const double dx = 2 * (std::cos(r) - std::sin(r)), dy = 2 * (std::sin(r) + std::cos(r));
      EXPECT_TRUE(drawnBetween(1, {10 - dx, 10 - dy}, {10 + dx, 10 + dy}));
    }
    EXPECT_FALSE(segments(5).empty());  // the text
    EXPECT_TRUE(session_.warnings().empty()) << session_.warnings().front();
  }
}

TEST_F(MLeaderDrawing, SplineLeadersCurveThroughTheirVerticesToTheDoglegsEnd) {
  MLeader m;
  m.leaderType = 2;
  m.lines = {{{10, 10}, {15, 25}}};
  ASSERT_TRUE(draw(m));
  const std::vector<Segment> drawn = segments(1);
  ASSERT_GT(drawn.size(), 8u);
  EXPECT_FALSE(drawnBetween(1, {40, 30}, {48, 30}));  // no dog-leg of its own
  const auto through = device(15, 25), end = device(48, 30);
  double nearest = 1e300;
  for (const Segment& s : drawn) nearest = std::min(nearest, std::hypot(s[2] - through[0], s[3] - through[1]));
  EXPECT_LT(nearest, 1.5);
  const Segment& last = drawn.back();
  EXPECT_NEAR(last[2], end[0], 1.0);
  EXPECT_NEAR(last[3], end[1], 1.0);
  EXPECT_LT(std::fabs(last[3] - last[1]), 0.2 * std::fabs(last[2] - last[0]) + 1.0);  // arriving along +x
  EXPECT_EQ(device_.polygons.size(), 1u);
}

TEST_F(MLeaderDrawing, MultileadersInBlocksStandWhereTheirInsertsPutThem) {
  ASSERT_TRUE(draw(MLeader{}, true));
  EXPECT_TRUE(drawnBetween(1, {45, 30}, {53, 30}));  // the dog-leg, 5 to the right
  ASSERT_EQ(device_.polygons.size(), 1u);
  const auto tip = device(15, 10);
  EXPECT_NEAR(device_.polygons[0].points[2], tip[0], 1.0);
  EXPECT_NEAR(device_.polygons[0].points[3], tip[1], 1.0);
  EXPECT_FALSE(segments(5).empty());
  EXPECT_TRUE(session_.warnings().empty()) << session_.warnings().front();
}

TEST_F(MLeaderDrawing, TextContentStandsBelowItsLocation) {
  ASSERT_TRUE(draw(MLeader{}));
  const auto topLeft = device(50, 32), bottom = device(50, 32 - 2.5);
  double lowest = 1e300, highest = -1e300, left = 1e300;
  for (const Segment& s : segments(5)) {
    lowest = std::min({lowest, s[1], s[3]});
    highest = std::max({highest, s[1], s[3]});
    left = std::min({left, s[0], s[2]});
  }
  EXPECT_NEAR(highest, topLeft[1], 2.0);  // its top line's top at the location
  EXPECT_NEAR(lowest, bottom[1], 2.0);
  EXPECT_GE(left, topLeft[0] - 1.0);
  EXPECT_LT(left, topLeft[0] + 100.0);
}

TEST_F(MLeaderDrawing, FramedTextIsFramedTheLandingGapOffItInTheLeadersColourAndWeight) {
  for (const int leaderType : {1, 0}) {  // invisible leaders leave the text unframed
    SCOPED_TRACE(leaderType);
    MLeader m;
    m.frame = true;
    m.leaderType = leaderType;
    m.leaderLineWeight = "50";
    ASSERT_TRUE(draw(m));
    // The text's top line's top at y 32, 2.5 high, left-aligned at x 50; the gap is 2.
    const TextBox text = textBox();
    EXPECT_NEAR(text.top, device(0, 32)[1], 1.5);
    EXPECT_NEAR(text.bottom, device(0, 32 - 2.5)[1], 1.5);
    EXPECT_FALSE(drawnBetween(5, {48, 34}, {48, 27.5}));
    EXPECT_EQ(drawnBetween(1, {48, 34}, {48, 27.5}), leaderType == 1);  // its left side
    const HctMTextLeaderMarks marks = mtextMarks();
    EXPECT_EQ(marks.colour, leaderType == 1 ? 1 : 0);
    EXPECT_EQ(marks.lineWeight, leaderType == 1 ? 50 : 0);
    for (const double y : {34.0, 27.5}) {  // its top and bottom, the gap past the text's right
      const double right = farEnd({48, y}, 1);
      if (leaderType == 0) {
        EXPECT_TRUE(std::isnan(right));
        continue;
      }
      EXPECT_GE(right, text.right + 2 * unit() - 1.0);
      EXPECT_LT(right, text.right + 2.5 * unit());
    }
  }
}

TEST_F(MLeaderDrawing, UnderliningAttachmentsUnderlineTheTextFromTheDoglegsEnd) {
  // The text "HE" stands right of x 50; the dog-leg of 8 ends at (48, 30), or, from the
  // connection (70, 30) leftwards, at (62, 30).
  struct Case {
    const char* name;
    MLeader m;
    bool underlined;
  };
  MLeader left, leftTop, leftAll, right, middle, framed, invisible, vertical, otherSide;
  left.leftAttachment = 5;
  leftTop.leftAttachment = 6;
  leftAll.leftAttachment = 8;
  right.rightAttachment = 6;
  right.connection = {70, 30};
  right.doglegX = -1;
  right.lines = {{{90, 10}}};
  middle.leftAttachment = 2;
  framed.leftAttachment = 5;
  framed.frame = true;
  invisible.leftAttachment = 5;
  invisible.leaderType = 0;
  vertical.leftAttachment = 5;
  vertical.attachmentDirection = 1;
  otherSide.rightAttachment = 5;  // the leader on the left takes the left attachment
  const Case cases[] = {
      {"bottom line's bottom, leader on the left", left, true},
      {"top line's bottom", leftTop, true},
      {"top line's bottom, every line", leftAll, true},
      {"leader on the right", right, true},
      {"middle of the text", middle, false},
      {"framed instead", framed, false},
      {"invisible leaders", invisible, false},
      {"attached at the text's top or bottom", vertical, false},
      {"the other side's attachment", otherSide, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MLeader m = c.m;
    m.leaderLineWeight = "50";
    ASSERT_TRUE(draw(m));
    const bool fromLeft = m.doglegX > 0;
    const double end = farEnd({fromLeft ? 48.0 : 62.0, 30}, fromLeft ? 1 : -1);
    if (!c.underlined) {
      EXPECT_TRUE(std::isnan(end));
      continue;
    }
    const TextBox text = textBox();
    if (fromLeft) {  // as far as the text's box reaches
      EXPECT_GE(end, text.right - 1.0);
      EXPECT_LT(end, text.right + 0.5 * unit());
    } else {  // from the box's left
      EXPECT_NEAR(end, device(50, 0)[0], 1.0);
    }
  }
}

// Leaders on both sides whose attachments underline the text underline it once, from the
// dog-leg's end of the last of them: the left one's (48, 30) along the text, or from the
// text's left as far as the right one's (62, 30).
TEST_F(MLeaderDrawing, LeadersOnBothSidesUnderlineTheTextOnceFromTheLastOnesDogleg) {
  // A second root after the fixture's: its connection, its dog-leg's direction along x and its
  // line's one vertex.
  const auto secondRoot = [](double connectionX, double doglegX, double vertexX) {
    Groups g = {{302, "LEADER{"}, {290, "1"}, {291, "1"}};
    addPoint(&g, 10, connectionX, 30);
    addPoint(&g, 11, doglegX, 0);
    g.insert(g.end(), {{90, "1"}, {40, "8"}, {304, "LEADER_LINE{"}});
    addPoint(&g, 10, vertexX, 10);
    g.insert(g.end(), {{91, "1"}, {305, "}"}, {271, "0"}, {303, "}"}});
    return g;
  };
  MLeader rightLast, leftLast;
  rightLast.extraContext = secondRoot(70, -1, 90);
  leftLast.connection = {70, 30};
  leftLast.doglegX = -1;
  leftLast.lines = {{{90, 10}}};
  leftLast.extraContext = secondRoot(40, 1, 10);
  for (const auto& [name, m, fromLeft] : {std::tuple{"the right one last", rightLast, false},
                                          std::tuple{"the left one last", leftLast, true}}) {
    SCOPED_TRACE(name);
    MLeader both = m;
    both.leftAttachment = both.rightAttachment = 5;
    ASSERT_TRUE(draw(both));
    const double fromLeftEnd = farEnd({48, 30}, 1), fromRightEnd = farEnd({62, 30}, -1);
    EXPECT_EQ(std::isnan(fromLeftEnd), !fromLeft);
    EXPECT_EQ(std::isnan(fromRightEnd), fromLeft);
    if (fromLeft) EXPECT_GE(fromLeftEnd, textBox().right - 1.0);
    else EXPECT_NEAR(fromRightEnd, device(50, 0)[0], 1.0);
  }
}

TEST_F(MLeaderDrawing, BlockContentIsItsBlockReference) {
  MLeader m;
  m.block = true;
  ASSERT_TRUE(draw(m));
  // BOX scaled by 2 at (50, 30), by block: in the content's colour 6.
  for (const auto& [a, b] : {std::pair{std::array{49.0, 29.0}, std::array{51.0, 29.0}},
                             std::pair{std::array{51.0, 29.0}, std::array{51.0, 31.0}}})
    EXPECT_TRUE(drawnBetween(6, a, b));
  EXPECT_EQ(segments(6).size(), 4u);
  EXPECT_TRUE(segments(5).empty());
  EXPECT_TRUE(session_.warnings().empty()) << session_.warnings().front();
}

TEST_F(MLeaderDrawing, BlockLabelsFillTheBlocksAttributeDefinitions) {
  // BOX scaled by 2 at (50, 30): A1's label at (51, 30.5), 1 high, in its colour 2; A3's at
  // (49, 29.2), 0.6 high, by block in the content's colour 6; A4's at (51, 29.1), by layer in
  // layer 0's 7; A2's invisible; A5's the block shows itself. Without labels the other
  // definitions show nothing.
  size_t constantStrokes[2] = {};
  for (const bool labelled : {true, false}) {
    SCOPED_TRACE(labelled);
    MLeader m;
    m.block = true;
    if (labelled) m.labels = {{"A1", "42"}, {"A2", "X"}, {"A3", "AB"}, {"A4", "CD"}, {"A5", "ZZ"}};
    ASSERT_TRUE(draw(m));
    EXPECT_TRUE(segments(4).empty());
    const std::vector<Segment> a1 = segments(2);
    ASSERT_EQ(a1.empty(), !labelled);
    const auto within = [&](const std::vector<Segment>& drawn, std::array<double, 2> at, double height) {
      const auto low = device(at[0] - 0.1, at[1] - 0.05), high = device(at[0] + 2 * height, at[1] + height + 0.05);
      for (const Segment& s : drawn)
        for (const int k : {0, 2})
          if (s[k] < low[0] || s[k] > high[0] || s[k + 1] < low[1] || s[k + 1] > high[1]) return false;
      return true;
    };
    EXPECT_TRUE(within(a1, {51, 30.5}, 1));
    if (labelled) {  // as high as its definition scaled by the block's 2
      double top = -1e300;
      for (const Segment& s : a1) top = std::max({top, s[1], s[3]});
      EXPECT_NEAR(top, device(0, 31.5)[1], 0.1 * unit());
    }
    std::vector<Segment> a3;
    for (const Segment& s : segments(6))  // the box's own sides run from corner to corner
      if (!(std::abs(s[0] - s[2]) > 1.5 * unit() || std::abs(s[1] - s[3]) > 1.5 * unit())) a3.push_back(s);
    EXPECT_EQ(a3.empty(), !labelled);
    EXPECT_TRUE(within(a3, {49, 29.2}, 0.6));
    EXPECT_EQ(segments(6).size() - a3.size(), 4u);
    std::vector<Segment> a4 = segments(7);
    a4.erase(a4.begin());  // the frame line
    EXPECT_EQ(a4.empty(), !labelled);
    EXPECT_TRUE(within(a4, {51, 29.1}, 0.6));
    constantStrokes[labelled] = segments(3).size();
    EXPECT_TRUE(session_.warnings().empty()) << session_.warnings().front();
  }
  EXPECT_GT(constantStrokes[0], 0u);
  EXPECT_EQ(constantStrokes[1], constantStrokes[0]);
  // A label stands off its block's base point as its definition does, and where the block's
  // INSERT puts it also after an INSERT with attributes inside the block.
  for (const auto& [block, definition] : {std::pair{"B3", "A6"}, std::pair{"B4", "A7"}}) {
    SCOPED_TRACE(block);
    MLeader m;
    m.block = true;
    m.blockHandle = block;
    m.labels = {{definition, "42"}};
    ASSERT_TRUE(draw(m));
    ASSERT_FALSE(segments(2).empty());
    const auto low = device(51 - 0.1, 30.5 - 0.05), high = device(51 + 2, 31.55);
    for (const Segment& s : segments(2))
      EXPECT_TRUE(s[0] >= low[0] && s[0] <= high[0] && s[1] >= low[1] && s[1] <= high[1]) << s[0] << "," << s[1];
  }
}

TEST_F(MLeaderDrawing, LabelsPastThoseKeptAreLeftOutAndToldTheRestDrawn) {
  // The last label kept, A1's "42", keeps its text; A4's "CD" and A3's after it are left out.
  MLeader m;
  m.block = true;
  m.labels.assign(kHctDxfMLeaderLabelsKept - 1, {"A2", ""});
  m.labels.insert(m.labels.end(), {{"A1", "42"}, {"A4", "CD"}, {"A3", ""}});
  ASSERT_TRUE(draw(m));
  EXPECT_TRUE(drawnBetween(1, {40, 30}, {48, 30}));  // the dog-leg
  EXPECT_FALSE(segments(2).empty());
  EXPECT_EQ(segments(6).size(), 4u);  // the box alone
  EXPECT_EQ(segments(7).size(), 1u);  // the frame line alone
  EXPECT_EQ(session_.warnings(), (std::vector<std::string>{"MULTILEADER 3F: the labels of its block content past the "
                                                           "first 4096 are left out, the rest drawn"}));
}

// What a multileader drawn is told to be drawn without: its block content whose block the
// drawing lacks (its labels with it), in words of its own; nothing for labels past those kept
// of a text content, which draws no labels at all. An arrowhead naming a block the drawing
// lacks is told drawn as the built-in one.
TEST_F(MLeaderDrawing, APartLeftOutIsToldTheRestDrawn) {
  const std::string noBlock = "MULTILEADER 3F: its block content names a block the drawing lacks and is left out, the "
                              "rest drawn";
  const std::string noArrowhead = "MULTILEADER 3F: its arrowhead names a block the drawing lacks, and the built-in "
                                  "arrowhead is drawn in its place";
  const struct {
    const char* what;
    bool block;
    std::string blockHandle;
    size_t labels;
    std::vector<std::string> told;
    std::string arrowBlock = "";
  } cases[] = {
      {"a block content naming a block the drawing lacks", true, "EE", 0, {noBlock}},
      {"the same with labels past those kept", true, "EE", kHctDxfMLeaderLabelsKept + 2, {noBlock}},
      {"a text content with labels past those kept", false, "B0", kHctDxfMLeaderLabelsKept + 2, {}},
      {"an arrowhead naming a block the drawing lacks", false, "B0", 0, {noArrowhead}, "EE"},
      {"both lacking", true, "EE", 0, {noArrowhead, noBlock}, "EE"},  // the leaders come first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MLeader m;
    m.block = c.block;
    m.blockHandle = c.blockHandle;
    m.arrowBlock = c.arrowBlock;
    m.labels.assign(c.labels, {"A1", "42"});
    ASSERT_TRUE(draw(m));
    EXPECT_TRUE(drawnBetween(1, {40, 30}, {48, 30}));  // the dog-leg
    EXPECT_TRUE(segments(6).empty());                   // no box
    EXPECT_EQ(segments(5).empty(), c.block);            // the text, of a text content
    EXPECT_EQ(session_.warnings(), c.told);
  }
}

TEST_F(MLeaderDrawing, StyleValuesStandWhereTheEntityLeavesThemToIt) {
  struct Case {
    const char* overrides;
    int32_t leaderColour, textColour;
  };
  const Case cases[] = {
      {"2147483647", 1, 5},
      {"0", 2, 4},
      {"2", 1, 4},      // the leader colour the entity's own
      {"32768", 2, 5},  // the text colour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.overrides);
    MLeader m;
    m.overrides = c.overrides;
    ASSERT_TRUE(draw(m));
    EXPECT_TRUE(drawnBetween(c.leaderColour, {40, 30}, {48, 30}));  // the dog-leg
    ASSERT_EQ(device_.polygons.size(), 1u);
    EXPECT_EQ(device_.polygons[0].colour, c.leaderColour);
    EXPECT_FALSE(segments(c.textColour).empty());
    EXPECT_TRUE(segments(c.leaderColour == 1 ? 2 : 1).empty());
  }
  MLeader block;
  block.block = true;
  block.overrides = "0";
  ASSERT_TRUE(draw(block));
  EXPECT_TRUE(drawnBetween(4, {48.5, 28.5}, {51.5, 28.5}));  // BOX scaled by the style's 3
}

TEST_F(MLeaderDrawing, LeaderColourValues) {
  struct Case {
    const char* name;
    uint32_t value;
    int32_t drawn;
  };
  const Case cases[] = {
      {"a true colour: its nearest entry", 0xC2FF0000u, 1},
      {"an index", 0xC3000006u, 6},
      {"by block: the multileader's own", 0xC1000000u, 3},
      {"by layer: the layer's", 0xC0000000u, 7},
      {"no colour method: by layer", 0u, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MLeader m;
    m.leaderColour = std::to_string(static_cast<int32_t>(c.value));
    ASSERT_TRUE(draw(m));
    EXPECT_TRUE(drawnBetween(c.drawn, {40, 30}, {48, 30}));  // the dog-leg
    ASSERT_EQ(device_.polygons.size(), 1u);
    EXPECT_EQ(device_.polygons[0].colour, c.drawn);
  }
}

TEST_F(MLeaderDrawing, LeaderLinesTakeTheirLinetype) {
  // The leader line and the dog-leg take the leader linetype; BYBLOCK and none leave them the
  // multileader's own (by layer), as the text keeps it.
  for (const char* linetype : {"", "14", "1A"}) {
    SCOPED_TRACE(linetype);
    MLeader m;
    m.leaderLinetype = linetype;
    ASSERT_TRUE(draw(m));
    HctDrawing* drawing = session_.drawing();
    HctHandle dashed{}, byLayer{};
    ASSERT_EQ(hctFindLinetypeByName(drawing, "DASHED", &dashed), 1);
    ASSERT_EQ(hctFindLinetypeByName(drawing, "ByLayer", &byLayer), 1);
    const HctHandle leader = std::string(linetype) == "1A" ? dashed : byLayer;
    std::vector<std::pair<int, HctHandle>> kinds;
    HctEntityHeader header{};
    hctRewindEntities(drawing->modelSpace);
    while (hctNextEntity(drawing->modelSpace, &header, nullptr))
      if (header.colour != 7) kinds.push_back({header.type, header.linetype});
    const std::vector<std::pair<int, HctHandle>> expected = {
        {kHctEntSolid, leader}, {kAnyPolyline, leader}, {kHctEntLine, leader}, {kHctEntMText, byLayer}};
    ASSERT_EQ(kinds.size(), expected.size());
    for (size_t k = 0; k < kinds.size(); ++k) {
      if (expected[k].first != kAnyPolyline) EXPECT_EQ(kinds[k].first, expected[k].first);
      EXPECT_EQ(kinds[k].second, expected[k].second) << k;
    }
  }
}

TEST_F(MLeaderDrawing, DamagedMultileadersAreLeftOutAndTold) {
  struct Case {
    const char* name;
    Groups extra;
  };
  const Case cases[] = {
      {"a line closed outside any line", {{305, "}"}}},
      {"a root closed twice", {{303, "}"}}},
      {"a line opened after its root closed", {{304, "LEADER_LINE{"}, {10, "1"}, {305, "}"}, {303, "}"}}},
      {"a root opened inside a line", {{302, "LEADER{"}, {304, "LEADER_LINE{"}, {302, "LEADER{"}}},
      {"a second context", {{300, "CONTEXT_DATA{"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MLeader m;
    m.extraContext = c.extra;
    ASSERT_TRUE(draw(m));
    EXPECT_TRUE(segments(1).empty());
    EXPECT_TRUE(segments(5).empty());
    EXPECT_TRUE(device_.polygons.empty());
    EXPECT_EQ(session_.warnings(), (std::vector<std::string>{"MULTILEADER 3F: it is damaged and is left out"}));
  }
}

}  // namespace mleader_drawing_test
