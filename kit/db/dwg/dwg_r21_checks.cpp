#include "kit/db/dwg/dwg_r21_checks.h"

#include <algorithm>
#include <array>

#include "kit/db/dwg/dwg_page_sums.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include "common/checksums/carryless_steps.h"
#include "common/processor/processor_features.h"
#endif

namespace {

constexpr std::uint64_t kPolynomial = 0x42F0E1EBA9EA3693;
constexpr std::uint64_t kReflectedPolynomial = 0x95AC9329AC4BC9B5;
constexpr std::uint64_t kLcgMultiplier = 214013;
constexpr std::uint64_t kLcgAddend = 2531011;
constexpr std::uint32_t kSumModulus = 65521;
constexpr std::size_t kSumChunk = 5552;
constexpr int kSmallValueBits = 10;

constexpr std::array<std::uint64_t, 256> makeTable() {
  std::array<std::uint64_t, 256> table{};
  for (std::uint64_t i = 0; i < 256; ++i) {
    std::uint64_t c = i << 56;
    for (int bit = 0; bit < 8; ++bit) c = (c & (std::uint64_t(1) << 63)) ? (c << 1) ^ kPolynomial : c << 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<std::uint64_t, 256> makeReflectedTable() {
  std::array<std::uint64_t, 256> table{};
  for (std::uint64_t i = 0; i < 256; ++i) {
    std::uint64_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ kReflectedPolynomial : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr auto kTable = makeTable();
constexpr auto kReflectedTable = makeReflectedTable();

constexpr int kWholeGroup[8] = {6, 7, 4, 5, 2, 3, 0, 1};

// The weights of a block of two whole groups for the sums: byte 6 is fed first, then 7, 4, 5,
// 2, 3, 0, 1, then the second group's in the same order.
constexpr QvDwgBlockWeights kGroupOrderWeights = {10, 9, 12, 11, 14, 13, 16, 15, 2, 1, 4, 3, 6, 5, 8, 7};

// Calls feed with each byte of one whole group in the group order.
template <class Feed>
void feedGroup(const std::uint8_t* group, Feed&& feed) {
  for (int index : kWholeGroup) feed(group[std::size_t(index)]);
}

// Calls feed with each byte of a final group of count (0 to 7) bytes, in the group order.
template <class Feed>
void feedTail(const std::uint8_t* data, std::size_t count, Feed&& feed) {
  static constexpr int kTailGroup[4] = {2, 3, 0, 1};
  if (count <= 3) {
    for (std::size_t i = 0; i < count; ++i) feed(data[i]);
    return;
  }
  for (int index : kTailGroup) feed(data[std::size_t(index)]);
  for (std::size_t i = 4; i < count; ++i) feed(data[i]);
}

// Calls feed with each byte of data in the group order.
template <class Feed>
void feedInGroupOrder(const std::uint8_t* data, std::size_t count, Feed&& feed) {
  std::size_t at = 0;
  for (; count - at >= 8; at += 8) feedGroup(data + at, feed);
  feedTail(data + at, count - at, feed);
}

// The reflected CRC a byte at a time.
std::uint64_t reflectedStep(std::uint64_t c, std::uint8_t b) { return (c >> 8) ^ kReflectedTable[(c ^ b) & 0xFF]; }

#if defined(__x86_64__)
constexpr std::uint64_t reflect64(std::uint64_t v) {
  std::uint64_t r = 0;
  for (int i = 0; i < 64; ++i)
    if ((v >> i) & 1) r |= std::uint64_t(1) << (63 - i);
  return r;
}

// x^e modulo the polynomial, in the reflected form of a lane: bit i the coefficient of
// x^(63 - i).
constexpr std::uint64_t reflectedPowerModulo(int e) {
  const std::uint64_t normal = reflect64(kReflectedPolynomial);
  std::uint64_t r = 1;
  for (int i = 0; i < e; ++i) r = (r >> 63) ? (r << 1) ^ normal : r << 1;
  return reflect64(r);
}

// A block of sixteen bytes, loaded as they lie, holds the polynomial of the bytes fed (the
// first bit the highest power): its low lane times x^64 plus its high lane. Carry-less products
// of reflected lanes come out multiplied by x once more, so the constants folding a block past
// the d bits that follow it (times x^d) are x^(d + 63) for the low lane and x^(d - 1) for the
// high one.
struct FoldPair {
  std::int64_t low, high;
};
constexpr FoldPair foldPast(int bits) {
  return {std::int64_t(reflectedPowerModulo(bits + 63)), std::int64_t(reflectedPowerModulo(bits - 1))};
}
constexpr FoldPair kFoldPast128 = foldPast(128);
constexpr FoldPair kFoldPast512 = foldPast(512);
constexpr FoldPair kFoldPast2048 = foldPast(2048);

// The byte shuffle that puts a block in the group order, its low and high eight bytes: each
// half's bytes 6, 7, 4, 5, 2, 3, 0, 1.
constexpr std::int64_t kGroupOrderLow = 0x0100030205040706, kGroupOrderHigh = 0x09080B0A0D0C0F0E;

// The block at data in the group order.
__attribute__((target("pclmul,ssse3"))) inline __m128i blockInOrder(const std::uint8_t* data) {
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data)),
                          _mm_set_epi64x(kGroupOrderHigh, kGroupOrderLow));
}

__attribute__((target("pclmul,ssse3"))) inline __m128i foldOnto(__m128i x, FoldPair past, __m128i next) {
  return carrylessFoldOnto(x, _mm_set_epi64x(past.high, past.low), next);
}

__attribute__((target("avx512f,avx512bw,vpclmulqdq"))) inline __m512i wideFoldPair(FoldPair past) {
  return _mm512_set4_epi64(past.high, past.low, past.high, past.low);
}

// Four blocks at data in the group order.
__attribute__((target("avx512f,avx512bw,vpclmulqdq"))) inline __m512i wideBlocks(const std::uint8_t* data) {
  const __m512i order = _mm512_set4_epi64(kGroupOrderHigh, kGroupOrderLow, kGroupOrderHigh, kGroupOrderLow);
  return _mm512_shuffle_epi8(_mm512_loadu_si512(data), order);
}

// The rest of a fold from the lane x as it stands after the blocks before block k of n: each
// block folded past the next, and the last block's sixteen bytes fed through the table from a
// register of zero.
__attribute__((target("pclmul,ssse3"), always_inline)) inline std::uint64_t foldLaneOn(__m128i x,
                                                                                     const std::uint8_t* data,
                                                                                     std::size_t k, std::size_t n) {
  for (; k < n; ++k) x = foldOnto(x, kFoldPast128, blockInOrder(data + 16 * k));
  alignas(16) std::uint8_t last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), x);
  std::uint64_t folded = 0;
  for (std::uint8_t b : last) folded = reflectedStep(folded, b);
  return folded;
}

// The rest of a fold from four lanes side by side as they stand after the blocks before block
// k of n: each lane folded past the three after it and the next of its own, then the four
// folded into one and that lane on.
__attribute__((target("pclmul,ssse3"), always_inline)) inline std::uint64_t foldLanesOn(
    __m128i x, __m128i x1, __m128i x2, __m128i x3, const std::uint8_t* data, std::size_t k, std::size_t n) {
  for (; k + 4 <= n; k += 4) {
    x = foldOnto(x, kFoldPast512, blockInOrder(data + 16 * k));
    x1 = foldOnto(x1, kFoldPast512, blockInOrder(data + 16 * (k + 1)));
    x2 = foldOnto(x2, kFoldPast512, blockInOrder(data + 16 * (k + 2)));
    x3 = foldOnto(x3, kFoldPast512, blockInOrder(data + 16 * (k + 3)));
  }
  x = foldOnto(foldOnto(foldOnto(x, kFoldPast128, x1), kFoldPast128, x2), kFoldPast128, x3);
  return foldLaneOn(x, data, k, n);
}

// Folds the whole blocks of count bytes (whole groups, count a multiple of 16 and at least 32)
// into the register: the register is added to the first eight bytes fed, each block's bytes
// put in the group order, from eight blocks on in four lanes (foldLanesOn), below in one
// (foldLaneOn).
__attribute__((target("pclmul,ssse3"))) std::uint64_t foldReflected(std::uint64_t c, const std::uint8_t* data,
                                                                     std::size_t count) {
  const std::size_t n = count / 16;
  const __m128i x = _mm_xor_si128(blockInOrder(data), _mm_cvtsi64_si128(std::int64_t(c)));
  if (n >= 8)
    return foldLanesOn(x, blockInOrder(data + 16), blockInOrder(data + 32), blockInOrder(data + 48), data, 4, n);
  return foldLaneOn(x, data, 1, n);
}

// foldReflected where the processor has 512-bit carry-less products, from 256 bytes on: sixteen
// blocks side by side in four registers fold 256 bytes on at a step, then the registers fold
// into one, whose four lanes go on as foldReflected's four.
__attribute__((target("avx512f,avx512bw,vpclmulqdq,pclmul,ssse3"))) std::uint64_t foldReflectedWide(
    std::uint64_t c, const std::uint8_t* data, std::size_t count) {
  const std::size_t n = count / 16;
  const __m512i past512 = wideFoldPair(kFoldPast512), past2048 = wideFoldPair(kFoldPast2048);
  __m512i z = _mm512_xor_si512(wideBlocks(data), _mm512_zextsi128_si512(_mm_cvtsi64_si128(std::int64_t(c))));
  __m512i z1 = wideBlocks(data + 64), z2 = wideBlocks(data + 128), z3 = wideBlocks(data + 192);
  std::size_t k = 16;
  for (; k + 16 <= n; k += 16) {
    const std::uint8_t* at = data + 16 * k;
    z = carrylessFoldWideOnto(z, past2048, wideBlocks(at));
    z1 = carrylessFoldWideOnto(z1, past2048, wideBlocks(at + 64));
    z2 = carrylessFoldWideOnto(z2, past2048, wideBlocks(at + 128));
    z3 = carrylessFoldWideOnto(z3, past2048, wideBlocks(at + 192));
  }
  alignas(64) __m128i lanes[4];
  const __m512i two = carrylessFoldWideOnto(carrylessFoldWideOnto(z, past512, z1), past512, z2);
  const __m512i one = carrylessFoldWideOnto(two, past512, z3);
  _mm512_store_si512(lanes, one);
  return foldLanesOn(lanes[0], lanes[1], lanes[2], lanes[3], data, k, n);
}

bool hasCarrylessProducts() {
  return Processor().pclmul && Processor().ssse3;
}
#endif

}  // namespace

std::uint64_t qvDwgCrc64(const std::uint8_t* data, std::size_t count, std::uint64_t seed) {
  std::uint64_t c = seed;
  feedInGroupOrder(data, count, [&c](std::uint8_t b) { c = (c << 8) ^ kTable[((c >> 56) ^ b) & 0xFF]; });
  return ~c;
}

std::uint64_t qvDwgCrc64Reflected(const std::uint8_t* data, std::size_t count, std::uint64_t seed) {
  std::uint64_t c = seed;
  std::size_t at = 0;
#if defined(__x86_64__)
  if (count >= 32 && hasCarrylessProducts()) {
    at = count & ~std::size_t(15);
    c = at >= 256 && ProcessorHasWideCarryless() ? foldReflectedWide(c, data, at) : foldReflected(c, data, at);
  }
#endif
  feedInGroupOrder(data + at, count - at, [&c](std::uint8_t b) { c = reflectedStep(c, b); });
  return c;
}

std::uint64_t qvDwgR21LengthSeed(std::uint64_t length) {
  return ~(length * 0x00034407A9FC680A + 0x00269F411E278E7A);
}

std::uint64_t qvDwgR21PageSeed(std::uint64_t length) {
  const std::uint64_t x1 = length * kLcgMultiplier + kLcgAddend;
  const std::uint64_t x2 = std::uint32_t(std::uint32_t(x1) * kLcgMultiplier + kLcgAddend);
  return ~((x2 << 32) | x1);
}

std::uint64_t qvDwgR21DataCheck(const std::uint8_t* data, std::size_t count, std::uint64_t seed) {
  const auto x = std::uint32_t((count + seed) * kLcgMultiplier + kLcgAddend);
  std::uint32_t sum1 = x & 0xFFFF, sum2 = x >> 16;
  const auto feed = [&](std::uint8_t b) {
    sum1 += b;
    sum2 += sum1;
  };
  // The whole groups chunk by chunk, each chunk sixteen bytes a step and its last group alone,
  // the sums reduced after every full chunk (a whole number of groups).
  static_assert(kSumChunk % 16 == 0);
  const std::size_t whole = count - count % 8;
  for (std::size_t at = 0; at < whole;) {
    const std::size_t chunk = std::min(kSumChunk, whole - at);
    for (std::size_t i = qvDwgSumBlocks(sum1, sum2, data + at, chunk, kGroupOrderWeights); i < chunk; i += 8)
      feedGroup(data + at + i, feed);
    if (chunk == kSumChunk) {
      sum1 %= kSumModulus;
      sum2 %= kSumModulus;
    }
    at += chunk;
  }
  // The final group (under eight bytes) cannot complete a chunk.
  feedTail(data + whole, count - whole, feed);
  sum1 %= kSumModulus;
  sum2 %= kSumModulus;
  return std::uint64_t(sum2) << 16 | sum1;
}

std::uint64_t qvDwgR21EncodeSmallValue(std::uint64_t value, std::uint64_t randomWord) {
  std::uint64_t word = randomWord;
  for (int k = 0; k < kSmallValueBits; ++k) {
    const std::uint64_t bit = std::uint64_t(1) << (59 - 6 * k);
    word = (value >> k & 1) ? word | bit : word & ~bit;
  }
  return word;
}

std::uint64_t qvDwgR21DecodeSmallValue(std::uint64_t word) {
  std::uint64_t value = 0;
  for (int k = 0; k < kSmallValueBits; ++k) value |= (word >> (59 - 6 * k) & 1) << k;
  return value;
}
