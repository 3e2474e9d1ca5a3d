// Drawing entities from their proxy graphics: arcs through three points, polygons by the
// fill mode, mesh edges by their own visibility, rays, and the stream's colour state.
#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/core/classes.h"
#include "toolkit/proxy/tests/proxy_stream_builder.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/tests/dispatch_fixture.h"

namespace {

class ProxyDrawTest : public DispatchTest {
 protected:
  // Draws one proxy entity (colour 7) holding the stream.
  // Draws one proxy entity (colour 7) holding the stream, alone in a new block's list.
  void drawStream(const ProxyStreamBuilder& stream) {
    HctList* list = nullptr;
    block(("P" + std::to_string(++blocks_)).c_str(), &list);
    TestEntity e = make(kHctEntProxy);
    e.header.colour = 7;
    e.data->proxy.marker = kHctEntProxy;
    e.data->proxy.graphics = makeBlob(stream.bytes());
    add(list, e);
    ASSERT_EQ(draw(list), 1);
  }

 private:
  int blocks_ = 0;
};

// Texts longer than their records' field are counted among the drawing's texts drawn cut, each
// entity's once however often it is drawn (as the explode counts them); a text at the field's
// size, or one its length value cuts, is not counted.
TEST_F(ProxyDrawTest, TextsPastTheirFieldAreCountedOncePerEntity) {
  const std::string past(1500, 'x');
  const auto entityOf = [&](const ProxyStreamBuilder& stream) {
    TestEntity e = make(kHctEntProxy);
    e.data->proxy.marker = kHctEntProxy;
    e.data->proxy.graphics = makeBlob(stream.bytes());
    return e;
  };
  HctList* list = nullptr;
  block("CUT", &list);
  add(list, entityOf(ProxyStreamBuilder()
                         .text({0, 0, 0}, past)
                         .wideText({0, 10, 0}, std::u16string(1100, u'w'))
                         .styledText({0, 20, 0}, past, 8, "txt")
                         .text({0, 30, 0}, std::string(1023, 'a'))));
  ASSERT_EQ(draw(list), 1);
  EXPECT_EQ(dwg()->textCuts.drawn, 2u);
  ASSERT_EQ(draw(list), 1);
  EXPECT_EQ(dwg()->textCuts.drawn, 2u) << "an entity drawn again counts again";
  add(list, entityOf(ProxyStreamBuilder().text({0, 40, 0}, past)));
  ASSERT_EQ(draw(list), 1);
  EXPECT_EQ(dwg()->textCuts.drawn, 3u);
}

// A stream ending inside a record is drawn up to it and told damaged; padding of zeros too
// short for a record's header ends it soundly. A stream of bytes too few for its own header is
// damaged too.
TEST_F(ProxyDrawTest, AStreamEndingInsideARecordIsToldDamaged) {
  const struct Case {
    const char* name;
    std::vector<uint8_t> tail;
    bool told;
    bool alone = false;  // the tail is the whole stream
  } cases[] = {
      {"its end", {}, false},
      {"zeros too short for a header", {0, 0, 0, 0}, false},
      {"a record's size past the bytes", {64, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}, true},
      {"a stream's header cut short", {0, 0, 0, 0, 0}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hctTakeDrawingWarnings();
    device.clear();
    std::vector<uint8_t> bytes = ProxyStreamBuilder().points(6, {{100, 100, 0}, {300, 100, 0}}).bytes();
    if (c.alone) bytes.clear();
    bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
    HctList* list = nullptr;
    block(("TAIL" + std::to_string(&c - cases)).c_str(), &list);
    TestEntity e = make(kHctEntProxy);
    e.data->proxy.marker = kHctEntProxy;
    e.data->proxy.graphics = makeBlob(bytes);
    add(list, e);
    ASSERT_EQ(draw(list), 1);
    EXPECT_EQ(segments().size(), c.alone ? 0u : 1u);
    const std::vector<std::string> warnings = hctTakeDrawingWarnings();
    const bool told = std::any_of(warnings.begin(), warnings.end(), [](const std::string& w) {
      return w.ends_with(": its data is damaged; what is sound is drawn");
    });
    EXPECT_EQ(told, c.told);
  }
}

TEST_F(ProxyDrawTest, ArcsThroughThreePointsPassTheirMiddlePoint) {
  struct Case {
    HctPoint3d middle;
    bool upper;
  };
  for (const Case& c : {Case{{500, 700, 0}, true}, Case{{500, 300, 0}, false}}) {
    SCOPED_TRACE(c.upper ? "upper" : "lower");
    device.clear();
    drawStream(ProxyStreamBuilder().arc3p({700, 500, 0}, c.middle, {300, 500, 0}));
    const auto s = segments();
    ASSERT_GT(s.size(), 4u);
    int32_t lowest = 1000, highest = 0, left = 1000, right = 0;
    for (const DeviceSegment& d : s) {
      for (int k : {1, 3}) lowest = std::min(lowest, d[k]), highest = std::max(highest, d[k]);
      for (int k : {0, 2}) left = std::min(left, d[k]), right = std::max(right, d[k]);
    }
    // Device coordinates are truncated: one unit of slack.
    EXPECT_NEAR(left, 300, 1);
    EXPECT_NEAR(right, 700, 1);
    EXPECT_NEAR(c.upper ? lowest : highest, 500, 1);
    EXPECT_NEAR(c.upper ? highest : lowest, c.upper ? 700 : 300, 1);
  }
}

TEST_F(ProxyDrawTest, PolygonsAreOutlinedAndClosedWithFillModeOffAndFilledWithItOn) {
  const std::vector<HctPoint3d> square = {{100, 100, 0}, {300, 100, 0}, {300, 300, 0}, {100, 300, 0}};
  header()->fillmode = 0;
  drawStream(ProxyStreamBuilder().points(7, square));
  EXPECT_EQ(segments(), (std::vector<DeviceSegment>{
                            {100, 100, 300, 100}, {300, 100, 300, 300}, {300, 300, 100, 300}, {100, 300, 100, 100}}));
  EXPECT_TRUE(device.callsNamed("polygon").empty() && device.callsNamed("polyPolygon").empty());
}

TEST_F(ProxyDrawTest, AFillRecordHoldsForTheRestOfTheStreamOnly) {
  const std::vector<HctPoint3d> square = {{100, 100, 0}, {300, 100, 0}, {300, 300, 0}, {100, 300, 0}};
  header()->fillmode = 0;
  drawStream(ProxyStreamBuilder().value(20, 1).points(7, square));
  EXPECT_TRUE(segments().empty());
  EXPECT_FALSE(device.callsNamed("polygon").empty() && device.callsNamed("polyPolygon").empty());
  EXPECT_EQ(header()->fillmode, 0);
}

TEST_F(ProxyDrawTest, AHiddenMeshEdgeDoesNotShiftTheNext) {
  // One row of three vertices: edge 0 hidden, edge 1 joins the second and third vertex.
  drawStream(ProxyStreamBuilder().mesh(1, 3, {}, {0, 1}, 100.0));
  EXPECT_EQ(segments(), (std::vector<DeviceSegment>{{100, 0, 200, 0}}));
}

TEST_F(ProxyDrawTest, ARayStaysARay) {
  drawStream(ProxyStreamBuilder().ray(13, {500, 500, 0}, {600, 500, 0}));
  const auto s = segments();
  ASSERT_FALSE(s.empty());
  for (const DeviceSegment& d : s) EXPECT_GE(std::min(d[0], d[2]), 500);
  device.clear();
  drawStream(ProxyStreamBuilder().ray(12, {500, 500, 0}, {600, 500, 0}));
  int32_t left = 1000;
  for (const DeviceSegment& d : segments()) left = std::min({left, d[0], d[2]});
  EXPECT_LT(left, 500);
}

TEST_F(ProxyDrawTest, ColourByLayerFollowsTheLastLayerRecord) {
  layer("GREEN", 3);
  layer("BLUE", 5);
  const std::vector<HctPoint3d> line = {{0, 0, 0}, {100, 0, 0}};
  drawStream(ProxyStreamBuilder()
                 .value(16, 1).value(14, 256).points(6, line)
                 .value(16, 2).points(6, line)
                 .value(14, 1).value(16, 1).points(6, line));
  EXPECT_EQ(segmentColours(), (std::vector<int32_t>{3, 5, 1}));
}

// Colour words, as later releases set colours: the method byte picks by layer, an index, the
// foreground or the palette entry nearest a true colour, and holds over layer records as a
// colour record does; a word of another method keeps the colour, and by layer goes on
// following the layer records.
TEST_F(ProxyDrawTest, ColourWordsSetTheColourByTheirMethod) {
  layer("GREEN", 3);
  layer("BLUE", 5);
  const std::vector<HctPoint3d> line = {{0, 0, 0}, {100, 0, 0}};
  const auto word = [](uint32_t w) { return static_cast<int32_t>(w); };
  hctSetColorMapEntry(175, 175);  // the default map shows indexes above 16 as 15
  drawStream(ProxyStreamBuilder()
                 .value(16, 1)
                 .value(22, word(0xC3000008)).points(6, line)
                 .value(16, 2).points(6, line).value(16, 1)
                 .value(22, word(0xC25050A8)).points(6, line)  // nearest: entry 175, (76, 76, 153)
                 .value(22, word(0xC8000000)).points(6, line)
                 .value(22, word(0xC0000000)).points(6, line)
                 .value(16, 2).points(6, line)
                 .value(22, word(0xC5000000)).points(6, line));
  EXPECT_EQ(segmentColours(), (std::vector<int32_t>{8, 8, 175, 175, 3, 5, 7}));
}

TEST_F(ProxyDrawTest, AClipRecordClipsTheRestOfTheStream) {
  ProxyStreamBuilder s;
  s.begin(27).putPoint({0, 0, 1}).putPoint({0, 0, 0}).putLong(2).putReal(0).putReal(0).putReal(200).putReal(1000);
  for (int i = 0; i < 32; ++i) s.putReal(0);
  s.putLong(0).putLong(0).putReal(0).putReal(0).putLong(0).end();
  s.points(6, {{100, 500, 0}, {400, 500, 0}});
  drawStream(s);
  const auto segs = segments();
  ASSERT_EQ(segs.size(), 1u);
  EXPECT_EQ(segs[0][0], 100);
  EXPECT_EQ(segs[0][2], 200);
  EXPECT_EQ(hctClipInForce(view), 0);
}

}  // namespace
