// The drawing pass of an MText taking the lines its measuring pass found, against measuring
// every line again before drawing it: the same device calls in the same order, and the same
// fonts asked of the host, for texts of every kind of line. And an MText drawn after a
// measuring pass taking the layout that pass found, in that view and the views after it.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/detail/mtext_layout.h"
#include "toolkit/render/tests/mtext_fixture.h"

namespace {

using text_render::SyntheticGlyphs;

// A font of reference height above whose 'w' is a box width wide and whose blank advances 15.
std::string wideShp(int above, int width) {
  const std::string w = std::to_string(width), h = std::to_string(above);
  const std::string box = "1,8,(" + w + ",0),8,(0," + h + "),8,(-" + w + ",0),8,(0,-" + h + "),2,8,(" + w + ",0),0";
  return text_render::shpText(above, 0, {{32, "space", "2,8,(15,0),0"}, {119, "w", box.c_str()}});
}

// The style of a case's text.
enum class Face {
  boxes,     // the fixture's box font
  symbols,   // the box font with a box for code 127, the degree sign of its kind
  trueType,  // the synthetic TrueType glyphs, filled
};

// One MText drawn both ways.
struct KeptCase {
  const char* name;
  const char* text;
  double width;
  uint8_t attachment = 1;
  uint8_t direction = 1;   // 3: vertical
  uint8_t codes = 1;       // 0: every byte is text
  bool frame = false;      // a leader's frame is asked for
  Face face = Face::boxes;
  double height = 10;
  int16_t colourByLayer = 7;
};

const KeptCase kCases[] = {
    {"wrapped words", "www www www www", 80},
    {"explicit breaks and empty paragraphs", "\\P\\Pww\\P\\P\\Pw\\P", 0},
    {"stacked fractions on wrapped lines", "w \\Sw/ii; ww \\Sw^i; w\\Sww#i; www \\Sw/w;", 70},
    {"tabs", "w\tww\tw w\tw ww", 60},
    {"tab stops of each kind on wrapped lines", "\\pxtr6,c12,d16;w\tww ww\tw.w w\tww ww\tw w", 90},
    {"a font change after a right tab", "\\pxtr8,c14;w\t\\Fwide;ww\\Flayout; ww\tw ww w", 100},
    {"column breaks", "ww\\Nw ww\\Nwww w", 45},
    {"heights, widths, tracking and slant", "w{\\H2x;ww} \\W2;ww \\T1.5;www \\Q20;ww {\\H0.5x;w w} ww", 90},
    {"font changes within and across lines", "ww \\Fwide;ww ww \\Flayout;w ww {\\Fwide;w} w {\\fwide|b1;ww}", 70},
    {"a font change past the break of an overflowing line", "www ww\\Fwide;w ww w", 55},
    {"alignment codes, centred block", "w {\\A1;\\H2x;w} {\\A2;w} ww \\A0;w {\\H3x;w}", 60, 5},
    {"right aligned, bottom attached", "www ww w www ", 50, 9},
    {"centred with trailing blanks", "ww    ww     w  ", 50, 2},
    {"a line wider than the box", "wwwwwwww ww w wwwwww", 50},
    {"zero width", "ww ww ww\\Pw ww", 0},
    {"negative width", "ww ww\\Pww", -40},
    {"a width of a tenth of the height", "ww ww ww", 1},
    {"one word longer than the box", "wwwwwwwwwwww", 30},
    {"colours and groups across wrapped lines", "{\\C3;ww {\\C256;ww ww} ww} \\C0;ww {{{ww ww}} w}", 50},
    {"line feeds", "ww\nww ww\r\nw\n\nww", 50},
    {"codes off", "ww\\P{ww}\n\\H2x;ww\tw", 50, 1, 1, 0},
    {"overline, underline and non-breaking spaces", "\\Lww\\l \\Oww ww\\o ww\\~ww ww\\~w", 50},
    {"vertical", "ww ww\\Pw www", 0, 1, 3},
    {"a frame around a wrapped block", "www ww www w", 45, 4, 1, 1, true},
    {"blank lines before a word", "   \\P   \\P  w", 30},
    {"more missing fonts than the toolkit remembers",
     "\\Fm1;w \\Fm2;w \\Fm3;w \\Fm4;w \\Fm5;w \\Fm6;w \\Fm7;w \\Fm1;w \\Fm8;w", 25},
    // Measured with the fallback font; five other missing fonts push "late" out of those the
    // toolkit remembers, and the drawing pass finds it: its lines are measured again.
    {"a font found only when the text is drawn", "\\Flate;ww ww w ww ww w ww ww w ww ww w \\Fm1;w \\Fm2;w \\Fm3;w \\Fm4;w \\Fm5;w", 50},
    {"the same, found on a line of its own before centred lines",
     "\\Flate;\\Pww ww\\Pw\\P\\Fm1;w\\Fm2;w\\Fm3;w\\Fm4;w\\Fm5;w", 0, 2},
    // The host is asked for "amgdt" at every look-up (the built-in font stands in for it):
    // the fonts looked up again before "late" was found are not looked up once more.
    {"a font found only when the text is drawn, after one asked for every time",
     "\\Famgdt;w \\Flate;ww ww w ww ww w ww ww w \\Fm1;w \\Fm2;w \\Fm3;w \\Fm4;w \\Fm5;w", 50},
    // The kind code stays that of a font a group chose after the group ends: the measuring
    // run past the break reads the degree sign in another kind than the next line does.
    {"a degree sign read in two kinds", "ww {\\Fboxes11;w} w%%dww w%%d", 55, 1, 1, 1, false, Face::symbols},
    // A line's first token is read without the fonts (is the text at its end?), then with
    // them: the symbol is the degree sign only with them.
    {"paragraphs starting with a symbol of two bytes", "\\M+1818Bww\\P\\M+1818Bw", 0, 1, 1, 1, false,
     Face::symbols},
    {"TrueType glyphs wrapped", "AB CD EF GH IJ KL", 20, 1, 1, 1, false, Face::trueType},
    {"TrueType glyphs with heights and breaks", "AB {\\H2x;CD} EF\\PGH \\W0.5;IJ KL", 25, 6, 1, 1, false,
     Face::trueType},
};

// A page of drawnPages without what its glyphs asked of the TrueType host.
std::string withoutAsks(const std::string& page) { return page.substr(0, page.find("asked ")); }

class MTextKeptLines : public mtext_test::MTextFixture {
 protected:
  void SetUp() override {
    mtext_test::MTextFixture::SetUp();
    addFont("wide.shx", wideShp(20, 20));
    // As high as the fallback font and of its kind: a line measured in either starts in the
    // same state but for its font.
    mireval::shx::compileShpFile(wideShp(hctBuiltinSimplexFont()->above, 30), folder.path() + "/late.shx",
                                 mireval::shx::ShxVersion::V11);
    trueTypeStyle = addStyle("TT", "synthetic.ttf");
    std::vector<text_render::ShapeSpec> symbols = mtext_test::mtextShapes();
    symbols.push_back({127, "degree", "1,8,(10,0),8,(0,10),8,(-10,0),8,(0,-10),2,8,(10,0),0"});
    addFont("symbols.shx", text_render::shpText(10, 0, symbols));
    symbolStyle = addStyle("SYMBOLS", "symbols");
    // The box font of the other kind (its degree sign is code 256, which it lacks).
    mireval::shx::compileShpFile(shp(), folder.path() + "/boxes11.shx", mireval::shx::ShxVersion::V11);
    hostFind() = hctContext()->hostProcs.findFontFile;
    hctSetFontFileProc(recordFind);
    asked().clear();
  }
  void TearDown() override {
    hctSetFontFileProc(hostFind());
    hctSetGlyphOutlineProc(nullptr);
    hctSetTrueTypeFontProc(nullptr);
    mtext_test::MTextFixture::TearDown();
  }

  // The device calls of drawing c, with the font names asked of the host in *fonts. Each
  // way starts where the other did: no font loaded or remembered as missing, the host not yet
  // asked for "late", another colour selected and the view's tick counter at 0.
  std::string drawn(const KeptCase& c, bool keepMeasures, std::vector<std::string>* fonts) {
    hctFreeDrawingFonts(drawing);
    lateAsks() = 0;
    return drawnAgain(c, keepMeasures, fonts);
  }

  // drawn without the fonts freed first.
  std::string drawnAgain(const KeptCase& c, bool keepMeasures, std::vector<std::string>* fonts) {
    HctMTextData data = mtext(c.text, c.height, c.width, c.attachment);
    const auto length = static_cast<int32_t>(std::strlen(c.text));
    if (length >= static_cast<int32_t>(sizeof data.shortText)) {
      data.longText = hctBlobNew(kHctDefaultChunkSize);
      HctStream* stream = hctStreamOpenWrite(data.longText);
      EXPECT_EQ(hctStreamWrite(stream, c.text, static_cast<size_t>(length)), 1);
      EXPECT_EQ(hctStreamClose(stream), 1);
    }
    data.drawingDirection = c.direction;
    if (c.face == Face::trueType) data.style = trueTypeStyle;
    if (c.face == Face::symbols) data.style = symbolStyle;
    // Only the TrueType rows have a TrueType host: elsewhere a missing shape font stays missing.
    hctSetTrueTypeFontProc(c.face == Face::trueType ? SyntheticGlyphs::trueTypeFont : nullptr);
    HctMatrix identity;
    hctMatrixSetIdentity(&identity);
    hctViewOf(drawing)->tickCounter = 0;
    hctSelectColor(drawing, hctMapColor(250));
    if (c.frame) hctMTextFrameRequest() = HctMTextFrameRequest{HctHandle{{0, 0, 0, 0, 0, 0, 0, 7}}, 2.5};
    device.clear();
    asked().clear();
    SyntheticGlyphs::requests.clear();
    EXPECT_EQ(hctDrawMTextLines(drawing, data, identity, 1, c.colourByLayer, 5, c.codes, keepMeasures), 1);
    if (data.longText != nullptr) hctBlobFree(data.longText);
    *fonts = asked();
    for (const HctFontRequest& request : SyntheticGlyphs::requests) fonts->push_back(request.fileName);
    return device.text();
  }

  // What drawing each of pages gives (with the fonts asked of the host) after each of
  // measured was drawn in a measuring pass, with the view's layouts kept (scoped) or not;
  // *kept receives the count of layouts kept after the measuring pass and after each page.
  std::vector<std::string> drawnAfterMeasuring(const std::vector<const KeptCase*>& measured,
                                               const std::vector<const KeptCase*>& pages, bool scoped,
                                               std::vector<size_t>* kept = nullptr) {
    std::optional<HctMTextLayoutScope> layouts;
    if (scoped) layouts.emplace();
    hctFreeDrawingFonts(drawing);
    lateAsks() = 0;
    std::vector<std::string> fonts;
    hctRenderState()->measuringPass = 1;
    for (const KeptCase* c : measured) drawnAgain(*c, true, &fonts);
    hctRenderState()->measuringPass = 0;
    if (kept != nullptr) kept->push_back(hctMTextKeptLayoutCount());
    return drawnPages(pages, kept);
  }

  // What drawing each of pages gives, with the fonts asked of the host and what each glyph
  // asked of the TrueType host, as drawnAfterMeasuring; the fonts stay as they are.
  std::vector<std::string> drawnPages(const std::vector<const KeptCase*>& pages, std::vector<size_t>* kept = nullptr) {
    std::vector<std::string> out, fonts;
    for (const KeptCase* c : pages) {
      SyntheticGlyphs::wants.clear();
      out.push_back(drawnAgain(*c, true, &fonts));
      for (const std::string& font : fonts) out.back() += "font " + font + "\n";
      for (const int32_t asked : SyntheticGlyphs::wants) out.back() += "asked " + std::to_string(asked) + "\n";
      if (kept != nullptr) kept->push_back(hctMTextKeptLayoutCount());
    }
    return out;
  }

  HctHandle trueTypeStyle{}, symbolStyle{};

 private:
  static HctFindFontFileProc& hostFind() {
    static HctFindFontFileProc proc = nullptr;
    return proc;
  }
  static std::vector<std::string>& asked() {
    static std::vector<std::string> names;
    return names;
  }
  static int& lateAsks() {
    static int asks = 0;
    return asks;
  }
  // The host, but "late" is found from the second time it is asked for.
  static void recordFind(char* name, char* path, void* user) {
    asked().emplace_back(name);
    if (std::string(name) == "LATE.SHX" && lateAsks()++ == 0) {
      path[0] = '\0';
      return;
    }
    hostFind()(name, path, user);
  }
};

TEST_F(MTextKeptLines, TheDrawingPassDrawsWhatMeasuringEveryLineAgainDraws) {
  hctSetGlyphOutlineProc(SyntheticGlyphs::outline);
  SyntheticGlyphs::kind = kHctGlyphFill;
  SyntheticGlyphs::failing = 0;
  for (const KeptCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> fontsAgain, fontsKept;
    const std::string again = drawn(c, false, &fontsAgain);
    const std::string kept = drawn(c, true, &fontsKept);
    ASSERT_TRUE(again.find("lineTo") != std::string::npos || again.find("olygon") != std::string::npos) << again;
    EXPECT_EQ(kept, again);
    EXPECT_EQ(fontsKept, fontsAgain);
  }
}

// Each text drawn in a measuring pass and then on the page: the page takes the layout of
// each text, leaving it kept, and draws what it draws without the kept layouts, asking the
// host for the same fonts.
TEST_F(MTextKeptLines, AnMTextDrawnAfterAMeasuringPassTakesItsLayoutAndDrawsTheSame) {
  hctSetGlyphOutlineProc(SyntheticGlyphs::outline);
  SyntheticGlyphs::kind = kHctGlyphFill;
  SyntheticGlyphs::failing = 0;
  for (const KeptCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<size_t> kept;
    const std::vector<std::string> again = drawnAfterMeasuring({&c}, {&c}, false);
    const std::vector<std::string> taken = drawnAfterMeasuring({&c}, {&c}, true, &kept);
    // Measuring asks for every hull before the first glyph is drawn, a taken layout each
    // glyph's right before it: the host answers both alike.
    EXPECT_EQ(withoutAsks(taken[0]), withoutAsks(again[0]));
    EXPECT_EQ(kept, (std::vector<size_t>{1u, 1u}));
  }
}

// A page MText that differs from the measured one in one thing its lines depend on leaves
// the kept layout and draws as it would without it.
TEST_F(MTextKeptLines, ALayoutIsTakenOnlyByAnMTextAlikeInWhatItsLinesDependOn) {
  hctSetGlyphOutlineProc(SyntheticGlyphs::outline);
  SyntheticGlyphs::kind = kHctGlyphFill;
  SyntheticGlyphs::failing = 0;
  // The group's layer colour starts the second and third lines.
  const KeptCase measured{"measured", "www {\\C256;ww ww ww} w", 45};
  const KeptCase pages[] = {
      {"another width", measured.text, 70},
      {"another height", measured.text, 45, 1, 1, 1, false, Face::boxes, 14},
      {"another attachment", measured.text, 45, 3},
      {"vertical", measured.text, 45, 1, 3},
      {"codes off", measured.text, 45, 1, 1, 0},
      {"another style", measured.text, 45, 1, 1, 1, false, Face::symbols},
      {"another text of the same length", "ww {\\C256;www ww ww} w", 45},
      {"another layer colour", measured.text, 45, 1, 1, 1, false, Face::boxes, 10, 3},
  };
  const std::string drawnAsMeasured = drawnAfterMeasuring({&measured}, {&measured}, false)[0];
  for (const KeptCase& page : pages) {
    SCOPED_TRACE(page.name);
    std::vector<size_t> kept;
    const std::vector<std::string> again = drawnAfterMeasuring({&measured}, {&page}, false);
    ASSERT_NE(again[0], drawnAsMeasured);
    EXPECT_EQ(drawnAfterMeasuring({&measured}, {&page}, true, &kept), again);
    EXPECT_EQ(kept, (std::vector<size_t>{1, 1}));
  }
}

// Layouts stay kept however often they are taken, one for texts alike, and the scope's end
// drops them.
TEST_F(MTextKeptLines, KeptLayoutsStayKeptUntilTheScopeCloses) {
  hctSetGlyphOutlineProc(SyntheticGlyphs::outline);
  const KeptCase a{"a", "www ww w www", 50}, b{"b", "ww www ww w", 40};
  std::vector<size_t> kept;
  EXPECT_EQ(drawnAfterMeasuring({&a, &b, &a}, {&b, &a, &a}, true, &kept),
            drawnAfterMeasuring({&a, &b, &a}, {&b, &a, &a}, false));
  EXPECT_EQ(kept, (std::vector<size_t>{2, 2, 2, 2}));
  EXPECT_EQ(hctMTextKeptLayoutCount(), 0u);
}

// A keep holds the layouts a measuring pass found for the views drawn in later scopes over it
// (and scopes opened inside them), until it is cleared. Where a page takes a TrueType text's
// layout, each glyph's hull is asked for right before its outline; where it measures the text,
// every hull first.
TEST_F(MTextKeptLines, AKeepHoldsLayoutsFromOneViewToTheNextUntilCleared) {
  hctSetGlyphOutlineProc(SyntheticGlyphs::outline);
  SyntheticGlyphs::kind = kHctGlyphFill;
  SyntheticGlyphs::failing = 0;
  const KeptCase text{"wrapped", "AB CD EF", 20, 1, 1, 1, false, Face::trueType};
  HctMTextLayoutKeep keep;
  std::vector<std::string> pages;
  std::vector<size_t> kept;
  {
    const HctMTextLayoutScope model(keep);
    pages = drawnAfterMeasuring({&text}, {&text}, false, &kept);
  }
  {
    const HctMTextLayoutScope layout(keep);
    const HctMTextLayoutScope view;
    for (const std::string& page : drawnPages({&text}, &kept)) pages.push_back(page);
  }
  EXPECT_EQ(hctMTextKeptLayoutCount(), 0u);
  keep.clear();
  {
    const HctMTextLayoutScope layout(keep);
    kept.push_back(hctMTextKeptLayoutCount());
    for (const std::string& page : drawnPages({&text})) pages.push_back(page);
  }
  const std::string measured = drawnPages({&text})[0];
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_NE(pages[0], measured);
  EXPECT_EQ(pages[1], pages[0]);
  EXPECT_EQ(pages[2], measured);
  EXPECT_EQ(withoutAsks(pages[0]), withoutAsks(measured));
  EXPECT_EQ(kept, (std::vector<size_t>{1, 1, 1, 0}));
}

std::string repeated(const char* text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

// What a measuring pass keeps is bounded in layouts and in lines (each copy of a text is
// given a width of its own, wider than its lines).
TEST_F(MTextKeptLines, AMeasuringPassKeepsABoundedNumberOfLayoutsAndLines) {
  struct BoundCase {
    const char* name;
    std::string text;
    size_t copies, kept;
  };
  const BoundCase cases[] = {
      {"more layouts than are kept", "ww w", kHctMTextKeptLayoutsMax + 3, kHctMTextKeptLayoutsMax},
      {"more lines in all than are kept", repeated("w\\P", kHctMTextKeptLayoutLinesMax / 3 + 10), 4, 2},
      {"more lines in one text than are kept", repeated("w\\P", kHctMTextKeptLinesMax), 1, 0},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<KeptCase> copies;
    for (size_t i = 0; i < c.copies; ++i)
      copies.push_back(KeptCase{c.name, c.text.c_str(), 1000.0 + static_cast<double>(i)});
    std::vector<const KeptCase*> measured;
    for (const KeptCase& copy : copies) measured.push_back(&copy);
    std::vector<size_t> kept;
    drawnAfterMeasuring(measured, {}, true, &kept);
    EXPECT_EQ(kept, (std::vector<size_t>{c.kept}));
  }
}

}  // namespace
