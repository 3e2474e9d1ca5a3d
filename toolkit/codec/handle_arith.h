// Handle arithmetic and printing used by the DWG readers.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"

// out = a + b over 8 bytes, the carry running toward the first byte; a carry out of the
// first byte is dropped. out may be a or b.
void hctHandleAdd(const HctHandle* a, const HctHandle* b, HctHandle* out);
// Two's complement over 8 bytes in place: every byte inverted, then 1 added.
void hctHandleNegate(HctHandle* handle);
// Prints the handle's bytes after its leading zero bytes as upper-case hex pairs ("00" for
// the null handle); text holds at least 17 bytes. Returns text.
char* hctFormatHandle(char* text, const HctHandle* handle);
// Number of 1 bits among bits 0-3 of value (0 to 4).
int hctCountLowBits(uint32_t value);
