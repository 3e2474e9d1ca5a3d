#include "toolkit/text/detail/text_chars.h"

#include "toolkit/core/codepage.h"
#include "toolkit/core/unicode_escapes.h"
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

// \M+ codes that stand for symbols when there is no big font.
struct MultiByteSymbol {
  uint16_t code;
  int32_t meaning;  // -1 degree, -2 plus/minus, else the code itself
};
constexpr MultiByteSymbol kMultiByteSymbols[] = {{33163, -1}, {33149, -2}, {33152, 247}, {33159, 8734}, {33176, 167}};

// Double-byte TrueType character sets (Shift-JIS, Hangul, GB2312, Big5).
constexpr uint8_t kDoubleByteCharsets[] = {128, 129, 134, 136};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Up to four hex digits at *text; advances past them.
uint16_t readHex(const char** text) {
  uint16_t value = 0;
  for (int i = 0; i < 4 && hctHexDigitOrNone(**text) >= 0; ++i, ++*text)
    value = static_cast<uint16_t>(value * 16 + hctHexDigitOrNone(**text));
  return value;
}

// A "\U+" escape (either case of U) at *text: its value in *code, *text moved past it.
// False (nothing moved) when there is none.
bool unicodeEscape(const char** text, uint32_t* code) {
  const char* at = *text;
  if (at[0] != '\\' || (at[1] != 'U' && at[1] != 'u') || at[2] != '+' || hctHexDigitOrNone(at[3]) < 0) return false;
  at += 3;
  *code = readHex(&at);
  *text = at;
  return true;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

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

// A "%%" control code at text (just behind the "%%"); false when none applies.
bool controlCode(const char** text, uint8_t kind, uint16_t* code, uint8_t* isByte, uint8_t* lineFlags) {
  const char c = **text;
  if (c == '%') {
    ++*text;
    *code = '%';
    *isByte = 1;
    return true;
  }
  if (isDigit(c)) {
    uint16_t value = 0;
    for (int i = 0; i < 3 && isDigit(**text); ++i, ++*text) value = static_cast<uint16_t>(value * 10 + (**text - '0'));
    *code = value;
    *isByte = value >= 128 && value <= 255 ? 0 : 1;
    return true;
  }
  const SymbolCodes& symbols = symbolsOf(kind);
  *isByte = (kind & kHctFontUnifont) != 0 ? 0 : 1;
  switch (lower(c)) {
    case 'c':
      *code = symbols.diameter;
      break;
    case 'd':
      *code = symbols.degree;
      break;
    case 'p':
      *code = hctPlusMinusCode(kind);
      break;
    case 'o':
    case 'u':
      *lineFlags ^= lower(c) == 'o' ? kHctLineOver : kHctLineUnder;
      ++*text;
      return false;
    default:
      *code = static_cast<uint8_t>(c);
      *isByte = 1;
      break;
  }
  ++*text;
  return true;
}

// The symbol a \M+ code stands for without a big font.
uint16_t multiByteSymbol(uint16_t code, uint8_t kind) {
  for (const MultiByteSymbol& symbol : kMultiByteSymbols) {
    if (symbol.code != code) continue;
    if (symbol.meaning == -1) return hctDegreeCode(kind);
    if (symbol.meaning == -2) return hctPlusMinusCode(kind);
    return static_cast<uint16_t>(symbol.meaning);
  }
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
    uint32_t code = 0;
    if (text[0] == '\\' && unicodeEscape(&text, &code)) {
      code = hctEscapedCharacter(&text, code, hctReadHexDigit, unicodeEscape);
    } else if (text[0] == '\\' && (text[1] == 'M' || text[1] == 'm') && text[2] == '+' && text[3] >= '0' &&
               text[3] <= '5' && hctHexDigitOrNone(text[4]) >= 0) {
      text += 4;
      code = readHex(&text);
      if (bigFont == nullptr) code = multiByteSymbol(static_cast<uint16_t>(code), fontKind);
    } else if (text[0] == '%' && text[1] == '%' && text[2] != '\0') {
      text += 2;
      uint16_t control = 0;
      if (!controlCode(&text, fontKind, &control, isByte, lineFlags)) continue;
      return control;
    } else {
      const auto byte = static_cast<uint8_t>(*text++);
      *isByte = 1;
      code = byte;
      const bool remapped = !unifont && (fontKind & kHctFontTrueType) == 0 &&
                            (codePage == kHctCodePageDos850 || codePage == kHctCodePageAnsi1252);
      if (remapped) code = remapSymbolByte(byte, fontKind);
      const bool joins = bigFont != nullptr
                             ? hctInBigFontRange(bigFont, byte)
                             : (byte & 0x80) != 0 && (hctIsDoubleByteTrueType(font) || hctIsLeadByte(byte, codePage) == 1);
      if (joins && *text != '\0') code = static_cast<uint16_t>((byte << 8) | static_cast<uint8_t>(*text++));
      return code;
    }
    if (unifont) {
      if (code == 176)
        code = hctDegreeCode(fontKind);
      else if (code == 177)
        code = hctPlusMinusCode(fontKind);
      else if (code == 8709)
        code = hctDiameterCode(fontKind);
    }
    return code;
  }
}
