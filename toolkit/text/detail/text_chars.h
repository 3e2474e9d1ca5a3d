// Reading a text string into character codes: the %% control codes, the \U+ and \M+
// escapes (those MTEXT shares are read by text_escapes.h's reader), double-byte characters,
// and the symbol codes of each font kind.
#pragma once

#include <cstdint>

#include "toolkit/core/font.h"

struct HctStrokeState;

// The degree, plus/minus and diameter codes of a font kind (HctFontKind bits; the first
// matching bit wins): 64 -> 126/96/110, 2 -> 127/128/129, 1 -> 248/241/237, 16 or 32 ->
// 176/177 and 216 (32) or 8709 (16), none -> 256/257/258; bit 128 makes plus/minus 177.
uint16_t hctDegreeCode(uint8_t fontKind);
uint16_t hctPlusMinusCode(uint8_t fontKind);
uint16_t hctDiameterCode(uint8_t fontKind);

// 1 when code lies in one of the big font's escape ranges.
bool hctInBigFontRange(const HctFont* bigFont, uint16_t code);
// True for a TrueType font whose request asks for a double-byte character set (Shift-JIS,
// Hangul, GB2312, Big5: 128, 129, 134, 136 in bits 8 to 15 of its style word).
bool hctIsDoubleByteTrueType(const HctFont* font);

// Code-page indexes whose bytes 248, 241 and 237 are remapped to a shape font's symbols.
inline constexpr int32_t kHctCodePageDos850 = 12;
inline constexpr int32_t kHctCodePageAnsi1252 = 30;

// Returns the next character code of the NUL-terminated text at *cursor (0 at its end) and
// advances *cursor; never reads past the terminating NUL.
// - "\U+" (or "\u+") and hex digits (up to 4): that code; a high surrogate escape right
//   followed by a low surrogate escape: the one character beyond U+FFFF they stand for;
// - "\M+" a digit 0..5 and hex digits (up to 4): that double-byte code (without a big font
//   33163, 33149, 33152, 33159, 33176 give the degree, plus/minus, 247, 8734 and 167);
// - "%%%" 37; "%%" and 1..3 decimal digits that code; "%%c" "%%d" "%%p" (either case) the
//   font's diameter, degree and plus/minus codes; "%%o" / "%%u" toggle lineFlags bits 1 / 2
//   and reading goes on; "%%" and any other character gives that character;
// - a plain byte its own code (248, 241, 237 remapped for shape fonts in code pages 12 and
//   30); a lead byte of a big-font escape range, or of the code page (no big font), joins
//   the next byte (not a NUL) as the low byte.
// *isByte is 1 for a plain byte (or a double-byte character of the code page), else 0.
// fontKind is the main font's kind; state gives the big font and TrueType character set.
uint32_t hctNextTextChar(const char** cursor, uint8_t fontKind, const HctStrokeState* state, int32_t codePage,
                         uint8_t* isByte, uint8_t* lineFlags);
