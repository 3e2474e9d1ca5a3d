// The small pieces every reader and writer of drawing texts shares: hexadecimal digits, the
// "\U+XXXX" escape, and which code pages hold double-byte characters.
#pragma once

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
// Writes "\U+" and the code as four upper-case hexadecimal digits into buffer and returns 7;
// writes nothing and returns 0 when room is below 7.
int qvWriteUnicodeEscape(char16_t code, char* buffer, int room);

// True for the East-Asian code pages: 22, 24, 25, 26, 31 and 38 to 42.
bool qvIsDoubleByteCodePage(QvCodePageId id);
