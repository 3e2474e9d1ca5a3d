// The modular-char and bit readers on real R13 to R2000 drawings: the object map is walked
// entry by entry and every object it points at must start with a plausible size and type.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/core/runtime.h"
#include "toolkit/codec/bit_reader.h"
#include "toolkit/dwg/detail/file_reader.h"
#include "toolkit/codec/tests/bit_test_support.h"
#include "tests/support/test_paths.h"

namespace {

// Where the object map lies: section locator record 2 of the file header.
struct Section {
  uint32_t position;
  uint32_t size;
};

Section objectMapSection(HctFile* file) {
  hctSysFseek(file, 0x15, 0);
  const int32_t count = hctFileReadLong(file);
  for (int32_t i = 0; i < count && i < 16; ++i) {
    const int number = hctFileGetByte(file);
    const uint32_t position = static_cast<uint32_t>(hctFileReadLong(file));
    const uint32_t size = static_cast<uint32_t>(hctFileReadLong(file));
    if (number == 2) return {position, size};
  }
  return {0, 0};
}

class RealDrawing : public testing::TestWithParam<const char*> {};

TEST_P(RealDrawing, ObjectMapEntriesPointAtObjects) {
  const std::string path = std::string(testDrawingsDir()) + "/dwg/" + GetParam();
  HctFile* file = hctSysFopen(path.c_str());
  ASSERT_NE(file, nullptr) << path;
  const int64_t fileSize = hctSysFileSize(file);
  const Section map = objectMapSection(file);
  ASSERT_GT(map.size, 0u);

  // Walk the map: big-endian section sizes (including themselves), pairs of a handle delta
  // and a signed position delta, a CRC after each section; a section of size 2 ends it.
  std::vector<std::pair<uint64_t, int64_t>> entries;
  uint32_t sectionStart = map.position;
  for (int sections = 0; sections < 10000; ++sections) {
    hctSysFseek(file, sectionStart, 0);
    const int high = hctFileGetByte(file), low = hctFileGetByte(file);
    ASSERT_GE(low, 0);
    const uint32_t size = static_cast<uint32_t>(high << 8 | low);
    if (size <= 2) break;
    uint64_t handle = 0;
    int64_t position = 0;
    for (uint32_t used = 2; used < size;) {
      HctHandle delta;
      int32_t offset;
      const int handleBytes = hctReadMapHandleDelta(file, &delta);
      const int offsetBytes = hctReadMapModularChar(file, &offset);
      ASSERT_GT(handleBytes, 0);
      ASSERT_GT(offsetBytes, 0);
      used += static_cast<uint32_t>(handleBytes + offsetBytes);
      handle += hctHandleToU64(delta);
      position += offset;
      entries.emplace_back(handle, position);
    }
    sectionStart += size + 2;
  }
  ASSERT_GT(entries.size(), 10u);

  std::vector<uint8_t> bytes(64);
  uint64_t previous = 0;
  for (const auto& [handle, position] : entries) {
    SCOPED_TRACE(testing::Message() << "handle " << std::hex << handle);
    EXPECT_GT(handle, previous);
    previous = handle;
    ASSERT_GT(position, 0);
    ASSERT_LT(position + 4, fileSize);
    // Object size (modular short, here always one word) and type (BS) at the position.
    hctSysFseek(file, position, 0);
    const uint32_t objectSize = static_cast<uint16_t>(hctFileReadShort(file));
    if (objectSize & 0x8000) continue;  // a large object: a second size word follows
    EXPECT_LE(position + 2 + objectSize, fileSize);
    const size_t got = hctSysFread(bytes.data(), 1, bytes.size(), file);
    bytes.resize(got);
    bit_test::MemoryReader reader(bytes);
    const int type = hctReadBitShort();
    EXPECT_GT(type, 0);
    EXPECT_LT(type, 600);
    EXPECT_EQ(hctBitReaderDamaged(), 0);
    bytes.resize(64);
  }
  hctSysFclose(file);
}

INSTANTIATE_TEST_SUITE_P(Dwg, RealDrawing,
                         testing::Values("r13-example.dwg", "r14-example.dwg",
                                         "r2000-entities-2d.dwg", "r2000-sample.dwg"));

}  // namespace
