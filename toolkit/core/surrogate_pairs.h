// UTF-16 surrogates: the two 16-bit codes that together stand for a character beyond U+FFFF.
#pragma once

#include <cstdint>

inline constexpr bool hctIsHighSurrogate(uint32_t code) { return code >= 0xD800 && code <= 0xDBFF; }
inline constexpr bool hctIsLowSurrogate(uint32_t code) { return code >= 0xDC00 && code <= 0xDFFF; }

// The character a high and a low surrogate stand for (U+10000 to U+10FFFF).
inline constexpr uint32_t hctJoinSurrogates(uint32_t high, uint32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// The high and the low surrogate of a character beyond U+FFFF.
inline constexpr uint32_t hctHighSurrogate(uint32_t character) { return 0xD800 + ((character - 0x10000) >> 10); }
inline constexpr uint32_t hctLowSurrogate(uint32_t character) { return 0xDC00 + ((character - 0x10000) & 0x3FF); }
