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

// The folds to check: the one the program takes, then every kind of steps the processor has.
struct Fold {
  const char* steps;
  std::uint16_t (*fold16)(std::uint16_t, const void*, std::uint32_t);
  std::uint32_t (*fold32)(std::uint32_t, const void*, std::uint32_t);
};

template <CrcFoldSteps kSteps>
std::uint16_t fold16By(std::uint16_t value, const void* bytes, std::uint32_t count) {
  return crcFold16By(kSteps, value, bytes, count);
}

template <CrcFoldSteps kSteps>
std::uint32_t fold32By(std::uint32_t value, const void* bytes, std::uint32_t count) {
  return crcFold32By(kSteps, value, bytes, count);
}

template <CrcFoldSteps kSteps>
void addWhereAvailable(std::vector<Fold>& folds, const char* name) {
  if (crcFoldStepsAvailable(kSteps)) folds.push_back({name, fold16By<kSteps>, fold32By<kSteps>});
}

std::vector<Fold> foldsToCheck() {
  std::vector<Fold> folds{{"fastest", crcFold16, crcFold32}};
  addWhereAvailable<CrcFoldSteps::tables>(folds, "tables");
  addWhereAvailable<CrcFoldSteps::carryless>(folds, "carryless");
  addWhereAvailable<CrcFoldSteps::carrylessAvx>(folds, "carrylessAvx");
  addWhereAvailable<CrcFoldSteps::wide>(folds, "wide");
  return folds;
}

// Every length up to 40 at nine starts: the tables below one lane of sixteen bytes, and above
// it the products with a last lane of every length.
TEST(CrcFold, BlocksOfEveryLengthAndStartFoldAsBitByBit) {
  std::uint8_t bytes[40];
  for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = std::uint8_t(i * 151 + 7);
  for (const Fold& fold : foldsToCheck()) {
    for (std::size_t start = 0; start < 9; ++start) {
      for (std::size_t count = 0; start + count <= sizeof bytes; ++count) {
        SCOPED_TRACE(testing::Message() << fold.steps << ", start " << start << ", count " << count);
        const std::uint8_t* p = bytes + start;
        EXPECT_EQ(fold.fold16(0x1234, p, std::uint32_t(count)), crcBitByBit<std::uint16_t>(0x1234, 0xA001, p, count));
        EXPECT_EQ(fold.fold32(0x89ABCDEFu, p, std::uint32_t(count)),
                  crcBitByBit<std::uint32_t>(0x89ABCDEFu, 0xEDB88320u, p, count));
      }
    }
  }
}

// Long blocks by every kind of steps the processor has: lengths around the sixteen-byte steps,
// the four-lane steps of 64 bytes and the 256-byte steps of the 512-bit products, unaligned
// starts, the last block ending at the array's end, random bytes (fixed seed), running values
// of every bit width, and a block folded in two parts as in one.
TEST(CrcFold, LongBlocksFoldAsBitByBit) {
  std::mt19937 random(20261230);
  std::vector<std::uint8_t> bytes(5000);
  for (std::uint8_t& b : bytes) b = std::uint8_t(random());
  for (const Fold& fold : foldsToCheck()) {
    for (std::size_t start : {0, 1, 3, 8}) {
      for (std::size_t count : {48, 63, 64, 65, 79, 80, 81, 95, 127, 128, 129, 143, 192, 208, 255, 256, 257, 320, 511,
                                 512, 575, 1000, 4103, 4992}) {
        for (std::uint32_t seed : {0u, 0xC0C1u, 0xFFFFFFFFu, 0x89ABCDEFu}) {
          SCOPED_TRACE(testing::Message() << fold.steps << ", start " << start << ", count " << count << ", seed "
                                          << seed);
          const std::uint8_t* p = bytes.data() + start;
          const auto n = std::uint32_t(count);
          const auto seed16 = std::uint16_t(seed);
          const std::uint16_t crc16 = crcBitByBit<std::uint16_t>(seed16, 0xA001, p, count);
          const std::uint32_t crc32 = crcBitByBit<std::uint32_t>(seed, 0xEDB88320u, p, count);
          EXPECT_EQ(fold.fold16(seed16, p, n), crc16);
          EXPECT_EQ(fold.fold32(seed, p, n), crc32);
          const std::uint32_t head = n / 3 + 5;
          EXPECT_EQ(fold.fold16(fold.fold16(seed16, p, head), p + head, n - head), crc16);
          EXPECT_EQ(fold.fold32(fold.fold32(seed, p, head), p + head, n - head), crc32);
        }
      }
    }
  }
}

}  // namespace
