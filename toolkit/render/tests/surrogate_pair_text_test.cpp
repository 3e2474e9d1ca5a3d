// Characters beyond U+FFFF, written as a high and a low surrogate escape or as one escape of
// eight digits: TEXT and MTEXT hand the glyph procedure one code for the character, a
// surrogate without its partner stays a code of its own, and a shape-font style draws the
// character as one character it lacks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/render/tests/mtext_fixture.h"

namespace {

using text_render::SyntheticGlyphs;

constexpr uint32_t kGrinning = 0x1F600;  // U+1F600, "\U+D83D\U+DE00"

// The code of every glyph the glyph procedure is handed, in drawing order.
struct DrawnGlyphs {
  static inline std::vector<uint32_t> codes;
  static void fill(const HctGlyphInstance* glyph, const HctDevicePoint*, const int32_t*, int32_t, void*) {
    codes.push_back(glyph->code);
  }
};

// The host's fallback search: each character it is asked for; every one is found.
struct FoundEverywhere {
  static inline std::vector<uint32_t> asked;
  static void find(HctFontRequest* request, uint32_t unicode, void*) {
    asked.push_back(unicode);
    request->found = 1;
    std::snprintf(request->faceName, sizeof request->faceName, "Covering Sans");
  }
};

class SurrogatePairText : public mtext_test::MTextFixture {
 protected:
  void SetUp() override {
    MTextFixture::SetUp();
    addFont("box.shx", text_render::shpText(10, 2, text_render::boxShapes()));
    boxStyle = addStyle("BOX", "box");
    trueTypeStyle = addStyle("TT", "synthetic.ttf");
    hctSetGlyphOutlineProc(SyntheticGlyphs::outline);
    hctSetTrueTypeFontProc(SyntheticGlyphs::trueTypeFont);
    hctSetGlyphFillProc(DrawnGlyphs::fill);
    SyntheticGlyphs::failing = 0;
    SyntheticGlyphs::kind = kHctGlyphFill;
  }
  void TearDown() override {
    hctSetFallbackFontProc(nullptr);
    hctSetGlyphFillProc(nullptr);
    hctSetGlyphOutlineProc(nullptr);
    MTextFixture::TearDown();
  }

  std::vector<uint32_t> textCodes(const char* text, const HctHandle& textStyle) {
    DrawnGlyphs::codes.clear();
    EXPECT_EQ(drawTextEntity(textData(text, 10, {0, 0, 0}, 0, textStyle)), 1);
    return DrawnGlyphs::codes;
  }
  std::vector<uint32_t> mtextCodes(const char* text) {
    DrawnGlyphs::codes.clear();
    HctMTextData data = mtext(text, 10, 1000);
    data.style = trueTypeStyle;
    EXPECT_EQ(draw(data), 1);
    return DrawnGlyphs::codes;
  }

  HctHandle boxStyle{}, trueTypeStyle{};
};

struct CodesCase {
  const char* name;
  const char* text;
  std::vector<uint32_t> codes;
};

// Either case of U, either case of the digits; a pair only where the low surrogate's escape
// follows the high one's at once.
const std::vector<CodesCase>& sharedCases() {
  static const std::vector<CodesCase> cases = {
      {"a pair", "A\\U+D83D\\U+DE00B", {'A', kGrinning, 'B'}},
      {"a pair of lower-case escapes", "A\\u+d83d\\u+de00B", {'A', kGrinning, 'B'}},
      {"a pair of mixed escapes", "\\U+D83D\\u+DE00", {kGrinning}},
      {"the first and the last character beyond U+FFFF", "\\U+D800\\U+DC00\\U+DBFF\\U+DFFF", {0x10000, 0x10FFFF}},
      {"a lone high surrogate", "A\\U+D83DB", {'A', 0xD83D, 'B'}},
      {"a lone low surrogate", "A\\U+DE00B", {'A', 0xDE00, 'B'}},
      {"a low before a high surrogate", "\\U+DE00\\U+D83D", {0xDE00, 0xD83D}},
      {"a high surrogate before a pair", "\\U+D83D\\U+D83D\\U+DE00", {0xD83D, kGrinning}},
      {"a high surrogate before a character", "\\U+D83D\\U+0041", {0xD83D, 'A'}},
      // Eight digits are one character when the first four are a control character and all
      // eight a character beyond U+FFFF; else the four are the escape, the rest letters.
      {"eight digits", "A\\U+0001F600B", {'A', kGrinning, 'B'}},
      {"eight lower-case digits", "A\\u+0001f600B", {'A', kGrinning, 'B'}},
      {"the last character in eight digits", "\\U+0010FFFF", {0x10FFFF}},
      {"a character's four digits before digits", "\\U+0041F600", {'A', 'F', '6', '0', '0'}},
      {"eight digits before a pair", "\\U+0001F600\\U+D83D\\U+DE00", {kGrinning, kGrinning}},
  };
  return cases;
}

TEST_F(SurrogatePairText, TextHandsTheGlyphProcedureOneCodeForAPair) {
  std::vector<CodesCase> cases = sharedCases();
  cases.push_back({"a pair split by a control code", "\\U+D83D%%u\\U+DE00", {0xD83D, 0xDE00}});
  cases.push_back({"eight digits beyond the last character", "\\U+0011F600", {0x11, 'F', '6', '0', '0'}});
  cases.push_back({"a control character's four digits before three", "\\U+0001F60", {1, 'F', '6', '0'}});
  for (const CodesCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(textCodes(c.text, trueTypeStyle), c.codes);
  }
}

TEST_F(SurrogatePairText, MTextHandsTheGlyphProcedureOneCodeForAPair) {
  std::vector<CodesCase> cases = sharedCases();
  cases.push_back({"a pair split by a format code", "\\U+D83D\\L\\U+DE00", {0xD83D, 0xDE00}});
  cases.push_back({"a pair split by a group", "\\U+D83D{\\U+DE00}", {0xD83D, 0xDE00}});
  // A lone "\u+" is no escape in an MText (the backslash is dropped, the rest are letters).
  cases.push_back({"a lone lower-case escape", "\\u+D83D", {'u', '+', 'D', '8', '3', 'D'}});
  // A control character is drawn as a blank in an MText.
  cases.push_back({"eight digits beyond the last character", "\\U+0011F600", {' ', 'F', '6', '0', '0'}});
  cases.push_back({"a control character's four digits before three", "\\U+0001F60", {' ', 'F', '6', '0'}});
  for (const CodesCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mtextCodes(c.text), c.codes);
  }
}

// A shape font holds no character beyond U+FFFF: a TEXT asks the fallback search for the
// character itself and draws it from the font found, one glyph.
TEST_F(SurrogatePairText, AShapeFontTextDrawsThePairFromAFallbackFont) {
  hctSetFallbackFontProc(FoundEverywhere::find);
  FoundEverywhere::asked.clear();
  EXPECT_EQ(textCodes("A\\U+D83D\\U+DE00B", boxStyle), std::vector<uint32_t>{kGrinning});
  EXPECT_EQ(FoundEverywhere::asked, std::vector<uint32_t>{kGrinning});
}

// An MText in a shape font draws a character it lacks as the font's stand-in, once for a pair:
// the 'w' after it is one blank's advance (10) on. The font holds no character beyond U+FFFF,
// not even one whose low 16 bits are a shape's number ('w', 0x77).
TEST_F(SurrogatePairText, AShapeFontMTextStandsInOnceForAPair) {
  const struct {
    const char* text;
    double secondBox;
  } cases[] = {
      {"w\\U+D83D\\U+DE00w", 20},
      {"w\\U+D800\\U+DC77w", 20},  // U+10077
      {"w\\U+D83D\\U+D83Dw", 30},  // two lone surrogates, two stand-ins
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    device.clear();
    ASSERT_EQ(draw(mtext(c.text, 10, 1000)), 1);
    expectBoxes(boxes(), {{0, -10}, {c.secondBox, -10}});  // top left at the insertion point
  }
}

}  // namespace
