// The step of a fold by carry-less products that both the file checks take: a lane (or the four
// lanes of a 512-bit register) moved on by the distance of fold's constants, its low half times
// fold's low half and its high half times fold's high half, added to the next bytes.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

__attribute__((target("pclmul"))) inline __m128i carrylessFoldOnto(__m128i x, __m128i fold, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, fold, 0x00), _mm_clmulepi64_si128(x, fold, 0x11)), next);
}

__attribute__((target("avx512f,vpclmulqdq"))) inline __m512i carrylessFoldWideOnto(__m512i z, __m512i fold,
                                                                                  __m512i next) {
  return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(z, fold, 0x00), _mm512_clmulepi64_epi128(z, fold, 0x11),
                                   next, 0x96);
}
#endif
