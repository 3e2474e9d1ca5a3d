#include "toolkit/text/detail/text_chars.h"

#include "toolkit/core/codepage.h"
#include "toolkit/text/detail/text_escapes.h"
#include "toolkit/text/glyph_stroker.h"

namespace {

// Symbol codes of one font kind bit.
struct SymbolCodes {
  uint8_t kindMask;
  uint16_t degree;
  uint16_t plusMinus;
  uint16_t diameter;
};

constexpr SymbolCodes kSymbolCodes[] = {
    {kHctFontBuiltinGdt, 126, 96, 110}, {kHctFontShx10, 127, 128, 129},    {kHctFontRegularShx, 248, 241, 237},
    {kHctFontTrueType, 176, 177, 216},  {kHctFontUnifont, 176, 177, 8709},
};
constexpr SymbolCodes kExtendedSymbols{0, 256, 257, 258};

const SymbolCodes& symbolsOf(uint8_t kind) {
  for (const SymbolCodes& codes : kSymbolCodes)
    if ((kind & codes.kindMask) != 0) return codes;
  return kExtendedSymbols;
}

// Double-byte TrueType character sets (Shift-JIS, Hangul, GB2312, Big5).
constexpr uint8_t kDoubleByteCharsets[] = {128, 129, 134, 136};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Legacy symbol bytes of code pages 12 and 30 in shape fonts.
uint16_t remapSymbolByte(uint8_t byte, uint8_t kind) {
  const bool gdt = (kind & kHctFontBuiltinGdt) != 0;
  const bool extended = (kind & kHctFontShx11) != 0;
  switch (byte) {
    case 248:
      return gdt ? 126 : extended ? 256 : 127;
    case 241:
      return gdt ? 96 : extended ? 257 : 128;
    case 237:
      return extended ? 258 : 129;
    default:
      return byte;
  }
}

// A "%%" control code at text (just behind the "%%") that TEXT alone knows: "%%%", a number,
// "%%o" and "%%u" (which toggle a line and give no character: false), any other character.
bool controlCode(const char** text, uint16_t* code, uint8_t* isByte, uint8_t* lineFlags) {
  const char c = **text;
  if (isDigit(c)) {
    uint16_t value = 0;
    for (int i = 0; i < 3 && isDigit(**text); ++i, ++*text) value = static_cast<uint16_t>(value * 10 + (**text - '0'));
    *code = value;
    *isByte = value >= 128 && value <= 255 ? 0 : 1;
    return true;
  }
  ++*text;
  if (c == 'o' || c == 'O' || c == 'u' || c == 'U') {
    *lineFlags ^= c == 'o' || c == 'O' ? kHctLineOver : kHctLineUnder;
    return false;
  }
  *code = static_cast<uint8_t>(c);  // "%%%" among them
  *isByte = 1;
  return true;
}

// The code of a shared escape in a TEXT: a symbol as the font kind's code; a Unicode or
// double-byte character as written, a double-byte symbol's code where there is no big font.
uint32_t escapeCode(const HctTextEscape& escape, uint8_t fontKind, const HctFont* bigFont, uint8_t* isByte) {
  if (escape.kind == HctEscapeKind::symbol) {
    *isByte = (fontKind & kHctFontUnifont) != 0 ? 0 : 1;
    return escape.code;
  }
  uint32_t code = escape.code;
  if (uint16_t symbol = 0; escape.kind == HctEscapeKind::multiByte && bigFont == nullptr &&
                           hctMultiByteSymbol(static_cast<uint16_t>(code), fontKind, &symbol))
    code = symbol;
  // A unicode font draws the symbols' characters as its own symbol codes.
  if (uint32_t symbol = 0; (fontKind & kHctFontUnifont) != 0 && hctUnicodeSymbolCode(code, fontKind, &symbol))
    code = symbol;
  return code;
}

}  // namespace

bool hctInBigFontRange(const HctFont* bigFont, uint16_t code) {
  for (uint16_t i = 0; i < bigFont->bigRangeCount && i < kHctMaxBigRanges; ++i)
    if (bigFont->bigRanges[i].first <= code && code <= bigFont->bigRanges[i].last) return true;
  return false;
}

bool hctIsDoubleByteTrueType(const HctFont* font) {
  if (font == nullptr || (font->fontKind & kHctFontTrueType) == 0) return false;
  const auto charset = static_cast<uint8_t>((font->trueTypeRequest.style >> 8) & 0xFF);
  for (const uint8_t value : kDoubleByteCharsets)
    if (charset == value) return true;
  return false;
}

uint16_t hctDegreeCode(uint8_t fontKind) { return symbolsOf(fontKind).degree; }

uint16_t hctPlusMinusCode(uint8_t fontKind) {
  if ((fontKind & kHctFontSimplex6) != 0) return 177;
  return symbolsOf(fontKind).plusMinus;
}

uint16_t hctDiameterCode(uint8_t fontKind) { return symbolsOf(fontKind).diameter; }

uint32_t hctNextTextChar(const char** cursor, uint8_t fontKind, const HctStrokeState* state, int32_t codePage,
                         uint8_t* isByte, uint8_t* lineFlags) {
  const HctFont* font = state != nullptr ? state->font : nullptr;
  const HctFont* bigFont = state != nullptr ? state->bigFont : nullptr;
  const bool unifont = (fontKind & kHctFontUnifont) != 0;
  const char*& text = *cursor;
  while (true) {
    *isByte = 0;
    if (*text == '\0') return 0;
    if (HctTextEscape escape{};
        (*text == '\\' || *text == '%') && hctReadTextEscape(&text, kHctTextEscapeRules, fontKind, &escape))
      return escapeCode(escape, fontKind, bigFont, isByte);
    if (text[0] == '%' && text[1] == '%' && text[2] != '\0') {
      text += 2;
      uint16_t control = 0;
      if (!controlCode(&text, &control, isByte, lineFlags)) continue;
      return control;
    }
    const auto byte = static_cast<uint8_t>(*text++);
    *isByte = 1;
    uint32_t code = byte;
    const bool remapped = !unifont && (fontKind & kHctFontTrueType) == 0 &&
                          (codePage == kHctCodePageDos850 || codePage == kHctCodePageAnsi1252);
    if (remapped) code = remapSymbolByte(byte, fontKind);
    const bool joins = bigFont != nullptr
                           ? hctInBigFontRange(bigFont, byte)
                           : (byte & 0x80) != 0 && (hctIsDoubleByteTrueType(font) || hctIsLeadByte(byte, codePage) == 1);
    if (joins && *text != '\0') code = static_cast<uint16_t>((byte << 8) | static_cast<uint8_t>(*text++));
    return code;
  }
}
