// The display-list cache: the virtual square, the cell a primitive is recorded in, the
// record format with its lazy moves and steps, the test that decides whether a view can be
// served, the ring clipper of the replay and the start of every replayed cell.
#include <optional>
#include <string>

#include "toolkit/render/detail/display_cache.h"
#include "toolkit/render/tests/dispatch_fixture.h"

namespace {

class DisplayCache : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    cache = hctViewCache(dwg());
    ASSERT_NE(cache, nullptr);
    HctRect virtualRect;
    hctMapToVirtualSpace(cache, {0, 0, 1000, 500}, &virtualRect);
    cache->wx0 = cache->wy0 = 0;
    cache->wx1 = cache->ww = virtualRect.x1;
    cache->wy1 = cache->wh = virtualRect.y1;
    hctResetCacheCells(cache);
    hctBeginCacheRecording(cache, dwg());
    device.clear();
  }
  void TearDown() override {
    hctSetCurrentCache(nullptr);
    DispatchTest::TearDown();
  }

  // The bytes recorded in a cell so far.
  std::vector<uint8_t> cellBytes(int code) {
    HctCacheCell& cell = cache->cells[code];
    if (cell.stream) {
      hctStreamClose(cell.stream);
      cell.stream = hctStreamOpenAppend(cell.blob);
    }
    return cell.blob ? blobBytes(cell.blob) : std::vector<uint8_t>{};
  }

  HctDisplayCache* cache = nullptr;
};

TEST_F(DisplayCache, TheVirtualSquaresLongerSideIs32000) {
  HctRect out;
  hctMapToVirtualSpace(cache, {0, 0, 1000, 500}, &out);
  EXPECT_EQ((std::vector<int32_t>{out.x0, out.y0, out.x1, out.y1}),
            (std::vector<int32_t>{0, 0, 32000, 16000}));
  hctMapToVirtualSpace(cache, {0, 0, 500, 1000}, &out);
  EXPECT_EQ((std::vector<int32_t>{out.x1, out.y1}), (std::vector<int32_t>{16000, 32000}));
  EXPECT_DOUBLE_EQ(cache->recordingScale, 500.0 / 32000);
}

// Each case records moves and lines from a fresh cell pen and expects the bytes of one cell.
TEST_F(DisplayCache, RecordsLandInTheirCellWithLazyMovesAndShortSteps) {
  struct Case {
    const char* name;
    std::vector<std::array<int32_t, 3>> calls;  // {0 move / 1 line, x, y}
    int cell;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"a move alone writes nothing", {{0, 100, 100}}, 0, {}},
      {"a zero-length line: absolute move, then opcode 18 with a zero step",
       {{0, 100, 100}, {1, 100, 100}}, 0,
       {0x80, 1, 7, 29, 100, 0, 100, 0, 18, 0}},
      {"a segment across leaves 0 and 1 is in cell 64", {{0, 100, 100}, {1, 4200, 100}}, 64,
       {0x80, 1, 7, 29, 100, 0, 100, 0, 14, 0x68, 0x10}},
      {"127 is a relative step, 128 absolute",
       {{0, 100, 100}, {1, 227, 100}, {1, 227, -28 + 256}}, 0,
       {0x80, 1, 7, 29, 100, 0, 100, 0, 10, 127, 22, 0xE4, 0}},
      {"both steps relative, then both absolute",
       {{0, 10, 10}, {1, 15, 3}, {1, 300, 400}}, 0,
       {0x80, 1, 7, 29, 10, 0, 10, 0, 26, 5, 0xF9, 30, 0x2C, 1, 0x90, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hctResetCacheCells(cache);
    hctBeginCacheRecording(cache, dwg());
    hctRecordColor(7, device.userValue());
    for (const auto& [kind, x, y] : c.calls) {
      if (kind == 0) hctRecordMoveTo(x, y, device.userValue());
      else hctRecordLineTo(x, y, device.userValue());
    }
    EXPECT_EQ(cellBytes(c.cell), c.bytes);
  }
}

TEST_F(DisplayCache, ZoomingPastTheLimitRegeneratesPanningInsideDoesNot) {
  HctDeviceExtents recorded{{0, 0, 1, 0}, {50, 25, 0, 1}, {0, 1, 0, 0}, 100, 50};
  HctRect rect{0, 0, 1000, 500};
  ASSERT_EQ(hctPrepareCachedView(dwg(), &recorded, rect), 1);
  cache->valid = 1;
  double minWidth = 0, minHeight = 0;
  ASSERT_EQ(hctCacheZoomLimit(cache, &minWidth, &minHeight), 1);
  EXPECT_DOUBLE_EQ(minWidth, 1000.0 / 32000 * 100);
  struct Case {
    const char* name;
    double targetX, width;
    int32_t regenerate;
  };
  const Case cases[] = {{"the same view", 50, 100, 0},
                        {"panned inside the recorded square", 40, 50, 0},
                        {"zoomed in just short of the limit", 50, minWidth * 1.01, 0},
                        {"zoomed in past the limit", 50, minWidth * 0.99, 1},
                        {"panned out of the square", 20, 50, 1},
                        {"zoomed out", 50, 200, 1}};
  for (const Case& c : cases) {
    HctDeviceExtents view = recorded;
    view.target.x = c.targetX;
    view.width = c.width;
    view.height = c.width / 2;
    EXPECT_EQ(hctCacheNeedsRegeneration(cache, view), c.regenerate) << c.name;
  }
  HctDeviceExtents turned = recorded;
  turned.up = {1, 0, 0, 0};
  EXPECT_EQ(hctCacheNeedsRegeneration(cache, turned), 1);
}

TEST_F(DisplayCache, TheRingClipperOrdersAndCutsRings) {
  using Ring = std::vector<std::pair<int32_t, int32_t>>;
  struct Case {
    const char* name;
    Ring in, out;
  };
  const Case cases[] = {
      {"a triangle inside comes out rotated", {{10, 10}, {100, 10}, {10, 100}},
       {{10, 100}, {10, 10}, {100, 10}}},
      {"a quadrilateral inside keeps its order", {{10, 10}, {100, 10}, {100, 100}, {10, 100}},
       {{10, 10}, {100, 10}, {100, 100}, {10, 100}}},
      {"negative turns are reversed", {{10, 100}, {100, 10}, {10, 10}},
       {{10, 100}, {10, 10}, {100, 10}}},
      {"a collinear start passes unclipped", {{-50, 10}, {0, 10}, {50, 10}, {50, 900}},
       {{-50, 10}, {0, 10}, {50, 10}, {50, 900}}},
      {"a ring across the left edge is cut", {{-100, 10}, {100, 10}, {100, 100}, {-100, 100}},
       {{100, 10}, {100, 100}, {0, 100}, {0, 10}}},
      {"a ring outside is dropped", {{-100, 10}, {-50, 10}, {-50, 100}}, {}},
  };
  for (const Case& c : cases) {
    std::vector<HctDevicePoint> in, out;
    for (const auto& [x, y] : c.in) in.push_back({x, y});
    EXPECT_EQ(hctClipRingToWindow(cache, in, &out), c.out.empty() ? 0 : 1) << c.name;
    Ring got;
    for (const HctDevicePoint& p : out) got.emplace_back(p.x, p.y);
    EXPECT_EQ(got, c.out) << c.name;
  }
}

// A non-convex ring whose edge passes add more points than it had: the clipper sizes each
// pass from its input.
TEST_F(DisplayCache, AComplexRingIsClippedWithoutOverflow) {
  std::vector<HctDevicePoint> comb;
  for (int32_t i = 0; i < 40; ++i) {
    comb.push_back({-20 + i * 40, i % 2 ? 1200 : -200});
  }
  comb.push_back({1600, -300});
  comb.push_back({-300, -300});
  std::vector<HctDevicePoint> out;
  ASSERT_EQ(hctClipRingToWindow(cache, comb, &out), 1);
  EXPECT_GT(out.size(), comb.size());
  for (const HctDevicePoint& p : out) {
    EXPECT_TRUE(p.x >= 0 && p.x <= 1000 && p.y >= 0 && p.y <= 500) << p.x << "," << p.y;
  }
}

TEST_F(DisplayCache, EveryReplayedCellStartsAtTheOriginInColourSevenAndWeightZero) {
  hctRecordColor(3, device.userValue());
  hctRecordMoveTo(100, 100, device.userValue());
  hctRecordLineTo(200, 100, device.userValue());  // cell 0
  hctRecordLineTo(9000, 100, device.userValue());  // cell 80
  hctCloseCacheStreams(cache);
  hctRestoreDeviceProcs();
  device.clear();
  ASSERT_EQ(hctReplayCache(dwg()), 1);
  // Cells in replay order: 80 before 0; each opens with moveTo 0 0, colour 7, weight 0.
  std::string calls;
  for (const RecordedCall& call : device.calls()) {
    if (call.name != "viewProgress") calls += call.name + (call.values.empty() ? "" : " ");
    if (call.name == "viewProgress") continue;
    for (size_t i = 0; i < call.values.size(); ++i) {
      calls += std::to_string(call.values[i]) + (i + 1 < call.values.size() ? " " : "");
    }
    calls += "\n";
  }
  EXPECT_EQ(device.callsNamed("viewProgress").back().values, std::vector<int32_t>{100});
  EXPECT_EQ(calls,
            "moveTo 0 0\ncolor 7\nlineweight 0\ncolor 3\nmoveTo 6 3\nlineTo 281 3\n"
            "moveTo 0 0\ncolor 7\nlineweight 0\ncolor 3\nmoveTo 3 3\nlineTo 6 3\n");
}

// The window transform rounds to the nearest device unit, as the direct drawing does: with
// 32 virtual units to a device unit, 16 is half a unit (up), 15 less.
TEST_F(DisplayCache, VirtualPointsRoundToTheNearestDeviceUnit) {
  const std::pair<int32_t, int32_t> cases[] = {{15, 0}, {16, 1}, {31, 1}, {47, 1}, {48, 2},
                                               {-16, 0}, {-17, -1}, {32000, 1000}};
  for (const auto& [v, expected] : cases) {
    EXPECT_EQ(hctCacheToDevice(cache, v, v).x, expected) << v;
    EXPECT_EQ(hctCacheToDevice(cache, v, v).y, expected) << v;
  }
}

// A fill ends the host's path: the stroke after it starts with a moveTo, while recording and
// on replay, and the replay draws it from the point the records say (the recorder writes
// no move to the fill's first point, where its pen already stands).
TEST_F(DisplayCache, AStrokeAfterAFillStartsWithAMove) {
  const HctDevicePoint ring[] = {{9600, 3200}, {9600, 6400}, {12800, 3200}};
  hctRecordColor(7, device.userValue());
  hctRecordMoveTo(3200, 3200, device.userValue());
  hctRecordLineTo(6400, 3200, device.userValue());
  hctRecordPolygon({0, 2}, ring, device.userValue());
  hctRecordMoveTo(9600, 3200, device.userValue());
  hctRecordLineTo(12800, 6400, device.userValue());
  // Strokes as a host that forgets its pen on a fill sees them.
  auto strokes = [&] {
    std::vector<std::string> out;
    std::optional<std::pair<int32_t, int32_t>> pen;
    for (const RecordedCall& call : device.calls()) {
      const std::vector<int32_t>& v = call.values;
      if (call.name == "polygon") pen.reset();
      if (call.name == "moveTo") pen = {v[0], v[1]};
      if (call.name != "lineTo") continue;
      out.push_back(pen ? std::to_string(pen->first) + "," + std::to_string(pen->second) + "-" +
                              std::to_string(v[0]) + "," + std::to_string(v[1])
                        : "no pen");
      pen = {v[0], v[1]};
    }
    return out;
  };
  const std::vector<std::string> expected = {"100,100-200,100", "300,100-400,200"};
  EXPECT_EQ(strokes(), expected);
  hctCloseCacheStreams(cache);
  hctRestoreDeviceProcs();
  device.clear();
  ASSERT_EQ(hctReplayCache(dwg()), 1);
  EXPECT_EQ(device.callsNamed("polygon").size(), 1u);
  EXPECT_EQ(strokes(), expected);
}

// Cells whose records claim more bytes than the cell holds: the replay stops at the cell's
// end (the sanitizers watch the reads) and draws nothing from the damaged records.
TEST_F(DisplayCache, ReplayTrustsNoLengthBeyondTheCell) {
  const std::vector<std::vector<uint8_t>> cells = {
      {0x20, 0, 0xFF, 0xFF, 1, 2, 3},                            // image strip of 65,535 bytes
      {0x20, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // OLE frame: B = 2^31 - 1
       0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F},
      {0x20, 2, 0, 0, 0, 0},                                     // image frame cut short
      {0x80, 3, 5},                                              // attribute cut short
      {29, 1},                                                   // absolute point cut short
  };
  for (const std::vector<uint8_t>& bytes : cells) {
    hctResetCacheCells(cache);
    HctCacheCell& cell = cache->cells[kHctRootCell];
    cell.blob = hctBlobNew(kHctDefaultChunkSize);
    HctStream* out = hctStreamOpenWrite(cell.blob);
    hctStreamWrite(out, bytes.data(), bytes.size());
    hctStreamClose(out);
    device.clear();
    EXPECT_EQ(hctReplayCache(dwg()), 1);
    EXPECT_TRUE(device.callsNamed("lineTo").empty());
    EXPECT_TRUE(device.callsNamed("oleFrame").empty());
    EXPECT_TRUE(device.callsNamed("imageStrip").empty());
  }
}

}  // namespace
