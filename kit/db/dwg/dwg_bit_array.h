// A run of bits kept in bytes: bit k is bit (7 - k mod 8) of byte k div 8, the first bit of a
// byte its most significant. The low bits of the last byte past the count are zero.
#pragma once

#include <cstdint>

#include "kit/rx/shared_array.h"

struct QvDwgBitArray {
  QvArray<std::uint8_t> bytes;
  std::uint32_t bitCount = 0;
};
