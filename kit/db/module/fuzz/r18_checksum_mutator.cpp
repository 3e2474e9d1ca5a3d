// The mutator of the 2004/2010 loader's target: libFuzzer's own mutation, then the page
// checksums and the header block's CRC made to agree with the mutated bytes, so the inputs
// reach the section readers instead of stopping at the page checks. The replay of seeds and
// regressions does not mutate; there LLVMFuzzerMutate (libFuzzer's) is absent and never called.
#include <cstddef>
#include <cstdint>

#include "kit/db/module/fuzz/r18_page_checksums.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize) __attribute__((weak));

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int) {
  if (LLVMFuzzerMutate == nullptr) return size;
  size = LLVMFuzzerMutate(data, size, maxSize);
  fuzzRefreshR18Checksums(data, size);
  return size;
}
