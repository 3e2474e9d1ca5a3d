// Single-line text drawing: placement, control codes, mirroring, oblique angles, quick text,
// fonts without a height, big fonts, Type 1 styles, attributes, shapes and TrueType glyphs.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/core/attribute_mtext.h"
#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/header.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/tests/test_values.h"
#include "toolkit/render/tests/text_render_support.h"
#include "toolkit/render/detail/text_justify.h"
#include "toolkit/render/detail/text_line.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/text/font_search.h"
#include "toolkit/text/glyph_stroker.h"
#include "toolkit/text/style_fonts.h"

namespace {

using text_render::Extent;
using text_render::Stroke;
using text_render::TextRenderTest;

constexpr double kDeviceStep = 2.0 / text_render::kDeviceScale;  // truncation to device units

double degrees(double d) { return d * kPi / 180; }

bool sameStroke(const Stroke& a, const Stroke& b) {
  auto near = [](double p, double q) { return std::abs(p - q) <= kDeviceStep; };
  const bool forward = near(a.x0, b.x0) && near(a.y0, b.y0) && near(a.x1, b.x1) && near(a.y1, b.y1);
  const bool backward = near(a.x0, b.x1) && near(a.y0, b.y1) && near(a.x1, b.x0) && near(a.y1, b.y0);
  return forward || backward;
}

// Every expected stroke was drawn and nothing else.
void expectStrokes(const std::vector<Stroke>& got, const std::vector<Stroke>& want) {
  EXPECT_EQ(got.size(), want.size());
  for (const Stroke& w : want) {
    bool found = false;
    for (const Stroke& g : got) found = found || sameStroke(g, w);
    EXPECT_TRUE(found) << "missing stroke " << w.x0 << "," << w.y0 << " - " << w.x1 << "," << w.y1;
  }
}

std::vector<Stroke> boxStrokes(double x0, double y0, double x1, double y1) {
  return {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
}

class TextLine : public TextRenderTest {
 protected:
  void SetUp() override {
    TextRenderTest::SetUp();
    addFont("box.shx", text_render::shpText(10, 2, text_render::boxShapes()));
    boxStyle = addStyle("BOX", "box");
  }

  // Draws text with the box font through hctDrawTextLine at insertion, entity matrix identity.
  int32_t drawLine(const char* text, HctTextParams params, HctPoint3d insertion = {0, 0, 0},
                   double minimumHeight = 0) {
    HctMatrix identity;
    hctMatrixSetIdentity(&identity);
    return hctDrawTextLine(drawing, insertion, text, style(boxStyle), &params, identity, minimumHeight);
  }

  static HctTextParams params(double height, uint8_t flags = 0) {
    HctTextParams p{};
    p.height = height;
    p.widthFactor = 1;
    p.generationFlags = flags;
    return p;
  }

  HctHandle boxStyle{};
};

TEST_F(TextLine, AbcStartsAtTheInsertionPointAndReachesItsHeight) {
  const HctPoint3d insertion{10, 20, 0};
  const double rotation = degrees(30);
  ASSERT_EQ(drawTextEntity(textData("ABC", 5, insertion, rotation, boxStyle)), 1);
  const std::vector<Stroke> drawn = strokes();
  ASSERT_EQ(drawn.size(), 12u);  // three boxes
  const Extent e = text_render::extentInFrame(drawn, insertion, rotation);
  EXPECT_NEAR(e.minU, 0, kDeviceStep);  // the baseline starts at the insertion point
  EXPECT_NEAR(e.minV, 0, kDeviceStep);
  EXPECT_NEAR(e.maxV, 5, kDeviceStep);  // the cap top lies one height above it
  EXPECT_NEAR(e.maxU, 12, kDeviceStep);  // 3 advances of 8 units at 5 / 10
  EXPECT_EQ(device.wrongUserValues(), 0);
}

struct ControlCase {
  const char* name;
  const char* text;
  std::vector<Stroke> strokes;  // height 10: one font unit per drawing unit
};

TEST_F(TextLine, ControlCodesSelectSymbolsAndLines) {
  std::vector<Stroke> underlined = boxStrokes(0, 0, 8, 10);
  underlined.push_back({0, -2, 8, -2});  // -0.2 x the font height
  std::vector<Stroke> overlined = boxStrokes(0, 0, 8, 10);
  overlined.push_back({0, 12, 8, 12});  // 1.2 x the font height
  std::vector<Stroke> toggled = underlined;
  for (const Stroke& s : boxStrokes(8, 0, 16, 10)) toggled.push_back(s);
  const ControlCase cases[] = {
      {"degree", "%%d", {{0, 0, 0, 3}}},
      {"plus-minus", "%%p", {{0, 0, 0, 4}}},
      {"diameter, capital letter", "%%C", {{0, 0, 0, 5}}},
      {"decimal code", "%%065", boxStrokes(0, 0, 8, 10)},
      {"underline", "%%uA", underlined},
      {"overline", "%%oA", overlined},
      {"underline switched off again", "%%uA%%uA", toggled},
      {"percent sign missing from the font draws the space", "%%%", {}},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.name);
    device.clear();
    ASSERT_EQ(drawLine(c.text, params(10)), 1);
    expectStrokes(strokes(), c.strokes);
  }
}

struct MirrorCase {
  const char* name;
  uint8_t entityFlags, styleFlags;
  double minU, maxU, minV, maxV;
};

TEST_F(TextLine, BackwardsMirrorsXUpsideDownMirrorsY) {
  const MirrorCase cases[] = {
      {"plain", 0, 0, 0, 8, 0, 10},
      {"backwards", kHctTextBackward, 0, -8, 0, 0, 10},
      {"upside down", kHctTextUpsideDown, 0, 0, 8, -10, 0},
      {"both: turned by 180 degrees", kHctTextBackward | kHctTextUpsideDown, 0, -8, 0, -10, 0},
      {"backwards from the style", 0, kHctTextBackward, -8, 0, 0, 10},
      {"upside down from the style, backwards from the text", kHctTextBackward, kHctTextUpsideDown, -8, 0, -10, 0},
  };
  for (const MirrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    device.clear();
    const HctHandle handle = addStyle(c.name, "box", "", 0, c.styleFlags);
    HctTextData data = textData("A", 10, {0, 0, 0}, 0, handle);
    data.generationFlags = c.entityFlags;
    ASSERT_EQ(drawTextEntity(data), 1);
    const Extent e = text_render::extentInFrame(strokes(), {0, 0, 0}, 0);
    EXPECT_NEAR(e.minU, c.minU, kDeviceStep);
    EXPECT_NEAR(e.maxU, c.maxU, kDeviceStep);
    EXPECT_NEAR(e.minV, c.minV, kDeviceStep);
    EXPECT_NEAR(e.maxV, c.maxV, kDeviceStep);
  }
}

TEST_F(TextLine, GlyphArcsReachTheDeviceAndTheDrawStateIsPutBack) {
  HctViewState* view = hctViewOf(drawing);
  view->curveScale = 3;
  hctRenderState()->primitiveKind = 3;
  ASSERT_EQ(drawLine("O", params(10), {5, 5, 0}), 1);
  const std::vector<Stroke> drawn = strokes();
  ASSERT_GE(drawn.size(), 4u);
  for (const Stroke& s : drawn) {
    EXPECT_NEAR(std::hypot(s.x0 - 5, s.y0 - 5), 2, kDeviceStep);
    EXPECT_NEAR(std::hypot(s.x1 - 5, s.y1 - 5), 2, kDeviceStep);
  }
  const Extent e = text_render::extentInFrame(drawn, {5, 5, 0}, 0);
  EXPECT_NEAR(e.maxU - e.minU, 4, 0.1);
  EXPECT_EQ(view->curveScale, 3);
  EXPECT_EQ(hctRenderState()->primitiveKind, 3);
  EXPECT_EQ(hctGlyphContext().procs.segment, nullptr);  // the stroker's procedures are put back
}

TEST_F(TextLine, DamagedNumbersNeverBreakTheDrawing) {
  const double nan = std::nan("");
  const struct {
    const char* name;
    HctTextParams params;
    HctPoint3d insertion;
  } cases[] = {
      {"height not a number", {nan, 0, 1, 0, 0, 0, 0, {0, 0}}, {0, 0, 0}},
      {"huge height", {1e300, 0, 1, 0, 0, 0, 0, {0, 0}}, {0, 0, 0}},
      {"rotation not a number", {10, nan, 1, 0, 0, 0, 0, {0, 0}}, {0, 0, 0}},
      {"insertion not a number", {10, 0, 1, 0, 0, 0, 0, {0, 0}}, {nan, 0, 0}},
      {"width factor 0", {10, 0, 0, 0, 0, 0, 0, {0, 0}}, {0, 0, 0}},
      {"huge width factor", {10, 0, 1e308, 0, 0, 0, 0, {0, 0}}, {0, 0, 0}},
      {"oblique not a number", {10, 0, 1, nan, 0, 0, 0, {0, 0}}, {0, 0, 0}},
      {"every flag and code", {10, 0, 1, 0, 0xFF, 0xFF, 0xFF, {nan, nan}}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    device.clear();
    EXPECT_EQ(drawLine("A%%u\\U+0041\\M+18140%%999%%", c.params, c.insertion), 1);
    HctTextParams placed = c.params;
    placed.horizontalAlignment = kHctAlignCenter;
    HctPoint3d insertion = c.insertion;
    EXPECT_EQ(hctJustifyText(drawing, "AgA", &insertion, &placed, style(boxStyle)), 1);
  }
}

TEST(TextOblique, AnglesAreReducedAndSteepOnesDropped) {
  const struct {
    double angle, drawn;
  } cases[] = {
      {degrees(86), 0},
      {degrees(-30), degrees(-30)},
      {degrees(400), degrees(40)},
      {degrees(84), degrees(84)},
      {degrees(-89), 0},  // would slant without bound
      {std::nan(""), 0},
      {INFINITY, 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(hctDrawnObliqueAngle(c.angle), c.drawn, 1e-12) << c.angle;
  // A huge angle ends (no loop by whole turns) with a finite slant.
  const double huge = hctDrawnObliqueAngle(1e300);
  EXPECT_TRUE(std::isfinite(huge));
  EXPECT_LE(std::abs(std::tan(huge)), std::tan(1.4835));
}

TEST_F(TextLine, ObliqueSlantsTheTopOfTheGlyphs) {
  HctTextParams p = params(10);
  p.obliqueAngle = degrees(30);
  ASSERT_EQ(drawLine("A", p), 1);
  const Extent e = text_render::extentInFrame(strokes(), {0, 0, 0}, 0);
  EXPECT_NEAR(e.minU, 0, kDeviceStep);
  EXPECT_NEAR(e.maxU, 8 + 10 * std::tan(degrees(30)), kDeviceStep);
}

TEST(TextBlank, OnlyBlanksAreBlank) {
  EXPECT_EQ(hctIsBlankText(nullptr), 1);
  EXPECT_EQ(hctIsBlankText(""), 1);
  EXPECT_EQ(hctIsBlankText("   "), 1);
  EXPECT_EQ(hctIsBlankText("  a"), 0);
  EXPECT_EQ(hctIsBlankText("\t"), 0);
}

TEST_F(TextLine, BlankTextDrawsNothing) {
  EXPECT_EQ(drawLine("    ", params(10)), 1);
  EXPECT_TRUE(device.calls().empty());
}

TEST_F(TextLine, QuickTextDrawsTheBoxAndSmallTextItsBaseline) {
  ASSERT_EQ(hctCreateHeader(drawing), 1);
  hctHeaderOf(drawing)->qtextmode = 1;
  ASSERT_EQ(drawLine("ABCDE", params(2), {1, 1, 0}), 1);
  // 5 characters x height 2 x width factor 1, starting at the insertion point.
  const std::vector<Stroke> box = {{1, 1, 11, 1}, {1, 1, 1, 3}, {1, 3, 11, 3}, {11, 3, 11, 1}};
  expectStrokes(strokes(), box);

  device.clear();
  HctTextParams fit = params(2);
  fit.horizontalAlignment = kHctAlignFit;
  fit.alignment = {4, 1};
  ASSERT_EQ(drawLine("ABCDE", fit, {1, 1, 0}), 1);
  expectStrokes(strokes(), {{1, 1, 4, 1}, {1, 1, 1, 3}, {1, 3, 4, 3}, {4, 3, 4, 1}});

  // Below the minimum height only the baseline is drawn, whatever QTEXTMODE says.
  for (const int16_t quick : {0, 1}) {
    device.clear();
    hctHeaderOf(drawing)->qtextmode = quick;
    ASSERT_EQ(drawLine("ABCDE", params(2), {1, 1, 0}, 3.0), 1);
    expectStrokes(strokes(), {{1, 1, 11, 1}});
  }
}

TEST_F(TextLine, AFontWithoutHeightDrawsNothingAndStaysFinite) {
  // No font-info entry: above and below stay 0.
  addFont("flat.shx", "*65,4,a\n1,8,(8,8),0\n");
  addFont("big.shx", "*BIGFONT 1,1,081,082\n*0,5,big\n8,0,0,0,0\n*08140,3,w\n1,040,0\n");
  for (const char* bigFont : {"", "big"}) {
    SCOPED_TRACE(bigFont);
    device.clear();
    const HctHandle handle = addStyle(bigFont[0] != '\0' ? "FLATBIG" : "FLAT", "flat", bigFont);
    HctTextParams p = params(10);
    HctMatrix identity;
    hctMatrixSetIdentity(&identity);
    EXPECT_EQ(hctDrawTextLine(drawing, {0, 0, 0}, "A\x81\x40", style(handle), &p, identity, 0), 1);
    EXPECT_TRUE(device.calls().empty()) << device.text();
    // Placing it gives finite numbers.
    for (const uint8_t align : {kHctAlignCenter, kHctAlignMiddle, kHctAlignFit}) {
      HctTextParams j = params(10);
      j.horizontalAlignment = align;
      j.alignment = {5, 5};
      HctPoint3d insertion{0, 0, 0};
      hctJustifyText(drawing, "A", &insertion, &j, style(handle));
      EXPECT_TRUE(std::isfinite(insertion.x) && std::isfinite(insertion.y)) << int(align);
      EXPECT_TRUE(std::isfinite(j.height) && std::isfinite(j.widthFactor)) << int(align);
    }
  }
}

TEST_F(TextLine, BigFontAndMainFontCharactersBothReachTheTextHeight) {
  // Main font above 21; big font character height 8.
  addFont("tall.shx", "*0,4,tall\n21,7,0,0\n*65,7,a\n1,8,(0,21),2,8,(4,-21),0\n");
  addFont("big.shx", "*BIGFONT 1,1,081,082\n*0,5,big\n8,0,0,0,0\n*08140,7,w\n1,8,(0,8),2,8,(4,-8),0\n");
  const HctHandle handle = addStyle("TALLBIG", "tall", "big");
  HctTextParams p = params(10);
  HctMatrix identity;
  hctMatrixSetIdentity(&identity);
  ASSERT_EQ(hctDrawTextLine(drawing, {0, 0, 0}, "A\x81\x40", style(handle), &p, identity, 0), 1);
  const std::vector<Stroke> drawn = strokes();
  ASSERT_EQ(drawn.size(), 2u);
  for (const Stroke& s : drawn) EXPECT_NEAR(std::abs(s.y1 - s.y0), 10, kDeviceStep);
  // The main font's advance (4 units of 21) is scaled by 8 / 21 like its strokes.
  EXPECT_NEAR(drawn[1].x0, 4.0 * 8 / 21 * 10 / 8, kDeviceStep);
}

TEST_F(TextLine, Type1StylesDrawAtHalfHeight) {
  // The ".pfb" file is not a shape font: the built-in simplex font draws it, at half height.
  const HctHandle plain = addStyle("SIMPLE", "");
  const HctHandle type1 = addStyle("TYPE1", "outline.pfb");
  double heights[2] = {};
  for (int i = 0; i < 2; ++i) {
    device.clear();
    ASSERT_EQ(drawTextEntity(textData("H", 10, {0, 0, 0}, 0, i == 0 ? plain : type1)), 1);
    const Extent e = text_render::extentInFrame(strokes(), {0, 0, 0}, 0);
    heights[i] = e.maxV - e.minV;
  }
  ASSERT_GT(heights[0], 1);
  EXPECT_NEAR(heights[1], heights[0] / 2, kDeviceStep);
  EXPECT_EQ(hctIsType1FontName("A.PFB"), 1);
  EXPECT_EQ(hctIsType1FontName("a.shx"), 0);
}

struct AttributeCase {
  const char* name;
  uint16_t type;
  int16_t attmode;
  uint8_t attributeFlags;
  int16_t blockDepth;
  double drawnWidth;  // 0: nothing drawn; 16: "AA" (tag / value); 8: "A" (default value)
};

TEST_F(TextLine, AttributesFollowAttmodeAndTheirFlags) {
  ASSERT_EQ(hctCreateHeader(drawing), 1);
  const AttributeCase cases[] = {
      {"ATTRIB, ATTMODE 0", kHctEntAttrib, 0, 0, 0, 0},
      {"ATTRIB, ATTMODE 1", kHctEntAttrib, 1, 0, 0, 16},
      {"invisible ATTRIB, ATTMODE 1", kHctEntAttrib, 1, kHctAttributeInvisible, 0, 0},
      {"invisible ATTRIB, ATTMODE 2", kHctEntAttrib, 2, kHctAttributeInvisible, 0, 16},
      {"ATTDEF at the top level shows its tag", kHctEntAttdef, 1, 0, 0, 16},
      {"constant ATTDEF in a block shows its default", kHctEntAttdef, 1, kHctAttributeConstant, 1, 8},
      {"variable ATTDEF in a block", kHctEntAttdef, 1, 0, 1, 0},
      {"invisible constant ATTDEF in a block", kHctEntAttdef, 2, kHctAttributeConstant | kHctAttributeInvisible, 1,
       0},
      {"constant ATTDEF in a block, ATTMODE 0", kHctEntAttdef, 0, kHctAttributeConstant, 1, 0},
  };
  for (const AttributeCase& c : cases) {
    SCOPED_TRACE(c.name);
    device.clear();
    hctHeaderOf(drawing)->attmode = c.attmode;
    hctViewOf(drawing)->blockDepthGuard = c.blockDepth;
    HctEntityHeader header{};
    header.type = c.type;
    header.extrusion = {0, 0, 1};
    HctAttributeBase base{};
    base.height = 10;
    base.widthFactor = 1;
    base.attributeFlags = c.attributeFlags;
    base.style = boxStyle;
    int32_t result = 0;
    if (c.type == kHctEntAttrib) {
      HctAttribData attrib{};
      attrib.base = base;
      std::strcpy(attrib.tag, "AAA");
      std::strcpy(attrib.value, "AA");
      result = hctDrawTextEntity(drawing, &header, &attrib, nullptr, nullptr);
    } else {
      HctAttdefData attdef{};
      attdef.base = base;
      std::strcpy(attdef.tag, "AA");
      std::strcpy(attdef.defaultValue, "A");
      std::strcpy(attdef.prompt, "AAA");
      result = hctDrawTextEntity(drawing, &header, &attdef, nullptr, nullptr);
    }
    EXPECT_EQ(result, 1);
    const std::vector<Stroke> drawn = strokes();
    if (c.drawnWidth == 0) {
      EXPECT_TRUE(drawn.empty());
      continue;
    }
    const Extent e = text_render::extentInFrame(drawn, {0, 0, 0}, 0);
    EXPECT_NEAR(e.maxU - e.minU, c.drawnWidth, kDeviceStep);
  }
  hctViewOf(drawing)->blockDepthGuard = 0;
}

// An ATTDEF's box is told from its tag and default value, but not where it has a multiline
// form, whose lines a box of one line does not hold.
TEST_F(TextLine, AMultilineAttdefDoesNotTellItsBoxByOneLine) {
  HctEntityHeader header{};
  header.type = kHctEntAttdef;
  header.extrusion = {0, 0, 1};
  HctAttdefData attdef{};
  attdef.base.height = 10;
  attdef.base.widthFactor = 1;
  attdef.base.style = boxStyle;
  std::strcpy(attdef.tag, "AA");
  std::strcpy(attdef.defaultValue, "A");
  std::vector<HctPoint3d> corners;
  EXPECT_TRUE(hctTextEntityCorners(drawing, &header, &attdef, &corners));
  HctMTextData multiline{};
  multiline.textHeight = 10;
  attdef.base.multiline = hctNewAttributeMText(multiline, "A\\PAAAA");
  ASSERT_NE(attdef.base.multiline, nullptr);
  EXPECT_FALSE(hctTextEntityCorners(drawing, &header, &attdef, &corners));
  hctBlobFree(attdef.base.multiline);
}

TEST_F(TextLine, AttributesInAnObjectSystemAreNotTurnedTwice) {
  // An attribute with extrusion (0, 0, -1): its object x axis is world -x.
  HctEntityHeader header{};
  header.type = kHctEntAttrib;
  header.extrusion = {0, 0, -1};
  header.flags = kHctEntFlagExtruded;
  HctRenderState* state = hctRenderState();
  state->currentEntity = &header;
  HctAttribData attrib{};
  attrib.base.height = 10;
  attrib.base.widthFactor = 1;
  attrib.base.insertion = {5, 0, 0};
  attrib.base.style = boxStyle;
  std::strcpy(attrib.value, "A");
  ASSERT_EQ(hctCreateHeader(drawing), 1);
  EXPECT_EQ(hctDrawTextEntity(drawing, &header, &attrib, nullptr, nullptr), 1);
  state->currentEntity = nullptr;
  EXPECT_EQ(state->currentEntity, nullptr);
  const Extent e = text_render::extentInFrame(strokes(), {0, 0, 0}, 0);
  EXPECT_NEAR(e.minU, -13, kDeviceStep);  // insertion x 5 mirrored, the box runs on to -13
  EXPECT_NEAR(e.maxU, -5, kDeviceStep);
  EXPECT_NEAR(e.minV, 0, kDeviceStep);
  EXPECT_NEAR(e.maxV, 10, kDeviceStep);
}

TEST_F(TextLine, ShapesDrawTheirNumberFromTheStyleFile) {
  HctEntityHeader header{};
  header.type = kHctEntShape;
  header.extrusion = {0, 0, 1};
  HctShapeData shape{};
  shape.insertion = {1, 1, 0};
  shape.size = 2;
  shape.widthFactor = 1;
  shape.shapeNumber = 65;
  shape.style = boxStyle;
  ASSERT_EQ(hctDrawTextEntity(drawing, &header, &shape, nullptr, nullptr), 1);
  expectStrokes(strokes(), boxStrokes(1, 1, 17, 21));  // shape units times the size

  const struct {
    const char* name;
    uint8_t number;
    HctHandle style;
  } nothing[] = {
      {"a shape number the file lacks (no \"?\" stand-in)", 99, boxStyle},
      {"a style whose file is missing", 65, addStyle("GONE", "gone.shx")},
  };
  for (const auto& c : nothing) {
    SCOPED_TRACE(c.name);
    device.clear();
    shape.shapeNumber = c.number;
    shape.style = c.style;
    EXPECT_EQ(hctDrawTextEntity(drawing, &header, &shape, nullptr, nullptr), 1);
    EXPECT_TRUE(device.calls().empty());
  }
}

// --- TrueType characters through a synthetic glyph-outline procedure --------------------

using text_render::SyntheticGlyphs;

TEST_F(TextLine, TrueTypeCharactersComeFromTheGlyphOutlineProcedure) {
  hctSetGlyphOutlineProc(SyntheticGlyphs::outline);
  hctSetTrueTypeFontProc(SyntheticGlyphs::trueTypeFont);
  const HctHandle handle = addStyle("TT", "synthetic.ttf");
  const struct {
    const char* name;
    uint16_t failing;
    std::vector<Stroke> strokes;
  } cases[] = {
      {"two squares, the second one advance on", 0,
       [] {
         std::vector<Stroke> s = boxStrokes(0, 0, 5, 10);
         for (const Stroke& k : boxStrokes(6, 0, 11, 10)) s.push_back(k);
         return s;
       }()},
      {"a refused character is missing and the pen stays", 'A', boxStrokes(0, 0, 5, 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    device.clear();
    SyntheticGlyphs::kind = kHctGlyphStroke;
    SyntheticGlyphs::failing = c.failing;
    ASSERT_EQ(drawTextEntity(textData("AB", 10, {0, 0, 0}, 0, handle)), 1);
    expectStrokes(strokes(), c.strokes);
  }
  // Filled glyphs go to the polygon procedure, one square per character.
  device.clear();
  SyntheticGlyphs::failing = 0;
  SyntheticGlyphs::kind = kHctGlyphFill;
  ASSERT_EQ(drawTextEntity(textData("AB", 10, {0, 0, 0}, 0, handle)), 1);
  EXPECT_TRUE(strokes().empty());
  EXPECT_EQ(device.callsNamed("polygon").size() + device.callsNamed("polyPolygon").size(), 2u) << device.text();
  hctSetGlyphOutlineProc(nullptr);
}

// A glyph procedure that keeps each glyph it is handed: its character, its map onto the
// device and its rings.
struct GlyphFills {
  struct Fill {
    uint32_t code;
    std::array<double, 6> matrix;
    std::vector<HctDevicePoint> points;
    std::vector<int32_t> counts;
    bool cut = false;
    std::vector<uint8_t> reversed;  // the flags of a cut glyph's rings
  };
  static inline std::vector<Fill> fills;
  static inline RecordingDevice* log = nullptr;  // also logs each glyph there when set
  static void fill(const HctGlyphInstance* glyph, const HctDevicePoint* points, const int32_t* counts,
                   int32_t ringCount, void* user) {
    if (log) log->record("glyphFill", {static_cast<int32_t>(glyph->code)}, user);
    Fill kept{glyph->code, {}, {}, {}, false, {}};
    std::copy(std::begin(glyph->matrix), std::end(glyph->matrix), kept.matrix.begin());
    int32_t total = 0;
    for (int32_t r = 0; r < ringCount; ++r) total += counts[r];
    kept.points.assign(points, points + total);
    kept.counts.assign(counts, counts + ringCount);
    kept.cut = glyph->reversedRings != nullptr;
    if (kept.cut) kept.reversed.assign(glyph->reversedRings, glyph->reversedRings + ringCount);
    fills.push_back(kept);
  }
  // Installs the synthetic glyphs, filled, and this procedure; end() takes them away.
  static void begin() {
    hctSetGlyphOutlineProc(SyntheticGlyphs::outline);
    hctSetTrueTypeFontProc(SyntheticGlyphs::trueTypeFont);
    hctSetGlyphFillProc(fill);
    SyntheticGlyphs::failing = 0;
    SyntheticGlyphs::kind = kHctGlyphFill;
    fills.clear();
  }
  static void end() {
    log = nullptr;
    hctSetGlyphFillProc(nullptr);
    hctSetGlyphOutlineProc(nullptr);
  }
};

// A filled glyph that no clip cuts reaches the glyph procedure with the map of its units
// onto the device, which takes its outline at the origin onto the very points the device is
// handed (before they are truncated); a glyph the clip cuts reaches it as cut.
TEST_F(TextLine, AWholeGlyphReachesTheGlyphProcedureWithItsMapOntoTheDevice) {
  GlyphFills::begin();
  const HctHandle handle = addStyle("TT", "synthetic.ttf");
  ASSERT_EQ(drawTextEntity(textData("AB", 10, {2, 3, 0}, 0.5, handle)), 1);
  ASSERT_EQ(GlyphFills::fills.size(), 2u) << device.text();
  EXPECT_TRUE(device.callsNamed("polyPolygon").empty());
  for (size_t g = 0; g < 2; ++g) {
    const GlyphFills::Fill& fill = GlyphFills::fills[g];
    SCOPED_TRACE(g);
    EXPECT_EQ(fill.code, g == 0 ? 'A' : 'B');
    EXPECT_FALSE(fill.cut);
    const double square[4][2] = {{0, 0}, {500, 0}, {500, 1000}, {0, 1000}};
    ASSERT_EQ(fill.points.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      const double x = square[i][0], y = square[i][1];
      const double* m = fill.matrix.data();
      EXPECT_NEAR(m[0] * x + m[2] * y + m[4], fill.points[i].x, 1.0);
      EXPECT_NEAR(m[1] * x + m[3] * y + m[5], fill.points[i].y, 1.0);
    }
  }

  // A clip through the first glyph: that one is cut; the second lies wholly outside.
  GlyphFills::fills.clear();
  device.clear();
  HctViewState* view = hctViewOf(drawing);
  view->records[0].clampedRect = HctDeviceBox{-1e9, -1e9, 3 * text_render::kDeviceScale, 1e9};
  hctPopClipNode(view);
  ASSERT_EQ(hctPushClipNode(view, nullptr, nullptr), 1);
  ASSERT_EQ(drawTextEntity(textData("AB", 10, {0, 0, 0}, 0, handle)), 1);
  ASSERT_EQ(GlyphFills::fills.size(), 1u) << device.text();
  EXPECT_EQ(GlyphFills::fills[0].code, 'A');
  EXPECT_TRUE(GlyphFills::fills[0].cut);
  EXPECT_TRUE(device.callsNamed("polyPolygon").empty());
  GlyphFills::end();
}

// A glyph procedure handing out the rings of rings (x, y pairs at the pen), filled; with the
// box of their points too where boxed (the points then all finite).
struct RingGlyphs {
  static inline std::vector<std::vector<double>> rings;
  static inline std::vector<double> points;
  static inline std::vector<int32_t> counts;
  static inline bool boxed = false;
  static inline double box[4];
  static int32_t outline(uint32_t, HctTextFrame* frame, HctFontRequest*, int32_t, HctGlyphShape* shape, void*) {
    points.clear();
    counts.clear();
    for (const std::vector<double>& ring : rings) {
      for (size_t i = 0; i + 1 < ring.size(); i += 2) {
        points.push_back(frame->penX + ring[i]);
        points.push_back(frame->penY + ring[i + 1]);
      }
      counts.push_back(static_cast<int32_t>(ring.size() / 2));
    }
    *shape = HctGlyphShape{600, kHctGlyphFill, points.data(), static_cast<int32_t>(points.size() / 2), counts.data(),
                           static_cast<int32_t>(counts.size()), SyntheticGlyphs::hull, 4};
    if (boxed && !points.empty()) {
      box[0] = box[2] = points[0];
      box[1] = box[3] = points[1];
      for (size_t i = 2; i < points.size(); i += 2) {
        box[0] = std::min(box[0], points[i]);
        box[1] = std::min(box[1], points[i + 1]);
        box[2] = std::max(box[2], points[i]);
        box[3] = std::max(box[3], points[i + 1]);
      }
      shape->box = box;
    }
    return 0;
  }
};

// A glyph whose host hands the box of its rings with them is drawn as without it: through
// the glyph procedure, whole or cut, and not at all beyond the clip.
TEST_F(TextLine, AGlyphWithTheHostsBoxIsDrawnAsWithout) {
  GlyphFills::begin();
  GlyphFills::log = &device;
  hctSetGlyphOutlineProc(RingGlyphs::outline);
  // Wide and below the pen: a box with its corners mixed up ({x0, x1, y0, y1}) would lie
  // wholly left of a clip through the glyphs.
  RingGlyphs::rings = {{-3000, -2000, 500, -2000, 500, -1000, -3000, -1000}, {100, -1900, 300, -1900, 200, -1600}};
  const HctHandle handle = addStyle("TT", "synthetic.ttf");
  HctViewState* view = hctViewOf(drawing);
  view->extentsGathered = 1;  // as on the page, where a glyph beyond the clip widens no extents
  const double unit = text_render::kDeviceScale;
  const struct {
    const char* name;
    double left, right;  // of the clip, in device units
    const char* drawnCall;
  } cases[] = {
      {"no clip", -1e9, 1e9, "glyphFill"},
      {"a clip through the glyphs", -10 * unit, 1e9, "glyphFill"},
      {"a clip short of every glyph", -1e9, -40 * unit, nullptr},
  };
  for (const auto& c : cases) {
    view->records[0].clampedRect = HctDeviceBox{c.left, -1e9, c.right, 1e9};
    hctPopClipNode(view);
    ASSERT_EQ(hctPushClipNode(view, nullptr, nullptr), 1);
    std::string drawn[2];
    for (int boxed = 0; boxed < 2; ++boxed) {
      device.clear();
      RingGlyphs::boxed = boxed != 0;
      ASSERT_EQ(drawTextEntity(textData("AB", 10, {0, 0, 0}, 0, handle)), 1) << c.name;
      drawn[boxed] = device.text();
    }
    EXPECT_EQ(drawn[1], drawn[0]) << c.name;
    if (c.drawnCall != nullptr) EXPECT_NE(drawn[1].find(c.drawnCall), std::string::npos) << c.name << ": " << drawn[1];
    EXPECT_EQ(drawn[1].find("polyPolygon") != std::string::npos || drawn[1].find("glyphFill") != std::string::npos,
              c.drawnCall != nullptr)
        << c.name << ": " << drawn[1];
  }
  RingGlyphs::boxed = false;
  GlyphFills::end();
}

// +1 when the ring's shoelace area is positive, -1 when negative, 0 for none.
int32_t AreaSign(const HctDevicePoint* ring, int32_t count) {
  int64_t twiceArea = 0;
  for (int32_t i = 0, j = count - 1; i < count; j = i++)
    twiceArea += int64_t{ring[j].x} * ring[i].y - int64_t{ring[i].x} * ring[j].y;
  return twiceArea > 0 ? 1 : twiceArea < 0 ? -1 : 0;
}

// A glyph the clip cuts keeps the winding of its outline, by which it is filled: each ring it
// reaches the glyph procedure with winds, its flag applied, as the ring of the outline it is
// part of, whether the clipper made it or it lay inside. The outline: a ring, a hole in it
// wound the other way, and a ring wound as the first that overlaps it (as an ogonek its
// letter); the clip cuts the first two from the left or the right (leaving the third whole or
// none of it), or all three from the top or the bottom.
TEST_F(TextLine, ACutGlyphKeepsTheWindingOfItsOutline) {
  GlyphFills::begin();
  hctSetGlyphOutlineProc(RingGlyphs::outline);
  RingGlyphs::rings = {{0, 0, 400, 0, 400, 800, 0, 800},
                       {50, 100, 50, 700, 150, 700, 150, 100},
                       {300, 0, 700, 0, 700, 800, 300, 800}};
  const HctHandle handle = addStyle("TT", "synthetic.ttf");
  HctViewState* view = hctViewOf(drawing);
  const double at = text_render::kDeviceScale;  // glyph x or y 100
  const struct {
    const char* side;
    HctDeviceBox clip;
    std::vector<int32_t> windings;
  } cases[] = {
      {"left", {at, -1e9, 1e9, 1e9}, {1, -1, 1}},
      {"right", {-1e9, -1e9, at, 1e9}, {1, -1}},
      {"bottom", {-1e9, 4 * at, 1e9, 1e9}, {1, -1, 1}},
      {"top", {-1e9, -1e9, 1e9, 4 * at}, {1, -1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    GlyphFills::fills.clear();
    view->records[0].clampedRect = c.clip;
    hctPopClipNode(view);
    ASSERT_EQ(hctPushClipNode(view, nullptr, nullptr), 1);
    ASSERT_EQ(drawTextEntity(textData("A", 10, {0, 0, 0}, 0, handle)), 1);
    ASSERT_EQ(GlyphFills::fills.size(), 1u) << device.text();
    const GlyphFills::Fill& fill = GlyphFills::fills[0];
    ASSERT_TRUE(fill.cut);
    ASSERT_EQ(fill.reversed.size(), fill.counts.size());
    std::vector<int32_t> windings;
    const HctDevicePoint* ring = fill.points.data();
    for (size_t r = 0; r < fill.counts.size(); ring += fill.counts[r], ++r)
      windings.push_back(AreaSign(ring, fill.counts[r]) * (fill.reversed[r] != 0 ? -1 : 1));
    EXPECT_EQ(windings, c.windings);
  }
  GlyphFills::end();
}

// Points that are not finite are left out of a glyph's rings, and so are the rings left with
// fewer than three points: the glyph is drawn as the rings that remain would be drawn (whole,
// through the glyph procedure).
TEST_F(TextLine, AGlyphsBrokenRingsAreLeftOutOfItsFill) {
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  const std::vector<double> square = {0, 0, 500, 0, 500, 1000, 0, 1000};
  const std::vector<double> triangle = {100, 100, 300, 100, 200, 400};
  const struct {
    const char* name;
    std::vector<std::vector<double>> handed, remaining;
  } cases[] = {
      {"a point not a number", {square, {100, 100, 300, 100, nan, 250, 200, 400}}, {square, triangle}},
      {"an infinite point", {square, {100, 100, inf, 100, 300, 100, 200, 400}}, {square, triangle}},
      {"a ring of two points", {square, {100, 100, 300, 100}}, {square}},
      {"a ring of two points first", {{100, 100, 300, 100}, square, triangle}, {square, triangle}},
      {"a ring left with two points", {square, {100, 100, 300, -inf, 200, 400}}, {square}},
      {"no ring left", {{nan, 0, 1, 1, 2, 2}}, {}},
  };
  GlyphFills::begin();
  GlyphFills::log = &device;
  hctSetGlyphOutlineProc(RingGlyphs::outline);
  const HctHandle handle = addStyle("TT", "synthetic.ttf");
  for (const auto& c : cases) {
    std::string drawn[2];
    for (int clean = 0; clean < 2; ++clean) {
      device.clear();
      RingGlyphs::rings = clean ? c.remaining : c.handed;
      ASSERT_EQ(drawTextEntity(textData("AB", 10, {2, 3, 0}, 0.5, handle)), 1) << c.name;
      drawn[clean] = device.text();
    }
    EXPECT_EQ(drawn[0], drawn[1]) << c.name;
    EXPECT_EQ(drawn[1].find("glyphFill") != std::string::npos, !c.remaining.empty()) << c.name << ": " << drawn[1];
  }
  GlyphFills::end();
}

// Underlined TrueType text: the underline goes on after each glyph's fill, which leaves the
// host's pen wherever the host put it, so the underline starts with a move of its own.
TEST_F(TextLine, AnUnderlineAfterAGlyphFillStartsWithAMove) {
  GlyphFills::begin();
  GlyphFills::log = &device;
  const HctHandle handle = addStyle("TT", "synthetic.ttf");
  ASSERT_EQ(drawTextEntity(textData("%%uAB", 10, {2, 3, 0}, 0, handle)), 1);
  ASSERT_EQ(GlyphFills::fills.size(), 2u) << device.text();
  size_t lines = 0;
  const std::vector<RecordedCall>& calls = device.calls();
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].name != "glyphFill") continue;
    for (size_t j = i + 1; j < calls.size() && calls[j].name != "glyphFill"; ++j) {
      if (calls[j].name != "moveTo" && calls[j].name != "lineTo") continue;
      EXPECT_EQ(calls[j].name, "moveTo") << "call " << j << "\n" << device.text();
      ++lines;
      break;
    }
  }
  EXPECT_GT(lines, 0u) << "no underline drawn after a glyph\n" << device.text();
  GlyphFills::end();
}

// The host's fallback search: every family and character it is asked for, in order; Thai
// characters are in no installed font.
struct FallbackSearch {
  static inline std::vector<std::pair<std::string, uint16_t>> asked;
  static void find(HctFontRequest* request, uint32_t unicode, void*) {
    asked.emplace_back(request->faceName, unicode);
    request->found = unicode >= 0x0E00 && unicode <= 0x0E7F ? 0 : 1;
    std::snprintf(request->faceName, sizeof request->faceName, "Covering Sans");
  }
};

// Characters the box font lacks come from the font the host finds, at the box font's
// capital height (square glyphs 1000 units high become 10 high, as tall as "A"); the host
// is asked once per family and script, a script no font covers included, however often
// the characters come back; an ASCII character the font lacks is never looked for.
TEST_F(TextLine, CharactersTheShapeFontLacksComeFromAFallbackFont) {
  hctSetGlyphOutlineProc(SyntheticGlyphs::outline);
  hctSetTrueTypeFontProc(SyntheticGlyphs::trueTypeFont);
  hctSetFallbackFontProc(FallbackSearch::find);
  SyntheticGlyphs::kind = kHctGlyphStroke;
  SyntheticGlyphs::failing = 0;
  FallbackSearch::asked.clear();
  const char* text = "A\\U+03B1\\U+03B2\\U+4E2D\\U+0E01\\U+0E02z";
  std::vector<Stroke> want = boxStrokes(0, 0, 8, 10);
  for (const double x : {8.0, 14.0, 20.0})
    for (const Stroke& k : boxStrokes(x, 0, x + 5, 10)) want.push_back(k);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    device.clear();
    ASSERT_EQ(drawLine(text, params(10)), 1);
    expectStrokes(strokes(), want);  // Thai and "z": the box font's space, nothing drawn
  }
  const std::vector<std::pair<std::string, uint16_t>> asked = {{"box", 0x03B1}, {"box", 0x4E2D}, {"box", 0x0E01}};
  EXPECT_EQ(FallbackSearch::asked, asked);
  hctSetFallbackFontProc(nullptr);
  hctSetGlyphOutlineProc(nullptr);
}

int gFatalCode = 0;
void recordFatal(int32_t code) { gFatalCode = code; }

TEST_F(TextLine, MatrixShortageIsError258AndDrawsNothing) {
  ASSERT_EQ(drawLine("A", params(10)), 1);  // the font is loaded and cached now
  device.clear();
  gFatalCode = 0;
  const HctFatalErrorProc saved = hctExchangeFatalErrorProc(recordFatal);
  hctSysFailAllocationAfter(0);
  EXPECT_EQ(drawLine("A", params(10)), 0);
  hctSysFailAllocationAfter(-1);
  hctExchangeFatalErrorProc(saved);
  EXPECT_EQ(hctGetLastError(), kHctErrTextMatrices);
  EXPECT_EQ(gFatalCode, 2);
  EXPECT_TRUE(device.calls().empty());
}

// A font the search cannot find is replaced, and the draw that first asks for it tells its
// name once, in words fit for its kind: drawing the style again asks nothing more.
TEST_F(TextLine, AMissingFontIsReplacedAndToldOnce) {
  const struct Case {
    const char* name;
    const char* fontFile;
    const char* bigFontFile;
    const char* told;
  } cases[] = {
      {"main font", "gone", "", "shape font \"gone\" not found: its texts are drawn in another font"},
      {"big font", "box", "bigone.shx", "shape font \"bigone.shx\" not found: its texts are drawn in another font"},
      {"TrueType font", "gone.ttf", "", "font \"gone.ttf\" not found: its texts are drawn in another font"},
  };
  for (const Case& c : cases) {
    const HctHandle styleHandle = addStyle(c.name, c.fontFile, c.bigFontFile);
    hctTakeDrawingWarnings();
    for (int round = 0; round < 2; ++round)
      ASSERT_EQ(drawTextEntity(textData("ABC", 5, {0, 0, 0}, 0, styleHandle)), 1) << c.name;
    EXPECT_FALSE(strokes().empty()) << c.name;
    EXPECT_EQ(hctTakeDrawingWarnings(), std::vector<std::string>{c.told}) << c.name;
    device.clear();
  }
}

// Each missing name is told once per drawing however often it is asked for: more names than
// the search remembers, drawn in turns many times, and a name too long to remember. The
// repeats leave room for the warnings told after them.
TEST_F(TextLine, EachMissingFontIsToldOncePerDrawing) {
  std::vector<HctHandle> styles;
  std::vector<std::string> want;
  for (int i = 0; i < kHctMissingFontSlots + 2; ++i) {
    const std::string font = "gone" + std::to_string(i);
    styles.push_back(addStyle(("GONE" + std::to_string(i)).c_str(), font.c_str()));
    want.push_back("shape font \"" + font + "\" not found: its texts are drawn in another font");
  }
  const std::string longName(300, 'L');
  want.push_back("shape font \"" + longName + "\" not found: its texts are drawn in another font");
  want.push_back("the warning after the repeats");
  hctTakeDrawingWarnings();
  for (int round = 0; round < 200; ++round) {
    for (const HctHandle& style : styles) ASSERT_EQ(drawTextEntity(textData("A", 5, {0, 0, 0}, 0, style)), 1);
    EXPECT_EQ(hctFindFontFileInternal(drawing, longName.c_str(), kHctFontKindsShape, hctBuiltinSimplexFont(),
                                      nullptr, 0),
              hctBuiltinSimplexFont());
  }
  hctAddDrawingWarning("the warning after the repeats");
  EXPECT_EQ(hctTakeDrawingWarnings(), want);
}

// A shape font is told for each use that misses it, once: for shapes only while their fonts are
// searched, for texts by the texts drawn in another font, whichever asks first.
TEST_F(TextLine, AMissingShapeFontIsToldForItsShapesAndForItsTextsApart) {
  const auto searchForShapes = [&](const char* font) {
    const HctShapeFontSearch shapes;
    EXPECT_EQ(hctFindFontFileInternal(drawing, font, kHctFontKindsShape, hctBuiltinSimplexFont(), nullptr, -1),
              hctBuiltinSimplexFont());
  };
  const struct Case {
    const char* what;
    const char* font;
    bool shapesFirst, texts, shapesAfter;
    std::vector<std::string> told;
  } cases[] = {
      {"shapes alone", "shapes.shx", true, false, true, {"shape font \"shapes.shx\" not found: its shapes are left out"}},
      {"texts alone", "texts.shx", false, true, false,
       {"shape font \"texts.shx\" not found: its texts are drawn in another font"}},
      {"shapes, then texts", "both.shx", true, true, true,
       {"shape font \"both.shx\" not found: its shapes are left out",
        "shape font \"both.shx\" not found: its texts are drawn in another font"}},
      {"texts, then shapes", "other.shx", false, true, true,
       {"shape font \"other.shx\" not found: its texts are drawn in another font",
        "shape font \"other.shx\" not found: its shapes are left out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HctHandle style = addStyle(c.font, c.font);
    hctTakeDrawingWarnings();
    if (c.shapesFirst) searchForShapes(c.font);
    for (int round = 0; round < (c.texts ? 2 : 0); ++round)
      ASSERT_EQ(drawTextEntity(textData("ABC", 5, {0, 0, 0}, 0, style)), 1);
    if (c.shapesAfter) searchForShapes(c.font);
    EXPECT_EQ(hctTakeDrawingWarnings(), c.told);
    device.clear();
  }
}

// A drawing's warnings keep each line once, across takes (its pages) and repeats, and at most
// 1,000 lines of entities for all its takes: those past them are counted once each, the take
// that counted new ones ending with the drawing's count so far. A measuring pass adds no line
// of an entity; summary lines (a missing font's) are kept outside that bound, also while
// measuring. Warnings begun again tell every line again and count from none.
TEST_F(TextLine, EachWarningIsKeptOnceAndThosePastTheMostKeptAreCountedOnce) {
  struct Adds {
    int from, to;  // the lines "warning from" to "warning to - 1"
    bool summary = false;
    bool measuring = false;
  };
  struct Take {
    std::vector<Adds> adds;
    size_t kept;           // the lines taken before the count's
    std::string counted;   // the count's line, "" for none
  };
  const std::string five = "5 more warnings of the drawing were not listed: at most 1000 are";
  const struct {
    const char* what;
    std::vector<Take> takes;
  } cases[] = {
      {"1005 lines", {{{{0, 1005}}, 1000, five}}},
      {"one past the most", {{{{0, 1001}}, 1000, "1 more warning of the drawing was not listed: at most 1000 are"}}},
      {"repeats of lines kept and counted", {{{{0, 1005}, {0, 1005}, {990, 1005}}, 1000, five}}},
      {"the most across takes",
       {{{{0, 700}}, 700, ""},
        {{{0, 700}, {700, 1400}}, 300, "400 more warnings of the drawing were not listed: at most 1000 are"},
        {{{1399, 1401}}, 0, "401 more warnings of the drawing were not listed: at most 1000 are"},
        {{{0, 1401}}, 0, ""}}},
      {"a measuring pass", {{{{0, 10, false, true}}, 0, ""}, {{{0, 10}}, 10, ""}}},
      {"summaries apart", {{{{0, 1000}, {5000, 5003, true}, {6000, 6002, true, true}}, 1005, ""}}},
      {"summaries past their own most", {{{{0, 1003, true}}, 1000,
        "3 more warnings of the drawing were not listed: at most 1000 are"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hctBeginDrawingWarnings();
    for (const Take& take : c.takes) {
      for (const Adds& adds : take.adds) {
        hctRenderState()->measuringPass = adds.measuring ? 1 : 0;
        for (int i = adds.from; i < adds.to; ++i) {
          std::string line = "warning " + std::to_string(i);
          adds.summary ? hctAddDrawingSummary(std::move(line)) : hctAddDrawingWarning(std::move(line));
        }
      }
      hctRenderState()->measuringPass = 0;
      std::vector<std::string> taken = hctTakeDrawingWarnings();
      if (!take.counted.empty()) {
        ASSERT_FALSE(taken.empty());
        EXPECT_EQ(taken.back(), take.counted);
        taken.pop_back();
      }
      EXPECT_EQ(taken.size(), take.kept);
      EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()).size(), taken.size());
    }
  }
  hctBeginDrawingWarnings();
  hctAddDrawingWarning("warning 0");
  EXPECT_EQ(hctTakeDrawingWarnings(), std::vector<std::string>{"warning 0"});
}

// Two lines of one hash are both kept: a kept line is compared whole.
TEST_F(TextLine, TwoWarningsOfOneHashAreBothKept) {
  const std::string first = "HATCH 1F6685D700ABCDEF: a pattern family without spacing was left out";
  const std::string second = "HATCH 902F2CE9A0ABCDEF: a pattern family without spacing was left out";
  ASSERT_EQ(std::hash<std::string_view>{}(first), std::hash<std::string_view>{}(second))
      << "the two lines no longer share a hash in this library: find two that do for the test";
  hctBeginDrawingWarnings();
  for (int i = 0; i < 2; ++i) {
    hctAddDrawingWarning(first);
    hctAddDrawingWarning(second);
  }
  EXPECT_EQ(hctTakeDrawingWarnings(), (std::vector<std::string>{first, second}));
}

// Past the most lines told apart, a line kept before is still known: its repeats count nothing.
TEST_F(TextLine, ALineKeptIsNotCountedAgainPastTheMostToldApart) {
  hctBeginDrawingWarnings();
  hctAddDrawingWarning("the line kept");
  const int past = (1 << 18) + 10;
  for (int i = 0; i < past; ++i) hctAddDrawingWarning("warning " + std::to_string(i));
  for (int i = 0; i < 1000; ++i) hctAddDrawingWarning("the line kept");
  const std::vector<std::string> taken = hctTakeDrawingWarnings();
  ASSERT_FALSE(taken.empty());
  EXPECT_EQ(taken.front(), "the line kept");
  EXPECT_EQ(taken.back(), std::to_string(past - 999) + " more warnings of the drawing were not listed: at most 1000 are");
}

TEST_F(TextLine, FreeingTheDrawingForgetsItsMissingFonts) {
  HctDrawing* other = hctNewDrawing();
  ASSERT_NE(other, nullptr);
  HctTextStyleRecord missing{};
  hctInitRecordDefaults(&missing);
  std::strcpy(missing.fontFile, "nowhere");
  HctStyleFonts fonts{};
  ASSERT_EQ(hctResolveStyleFonts(other, missing, &fonts), 1);
  EXPECT_EQ(fonts.font, hctBuiltinSimplexFont());
  EXPECT_EQ(hctMissingFontRing(other)->count, 1);
  HctTextStyleRecord box = style(boxStyle);
  ASSERT_EQ(hctResolveStyleFonts(other, box, &fonts), 1);
  EXPECT_NE(other->fonts, nullptr);
  hctFreeDrawing(other);  // fonts and ring freed with it (the leak check sees them)
  HctDrawing* next = hctNewDrawing();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(hctMissingFontRing(next)->count, 0);  // a new drawing starts with an empty ring
  hctFreeDrawing(next);
}

}  // namespace
