// Growing standard containers inside the kit: exhausted memory becomes the kit's code 9.
#pragma once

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
