// A byte of marks for each stub a walk over a database's objects meets: an open-addressed
// table by the stub's address, linear probing, at most half full. Entries are never taken out.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class QvDbStub;

class QvDbStubMarks {
 public:
  explicit QvDbStubMarks(std::size_t expected) { resize(std::bit_ceil(2 * expected + 16)); }

  // The marks of stub (not null), entered as none when absent.
  std::uint8_t& at(const QvDbStub* stub) {
    Slot* slot = &slots_[find(stub)];
    if (slot->stub == nullptr) {
      if (2 * (count_ + 1) > slots_.size()) {
        resize(2 * slots_.size());
        slot = &slots_[find(stub)];
      }
      slot->stub = stub;
      ++count_;
    }
    return slot->marks;
  }
  // The marks of stub, none when absent.
  std::uint8_t of(const QvDbStub* stub) const { return slots_[find(stub)].marks; }

 private:
  struct Slot {
    const QvDbStub* stub = nullptr;
    std::uint8_t marks = 0;
  };

  // The slot holding stub, or the empty one where it would go.
  std::size_t find(const QvDbStub* stub) const {
    const std::size_t mask = slots_.size() - 1;
    std::uint64_t hash = std::uint64_t(std::uintptr_t(stub) >> 4) * 0x9E3779B97F4A7C15ull;
    std::size_t at = std::size_t(hash ^ (hash >> 32)) & mask;
    while (slots_[at].stub != nullptr && slots_[at].stub != stub) at = (at + 1) & mask;
    return at;
  }

  void resize(std::size_t size) {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
    for (const Slot& slot : old)
      if (slot.stub != nullptr) slots_[find(slot.stub)] = slot;
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};
