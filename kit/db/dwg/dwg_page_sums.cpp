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

// Pair k of data.
__attribute__((target("avx2"))) inline __m256i loadPair(const std::uint8_t* data, std::size_t k) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 32 * k));
}

// weighted with two pairs' products added: in 16-bit lanes, then widened.
__attribute__((target("avx2"))) inline __m256i weighedPairs(__m256i weighted, __m256i d0, __m256i d1,
                                                             __m256i pairWeights) {
  const __m256i products =
      _mm256_add_epi16(_mm256_maddubs_epi16(d0, pairWeights), _mm256_maddubs_epi16(d1, pairWeights));
  return _mm256_add_epi32(weighted, _mm256_madd_epi16(products, _mm256_set1_epi16(1)));
}

// Two blocks in one 32-byte step: the pair adds to the second sum 32 times the first sum before
// it, each byte of its first block weighted 16 more (it stays in the first sum through the
// second block) and each of its second block as it is. The weights (1 to 32) multiply the bytes
// and add neighbours in 16-bit lanes, two pairs' worth added there before they widen: a lane
// stays under 2 * 255 * (32 + 31), inside 16 bits.
__attribute__((target("avx2"))) std::size_t sumBlockPairs(std::uint32_t& sum1, std::uint32_t& sum2,
                                                          const std::uint8_t* data, std::size_t count,
                                                          const QvDwgBlockWeights& weights) {
  const std::size_t pairs = count / 32;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i ones = _mm256_set1_epi16(1);
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights.data()));
  const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights.data() + 8));
  const __m128i bytesOfWeights = _mm_packs_epi16(first, last);
  const __m256i pairWeights = _mm256_setr_m128i(_mm_add_epi8(bytesOfWeights, _mm_set1_epi8(16)), bytesOfWeights);
  __m256i bytes = zero, earlier = zero, weighted = zero;
  // The pairs past a multiple of four first: an odd one alone, then two in one step; then four
  // a step.
  std::size_t k = pairs % 2;
  if (k != 0) {
    const __m256i d = loadPair(data, 0);
    bytes = _mm256_sad_epu8(d, zero);
    weighted = _mm256_madd_epi16(_mm256_maddubs_epi16(d, pairWeights), ones);
  }
  if (pairs % 4 >= 2) {
    const __m256i d0 = loadPair(data, k), d1 = loadPair(data, k + 1);
    // earlier takes the first sum as it stands before each pair: twice the sum before the
    // step, and the first pair's bytes once.
    const __m256i sum0 = _mm256_sad_epu8(d0, zero);
    earlier = _mm256_add_epi32(earlier, _mm256_add_epi32(_mm256_slli_epi32(bytes, 1), sum0));
    bytes = _mm256_add_epi32(bytes, _mm256_add_epi32(sum0, _mm256_sad_epu8(d1, zero)));
    weighted = weighedPairs(weighted, d0, d1, pairWeights);
    k += 2;
  }
  for (; k < pairs; k += 4) {
    const __m256i d0 = loadPair(data, k), d1 = loadPair(data, k + 1);
    const __m256i d2 = loadPair(data, k + 2), d3 = loadPair(data, k + 3);
    // earlier takes four times the sum before the step and the sums the bytes add after the
    // first, second and third pairs.
    const __m256i afterOne = _mm256_sad_epu8(d0, zero);
    const __m256i afterTwo = _mm256_add_epi32(afterOne, _mm256_sad_epu8(d1, zero));
    const __m256i afterThree = _mm256_add_epi32(afterTwo, _mm256_sad_epu8(d2, zero));
    const __m256i added = _mm256_add_epi32(afterOne, _mm256_add_epi32(afterTwo, afterThree));
    earlier = _mm256_add_epi32(earlier, _mm256_add_epi32(_mm256_slli_epi32(bytes, 2), added));
    bytes = _mm256_add_epi32(bytes, _mm256_add_epi32(afterThree, _mm256_sad_epu8(d3, zero)));
    weighted = weighedPairs(weighedPairs(weighted, d0, d1, pairWeights), d2, d3, pairWeights);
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
