// How the polygon clipper reports its failures: through one hook that the layer using it
// installs, so that the clipper depends on no layer's error machinery. Without a hook the
// failures are only answered by the calls' results.
#pragma once

#include <cstdint>

// What a failure was.
enum HctClipFailure : int32_t {
  kHctClipFailed = 0,     // a general failure: malformed input, an operation out of range, no memory
  kHctClipEndOfFile = 1,  // a polygon text that ends too early
};

struct HctClipReportHook {
  // A failed call.
  void (*failed)(HctClipFailure failure) = nullptr;
  // A failure that the host may want to stop for (2 no memory, 5 a count out of range, 6 an
  // item that is not a number), after failed.
  void (*fatal)(int32_t code) = nullptr;
};

// Installs hook for every later report (a copy is kept); answers the hook it replaces.
HctClipReportHook hctClipSetReportHook(const HctClipReportHook& hook);

void hctClipReportFailure(HctClipFailure failure);
void hctClipReportFatal(int32_t code);
