// Drawing handles: 8-byte identifiers of records, most significant byte first.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// An 8-byte handle, most significant byte first, right-aligned. All zero is the null
// handle. Handles order by bytewise unsigned comparison, which equals numeric order.
struct HctHandle {
  uint8_t bytes[8];
};
static_assert(sizeof(HctHandle) == 8, "a handle is eight bytes in every record");

// The handle's eight bytes as one number, the first byte most significant: numbers order
// as the bytes do. Handle maps compare handles on every look-up, so this stays inline
// (a library call to compare eight bytes cost more than the look-up itself).
inline uint64_t hctHandleOrderKey(const HctHandle& h) {
  uint64_t key = 0;
  std::memcpy(&key, h.bytes, sizeof key);
  if constexpr (std::endian::native == std::endian::little) key = __builtin_bswap64(key);
  return key;
}

// Bytewise comparison: -1, 0 or 1 as a is below, equal to or above b.
inline int hctHandleCompare(const HctHandle& a, const HctHandle& b) {
  const uint64_t x = hctHandleOrderKey(a);
  const uint64_t y = hctHandleOrderKey(b);
  return (x > y) - (x < y);
}

inline bool operator==(const HctHandle& a, const HctHandle& b) { return hctHandleOrderKey(a) == hctHandleOrderKey(b); }
inline bool operator<(const HctHandle& a, const HctHandle& b) { return hctHandleOrderKey(a) < hctHandleOrderKey(b); }

// The null handle (eight zero bytes).
inline constexpr HctHandle kHctNullHandle{};

// 1 when every byte of the handle is zero.
inline bool hctHandleIsNull(const HctHandle& h) { return h == kHctNullHandle; }

// A handle built from a 32-bit number: zero in the first four bytes, the number most
// significant byte first in the last four.
HctHandle hctHandleFromU32(uint32_t value);

// The handle's value as a 64-bit number (bytes taken most significant first).
inline uint64_t hctHandleToU64(const HctHandle& h) { return hctHandleOrderKey(h); }

// The handle holding a 64-bit number, most significant byte first.
inline HctHandle hctHandleFromU64(uint64_t value) {
  if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
  HctHandle h;
  std::memcpy(h.bytes, &value, sizeof value);
  return h;
}

// out = handle + number, the number taken as unsigned and added to the last four bytes
// with the carry running toward the first byte (a sum past eight 0xFF bytes wraps).
void hctHandleAddLong(const HctHandle* handle, uint32_t number, HctHandle* out);

// Writes each of count bytes as two upper-case hexadecimal digits and a NUL after them;
// text must hold 2 * count + 1 bytes. Nothing is written for a null argument.
void hctBytesToHex(const uint8_t* bytes, size_t count, char* text);

// Reverses the order of the handle's eight bytes in place (no effect on null).
void hctReverseHandleBytes(HctHandle* handle);
