// A zero-filled block from the run-time allocator, for records whose fields start at zero.
#pragma once

#include <cstddef>
#include <cstring>

#include "toolkit/core/runtime.h"

// count zero bytes from hctSysMalloc (freed with hctSysFree); null when memory is short.
inline void* hctSysZeroAlloc(size_t count) {
  void* block = hctSysMalloc(count);
  if (block != nullptr) std::memset(block, 0, count);
  return block;
}
