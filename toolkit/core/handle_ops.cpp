/*
 * Treats an eight-byte handle as one big-endian number and turns hexadecimal text into raw bytes
 * or into a handle. The text conversions share a digit table built while compiling, in which a
 * character that is no digit has the value 0, so odd characters are converted and not reported.
 * The return value reports null arguments, a carry out of the top byte or text that does not fit.
 * Nothing is kept between calls.
 */
#include "toolkit/core/handle_ops.h"

#include <array>
#include <cstring>

#include "toolkit/core/codepage.h"

namespace {

// Value of each character as a hex digit; 0 for a character that is none.
constexpr std::array<uint8_t, 256> makeHexDigitTable() {
  std::array<uint8_t, 256> table{};
  for (int c = 0; c < 10; ++c) table[static_cast<size_t>('0' + c)] = static_cast<uint8_t>(c);
  for (int c = 0; c < 6; ++c) {
    table[static_cast<size_t>('a' + c)] = static_cast<uint8_t>(10 + c);
    table[static_cast<size_t>('A' + c)] = static_cast<uint8_t>(10 + c);
  }
  return table;
}

constexpr std::array<uint8_t, 256> kHexDigit = makeHexDigitTable();

// The cast comes first because char may be signed: a byte of 0x80 or more would otherwise become a
// negative index.
inline uint8_t digitOf(char c) { return kHexDigit[static_cast<uint8_t>(c)]; }

}  // namespace

void hctHandleOr(HctHandle* a, const HctHandle* b) {
  if (a == nullptr || b == nullptr) return;
  for (int i = 0; i < 8; ++i) a->bytes[i] |= b->bytes[i];
}

int16_t hctHandleIncrement(HctHandle* handle) {
  if (handle == nullptr) return 0;
  for (int i = 7; i >= 0; --i) {
    // A byte that does not become 0 absorbed the carry, so the loop ends: 00 FF in the last two
    // bytes becomes 01 00 after two steps.
    if (++handle->bytes[i] != 0) return 1;
  }
  return 0;
}

int16_t hctHandleSignificantBytes(const HctHandle* handle) {
  if (handle == nullptr) return 0;
  int16_t leading = 0;
  while (leading < 8 && handle->bytes[leading] == 0) ++leading;
  return static_cast<int16_t>(8 - leading);
}

int16_t hctHexDigitValue(char digit) {
  const int value = hctHexDigitOrNone(digit);
  return static_cast<int16_t>(value < 0 ? 0 : value);
}

int32_t hctHexByteCount(const char* text) {
  if (text == nullptr) return 0;
  return static_cast<int32_t>((std::strlen(text) + 1) / 2);
}

int16_t hctHexToBytes(const char* text, uint8_t* bytes, size_t capacity, int32_t* count) {
  if (count != nullptr) *count = 0;
  if (text == nullptr || bytes == nullptr) return 0;
  size_t length = std::strlen(text);
  size_t i = 0;
  size_t written = 0;
  if (length % 2 == 1 && written < capacity) {
    // "ABC" gives 0A here, then BC in the loop; the remaining digits are then even in number.
    bytes[written++] = digitOf(text[i++]);
  }
  for (; i + 1 < length && written < capacity; i += 2) {
    const uint8_t high = digitOf(text[i]);
    const uint8_t low = digitOf(text[i + 1]);
    bytes[written++] = static_cast<uint8_t>((high << 4) | low);
  }
  if (count != nullptr) *count = static_cast<int32_t>(written);
  return written == (length + 1) / 2 ? 1 : 0;
}

int16_t hctHexToHandle(const char* text, HctHandle* handle) {
  if (handle == nullptr) return 0;
  *handle = kHctNullHandle;
  if (text == nullptr) return 0;
  while (*text == '0' && text[1] != '\0') ++text;
  // The digits as one number, most significant first, as hctHexToBytes pairs them (an odd
  // first digit alone); more than 16 do not fit the eight bytes.
  uint64_t value = 0;
  for (size_t i = 0; text[i] != '\0'; ++i) {
    // Digit 17 is refused before it is shifted in, and the handle is still the null handle set
    // above.
    if (i == 2 * sizeof handle->bytes) return 0;
    value = value << 4 | digitOf(text[i]);
  }
  *handle = hctHandleFromU64(value);
  return 1;
}
