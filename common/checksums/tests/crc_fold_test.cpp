#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "common/checksums/crc_fold.h"

namespace {

// The check value a bit at a time, as the polynomial defines it.
template <class T>
T crcBitByBit(T value, T polynomial, const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    value ^= bytes[i];
    for (int k = 0; k < 8; ++k) value = (value & 1) ? T((value >> 1) ^ polynomial) : T(value >> 1);
  }
  return value;
}

// Every length up to 40 at nine starts: the tables below one lane of sixteen bytes, and above
// it the products with a last lane of every length.
TEST(CrcFold, BlocksOfEveryLengthAndStartFoldAsBitByBit) {
  std::uint8_t bytes[40];
  for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = std::uint8_t(i * 151 + 7);
  for (std::size_t start = 0; start < 9; ++start) {
    for (std::size_t count = 0; start + count <= sizeof bytes; ++count) {
      SCOPED_TRACE(testing::Message() << "start " << start << ", count " << count);
      const std::uint8_t* p = bytes + start;
      EXPECT_EQ(crcFold16(0x1234, p, std::uint32_t(count)), crcBitByBit<std::uint16_t>(0x1234, 0xA001, p, count));
      EXPECT_EQ(crcFold32(0x89ABCDEFu, p, std::uint32_t(count)),
                crcBitByBit<std::uint32_t>(0x89ABCDEFu, 0xEDB88320u, p, count));
    }
  }
}

// Long blocks take the sixteen-byte folding where the processor has it: lengths around its
// sixteen-byte steps, its four-lane steps of 64 bytes and the 256-byte steps of its 512-bit
// products (where the processor has those), unaligned starts, random bytes
// (fixed seed), running values of every bit width, and a block folded in two parts as in one.
TEST(CrcFold, LongBlocksFoldAsBitByBit) {
  std::mt19937 random(20261230);
  std::vector<std::uint8_t> bytes(5000);
  for (std::uint8_t& b : bytes) b = std::uint8_t(random());
  for (std::size_t start : {0, 1, 3, 8}) {
    for (std::size_t count : {48, 63, 64, 65, 79, 80, 81, 95, 127, 128, 129, 143, 192, 208, 255, 256, 257, 320, 511, 512,
                               575, 1000, 4103, 4992}) {
      for (std::uint32_t seed : {0u, 0xC0C1u, 0xFFFFFFFFu, 0x89ABCDEFu}) {
        SCOPED_TRACE(testing::Message() << "start " << start << ", count " << count << ", seed " << seed);
        const std::uint8_t* p = bytes.data() + start;
        const auto n = std::uint32_t(count);
        const auto seed16 = std::uint16_t(seed);
        const std::uint16_t crc16 = crcBitByBit<std::uint16_t>(seed16, 0xA001, p, count);
        const std::uint32_t crc32 = crcBitByBit<std::uint32_t>(seed, 0xEDB88320u, p, count);
        EXPECT_EQ(crcFold16(seed16, p, n), crc16);
        EXPECT_EQ(crcFold32(seed, p, n), crc32);
        const std::uint32_t head = n / 3 + 5;
        EXPECT_EQ(crcFold16(crcFold16(seed16, p, head), p + head, n - head), crc16);
        EXPECT_EQ(crcFold32(crcFold32(seed, p, head), p + head, n - head), crc32);
      }
    }
  }
}

}  // namespace
