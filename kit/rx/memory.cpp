#include "kit/rx/memory.h"

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<std::int64_t> allocations{0};
std::atomic<std::int64_t> failAt{0};  // allocation number that fails, 0 for none

// Counts one allocation; false when the test hook makes it fail. The count moves by a plain
// store, not a locked add: every allocation pays for it, and only the test hooks read it.
bool allocationAllowed() {
  const std::int64_t number = allocations.load(std::memory_order_relaxed) + 1;
  allocations.store(number, std::memory_order_relaxed);
  std::int64_t target = failAt.load(std::memory_order_relaxed);
  return !(target != 0 && number == target && failAt.compare_exchange_strong(target, 0));
}

}  // namespace

void* qvMemAlloc(std::size_t size) {
  if (!allocationAllowed()) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

void* qvMemRealloc(void* block, std::size_t newSize, std::size_t /*oldSize*/) {
  if (!allocationAllowed()) return nullptr;
  return std::realloc(block, newSize == 0 ? 1 : newSize);
}

void qvMemFree(void* block) { std::free(block); }

void qvMemFailAllocation(std::int64_t n) { failAt = n <= 0 ? 0 : allocations.load() + n; }

std::int64_t qvMemAllocationCount() { return allocations.load(); }
