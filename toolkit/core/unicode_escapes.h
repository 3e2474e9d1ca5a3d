// The characters beyond U+FFFF a "\U+" escape can stand for: the steps the readers of TEXT,
// MTEXT and bookmark texts share, each reader with its own byte reader.
#pragma once

#include <cstdint>

#include "toolkit/core/codepage.h"
#include "toolkit/core/surrogate_pairs.h"

// code, the value of the four hex digits of a "\U+" escape that end at *cursor, widened by the
// four hex digits after them when it is their eight-digit form ("\U+0001F600", as some
// programs write a character beyond U+FFFF): code is a control character below U+0020 (which
// no text escapes) and the eight digits make a character beyond U+FFFF (U+10000 to U+10FFFF).
// readDigit(&at) reads one digit: its value, at moved past it; negative (at unmoved) when none
// stands at at. The widened character has *cursor moved past the four digits; any other code
// is given back as it is, *cursor unmoved.
template <class ReadDigit>
uint32_t hctWidenEightDigitEscape(const char** cursor, uint32_t code, ReadDigit readDigit) {
  if (code >= 0x20) return code;
  const char* look = *cursor;
  uint32_t wide = code;
  for (int i = 0; i < 4; ++i) {
    const int digit = readDigit(&look);
    if (digit < 0) return code;
    wide = wide << 4 | static_cast<uint32_t>(digit);
  }
  if (wide <= 0xFFFF || wide > 0x10FFFF) return code;
  *cursor = look;
  return wide;
}

// code joined with the low surrogate of the escape that follows it at *cursor, read by
// readEscape(&at, &unit) (true when an escape stands at at, at moved past it): the character
// beyond U+FFFF the pair stands for, *cursor moved past that escape. Any other code is given
// back as it is, *cursor unmoved.
template <class ReadEscape>
uint32_t hctJoinPairedEscape(const char** cursor, uint32_t code, ReadEscape readEscape) {
  const char* look = *cursor;
  uint32_t low = 0;
  if (!hctIsHighSurrogate(code) || !readEscape(&look, &low) || !hctIsLowSurrogate(low)) return code;
  *cursor = look;
  return hctJoinSurrogates(code, low);
}

// The character of a "\U+" escape whose four hex digits gave code and end at *cursor: its
// eight-digit form (hctWidenEightDigitEscape, digits read by readDigit) or the pair it begins
// (hctJoinPairedEscape, the next escape read by readEscape), *cursor moved past what it takes;
// else code, *cursor unmoved.
template <class ReadDigit, class ReadEscape>
uint32_t hctEscapedCharacter(const char** cursor, uint32_t code, ReadDigit readDigit, ReadEscape readEscape) {
  const uint32_t wide = hctWidenEightDigitEscape(cursor, code, readDigit);
  return wide != code ? wide : hctJoinPairedEscape(cursor, code, readEscape);
}

// One hex digit of either case at *at, for the readers of plain bytes: its value, *at moved
// past it; -1 (nothing moved) when there is none.
inline int hctReadHexDigit(const char** at) {
  const int digit = hctHexDigitOrNone(**at);
  if (digit >= 0) ++*at;
  return digit;
}
