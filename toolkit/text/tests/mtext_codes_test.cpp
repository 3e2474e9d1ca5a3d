// The MText reader: characters, commands and private codes of format escapes, the special
// characters of each font kind, double-byte characters, stacked-fraction parts, and reads
// that stop at the end of the text.
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/codepage.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/text/detail/text_chars.h"
#include "toolkit/text/mtext_codes.h"
#include "toolkit/text/tests/text_test_support.h"

namespace {

// What a token without arguments holds of one (" stale" after it): nothing where the reader
// cleared the token (the tokens below reuse one). A colour code keeps its number.
std::string stale(uint32_t code, const HctMTextToken& token) {
  const bool colour = token.command == 0 && code >= kHctMTextColourBase && code <= kHctMTextColourLast;
  const bool clear =
      (colour || token.value == 0) && token.relative == 0 && token.alignment == 0 && token.fontName[0] == '\0';
  return clear ? "" : " stale";
}

// A token as text: a character "code" (":options" when not 1), a command its letter with
// its argument ("H2.5x", "Fname", "A1", "p2"), '{', '}' or 'P'.
std::string describe(uint32_t code, const HctMTextToken& token, uint8_t options) {
  switch (token.command) {
    case 0: return std::to_string(code) + (options != 1 ? ":" + std::to_string(options) : "") + stale(code, token);
    case 'F': return std::string("F") + token.fontName;
    case 'A': return "A" + std::to_string(token.alignment);
    case 'p': return "p" + std::to_string(token.alignment);
    case 'P': case '{': case '}': return std::string(1, static_cast<char>(token.command)) + stale(code, token);
    default: {
      char value[32];
      std::snprintf(value, sizeof value, "%g", token.value);
      return static_cast<char>(token.command) + std::string(value) + (token.relative != 0 ? "x" : "");
    }
  }
}

std::vector<std::string> tokens(HctDrawing* drawing, const char* text, uint8_t kindCode,
                                const HctStrokeState* state = nullptr) {
  std::vector<std::string> out;
  const char* cursor = text;
  uint32_t code = 0;
  uint8_t options = 0;
  HctMTextToken token{};
  while (hctParseMTextCodes(drawing, &cursor, kindCode, &code, &token, &options, state) != 0) {
    out.push_back(describe(code, token, options));
    if (out.size() > 1000) break;  // a reader that stops moving
  }
  EXPECT_EQ(*cursor, '\0') << text;
  return out;
}

using Tokens = std::vector<std::string>;

class MTextCodes : public text_test::ToolkitTest {
 protected:
  void TearDown() override {
    hctSetMTextCodesOn(true);
    hctSetSkipLineFeeds(false);
    text_test::ToolkitTest::TearDown();
  }
};

TEST_F(MTextCodes, TokensOfFormatCodesAndSpecialCharacters) {
  struct Case {
    const char* text;
    uint8_t kind;
    Tokens want;
  };
  const Case cases[] = {
      {"\\H2.5x;", kHctKindCodeShx11, {"H2.5x"}},
      {"\\H2.5;", kHctKindCodeShx11, {"H2.5"}},
      {"\\h.5;", kHctKindCodeShx11, {"H0.5"}},
      {"\\W0.8;\\T1.2;\\Q15;", kHctKindCodeShx11, {"W0.8", "T1.2", "Q15"}},
      {"\\Q;", kHctKindCodeShx11, {"Q0"}},
      {"\\fArial|b1;x", kHctKindCodeShx11, {"FArial|b1", "120"}},
      {"\\A1;b", kHctKindCodeShx11, {"A1", "98"}},
      {"\\C3;", kHctKindCodeShx11, {"57348"}},
      {"\\C256;\\C0;", kHctKindCodeShx11, {std::to_string(0xE001 + 256), "57345"}},
      {"\\L\\l\\O\\o\\S\\~\\K\\k", kHctKindCodeShx11,
       {"57859", "57860", "57857", "57858", "57862", "57344", "57863", "57864"}},
      {"%%d", kHctKindCodeShx11, {"256:9"}},
      {"%%d", kHctKindCodeUnifont, {"176:8"}},
      {"%%P%%c", kHctKindCodeShx11, {"257:9", "258"}},
      {"%%c", kHctKindCodeUnifont, {"8709:0"}},
      {"%%v%%x", kHctKindCodeShx11, {"32", "37", "37", "120"}},
      {"\\U+00B0", kHctKindCodeShx11, {"256:8"}},
      {"\\U+00b1", kHctKindCodeTrueType, {"177:8"}},
      {"\\U+263A", kHctKindCodeShx11, {std::to_string(0x263A) + ":0"}},
      {"\\M+18140", kHctKindCodeShx11, {std::to_string(0x8140)}},  // no stroke state: unchanged
      {"a   \\Pb", kHctKindCodeShx11, {"97", "P", "98"}},
      {"a b", kHctKindCodeShx11, {"97", "32", "98"}},
      {"a   ", kHctKindCodeShx11, {"97"}},  // blanks at the end end the text
      {"a\nb", kHctKindCodeShx11, {"97", "P", "98"}},
      {"\\\\\\{\\}", kHctKindCodeShx11, {"92", "123", "125"}},
      {"{a}", kHctKindCodeShx11, {"{", "97", "}"}},
      // Each token after a command holds none of its argument.
      {"\\H2x;a\\Fname;{%%d}\\A1;\\P", kHctKindCodeShx11, {"H2x", "97", "Fname", "{", "256:9", "}", "A1", "P"}},
      {"\\Mx\\U+z", kHctKindCodeShx11, {"92", "77", "120", "92", "85", "43", "122"}},
      // Paragraph properties of later versions: their alignment, the last one named ("*" the
      // attachment point's, 255 none); they draw nothing.
      {"\\pxqc,i2;ab", kHctKindCodeShx11, {"p2", "97", "98"}},
      {"\\pxqr;\\pxql;\\pxqj;\\pxqd;\\pq*;\\pi2,l3;\\pxqr,qc;", kHctKindCodeShx11,
       {"p3", "p1", "p1", "p1", "p0", "p255", "p2"}},
      {"a\\Nb", kHctKindCodeShx11, {"97", "P", "98"}},  // a column break ends the paragraph
      // Reads stop at the end of the text.
      {"\\", kHctKindCodeShx11, {"92"}},
      {"\\H", kHctKindCodeShx11, {"H0"}},
      {"\\F", kHctKindCodeShx11, {"F"}},
      {"\\A", kHctKindCodeShx11, {"A208"}},
      {"%%", kHctKindCodeShx11, {"37", "37"}},
      {"\\M+1", kHctKindCodeShx11, {"92", "77", "43", "49"}},
      {"\\U+", kHctKindCodeShx11, {"92", "85", "43"}},
      {"\\S1/2", kHctKindCodeShx11, {"57862", "49", "47", "50"}},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(drawing_, c.text, c.kind), c.want) << c.text;
}

TEST_F(MTextCodes, NumbersTakeNineteenCharactersAndNamesAreCutToTheirField) {
  EXPECT_EQ(tokens(drawing_, "\\H12345678901234567891;", kHctKindCodeShx11),
            (Tokens{"H1.23457e+18", "49", "59"}));
  const std::string longName = "\\F" + std::string(300, 'n') + ";x";
  const Tokens got = tokens(drawing_, longName.c_str(), kHctKindCodeShx11);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "F" + std::string(kHctMTextFontNameSize - 1, 'n'));
  EXPECT_EQ(got[1], "120");
}

TEST_F(MTextCodes, CodesOffReadEveryByteAsText) {
  hctSetMTextCodesOn(false);
  EXPECT_EQ(tokens(drawing_, "\\P{%%d}\tx\r\ny", kHctKindCodeShx11),
            (Tokens{"92", "80", "123", "37", "37", "100", "125", "32", "120", "P", "121"}));
}

TEST_F(MTextCodes, SkippedLineFeedsNeitherBreakNorShow) {
  hctSetSkipLineFeeds(true);
  EXPECT_EQ(tokens(drawing_, "a\n\nb\\H\n2;\n", kHctKindCodeShx11), (Tokens{"97", "98", "H2"}));
}

TEST_F(MTextCodes, MultiByteEscapesFollowTheBigFont) {
  HctStrokeState noBig{};
  noBig.font = hctBuiltinSimplexFont();
  EXPECT_EQ(tokens(drawing_, "\\M+18180\\M+1818B\\M+18140", kHctKindCodeShx11, &noBig),
            (Tokens{"247", "256", std::to_string(0x8140) + ":5"}));
  HctFont big{};
  big.fontKind = kHctFontBig;
  big.bigRangeCount = 1;
  big.bigRanges[0] = HctBigRange{0xA1, 0xA2};
  HctStrokeState withBig = noBig;
  withBig.bigFont = &big;
  EXPECT_EQ(tokens(drawing_, "\\M+18180\xa1\x41z\xa2", kHctKindCodeShx11, &withBig),
            (Tokens{std::to_string(0x8180) + ":5", std::to_string(0xA141), "122:5", "162"}));
}

// The test drawing has no header: the code page is the process's.
TEST_F(MTextCodes, BytesPastSevenBitsAreReadByTheCodePage) {
  const int32_t saved = hctCurrentCodePage();
  HctStrokeState noBig{};
  noBig.font = hctBuiltinSimplexFont();
  struct Case {
    int32_t codePage;
    const char* text;
    uint8_t kind;
    const HctStrokeState* state;
    Tokens want;
  };
  const Case cases[] = {
      // Degree and plus-minus bytes of the Western code pages are the kind's symbols.
      {kHctCodePageAnsi1252, "a\xb0\xb1~", kHctKindCodeShx11, nullptr, {"97", "256", "257", "126"}},
      {kHctCodePageDos850, "\xb0", kHctKindCodeOther, &noBig, {"127"}},
      {kHctCodePageAnsi1252, "\xb0\xb1", kHctKindCodeUnifont, nullptr, {"176", "177"}},
      // A lead byte of a double-byte code page takes the next byte with it, with the fonts.
      {38, "\x82\xa0!", kHctKindCodeShx11, &noBig, {std::to_string(0x82A0), "33"}},
      {38, "\x82\xa0!", kHctKindCodeShx11, nullptr, {"130", "160", "33"}},
  };
  for (const Case& c : cases) {
    hctSetCodePage(c.codePage);
    EXPECT_EQ(tokens(drawing_, c.text, c.kind, c.state), c.want) << c.text;
  }
  hctSetCodePage(saved);
}

TEST_F(MTextCodes, CyrillicEscapesOfTrueTypeFontsGoThroughTheirCodePage) {
  uint16_t expected = 0;
  ASSERT_EQ(hctConvertDbcsChar(0x416, 29, &expected), 1);
  ASSERT_NE(expected, 0x416);
  EXPECT_EQ(tokens(drawing_, "\\U+0416", kHctKindCodeTrueType), (Tokens{std::to_string(expected) + ":0"}));
  EXPECT_EQ(tokens(drawing_, "\\U+0416", kHctKindCodeShx11), (Tokens{std::to_string(0x416) + ":0"}));
}

TEST_F(MTextCodes, StackPartsKnowOnlyUnicodeEscapes) {
  struct Case {
    const char* text;
    uint8_t kind;
    std::vector<std::string> want;  // code, ":options" when not 1, "e" when escaped
  };
  const Case cases[] = {
      {"1\\/2", kHctKindCodeShx11, {"49", "47e", "50"}},
      {"\\U+00B0", kHctKindCodeShx11, {"176:0"}},
      {"\\U+00G1", kHctKindCodeShx11, {"1:0"}},  // four digits are always passed
      {"\\U+0", kHctKindCodeShx11, {"85e", "43", "48"}},
      {"%%d%%d", kHctKindCodeUnifont, {"176:0", "176:0"}},
      {"%%d", kHctKindCodeShx11, {"256"}},
      {"\\H", kHctKindCodeShx11, {"72e"}},
      {"a\\", kHctKindCodeShx11, {"97", "92"}},
      // A pair of escapes is one character beyond U+FFFF; a high surrogate alone stays itself.
      {"\\U+D83D\\U+DE00/2", kHctKindCodeTrueType, {"128512:0", "47", "50"}},
      {"\\U+D83D/2", kHctKindCodeTrueType, {"55357:0", "47", "50"}},
      // So is an escape of eight digits.
      {"\\U+0001F600/2", kHctKindCodeTrueType, {"128512:0", "47", "50"}},
      {"\\U+0001/2", kHctKindCodeTrueType, {"1:0", "47", "50"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    const char* cursor = c.text;
    uint32_t code = 0;
    uint8_t options = 0, escaped = 0;
    HctMTextToken token{};
    while (hctReadStackChar(&cursor, c.kind, &code, &token, &options, &escaped) != 0 && got.size() < 100)
      got.push_back(std::to_string(code) + (options != 1 ? ":" + std::to_string(options) : "") +
                    (escaped != 0 ? "e" : ""));
    EXPECT_EQ(got, c.want) << c.text;
  }
}

TEST_F(MTextCodes, TheTextComesFromTheBlobOrTheShortField) {
  HctMTextData mtext{};
  std::memset(mtext.shortText, 'a', sizeof mtext.shortText);  // no NUL: cut at the field's end
  char* text = nullptr;
  ASSERT_EQ(hctGetMTextString(&mtext, &text), 1);
  EXPECT_EQ(std::strlen(text), sizeof mtext.shortText);
  hctSysFree(text);

  mtext.longText = hctBlobNew(kHctDefaultChunkSize);
  HctStream* stream = hctStreamOpenWrite(mtext.longText);
  const std::string stored = std::string(5000, 'b') + std::string(1, '\0') + "hidden";
  ASSERT_EQ(hctStreamWrite(stream, stored.data(), stored.size()), 1);
  ASSERT_EQ(hctStreamClose(stream), 1);
  ASSERT_EQ(hctGetMTextString(&mtext, &text), 1);
  EXPECT_EQ(std::string(text), std::string(5000, 'b'));
  hctSysFree(text);
  hctBlobFree(mtext.longText);
}

// The stops a "\\p" names, scaled by the text height, keeping in order only those past every
// one before them (the only ones a tab goes to), so that stops out of order keep few.
TEST(MTextHelpers, TabStopsKeepThoseARunningMaximumReaches) {
  struct Case {
    const char* stops;
    double height;
    std::vector<std::pair<double, uint8_t>> want;
  };
  const Case cases[] = {
      {"4,c8,r12,d16", 2, {{8, kHctMTextTabLeft}, {16, kHctMTextTabCentre}, {24, kHctMTextTabRight}, {32, kHctMTextTabDecimal}}},
      {"8,3,r12,c12,20;9", 1, {{8, kHctMTextTabLeft}, {12, kHctMTextTabRight}, {20, kHctMTextTabLeft}}},
      {"8,3,12", -1, {{-8, kHctMTextTabLeft}, {-3, kHctMTextTabLeft}}},  // past in block coordinates
      {"x,l2,,1e12,3", 1, {{2, kHctMTextTabLeft}, {3, kHctMTextTabLeft}}},  // no length, too far: passed over
      {"", 1, {}},
  };
  std::vector<HctMTextTabStop> read;
  for (const Case& c : cases) {
    hctReadMTextTabStops(c.stops, c.height, &read);
    std::vector<std::pair<double, uint8_t>> got;
    for (const HctMTextTabStop& stop : read) got.emplace_back(stop.at, stop.kind);
    EXPECT_EQ(got, c.want) << c.stops;
  }
  hctReadMTextTabStops(nullptr, 1, &read);
  EXPECT_TRUE(read.empty());

  // A million stops, each nearer than the first: one kept.
  std::string many = "9000";
  for (int i = 0; i < 1000000; ++i) many += "," + std::to_string(1 + i % 8000);
  hctReadMTextTabStops(many.c_str(), 1, &read);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].at, 9000);
}

TEST(MTextHelpers, LineFlagsAndTextScans) {
  uint8_t flags = 0;
  for (const uint16_t code : {kHctMTextOverlineOn, kHctMTextUnderlineOn, uint16_t{'a'}}) hctSetLineFlags(code, &flags);
  EXPECT_EQ(flags, kHctLineOver | kHctLineUnder);
  hctSetLineFlags(kHctMTextOverlineOff, &flags);
  EXPECT_EQ(flags, kHctLineUnder);
  hctSetLineFlags(kHctMTextUnderlineOff, &flags);
  EXPECT_EQ(flags, 0);

  const char text[] = "ab c";
  EXPECT_EQ(hctHasBlankOrControl(text, text + 2), 0);
  EXPECT_EQ(hctHasBlankOrControl(text, text + 3), 1);

  EXPECT_EQ(hctMTextEndsParagraph(1, "ab\\P"), 1);
  EXPECT_EQ(hctMTextEndsParagraph(1, "\\Pab\\P"), 0);
  EXPECT_EQ(hctMTextEndsParagraph(1, "ab"), 0);
  EXPECT_EQ(hctMTextEndsParagraph(0, " a "), 1);
  EXPECT_EQ(hctMTextEndsParagraph(0, "ab"), 2);

  uint8_t kind = 0;
  const std::pair<uint8_t, uint8_t> kinds[] = {{kHctFontBuiltinGdt | kHctFontShx11, 64}, {kHctFontShx11, 4},
                                               {kHctFontRegularShx | kHctFontShx10, 1}, {kHctFontUnifont, 16},
                                               {kHctFontTrueType, 32}, {kHctFontShx10, 2}, {0, 2}};
  for (const auto& [bits, code] : kinds) {
    hctFontKindCode(bits, &kind);
    EXPECT_EQ(kind, code) << int(bits);
  }
}

}  // namespace
