// The small pieces every reader and writer of drawing texts shares: hexadecimal digits, the
// "\U+XXXX" escape, and which code pages hold double-byte characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kit/rx/code_page.h"

// True for 0-9, a-f and A-F.
constexpr bool qvIsHexDigit(char32_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
// The value of a hexadecimal digit; 0 for any other character.
constexpr int qvHexDigitValue(char32_t c) {
  if (c >= u'0' && c <= u'9') return int(c - u'0');
  if (c >= u'a' && c <= u'f') return int(c - u'a') + 10;
  if (c >= u'A' && c <= u'F') return int(c - u'A') + 10;
  return 0;
}
// The value of four hexadecimal digits at text, -1 when one is not a digit.
int qvHexQuad(const char* text);
// Writes the low 16 bits of value as four upper-case hexadecimal digits at out; returns the
// position after them.
char* qvWriteHexQuad(char* out, unsigned value);
// count bytes as two upper-case hexadecimal digits each ("0A1B..."), as binary chunks are
// written.
std::string qvHexOfBytes(const std::uint8_t* bytes, std::size_t count);
// The same digits written at out (2 * count bytes); the position after them.
char* qvWriteHexOfBytes(char* out, const std::uint8_t* bytes, std::size_t count);
// The unit of a "\U+XXXX" escape (U either case) starting at bytes[at] of count bytes, or -1.
// "\U+0000" is no escape: a 0 unit would end the text.
int qvUnicodeEscapeAt(const char* bytes, int at, int count);
// True when bytes[at] of count bytes starts "\M+dXXXX" (M either case, d 1 to 5, four
// hexadecimal digits).
bool qvIsCodePageEscapeAt(const char* bytes, int at, int count);
// The two halves of a surrogate pair, the units of a character beyond U+FFFF.
constexpr bool qvIsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool qvIsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
// Writes "\U+" and the code as four upper-case hexadecimal digits into buffer and returns 7;
// writes nothing and returns 0 when room is below 7.
int qvWriteUnicodeEscape(char16_t code, char* buffer, int room);

// The bytes of the character that starts at bytes[at] of a narrow text of count bytes, as the
// text readers take it: a pair of "\U+XXXX" escapes of a character beyond U+FFFF (14), one such
// escape (7), a "\M+dXXXX" escape (8), a two-byte character of codePage (2), else 1.
int qvNarrowCharacterSize(const char* bytes, int at, int count, QvCodePageId codePage);
// How many of the first limit bytes of a narrow text of count bytes (count more than limit)
// hold whole characters (qvNarrowCharacterSize): a text cut there splits no character.
int qvWholeNarrowCharacters(const char* bytes, int count, int limit, QvCodePageId codePage);
// How many of the first limit units of a wide text of more units hold whole characters: limit,
// less the high surrogate a cut there would part from its low one.
constexpr int qvWholeWideUnits(const char16_t* units, int limit) {
  return limit > 0 && qvIsHighSurrogate(units[limit - 1]) ? limit - 1 : limit;
}

// True for the East-Asian code pages: 22, 24, 25, 26, 31 and 38 to 42.
bool qvIsDoubleByteCodePage(QvCodePageId id);
