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

// Table n, entry i: the reflected CRC of the byte i followed by n zero bytes, so that a group
// of eight bytes folds in with eight look-ups.
constexpr std::array<std::array<std::uint64_t, 256>, 8> makeReflectedSlices() {
  std::array<std::array<std::uint64_t, 256>, 8> tables{};
  tables[0] = kReflectedTable;
  for (std::size_t n = 1; n < 8; ++n)
    for (std::size_t i = 0; i < 256; ++i)
      tables[n][i] = (tables[n - 1][i] >> 8) ^ kReflectedTable[tables[n - 1][i] & 0xFF];
  return tables;
}

constexpr auto kReflectedSlices = makeReflectedSlices();

// The eight bytes of a whole group in the order they are fed (6, 7, 4, 5, 2, 3, 0, 1), the
// first fed lowest: the group's 16-bit little-endian units in reverse.
std::uint64_t groupInFeedOrder(const std::uint8_t* group) {
  std::uint64_t x = 0;
  for (int i = 7; i >= 0; --i) x = x << 8 | group[i];
  return x >> 48 | ((x >> 16) & 0xFFFF0000u) | ((x << 16) & 0xFFFF00000000u) | x << 48;
}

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
  std::size_t at = 0;
  for (; count - at >= 8; at += 8) {
    c ^= groupInFeedOrder(data + at);
    std::uint64_t folded = 0;
    for (int i = 0; i < 8; ++i) folded ^= kReflectedSlices[std::size_t(7 - i)][(c >> (8 * i)) & 0xFF];
    c = folded;
  }
  feedInGroupOrder(data + at, count - at, [&c](std::uint8_t b) { c = (c >> 8) ^ kReflectedTable[(c ^ b) & 0xFF]; });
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
  // Whole groups a step: the second sum gains eight times the first and each byte weighted by
  // the steps it stays in the first (8 for the first fed, byte 6, down to 1 for byte 1). A
  // chunk holds whole groups, so the sums are reduced where a byte at a time reduces them.
  static_assert(kSumChunk % 8 == 0);
  std::size_t at = 0;
  for (; count - at >= 8; at += 8) {
    const std::uint8_t* g = data + at;
    sum2 += 8 * sum1 + 8u * g[6] + 7u * g[7] + 6u * g[4] + 5u * g[5] + 4u * g[2] + 3u * g[3] + 2u * g[0] + g[1];
    sum1 += std::uint32_t(g[0]) + g[1] + g[2] + g[3] + g[4] + g[5] + g[6] + g[7];
    if ((fed += 8) == kSumChunk) {
      sum1 %= kSumModulus;
      sum2 %= kSumModulus;
      fed = 0;
    }
  }
  feedInGroupOrder(data + at, count - at, [&](std::uint8_t b) {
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
