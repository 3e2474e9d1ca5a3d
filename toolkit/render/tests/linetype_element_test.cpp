// Complex linetype elements: a shape or text placed at the pattern point, turned with the
// line (or not, with the absolute flag), scaled by the element and the linetype scales and
// by a fixed style height; a style found only in the parent drawing of an external
// reference; what is skipped; the pattern walk drawing each element once per repetition; and
// a measuring pass counting the walk's pieces as its drawing ticks, its elements among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "toolkit/core/header.h"
#include "toolkit/core/xdata_item.h"
#include "toolkit/core/table_records.h"
#include "toolkit/render/detail/linetype_element.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/draw_budget.h"
#include "toolkit/render/tests/text_render_support.h"
#include "toolkit/text/style_fonts.h"

namespace {


constexpr double kDeg30 = std::numbers::pi / 6;
constexpr double kTol = 2.0 / text_render::kDeviceScale;  // device truncation, both ends

// Shape 131 is one stroke 10 units along x; 132 one stroke 10 units up.
const std::vector<text_render::ShapeSpec> kShapes = {
    {131, "bar", "1,8,(10,0),0"},
    {132, "tie", "1,8,(0,10),0"},
};

class LinetypeElementTest : public text_render::TextRenderTest {
 protected:
  void SetUp() override {
    TextRenderTest::SetUp();
    addFont("ltshapes.shx", text_render::shpText(10, 0, kShapes));
    addFont("box.shx", text_render::shpText(10, 2, text_render::boxShapes()));
    shapeStyle = addStyle("SHAPES", "ltshapes.shx", "", kHctStyleShapeFile);
    textStyle = addStyle("BOXES", "box.shx");
    std::memset(&entity, 0, sizeof entity);
    entity.type = kHctEntLine;
    entity.linetypeScale = 1.0;
    entity.extrusion = {0, 0, 1};
    hctRenderState()->currentEntity = &entity;
  }
  void TearDown() override {
    hctRenderState()->currentEntity = nullptr;
    TextRenderTest::TearDown();
  }

  HctDashEntry shapeElement(int16_t number, double scale) const {
    HctDashEntry e{};
    e.length = -0.2;
    e.shapeNumber = number;
    e.scale = scale;
    e.shapeStyle = shapeStyle;
    return e;
  }

  int32_t draw(const HctDashEntry& e, HctPoint3d at, double elementScale, double angle,
               const char* text = nullptr, HctDrawing* on = nullptr) {
    return hctDrawLinetypeElement(on ? on : drawing, 0, at, nullptr, elementScale, angle, e,
                                  text, drawing);
  }

  HctHandle shapeStyle{}, textStyle{};
  HctEntityHeader entity{};
};

void expectStroke(const std::vector<text_render::Stroke>& got, double x0, double y0, double x1, double y1) {
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NEAR(got[0].x0, x0, kTol);
  EXPECT_NEAR(got[0].y0, y0, kTol);
  EXPECT_NEAR(got[0].x1, x1, kTol);
  EXPECT_NEAR(got[0].y1, y1, kTol);
}

TEST_F(LinetypeElementTest, ShapesTurnWithTheLineUnlessAbsolute) {
  const double c = std::cos(kDeg30), s = std::sin(kDeg30);
  // Turned by the line's 30 degrees: one unit long (10 shape units times 0.1).
  EXPECT_EQ(draw(shapeElement(131, 0.1), {1, 1, 0}, 1.0, kDeg30), 1);
  expectStroke(strokes(), 1, 1, 1 + c, 1 + s);

  // Absolute: unturned, while the offset (0.5, 0) still turns with the line; the element's
  // own rotation (90 degrees) still applies.
  device.clear();
  HctDashEntry absolute = shapeElement(131, 0.1);
  absolute.elementFlags = 1;
  absolute.xOffset = 0.5;
  EXPECT_EQ(draw(absolute, {1, 1, 0}, 1.0, kDeg30), 1);
  expectStroke(strokes(), 1 + 0.5 * c, 1 + 0.5 * s, 2 + 0.5 * c, 1 + 0.5 * s);
  device.clear();
  absolute.rotation = std::numbers::pi / 2;
  EXPECT_EQ(draw(absolute, {1, 1, 0}, 1.0, kDeg30), 1);
  expectStroke(strokes(), 1 + 0.5 * c, 1 + 0.5 * s, 1 + 0.5 * c, 2 + 0.5 * s);

  // The linetype scale scales the shape and its offset alike.
  device.clear();
  HctDashEntry offset = shapeElement(132, 0.1);
  offset.yOffset = -0.5;
  EXPECT_EQ(draw(offset, {0, 0, 0}, 2.0, 0.0), 1);
  expectStroke(strokes(), 0, -1, 0, 1);
}

TEST_F(LinetypeElementTest, TextSizeFollowsTheScalesAndAFixedStyleHeight) {
  HctDashEntry e{};
  e.elementFlags = kHctDashText;
  e.scale = 0.1;
  e.shapeStyle = textStyle;
  EXPECT_EQ(draw(e, {0, 0, 0}, 2.0, 0.0, "A"), 1);
  // Height 0.1 x 2: the box glyph is 8 by 10 of the font's 10 units above.
  text_render::Extent box = text_render::extentInFrame(strokes(), {0, 0, 0}, 0.0);
  EXPECT_NEAR(box.maxU - box.minU, 0.16, kTol);
  EXPECT_NEAR(box.maxV - box.minV, 0.2, kTol);

  // A fixed height of 2.5 multiplies it: element scale / above x 2.5 per glyph unit.
  HctTextStyleRecord fixed = style(textStyle);
  fixed.fixedHeight = 2.5;
  ASSERT_EQ(hctUpdateTextStyle(drawing, &fixed), 1);
  device.clear();
  EXPECT_EQ(draw(e, {0, 0, 0}, 2.0, 0.0, "A"), 1);
  box = text_render::extentInFrame(strokes(), {0, 0, 0}, 0.0);
  EXPECT_NEAR(box.maxV - box.minV, 0.1 * 2.0 * 2.5, kTol);
}

TEST_F(LinetypeElementTest, SkippedElementsDrawNothing) {
  HctDashEntry missingFont = shapeElement(131, 0.1);
  missingFont.shapeStyle = addStyle("NOFILE", "absent.shx", "", kHctStyleShapeFile);
  HctDashEntry unknownStyle = shapeElement(131, 0.1);
  unknownStyle.shapeStyle = hctHandleFromU32(0x7777);
  const struct {
    const char* name;
    HctDashEntry element;
    double elementScale;
    const char* text;
  } cases[] = {
      {"shape file resolves to the built-in font", missingFont, 1.0, nullptr},
      {"style in no drawing", unknownStyle, 1.0, nullptr},
      {"low byte of the shape number is 0", shapeElement(0x100, 0.1), 1.0, nullptr},
      {"element scale 0", shapeElement(131, 0.0), 1.0, nullptr},
      {"linetype scale 0", shapeElement(131, 0.1), 0.0, nullptr},
      {"linetype scale not finite", shapeElement(131, 0.1), HUGE_VAL, nullptr},
      {"element scale not finite", shapeElement(131, NAN), 1.0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    device.clear();
    EXPECT_EQ(draw(c.element, {1, 1, 0}, c.elementScale, 0.0, c.text), 0);
    EXPECT_TRUE(strokes().empty());
  }
}

TEST_F(LinetypeElementTest, StyleOfTheParentDrawingServesAnExternalReference) {
  HctDrawing* xref = hctNewDrawing();
  ASSERT_NE(xref, nullptr);
  xref->xrefParent = drawing;
  xref->viewState = drawing->viewState;  // drawn into the parent's view
  xref->userValue = drawing->userValue;
  EXPECT_EQ(draw(shapeElement(131, 0.1), {1, 1, 0}, 1.0, 0.0, nullptr, xref), 1);
  expectStroke(strokes(), 1, 1, 2, 1);
  // The outermost drawing has nowhere else to look.
  device.clear();
  xref->xrefParent = nullptr;
  EXPECT_EQ(draw(shapeElement(131, 0.1), {1, 1, 0}, 1.0, 0.0, nullptr, xref), 0);
  EXPECT_TRUE(strokes().empty());
  xref->viewState = nullptr;
  hctFreeDrawing(xref);
}

// A style that names no font file, its face and style word in its extended data (as
// drawings keep TrueType styles): TEXT entities and the linetype's text elements both ask
// the host for that face with that style word and draw their characters from it; a shape
// element in that style has no shape to draw.
TEST_F(LinetypeElementTest, TheFaceOfTheStylesExtendedDataServesTextsAndElements) {
  using text_render::SyntheticGlyphs;
  hctSetGlyphOutlineProc(SyntheticGlyphs::outline);
  hctSetTrueTypeFontProc(SyntheticGlyphs::trueTypeFont);
  SyntheticGlyphs::requests.clear();
  SyntheticGlyphs::faces.clear();
  HctTextStyleRecord faceStyle = style(addStyle("FACE", ""));
  faceStyle.xdata = hctBlobNew(kHctDefaultChunkSize);
  HctStream* stream = hctStreamOpenWrite(faceStyle.xdata);
  HctXdataItem app{}, face{}, word{};
  app.code = 1001;
  std::strcpy(app.value.text, "ACAD");
  face.code = kHctStyleFaceNameGroup;
  std::strcpy(face.value.text, "Synthetic Serif");
  word.code = kHctStyleWordGroup;
  word.value.int32 = 0x2000022;  // bold, pitch and family 34
  for (HctXdataItem* item : {&app, &face, &word}) ASSERT_EQ(hctWriteXdataItem(stream, item), 1);
  hctStreamClose(stream);
  ASSERT_EQ(hctUpdateTextStyle(drawing, &faceStyle), 1);

  ASSERT_EQ(drawTextEntity(textData("AB", 10, {0, 0, 0}, 0, faceStyle.handle)), 1);
  HctDashEntry e{};
  e.elementFlags = kHctDashText;
  e.scale = 0.1;
  e.shapeStyle = faceStyle.handle;
  EXPECT_EQ(draw(e, {0, 0, 0}, 1.0, 0.0, "CD"), 1);
  EXPECT_EQ(draw(shapeElement(131, 0.1), {0, 0, 0}, 1.0, 0.0), 1);  // the element's own style: drawn
  device.clear();
  HctDashEntry shape = shapeElement(131, 0.1);
  shape.shapeStyle = faceStyle.handle;
  EXPECT_EQ(draw(shape, {0, 0, 0}, 1.0, 0.0), 1);
  EXPECT_TRUE(strokes().empty());

  // The texts share one font; the shape element, taking shape fonts only, asks again.
  ASSERT_EQ(SyntheticGlyphs::requests.size(), 2u);
  for (const HctFontRequest& request : SyntheticGlyphs::requests) {
    EXPECT_STREQ(request.faceName, "Synthetic Serif");
    EXPECT_STREQ(request.fileName, "");
    EXPECT_EQ(request.style, 0x2000022);
  }
  EXPECT_EQ(SyntheticGlyphs::faces, std::vector<std::string>(4, "Synthetic Serif"));
  hctSetGlyphOutlineProc(nullptr);
  hctSetTrueTypeFontProc(nullptr);
}

// What the pattern walk drew along the x axis: the ties' x, and the ends of the dashes.
struct WalkedLine {
  std::vector<double> ties, dashEnds;
};

// A LINE in a linetype of a dash, a gap carrying shape 132 (an upright tie) and a gap:
// every tie stands at the end of its gap, once per repetition, and the view's pattern
// sequence values are those of the line. A tie carried by the first dash of a pattern of
// two dashes stands at that dash's end in every repetition, not only the first.
TEST_F(LinetypeElementTest, PatternWalkDrawsEachElementOncePerRepetition) {
  HctViewState* view = hctViewOf(drawing);
  view->records[0].scale = view->records[0].workingScale = text_render::kDeviceScale;
  HctMatrix transforms[kHctMaxViewportRecords];
  transforms[0] = view->records[0].matrix;
  auto walk = [&](HctLinetypeRecord linetype, double length) {
    device.clear();
    HctPoint3d a{0, 0, 0}, b{length, 0, 0};
    const int32_t sequence = hctNextPatternSequence(drawing);
    hctEmitPrimitive(drawing, a, b, nullptr, transforms, &linetype, drawing, nullptr, sequence, 0.0);
    EXPECT_EQ(view->lastPatternSequence, sequence);
    EXPECT_EQ(view->primitiveCounter, sequence);
    WalkedLine walked;
    for (const text_render::Stroke& s : strokes()) {
      if (std::fabs(s.x1 - s.x0) < kTol) {
        EXPECT_NEAR(s.y1 - s.y0, 0.1, kTol);
        walked.ties.push_back(s.x0);
      } else {
        walked.dashEnds.push_back(s.x1);
      }
    }
    return walked;
  };

  HctLinetypeRecord gapTies{};
  gapTies.handle = hctHandleFromU32(0x51);
  gapTies.dashCount = 3;
  gapTies.dashes[0].length = 0.5;
  gapTies.dashes[1] = shapeElement(132, 0.01);  // a tie 0.1 tall, after the 0.2 gap
  gapTies.dashes[2].length = -0.25;
  gapTies.patternLength = 0.95;
  const WalkedLine gaps = walk(gapTies, 9.5);
  ASSERT_FALSE(gaps.ties.empty());
  // Each tie stands 0.2 after the end of the dash before it, one per repetition.
  EXPECT_GE(gaps.dashEnds.size(), gaps.ties.size());
  EXPECT_LE(gaps.dashEnds.size(), gaps.ties.size() + 1);
  for (size_t k = 0; k < gaps.ties.size(); ++k) EXPECT_NEAR(gaps.ties[k], gaps.dashEnds[k] + 0.2, kTol) << k;

  HctLinetypeRecord dashTies{};
  dashTies.handle = hctHandleFromU32(0x52);
  dashTies.dashCount = 2;
  dashTies.dashes[0] = shapeElement(132, 0.01);
  dashTies.dashes[0].length = 0.15;
  dashTies.dashes[1].length = 0.15;
  dashTies.patternLength = 0.3;
  const WalkedLine dashes = walk(dashTies, 3.27);
  // The start dash ends at 0.21 (its half of the 0.27 left over added); then one tie per
  // 0.3 up to the last whole repetition.
  ASSERT_EQ(dashes.ties.size(), 10u);
  for (size_t k = 0; k < dashes.ties.size(); ++k) {
    EXPECT_NEAR(dashes.ties[k], 0.21 + 0.3 * double(k), kTol) << k;
    EXPECT_NE(std::find_if(dashes.dashEnds.begin(), dashes.dashEnds.end(),
                           [&](double end) { return std::fabs(end - dashes.ties[k]) < kTol; }),
              dashes.dashEnds.end()) << k;
  }
}

// A stop procedure that asks the draw to stop at its stopAt-th question (never below 1).
struct StopAt {
  static inline int stopAt = 0, asked = 0;
  static int32_t proc(void*) { return stopAt >= 1 && ++asked >= stopAt ? 1 : 0; }
};

// In a measuring pass whose bounds hold the line, a walk whose pieces are counted in record 0
// (hctEmitPrimitiveWithin) ticks, stops and widens as the walk that draws them, with the
// shapes of its elements drawn between its pieces (bars reaching past the line's end, which
// widen the bounds until the draw stops) and counting ticks of their own: ticked every three
// primitives, stopped at the second or fifth question or never.
TEST_F(LinetypeElementTest, AWalkCountedInsideTheBoundsTicksAsItsDrawing) {
  HctViewState* view = hctViewOf(drawing);
  HctRenderState* state = hctRenderState();
  view->records[0].scale = view->records[0].workingScale = text_render::kDeviceScale;
  HctMatrix transforms[kHctMaxViewportRecords];
  transforms[0] = view->records[0].matrix;
  HctLinetypeRecord ties{};
  ties.handle = hctHandleFromU32(0x53);
  ties.dashCount = 3;
  ties.dashes[0].length = 0.5;
  ties.dashes[1] = shapeElement(131, 0.1);  // a bar 1 long
  ties.dashes[2].length = -0.25;
  ties.patternLength = 0.95;
  struct Walked {
    uint64_t ticks, widenings;
    std::vector<double> bounds;
    int asked;
    uint8_t stopped;
    bool operator==(const Walked&) const = default;
  };
  const HctMatrix& m = transforms[0];
  const auto widen = [&](double x, double y) {
    hctWidenBounds(view, x * m.m[0][0] + y * m.m[1][0] + m.m[3][0], x * m.m[0][1] + y * m.m[1][1] + m.m[3][1]);
  };
  const auto walk = [&](bool counted) {
    view->boundsMinX = view->boundsMinY = HUGE_VAL;
    view->boundsMaxX = view->boundsMaxY = -HUGE_VAL;
    widen(-1, -1);
    widen(9.6, 1);
    state->drawStopped = 0;
    view->tickCounter = 0;
    StopAt::asked = 0;
    const uint64_t ticks = hctTicksCounted(), widenings = hctBoundsWidenings();
    HctPoint3d a{0, 0, 0}, b{9.5, 0, 0};
    const int32_t sequence = hctNextPatternSequence(drawing);
    HctEndsMeasure measure{};
    if (!counted) {
      hctEmitPrimitive(drawing, a, b, nullptr, transforms, &ties, drawing, nullptr, sequence, 0.0);
    } else if (hctBeginEndsMeasure(drawing, transforms, &measure)) {
      hctEmitPrimitiveWithin(measure, a, b, nullptr, transforms, &ties, drawing, sequence,
                             hctLinetypeMarksElements(&ties));
    }
    return Walked{hctTicksCounted() - ticks, hctBoundsWidenings() - widenings,
                  {view->boundsMinX, view->boundsMinY, view->boundsMaxX, view->boundsMaxY}, StopAt::asked,
                  state->drawStopped};
  };
  state->measuringPass = 1;
  view->extentsGathered = 0;
  state->tickInterval = 3;
  hctSetStopProc(&StopAt::proc);
  for (const int stopAt : {0, 2, 5}) {
    SCOPED_TRACE(stopAt);
    StopAt::stopAt = stopAt;
    const Walked drawn = walk(false);
    EXPECT_GT(drawn.widenings, 2 * drawn.asked);
    const Walked w = walk(true);
    EXPECT_TRUE(w == drawn) << drawn.bounds[2] << " " << w.bounds[2] << " " << drawn.ticks << " " << w.ticks;
  }
  hctSetStopProc(nullptr);
  state->tickInterval = 100;
  state->drawStopped = 0;
  state->measuringPass = 0;
}

}  // namespace
