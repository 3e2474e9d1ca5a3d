// Windows character sets as font requests name them (bits 8 to 15 of a request's style
// word): the code page their character codes are in and a sample character that a font
// must hold to count as supporting the set.
#pragma once

#include <cstdint>
#include <span>

// Character set codes with a meaning of their own here.
inline constexpr uint8_t kCharsetAnsi = 0;
inline constexpr uint8_t kCharsetDefault = 1;
inline constexpr uint8_t kCharsetSymbol = 2;

// One character set: its code, the Windows code page of its character codes and a sample
// Unicode character (0 when the set cannot be told by one character).
struct FontCharset {
  uint8_t code;
  uint16_t codePage;
  char32_t sample;
};

// The known character sets, ANSI first; a font's coverage mask has bit i set when it holds
// the sample of entry i.
std::span<const FontCharset> FontCharsets();

// The entry of a character set code, or null when the code is not in the table (the
// default set 1 is not: it stands for the system's code page).
const FontCharset* FindFontCharset(uint8_t code);

// The coverage bit of a character set code; 0 when the code is unknown or has no sample.
uint32_t CharsetCoverageBit(uint8_t code);
