#include <gtest/gtest.h>

#include <cstring>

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

}  // namespace
