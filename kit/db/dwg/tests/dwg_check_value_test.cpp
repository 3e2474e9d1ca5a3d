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

// The page checksum a byte at a time: two sums modulo 65521 packed as second << 16 | first.
std::uint32_t pageChecksumByteByByte(std::uint32_t seed, const std::uint8_t* bytes, std::size_t count) {
  std::uint64_t sum1 = seed & 0xFFFF, sum2 = seed >> 16;
  for (std::size_t i = 0; i < count; ++i) {
    sum1 = (sum1 + bytes[i]) % 65521;
    sum2 = (sum2 + sum1) % 65521;
  }
  return std::uint32_t(sum2 << 16 | sum1);
}

// Lengths around the eight-, sixteen- and 32-byte steps, the steps of two and four pairs of
// blocks (64 and 128 bytes, with one pair, two or three left before them) and the 5552-byte
// chunk after which the sums are reduced; all-0xFF bytes and a high seed give the largest sums;
// random bytes (fixed seed) read from an unaligned start.
TEST(DwgPageChecksum, EveryLengthAndSeedSumsAsByteByByte) {
  std::vector<std::uint8_t> mixed(11200), full(11200, 0xFF), random(11201);
  for (std::size_t i = 0; i < mixed.size(); ++i) mixed[i] = std::uint8_t(i * 97 + 13);
  std::mt19937 generator(65521);
  for (std::uint8_t& b : random) b = std::uint8_t(generator());
  for (const std::uint8_t* bytes : {mixed.data(), full.data(), random.data() + 1}) {
    for (std::uint32_t seed : {0u, 0x12345678u, 0xFFF0FFF0u}) {
      for (std::size_t count : {0,   1,   7,   8,   9,   15,  16,   17,   31,   32,   47,    48,    63,   64,
                                95,  96,  127, 128, 129, 160, 191, 192, 224, 255, 256, 5551, 5552, 5553,
                                5560, 11104, 11111, 11200}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", count " << count << ", bytes " << (bytes == full.data() ? "all 0xFF" : bytes == mixed.data() ? "mixed" : "random"));
        EXPECT_EQ(qvDwgPageChecksum(seed, bytes, count), pageChecksumByteByByte(seed, bytes, count));
      }
    }
  }
}

}  // namespace
