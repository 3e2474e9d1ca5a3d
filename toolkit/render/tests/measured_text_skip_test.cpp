// A measuring pass leaving out a TrueType text whose kept hulls place it inside the bounds
// gathered so far, against the same pass drawing every text: the bounds come out the same
// bits, with the same primitives counted for the tick procedure, for texts inside, across
// and outside the earlier bounds (around, on, within and beside the text's own box), turned,
// mirrored, obliqued, backwards, upside down, vertical, placed by a block's transform, and
// for bounds empty, at 1e20 or infinite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/table_records.h"
#include "toolkit/render/detail/glyph_hull_cache.h"
#include "toolkit/render/detail/measured_text_skip.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/detail/solid_fill.h"
#include "toolkit/render/detail/text_line.h"
#include "toolkit/render/draw_budget.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/tests/measured_skip_support.h"
#include "toolkit/render/tests/test_values.h"
#include "toolkit/render/tests/text_render_support.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/text/glyph_stroker.h"

namespace {

using namespace measured_skip;

constexpr double kPi = std::numbers::pi;


// One text of the table: its string, placement and style, and the block transform it is
// drawn with (null: none).
struct TextCase {
  const char* name;
  const char* text;
  HctPoint3d at;
  double height, rotation, widthFactor, oblique;
  uint8_t generationFlags;
  bool vertical;
  const HctMatrix* block;
};

class MeasuredTextSkip : public TrueTypeSkipTest {
 protected:
  void TearDown() override {
    hctUseMeasuredTextSkip(true);
    TrueTypeSkipTest::TearDown();
  }

  void draw(const TextCase& c, const char* text) {
    HctTextData data = textData(text, c.height, c.at, c.rotation, c.vertical ? standing : upright);
    data.widthFactor = c.widthFactor;
    data.obliqueAngle = c.oblique;
    data.generationFlags = c.generationFlags;
    HctEntityHeader header{};
    header.type = kHctEntText;
    header.extrusion = HctPoint3d{0, 0, 1};
    ASSERT_EQ(hctDrawTextEntity(drawing, &header, &data, c.block, nullptr), 1);
  }

  // A measuring pass that draws the text once for its glyphs' hulls to be kept and for its
  // own box, then again, and an "i" after it, from the earlier bounds, with or without
  // leaving texts out.
  Gathered measure(const TextCase& c, const BoundsCase& earlier, bool skip) {
    HctRenderState* state = hctRenderState();
    HctViewState* root = hctViewOf(drawing);
    state->measuringPass = 1;
    root->extentsGathered = 0;
    hctUseMeasuredTextSkip(skip);
    const HctGlyphHullScope hulls;
    resetBounds(root);
    draw(c, c.text);
    const double x = root->boundsMinX, y = root->boundsMinY;
    setEarlierBounds(root, earlier, x, y, root->boundsMaxX - x, root->boundsMaxY - y);
    const uint64_t ticks = hctTicksCounted(), skipped = hctMeasuredTextsSkipped();
    draw(c, c.text);
    draw(c, "i");
    state->measuringPass = 0;
    return {boundsBitsOf(root), hctTicksCounted() - ticks, hctMeasuredTextsSkipped() - skipped};
  }

  // Bounds gathered already that hold every text the tests draw.
  void boundsAroundEverything() {
    HctViewState* root = hctViewOf(drawing);
    root->extentsGathered = 0;
    resetBounds(root);
    hctWidenBounds(root, -1e9, -1e9);
    hctWidenBounds(root, 1e9, 1e9);
  }

};

TEST_F(MeasuredTextSkip, LeavingTextsOutGathersTheSameBounds) {
  const HctMatrix scaledTurned = blockMatrix(3.5, kPi / 5, 40, -12.25, false);
  const HctMatrix mirroredBlock = blockMatrix(0.125, -kPi / 3, 7, 9, true);
  const HctMatrix farBlock = blockMatrix(1e15, 0.3, 1e17, -1e17, false);
  const TextCase texts[] = {
      {"plain", "AgW", {10, 20, 0}, 2.5, 0, 1, 0, 0, false, nullptr},
      {"with spaces and a pen moved back", "A -gi W", {10, 20, 0}, 2.5, 0, 1, 0, 0, false, nullptr},
      {"spaces alone", "   ", {10, 20, 0}, 2.5, 0, 1, 0, 0, false, nullptr},
      {"reaching back before its start", "WA", {10, 20, 0}, 2.5, 0, 1, 0, 0, false, nullptr},
      {"turned", "Wig", {30, 5, 0}, 4, kPi / 7, 1, 0, 0, false, nullptr},
      {"turned a half", "gAi", {30, 5, 0}, 4, kPi, 1, 0, 0, false, nullptr},
      {"narrow and obliqued", "WWg", {12, 12, 0}, 1.75, 0.2, 0.6, 0.35, 0, false, nullptr},
      {"mirrored by the width factor", "Ag-W", {12, 12, 0}, 3, 0, -1.3, 0, 0, false, nullptr},
      {"backwards", "Agi", {12, 12, 0}, 3, 0, 1, 0, kHctTextBackward, false, nullptr},
      {"upside down", "Agi", {12, 12, 0}, 3, 0.4, 1, 0, kHctTextUpsideDown, false, nullptr},
      {"vertical", "AgW", {12, 12, 0}, 3, 0, 1, 0, 0, true, nullptr},
      {"in a block scaled and turned", "giW", {2, 3, 0}, 1.5, 0.1, 1, 0, 0, false, &scaledTurned},
      {"in a mirrored block", "Wg", {100, 80, 0}, 20, 0, 1, 0, 0, false, &mirroredBlock},
      {"in a block far out", "AW", {0.5, 0.25, 0}, 1e-3, 0, 1, 0, 0, false, &farBlock},
      {"huge", "gW", {1e13, -1e14, 0}, 1e12, 0.5, 1, 0, 0, false, nullptr},
  };
  for (const TextCase& c : texts)
    measured_skip::expectSameGathered(c.name, earlierBounds(), [&](const BoundsCase& b, bool skip) {
      return measure(c, b, skip);
    });
}

// The texts the bounds hold are left out, so the comparison above sees the skipping: the
// text where the earlier bounds hold it, the "i" after it wherever the text's own bounds do.
TEST_F(MeasuredTextSkip, TextsInsideTheBoundsAreLeftOut) {
  const TextCase inside{"inside", "A -gi W", {10, 20, 0}, 2.5, 0, 1, 0, 0, false, nullptr};
  const struct {
    const char* name;
    BoundsCase earlier;
    uint64_t skipped;  // of the text and the "i" after it
  } cases[] = {
      {"a tenth wider", {"", -0.1, -0.1, 1.1, 1.1}, 2},
      {"its left half", {"", -0.1, -0.1, 0.5, 1.1}, 1},
      {"none", {"", 1, 0, -1, 0}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(measure(inside, c.earlier, true).skipped, c.skipped);
  }
}

// Only the measuring pass leaves texts out, and only those whose glyphs' hulls are kept: the
// first drawing of a text asks the host for them.
TEST_F(MeasuredTextSkip, OnlyKeptHullsInAMeasuringPassLeaveATextOut) {
  const TextCase c{"", "Ag", {10, 20, 0}, 2.5, 0, 1, 0, 0, false, nullptr};
  boundsAroundEverything();
  const uint64_t before = hctMeasuredTextsSkipped();
  draw(c, c.text);  // not measuring
  hctRenderState()->measuringPass = 1;
  draw(c, c.text);  // no scope keeps hulls
  {
    const HctGlyphHullScope hulls;
    SkipGlyphs::calls = 0;
    draw(c, c.text);
    EXPECT_EQ(SkipGlyphs::calls, 2);
    EXPECT_EQ(hctMeasuredTextsSkipped(), before);
    draw(c, c.text);
    EXPECT_EQ(SkipGlyphs::calls, 2);
    EXPECT_EQ(hctMeasuredTextsSkipped(), before + 1);
    draw(c, "%%uAg");  // an underline is drawn
    draw(c, "\\U+0041");
    EXPECT_EQ(hctMeasuredTextsSkipped(), before + 1);
  }
  hctRenderState()->measuringPass = 0;
}

// A text left out does to the pass what its drawing does beyond the bounds: the glyphs'
// position stack an earlier text left full is empty after it; and none is left out where the
// pass's fills are drawn as fills (the shortcut off: its host sees every glyph).
TEST_F(MeasuredTextSkip, ALeftOutTextLeavesThePassAsItsDrawingDoes) {
  const TextCase c{"", "Ag", {10, 20, 0}, 2.5, 0, 1, 0, 0, false, nullptr};
  boundsAroundEverything();
  hctRenderState()->measuringPass = 1;
  {
    const HctGlyphHullScope hulls;
    draw(c, c.text);
    const uint64_t before = hctMeasuredTextsSkipped();
    hctGlyphContext().stackDepth = 1;  // two positions an earlier glyph pushed
    draw(c, c.text);
    EXPECT_EQ(hctMeasuredTextsSkipped(), before + 1);
    EXPECT_EQ(hctGlyphContext().stackDepth, -1);
    hctUseMeasuredRings(false);
    draw(c, c.text);
    hctUseMeasuredRings(true);
    EXPECT_EQ(hctMeasuredTextsSkipped(), before + 1);
  }
  hctRenderState()->measuringPass = 0;
}

}  // namespace
