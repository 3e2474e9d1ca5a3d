#include "kit/db/dwg/dwg_short_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Long copies of the lengths around their steps (32, 64 and 128 bytes, the last 32 bytes
// moved once more) from and into buffers of exact size at a few offsets: each copy writes its
// count of bytes, those of in, and reads and writes nothing past either buffer.
TEST(DwgShortCopy, LongCopiesWriteTheirCountOfBytesUpToTheBufferEnds) {
  std::mt19937 random(41);
  for (std::size_t count : {33u, 63u, 64u, 65u, 96u, 97u, 127u, 128u, 129u, 160u, 161u, 192u, 193u, 255u, 256u,
                            257u, 300u, 1000u}) {
    for (std::size_t from : {0u, 3u}) {
      for (std::size_t to : {0u, 5u}) {
        SCOPED_TRACE(testing::Message() << count << " bytes from " << from << " to " << to);
        std::vector<std::uint8_t> source(from + count), copied(to + count, 0x5A);
        for (std::uint8_t& b : source) b = std::uint8_t(random());
        std::vector<std::uint8_t> expected = copied;
        std::copy(source.begin() + std::ptrdiff_t(from), source.end(), expected.begin() + std::ptrdiff_t(to));
        qvDwgCopyShort(copied.data() + to, source.data() + from, count);
        EXPECT_EQ(copied, expected);
      }
    }
  }
}

}  // namespace
