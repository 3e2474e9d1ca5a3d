// The bit pattern of a double as drawing files store it, and the rule that reads stored reals
// (the bit-coded DWG records and the flat records alike).
#pragma once

#include <cstdint>
#include <cstring>

inline std::uint64_t qvDwgRealBits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  return bits;
}

// The double of a stored pattern; zero, subnormal, infinite and not-a-number patterns (exponent
// field all zeros or all ones) read as 0.0.
inline double qvDwgSaneReal(std::uint64_t bits) {
  const std::uint64_t exponent = (bits >> 52) & 0x7FF;
  if (exponent == 0 || exponent == 0x7FF) return 0.0;
  double value;
  std::memcpy(&value, &bits, 8);
  return value;
}
