// Texts drawn and measured through their style's fonts: glyphs mapped so that the font's
// ascent spans the up vector, each character after the previous one's advance, big-font
// characters from the big font, decorations from the "%%u" codes; measures in the style's
// units with blanks counting in the advance but not in the ink; TrueType strings of the
// scripts that shaping reorders or joins placed as a whole.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "kit/gi/conveyor/ext_accum.h"
#include "kit/gi/fonts/tests/font_fixture.h"
#include "kit/gi/fonts/text_drawing.h"
#include "kit/gi/fonts/truetype_font.h"
#include "kit/rx/file_path.h"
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

// A TrueType string of a script whose characters shaping reorders or joins is placed as a
// whole: its glyphs come out left to right as they are read on the page, joined letters in
// their joined forms; other strings draw one character after the other as before.

// The face carrying Hebrew and Arabic that the tests draw with (fonts-dejavu-core is installed
// with the project); null when it cannot be found.
QvSmartPtr<QvTrueTypeFont> hebrewAndArabicFace() {
  const std::string path = catalogueFace("DejaVu Sans");
  if (path.find("DejaVuSans.ttf") == std::string::npos) return nullptr;
  return QvTrueTypeFont::open(qvPathFromUtf8(path), {});
}

QvGiTextStyle trueTypeStyle(const QvSmartPtr<QvTrueTypeFont>& font, double size) {
  QvGiTextStyle style;
  style.setLoadedFont(QvSmartPtr<QvRxObject>(font.get()));
  style.setFontLoaded(true);
  style.setTextSize(size);
  return style;
}

// The glyph shells a text draws, each as its vertices, and the count of lines drawn.
struct GlyphShells : QvGiEmptyGeometry {
  void onShell(std::int32_t count, const QvGePoint3d* vertices, std::int32_t, const std::int32_t*,
               const QvGiEdgeAttributes*, const QvGiFaceAttributes*, const QvGiVertexAttributes*) override {
    shells.emplace_back(vertices, vertices + count);
  }
  void onPolyline(std::int32_t, const QvGePoint3d* points, const QvGeVector3d*, const QvGeVector3d*,
                  std::int32_t) override {
    lineStarts.push_back(points[0].x);
  }
  std::vector<std::vector<QvGePoint3d>> shells;
  std::vector<double> lineStarts;
};

struct ShellDraw : ShapeDraw {
  void drawShell(std::int32_t count, const QvGePoint3d* vertices, std::int32_t, const std::int32_t*,
                 const QvGiEdgeAttributes*, const QvGiFaceAttributes*, const QvGiVertexAttributes*) override {
    std::vector<QvGePoint3d> shell(vertices, vertices + count);
    for (QvGePoint3d& p : shell)
      for (auto m = stack.rbegin(); m != stack.rend(); ++m) p.applyTransform(*m);
    shells.push_back(shell);
  }
  std::vector<std::vector<QvGePoint3d>> shells;
};

// How far along x the shell stands from the glyph the face draws for the character code; NaN
// when the shell is not that glyph moved along x.
double shiftOf(const std::vector<QvGePoint3d>& shell, QvTrueTypeFont& font, std::uint32_t code) {
  QvGePoint2d advance;
  font.drawCharacter(code, advance, nullptr, {});  // the glyph with its faces, as drawn alone
  const QvTrueTypeFont::Glyph* glyph = font.glyph(code);
  if (glyph == nullptr || shell.empty() || std::size_t(glyph->shell.vertexCount) != shell.size()) return NAN;
  const QvGePoint3d* vertices = glyph->shell.vertices(glyph->contours);
  const double dx = shell[0].x - vertices[0].x;
  for (std::size_t k = 0; k < shell.size(); ++k) {
    const QvGePoint3d& p = vertices[k];
    if (std::fabs(shell[k].x - p.x - dx) > 1e-6 || std::fabs(shell[k].y - p.y) > 1e-6) return NAN;
  }
  return dx;
}

double advanceOf(QvTrueTypeFont& font, std::uint32_t code) { return font.glyph(code)->advance.x; }

TEST_F(TextDrawingTest, ReorderedScriptsArePlacedAsAWholeAndOthersCharacterByCharacter) {
  const QvSmartPtr<QvTrueTypeFont> font = hebrewAndArabicFace();
  ASSERT_TRUE(font) << "the DejaVu Sans face (fonts-dejavu-core, installed with the project) is not found";
  constexpr char16_t kAlef = 0x05D0, kBet = 0x05D1;
  const struct {
    const char* what;
    std::u16string text;
    std::vector<std::uint32_t> drawn;  // the glyphs from left to right, each after the previous
    std::vector<std::size_t> underlined;  // of those
  } cases[] = {
      {"Hebrew: the first letter rightmost", {kAlef, kBet}, {kBet, kAlef}, {}},
      {"Latin: as it reads, no kerning", u"AV", {'A', 'V'}, {}},
      {"Latin: the underline codes still work", u"%%uAV", {'A', 'V'}, {0, 1}},
      {"Latin then Hebrew: each run in its direction", {'A', kAlef, kBet}, {'A', kBet, kAlef}, {}},
      {"Hebrew then Latin: the runs laid out from the right", {kAlef, kBet, 'A'}, {'A', kBet, kAlef}, {}},
      {"Hebrew: the underline follows its letters", u"\u05D0%%u\u05D1%%uA", {'A', kBet, kAlef}, {1}},
      {"Hebrew then a number: the number reads as written, left of the letters",
       u"\u05D0\u05D1 123", {'1', '2', '3', ' ', kBet, kAlef}, {}},
      {"a number between Hebrew words keeps its separators in order",
       u"\u05D0 1.5 \u05D1", {kBet, ' ', '1', '.', '5', ' ', kAlef}, {}},
      {"a sign leads its number", u"\u05D0 -5", {'-', '5', ' ', kAlef}, {}},
      {"a number opening Hebrew text stands right of it", u"12 \u05D0", {kAlef, ' ', '1', '2'}, {}},
      {"Latin then Hebrew then a number: the number stays on the Hebrew's left",
       u"A \u05D0\u05D1 12", {'A', ' ', '1', '2', ' ', kBet, kAlef}, {}},
      {"Latin with a number: as it reads", u"AB 1.5", {'A', 'B', ' ', '1', '.', '5'}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GlyphShells sink;
    qvDrawTextThroughFonts(sink, {}, {1000, 0, 0}, {0, 1000, 0}, c.text.c_str(), -1, false,
                           trueTypeStyle(font, 1.0), nullptr);
    // A space advances the pen and draws nothing.
    std::vector<std::uint32_t> inked;
    for (std::uint32_t code : c.drawn)
      if (code != ' ') inked.push_back(code);
    ASSERT_EQ(sink.shells.size(), inked.size());
    double pen = 0.0;
    std::vector<double> underlineStarts;
    for (std::size_t k = 0, shell = 0; k < c.drawn.size(); ++k) {
      if (c.drawn[k] != ' ') {
        EXPECT_NEAR(shiftOf(sink.shells[shell++], *font, c.drawn[k]), pen, 1e-6) << "glyph " << k;
      }
      if (std::find(c.underlined.begin(), c.underlined.end(), k) != c.underlined.end())
        underlineStarts.push_back(pen);
      pen += advanceOf(*font, c.drawn[k]);
    }
    ASSERT_EQ(sink.lineStarts.size(), underlineStarts.size());
    for (std::size_t k = 0; k < underlineStarts.size(); ++k)
      EXPECT_NEAR(sink.lineStarts[k], underlineStarts[k], 1e-6);
    // The measure and the shape drawing place the same glyphs the same way.
    EXPECT_NEAR(qvMeasureTextThroughFonts(trueTypeStyle(font, 1000.0), c.text.c_str(), -1, false,
                                          nullptr).end.x, pen, 1e-6);
    const std::vector<std::int32_t> codes(c.text.begin(), c.text.end());
    ShellDraw draw;
    QvGePoint3d end;
    qvDrawShapeThroughFonts(draw, end, codes.data(), std::int32_t(codes.size()),
                            trueTypeStyle(font, 1000.0), 0, nullptr);
    ASSERT_EQ(draw.shells.size(), inked.size());
    for (std::size_t k = 0; k < inked.size(); ++k)
      EXPECT_NEAR(shiftOf(draw.shells[k], *font, inked[k]), shiftOf(sink.shells[k], *font, inked[k]), 1e-6);
    EXPECT_NEAR(end.x, pen, 1e-6);
    EXPECT_EQ(draw.drawn.size(), c.underlined.size());
    EXPECT_TRUE(draw.stack.empty());
  }
}

TEST_F(TextDrawingTest, ArabicLettersAreDrawnInTheirJoinedForms) {
  const QvSmartPtr<QvTrueTypeFont> font = hebrewAndArabicFace();
  ASSERT_TRUE(font) << "the DejaVu Sans face (fonts-dejavu-core, installed with the project) is not found";
  constexpr char16_t kBeh = 0x0628;
  const auto draw = [&](const std::u16string& text) {
    GlyphShells sink;
    qvDrawTextThroughFonts(sink, {}, {1000, 0, 0}, {0, 1000, 0}, text.c_str(), -1, false,
                           trueTypeStyle(font, 1.0), nullptr);
    return sink.shells;
  };
  // Alone, the letter is its isolated form.
  const auto alone = draw({kBeh});
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_NEAR(shiftOf(alone[0], *font, kBeh), 0.0, 1e-6);
  // Twice: the final form on the left and the initial form on the right, neither isolated nor
  // the same as the other.
  const auto joined = draw({kBeh, kBeh});
  ASSERT_EQ(joined.size(), 2u);
  for (const auto& shell : joined) EXPECT_TRUE(std::isnan(shiftOf(shell, *font, kBeh)));
  const auto moved = [](const std::vector<QvGePoint3d>& a, const std::vector<QvGePoint3d>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
      if (std::fabs(a[k].x - b[k].x - (a[0].x - b[0].x)) > 1e-6 || std::fabs(a[k].y - b[k].y) > 1e-6) return false;
    return true;
  };
  EXPECT_FALSE(moved(joined[0], joined[1]));
}

// A TrueType measure's ink is, bit for bit, the box of the text drawn in full along the
// measure's own vectors: texts of many glyphs, blanks, decorations, tracking, a width factor,
// big and tiny sizes, a size so large that the glyphs after the first are placed beyond where
// their boxes are taken alone, placed scripts, synthetic italic and bold.
TEST_F(TextDrawingTest, ATrueTypeMeasuresInkIsTheBoxOfTheTextDrawnInFull) {
  const QvSmartPtr<QvTrueTypeFont> font = hebrewAndArabicFace();
  ASSERT_TRUE(font) << "the DejaVu Sans face (fonts-dejavu-core, installed with the project) is not found";
  const QvString path = font->fileName();
  const QvSmartPtr<QvTrueTypeFont> italic = QvTrueTypeFont::open(path, {1u << 24, QvString(), QvString()});
  const QvSmartPtr<QvTrueTypeFont> bold = QvTrueTypeFont::open(path, {1u << 25, QvString(), QvString()});
  ASSERT_TRUE(italic && bold);
  const struct {
    const char* what;
    std::u16string text;
    double size, xScale, tracking;
  } cases[] = {
      {"a word", u"Quartz", 2.5, 1.0, 1.0},
      {"blanks around", u"  jig g  ", 1.0, 1.0, 1.0},
      {"underlined and overlined", u"%%uAbove%%u %%oyg", 0.18, 1.0, 1.0},
      {"tracked and wide", u"W.A,V;", 3.0, 1.75, 1.4},
      {"narrow and tight", u"iiiMMM", 1000.0, 0.3, 0.8},
      {"tiny", u"Tiny 0.5", 1e-6, 1.0, 1.0},
      {"huge", u"Huge", 1e9, 2.0, 1.0},
      {"boxes taken alone for the first glyph only", u"Wide words", 2e150, 1.0, 1.0},
      {"Greek and Cyrillic", u"\u03A9\u03B1\u0416\u044F", 1.0, 1.0, 1.0},
      {"Hebrew placed as a whole", u"A \u05D0\u05D1 12", 1.0, 1.0, 1.0},
      {"blanks only", u"   ", 1.0, 1.0, 1.0},
  };
  const auto bits = [](const QvGePoint3d& p) {
    return std::array{std::bit_cast<std::uint64_t>(p.x), std::bit_cast<std::uint64_t>(p.y),
                      std::bit_cast<std::uint64_t>(p.z)};
  };
  for (QvTrueTypeFont* face : {font.get(), italic.get(), bold.get()}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << " italic " << face->syntheticItalic() << " bold "
                                      << face->syntheticBold());
      QvGiTextStyle style = trueTypeStyle(QvSmartPtr<QvTrueTypeFont>(face), c.size);
      style.setXScale(c.xScale);
      style.setTrackingFactor(c.tracking);
      const QvTextMeasure measure = qvMeasureTextThroughFonts(style, c.text.c_str(), -1, false, nullptr);
      QvGiExtAccum drawn;
      qvDrawTextThroughFonts(drawn.geometry(), {}, {c.size * c.xScale, 0.0, 0.0}, {0.0, c.size, 0.0},
                             c.text.c_str(), -1, false, style, nullptr);
      QvGeExtents3d box;
      ASSERT_EQ(measure.hasInk, drawn.extents(box));
      if (!measure.hasInk) continue;
      EXPECT_EQ(bits(measure.inkMin), bits(box.minPoint()));
      EXPECT_EQ(bits(measure.inkMax), bits(box.maxPoint()));
    }
  }
}

// A TrueType font keeps the walk of the text it measured last and answers a measure of that
// text again, or of its first characters, from it; the answer is, bit for bit, what a font
// that measured nothing before gives, and a text measured in other settings, decorations or
// characters is walked anew.
TEST_F(TextDrawingTest, AMeasureOfATextsStartIsTheMeasureOfThatTextAlone) {
  const QvSmartPtr<QvTrueTypeFont> font = hebrewAndArabicFace();
  ASSERT_TRUE(font) << "the DejaVu Sans face (fonts-dejavu-core, installed with the project) is not found";
  struct Measured {
    std::u16string text;
    double size = 2.0, tracking = 1.3;
    bool raw = true, underlined = false;
    double xScale = 1.0;
  };
  const struct {
    const char* what;
    Measured first, then;
  } cases[] = {
      {"trailing blanks left out", {u"Wide  "}, {u"Wide"}},
      {"the same text", {u"Wide  "}, {u"Wide  "}},
      {"one character", {u"Wide  "}, {u"W"}},
      {"other characters", {u"Wide  "}, {u"Wild"}},
      {"longer", {u"Wid"}, {u"Wide"}},
      {"another size", {u"Wide  "}, {u"Wide", 3.0}},
      {"another tracking", {u"Wide  "}, {u"Wide", 2.0, 1.0}},
      {"another width factor", {u"Wide  "}, {u"Wide", 2.0, 1.3, true, false, 0.5}},
      {"underlined by the style", {u"Wide  "}, {u"Wide", 2.0, 1.3, true, true}},
      {"underlined by a code", {u"%%uWide  ", 2.0, 1.3, false}, {u"Wide", 2.0, 1.3, false}},
  };
  const auto measure = [](QvTrueTypeFont& face, const Measured& m) {
    QvGiTextStyle style = trueTypeStyle(QvSmartPtr<QvTrueTypeFont>(&face), m.size);
    style.setTrackingFactor(m.tracking);
    style.setUnderlined(m.underlined);
    style.setXScale(m.xScale);
    return qvMeasureTextThroughFonts(style, m.text.c_str(), -1, m.raw, nullptr);
  };
  const auto bits = [](const QvTextMeasure& m) {
    std::vector<std::uint64_t> all{m.hasInk};
    for (const QvGePoint3d& p : {m.inkMin, m.inkMax, m.end})
      for (const double value : {p.x, p.y, p.z}) all.push_back(std::bit_cast<std::uint64_t>(value));
    return all;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QvSmartPtr<QvTrueTypeFont> fresh = QvTrueTypeFont::open(font->fileName(), {});
    const QvSmartPtr<QvTrueTypeFont> walked = QvTrueTypeFont::open(font->fileName(), {});
    ASSERT_TRUE(fresh && walked);
    measure(*walked, c.first);
    EXPECT_EQ(bits(measure(*walked, c.then)), bits(measure(*fresh, c.then)));
  }
}

}  // namespace
