/*
 * Does handle arithmetic by turning the bytes into a 64-bit integer and back, and prints handles
 * as hex.
 */
#include "toolkit/codec/handle_arith.h"

#include <bit>

void hctHandleAdd(const HctHandle* a, const HctHandle* b, HctHandle* out) {
  // Unsigned 64-bit addition carries and wraps exactly as the byte-wise add does.
  *out = hctHandleFromU64(hctHandleToU64(*a) + hctHandleToU64(*b));
}

void hctHandleNegate(HctHandle* handle) {
  *handle = hctHandleFromU64(~hctHandleToU64(*handle) + 1);
}

char* hctFormatHandle(char* text, const HctHandle* handle) {
  int first = 0;
  while (first < 8 && handle->bytes[first] == 0) ++first;
  if (first == 8) {
    text[0] = '0';
    text[1] = '0';
    text[2] = '\0';
    return text;
  }
  // Handle 0xA12 has six leading zero bytes, so first is 6 and the text is 0A12.
  hctBytesToHex(handle->bytes + first, static_cast<size_t>(8 - first), text);
  return text;
}

int hctCountLowBits(uint32_t value) { return std::popcount(value & 0x0Fu); }
