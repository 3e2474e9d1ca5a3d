#include "kit/db/dwg/dwg_page_sums.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include "common/processor/processor_features.h"

namespace {

// Every part is a share of the second sum that fits the chunk's bound, so 32-bit lanes are
// exact.
std::size_t sumBlocksBySixteen(std::uint32_t& sum1, std::uint32_t& sum2, const std::uint8_t* data,
                               std::size_t count, const QvDwgBlockWeights& weights) {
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

// Two blocks in one 32-byte step: the pair adds to the second sum 32 times the first sum before
// it, each byte of its first block weighted 16 more (it stays in the first sum through the
// second block) and each of its second block as it is.
__attribute__((target("avx2"))) std::size_t sumBlockPairs(std::uint32_t& sum1, std::uint32_t& sum2,
                                                          const std::uint8_t* data, std::size_t count,
                                                          const QvDwgBlockWeights& weights) {
  const std::size_t pairs = count / 32;
  const __m256i zero = _mm256_setzero_si256();
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights.data()));
  const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights.data() + 8));
  const __m128i sixteen = _mm_set1_epi16(16);
  // The unpacking works in 128-bit lanes: the low lane holds the first block's bytes.
  const __m256i firstWeights = _mm256_setr_m128i(_mm_add_epi16(first, sixteen), first);
  const __m256i lastWeights = _mm256_setr_m128i(_mm_add_epi16(last, sixteen), last);
  __m256i bytes = zero, earlier = zero, weighted = zero;
  for (std::size_t k = 0; k < pairs; ++k) {
    earlier = _mm256_add_epi32(earlier, bytes);
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 32 * k));
    bytes = _mm256_add_epi32(bytes, _mm256_sad_epu8(d, zero));
    weighted = _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_unpacklo_epi8(d, zero), firstWeights));
    weighted = _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_unpackhi_epi8(d, zero), lastWeights));
  }
  // The lanes' totals: earlier, weighted, bytes.
  alignas(32) std::uint32_t lanes[3][8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes[0]), earlier);
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes[1]), weighted);
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes[2]), bytes);
  std::uint32_t totals[3] = {};
  for (int part = 0; part < 3; ++part)
    for (std::uint32_t lane : lanes[part]) totals[part] += lane;
  sum2 += std::uint32_t(32 * pairs) * sum1 + 32 * totals[0] + totals[1];
  sum1 += totals[2];
  return 32 * pairs;
}

}  // namespace

std::size_t qvDwgSumBlocks(std::uint32_t& sum1, std::uint32_t& sum2, const std::uint8_t* data, std::size_t count,
                           const QvDwgBlockWeights& weights) {
  std::size_t taken = Processor().avx2 ? sumBlockPairs(sum1, sum2, data, count, weights) : 0;
  return taken + sumBlocksBySixteen(sum1, sum2, data + taken, count - taken, weights);
}
#else
std::size_t qvDwgSumBlocks(std::uint32_t&, std::uint32_t&, const std::uint8_t*, std::size_t,
                           const QvDwgBlockWeights&) {
  return 0;
}
#endif
