// The check that bytes are plain ASCII, which reads as itself in every code page.
#include "kit/rx/plain_ascii.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// The high bit of each byte of word that is 0 (exactly those: no carry runs between bytes).
std::uint64_t zeroBytes(std::uint64_t word) {
  constexpr std::uint64_t kLowBits = ~kHighBits;
  return ~(((word & kLowBits) + kLowBits) | word | kLowBits);
}

// Whether the eight bytes at bytes hold a 0, a byte from 128 on or a backslash.
bool oddWord(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return ((word & kHighBits) | zeroBytes(word) | zeroBytes(word ^ (kEveryByte * '\\'))) != 0;
}

}  // namespace

bool qvPlainAsciiBytes(const char* bytes, std::size_t count) {
  std::size_t at = 0;
#if defined(__SSE2__)
  const auto oddBlock = [&](std::size_t from) {
    const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from));
    // Signed compares: bytes from 128 on are negative and below 1.
    const __m128i odd = _mm_or_si128(_mm_cmplt_epi8(text, _mm_set1_epi8(1)), _mm_cmpeq_epi8(text, _mm_set1_epi8('\\')));
    return _mm_movemask_epi8(odd) != 0;
  };
  for (; count - at >= 16; at += 16)
    if (oddBlock(at)) return false;
  // The last bytes as the sixteen ending with them, which overlap those looked at.
  if (at != 0 && at != count) return !oddBlock(count - 16);
#endif
  // Eight at a time, the last eight overlapping those before them.
  if (count - at >= 8) {
    for (; count - at >= 8; at += 8)
      if (oddWord(bytes + at)) return false;
    return at == count || !oddWord(bytes + count - 8);
  }
  for (; at < count; ++at) {
    const auto byte = std::uint8_t(bytes[at]);
    if (byte == 0 || byte > 0x7F || byte == '\\') return false;
  }
  return true;
}
