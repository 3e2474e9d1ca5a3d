// The kit's allocation hooks: every kit allocation (objects, string and array buffers) goes
// through them. They sit on the C heap and can be told to fail, so that tests drive every
// out-of-memory path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// A block of at least size bytes, or null when the heap is exhausted (or the test hook says so).
void* qvMemAlloc(std::size_t size);
// The block resized to newSize bytes (its contents kept up to the smaller size), or null when
// that fails; the block is then left as it was. oldSize is not used.
void* qvMemRealloc(void* block, std::size_t newSize, std::size_t oldSize);
// Returns a block to the heap; null does nothing.
void qvMemFree(void* block);

// The bytes of count elements of elementSize bytes plus extra header bytes, or nothing when the
// sum does not fit in maxBytes (callers then fail with code 9 and change nothing).
inline std::optional<std::size_t> qvMemCheckedSize(std::uint64_t count, std::size_t elementSize,
                                                   std::size_t extra,
                                                   std::size_t maxBytes = std::size_t(INT32_MAX)) {
  if (extra > maxBytes) return std::nullopt;
  if (elementSize != 0 && count > (maxBytes - extra) / elementSize) return std::nullopt;
  return std::size_t(count) * elementSize + extra;
}

// Test hook: the n-th allocation from now (1 = the next one) fails; 0 turns the hook off.
// Allocations and reallocations both count.
void qvMemFailAllocation(std::int64_t n);
// Test hook: allocations and reallocations made since the program started (also failed ones).
// Allocations made at the same moment on several threads may count as one.
std::int64_t qvMemAllocationCount();
