// Fuzzes the 2007 page coding (see expander_check.h); the round trip from one byte on.
#include "kit/db/dwg/dwg_r21_compressor.h"
#include "kit/db/dwg/fuzz/expander_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QvDwgR21Compressor engine;
  qvCheckPageCoding(engine, data, size, 1);
  return 0;
}
