// A measuring pass leaving out an MText whose sized drawing lies inside the bounds gathered so
// far, against the same pass drawing every MText: the bounds come out the same bits, with the
// same primitives counted for the tick procedure, the same calls reaching the host and the
// same pattern state left, for MTexts of paragraphs, wrapped lines, attachments, stacks with
// and without bars, over-, under- and strike-through lines, colours and formatting codes, font
// commands (to shape and TrueType fonts, nested, to fonts missing and to fonts the search asks
// the host for every time), glyphs the host has no fill hull or no answer for, shape fonts
// (their strokes and arcs, with the pen down and up, across and in vertical columns from
// each side), frames asked for by a leader, a thickness, vertical and turned text, in blocks
// scaled, turned, mirrored, far out and overflowing the device, huge, inside, across and
// outside the earlier bounds; and MTexts of model space drawn through viewport records of a
// sheet, scaled, turned, mirrored, clipped, frozen, none, and overflowing the device in one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <span>
#include <string>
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
// with (null: none), the margin of a frame a leader asks for (0: none), whether its style's
// font is the shape font and the entity's thickness.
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
  bool shape = false;
  double thickness = 0;
  bool background = false;  // filled behind, two text heights past the block
};

// What a measuring left for what follows beside the bounds and ticks: the calls the host
// received and the pattern state (the last start, whether a restart is pending, the last
// sequence and the chain numbers taken).
struct LeftOver {
  std::vector<RecordedCall> calls;
  std::vector<uint64_t> pattern;
};

// Shape glyphs: box "A", "B" and "C", "g" reaching below the baseline, "O" a circle (an arc),
// "Q" a circle passed with the pen up (it draws nothing, its box is not widened) and a stroke
// after it.
const std::vector<text_render::ShapeSpec>& mtextShapes() {
  static const std::vector<text_render::ShapeSpec> shapes = [] {
    std::vector<text_render::ShapeSpec> all = text_render::boxShapes();
    all.push_back({81, "penupring", "2,8,(2,0),10,(2,000),1,8,(4,0),0"});
    return all;
  }();
  return shapes;
}

class MeasuredMTextSkip : public TrueTypeSkipTest {
 protected:
  void SetUp() override {
    TrueTypeSkipTest::SetUp();
    addFont("boxes.shx", text_render::shpText(10, 2, mtextShapes()));
    shaped = addStyle("SH", "boxes");
    shapedStanding = addStyle("SHV", "boxes", "", kHctStyleVertical);
  }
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
    data.style = c.shape ? (c.vertical ? shapedStanding : shaped) : c.vertical ? standing : upright;
    data.backgroundFlags = c.background ? kHctMTextBackgroundFill : 0;
    data.backgroundColour = 3;
    data.backgroundScale = 3;
    HctEntityHeader header{};
    header.type = kHctEntMText;
    header.flags = entityFlags;
    header.extrusion = HctPoint3d{0, 0, 1};
    header.thickness = c.thickness;
    if (c.frameMargin > 0) hctMTextFrameRequest() = HctMTextFrameRequest{upright, c.frameMargin};
    HctMatrix transform;
    hctMatrixSetIdentity(&transform);
    hctRenderState()->currentEntity = &header;
    EXPECT_EQ(hctDrawMTextEntity(drawing, header, &data, c.block != nullptr ? *c.block : transform, 1, 7, 5), 1);
    hctRenderState()->currentEntity = nullptr;
  }

  // A measuring pass that draws the MText once for its glyphs' hulls to be kept and for its
  // own box, then again, and an "i" after it, from the earlier bounds, with or without
  // leaving MTexts out; the calls the host received from the second drawing on in *left,
  // its glyph and font requests counted last, and the pattern state after it (set to another
  // start, sequence and chain number before, so that what the MText notes shows).
  Gathered measure(const MTextCase& c, const BoundsCase& earlier, bool skip, LeftOver* left) {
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
    state->pattern.previousStart = {-1, -2, -3};
    state->pattern.restartPending = 0;
    root->lastPatternSequence = 7;
    root->primitiveCounter = 40;
    SkipGlyphs::fontRequests = SkipGlyphs::calls = 0;
    draw(c, c.text);
    draw(c, "i");
    state->measuringPass = 0;
    left->calls = device.calls();
    left->calls.push_back(RecordedCall{"glyph and font requests", {SkipGlyphs::calls, SkipGlyphs::fontRequests}});
    const HctPoint3d& start = state->pattern.previousStart;
    left->pattern = {bitsOf(start.x), bitsOf(start.y), bitsOf(start.z), state->pattern.restartPending,
                     static_cast<uint64_t>(root->lastPatternSequence), static_cast<uint64_t>(root->primitiveCounter)};
    return {boundsBitsOf(root), hctTicksCounted() - ticks, hctMeasuredMTextsSkipped() - skipped};
  }

  // measure over every earlier bounds, without and with leaving MTexts out: the same bounds,
  // ticks, host calls and pattern state.
  void expectSameMeasured(const MTextCase& c, std::span<const BoundsCase> earlier = earlierBounds()) {
    LeftOver drawn;
    measured_skip::expectSameGathered(c.name, earlier, [&](const BoundsCase& b, bool skip) {
      LeftOver left;
      const Gathered gathered = measure(c, b, skip, &left);
      if (!skip) {
        drawn = left;
      } else {
        EXPECT_EQ(left.calls, drawn.calls);
        EXPECT_EQ(left.pattern, drawn.pattern);
      }
      return gathered;
    });
  }

  uint64_t skippedOf(const MTextCase& c, const BoundsCase& earlier) {
    LeftOver left;
    return measure(c, earlier, true, &left).skipped;
  }

  // A sheet (paper mode) whose viewport records 1 and up have the given matrices and
  // rectangles, and the skipped records of a layer frozen in some of them.
  void useViewports(std::span<const HctMatrix> matrices, std::span<const HctDeviceBox> rects, uint64_t skipMask) {
    HctViewState* view = hctViewOf(drawing);
    view->paperMode = 1;
    view->recordCount = static_cast<int32_t>(matrices.size()) + 1;
    view->skipMask = skipMask;
    view->enabledMask = ~uint64_t{0};
    for (size_t i = 0; i < matrices.size(); ++i) {
      view->records[i + 1] = view->records[0];
      view->records[i + 1].matrix = matrices[i];
      view->records[i + 1].clampedRect = rects[i];
    }
  }

  HctHandle shaped{}, shapedStanding{};
  uint8_t entityFlags = 0;  // of the MTexts drawn
};

const HctMatrix kScaledTurned = blockMatrix(3.5, pi / 5, 40, -12.25, false);
const HctMatrix kMirrored = blockMatrix(0.125, -pi / 3, 7, 9, true);
const HctMatrix kFar = blockMatrix(1e15, 0.3, 1e17, -1e17, false);
// Its MText's middle lands on the device, the far ends of its glyphs' strokes beyond the
// largest double.
const HctMatrix kOverflowing = blockMatrix(5e304, 0, 0, 0, false);

// The earlier bounds, and a millionth inside the MText's own box at each side: a stroke's end
// on its edge widens nothing, one a millionth beyond widens it.
std::span<const BoundsCase> strokeBounds() {
  static const std::vector<BoundsCase> bounds = [] {
    std::vector<BoundsCase> all(earlierBounds().begin(), earlierBounds().end());
    all.push_back({"a millionth higher at its bottom", 0, 1e-6, 1, 1});
    all.push_back({"a millionth in at its left", 1e-6, 0, 1, 1});
    all.push_back({"a millionth in at its right", 0, 0, 1 - 1e-6, 1});
    return all;
  }();
  return bounds;
}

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
      {"struck through", "A\\KgW\\k", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"struck through over trailing blanks", "\\KAg   \\k", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"over- and underlined over a stack with a bar", "\\L\\OA\\S1/2;g\\o W", {10, 20, 0}, 2.5, 0, 1, 0, false,
       nullptr, 0},
      {"underlined side by side", "\\LA\\S1#2;g", {10, 20, 0}, 2.5, 0, 7, 0, false, nullptr, 0},
      {"stacked over a bar in a block scaled and turned", "A\\S1/2;g", {2, 3, 0}, 1.5, 0, 1, 0.1, false,
       &kScaledTurned, 0},
      {"underlined, vertical", "\\LAgW\\PWA", {10, 20, 0}, 2.5, 0, 1, 0, true, nullptr, 0},
      {"underlined in a block far out", "\\LA\\S1/2;W", {0.5, 0.25, 0}, 1e-3, 0, 1, 0, false, &kFar, 0},
      {"coloured, overlined and stacked", "A\\C3;\\Og\\S1/2;{\\C5;W}", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"stacked over a bar and thick", "A\\S1/2;g", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0, false, 2},
      {"underlined and thick", "\\LAg", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0, false, 2},
      {"with a background", "AgW\\PA", {10, 20, 0}, 2.5, 0, 5, 0, false, nullptr, 0, false, 0, true},
      {"in a shape font", "ABg\\PCA", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0, true},
      {"in a shape font, wrapped", "AB gC Ag", {10, 20, 0}, 2.5, 6, 5, 0, false, nullptr, 0, true},
      {"in a shape font, lined and stacked", "\\LA\\S1/2;g\\l B\\OC\\S2#3;", {10, 20, 0}, 2.5, 0, 1, 0, false,
       nullptr, 0, true},
      {"in a shape font with an arc", "AOg", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0, true},
      {"in a shape font, vertical", "ABg\\PC", {10, 20, 0}, 2.5, 0, 1, 0, true, nullptr, 0, true},
      {"in a shape font, vertical and lined", "\\LAB\\OgC", {10, 20, 0}, 2.5, 0, 1, 0, true, nullptr, 0, true},
      {"in a shape font, turned", "gAB", {30, 5, 0}, 4, 0, 9, pi / 7, false, nullptr, 0, true},
      {"in a shape font in a mirrored block", "Ag", {100, 80, 0}, 20, 0, 2, 0, false, &kMirrored, 0, true},
      {"in a shape font in a block far out", "AB", {0.5, 0.25, 0}, 1e-3, 0, 1, 0, false, &kFar, 0, true},
      {"in a shape font in a block overflowing the device", "AB", {0.5, 0.25, 0}, 2.5, 0, 1, 0, false,
       &kOverflowing, 0, true},
      {"in a shape font and thick", "AB", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0, true, 2},
      {"in a shape font with an arc passed with the pen up", "AQOg", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0,
       true},
      {"in a shape font with arcs, turned and underlined", "\\LOAO\\l gQ", {30, 5, 0}, 4, 0, 9, pi / 7, false,
       nullptr, 0, true},
      {"in a shape font with arcs, vertical", "AO\\PQOg", {10, 20, 0}, 2.5, 0, 1, 0, true, nullptr, 0, true},
      {"in a shape font with arcs, stacked", "O\\SO/Q;g", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0, true},
      {"in a shape font, stacked over a circle", "g\\SA/O;", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0, true},
      {"in a shape font with arcs in a block scaled and turned", "OgQ", {2, 3, 0}, 1.5, 0, 1, 0.1, false,
       &kScaledTurned, 0, true},
      {"in a shape font with arcs in a block far out", "OQ", {0.5, 0.25, 0}, 1e-3, 0, 1, 0, false, &kFar, 0, true},
      {"in a shape font with arcs in a block overflowing the device", "AO", {0.5, 0.25, 0}, 2.5, 0, 1, 0, false,
       &kOverflowing, 0, true},
      {"a font command to a shape font", "A\\Fboxes;BOg\\Fskip.ttf|b1;gW", {10, 20, 0}, 2.5, 0, 1, 0, false,
       nullptr, 0},
      {"a font command from a shape font to a TrueType one", "A\\fskip.ttf|b1|i1;gW", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0,
       true},
      {"font commands in nested groups", "{\\Fboxes;A{\\Fskip.ttf|b1;g{\\Fboxes;O}W}Q}i", {10, 20, 0}, 2.5, 0, 1,
       0, false, nullptr, 0},
      {"a font command to a font missing", "A\\Fnofont;AOg\\Fnofont;B", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr,
       0},
      {"a font command the search asks the host for each time", "A\\FSKIP.TTF;gW", {10, 20, 0}, 2.5, 0, 1, 0,
       false, nullptr, 0},
      {"a font command, stacked and wrapped", "\\Fboxes;A\\S1/2;g O\\Fskip.ttf|b1; gW Ag", {10, 20, 0}, 2.5, 6,
       5, 0, false, nullptr, 0},
      {"a font command in a mirrored block", "W\\Fboxes;Og", {100, 80, 0}, 20, 0, 2, 0, false, &kMirrored, 0},
      {"a font command, vertical", "A\\Fboxes;BO\\PgQ", {10, 20, 0}, 2.5, 0, 1, 0, true, nullptr, 0},
      {"in a shape font with arcs, vertical and turned", "OAQ\\POg", {30, 5, 0}, 4, 0, 1, pi / 7, true, nullptr, 0,
       true},
      {"in a shape font with arcs, vertical in columns from the middle", "Og\\PAQO\\PO", {10, 20, 0}, 2.5, 0, 5, 0,
       true, nullptr, 0, true},
      {"in a shape font with arcs, vertical from the bottom right and lined", "\\LOA\\l\\PgO", {10, 20, 0}, 2.5, 0,
       9, 0, true, nullptr, 0, true},
      {"in a shape font with arcs, vertical and wrapped", "AO gQ OO", {10, 20, 0}, 2.5, 6, 1, 0, true, nullptr, 0,
       true},
      {"in a shape font with arcs, vertical in a mirrored block", "OgQ\\PO", {100, 80, 0}, 20, 0, 2, 0, true,
       &kMirrored, 0, true},
      {"in a shape font with arcs, vertical in a block scaled and turned", "AO\\PQg", {2, 3, 0}, 1.5, 0, 7, 0.1,
       true, &kScaledTurned, 0, true},
      {"in a shape font with arcs, vertical in a block far out", "OQ\\PO", {0.5, 0.25, 0}, 1e-3, 0, 1, 0, true,
       &kFar, 0, true},
      {"in a shape font with arcs, vertical in a block overflowing the device", "AO", {0.5, 0.25, 0}, 2.5, 0, 1, 0,
       true, &kOverflowing, 0, true},
      {"font commands, coloured", "A\\C3;\\Fboxes;O{\\C5;\\Fskip.ttf|b1;g}B\\C256;Q", {10, 20, 0}, 2.5, 0, 1, 0,
       false, nullptr, 0},
      {"font commands in a block scaled and turned", "g\\Fboxes;OA\\P\\Fskip.ttf|b1;W", {2, 3, 0}, 1.5, 0, 1, 0.1,
       false, &kScaledTurned, 0},
      {"a font command and a glyph without hull points", "A\\Fskip.ttf|b1;g W", {10, 20, 0}, 2.5, 0, 1, 0, false,
       nullptr, 0},
  };
  for (const MTextCase& c : texts) expectSameMeasured(c, strokeBounds());
}

// Viewport records of a sheet, each mapping drawing units to the device as record 0 does,
// scaled, turned and moved; one whose device the MTexts' glyphs overflow; a rectangle the
// MTexts lie far outside of.
const HctMatrix kViewScaled = blockMatrix(text_render::kDeviceScale * 0.5, 0, 2000, 300, false);
const HctMatrix kViewTurned = blockMatrix(text_render::kDeviceScale * 3, pi / 3, -500, 7000, false);
const HctMatrix kViewMirrored = blockMatrix(text_render::kDeviceScale * 0.25, -pi / 5, 100, 100, true);
const HctMatrix kViewOverflowing = blockMatrix(1e307, 0, 0, 0, false);
// Scaled so far that only what lies a little off the origin overflows the device.
const HctMatrix kViewVast = blockMatrix(1e308, 0, 0, 0, false);
constexpr HctDeviceBox kOpenRect{-1e9, -1e9, 1e9, 1e9};
constexpr HctDeviceBox kFarRect{-1e9, -1e9, -1e8, -1e8};

// A sheet of viewport records an MText of model space is drawn through (or, on paper, record
// 0 alone): their matrices and rectangles, the records a layer frozen there skips, and how
// many of an MText in a TrueType font and the "i" after it a pass that leaves MTexts out leaves
// out where the earlier bounds hold them and where they lie beside them (no viewport record
// gathers bounds, so there each earlier bounds gives the same; on paper record 0's do, where
// it is drawn).
struct SheetCase {
  const char* name;
  std::vector<HctMatrix> records;
  std::vector<HctDeviceBox> rects;
  uint64_t skipMask;
  bool onPaper;
  uint64_t skipped;
  uint64_t skippedBeside;
};

const std::vector<SheetCase>& sheets() {
  static const std::vector<SheetCase> all = {
      {"no viewport records", {}, {}, 0, false, 2, 2},
      {"one record, scaled", {kViewScaled}, {kOpenRect}, 0, false, 2, 2},
      {"scaled, turned and mirrored records", {kViewScaled, kViewTurned, kViewMirrored},
       {kOpenRect, kOpenRect, kOpenRect}, 0, false, 2, 2},
      {"a record the MText lies outside the rectangle of", {kViewScaled, kViewTurned}, {kFarRect, kOpenRect}, 0,
       false, 2, 2},
      {"a record whose device it overflows after one it fits", {kViewScaled, kViewOverflowing},
       {kOpenRect, kOpenRect}, 0, false, 0, 0},
      {"a record whose device it overflows before one it fits", {kViewOverflowing, kViewTurned},
       {kOpenRect, kOpenRect}, 0, false, 0, 0},
      {"the overflowing record frozen", {kViewScaled, kViewOverflowing}, {kOpenRect, kOpenRect}, uint64_t{1} << 2,
       false, 2, 2},
      {"every record frozen, one overflowing", {kViewOverflowing, kViewTurned}, {kOpenRect, kOpenRect},
       (uint64_t{1} << 1) | (uint64_t{1} << 2), false, 2, 2},
      {"a record whose device all but the origin overflows", {kViewScaled, kViewVast}, {kOpenRect, kOpenRect}, 0,
       false, 0, 0},
      {"on paper over records", {kViewScaled, kViewOverflowing}, {kOpenRect, kOpenRect}, 0, true, 2, 1},
      {"on paper, record 0 frozen", {kViewScaled}, {kOpenRect}, 1, true, 2, 2},
  };
  return all;
}

// MTexts of model space drawn through the viewport records of a sheet, where a record's device
// gathers no bounds: the sized drawing is left out only where every drawn record takes it
// finite, counting each stroke's tick in every record, and still the pass gathers the same
// bounds, counts the same ticks, makes the same calls and leaves the same pattern state.
TEST_F(MeasuredMTextSkip, LeavingMTextsOutThroughViewportsGathersTheSameBounds) {
  const MTextCase texts[] = {
      {"plain", "AgW\\PWi", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"coloured and stacked over a bar", "A\\C3;g\\S1/2;{\\C5;W}", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"underlined, turned", "\\LAg\\l W", {30, 5, 0}, 4, 0, 7, pi / 7, false, nullptr, 0},
      {"a glyph the host has not", "AXg", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
      {"in a block scaled and turned", "giW\\PA", {2, 3, 0}, 1.5, 0, 1, 0.1, false, &kScaledTurned, 0},
      {"underlined and thick", "\\LAg", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0, false, 2},
      {"with a background", "AgW\\PA", {10, 20, 0}, 2.5, 0, 5, 0, false, nullptr, 0, false, 0, true},
      {"in a shape font, lined and stacked", "\\LA\\S1/2;g\\l B\\OC\\S2#3;", {10, 20, 0}, 2.5, 0, 1, 0, false,
       nullptr, 0, true},
      {"in a shape font with arcs, the pen up and down", "AQOg", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0,
       true},
      {"in a shape font with arcs, vertical in a mirrored block", "OgQ\\PO", {100, 80, 0}, 20, 0, 2, 0, true,
       &kMirrored, 0, true},
      {"in a shape font in a block overflowing the device", "AB", {0.5, 0.25, 0}, 2.5, 0, 1, 0, false,
       &kOverflowing, 0, true},
      {"in a shape font, centred on the origin", "AB", {0, 0, 0}, 2.5, 0, 5, 0, false, nullptr, 0, true},
      {"a stack of empty parts, its bar alone, its middle on the origin", "\\S/;", {0, 0, 0}, 10, 0, 4, 0, false,
       nullptr, 0},
      {"in a shape font, stacked and so high its bar is not finite", "A\\S1/2;", {0, 0, 0}, 1.7e308, 0, 1, 0, false,
       nullptr, 0, true},
      {"a font command to a shape font", "A\\Fboxes;BOg\\Fskip.ttf|b1;gW", {10, 20, 0}, 2.5, 0, 1, 0, false,
       nullptr, 0},
  };
  const BoundsCase earlier[] = {earlierBounds()[0], earlierBounds()[14]};  // a tenth wider, none
  for (const SheetCase& sheet : sheets()) {
    SCOPED_TRACE(sheet.name);
    useViewports(sheet.records, sheet.rects, sheet.skipMask);
    entityFlags = sheet.onPaper ? kHctEntFlagPaperSpace : 0;
    for (const MTextCase& c : texts) expectSameMeasured(c, earlier);
  }
}

// Through the viewport records of each sheet, an MText in a TrueType font and the "i" after it
// are left out where every drawn record takes them finite (on paper, where record 0 is drawn
// and its bounds hold them).
TEST_F(MeasuredMTextSkip, MTextsThroughViewportsAreLeftOutWhereEveryRecordIsSure) {
  const MTextCase c{"plain", "AgW\\PWi", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0};
  const BoundsCase wider{"a tenth wider", -0.1, -0.1, 1.1, 1.1};
  const BoundsCase beside{"beside it", 2, 0, 3, 1};
  for (const SheetCase& sheet : sheets()) {
    SCOPED_TRACE(sheet.name);
    useViewports(sheet.records, sheet.rects, sheet.skipMask);
    entityFlags = sheet.onPaper ? kHctEntFlagPaperSpace : 0;
    EXPECT_EQ(skippedOf(c, wider), sheet.skipped);
    EXPECT_EQ(skippedOf(c, beside), sheet.skippedBeside);
  }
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
      {{"stacked over a bar", "A\\S1/2;g", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 2},
      {{"stacked over a bar after an escaped end", "A\\S1\\;/2;g", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 2},
      {{"stacked side by side", "A\\S1#2;g", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 2},
      {{"underlined", "\\LAg\\l W", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 2},
      {{"overlined", "A\\OgW\\o", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 2},
      {{"struck through over trailing blanks", "\\KAg   \\k", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 2},
      {{"underlined", "\\LAg\\l W", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, leftHalf, 1},
      {{"underlined, vertical", "\\LAgW\\PWA", {10, 20, 0}, 2.5, 0, 1, 0, true, nullptr, 0}, wider, 2},
      {{"coloured, overlined and stacked", "A\\C3;\\Og\\S1/2;{\\C5;W}", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0},
       wider, 2},
      {{"stacked over a bar and thick", "A\\S1/2;g", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0, false, 2}, wider, 1},
      {{"in a shape font", "ABg\\PCA", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0, true}, wider, 2},
      {{"in a shape font", "ABg\\PCA", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0, true}, leftHalf, 1},
      {{"in a shape font, lined and stacked", "\\LA\\S1/2;g\\l B\\OC\\S2#3;", {10, 20, 0}, 2.5, 0, 1, 0, false,
        nullptr, 0, true}, wider, 2},
      {{"in a shape font with an arc", "AOg", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0, true}, wider, 2},
      {{"in a shape font with an arc", "AOg", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0, true}, leftHalf, 1},
      {{"in a shape font with an arc passed with the pen up", "AQOg", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0,
        true}, wider, 2},
      {{"in a shape font, stacked over a circle", "g\\SA/O;", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0, true},
       wider, 2},
      {{"in a shape font with arcs, vertical", "AO\\PQOg", {10, 20, 0}, 2.5, 0, 1, 0, true, nullptr, 0, true}, wider,
       2},
      {{"in a shape font with arcs, vertical", "AO\\PQOg", {10, 20, 0}, 2.5, 0, 1, 0, true, nullptr, 0, true},
       leftHalf, 1},
      {{"in a shape font with arcs, vertical and turned", "OAQ\\POg", {30, 5, 0}, 4, 0, 1, pi / 7, true, nullptr, 0,
        true}, wider, 2},
      {{"in a shape font with arcs, vertical in columns from the middle", "Og\\PAQO\\PO", {10, 20, 0}, 2.5, 0, 5, 0,
        true, nullptr, 0, true}, wider, 2},
      {{"in a shape font with arcs, vertical from the middle right", "OA\\PgO", {10, 20, 0}, 2.5, 0, 6, 0, true,
        nullptr, 0, true}, wider, 2},
      {{"in a shape font with arcs, vertical in a mirrored block", "OgQ\\PO", {100, 80, 0}, 20, 0, 2, 0, true,
        &kMirrored, 0, true}, wider, 2},
      {{"in a shape font with arcs, vertical in a block scaled and turned", "AO\\PQg", {2, 3, 0}, 1.5, 0, 1, 0.1,
        true, &kScaledTurned, 0, true}, wider, 2},
      {{"in a shape font, vertical", "ABg\\PC", {10, 20, 0}, 2.5, 0, 1, 0, true, nullptr, 0, true}, wider, 2},
      {{"in a shape font, vertical and lined", "\\LAB\\OgC", {10, 20, 0}, 2.5, 0, 1, 0, true, nullptr, 0, true}, wider, 2},
      {{"a font command", "A\\Fskip.ttf|b1;gW", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 2},
      {{"a font command to a shape font", "A\\Fboxes;BOg\\Fskip.ttf|b1;gW", {10, 20, 0}, 2.5, 0, 1, 0, false,
        nullptr, 0}, wider, 2},
      {{"font commands in nested groups", "{\\Fboxes;A{\\Fskip.ttf|b1;g{\\Fboxes;O}W}Q}i", {10, 20, 0}, 2.5, 0,
        1, 0, false, nullptr, 0}, wider, 2},
      {{"a font command to a font missing", "A\\Fnofont;AOg\\Fnofont;B", {10, 20, 0}, 2.5, 0, 1, 0, false,
        nullptr, 0}, wider, 2},
      {{"font commands, coloured", "A\\C3;\\Fboxes;O{\\C5;\\Fskip.ttf|b1;g}B\\C256;Q", {10, 20, 0}, 2.5, 0, 1, 0,
        false, nullptr, 0}, wider, 2},
      {{"font commands in a block scaled and turned", "g\\Fboxes;OA\\P\\Fskip.ttf|b1;W", {2, 3, 0}, 1.5, 0, 1, 0.1,
        false, &kScaledTurned, 0}, wider, 2},
      {{"a font command and a glyph without hull points", "A\\Fskip.ttf|b1;g W", {10, 20, 0}, 2.5, 0, 1, 0, false,
        nullptr, 0}, wider, 2},
      {{"a font command the search asks the host for each time", "A\\FSKIP.TTF;gW", {10, 20, 0}, 2.5, 0, 1, 0,
        false, nullptr, 0}, wider, 1},
      {{"a hull of two points", "A|g", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 1},
      {{"a glyph the host has not", "AXg", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 1},
      {{"a hull not finite", "A&g", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 1},
      {{"a hull to be stroked", "A$g", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0}, wider, 1},
      {{"framed by a leader", "AgW", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0.75}, wider, 0},
      {{"with a background", "AgW", {10, 20, 0}, 2.5, 0, 1, 0, false, nullptr, 0, false, 0, true}, wider, 0},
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

// The procedures a sizing installs leave it unsure at every stroke (over- and underlines,
// shape glyphs) and every arc drawn with the pen down where it does not size strokes or the
// stroke comes without matrices; an arc drawn without matrices draws nothing but takes its
// chain number, and is noted as an arc's run of no strokes. They are put back at its end.
TEST_F(MeasuredMTextSkip, SizingLeavesStrokesAndArcsUnsure) {
  const HctGlyphProcs before = hctGlyphContext().procs;
  HctMatrix identity;
  hctMatrixSetIdentity(&identity);
  const auto stroke = [&] { hctGlyphContext().procs.segment(drawing, {0, 0, 0}, {1, 0, 0}, nullptr); };
  const auto arc = [&](const HctMatrix* transforms) {
    return [this, transforms] {
      hctGlyphContext().procs.arc(drawing, {0, 0, 0}, 0, 1, 1, transforms, 1, 0, nullptr, nullptr);
    };
  };
  const struct {
    const char* name;
    std::function<void()> draw;
    bool glyphStrokes;
    bool unsure;
  } cases[] = {{"a stroke", stroke, false, true},
               {"an arc with matrices", arc(&identity), false, true},
               {"a stroke without matrices", stroke, true, true},
               {"an arc without matrices", arc(nullptr), false, false},
               {"an arc without matrices where strokes are sized", arc(nullptr), true, false}};
  for (const auto& [name, draw, glyphStrokes, unsure] : cases) {
    SCOPED_TRACE(name);
    HctMTextSizing sizing;
    std::vector<HctMTextStrokeRun> runs;
    sizing.runs = &runs;
    sizing.glyphStrokes = glyphStrokes;
    {
      const HctMTextSizingScope scope(&sizing);
      draw();
    }
    EXPECT_EQ(sizing.unsure, unsure);
    if (!unsure) {
      ASSERT_EQ(runs.size(), 1u);
      EXPECT_TRUE(runs[0].arc);
      EXPECT_EQ(runs[0].count, 0u);
    }
    EXPECT_EQ(hctGlyphContext().procs.segment, before.segment);
    EXPECT_EQ(hctGlyphContext().procs.arc, before.arc);
    EXPECT_EQ(hctGlyphContext().procs.outlineGlyph, before.outlineGlyph);
  }
}

}  // namespace
