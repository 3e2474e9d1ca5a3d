// Opens the input as a drawing file (DWG or DXF) with the load driver and frees it.
#include <cstdint>

#include "toolkit/session/fuzz_scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_scratch::start("open_drawing_fuzzer");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (HctDrawing* drawing = fuzz_scratch::open(data, size)) hctFreeDrawing(drawing);
  return 0;
}
