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

// Matches from 1 to 20 bytes back, 1 to 60 bytes long, whose bytes start at the buffer's
// start, in a room 0 to 40 bytes past their end that is the rest of the buffer: each repeats
// the bytes its distance back, at the buffer's exact ends, whichever copy the room and the
// distance take (bytes past the match, inside the room, may be written over).
TEST(DwgShortCopy, MatchesInTheirRoomRepeatTheirBytesInsideExactBuffers) {
  std::mt19937 random(43);
  for (std::size_t distance = 1; distance <= 20; ++distance) {
    for (std::size_t length = 1; length <= 60; ++length) {
      for (std::size_t past : {0u, 1u, 2u, 14u, 15u, 16u, 17u, 31u, 32u, 33u, 40u}) {
        SCOPED_TRACE(testing::Message() << distance << " back, " << length << " long, room " << past << " past");
        std::vector<std::uint8_t> copied(distance + length + past);
        for (std::uint8_t& b : copied) b = std::uint8_t(random());
        std::vector<std::uint8_t> expected = copied;
        for (std::size_t i = distance; i < distance + length; ++i) expected[i] = expected[i - distance];
        qvDwgCopyMatchInRoom(copied.data() + distance, distance, length, length + past);
        copied.resize(distance + length);
        expected.resize(distance + length);
        EXPECT_EQ(copied, expected);
      }
    }
  }
}

}  // namespace
