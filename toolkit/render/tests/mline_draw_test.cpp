#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/core/object_access.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/detail/mline_draw.h"
#include "toolkit/render/tests/leader_fixture.h"

namespace {

// One style element: colour, linetype position, offset.
struct StyleElement {
  int16_t colour;
  int16_t linetype;
  double offset;
};

// Element parameters of one vertex: the segment parameters of each element.
using VertexParameters = std::vector<std::vector<double>>;

class MlineTest : public LeaderTest {
 protected:
  HctHandle mlineStyle(int16_t flags, std::initializer_list<StyleElement> elements, int16_t fillColour = 5) {
    HctObjectRecord record{};
    hctInitNewObject(dwg(), kHctObjMlineStyle, &record);
    record.handle = built.newHandle();
    HctMlineStyleData& s = record.data.mlineStyle;
    std::strcpy(s.name, "TEST");
    s.flags = flags;
    s.fillColour = fillColour;
    s.lineCount = static_cast<uint8_t>(elements.size());
    BlobWriter lines;
    for (const StyleElement& e : elements) lines.count(e.colour).count(e.linetype).count(0).count(0).reals({e.offset});
    s.lines = lines.finish();
    EXPECT_EQ(hctAddObject(dwg(), &record), 1);
    return record.handle;
  }

  // A multiline along the x axis (directions (1, 0, 0), miters (0, 1, 0)) through points
  // with the same element parameters at each vertex.
  TestEntity mline(const HctHandle& style, std::initializer_list<HctPoint3d> points, const VertexParameters& params,
                   int16_t closed = 0, int32_t vertexCount = -1) {
    TestEntity e = make(kHctEntMLine);
    HctMLineData& m = e.data->mline;
    BlobWriter blob;
    for (const HctPoint3d& p : points) {
      blob.point(p).point({1, 0, 0}).point({0, 1, 0});
      for (const std::vector<double>& element : params) {
        blob.count(static_cast<int16_t>(element.size()));
        for (double v : element) blob.reals({v});
        blob.count(0);
      }
    }
    m.vertices = blob.finish();
    m.vertexCount = vertexCount < 0 ? static_cast<int32_t>(points.size()) : vertexCount;
    m.lineCount = static_cast<int16_t>(params.size());
    m.openClosed = closed;
    m.style = style;
    m.scale = 1;
    return e;
  }

  // Number of device segments with an end left of x (the start caps' arcs).
  static size_t reachingLeftOf(const std::vector<DeviceSegment>& segments, int32_t x) {
    return std::count_if(segments.begin(), segments.end(),
                         [&](const DeviceSegment& s) { return s[0] < x || s[2] < x; });
  }
};

const VertexParameters kTwoElements = {{10, 0}, {-10, 0}};

TEST_F(MlineTest, ElementsAlongTheMiterInTheirColours) {
  const HctHandle style = mlineStyle(0, {{1, kHctMlineByLayer, 10}, {256, kHctMlineByLayer, -10}});
  const auto segments = drawOne(mline(style, {{100, 100, 0}, {300, 100, 0}, {300, 300, 0}}, kTwoElements));
  // The second segment runs from the miter positions of the corner to those of the end.
  const std::vector<DeviceSegment> want = {
      {100, 110, 300, 110}, {100, 90, 300, 90}, {300, 110, 300, 310}, {300, 90, 300, 290}};
  EXPECT_EQ(segments, want);
  const std::vector<int32_t> colours = {1, 7, 1, 7};  // 256: the layer's colour
  EXPECT_EQ(segmentColours(), colours);
}

TEST_F(MlineTest, SquareCapsAndMiters) {
  const HctHandle style = mlineStyle(kHctMlineStartSquare | kHctMlineEndSquare | kHctMlineMiters,
                                     {{1, kHctMlineByLayer, 10}, {2, kHctMlineByLayer, -10}});
  const auto segments = drawOne(mline(style, {{100, 100, 0}, {200, 100, 0}, {300, 100, 0}}, kTwoElements));
  // Two elements x two spans, and three crossings of two segments each.
  ASSERT_EQ(segments.size(), 10u);
  EXPECT_EQ(segments[0], (DeviceSegment{100, 110, 100, 100}));
  EXPECT_EQ(segments[1], (DeviceSegment{100, 100, 100, 90}));
  EXPECT_EQ(segments[4], (DeviceSegment{200, 110, 200, 100}));  // the miter at the middle
  EXPECT_EQ(segments[5], (DeviceSegment{200, 100, 200, 90}));
  EXPECT_EQ(segmentColours()[1], 1);  // the first element's colour
}

// A closed multiline draws square caps but ignores round caps and inner arcs.
TEST_F(MlineTest, ClosedMultilineKeepsSquareCapsOnly) {
  const int16_t all = kHctMlineStartSquare | kHctMlineStartRound | kHctMlineStartInnerArcs | kHctMlineEndRound |
                      kHctMlineEndInnerArcs;
  const VertexParameters four = {{15, 0}, {5, 0}, {-5, 0}, {-15, 0}};
  const HctHandle style = mlineStyle(all, {{1, kHctMlineByLayer, 15}, {2, kHctMlineByLayer, 5},
                                           {3, kHctMlineByLayer, -5}, {4, kHctMlineByLayer, -15}});
  const auto closed = drawOne(mline(style, {{100, 100, 0}, {300, 100, 0}, {300, 300, 0}}, four, kHctMlineClosed));
  // Four elements x (two spans + the closing segment), and the start's square cap.
  EXPECT_EQ(closed.size(), 14u);
  EXPECT_EQ(reachingLeftOf(closed, 100), 0u);

  // Open, the same style draws the round cap and the inner arc behind the start.
  list = hctSearchBlockByHandle(dwg(), built.addBlock("*OPEN"));
  device.clear();
  const auto open = drawOne(mline(style, {{100, 100, 0}, {300, 100, 0}, {300, 300, 0}}, four));
  EXPECT_GT(reachingLeftOf(open, 100), 4u);
}

TEST_F(MlineTest, RoundCapsBulgeOutwardAndFill) {
  const HctHandle style = mlineStyle(kHctMlineStartRound | kHctMlineEndRound | kHctMlineFill,
                                     {{1, kHctMlineByLayer, 10}, {2, kHctMlineByLayer, -10}});
  const auto segments = drawOne(mline(style, {{100, 100, 0}, {300, 100, 0}}, kTwoElements));
  int32_t minX = 1000, maxX = 0;
  for (const DeviceSegment& s : segments) {
    minX = std::min({minX, s[0], s[2]});
    maxX = std::max({maxX, s[0], s[2]});
  }
  EXPECT_EQ(minX, 90);
  EXPECT_EQ(maxX, 310);
  // One band and the two fans of the caps, in the fill colour before any line.
  const auto polygons = device.callsNamed("polygon");
  EXPECT_GT(polygons.size(), 3u);
  int32_t colour = -1;
  for (const RecordedCall& c : device.calls()) {
    if (c.name == "color") colour = c.values[0];
    if (c.name == "polygon") EXPECT_EQ(colour, 5);
  }
}

// Dash parameters: positions from the element's start, drawn and skipped in turn.
TEST_F(MlineTest, DashParametersDrawAndSkipInTurn) {
  const HctHandle style = mlineStyle(0, {{1, kHctMlineByLayer, 0}});
  const auto segments = drawOne(mline(style, {{100, 100, 0}, {300, 100, 0}}, {{0, 0, 50, 70, 120}}));
  const std::vector<DeviceSegment> want = {{100, 100, 150, 100}, {170, 100, 220, 100}, {300, 100, 350, 100},
                                           {370, 100, 420, 100}};
  EXPECT_EQ(segments, want);
}

TEST_F(MlineTest, DamagedDataDrawsWhatIsSound) {
  hctTakeDrawingWarnings();
  const HctHandle style = mlineStyle(kHctMlineFill, {{1, kHctMlineByLayer, 10}, {2, kHctMlineByLayer, -10}});
  // Nine vertices claimed, two stored.
  EXPECT_EQ(drawOne(mline(style, {{100, 100, 0}, {300, 100, 0}}, kTwoElements, 0, 9)).size(), 2u);
  const std::vector<std::string> warnings = hctTakeDrawingWarnings();
  ASSERT_FALSE(warnings.empty());
  EXPECT_NE(warnings[0].find(": its data is damaged; what is sound is drawn"), std::string::npos)
      << warnings[0];

  // Three elements per vertex against a style of two: the two the style has.
  list = hctSearchBlockByHandle(dwg(), built.addBlock("*MORE"));
  device.clear();
  EXPECT_EQ(drawOne(mline(style, {{100, 100, 0}, {300, 100, 0}}, {{10, 0}, {-10, 0}, {0, 0}})).size(), 2u);

  // A style that cannot be read: the vertex data in the entity's colour, no fill.
  list = hctSearchBlockByHandle(dwg(), built.addBlock("*NOSTYLE"));
  device.clear();
  TestEntity e = mline(hctHandleFromU32(0x9999), {{100, 100, 0}, {300, 100, 0}}, {{10, 0}, {-10, 0}, {0, 0}});
  e.header.colour = 4;
  EXPECT_EQ(drawOne(e).size(), 3u);
  EXPECT_TRUE(device.callsNamed("polygon").empty());
  for (int32_t colour : segmentColours()) EXPECT_EQ(colour, 4);
}

}  // namespace
