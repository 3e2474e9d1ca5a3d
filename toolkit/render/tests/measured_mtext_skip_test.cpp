// A measuring pass leaving out an MText whose sized drawing lies inside the bounds gathered so
// far, against the same pass drawing every MText: the bounds come out the same bits, with the
// same primitives counted for the tick procedure and the same calls reaching the host, for
// MTexts of paragraphs, wrapped lines, attachments, stacks, over- and underlines, colours and
// formatting codes, font commands, glyphs the host has no fill hull or no answer for, frames
// asked for by a leader, vertical and turned text, in blocks scaled, turned, mirrored and far
// out, huge, inside, across and outside the earlier bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/entity_records.h"
#include "toolkit/core/table_records.h"
#include "toolkit/render/detail/glyph_hull_cache.h"
#include "toolkit/render/detail/measured_mtext_skip.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/detail/solid_fill.h"
#include "toolkit/render/draw_budget.h"
#include "toolkit/render/mtext_draw.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/tests/measured_skip_support.h"
#include "toolkit/render/tests/test_values.h"
#include "toolkit/render/tests/text_render_support.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/text/glyph_stroker.h"

namespace {

using namespace measured_skip;
using std::numbers::pi;

// One MText of the table: its text, placement and layout, the block transform it is drawn
// with (null: none) and the margin of a frame a leader asks for (0: none).
struct MTextCase {
  const char* name;
  const char* text;
  HctPoint3d at;
  double height, width;  // width 0: no wrapping
  uint8_t attachment;
  double turn;  // of the x direction
  bool vertical;
  const HctMatrix* block;
  double frameMargin;
};

class MeasuredMTextSkip : public TrueTypeSkipTest {
 protected:
  void TearDown() override {
    hctUseMeasuredMTextSkip(true);
    hctRenderState()->currentEntity = nullptr;
    hctMTextFrameRequest() = HctMTextFrameRequest{};
    TrueTypeSkipTest::TearDown();
  }

  // Draws the MText as the entity walk draws it, the current entity set.
  void draw(const MTextCase& c, const char* text) {
    HctMTextData data{};
    std::strncpy(data.shortText, text, sizeof data.shortText - 1);
    data.insertion = c.at;
    data.xAxisDirection = HctPoint3d{std::cos(c.turn), std::sin(c.turn), 0};
    data.textHeight = c.height;
    data.rectangleWidth = c.width;
    data.attachment = c.attachment;
    data.drawingDirection = 1;
    data.lineSpacingStyle = 1;
    data.lineSpacingFactor = 1.0;
    data.style = c.vertical ? standing : upright;
    HctEntityHeader header{};
    header.type = kHctEntMText;
    header.extrusion = HctPoint3d{0, 0, 1};
    if (c.frameMargin > 0) hctMTextFrameRequest() = HctMTextFrameRequest{upright, c.frameMargin};
    HctMatrix transform;
    hctMatrixSetIdentity(&transform);
    hctRenderState()->currentEntity = &header;
    EXPECT_EQ(hctDrawMTextEntity(drawing, header, &data, c.block != nullptr ? *c.block : transform, 1, 7, 5), 1);
    hctRenderState()->currentEntity = nullptr;
  }

  // A measuring pass that draws the MText once for its glyphs' hulls to be kept and for its
  // own box, then again, and an "i" after it, from the earlier bounds, with or without
  // leaving MTexts out; the calls the host received from the second drawing on in *calls,
  // its glyph and font requests counted last.
  Gathered measure(const MTextCase& c, const BoundsCase& earlier, bool skip, std::vector<RecordedCall>* calls) {
    HctRenderState* state = hctRenderState();
    HctViewState* root = hctViewOf(drawing);
    state->measuringPass = 1;
    root->extentsGathered = 0;
    hctUseMeasuredMTextSkip(skip);
    const HctGlyphHullScope hulls;
    resetBounds(root);
    draw(c, c.text);
    const double x = root->boundsMinX, y = root->boundsMinY;
    setEarlierBounds(root, earlier, x, y, root->boundsMaxX - x, root->boundsMaxY - y);
    const uint64_t ticks = hctTicksCounted(), skipped = hctMeasuredMTextsSkipped();
    device.clear();
    root->tickCounter = 0;  // the tick procedure is called at the same counts in both passes
    SkipGlyphs::fontRequests = SkipGlyphs::calls = 0;
    draw(c, c.text);
    draw(c, "i");
    state->measuringPass = 0;
    *calls = device.calls();
    calls->push_back(RecordedCall{"glyph and font requests", {SkipGlyphs::calls, SkipGlyphs::fontRequests}});
    return {boundsBitsOf(root), hctTicksCounted() - ticks, hctMeasuredMTextsSkipped() - skipped};
  }

  // measure over every earlier bounds, without and with leaving MTexts out: the same bounds,
  // ticks and host calls.
  void expectSameMeasured(const MTextCase& c) {
    std::vector<RecordedCall> drawnCalls;
    measured_skip::expectSameGathered(c.name, earlierBounds(), [&](const BoundsCase& b, bool skip) {
      std::vector<RecordedCall> calls;
      const Gathered gathered = measure(c, b, skip, &calls);
      if (!skip)
        drawnCalls = calls;
      else
        EXPECT_EQ(calls, drawnCalls);
      return gathered;
    });
  }

  uint64_t skippedOf(const MTextCase& c, const BoundsCase& earlier) {
    std::vector<RecordedCall> calls;
    return measure(c, earlier, true, &calls).skipped;
  }

};

const HctMatrix kScaledTurned = blockMatrix(3.5, pi / 5, 40, -12.25, false);
const HctMatrix kMirrored = blockMatrix(0.125, -pi / 3, 7, 9, true);
const HctMatrix kFar = blockMatrix(1e15, 0.3, 1e17, -1e17, false);

TEST_F(MeasuredMTextSkip, LeavingMTextsOutGathersTheSameBounds) {
  const MTextCase texts[] = {
      {"plain", "AgW", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"paragraphs", "Ag\\PWi\\P-A", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"wrapped", "Ag Wg Ai gW AA i", {10, 20, 0}, 2.5, 6, 1, 0, false, nullptr, 0},
      {"centred in the middle", "AgW\\PA", {10, 20, 0}, 2.5, 0, 5, 0, false, nullptr, 0},
      {"right at the bottom", "AgW\\PA  ", {10, 20, 0}, 2.5, 0, 9, 0, false, nullptr, 0},
      {"spaces and a pen moved back", "A -gi W", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"spaces alone", "  ", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"stacked over a bar", "A\\S1/2;g", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"stacked over a bar after an escaped end", "A\\S1\\;/2;g", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"stacked side by side", "A\\S1#2;g", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"stacked without a bar", "A\\SW^g;i", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"stacked without a bar over a glyph the host has not", "A\\SX^g;", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"underlined", "\\LAg\\l W", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"overlined", "A\\OgW\\o", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"coloured", "A\\C3;g{\\C5;W}i\\C256;A", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"formatted", "{\\H2x;A}\\W0.5;g\\Q15;W\\T1.5;Ai\\A1;g", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"a font command", "A\\Fskip.ttf|b1;gW", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"a hull of two points", "A|g", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"a glyph the host has not", "AXg", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"a hull not finite", "A&g", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"a hull to be stroked", "A$g", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"framed by a leader", "AgW", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0.75},
      {"vertical", "AgW\\PWA", {10, 20, 0}, 2.5, 0, 1, 0, true, nullptr, 0},
      {"vertical with a glyph the host has not", "AgXW", {10, 20, 0}, 2.5, 0, 1, 0, true, nullptr, 0},
      {"turned", "Wig\\PA", {30, 5, 0}, 4, 0, 7, pi / 7, false, nullptr, 0},
      {"upside down", "gAi", {30, 5, 0}, 4, 0, 3, pi, false, nullptr, 0},
      {"in a block scaled and turned", "giW\\PA", {2, 3, 0}, 1.5, 0, 1, 0.1, false, &kScaledTurned, 0},
      {"in a mirrored block", "Wg", {100, 80, 0}, 20, 0, 2, 0, false, &kMirrored, 0},
      {"in a block far out", "AW", {0.5, 0.25, 0}, 1e-3, 0, 1, 0, false, &kFar, 0},
      {"huge", "gW\\PA", {1e13, -1e14, 0}, 1e12, 0, 1, 0.5, false, nullptr, 0},
  };
  for (const MTextCase& c : texts) expectSameMeasured(c);
}

// The MTexts the bounds hold are left out, so the comparison above sees the skipping: the
// MText where the earlier bounds hold it and nothing keeps it from being sized, the "i" after
// it wherever the MText's own bounds hold it (not below the taller first line of the
// formatted text, nor beside the centred one; never framed, as each MText here is).
TEST_F(MeasuredMTextSkip, MTextsInsideTheBoundsAreLeftOut) {
  const BoundsCase wider{"a tenth wider", -0.1, -0.1, 1.1, 1.1};
  const BoundsCase leftHalf{"its left half", -0.1, -0.1, 0.5, 1.1};
  const struct {
    MTextCase text;
    const BoundsCase& earlier;
    uint64_t skipped;  // of the MText and the "i" after it
  } cases[] = {
      {{"plain", "AgW", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 2},
      {{"plain", "AgW", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, leftHalf, 1},
      {{"wrapped", "Ag Wg Ai gW AA i", {10, 20, 0}, 2.5, 6, 1, 0, false, nullptr, 0}, wider, 2},
      {{"coloured", "A\\C3;g{\\C5;W}i", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 2},
      {{"formatted", "{\\H2x;A}\\W0.5;g\\Q15;W", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 1},
      {{"stacked without a bar", "A\\SW^g;i", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 2},
      {{"vertical", "AgW\\PWA", {10, 20, 0}, 2.5, 0, 1, 0, true, nullptr, 0}, wider, 2},
      {{"in a mirrored block", "Wg", {100, 80, 0}, 20, 0, 2, 0, false, &kMirrored, 0}, wider, 1},
      {{"stacked over a bar", "A\\S1/2;g", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 1},
      {{"stacked over a bar after an escaped end", "A\\S1\\;/2;g", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 1},
      {{"underlined", "\\LAg\\l W", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 1},
      {{"a font command", "A\\Fskip.ttf|b1;gW", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 1},
      {{"a hull of two points", "A|g", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 1},
      {{"a glyph the host has not", "AXg", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 1},
      {{"a hull not finite", "A&g", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 1},
      {{"a hull to be stroked", "A$g", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 1},
      {{"framed by a leader", "AgW", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0.75}, wider, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.name) + ", earlier bounds " + c.earlier.name);
    EXPECT_EQ(skippedOf(c.text, c.earlier), c.skipped);
  }
}

// A left-out MText does to the pass what its drawing does beyond the bounds: the glyphs'
// position stack an earlier text left full is empty after it; and none is left out outside a
// measuring pass, or where the pass's fills are drawn as fills (the shortcut off: its host
// sees every glyph).
TEST_F(MeasuredMTextSkip, ALeftOutMTextLeavesThePassAsItsDrawingDoes) {
  const MTextCase c{"", "Ag\\PW", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0};
  HctViewState* root = hctViewOf(drawing);
  resetBounds(root);
  hctWidenBounds(root, -1e9, -1e9);
  hctWidenBounds(root, 1e9, 1e9);
  const uint64_t before = hctMeasuredMTextsSkipped();
  draw(c, c.text);  // not measuring
  EXPECT_EQ(hctMeasuredMTextsSkipped(), before);
  hctRenderState()->measuringPass = 1;
  {
    const HctGlyphHullScope hulls;
    draw(c, c.text);
    hctGlyphContext().stackDepth = 1;  // two positions an earlier glyph pushed
    draw(c, c.text);
    EXPECT_EQ(hctMeasuredMTextsSkipped(), before + 2);
    EXPECT_EQ(hctGlyphContext().stackDepth, -1);
    hctUseMeasuredRings(false);
    draw(c, c.text);
    hctUseMeasuredRings(true);
    EXPECT_EQ(hctMeasuredMTextsSkipped(), before + 2);
  }
  hctRenderState()->measuringPass = 0;
}

// The procedures a sizing installs leave it unsure at every stroke or arc drawn (over- and
// underlines, shape glyphs), and are put back at its end.
TEST_F(MeasuredMTextSkip, SizingLeavesStrokesAndArcsUnsure) {
  const HctGlyphProcs before = hctGlyphContext().procs;
  const auto stroke = [&] {
    hctGlyphContext().procs.segment(drawing, {0, 0, 0}, {1, 0, 0}, nullptr);
  };
  const auto arc = [&] {
    hctGlyphContext().procs.arc(drawing, {0, 0, 0}, 0, 1, 1, nullptr, 1, 0, nullptr, nullptr);
  };
  for (const auto& [name, draw] : {std::pair<const char*, std::function<void()>>{"a stroke", stroke}, {"an arc", arc}}) {
    SCOPED_TRACE(name);
    HctMTextSizing sizing;
    {
      const HctMTextSizingScope scope(&sizing);
      draw();
    }
    EXPECT_TRUE(sizing.unsure);
    EXPECT_EQ(hctGlyphContext().procs.segment, before.segment);
    EXPECT_EQ(hctGlyphContext().procs.arc, before.arc);
    EXPECT_EQ(hctGlyphContext().procs.outlineGlyph, before.outlineGlyph);
  }
}

}  // namespace
