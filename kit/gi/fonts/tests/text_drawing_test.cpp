// Texts drawn and measured through their style's fonts: glyphs mapped so that the font's
// ascent spans the up vector, each character after the previous one's advance, big-font
// characters from the big font, decorations from the "%%u" codes; measures in the style's
// units with blanks counting in the advance but not in the ink.
#include <string>
#include <vector>

#include "kit/gi/fonts/tests/font_fixture.h"
#include "kit/gi/fonts/text_drawing.h"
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

}  // namespace
