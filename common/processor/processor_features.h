// The instruction sets the folding and decoding loops choose between, and whether the processor
// has a random number generator, asked of the processor once, at the first call, with three
// cpuid queries. The compiler's own probe (__builtin_cpu_supports) runs at every start of the
// program and asks a dozen, each of which a virtual machine answers slowly.
#pragma once

#if defined(__x86_64__)
#include <cpuid.h>

struct ProcessorFeatures {
  bool ssse3 = false;
  bool sse41 = false;
  bool pclmul = false;
  bool avx2 = false;  // and the system saves the wide registers
  bool rdrand = false;
  // AVX-512 F and BW with 512-bit carry-less products, the system saving the 512-bit registers.
  bool wideCarryless = false;
};

namespace processor_detail {

// The register states the system saves across switches (XCR0).
inline unsigned SavedRegisterStates() {
  unsigned low = 0, high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return low;
}

inline ProcessorFeatures AskProcessor() {
  ProcessorFeatures features;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  const unsigned maxLeaf = __get_cpuid_max(0, nullptr);
  if (maxLeaf < 1) return features;
  __cpuid(1, eax, ebx, ecx, edx);
  features.pclmul = (ecx & bit_PCLMUL) != 0;
  features.ssse3 = (ecx & bit_SSSE3) != 0;
  features.sse41 = (ecx & bit_SSE4_1) != 0;
  features.rdrand = (ecx & bit_RDRND) != 0;
  const unsigned saved = (ecx & bit_OSXSAVE) != 0 ? SavedRegisterStates() : 0;
  // The SSE and AVX states (bits 1 and 2), and for 512-bit steps the AVX-512 ones (5 to 7).
  if (maxLeaf >= 7 && (saved & 6u) == 6u) {
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    features.avx2 = (ebx & bit_AVX2) != 0;
    features.wideCarryless = (saved & 0xE6u) == 0xE6u && (ebx & bit_AVX512F) != 0 &&
                             (ebx & bit_AVX512BW) != 0 && (ecx & bit_VPCLMULQDQ) != 0;
  }
  return features;
}

}  // namespace processor_detail

inline const ProcessorFeatures& Processor() {
  static const ProcessorFeatures features = processor_detail::AskProcessor();
  return features;
}

// Whether the folding loops may take 512-bit steps.
inline bool ProcessorHasWideCarryless() { return Processor().wideCarryless; }
#endif
