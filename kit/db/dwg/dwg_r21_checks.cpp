#include "kit/db/dwg/dwg_r21_checks.h"

#include <array>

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

// Calls feed with each byte of data in the group order.
template <class Feed>
void feedInGroupOrder(const std::uint8_t* data, std::size_t count, Feed&& feed) {
  static constexpr int kWholeGroup[8] = {6, 7, 4, 5, 2, 3, 0, 1};
  static constexpr int kTailGroup[4] = {2, 3, 0, 1};
  std::size_t at = 0;
  for (; count - at >= 8; at += 8)
    for (int index : kWholeGroup) feed(data[at + std::size_t(index)]);
  const std::size_t tail = count - at;
  if (tail <= 3) {
    for (std::size_t i = 0; i < tail; ++i) feed(data[at + i]);
    return;
  }
  for (int index : kTailGroup) feed(data[at + std::size_t(index)]);
  for (std::size_t i = 4; i < tail; ++i) feed(data[at + i]);
}

}  // namespace

std::uint64_t qvDwgCrc64(const std::uint8_t* data, std::size_t count, std::uint64_t seed) {
  std::uint64_t c = seed;
  feedInGroupOrder(data, count, [&c](std::uint8_t b) { c = (c << 8) ^ kTable[((c >> 56) ^ b) & 0xFF]; });
  return ~c;
}

std::uint64_t qvDwgCrc64Reflected(const std::uint8_t* data, std::size_t count, std::uint64_t seed) {
  std::uint64_t c = seed;
  feedInGroupOrder(data, count, [&c](std::uint8_t b) { c = (c >> 8) ^ kReflectedTable[(c ^ b) & 0xFF]; });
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
  std::size_t fed = 0;
  feedInGroupOrder(data, count, [&](std::uint8_t b) {
    sum1 += b;
    sum2 += sum1;
    if (++fed == kSumChunk) {
      sum1 %= kSumModulus;
      sum2 %= kSumModulus;
      fed = 0;
    }
  });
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
