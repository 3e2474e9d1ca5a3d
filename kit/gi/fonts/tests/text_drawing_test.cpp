// Texts drawn and measured through their style's fonts: glyphs mapped so that the font's
// ascent spans the up vector, each character after the previous one's advance, big-font
// characters from the big font, decorations from the "%%u" codes; measures in the style's
// units with blanks counting in the advance but not in the ink.
#include <string>
#include <vector>

#include "kit/gi/fonts/tests/font_fixture.h"
#include "kit/gi/fonts/text_drawing.h"
#include "kit/gi/tests/recording_world_draw.h"
#include "kit/gi/text_style.h"

namespace {

// Ascent 10. "A": a foot 4 wide and a stroke 10 up, the pen ending 6 along; blank: 5 along.
const char* const kShapes =
    "*0,4,t\n10,2,0\n*65,7,A\n1,8,(4,0),8,(0,10),2,8,(2,-10),0\n*32,3,sp\n2,8,(5,0),0\n";

QvGiTextStyle styleWith(const QvSmartPtr<QvShxFont>& font, double size = 1.0) {
  QvGiTextStyle style;
  style.setLoadedFont(QvSmartPtr<QvRxObject>(font.get()));
  style.setFontLoaded(true);
  style.setTextSize(size);
  return style;
}

using TextDrawingTest = FontTest;

TEST_F(TextDrawingTest, GlyphsFollowTheDirectionAndUpVectors) {
  const QvSmartPtr<QvShxFont> font = shxFont(kShapes);
  ASSERT_TRUE(font);
  const struct {
    const char* what;
    std::u16string text;
    QvGePoint3d at;
    QvGeVector3d direction, up;
    std::vector<std::string> drawn;
  } cases[] = {
      {"two characters, height 2",
       u"AA", {10, 5, 0}, {2, 0, 0}, {0, 2, 0},
       {"L 10,5 10.8,5", "L 10.8,5 10.8,7", "L 11.2,5 12,5", "L 12,5 12,7"}},
      {"turned a quarter, width factor 2",
       u"A", {0, 0, 0}, {0, 4, 0}, {-2, 0, 0}, {"L 0,0 0,1.6", "L 0,1.6 -2,1.6"}},
      {"a blank moves the pen", u"A A", {0, 0, 0}, {1, 0, 0}, {0, 1, 0},
       {"L 0,0 0.4,0", "L 0.4,0 0.4,1", "L 1.1,0 1.5,0", "L 1.5,0 1.5,1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingSink sink;
    qvDrawTextThroughFonts(sink, c.at, c.direction, c.up, c.text.c_str(), -1, false,
                           styleWith(font), nullptr);
    EXPECT_EQ(sink.drawn, c.drawn);
  }
}

TEST_F(TextDrawingTest, UnderlineCodeAddsTheFontsDecoration) {
  const QvSmartPtr<QvShxFont> font = shxFont(kShapes);
  ASSERT_TRUE(font);
  RecordingSink plain, underlined;
  const std::u16string text = u"%%uA";
  qvDrawTextThroughFonts(plain, {}, {1, 0, 0}, {0, 1, 0}, text.c_str(), -1, true, styleWith(font), nullptr);
  qvDrawTextThroughFonts(underlined, {}, {1, 0, 0}, {0, 1, 0}, text.c_str(), -1, false, styleWith(font),
                         nullptr);
  // Raw: the code's four characters are drawn as they are (the font has only "A").
  EXPECT_EQ(plain.drawn.size(), 2u);
  ASSERT_EQ(underlined.drawn.size(), 3u);
  // The font's own underline, a fifth of the height below the baseline.
  EXPECT_NE(underlined.drawn[2].find(",-0.2 "), std::string::npos) << underlined.drawn[2];
  EXPECT_EQ(underlined.drawn[2].substr(underlined.drawn[2].size() - 5), ",-0.2");
}

TEST_F(TextDrawingTest, MeasuresInkAndAdvanceInTheStylesUnits) {
  const QvSmartPtr<QvShxFont> font = shxFont(kShapes);
  ASSERT_TRUE(font);
  const struct {
    std::u16string text;
    bool ink;
    double inkRight, inkTop, end;
  } cases[] = {
      {u"A", true, 0.8, 2.0, 1.2},
      {u"A ", true, 0.8, 2.0, 2.2},
      {u"  ", false, 0.0, 0.0, 2.0},
      {u"", false, 0.0, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    const QvTextMeasure m = qvMeasureTextThroughFonts(styleWith(font, 2.0), c.text.c_str(), -1,
                                                      false, nullptr);
    EXPECT_EQ(m.hasInk, c.ink);
    EXPECT_NEAR(m.inkMax.x, c.inkRight, 1e-9);
    EXPECT_NEAR(m.inkMax.y, c.inkTop, 1e-9);
    EXPECT_NEAR(m.inkMin.x, 0.0, 1e-9);
    EXPECT_NEAR(m.end.x, c.end, 1e-9);
  }
}

// The same "A" for a font that draws vertical text: after the glyph a vertical-only move
// takes the pen 12 down to the next character's origin.
const char* const kVerticalShapes =
    "*0,5,t\n10,2,2,0\n*65,16,A\n1,8,(4,0),8,(0,10),2,8,(2,-10),14,8,(-6,-12),0\n";

TEST_F(TextDrawingTest, VerticalTextPutsEachCharacterUnderThePrevious) {
  const QvSmartPtr<QvShxFont> font = shxFont(kVerticalShapes);
  ASSERT_TRUE(font);
  QvGiTextStyle style = styleWith(font);
  const std::u16string text = u"AA";
  RecordingSink across, down;
  qvDrawTextThroughFonts(across, {}, {1, 0, 0}, {0, 1, 0}, text.c_str(), -1, false, style, nullptr);
  style.setVertical(true);
  qvDrawTextThroughFonts(down, {}, {1, 0, 0}, {0, 1, 0}, text.c_str(), -1, false, style, nullptr);
  EXPECT_EQ(across.drawn, (std::vector<std::string>{"L 0,0 0.4,0", "L 0.4,0 0.4,1",
                                                    "L 0.6,0 1,0", "L 1,0 1,1"}));
  EXPECT_EQ(down.drawn, (std::vector<std::string>{"L 0,0 0.4,0", "L 0.4,0 0.4,1",
                                                  "L 0,-1.2 0.4,-1.2", "L 0.4,-1.2 0.4,-0.2"}));
  const QvTextMeasure m = qvMeasureTextThroughFonts(style, text.c_str(), -1, false, nullptr);
  EXPECT_NEAR(m.end.x, 0.0, 1e-9);
  EXPECT_NEAR(m.end.y, -2.4, 1e-9);
}

// Raw text takes its decorations from the style; other text from its own toggles alone.
TEST_F(TextDrawingTest, RawTextIsDecoratedByItsStyle) {
  const QvSmartPtr<QvShxFont> font = shxFont(kShapes);
  ASSERT_TRUE(font);
  QvGiTextStyle style = styleWith(font);
  style.setUnderlined(true);
  const std::u16string text = u"AA";
  RecordingSink raw, coded;
  qvDrawTextThroughFonts(raw, {}, {1, 0, 0}, {0, 1, 0}, text.c_str(), -1, true, style, nullptr);
  qvDrawTextThroughFonts(coded, {}, {1, 0, 0}, {0, 1, 0}, text.c_str(), -1, false, style, nullptr);
  EXPECT_EQ(raw.drawn.size(), 6u) << "each character with its underline";
  EXPECT_EQ(coded.drawn.size(), 4u);
}

// Records the extrusion each stroke arrives with.
class ExtrusionSink : public QvGiEmptyGeometry {
 public:
  void onPolyline(std::int32_t, const QvGePoint3d*, const QvGeVector3d*,
                  const QvGeVector3d* extrusion, std::int32_t) override {
    walls.push_back(extrusion != nullptr ? extrusion->z : 0.0);
  }
  std::vector<double> walls;
};

TEST_F(TextDrawingTest, ShapeFontStrokesTakeTheTextsExtrusion) {
  const QvSmartPtr<QvShxFont> font = shxFont(kShapes);
  ASSERT_TRUE(font);
  const QvGeVector3d thick(0, 0, 3);
  const std::u16string text = u"A";
  for (const bool shx : {true, false}) {
    SCOPED_TRACE(shx);
    QvGiTextStyle style = styleWith(font);
    style.setShxFont(shx);
    ExtrusionSink sink;
    qvDrawTextThroughFonts(sink, {}, {1, 0, 0}, {0, 1, 0}, text.c_str(), -1, false, style, nullptr,
                           &thick);
    EXPECT_EQ(sink.walls, (std::vector<double>(2, shx ? 3.0 : 0.0)));
  }
}

using ShapeDraw = QvGiRecordingWorldDraw;

TEST_F(TextDrawingTest, ShapesAreSizedShearedAndMirroredByTheStyle) {
  const QvSmartPtr<QvShxFont> font = shxFont(kShapes);
  ASSERT_TRUE(font);
  const struct {
    const char* what;
    double size, width, oblique;
    bool backward;
    std::vector<std::string> drawn;
    double endX;
  } cases[] = {
      {"size 10", 10, 1, 0, false, {"L 0,0 4,0", "L 4,0 4,10"}, 6},
      {"width 2, backward", 10, 2, 0, true, {"L 0,0 -8,0", "L -8,0 -8,10"}, -12},
      {"obliqued 45 degrees", 10, 1, std::atan(1.0), false, {"L 0,0 4,0", "L 4,0 14,10"}, 6},
      {"85 degrees draws upright", 10, 1, QvGiTextStyle::kObliqueLow, false,
       {"L 0,0 4,0", "L 4,0 4,10"}, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvGiTextStyle style = styleWith(font, c.size);
    style.setXScale(c.width);
    style.setObliquingAngle(c.oblique);
    style.setBackward(c.backward);
    ShapeDraw draw;
    QvGePoint3d end(99, 99, 99);
    const std::int32_t code = 'A';
    qvDrawShapeThroughFonts(draw, end, &code, 1, style, 0, nullptr);
    EXPECT_EQ(draw.drawn, c.drawn);
    EXPECT_NEAR(end.x, c.endX, 1e-9);
    EXPECT_NEAR(end.y, 0.0, 1e-9);
    EXPECT_TRUE(draw.stack.empty());
  }
}

TEST_F(TextDrawingTest, ShapeThicknessIsInGlyphUnitsWhileTheShapeDraws) {
  const QvSmartPtr<QvShxFont> font = shxFont(kShapes);
  ASSERT_TRUE(font);
  const QvGiTextStyle style = styleWith(font, 40.0);  // 4 per font unit
  for (const double thickness : {2.0, 1e-11}) {
    SCOPED_TRACE(thickness);
    ShapeDraw draw;
    draw.subEntityTraits().setThickness(thickness);
    QvGePoint3d end;
    const std::int32_t code = 'A';
    qvDrawShapeThroughFonts(draw, end, &code, 1, style, 0, nullptr);
    ASSERT_FALSE(draw.thicknesses.empty());
    EXPECT_EQ(draw.thicknesses.front(), thickness == 2.0 ? 0.5 : thickness);
    EXPECT_EQ(draw.subEntityTraits().thickness(), thickness);
  }
  // Nothing to draw: the end position stays.
  ShapeDraw draw;
  QvGePoint3d end(7, 7, 7);
  qvDrawShapeThroughFonts(draw, end, nullptr, 1, style, 0, nullptr);
  const std::int32_t none = 'A';
  qvDrawShapeThroughFonts(draw, end, &none, 0, style, 0, nullptr);
  EXPECT_EQ(end.x, 7.0);
  EXPECT_TRUE(draw.drawn.empty());
}

}  // namespace
