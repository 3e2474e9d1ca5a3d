#include "kit/rx/descriptor_blocks.h"

#include <atomic>
#include <new>
#include <thread>

#include "kit/rx/error.h"
#include "kit/rx/memory.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QV_POISON(room, size) ASAN_POISON_MEMORY_REGION(room, size)
#define QV_UNPOISON(room, size) ASAN_UNPOISON_MEMORY_REGION(room, size)
#else
#define QV_POISON(room, size) ((void)(room), (void)(size))
#define QV_UNPOISON(room, size) ((void)(room), (void)(size))
#endif

namespace {

constexpr std::size_t kSlotsPerBlock = 64;
// Each slot starts with its block's address, padded to keep the heap's alignment.
constexpr std::size_t kSlotHeader = 16;
constexpr std::size_t kSlotBytes = kSlotHeader + kQvDescriptorSlotSize;
static_assert(kQvDescriptorSlotSize % 16 == 0);

// Slots are handed out in turn from the start of the current block; a block goes back to the
// heap when the last slot handed out of it is given back.
struct Block {
  std::size_t handedOut = 0;
  std::size_t live = 0;
  alignas(16) unsigned char slots[kSlotsPerBlock * kSlotBytes];
};

// Held for a few steps at a time: taken by spinning, yielding to the holder.
std::atomic_flag blockLock;
Block* current = nullptr;

class BlockGuard {
 public:
  BlockGuard() {
    while (blockLock.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  ~BlockGuard() { blockLock.clear(std::memory_order_release); }
  BlockGuard(const BlockGuard&) = delete;
  BlockGuard& operator=(const BlockGuard&) = delete;
};

Block*& ownerOf(unsigned char* slot) { return *reinterpret_cast<Block**>(slot); }

}  // namespace

void* qvDescriptorRoom(std::size_t size) {
  if (size > kQvDescriptorSlotSize) {
    void* room = qvMemAlloc(size);
    if (room == nullptr) qvRaise(eQvOutOfMemory);
    return room;
  }
  BlockGuard guard;
  if (current == nullptr || current->handedOut == kSlotsPerBlock) {
    void* memory = qvMemAlloc(sizeof(Block));
    if (memory == nullptr) qvRaise(eQvOutOfMemory);
    // A full block in use stays until its last slot is given back.
    current = new (memory) Block;
    QV_POISON(current->slots, sizeof current->slots);
  }
  unsigned char* slot = current->slots + current->handedOut * kSlotBytes;
  ++current->handedOut;
  ++current->live;
  QV_UNPOISON(slot, kSlotBytes);
  ownerOf(slot) = current;
  return slot + kSlotHeader;
}

void qvFreeDescriptorRoom(void* room, std::size_t size) noexcept {
  if (room == nullptr) return;
  if (size > kQvDescriptorSlotSize) {
    qvMemFree(room);
    return;
  }
  unsigned char* slot = static_cast<unsigned char*>(room) - kSlotHeader;
  BlockGuard guard;
  Block* block = ownerOf(slot);
  QV_POISON(slot, kSlotBytes);
  if (--block->live != 0) return;
  if (block == current) current = nullptr;
  qvMemFree(block);
}
