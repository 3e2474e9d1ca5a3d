#include "toolkit/solids/sat/record_arena.h"

#include <algorithm>
#include <new>

namespace {

// Ahead of each record: where its memory came from, in a run that keeps the record aligned.
constexpr size_t kHeader = alignof(std::max_align_t);
enum class Source : unsigned char { heap, arena };
// The first block's size; each later one doubles up to the last size.
constexpr size_t kFirstBlock = size_t(4) << 10;
constexpr size_t kLastBlock = size_t(64) << 10;

thread_local SatRecordArena* t_inUse = nullptr;

size_t roundUp(size_t bytes) { return (bytes + kHeader - 1) / kHeader * kHeader; }

}  // namespace

SatRecordArena::Use::Use(SatRecordArena& arena) : previous_(t_inUse) { t_inUse = &arena; }

SatRecordArena::Use::~Use() { t_inUse = previous_; }

void* SatRecordArena::take(size_t bytes) {
  if (bytes > left_) {
    blockSize_ = blocks_.empty() ? kFirstBlock : std::min(kLastBlock, 2 * blockSize_);
    const size_t size = std::max(blockSize_, bytes);
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    next_ = blocks_.back().get();
    left_ = size;
  }
  void* taken = next_;
  next_ += bytes;
  left_ -= bytes;
  return taken;
}

void* SatRecordArena::allocate(size_t size) {
  const size_t bytes = kHeader + roundUp(size);
  const Source source = t_inUse != nullptr ? Source::arena : Source::heap;
  auto* memory = static_cast<std::byte*>(source == Source::arena ? t_inUse->take(bytes) : ::operator new(bytes));
  *reinterpret_cast<Source*>(memory) = source;
  return memory + kHeader;
}

void SatRecordArena::release(void* memory) {
  if (memory == nullptr) return;
  std::byte* start = static_cast<std::byte*>(memory) - kHeader;
  if (*reinterpret_cast<const Source*>(start) == Source::heap) ::operator delete(start);
}
