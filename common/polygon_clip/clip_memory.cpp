#include "common/polygon_clip/clip_memory.h"

#include <atomic>
#include <cstdlib>

#include "common/polygon_clip/polygon.h"
#include "common/polygon_clip/clip_report.h"

namespace {
// Process-wide: a test hook: one budget of allocations for the clipper, set around a call under
// test.
std::atomic<int64_t> g_allocationsLeft{-1};

// Takes one allocation from the test limit; false when the limit is used up.
bool takeAllocation() {
  int64_t left = g_allocationsLeft.load();
  while (left >= 0) {
    if (left == 0) return false;
    if (g_allocationsLeft.compare_exchange_weak(left, left - 1)) return true;
  }
  return true;
}
}  // namespace

void* hctClipAlloc(size_t bytes) {
  if (bytes == 0 || !takeAllocation()) return nullptr;
  return std::malloc(bytes);
}

void hctClipFree(void* block) { std::free(block); }

void hctClipSetAllocationLimit(int64_t count) { g_allocationsLeft.store(count < 0 ? -1 : count); }

void hctClipReportNoMemory() {
  hctClipReportFailure(kHctClipFailed);
  hctClipReportFatal(2);
}
