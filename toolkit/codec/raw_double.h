// Little-endian IEEE doubles as DWG files store them, and the damaged-exponent rule.
#pragma once

#include <cstdint>
#include <cstring>

// 1 when the 8 little-endian bytes hold a double whose exponent field is all zero (zero
// or denormal) or all ones (infinity or NaN): such values are read as +0.0.
inline bool hctDoubleExponentDamaged(const uint8_t bytes[8]) {
  const uint8_t high = bytes[7] & 0x7F;
  const uint8_t nibble = bytes[6] >> 4;
  return (high == 0 && nibble == 0) || (high == 0x7F && nibble == 0x0F);
}

// The double held by 8 little-endian bytes, taken as they stand.
inline double hctDoubleFromBytes(const uint8_t bytes[8]) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[i];
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The 8 little-endian bytes of a double.
inline void hctDoubleToBytes(double value, uint8_t bytes[8]) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// The double held by 8 little-endian bytes with the exponent rule applied: a zero,
// denormal, infinite or NaN value becomes +0.0.
inline double hctDoubleFromBytesChecked(const uint8_t bytes[8]) {
  return hctDoubleExponentDamaged(bytes) ? 0.0 : hctDoubleFromBytes(bytes);
}
