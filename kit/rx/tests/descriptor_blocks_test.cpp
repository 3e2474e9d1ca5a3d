#include "kit/rx/descriptor_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Room {
  unsigned char* bytes;
  std::size_t size;
  unsigned char mark;
};

Room takeRoom(std::size_t size, unsigned char mark) {
  auto* bytes = static_cast<unsigned char*>(qvDescriptorRoom(size));
  std::memset(bytes, mark, size);
  return {bytes, size, mark};
}

bool holdsItsMark(const Room& room) {
  for (std::size_t i = 0; i < room.size; ++i)
    if (room.bytes[i] != room.mark) return false;
  return true;
}

// Rooms of slot size from several blocks and larger ones from the heap, given back in an order
// unlike the one they were taken in, and taken again: each is aligned as the heap aligns and keeps
// its bytes whatever happens to the others.
TEST(DescriptorBlocksTest, RoomsKeepTheirBytesWhileOthersComeAndGo) {
  std::vector<Room> rooms;
  for (int i = 0; i < 200; ++i) {
    const std::size_t size = i % 50 == 49 ? kQvDescriptorSlotSize + 1 : kQvDescriptorSlotSize - std::size_t(i % 3) * 8;
    rooms.push_back(takeRoom(size, static_cast<unsigned char>(i)));
  }
  for (const Room& room : rooms) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(room.bytes) % 16, 0u);
  std::vector<Room> kept;
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    if (i % 3 == 0) {
      kept.push_back(rooms[i]);
      continue;
    }
    qvFreeDescriptorRoom(rooms[i].bytes, rooms[i].size);
  }
  for (int i = 0; i < 100; ++i) kept.push_back(takeRoom(kQvDescriptorSlotSize, static_cast<unsigned char>(0xA0 + i % 16)));
  for (const Room& room : kept) EXPECT_TRUE(holdsItsMark(room)) << int(room.mark);
  for (auto room = kept.rbegin(); room != kept.rend(); ++room) qvFreeDescriptorRoom(room->bytes, room->size);
  qvFreeDescriptorRoom(nullptr, kQvDescriptorSlotSize);
}

}  // namespace
