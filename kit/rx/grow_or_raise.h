// Growing standard containers inside the kit: exhausted memory becomes the kit's code 9.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>

#include "kit/rx/raise.h"

// Runs a step that grows a standard container; std::bad_alloc becomes QvError 9.
template <class Step>
void qvGrowOrRaise(Step step) {
  try {
    step();
  } catch (const std::bad_alloc&) {
    qvRaise(eQvOutOfMemory);
  }
}

// Room for one more element in a standard container: a full one doubles, so that filling it
// moves each element a few times rather than at every addition. std::bad_alloc as above.
template <class Container>
void qvReserveOneMore(Container& container) {
  if (container.size() < container.capacity()) return;
  qvGrowOrRaise([&] { container.reserve(std::max<std::size_t>(16, 2 * container.capacity())); });
}
