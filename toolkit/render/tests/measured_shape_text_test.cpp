// A measuring pass leaving out a shape-font text whose segments' ends all land inside the
// bounds gathered so far, against the same pass drawing every text: the bounds come out the
// same bits, with the same primitives counted for the tick procedure and the same pattern
// state, position stack and chain count left for what follows, for texts inside, on, across and
// outside the earlier bounds, in every alignment, narrow, obliqued, turned, mirrored, backwards,
// upside down, vertical, with over- and underlines, symbols, a big font, unknown characters,
// subshapes, scales, the position stack and arcs, placed by blocks and far out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/table_records.h"
#include "toolkit/render/detail/measured_text_skip.h"
#include "toolkit/render/detail/primitive_output.h"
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

// Named: the tests of a folder are built in batches of files.
namespace measured_shape_text_test {

using namespace measured_skip;
using text_render::ShapeSpec;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Glyphs of every kind of stroke: "A" a box on the baseline, "g" reaching below it, "L" one stroke
// down and back from its top right, "W" reaching back before its pen, "T" drawn a third of its units (ends that are not whole units), "P" a
// stroke from a pushed position and back, "U" pushing a position the next "Q" pops, "S" the "A"
// as a subshape, "V" with moves for vertical text only, "O" an arc, "b" a bulge, 127-129 the
// symbols, "?" the glyph of unknown characters; arcs of every kind: "C" an octant arc turning
// clockwise, "F" a fractional arc, "R" a run of bulges, "N" bulges either way round, "B" an arc
// with the pen up before a stroke, "D" an arc of radius 255.
const std::vector<ShapeSpec>& skipShapes() {
  static const std::vector<ShapeSpec> shapes = {
      {32, "space", "2,8,(8,0),0"},
      {63, "question", "1,8,(4,10),2,8,(2,-10),0"},
      {65, "boxa", "1,8,(8,0),8,(0,10),8,(-8,0),8,(0,-10),2,8,(8,0),0"},
      {76, "down", "2,8,(4,10),1,8,(-4,-13),2,8,(8,3),0"},
      {79, "ring", "2,8,(2,0),1,10,(2,000),2,8,(4,0),0"},
      {80, "push", "5,1,8,(4,9),6,2,8,(7,0),0"},
      {81, "pop", "6,1,8,(2,2),2,8,(5,-2),0"},
      {83, "sub", "7,65,2,8,(2,0),0"},
      {84, "third", "3,3,1,8,(7,10),8,(5,-10),2,8,(1,0),4,3,0"},
      {85, "keep", "1,8,(3,3),5,2,8,(4,-3),0"},
      {86, "standing", "14,8,(-3,-12),1,8,(6,6),014,2,8,(3,-7),0"},
      {87, "wide", "2,8,(-3,0),1,8,(12,7),8,(-2,-7),2,8,(2,0),0"},
      {67, "clockwise", "2,8,(6,2),1,10,(3,-034),2,8,(4,0),0"},
      {70, "fraction", "2,8,(6,2),1,11,(40,200,0,3,012),2,8,(3,0),0"},
      {82, "bulges", "1,13,(4,4,60),(4,-4,-90),(0,0),2,8,(1,0),0"},
      {78, "round", "1,12,(0,6,-127),8,(3,0),12,(0,-6,70),2,8,(2,0),0"},
      {66, "lifted", "2,8,(6,3),10,(3,044),1,8,(2,4),2,8,(4,-7),0"},
      {68, "large", "1,10,(255,004),0"},
      {98, "bulge", "1,12,(6,0,127),0"},
      {103, "boxg", "2,8,(0,-3),1,8,(8,0),8,(0,13),8,(-8,0),8,(0,-13),2,8,(8,3),0"},
      {127, "three", "1,8,(0,3),2,8,(4,-3),0"},
      {128, "four", "1,8,(0,4),2,8,(4,-4),0"},
      {129, "five", "1,8,(0,5),2,8,(4,-5),0"},
  };
  return shapes;
}

// The tick procedure's calls answer "stop" from the stopAt-th since it was armed on (0: never).
struct Stopping {
  static inline bool armed = false;
  static inline int calls = 0;
  static inline int stopAt = 0;
  static int32_t proc(void*) { return armed && stopAt != 0 && ++calls >= stopAt ? 1 : 0; }
};

enum class Font { Plain, Vertical, Big };

// One text of the table: its string, placement, style and alignment, the block transform it
// is drawn with (null: none) and the view's curve scale (0: as it is).
struct TextCase {
  const char* name;
  const char* text;
  HctPoint3d at;
  double height = 2.5, rotation = 0, widthFactor = 1, oblique = 0;
  uint8_t generationFlags = 0;
  Font font = Font::Plain;
  const HctMatrix* block = nullptr;
  uint8_t horizontal = 0, vertical = 0;
  HctPoint2d alignment{};
  double curveScale = 0;
};

// What one measuring left behind: the bounds, the ticks, the texts left out and the state the
// pass keeps for what follows (the pattern's last start and sequence, the chains counted, the
// position stack and the pen), after the text and after the "A" after it.
struct Left {
  std::vector<uint64_t> boundsBits;
  uint64_t ticks;
  uint64_t skipped;
  std::vector<uint64_t> state;
};

class MeasuredShapeText : public text_render::TextRenderTest {
 protected:
  void SetUp() override {
    TextRenderTest::SetUp();
    Stopping::stopAt = 0;
    hctSetStopProc(Stopping::proc);
    hctSetEntityFilterProc(nullptr);
    hctSetEntityDrawProc(nullptr);
    addFont("skip.shx", text_render::shpText(10, 3, skipShapes()));
    addFont("big.shx", "*BIGFONT 1,1,081,082\n*0,5,big\n8,0,0,0,0\n*08140,7,w\n1,8,(0,8),2,8,(4,-8),0\n");
    plain = addStyle("SK", "skip");
    standing = addStyle("SKV", "skip", "", kHctStyleVertical);
    withBig = addStyle("SKB", "skip", "big");
    ASSERT_EQ(hctCreateHeader(drawing), 1);
  }
  void TearDown() override {
    hctUseMeasuredTextSkip(true);
    hctSetStopProc(nullptr);
    hctRenderState()->currentEntity = nullptr;
    TextRenderTest::TearDown();
  }

  void draw(const TextCase& c, const char* text) {
    const HctHandle style = c.font == Font::Vertical ? standing : c.font == Font::Big ? withBig : plain;
    HctTextData data = textData(text, c.height, c.at, c.rotation, style);
    data.widthFactor = c.widthFactor;
    data.obliqueAngle = c.oblique;
    data.generationFlags = c.generationFlags;
    data.horizontalAlignment = c.horizontal;
    data.verticalAlignment = c.vertical;
    data.alignment = c.alignment;
    HctEntityHeader header = entity;
    header.type = kHctEntText;
    // The current entity, as the drawing's walk makes it.
    hctRenderState()->currentEntity = current != nullptr ? current : &header;
    ASSERT_EQ(hctDrawTextEntity(drawing, &header, &data, c.block, nullptr), 1);
    hctRenderState()->currentEntity = nullptr;
  }

  std::vector<uint64_t> stateBits() const {
    const HctRenderState* state = hctRenderState();
    const HctViewState* view = hctViewOf(drawing);
    const HctGlyphContext& glyphs = hctGlyphContext();
    std::vector<uint64_t> bits = {bitsOf(state->pattern.previousStart.x), bitsOf(state->pattern.previousStart.y),
                                  bitsOf(state->pattern.previousStart.z), state->pattern.restartPending,
                                  static_cast<uint64_t>(glyphs.stackDepth + 1), static_cast<uint64_t>(glyphs.penDown)};
    for (int i = 0; i <= glyphs.stackDepth; ++i) {
      bits.push_back(bitsOf(glyphs.stackX[i]));
      bits.push_back(bitsOf(glyphs.stackY[i]));
    }
    bits.push_back(static_cast<uint64_t>(view->lastPatternSequence));
    bits.push_back(static_cast<uint64_t>(view->primitiveCounter));
    bits.push_back(static_cast<uint64_t>(view->tickCounter));
    return bits;
  }

  // A measuring pass that draws the text once for its own box, then again, and an "A" after it,
  // from the earlier bounds, with or without leaving texts out. The pattern state is set to
  // another start and sequence before, so that what the texts note shows: the sequence the
  // text's first arc takes, so that what its strokes before the arc note shows too.
  Left measure(const TextCase& c, const BoundsCase& earlier, bool skip) {
    HctRenderState* state = hctRenderState();
    HctViewState* root = hctViewOf(drawing);
    state->measuringPass = 1;
    root->extentsGathered = 0;
    root->tickCounter = 0;
    root->primitiveCounter = 0;
    state->drawStopped = 0;
    Stopping::armed = false;
    hctUseMeasuredTextSkip(skip);
    const double curveScale = root->curveScale;
    if (c.curveScale != 0) root->curveScale = c.curveScale;
    resetBounds(root);
    draw(c, c.text);
    const double x = root->boundsMinX, y = root->boundsMinY;
    setEarlierBounds(root, earlier, x, y, root->boundsMaxX - x, root->boundsMaxY - y);
    state->pattern.previousStart = {-1, -2, -3};
    state->pattern.restartPending = 0;
    root->lastPatternSequence = root->primitiveCounter + 1;
    const uint64_t ticks = hctTicksCounted(), skipped = hctMeasuredTextsSkipped();
    Stopping::calls = 0;
    Stopping::armed = true;
    draw(c, c.text);
    std::vector<uint64_t> bits = stateBits();
    draw(c, "A");
    const std::vector<uint64_t> after = stateBits();
    bits.insert(bits.end(), after.begin(), after.end());
    Left left{boundsBitsOf(root), hctTicksCounted() - ticks, hctMeasuredTextsSkipped() - skipped, bits};
    Stopping::armed = false;
    root->curveScale = curveScale;
    state->measuringPass = 0;
    return left;
  }

  // measure without and with leaving texts out, for each earlier bounds: the same of all.
  void expectSameLeft(const TextCase& c, std::span<const BoundsCase> earlier) {
    for (const BoundsCase& b : earlier) {
      SCOPED_TRACE(std::string(c.name) + ", earlier bounds " + b.name);
      const Left drawn = measure(c, b, false);
      const Left left = measure(c, b, true);
      EXPECT_EQ(left.boundsBits, drawn.boundsBits);
      EXPECT_EQ(left.ticks, drawn.ticks);
      EXPECT_EQ(left.state, drawn.state);
      EXPECT_EQ(drawn.skipped, 0u);
    }
  }

  HctEntityHeader entity{};                 // the text's header
  const HctEntityHeader* current = nullptr;  // the current entity instead of the text's
  HctHandle plain{}, standing{}, withBig{};
};

void coveringFont(HctFontRequest* request, uint32_t, void*) {
  request->found = 1;
  std::snprintf(request->faceName, sizeof request->faceName, "Covering Sans");
}

// From wider than the text's own box to a millionth inside it, cut on each side, halves,
// beside it, none, a half plane and everything.
const BoundsCase kEarlier[] = {
    {"a tenth wider", -0.1, -0.1, 1.1, 1.1},
    {"its own", 0, 0, 1, 1},
    {"a hundredth narrower", 0.01, 0.01, 0.99, 0.99},
    {"a millionth lower", 0, 0, 1, 1 - 1e-6},
    {"a millionth higher at its bottom", 0, 1e-6, 1, 1},
    {"a millionth in at its left", 1e-6, 0, 1, 1},
    {"a millionth in at its right", 0, 0, 1 - 1e-6, 1},
    {"cut a hundredth at its bottom", -0.1, 0.01, 1.1, 1.1},
    {"cut a hundredth at its top", -0.1, -0.1, 1.1, 0.99},
    {"cut a hundredth at its left", 0.01, -0.1, 1.1, 1.1},
    {"cut a hundredth at its right", -0.1, -0.1, 0.99, 1.1},
    {"its left half", -0.1, -0.1, 0.5, 1.1},
    {"its upper half", -0.1, 0.5, 1.1, 1.1},
    {"beside it", 2, 0, 3, 1},
    {"its width to its right", 1, 0, 2, 1},
    {"none", 1, 0, -1, 0},
    {"the right half plane", 0, -1e30, 1e30, 1e30, true},
    {"around everything", -1e30, -1e30, 1e30, 1e30, true},
    {"infinite", -kInf, -kInf, kInf, kInf, true},
};

TEST_F(MeasuredShapeText, LeavingTextsOutLeavesThePassTheSame) {
  const HctMatrix scaledTurned = blockMatrix(3.5, kPi / 5, 40, -12.25, false);
  const HctMatrix mirroredBlock = blockMatrix(0.125, -kPi / 3, 7, 9, true);
  const HctMatrix farBlock = blockMatrix(1e15, 0.3, 1e17, -1e17, false);
  const TextCase texts[] = {
      {"plain", "AgW", {10, 20, 0}},
      {"with spaces", "A gW A", {10, 20, 0}},
      {"one stroke down and back", "L", {10, 20, 0}},
      {"strokes down and back", "LAL", {10, 20, 0}},
      {"a third of units", "TAT", {10.3, 20.7, 0}, 1.7},
      {"the position stack", "PUQ AU", {10, 20, 0}},
      {"a subshape", "SgS", {10, 20, 0}},
      {"symbols and an unknown character", "A%%d%%p%%c\xB5", {10, 20, 0}},
      {"over- and underlined", "%%uAg%%oW%%u T", {10, 20, 0}},
      {"with a big font", "A\x81\x40g", {10, 20, 0}, 2.5, 0, 1, 0, 0, Font::Big},
      {"an arc", "AO", {10, 20, 0}, 2.5, 0, 1, 0, 0, Font::Plain, nullptr, 0, 0, {}, 0.01},
      {"an arc finer", "OA", {10, 20, 0}, 2.5, 0, 1, 0, 0, Font::Plain, nullptr, 0, 0, {}, 40},
      {"a bulge", "gbA", {10, 20, 0}},
      {"turned", "WTg", {30, 5, 0}, 4, kPi / 7},
      {"turned a half", "gAT", {30, 5, 0}, 4, kPi},
      {"narrow and obliqued", "WWg", {12, 12, 0}, 1.75, 0.2, 0.6, 0.35},
      {"mirrored by the width factor", "AgW", {12, 12, 0}, 3, 0, -1.3},
      {"backwards", "AgT", {12, 12, 0}, 3, 0, 1, 0, kHctTextBackward},
      {"upside down", "AgT", {12, 12, 0}, 3, 0.4, 1, 0, kHctTextUpsideDown},
      {"vertical", "AVgW", {12, 12, 0}, 3, 0, 1, 0, 0, Font::Vertical},
      {"centred", "AgW", {10, 20, 0}, 2.5, 0, 1, 0, 0, Font::Plain, nullptr, 1, 0, {15, 21}},
      {"right and at the top", "AgW", {10, 20, 0}, 2.5, 0.3, 1, 0, 0, Font::Plain, nullptr, 2, 3, {15, 21}},
      {"middle", "AgW", {10, 20, 0}, 2.5, 0, 1, 0, 0, Font::Plain, nullptr, 4, 0, {15, 21}},
      {"aligned", "AgW", {10, 20, 0}, 2.5, 0, 1, 0, 0, Font::Plain, nullptr, 3, 0, {31.3, 24}},
      {"fitted", "AgW", {10, 20, 0}, 2.5, 0, 1, 0, 0, Font::Plain, nullptr, 5, 0, {31.3, 24}},
      {"at the middle of its bottom", "AgW", {10, 20, 0}, 2.5, 0, 1, 0, 0, Font::Plain, nullptr, 1, 1, {15, 21}},
      {"in a block scaled and turned", "gTW", {2, 3, 0}, 1.5, 0.1, 1, 0, 0, Font::Plain, &scaledTurned},
      {"in a mirrored block", "Wg", {100, 80, 0}, 20, 0, 1, 0, 0, Font::Plain, &mirroredBlock},
      {"in a block far out", "AW", {0.5, 0.25, 0}, 1e-3, 0, 1, 0, 0, Font::Plain, &farBlock},
      {"huge", "gW", {1e13, -1e14, 0}, 1e12, 0.5},
      {"arcs of every kind", "CFRNBO", {10, 20, 0}},
      {"arcs of every kind tiny", "CFRNBO", {10.3, 20.7, 0}, 1e-3, 0, 1, 0, 0, Font::Plain, nullptr, 0, 0, {}, 0.01},
      {"arcs of every kind large", "NCRFOB", {-300, 70, 0}, 40, 0, 1, 0, 0, Font::Plain, nullptr, 0, 0, {}, 3},
      {"arcs of every kind huge", "BOFCNR", {1e13, -1e14, 0}, 1e12, 0.5},
      {"arcs among strokes", "AbCgROW", {10, 20, 0}, 2.5, 0, 1, 0, 0, Font::Plain, nullptr, 0, 0, {}, 40},
      {"arcs turned, narrow and obliqued", "ONCF", {12, 12, 0}, 1.75, 2.2, 0.6, 0.35},
      {"arcs mirrored and upside down", "RbC", {12, 12, 0}, 3, 0.4, -1.3, 0, kHctTextUpsideDown},
      {"arcs vertical", "CVO", {12, 12, 0}, 3, 0, 1, 0, 0, Font::Vertical},
      {"arcs in a mirrored block", "FbN", {100, 80, 0}, 20, 0, 1, 0, 0, Font::Plain, &mirroredBlock},
      {"arcs in a block far out", "OCb", {0.5, 0.25, 0}, 1e-3, 0, 1, 0, 0, Font::Plain, &farBlock},
      {"a wide arc, far too high", "AD", {10, 20, 0}, 1e307},
      {"the pen starting outside", " gA", {10, 20, 0}},
      {"the pen starting outside its arcs", "  OCb", {10, 20, 0}, 2.5, 0, 1, 0, 0, Font::Plain, nullptr, 0, 0, {}, 40},
      {"the pen starting outside, right aligned", "  bR", {10, 20, 0}, 2.5, 0, 1, 0, 0, Font::Plain, nullptr, 2, 0, {15, 21}},
  };
  for (const TextCase& c : texts) expectSameLeft(c, kEarlier);
}

// A text whose entity has a thickness draws more edges than its segments, one drawn for an
// entity in an object system of its own is placed there first, and one drawn where record 0 is
// left out draws nothing there: all as their drawing does.
TEST_F(MeasuredShapeText, ThicknessAnObjectSystemAndARecordLeftOutLeaveThePassTheSame) {
  const TextCase c{"", "AgW", {10, 20, 0}};
  {
    SCOPED_TRACE("a thickness");
    entity.thickness = 1.5;
    expectSameLeft(c, kEarlier);
    entity.thickness = 0;
  }
  {
    SCOPED_TRACE("an object system");
    HctEntityHeader other{};
    other.type = kHctEntInsert;
    other.extrusion = {0, 0, -1};
    other.flags = kHctEntFlagExtruded;
    current = &other;
    expectSameLeft(c, kEarlier);
    current = nullptr;
  }
  {
    SCOPED_TRACE("record 0 left out");
    HctViewState* root = hctViewOf(drawing);
    const uint64_t mask = root->skipMask;
    root->skipMask |= 1;
    expectSameLeft(c, kEarlier);
    root->skipMask = mask;
  }
}

// A draw the tick procedure stops in the middle of a text widens the bounds by what came before
// the stop alone: held segments, arcs and a character from a fallback font come in their order.
TEST_F(MeasuredShapeText, ADrawStoppedWithinATextLeavesThePassTheSame) {
  using text_render::SyntheticGlyphs;
  hctSetGlyphOutlineProc(SyntheticGlyphs::outline);
  hctSetTrueTypeFontProc(SyntheticGlyphs::trueTypeFont);
  hctSetFallbackFontProc(coveringFont);
  SyntheticGlyphs::failing = 0;
  SyntheticGlyphs::kind = kHctGlyphFill;
  HctRenderState* state = hctRenderState();
  const int16_t interval = state->tickInterval;
  state->tickInterval = 1;
  const TextCase texts[] = {
      {"plain", "AgW", {10, 20, 0}},
      {"an arc between", "AgOW", {10, 20, 0}},
      {"a fallback character between", "Ag\\U+03B1W", {10, 20, 0}},
  };
  for (const TextCase& c : texts) {
    for (int stopAt = 1; stopAt <= 16; ++stopAt) {
      SCOPED_TRACE(stopAt);
      Stopping::stopAt = stopAt;
      expectSameLeft(c, kEarlier);
    }
  }
  Stopping::stopAt = 0;
  state->tickInterval = interval;
  hctSetFallbackFontProc(nullptr);
  hctSetGlyphOutlineProc(nullptr);
}

// The texts the bounds hold are left out, so the comparisons above see the skipping: the text
// where the earlier bounds hold it, even on their very edge, with arcs too, and the "A" after it
// wherever the text's own bounds do. A turned text's box reaches beyond its ends at the corners
// its glyphs leave empty: its own bounds hold the "A" (a box) alone. A text whose pen starts
// outside the bounds is drawn.
TEST_F(MeasuredShapeText, TextsInsideTheBoundsAreLeftOut) {
  const struct {
    const char* name;
    TextCase text;
    BoundsCase earlier;
    uint64_t skipped;  // of the text and the "A" after it
  } cases[] = {
      {"a tenth wider", {"", "A gW", {10, 20, 0}}, {"", -0.1, -0.1, 1.1, 1.1}, 2},
      {"its own", {"", "A gW", {10, 20, 0}}, {"", 0, 0, 1, 1}, 2},
      {"its own, turned", {"", "AgW", {30, 5, 0}, 4, kPi / 7}, {"", 0, 0, 1, 1}, 1},
      {"its left half", {"", "A gW", {10, 20, 0}}, {"", -0.1, -0.1, 0.5, 1.1}, 1},
      {"none", {"", "A gW", {10, 20, 0}}, {"", 1, 0, -1, 0}, 1},
      {"an arc", {"", "AO", {10, 20, 0}}, {"", -0.1, -0.1, 1.1, 1.1}, 2},
      {"arcs of every kind, their own", {"", "ACFRNBO", {10, 20, 0}}, {"", 0, 0, 1, 1}, 2},
      {"arcs finer, a tenth wider", {"", "AbCgROW", {10, 20, 0}, 2.5, 0, 1, 0, 0, Font::Plain, nullptr, 0, 0, {}, 40},
       {"", -0.1, -0.1, 1.1, 1.1}, 2},
      {"arcs, a millionth in at the left", {"", "OCb", {10, 20, 0}}, {"", 1e-6, 0, 1, 1}, 0},
      {"the pen starting outside", {"", " gA", {10, 20, 0}}, {"", 0, 0, 1, 1}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(measure(c.text, c.earlier, true).skipped, c.skipped);
  }
}

// None is left out outside a measuring pass, where the pass does not gather bounds, or where
// more than the bounds sees its segments (its fills drawn as fills: the host sees them).
TEST_F(MeasuredShapeText, OnlyAPassThatSeesNothingButTheBoundsLeavesTextsOut) {
  const TextCase c{"", "Ag", {10, 20, 0}};
  HctViewState* root = hctViewOf(drawing);
  root->extentsGathered = 0;
  resetBounds(root);
  hctWidenBounds(root, -1e9, -1e9);
  hctWidenBounds(root, 1e9, 1e9);
  const uint64_t before = hctMeasuredTextsSkipped();
  draw(c, c.text);  // not measuring
  HctRenderState* state = hctRenderState();
  state->measuringPass = 1;
  hctUseMeasuredRings(false);
  draw(c, c.text);
  hctUseMeasuredRings(true);
  EXPECT_EQ(hctMeasuredTextsSkipped(), before);
  root->extentsGathered = 1;
  const uint64_t ticks = hctTicksCounted();
  draw(c, c.text);
  EXPECT_EQ(hctMeasuredTextsSkipped(), before);
  EXPECT_EQ(hctTicksCounted() - ticks, 8u);  // the boxes "A" and "g", four segments each
  root->extentsGathered = 0;
  draw(c, c.text);
  EXPECT_EQ(hctMeasuredTextsSkipped(), before + 1);
  state->measuringPass = 0;
}

// A character the shape font lacks, drawn with a TrueType font the host finds, stroked or
// filled, between segments the pass holds: all as their drawing does.
TEST_F(MeasuredShapeText, ACharacterFromAFallbackFontLeavesThePassTheSame) {
  using text_render::SyntheticGlyphs;
  hctSetGlyphOutlineProc(SyntheticGlyphs::outline);
  hctSetTrueTypeFontProc(SyntheticGlyphs::trueTypeFont);
  hctSetFallbackFontProc(coveringFont);
  SyntheticGlyphs::failing = 0;
  for (const int32_t kind : {kHctGlyphStroke, kHctGlyphFill}) {
    SyntheticGlyphs::kind = kind;
    const TextCase c{kind == kHctGlyphFill ? "filled" : "stroked", "Ag\\U+03B1W", {10, 20, 0}};
    expectSameLeft(c, kEarlier);
  }
  hctSetFallbackFontProc(nullptr);
  hctSetGlyphOutlineProc(nullptr);
}

// A text longer than the segments that may be held is drawn whole, as it is, whether a segment,
// a glyph's run of them or an arc's chords pass the last that may be held.
TEST_F(MeasuredShapeText, ALongTextIsDrawnWhole) {
  const std::string segments(260, 'A');                 // four segments a glyph: more than 1024
  const std::string runAcross = "L" + std::string(256, 'A');  // 1021 segments, then a run of four
  const std::string arcAcross = std::string(255, 'A') + "bA";  // 1020 segments, then a bulge's chords
  const std::string arcs = "A" + std::string(300, 'O') + "A";
  for (const std::string& text : {segments, runAcross, arcAcross, arcs}) {
    const TextCase c{"long", text.c_str(), {10, 20, 0}};
    expectSameLeft(c, std::span<const BoundsCase>(kEarlier).first(3));
    const BoundsCase wider{"", -0.1, -0.1, 1.1, 1.1};
    EXPECT_EQ(measure(c, wider, true).skipped, 1u);  // the "A" after it
  }
}

}  // namespace measured_shape_text_test
