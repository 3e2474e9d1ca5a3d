#include "toolkit/text/detail/text_escapes.h"

#include "toolkit/core/codepage.h"
#include "toolkit/core/unicode_escapes.h"
#include "toolkit/text/detail/text_chars.h"
#include "toolkit/text/text_stroke.h"

namespace {

// A symbol of a "%%" code: its letter (lower case), its code in a font kind and the Unicode
// character it stands for.
struct PercentSymbol {
  char letter;
  uint16_t (*code)(uint8_t fontKind);
  uint16_t plain;
};
constexpr PercentSymbol kPercentSymbols[] = {
    {'d', hctDegreeCode, 176}, {'p', hctPlusMinusCode, 177}, {'c', hctDiameterCode, 8709}};

// A "\M+" code that stands for a symbol without a big font: its code in a font kind, or the
// character it stands for where code is null.
struct MultiByteSymbol {
  uint16_t written;
  uint16_t (*code)(uint8_t fontKind);
  uint16_t character;
};
constexpr MultiByteSymbol kMultiByteSymbols[] = {{0x818B, hctDegreeCode, 0},
                                                 {0x817D, hctPlusMinusCode, 0},
                                                 {0x8180, nullptr, 247},
                                                 {0x8187, nullptr, 8734},
                                                 {0x8198, nullptr, 167}};

uint8_t peek(const char* cursor, const HctEscapeRules& rules) { return rules.nextByte(&cursor); }

char lower(uint8_t c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); }

// The value of hex digit c; -1 for none (a..f only where lowerCase is set).
int hexDigit(uint8_t c, bool lowerCase) {
  if (c >= 'a' && c <= 'f' && !lowerCase) return -1;
  return hctHexDigitOrNone(static_cast<char>(c));
}

// Up to four hex digits at *cursor; they are passed.
uint16_t readHex(const char** cursor, const HctEscapeRules& rules, bool lowerCase) {
  uint16_t value = 0;
  for (int i = 0; i < 4 && hexDigit(peek(*cursor, rules), lowerCase) >= 0; ++i)
    value = static_cast<uint16_t>(value * 16 + hexDigit(rules.nextByte(cursor), lowerCase));
  return value;
}

// The "+" and the first hex digit of an escape whose backslash and letter were read at
// *cursor: true with the "+" passed; false (nothing moved) where they do not follow.
bool escapeSign(const char** cursor, const HctEscapeRules& rules, bool lowerCaseDigits) {
  const char* look = *cursor;
  if (rules.nextByte(&look) != '+' || hexDigit(peek(look, rules), lowerCaseDigits) < 0) return false;
  *cursor = look;
  return true;
}

// The four-digit "\U+" escape (either case of U, digits of either case) at *cursor: its value
// in *code, *cursor moved past it; false (nothing moved) where there is none.
bool unicodeUnit(const char** cursor, const HctEscapeRules& rules, uint32_t* code) {
  const char* look = *cursor;
  if (rules.nextByte(&look) != '\\' || lower(rules.nextByte(&look)) != 'u' || !escapeSign(&look, rules, true))
    return false;
  *code = readHex(&look, rules, true);
  *cursor = look;
  return true;
}

bool unicodeEscape(const char** cursor, const HctEscapeRules& rules, HctTextEscape* escape) {
  const char* look = *cursor;
  uint32_t unit = 0;
  if (!unicodeUnit(&look, rules, &unit)) return false;
  const uint32_t whole = hctWidenUnicodeEscape(&look, unit, rules);
  const char* letter = *cursor;
  rules.nextByte(&letter);
  if (rules.nextByte(&letter) == 'u' && !rules.lowerCase && whole == unit) return false;
  *escape = {HctEscapeKind::unicode, whole, 0};
  *cursor = look;
  return true;
}

bool multiByteEscape(const char** cursor, const HctEscapeRules& rules, HctTextEscape* escape) {
  const char* look = *cursor;
  if (rules.nextByte(&look) != '\\') return false;
  const uint8_t letter = rules.nextByte(&look);
  if (letter != 'M' && !(rules.lowerCase && letter == 'm')) return false;
  if (rules.nextByte(&look) != '+') return false;
  const uint8_t digit = rules.nextByte(&look);
  if (digit < '0' || digit > '5' || hexDigit(peek(look, rules), rules.lowerCase) < 0) return false;
  *escape = {HctEscapeKind::multiByte, readHex(&look, rules, rules.lowerCase), 0};
  *cursor = look;
  return true;
}

bool symbolEscape(const char** cursor, const HctEscapeRules& rules, uint8_t fontKind, HctTextEscape* escape) {
  const char* look = *cursor;
  if (rules.nextByte(&look) != '%' || rules.nextByte(&look) != '%') return false;
  const char letter = lower(rules.nextByte(&look));
  for (const PercentSymbol& symbol : kPercentSymbols) {
    if (symbol.letter != letter) continue;
    *escape = {HctEscapeKind::symbol, symbol.code(fontKind), symbol.plain};
    *cursor = look;
    return true;
  }
  return false;
}

}  // namespace

uint8_t hctNextPlainByte(const char** cursor) {
  const char*& c = *cursor;
  return *c == '\0' ? 0 : static_cast<uint8_t>(*c++);
}

bool hctReadTextEscape(const char** cursor, const HctEscapeRules& rules, uint8_t fontKind, HctTextEscape* escape) {
  switch (peek(*cursor, rules)) {
    case '\\': return unicodeEscape(cursor, rules, escape) || multiByteEscape(cursor, rules, escape);
    case '%': return symbolEscape(cursor, rules, fontKind, escape);
    default: return false;
  }
}

uint32_t hctWidenUnicodeEscape(const char** cursor, uint32_t code, const HctEscapeRules& rules) {
  const auto readDigit = [&rules](const char** look) {
    const int digit = hexDigit(peek(*look, rules), true);
    if (digit >= 0) rules.nextByte(look);
    return digit;
  };
  const auto readEscape = [&rules](const char** look, uint32_t* low) { return unicodeUnit(look, rules, low); };
  return hctEscapedCharacter(cursor, code, readDigit, readEscape);
}

bool hctUnicodeSymbolCode(uint32_t character, uint8_t fontKind, uint32_t* code) {
  for (const PercentSymbol& symbol : kPercentSymbols) {
    if (symbol.plain != character) continue;
    *code = symbol.code(fontKind);
    return true;
  }
  return false;
}

bool hctMultiByteSymbol(uint16_t code, uint8_t fontKind, uint16_t* symbol) {
  for (const MultiByteSymbol& entry : kMultiByteSymbols) {
    if (entry.written != code) continue;
    *symbol = entry.code != nullptr ? entry.code(fontKind) : entry.character;
    return true;
  }
  return false;
}

bool hctIsPlainAsciiText(const char* text) {
  for (const char* c = text; *c != '\0'; ++c)
    if (*c < 0x20 || *c > 0x7E || *c == '%' || *c == '\\') return false;
  return true;
}
