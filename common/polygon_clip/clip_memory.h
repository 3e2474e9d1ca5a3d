// Memory of the polygon clipper: every result array and every internal record comes from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

// Allocates bytes for a clipper array; null when memory is short (or the test limit below is
// reached). A request of zero bytes yields null without an allocation.
void* hctClipAlloc(size_t bytes);

// Releases a block from hctClipAlloc; null is allowed.
void hctClipFree(void* block);

// Test hook: after `count` more successful allocations every hctClipAlloc fails; a negative
// count removes the limit.
void hctClipSetAllocationLimit(int64_t count);

// Reports a memory shortage: kHctClipFailed, and fatal 2 (clip_report.h).
void hctClipReportNoMemory();

// Standard allocator over hctClipAlloc for the clipper's internal containers; throws
// std::bad_alloc when memory is short, which the clipper's entry points turn into an error.
template <class T>
struct HctClipAllocator {
  using value_type = T;
  HctClipAllocator() = default;
  template <class U>
  HctClipAllocator(const HctClipAllocator<U>&) {}
  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    void* block = hctClipAlloc(n == 0 ? 1 : n * sizeof(T));
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, size_t) { hctClipFree(block); }
  template <class U>
  bool operator==(const HctClipAllocator<U>&) const { return true; }
};
