// Opens the input as a drawing file (DWG or DXF) and draws its current layout measured first
// and then zoomed to what it draws, with every device slot empty.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "toolkit/render/measured_draw.h"
#include "toolkit/render/detail/render_internal.h"
#include "toolkit/session/fuzz_scratch.h"

// Block-reference pieces a drawing draws at most here: the product's bound of a million costs
// half a minute under the sanitizers for blocks that double at each level.
constexpr int64_t kFuzzInsertCellBound = 5000;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_scratch::start("draw_drawing_fuzzer");
  if (!hctInitRenderer()) {
    std::fprintf(stderr, "draw_drawing_fuzzer: the renderer does not start\n");
    std::abort();
  }
  hctSetDisplayListCache(0);
  hctRenderState()->insertCellBound = kFuzzInsertCellBound;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HctDrawing* drawing = fuzz_scratch::open(data, size);
  if (!drawing) return 0;
  HctRect rect{0, 0, 10000, 7071};
  HctDeviceExtents active{}, zoom{};
  if (hctBeginView(drawing, &active, &rect, nullptr, nullptr)) {
    hctGetDeviceExtents(drawing, &zoom);
    hctDrawViewMeasured(drawing, &zoom, &rect, kHctMeasureAlways, nullptr);
    hctEndView(drawing);
  }
  hctFreeDrawing(drawing);
  return 0;
}
