// Opens the input as a drawing file (DWG or DXF) with the load driver and frees it; then opens
// it again with a load that ends at its first solid of a newer model format, which must end
// exactly when the whole read counts such a solid, and read whole (or fail) otherwise; a
// drawing the whole read refuses may end so, when its damage lies after the solid, and is
// otherwise refused with the whole read's error.
#include <cstdint>
#include <cstdlib>

#include "toolkit/core/context.h"
#include "toolkit/session/fuzz_scratch.h"
#include "toolkit/solids/sat/drawing_sat_texts.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_scratch::start("open_drawing_fuzzer");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HctDrawing* drawing = fuzz_scratch::open(data, size);
  const bool opened = drawing != nullptr;
  const int32_t wholeError = opened ? 0 : hctGetLastError();
  const size_t newer = hctCountSolidsOfNewerFormat(drawing);
  if (drawing) hctFreeDrawing(drawing);
  HctDrawing* ended = hctOpenDrawingEndingAtNewerSolid(fuzz_scratch::path().c_str(), 1, 1);
  const bool endedAtSolid = hctLoadEndedAtSolid();
  const bool endedOpened = ended != nullptr;
  if (ended) hctFreeDrawing(ended);
  if (opened && (newer > 0) != endedAtSolid) std::abort();
  if (endedOpened != (opened && newer == 0)) std::abort();
  // Refused without ending at a solid: refused as the whole read refuses it.
  if (!endedOpened && !endedAtSolid && hctGetLastError() != wholeError) std::abort();
  return 0;
}
