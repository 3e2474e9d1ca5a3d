// Renderer state: start-up defaults, slot setters, option clamps, colour and line-weight
// selection, the clip-code table.
#include <gtest/gtest.h>

#include "toolkit/core/context.h"
#include "toolkit/core/font_file.h"
#include "toolkit/core/runtime.h"
#include "toolkit/render/detail/view_source.h"
#include "toolkit/render/mtext_draw.h"
#include "toolkit/render/tests/render_fixture.h"

namespace {

struct ClampCase {
  void (*set)(int32_t);
  int32_t (*get)();
  int32_t given;
  int32_t stored;
};

TEST_F(RenderTest, SegmentCountsAreClamped) {
  const ClampCase cases[] = {
      {hctSetCurveSegments, hctCurveSegments, 0, 1},
      {hctSetCurveSegments, hctCurveSegments, 51, 50},
      {hctSetCurveSegments, hctCurveSegments, 20, 20},
      {hctSetCurveSegments, hctCurveSegments, -7, 1},
      {hctSetArcSegments, hctArcSegments, -5, 0},
      {hctSetArcSegments, hctArcSegments, 80, 50},
      {hctSetArcSegments, hctArcSegments, 0, 0},
      {hctSetArcSegments, hctArcSegments, 50, 50},
  };
  for (const ClampCase& c : cases) {
    c.set(c.given);
    EXPECT_EQ(c.get(), c.stored) << "given " << c.given;
  }
}

TEST(RenderStateLifecycle, DefaultsAfterStartAndNothingWithoutState) {
  ASSERT_EQ(hctRenderState(), nullptr);
  hctSetCurveSegments(5);  // no state: ignored, no crash
  EXPECT_EQ(hctCurveSegments(), 0);
  ASSERT_EQ(hctInitRenderer(), 1);
  const HctRenderState* s = hctRenderState();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->displayListCache, 1);
  EXPECT_EQ(s->defaultLineweight, 25);
  EXPECT_EQ(s->lineweightScale, -1.0);
  EXPECT_EQ(s->plotUnitScale, 1.0);
  EXPECT_EQ(s->curveSegments, 10);
  EXPECT_EQ(s->arcSegments, 10);
  EXPECT_EQ(s->tickInterval, 100);
  EXPECT_EQ(hctSizeFactor(), 2.0);
  EXPECT_EQ(s->aspectFactor, 1.0);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(s->colorMap[i], i <= 16 ? i : 15) << i;
  EXPECT_EQ(s->procs.color, hctDefaultColorProc);
  EXPECT_EQ(s->procs.hostColor, hctDefaultColorProc);
  EXPECT_EQ(s->procs.findRTextFile, hctDefaultFindFontFile);
  EXPECT_EQ(s->procs.findXrefFile, hctDefaultFindFontFile);
  EXPECT_EQ(s->procs.moveTo, nullptr);
  EXPECT_EQ(s->procs.polygon, nullptr);
  EXPECT_EQ(s->procs.tick, nullptr);
  hctTermRenderer();
  EXPECT_EQ(hctRenderState(), nullptr);
}

// What a draw leaves in the renderer (a test's view source, the frame a leader asked of the
// next MTEXT, the tolerance flag) goes with it: a renderer started after it starts clean.
TEST(RenderStateLifecycle, ARestartedRendererKeepsNothingOfTheLastDraw) {
  ASSERT_EQ(hctInitRenderer(), 1);
  hctSetViewSourceProc([](HctDrawing*, HctHandle, HctViewSource* source) -> int32_t {
    source->tileMode = 0;
    return 1;
  });
  hctMTextFrameRequest() = HctMTextFrameRequest{hctHandleFromU32(0x2A), 1.0};
  hctSetDrawingTolerance(true);
  hctTermRenderer();

  ASSERT_EQ(hctInitRenderer(), 1);
  HctViewSource source;
  hctReadViewSource(nullptr, HctHandle{}, &source);
  EXPECT_EQ(source.tileMode, 1);  // the drawing's own source: the defaults without a drawing
  EXPECT_TRUE(hctHandleIsNull(hctMTextFrameRequest().handle));
  EXPECT_FALSE(hctDrawingTolerance());
  hctTermRenderer();
}

TEST(RenderStateLifecycle, MemoryShortageLeavesNothing) {
  for (int32_t successes = 0; successes < 2; ++successes) {
    hctSysFailAllocationAfter(successes);
    EXPECT_EQ(hctInitRenderer(), 0);
    EXPECT_EQ(hctRenderState(), nullptr);
    hctSysFailAllocationAfter(-1);
  }
  ASSERT_EQ(hctInitRenderer(), 1);
  hctTermRenderer();
}

TEST_F(RenderTest, KeptCopiesAndPolygonPassThroughs) {
  const HctDeviceProcs& p = hctRenderState()->procs;
  EXPECT_EQ(p.moveTo, p.hostMoveTo);
  EXPECT_EQ(p.lineTo, p.hostLineTo);
  EXPECT_EQ(p.color, p.hostColor);
  EXPECT_EQ(p.lineweight, p.hostLineweight);
  EXPECT_EQ(p.polygon, hctPolygonPassThrough);
  EXPECT_EQ(p.polyPolygon, hctPolyPolygonPassThrough);
  EXPECT_NE(p.hostPolygon, nullptr);
  hctSetPolygonProc(nullptr);
  EXPECT_EQ(p.polygon, nullptr);
  EXPECT_EQ(p.hostPolygon, nullptr);
}

TEST_F(RenderTest, PolygonPassThroughForwardsAndEndsThePath) {
  HctRenderState* s = hctRenderState();
  const HctDevicePoint ring[3] = {{0, 0}, {10, 0}, {0, 10}};
  s->pen = {0, 0};
  s->penKnown = 1;
  s->procs.polygon(HctIndexPair{0, 2}, ring, device.userValue());
  EXPECT_EQ(device.text(), "polygon 0 0 10 0 0 10\n");
  EXPECT_EQ(s->penKnown, 0);  // the next stroke starts with a moveTo
}

TEST_F(RenderTest, EqualColoursCallTheProcedureOnce) {
  HctRect rect{0, 0, 100, 100};
  ASSERT_EQ(hctBeginView(&drawing, nullptr, &rect, nullptr, nullptr), 1);
  hctSelectColor(&drawing, 3);
  hctSelectColor(&drawing, 3);
  hctSelectColor(&drawing, -1);  // no call, but forces the next one through
  hctSelectColor(&drawing, 3);
  hctSelectColor(&drawing, 5);
  EXPECT_EQ(device.text(), "color 3\ncolor 3\ncolor 5\n");
  EXPECT_EQ(device.wrongUserValues(), 0);
}

TEST_F(RenderTest, LineweightRawCodeOrUnscaledDeviceWidth) {
  HctRect rect{0, 0, 100, 100};
  ASSERT_EQ(hctBeginView(&drawing, nullptr, &rect, nullptr, nullptr), 1);
  hctSetLineweightScale(-1.0);
  hctSelectLineweight(&drawing, 211);  // 2.11 mm unscaled: 2
  hctSelectLineweight(&drawing, 200);  // 2.00 mm: 2 again, no call
  hctSetLineweightScale(50.0);
  hctSelectLineweight(&drawing, 50);   // 0.50 x 50 = 25
  hctSetRawLineweights(1);
  hctSelectLineweight(&drawing, 35);
  hctSelectLineweight(&drawing, 7);    // not a standard code, but raw: passed as is
  EXPECT_EQ(device.text(), "lineweight 2\nlineweight 25\nlineweight 35\nlineweight 7\n");
}

// A work buffer grows in steps of 1,024 bytes and keeps what it held; a size it already
// holds hands back the same block.
TEST(RenderWorkBuffer, GrowsInWholeStepsKeepingItsBytes) {
  HctGrowBuffer buffer{};
  uint8_t* first = hctBufferReserve(&buffer, 1000);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(buffer.size, 1024u);
  for (size_t i = 0; i < 1024; ++i) first[i] = static_cast<uint8_t>(i * 7);
  EXPECT_EQ(hctBufferReserve(&buffer, 1024), first);
  uint8_t* grown = hctBufferReserve(&buffer, 1025);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(buffer.size, 2048u);
  for (size_t i = 0; i < 1024; ++i) ASSERT_EQ(grown[i], static_cast<uint8_t>(i * 7)) << i;
  hctSysFree(buffer.data);
}

TEST(ClipCodeTable, SmallestCommonCell) {
  uint8_t table[kHctClipCodeTableSize];
  hctBuildClipCodeTable(table);
  struct Case {
    int a, b, cell;
  } cases[] = {
      {0, 0, 0},    // one leaf
      {0, 1, 64},   // (100, 100)-(4200, 100): leaves 0 and 1 share cell 64
      {0, 9, 64},   // diagonal neighbours in one level-2 cell
      {0, 2, 80},   // next level-2 cell of the same quadrant
      {0, 63, 84},  // opposite quadrants
      {27, 36, 84},
      {63, 54, 79},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table[c.a * 64 + c.b], c.cell) << c.a << "," << c.b;
    EXPECT_EQ(table[c.b * 64 + c.a], c.cell) << c.b << "," << c.a;
  }
  EXPECT_EQ(hctCommonCell(64, 1), 64);
  EXPECT_EQ(hctCommonCell(200, 1), kHctRootCell);  // unknown code counts as the root
}

}  // namespace
