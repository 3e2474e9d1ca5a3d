// The escapes every text shares, read by one reader for TEXT and MTEXT alike: "\U+" and up to
// four hex digits (a Unicode character; its eight-digit form, or a pair of escapes of a high
// and a low surrogate, one character beyond U+FFFF), "\M+", a digit 0..5 and up to four hex
// digits (a double-byte code), and "%%c", "%%d", "%%p" in either case (the font kind's
// diameter, degree and plus/minus). Each kind reads them by its own rules; what it makes of
// the code read (glyph options, its is-byte flag) and the codes only it knows stay with it.
#pragma once

#include <cstdint>

// How a kind of text reads the shared escapes.
struct HctEscapeRules {
  // The byte at *cursor, *cursor moved past it; 0 at the terminating NUL (never moved past).
  uint8_t (*nextByte)(const char** cursor);
  // Lower-case letters stand for upper-case ones: "\u+" and "\m+" are escapes as "\U+" and
  // "\M+" are, and "\M+" takes the hex digits a..f. Without: "\m+" is no escape, "\M+" takes
  // A..F only, and "\u+" is one only where it stands for a character beyond U+FFFF.
  bool lowerCase;
};

// The byte at *cursor as it is (the byte reader of TEXT); never past the terminating NUL.
uint8_t hctNextPlainByte(const char** cursor);

// The rules of TEXT (and of attributes): bytes as they are, lower-case letters taken.
inline constexpr HctEscapeRules kHctTextEscapeRules{hctNextPlainByte, true};

// Kinds of shared escape.
enum class HctEscapeKind : uint8_t { unicode, multiByte, symbol };

// One shared escape read.
struct HctTextEscape {
  HctEscapeKind kind;
  uint32_t code;   // unicode: the character; multiByte: the code as written; symbol: the font
                   // kind's code (hctDegreeCode, hctPlusMinusCode, hctDiameterCode)
  uint32_t plain;  // of a symbol: the Unicode character it stands for (176, 177 or 8709)
};

// Reads the shared escape at *cursor by the rules, a symbol in fontKind's codes: true with it
// in *escape and *cursor moved past it; false (nothing moved) where none begins there, or a
// cut one (such as "\U+" or "%%" at the end of the text).
bool hctReadTextEscape(const char** cursor, const HctEscapeRules& rules, uint8_t fontKind, HctTextEscape* escape);

// code, the value of the four hex digits of a "\U+" escape ending at *cursor, as the one
// character beyond U+FFFF of its eight-digit form or of the pair it begins with the escape
// right after it (either case of U), *cursor moved past what that takes; else code, *cursor
// unmoved. Bytes are read by the rules' reader.
uint32_t hctWidenUnicodeEscape(const char** cursor, uint32_t code, const HctEscapeRules& rules);

// The Unicode characters of the three symbols, 176 degree, 177 plus/minus and 8709 diameter,
// as fontKind's codes into *code: true for those three, false (nothing set) for any other.
bool hctUnicodeSymbolCode(uint32_t character, uint8_t fontKind, uint32_t* code);

// The symbols "\M+" codes stand for where there is no big font: 0x818B the degree,
// 0x817D the plus/minus (fontKind's codes), 0x8180 247, 0x8187 8734 and 0x8198 167, into
// *symbol: true for those five, false (nothing set) for any other.
bool hctMultiByteSymbol(uint16_t code, uint8_t fontKind, uint16_t* symbol);
