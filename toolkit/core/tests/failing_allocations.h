// Test helper for every reader's tests: opening a drawing while the run-time adapters refuse
// one allocation after another.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/runtime.h"

namespace reader_test {

// Opens path with the allocation after n refused, for n = 0, step, 2 step, ... below limit:
// every failed open must leave an error code (and leak nothing: the sanitizer build sees
// it); afterwards the file must open again. beforeEachOpen, when given, runs before every
// open, the last one included (e.g. to rewind a scripted reader); checkOpened, when given,
// checks every drawing that did open in spite of the refusal. Returns how many of those
// opens failed.
inline int openUnderFailingAllocations(const std::string& path, int32_t limit, int32_t step,
                                       const std::function<void()>& beforeEachOpen = {},
                                       const std::function<void(HctDrawing*)>& checkOpened = {}) {
  const auto open = [&] {
    if (beforeEachOpen) beforeEachOpen();
    return hctOpenDrawing(path.c_str(), 1, 1);
  };
  int failures = 0;
  for (int32_t n = 0; n < limit; n += step) {
    hctSysFailAllocationAfter(n);
    HctDrawing* d = open();
    hctSysFailAllocationAfter(-1);
    if (d == nullptr) {
      ++failures;
      EXPECT_NE(hctGetLastError(), 0) << n;
    } else if (checkOpened) {
      SCOPED_TRACE("allocation " + std::to_string(n) + " refused");
      checkOpened(d);
    }
    hctFreeDrawing(d);
  }
  HctDrawing* again = open();
  EXPECT_NE(again, nullptr) << "the reader is usable again afterwards";
  hctFreeDrawing(again);
  return failures;
}

}  // namespace reader_test
