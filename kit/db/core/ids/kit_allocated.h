// A base for plain records of the database core (stubs, id table nodes, list nodes) that puts
// them on the kit's heap hooks: an exhausted heap throws code 9 before anything is changed,
// and tests can fail any allocation.
#pragma once

#include <cstddef>

#include "kit/rx/memory.h"
#include "kit/rx/raise.h"

struct QvKitAllocated {
  static void* operator new(std::size_t size) {
    void* block = qvMemAlloc(size);
    if (block == nullptr) qvRaise(eQvOutOfMemory);
    return block;
  }
  static void operator delete(void* block) noexcept { qvMemFree(block); }
};
