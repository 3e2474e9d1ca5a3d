#include "toolkit/core/handle.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

HctHandle hctHandleFromU32(uint32_t value) { return hctHandleFromU64(value); }

void hctHandleAddLong(const HctHandle* handle, uint32_t number, HctHandle* out) {
  if (handle == nullptr || out == nullptr) return;
  // Unsigned 64-bit addition wraps exactly as the byte-wise carry does.
  *out = hctHandleFromU64(hctHandleToU64(*handle) + number);
}

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

#if defined(__SSE2__)
// Upper-case hexadecimal characters of sixteen digit values (0 to 15).
__m128i hexCharacters(__m128i digits) {
  const __m128i letters = _mm_cmpgt_epi8(digits, _mm_set1_epi8(9));
  const __m128i characters = _mm_add_epi8(digits, _mm_set1_epi8('0'));
  return _mm_add_epi8(characters, _mm_and_si128(letters, _mm_set1_epi8('A' - '0' - 10)));
}

// The 32 digits of the sixteen bytes at bytes + i, written at text + 2 * i.
void sixteenBytesToHex(const uint8_t* bytes, size_t i, char* text) {
  const __m128i lowNibble = _mm_set1_epi8(0x0F);
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
  const __m128i high = hexCharacters(_mm_and_si128(_mm_srli_epi16(chunk, 4), lowNibble));
  const __m128i low = hexCharacters(_mm_and_si128(chunk, lowNibble));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 2 * i), _mm_unpacklo_epi8(high, low));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 2 * i + 16), _mm_unpackhi_epi8(high, low));
}
#endif

}  // namespace

void hctBytesToHex(const uint8_t* bytes, size_t count, char* text) {
  if (bytes == nullptr || text == nullptr) return;
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes a step; the last step ends at the last byte, writing again what the step
  // before wrote of the bytes they share.
  if (count >= 16) {
    for (; i + 16 < count; i += 16) sixteenBytesToHex(bytes, i, text);
    sixteenBytesToHex(bytes, count - 16, text);
    i = count;
  }
#endif
  for (; i < count; ++i) {
    text[2 * i] = kHexDigits[bytes[i] >> 4];
    text[2 * i + 1] = kHexDigits[bytes[i] & 0x0F];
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
