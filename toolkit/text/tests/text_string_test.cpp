// Reading text strings into character codes, drawing them and measuring them.
#include "toolkit/core/codepage.h"
#include "toolkit/text/tests/text_test_support.h"
#include "toolkit/text/detail/text_chars.h"
#include "toolkit/text/text_stroke.h"

namespace {

using text_test::ProgramFont;
using text_test::StrokeRecorder;

struct SymbolCase {
  uint8_t kind;
  uint16_t degree, plusMinus, diameter;
};

// A kind is a bit mask and the first matching table entry wins, so kHctFontBuiltinGdt with
// kHctFontShx11 still gives 126, 96 and 110. kHctFontShx11 alone matches no entry and gets 256 to
// 258. kHctFontSimplex6 changes plus-minus alone, hence 177 between 127 and 129.
TEST(SymbolCodes, FollowTheFontKind) {
  const SymbolCase cases[] = {
      {kHctFontBuiltinGdt | kHctFontShx11, 126, 96, 110},
      {kHctFontShx10, 127, 128, 129},
      {kHctFontRegularShx, 248, 241, 237},
      {kHctFontTrueType, 176, 177, 216},
      {kHctFontUnifont, 176, 177, 8709},
      {kHctFontShx11, 256, 257, 258},
      {kHctFontShx10 | kHctFontSimplex6, 127, 177, 129},
  };
  for (const SymbolCase& c : cases) {
    EXPECT_EQ(hctDegreeCode(c.kind), c.degree) << int(c.kind);
    EXPECT_EQ(hctPlusMinusCode(c.kind), c.plusMinus) << int(c.kind);
    EXPECT_EQ(hctDiameterCode(c.kind), c.diameter) << int(c.kind);
  }
}

struct CharCase {
  const char* text;
  uint8_t kind;
  int32_t codePage;
  std::vector<uint32_t> codes;
  uint8_t lineFlags;  // after reading everything
};

// Reads up to the code 0 that ends the text. The reader moves cursor itself; lineFlags belongs to
// the caller because "%%u" and "%%o" toggle bits in it without giving a character.
std::vector<uint32_t> readAll(const char* text, uint8_t kind, const HctStrokeState* state, int32_t codePage,
                              uint8_t* lineFlags) {
  std::vector<uint32_t> codes;
  const char* cursor = text;
  uint8_t isByte = 0;
  while (uint32_t code = hctNextTextChar(&cursor, kind, state, codePage, &isByte, lineFlags)) codes.push_back(code);
  return codes;
}

TEST(TextChars, ControlCodesEscapesAndBytes) {
  // A number code takes at most three digits, so "%%1234" is 123 and then a plain '4'. "%%" with
  // nothing behind it stays two characters, and "\U+" needs a hex digit to count as an escape. In
  // "\M+1818B" the first 1 is passed over and 818B is the value. The byte F8 becomes the degree
  // code in shape fonts under ANSI 1252, but stays 248 under code page 0 or in a TrueType font.
  const CharCase cases[] = {
      {"a%%db", kHctFontShx11, 0, {'a', 256, 'b'}, 0},
      {"%%D%%P%%C", kHctFontTrueType, 0, {176, 177, 216}, 0},
      {"%%d", kHctFontRegularShx, 0, {248}, 0},
      {"100%%%", kHctFontShx10, 0, {'1', '0', '0', '%'}, 0},
      {"%%065%%1234", kHctFontShx10, 0, {65, 123, '4'}, 0},
      {"%%uab%%u%%o", kHctFontShx10, 0, {'a', 'b'}, kHctLineOver},
      {"%%x", kHctFontShx10, 0, {'x'}, 0},
      {"%%", kHctFontShx10, 0, {'%', '%'}, 0},
      {"\\U+00B0\\U+263Az", kHctFontUnifont, 0, {176, 0x263A, 'z'}, 0},
      {"\\U+", kHctFontShx10, 0, {'\\', 'U', '+'}, 0},
      {"\\M+18140", kHctFontShx10, 0, {0x8140}, 0},
      {"\\M+181A2", kHctFontShx10, 0, {0x81A2}, 0},
      {"\\M+1818B", kHctFontShx10, 0, {127}, 0},  // 33163 without a big font: the degree code
      {"\xf8\xf1\xed", kHctFontShx10, kHctCodePageAnsi1252, {127, 128, 129}, 0},
      {"\xf8\xf1\xed", kHctFontShx11, kHctCodePageAnsi1252, {256, 257, 258}, 0},
      {"\xf8\xf1\xed", kHctFontTrueType, kHctCodePageAnsi1252, {248, 241, 237}, 0},
      {"\xf8", kHctFontShx10, 0, {248}, 0},
  };
  for (const CharCase& c : cases) {
    // Starts at 0 for each case because the bits toggle: "%%u" twice clears the underline again,
    // while a single "%%o" leaves kHctLineOver set.
    uint8_t lineFlags = 0;
    EXPECT_EQ(readAll(c.text, c.kind, nullptr, c.codePage, &lineFlags), c.codes) << c.text;
    EXPECT_EQ(lineFlags, c.lineFlags) << c.text;
  }
}

class TextCharsInCodePages : public text_test::ToolkitTest {};

TEST_F(TextCharsInCodePages, LeadBytesJoinTheNextByte) {
  int16_t shiftJis = 0;
  ASSERT_EQ(hctCodePageFromName("ansi_932", &shiftJis), 1);
  uint8_t flags = 0;
  // The lead byte becomes the high byte: 0x82 << 8 | 0xa0 is 0x82a0, and 'x' is then read alone.
  EXPECT_EQ(readAll("\x82\xa0x", kHctFontShx10, nullptr, shiftJis, &flags), (std::vector<uint32_t>{0x82a0, 'x'}));
  // A lead byte at the end of the text is left alone; the NUL is never passed.
  EXPECT_EQ(readAll("\x82", kHctFontShx10, nullptr, shiftJis, &flags), (std::vector<uint32_t>{0x82}));

  // With a big font its escape ranges decide instead.
  HctFont big{};
  big.fontKind = kHctFontBig;
  big.bigRangeCount = 1;
  big.bigRanges[0] = HctBigRange{0xA1, 0xA2};
  HctStrokeState state{};
  state.bigFont = &big;
  // 0xA1 lies in the range and takes 0x41 along as 0xA141. 0x82 lies outside it and stays single,
  // although the same code page joined it above.
  EXPECT_EQ(readAll("\xa1\x41\x82\x41", kHctFontShx10, &state, shiftJis, &flags),
            (std::vector<uint32_t>{0xA141, 0x82, 0x41}));
}

TEST_F(TextCharsInCodePages, TheBuiltInSimplexFontDrawsText) {
  HctFont* simplex = hctBuiltinSimplexFont();
  ASSERT_NE(simplex, nullptr);
  StrokeRecorder recorder;
  HctStrokeState state{};
  state.font = simplex;
  ASSERT_EQ(hctStrokeText(drawing_, "Hi 1", &state, 1.0, nullptr, nullptr, 0), 1);
  EXPECT_GT(recorder.segments.size() + recorder.arcs.size(), 3u);
  EXPECT_GT(state.penX, 0);
  for (const auto& s : recorder.segments) EXPECT_LT(std::abs(s.a.y), 2 * kHctBuiltinFontAbove);
}

// A font of fixed-advance glyphs: "A" draws a 2-unit bar and advances 3, "?" advances 1.
ProgramFont barFont() { return ProgramFont({{'A', {1, 0x20, 2, 0x10, 0}}, {'?', {2, 0x10, 0}}, {' ', {2, 0x30, 0}}}); }

// The first A draws x 0 to 2 and leaves the pen at 3. "%%u" then adds an underline after each
// glyph, as wide as its advance: 3 to 6 for the second A, at y -2 for a line height of 10, and 6
// to 7 for the "?". That glyph has no bar, so two bars and two underlines make four segments.
TEST(StrokeText, DrawsEveryCharacterWithUnderlinesWhereAsked) {
  ProgramFont font = barFont();
  StrokeRecorder recorder;
  HctStrokeState state{};
  state.font = font.get();
  state.lineHeight = 10;
  ASSERT_EQ(hctStrokeText(nullptr, "A%%uAZ", &state, 1.0, nullptr, nullptr, 0), 1);
  // A; then A with its underline; then "?" for Z with its underline.
  ASSERT_EQ(recorder.segments.size(), 4u);
  EXPECT_DOUBLE_EQ(recorder.segments[1].a.x, 3);
  EXPECT_DOUBLE_EQ(recorder.segments[2].a.y, -2);
  EXPECT_DOUBLE_EQ(recorder.segments[2].b.x, 6);
  EXPECT_DOUBLE_EQ(recorder.segments[3].a.x, 6);
  EXPECT_DOUBLE_EQ(recorder.segments[3].b.x, 7);
  EXPECT_DOUBLE_EQ(state.penX, 7);
}

TEST(StrokeText, EndsWhenNoFontHoldsACharacter) {
  ProgramFont font({{'A', {1, 0x20, 0}}});
  StrokeRecorder recorder;
  HctStrokeState state{};
  state.font = font.get();
  EXPECT_EQ(hctStrokeText(nullptr, "AZA", &state, 1.0, nullptr, nullptr, 0), 0);
  EXPECT_EQ(recorder.segments.size(), 1u);
}

TEST(StrokeText, MeasuringDrawsNothing) {
  ProgramFont font = barFont();
  StrokeRecorder recorder;
  HctStrokeState state{};
  state.font = font.get();
  // hctStrokeText only widens the box it is given, so the corners start inverted for the first
  // point to replace both.
  HctTextBox box{{1e300, 1e300, 0, 1}, {-1e300, -1e300, 0, 1}};
  ASSERT_EQ(hctStrokeText(nullptr, "AA", &state, 1.0, &box, nullptr, 1), 1);
  EXPECT_TRUE(recorder.segments.empty());
  EXPECT_DOUBLE_EQ(box.min.x, 0);
  // The second bar ends at 3 + 2 = 5; the pen-up advance to 6 does not widen the box.
  EXPECT_DOUBLE_EQ(box.max.x, 5);
}

TEST(MeasureText, ScalesByHeightOverAboveAndGivesTheDescent) {
  ProgramFont font({{'A', {1, 0x40, 0x14, 10, 1, 0x00, 0}}});  // a 4-unit bar, a rise and a circle
  // Height 8 over above 4 scales by 2, so the descent is -(2 * 8 / 4) = -4 and the bar's end at x
  // 4 lands on 8.
  font.get()->above = 4;
  font.get()->below = 2;
  HctTextBox box{};
  double descent = 0;
  const HctTextMeasureRequest request{"A", font.get(), nullptr, 8.0, 1.0, 0.0, 0, 0, 0, nullptr};
  ASSERT_EQ(hctMeasureText(nullptr, request, &box, &descent), 1);
  EXPECT_DOUBLE_EQ(descent, -4);
  EXPECT_NEAR(box.min.x, 0, 1e-12);
  EXPECT_NEAR(box.max.x, 8, 1e-12);  // the circle about (3, 1) stays inside x 2..4
  EXPECT_NEAR(box.min.y, 0, 1e-12);
  EXPECT_NEAR(box.max.y, 4, 1e-12);  // top of the circle at y 2 -> 4
}

TEST(MeasureText, AFontWithoutHeightsMeasuresFinitely) {
  // ProgramFont zeroes the font, so above is 0 and counts as 1. The scale is then 2, and the bar
  // from 0 to 4 is mirrored to -8 to 0.
  ProgramFont font({{'A', {1, 0x40, 0}}});
  HctTextBox box{};
  double descent = 0;
  const HctTextMeasureRequest request{"A", font.get(), nullptr, 2.0, 1.0, 0.0, 2, 0, 0, nullptr};
  ASSERT_EQ(hctMeasureText(nullptr, request, &box, &descent), 1);
  EXPECT_TRUE(std::isfinite(box.min.x) && std::isfinite(box.max.x) && std::isfinite(descent));
  EXPECT_DOUBLE_EQ(box.min.x, -8);  // backwards: the width factor negated
}

TEST(MeasureText, NoFontIsError296) {
  HctTextBox box{};
  const HctTextMeasureRequest request{"A", nullptr, nullptr, 1.0, 1.0, 0.0, 0, 0, 0, nullptr};
  // The box is valid here, so the error comes from the missing font; descent is optional and may
  // be null.
  EXPECT_EQ(hctMeasureText(nullptr, request, &box, nullptr), 0);
  EXPECT_EQ(hctGetLastError(), 296);
}

}  // namespace
