// Fuzz target: a proxy graphics stream exploded into a scratch drawing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/proxy/fuzz/proxy_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  explodeProxyInput(data, size);
  return 0;
}
