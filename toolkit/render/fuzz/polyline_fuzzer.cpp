// Fuzz target: polylines and linetyped segments from hostile values (see polyline_input.h).
#include <cstddef>
#include <cstdint>

#include "toolkit/render/fuzz/polyline_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!hctRenderState() && !hctInitRenderer()) return 0;
  installFuzzDevice();
  drawPolylineInput(data, size);
  return 0;
}
