#include <gtest/gtest.h>

#include "common/processor/processor_features.h"

namespace {

#if defined(__x86_64__)
// The folding and decoding loops pick their instructions by Processor(), the GUID source its
// generator: it must answer as the compiler's own probe does on whatever machine runs the test.
TEST(ProcessorFeatures, AgreeWithTheCompilersProbe) {
  __builtin_cpu_init();
  const ProcessorFeatures& features = Processor();
  EXPECT_EQ(features.ssse3, __builtin_cpu_supports("ssse3") != 0);
  EXPECT_EQ(features.sse41, __builtin_cpu_supports("sse4.1") != 0);
  EXPECT_EQ(features.pclmul, __builtin_cpu_supports("pclmul") != 0);
  EXPECT_EQ(features.avx2, __builtin_cpu_supports("avx2") != 0);
  EXPECT_EQ(features.rdrand, __builtin_cpu_supports("rdrnd") != 0);
  EXPECT_EQ(ProcessorHasWideCarryless(), __builtin_cpu_supports("avx512f") != 0 &&
                                            __builtin_cpu_supports("avx512bw") != 0 &&
                                            __builtin_cpu_supports("vpclmulqdq") != 0);
}
#endif

}  // namespace
