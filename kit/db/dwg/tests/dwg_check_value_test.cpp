#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <random>
#include <vector>

#include "kit/db/dwg/dwg_r18_container.h"
#include "kit/db/dwg/stream_with_crc.h"
#include "kit/rx/memory_stream.h"

namespace {

QvSmartPtr<QvMemoryStream> streamOf(const char* text) {
  QvSmartPtr<QvMemoryStream> s = QvMemoryStream::newStream();
  s->putBytes(text, std::uint32_t(std::strlen(text)));
  s->rewind();
  return s;
}

TEST(DwgCheckValueStream, KnownValuesReadingAndWriting) {
  const struct {
    const char* text;
    std::uint32_t start16, crc16, crc32;
  } cases[] = {
      {"123456789", 0, 0xBB3D, 0xCBF43926},
      {"123456789", 0xC0C1, 0x7E6C, 0xCBF43926},
      {"abc", 0, 0x9738, 0x352441C2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::uint32_t n = std::uint32_t(std::strlen(c.text));
    auto in = streamOf(c.text);
    auto crc16 = QvStreamWithCrc16::create(in.get());
    crc16->setCheckValue(c.start16);
    char buffer[16] = {};
    crc16->getByte();                  // one byte alone,
    crc16->getBytes(buffer, n - 1);    // the rest as a block
    EXPECT_EQ(crc16->checkValue(), c.crc16);

    auto out = QvMemoryStream::newStream();
    auto crc32 = QvStreamWithCrc32::create(out.get());
    EXPECT_EQ(crc32->checkValue(), 0xFFFFFFFFu);
    crc32->putBytes(c.text, n - 1);
    crc32->putByte(std::uint8_t(c.text[n - 1]));
    EXPECT_EQ(~crc32->checkValue(), c.crc32);
    EXPECT_EQ(out->length(), n);  // every byte passed through
  }
}

TEST(DwgCheckValueStream, SeekingLeavesTheValueAndRereadBytesFoldAgain) {
  auto in = streamOf("abcabc");
  auto crc = QvStreamWithCrc16::create(in.get());
  char buffer[8];
  crc->getBytes(buffer, 0);
  EXPECT_EQ(crc->checkValue(), 0u);
  crc->getBytes(buffer, 3);
  const std::uint32_t once = crc->checkValue();
  EXPECT_EQ(once, 0x9738u);
  crc->seek(0, kQvSeekFromStart);
  EXPECT_EQ(crc->position(), 0u);
  EXPECT_EQ(crc->checkValue(), once);
  crc->getBytes(buffer, 3);
  EXPECT_EQ(crc->checkValue(), qvCrc16(0x9738, "abc", 3));
  EXPECT_NE(crc->checkValue(), once);
}

// The check value a bit at a time, as the polynomial defines it.
template <class T>
T crcBitByBit(T value, T polynomial, const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    value ^= bytes[i];
    for (int k = 0; k < 8; ++k) value = (value & 1) ? T((value >> 1) ^ polynomial) : T(value >> 1);
  }
  return value;
}

TEST(DwgCheckValueStream, BlocksOfEveryLengthAndStartFoldAsBitByBit) {
  std::uint8_t bytes[40];
  for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = std::uint8_t(i * 151 + 7);
  for (std::size_t start = 0; start < 9; ++start) {
    for (std::size_t count = 0; start + count <= sizeof bytes; ++count) {
      SCOPED_TRACE(testing::Message() << "start " << start << ", count " << count);
      const std::uint8_t* p = bytes + start;
      EXPECT_EQ(qvCrc16(0x1234, p, std::uint32_t(count)), crcBitByBit<std::uint16_t>(0x1234, 0xA001, p, count));
      EXPECT_EQ(qvCrc32(0x89ABCDEFu, p, std::uint32_t(count)),
                crcBitByBit<std::uint32_t>(0x89ABCDEFu, 0xEDB88320u, p, count));
    }
  }
}

// Long blocks take the sixteen-byte folding where the processor has it: lengths around its
// threshold and its sixteen-byte steps, unaligned starts, random bytes (fixed seed), running
// values of every bit width, and a block folded in two parts as in one.
TEST(DwgCheckValueStream, LongBlocksFoldAsBitByBit) {
  std::mt19937 random(20261230);
  std::vector<std::uint8_t> bytes(5000);
  for (std::uint8_t& b : bytes) b = std::uint8_t(random());
  for (std::size_t start : {0, 1, 3, 8}) {
    for (std::size_t count : {48, 63, 64, 65, 79, 80, 81, 95, 127, 128, 129, 255, 1000, 4103, 4992}) {
      for (std::uint32_t seed : {0u, 0xC0C1u, 0xFFFFFFFFu, 0x89ABCDEFu}) {
        SCOPED_TRACE(testing::Message() << "start " << start << ", count " << count << ", seed " << seed);
        const std::uint8_t* p = bytes.data() + start;
        const auto n = std::uint32_t(count);
        const auto seed16 = std::uint16_t(seed);
        const std::uint16_t crc16 = crcBitByBit<std::uint16_t>(seed16, 0xA001, p, count);
        const std::uint32_t crc32 = crcBitByBit<std::uint32_t>(seed, 0xEDB88320u, p, count);
        EXPECT_EQ(qvCrc16(seed16, p, n), crc16);
        EXPECT_EQ(qvCrc32(seed, p, n), crc32);
        const std::uint32_t head = n / 3 + 5;
        EXPECT_EQ(qvCrc16(qvCrc16(seed16, p, head), p + head, n - head), crc16);
        EXPECT_EQ(qvCrc32(qvCrc32(seed, p, head), p + head, n - head), crc32);
      }
    }
  }
}

// The page checksum a byte at a time: two sums modulo 65521 packed as second << 16 | first.
std::uint32_t pageChecksumByteByByte(std::uint32_t seed, const std::uint8_t* bytes, std::size_t count) {
  std::uint64_t sum1 = seed & 0xFFFF, sum2 = seed >> 16;
  for (std::size_t i = 0; i < count; ++i) {
    sum1 = (sum1 + bytes[i]) % 65521;
    sum2 = (sum2 + sum1) % 65521;
  }
  return std::uint32_t(sum2 << 16 | sum1);
}

// Lengths around the eight- and sixteen-byte steps and the 5552-byte chunk after which the
// sums are reduced; all-0xFF bytes and a high seed give the largest sums; random bytes (fixed
// seed) read from an unaligned start.
TEST(DwgPageChecksum, EveryLengthAndSeedSumsAsByteByByte) {
  std::vector<std::uint8_t> mixed(11200), full(11200, 0xFF), random(11201);
  for (std::size_t i = 0; i < mixed.size(); ++i) mixed[i] = std::uint8_t(i * 97 + 13);
  std::mt19937 generator(65521);
  for (std::uint8_t& b : random) b = std::uint8_t(generator());
  for (const std::uint8_t* bytes : {mixed.data(), full.data(), random.data() + 1}) {
    for (std::uint32_t seed : {0u, 0x12345678u, 0xFFF0FFF0u}) {
      for (std::size_t count : {0, 1, 7, 8, 9, 15, 16, 17, 31, 47, 5551, 5552, 5553, 5560, 11104, 11111, 11200}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", count " << count << ", bytes " << (bytes == full.data() ? "all 0xFF" : bytes == mixed.data() ? "mixed" : "random"));
        EXPECT_EQ(qvDwgPageChecksum(seed, bytes, count), pageChecksumByteByByte(seed, bytes, count));
      }
    }
  }
}

}  // namespace
