// The instruction sets the folding and decoding loops choose between, and whether the processor
// has a random number generator, asked of the processor once, at the first call, with three
// cpuid queries. The compiler's own probe
// (__builtin_cpu_supports) runs at every start of the program and asks a dozen, each of which
// a virtual machine answers slowly.
#pragma once

#if defined(__x86_64__)
#include <cpuid.h>

struct ProcessorFeatures {
  bool ssse3 = false;
  bool sse41 = false;
  bool pclmul = false;
  bool avx2 = false;  // and the system saves the wide registers
  bool rdrand = false;
};

namespace processor_detail {

// Whether the system saves the SSE and AVX registers across switches (XCR0 bits 1 and 2).
inline bool SystemKeepsWideRegisters() {
  unsigned low = 0, high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (low & 6u) == 6u;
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
  const bool wideRegisters = (ecx & bit_OSXSAVE) != 0 && SystemKeepsWideRegisters();
  if (maxLeaf >= 7 && wideRegisters) {
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    features.avx2 = (ebx & bit_AVX2) != 0;
  }
  return features;
}

// AVX-512 F and BW with 512-bit carry-less products, the system saving the 512-bit registers
// (XCR0 bits 5 to 7 besides 1 and 2).
inline bool AskWideCarryless() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid_max(0, nullptr) < 7) return false;
  __cpuid(1, eax, ebx, ecx, edx);
  if ((ecx & bit_OSXSAVE) == 0) return false;
  unsigned saved = 0, high = 0;
  __asm__("xgetbv" : "=a"(saved), "=d"(high) : "c"(0));
  if ((saved & 0xE6u) != 0xE6u) return false;
  __cpuid_count(7, 0, eax, ebx, ecx, edx);
  return (ebx & bit_AVX512F) != 0 && (ebx & bit_AVX512BW) != 0 && (ecx & bit_VPCLMULQDQ) != 0;
}

}  // namespace processor_detail

inline const ProcessorFeatures& Processor() {
  static const ProcessorFeatures features = processor_detail::AskProcessor();
  return features;
}

// Whether the folding loops may take 512-bit steps: asked apart from Processor(), once, by
// those loops alone.
inline bool ProcessorHasWideCarryless() {
  static const bool has = processor_detail::AskWideCarryless();
  return has;
}
#endif
