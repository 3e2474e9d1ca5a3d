#include "toolkit/core/handle.h"

HctHandle hctHandleFromU32(uint32_t value) { return hctHandleFromU64(value); }

uint64_t hctHandleToU64(const HctHandle& h) {
  uint64_t value = 0;
  for (uint8_t b : h.bytes) value = (value << 8) | b;
  return value;
}

HctHandle hctHandleFromU64(uint64_t value) {
  HctHandle h{};
  for (int i = 7; i >= 0; --i) {
    h.bytes[i] = static_cast<uint8_t>(value & 0xFF);
    value >>= 8;
  }
  return h;
}

void hctHandleAddLong(const HctHandle* handle, uint32_t number, HctHandle* out) {
  if (handle == nullptr || out == nullptr) return;
  // Unsigned 64-bit addition wraps exactly as the byte-wise carry does.
  *out = hctHandleFromU64(hctHandleToU64(*handle) + number);
}

void hctBytesToHex(const uint8_t* bytes, size_t count, char* text) {
  if (bytes == nullptr || text == nullptr) return;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (size_t i = 0; i < count; ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
  text[2 * count] = '\0';
}

void hctReverseHandleBytes(HctHandle* handle) {
  if (handle == nullptr) return;
  for (int i = 0; i < 4; ++i) {
    uint8_t t = handle->bytes[i];
    handle->bytes[i] = handle->bytes[7 - i];
    handle->bytes[7 - i] = t;
  }
}
