#include "kit/db/dwg/dwg_page_sums.h"

#if defined(__x86_64__)
#include <emmintrin.h>

// Every part is a share of the second sum that fits the chunk's bound, so 32-bit lanes are
// exact.
std::size_t qvDwgSumBlocks(std::uint32_t& sum1, std::uint32_t& sum2, const std::uint8_t* data, std::size_t count,
                           const QvDwgBlockWeights& weights) {
  const std::size_t blocks = count / 16;
  const __m128i zero = _mm_setzero_si128();
  const __m128i firstWeights = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights.data()));
  const __m128i lastWeights = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights.data() + 8));
  __m128i bytes = zero, earlier = zero, weighted = zero;
  const auto block = [&](std::size_t k) {
    earlier = _mm_add_epi32(earlier, bytes);
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * k));
    bytes = _mm_add_epi32(bytes, _mm_sad_epu8(d, zero));
    weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(d, zero), firstWeights));
    weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(d, zero), lastWeights));
  };
  // Two blocks a step, then the last one alone.
  std::size_t k = 0;
  for (; k + 2 <= blocks; k += 2) {
    block(k);
    block(k + 1);
  }
  if (k < blocks) block(k);
  auto total = [](__m128i v) {
    alignas(16) std::uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3];
  };
  sum2 += std::uint32_t(16 * blocks) * sum1 + 16 * total(earlier) + total(weighted);
  sum1 += total(bytes);
  return 16 * blocks;
}
#else
std::size_t qvDwgSumBlocks(std::uint32_t&, std::uint32_t&, const std::uint8_t*, std::size_t,
                           const QvDwgBlockWeights&) {
  return 0;
}
#endif
