// Fuzzes the 2004 page coding (see expander_check.h); the round trip from four bytes on.
#include "kit/db/dwg/dwg_r18_compressor.h"
#include "kit/db/dwg/fuzz/expander_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QvDwgR18Compressor engine;
  qvCheckPageCoding(engine, data, size, 4);
  return 0;
}
