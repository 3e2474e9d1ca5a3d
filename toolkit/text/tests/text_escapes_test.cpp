// The escapes TEXT and MTEXT share, read by each kind's reader: the same escape gives both the
// same character, but where a kind's own rules differ (the "%%" codes only TEXT knows, the
// lower-case letters only TEXT takes, the symbols MTEXT makes of Unicode characters, the
// backslash MTEXT drops before a letter that begins nothing).
#include <optional>
#include <string>
#include <vector>

#include "toolkit/text/detail/text_chars.h"
#include "toolkit/text/mtext_codes.h"
#include "toolkit/text/tests/text_test_support.h"

namespace {

using Codes = std::vector<uint32_t>;

// Every character TEXT reads of text.
Codes textEscapeCodes(const char* text, uint8_t fontKind, const HctStrokeState* state) {
  Codes codes;
  const char* cursor = text;
  uint8_t isByte = 0, lineFlags = 0;
  while (uint32_t code = hctNextTextChar(&cursor, fontKind, state, 0, &isByte, &lineFlags)) {
    codes.push_back(code);
    if (codes.size() > 100) break;  // a reader that stops moving
  }
  EXPECT_EQ(*cursor, '\0') << text;
  return codes;
}

// Every character MTEXT reads of text (none of it a command).
Codes mtextEscapeCodes(HctDrawing* drawing, const char* text, uint8_t fontKind, const HctStrokeState* state) {
  uint8_t kindCode = 0;
  hctFontKindCode(fontKind, &kindCode);
  Codes codes;
  const char* cursor = text;
  uint32_t code = 0;
  uint8_t options = 0;
  HctMTextToken token{};
  while (hctParseMTextCodes(drawing, &cursor, kindCode, &code, &token, &options, state) != 0) {
    EXPECT_EQ(token.command, 0) << text;
    codes.push_back(code);
    if (codes.size() > 100) break;
  }
  EXPECT_EQ(*cursor, '\0') << text;
  return codes;
}

class TextEscapes : public text_test::ToolkitTest {};

TEST_F(TextEscapes, BothKindsReadTheSharedEscapesByTheirOwnRules) {
  constexpr uint8_t shx11 = kHctFontShx11;  // symbols 256, 257, 258
  struct Case {
    const char* text;
    uint8_t fontKind;
    Codes text_;                   // as TEXT reads it
    std::optional<Codes> mtext;    // as MTEXT reads it, where that differs
  };
  const Case cases[] = {
      // The symbols, in either case, as the font kind's codes.
      {"%%d%%P%%c", shx11, {256, 257, 258}, {}},
      {"%%d%%p%%C", kHctFontTrueType, {176, 177, 216}, {}},
      {"%%D", kHctFontUnifont, {176}, {}},
      // The other "%%" codes are TEXT's alone; MTEXT has "%%v" a blank.
      {"%%%", shx11, {'%'}, Codes{'%', '%', '%'}},
      {"%%065%%1234", shx11, {65, 123, '4'}, Codes{'%', '%', '0', '6', '5', '%', '%', '1', '2', '3', '4'}},
      {"%%uA%%o", shx11, {'A'}, Codes{'%', '%', 'u', 'A', '%', '%', 'o'}},
      {"%%x%%v", shx11, {'x', 'v'}, Codes{'%', '%', 'x', ' '}},
      // A "%%" cut at the end of the text is its characters.
      {"%%", shx11, {'%', '%'}, {}},
      {"a%", shx11, {'a', '%'}, {}},
      // "\U+" and up to four hex digits of either case.
      {"\\U+263AB\\U+3a", shx11, {0x263A, 'B', 0x3A}, {}},
      // MTEXT makes its symbols of their Unicode characters; TEXT only in a unicode font.
      {"\\U+00B0\\U+00b1\\U+2205", shx11, {176, 177, 8709}, Codes{256, 257, 258}},
      {"\\U+00B0\\U+2205", kHctFontUnifont, {176, 8709}, {}},
      // A character beyond U+FFFF: a pair of escapes (either case of U) or eight digits.
      {"\\U+D83D\\U+DE00", shx11, {0x1F600}, {}},
      {"\\u+d83d\\u+de00", shx11, {0x1F600}, {}},
      {"\\U+0001F600", shx11, {0x1F600}, {}},
      {"\\U+D83Dx", shx11, {0xD83D, 'x'}, {}},  // a high surrogate alone stays itself
      // "\u+" of a character up to U+FFFF is an escape of TEXT; MTEXT keeps its letters and
      // drops the backslash.
      {"\\u+263A", shx11, {0x263A}, Codes{'u', '+', '2', '6', '3', 'A'}},
      // "\M+", a digit 0..5 and up to four hex digits; TEXT takes lower-case letters too.
      {"\\M+18140", shx11, {0x8140}, {}},
      {"\\M+181a2", shx11, {0x81A2}, Codes{0x81, 'a', '2'}},
      {"\\m+18140", shx11, {0x8140}, Codes{'m', '+', '1', '8', '1', '4', '0'}},
      // Without a big font the five double-byte symbols.
      {"\\M+1818B\\M+1817D\\M+18180\\M+18187\\M+18198", shx11, {256, 257, 247, 8734, 167}, {}},
      // Cut or malformed escapes are their characters.
      {"\\U+", shx11, {'\\', 'U', '+'}, {}},
      {"\\U+G", shx11, {'\\', 'U', '+', 'G'}, {}},
      {"\\M+1", shx11, {'\\', 'M', '+', '1'}, {}},
      {"\\M+6123", shx11, {'\\', 'M', '+', '6', '1', '2', '3'}, {}},
      {"a\\", shx11, {'a', '\\'}, {}},
      // A backslash before a letter that begins nothing: TEXT keeps it, MTEXT drops it.
      {"\\X\\\\", shx11, {'\\', 'X', '\\', '\\'}, Codes{'X', '\\'}},
  };
  HctStrokeState state{};
  state.font = hctBuiltinSimplexFont();  // no big font
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(textEscapeCodes(c.text, c.fontKind, &state), c.text_);
    EXPECT_EQ(mtextEscapeCodes(drawing_, c.text, c.fontKind, &state), c.mtext.value_or(c.text_));
  }
}

}  // namespace
