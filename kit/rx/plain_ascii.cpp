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

#if defined(__SSE2__)
// The eight units at units (16 bytes) as their low bytes at out, answering whether every one of
// them is plain (1 to 127, no backslash); out is written either way.
bool narrowPlainBlock(const std::uint8_t* units, std::uint8_t* out) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
  // Signed compares: units from 0x8000 on are negative and below 1.
  const __m128i plain = _mm_andnot_si128(_mm_cmpeq_epi16(block, _mm_set1_epi16('\\')),
                                         _mm_and_si128(_mm_cmpgt_epi16(block, _mm_setzero_si128()),
                                                       _mm_cmplt_epi16(block, _mm_set1_epi16(0x80))));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(block, block));
  return _mm_movemask_epi8(plain) == 0xFFFF;
}

// The eight bytes at in as eight units (high bytes 0) at out.
void widenEight(const std::uint8_t* in, std::uint8_t* out) {
  const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
}
#endif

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

bool qvNarrowPlainUnits(const std::uint8_t* units, std::size_t count, std::uint8_t* out) {
  std::size_t at = 0;
#if defined(__SSE2__)
  constexpr std::size_t kBlock = 8;
  for (; count - at >= kBlock; at += kBlock)
    if (!narrowPlainBlock(units + 2 * at, out + at)) return false;
  // The last units as the eight ending with them: those taken again narrow to the same bytes.
  if (at != 0 && at != count) return narrowPlainBlock(units + 2 * (count - kBlock), out + count - kBlock);
#endif
  unsigned odd = 0;
  for (; at < count; ++at) {
    const std::uint8_t low = units[2 * at];
    out[at] = low;
    odd |= unsigned(std::uint8_t(low - 1) >= 0x7F) | unsigned(low == '\\') | units[2 * at + 1];
  }
  return odd == 0;
}

bool qvPlainAsciiUnits(const std::uint8_t* units, std::size_t count) {
  constexpr std::size_t kRoom = 64;
  std::uint8_t scratch[kRoom];
  for (std::size_t at = 0; at < count; at += kRoom) {
    if (!qvNarrowPlainUnits(units + 2 * at, count - at < kRoom ? count - at : kRoom, scratch)) return false;
  }
  return true;
}

void qvWidenBytes(const std::uint8_t* bytes, std::size_t count, std::uint8_t* units) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= count; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(units + 2 * i), _mm_unpacklo_epi8(block, _mm_setzero_si128()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(units + 2 * i + 16), _mm_unpackhi_epi8(block, _mm_setzero_si128()));
  }
  // The last bytes, eight at a time, the last eight overlapping those before them (widened
  // again to the same units).
  if (count >= 8) {
    if (count - i >= 8) {
      widenEight(bytes + i, units + 2 * i);
      i += 8;
    }
    if (i != count) widenEight(bytes + count - 8, units + 2 * (count - 8));
    return;
  }
#endif
  for (; i < count; ++i) {
    units[2 * i] = bytes[i];
    units[2 * i + 1] = 0;
  }
}
