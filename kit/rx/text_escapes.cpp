/*
 * Converts between bytes and hexadecimal digits, and measures the characters of narrow text so
 * that a cut falls between them. qvHexQuad does the reading for both escape tests;
 * qvNarrowCharacterSize tries those before it asks the code page about a lead byte, and
 * qvWholeNarrowCharacters walks a text by the sizes it returns. The functions share no state
 * beyond a constant digit table.
 */
#include "kit/rx/text_escapes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kit/rx/code_page_table.h"

// Stops at the first character that is no digit, so a zero-terminated text shorter than four is
// not read past its 0. "00E9" gives 14 * 16 + 9 = 233.
int qvHexQuad(const char* text) {
  int value = 0;
  for (int i = 0; i < 4; ++i) {
    if (!qvIsHexDigit((unsigned char)text[i])) return -1;
    value = value * 16 + qvHexDigitValue((unsigned char)text[i]);
  }
  return value;
}

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
}  // namespace

// Takes the highest nibble first and writes no terminator: 0xE9 becomes "00E9".
char* qvWriteHexQuad(char* out, unsigned value) {
  for (int shift = 12; shift >= 0; shift -= 4) *out++ = kHexDigits[(value >> shift) & 0xF];
  return out;
}

namespace {

#if defined(__SSE2__)
// The digits of sixteen nibbles (0 to 15 each): '0' added, and 7 more to those above 9.
__m128i hexDigitsOf(__m128i nibbles) {
  // The comparison gives an all-ones mask, which the and turns into 7 or 0. Nibble 11 becomes 11 +
  // 48 + 7 = 66, 'B'.
  const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8('A' - '0' - 10));
  return _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), letters);
}
#endif

}  // namespace

char* qvWriteHexOfBytes(char* out, const std::uint8_t* bytes, std::size_t count) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: their high and low nibbles made digits and interleaved.
  for (; count - i >= 16; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    // The shift works on 16-bit lanes and carries bits over from the neighbouring byte; the mask
    // removes them.
    const __m128i high = hexDigitsOf(_mm_and_si128(_mm_srli_epi16(block, 4), _mm_set1_epi8(0x0F)));
    const __m128i low = hexDigitsOf(_mm_and_si128(block, _mm_set1_epi8(0x0F)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi8(high, low));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 16), _mm_unpackhi_epi8(high, low));
  }
#endif
  // Takes the last bytes, fewer than sixteen, or all of them without SSE2.
  for (; i < count; ++i) {
    out[2 * i] = kHexDigits[bytes[i] >> 4];
    out[2 * i + 1] = kHexDigits[bytes[i] & 0x0F];
  }
  return out + 2 * count;
}

std::string qvHexOfBytes(const std::uint8_t* bytes, std::size_t count) {
  std::string hex(2 * count, '0');
  qvWriteHexOfBytes(hex.data(), bytes, count);
  return hex;
}

int qvUnicodeEscapeAt(const char* bytes, int at, int count) {
  // The length test must stay first: it keeps the reads that follow inside count.
  if (count - at < 7 || bytes[at] != '\\' || (bytes[at + 1] != 'U' && bytes[at + 1] != 'u') ||
      bytes[at + 2] != '+')
    return -1;
  const int unit = qvHexQuad(bytes + at + 3);
  return unit == 0 ? -1 : unit;
}

bool qvIsCodePageEscapeAt(const char* bytes, int at, int count) {
  return count - at >= 8 && bytes[at] == '\\' && (bytes[at + 1] == 'M' || bytes[at + 1] == 'm') &&
         bytes[at + 2] == '+' && bytes[at + 3] >= '1' && bytes[at + 3] <= '5' &&
         qvHexQuad(bytes + at + 4) >= 0;
}

int qvWriteUnicodeEscape(char16_t code, char* buffer, int room) {
  if (room < 7 || buffer == nullptr) return 0;
  buffer[0] = '\\';
  buffer[1] = 'U';
  buffer[2] = '+';
  qvWriteHexQuad(buffer + 3, code);
  return 7;
}

bool qvIsDoubleByteCodePage(QvCodePageId id) {
  switch (id) {
    case 22: case 24: case 25: case 26: case 31:
    case 38: case 39: case 40: case 41: case 42:
      return true;
    default:
      return false;
  }
}

int qvNarrowCharacterSize(const char* bytes, int at, int count, QvCodePageId codePage) {
  if (const int unit = qvUnicodeEscapeAt(bytes, at, count); unit >= 0) {
    // A high surrogate counts as 14 only with a low one right behind it: "\U+D83D\U+DE00" is one
    // character, while "\U+D83D" alone is 7.
    const int low = qvIsHighSurrogate(char32_t(unit)) ? qvUnicodeEscapeAt(bytes, at + 7, count) : -1;
    return low >= 0 && qvIsLowSurrogate(char32_t(low)) ? 14 : 7;
  }
  if (qvIsCodePageEscapeAt(bytes, at, count)) return 8;
  return qvIsLeadByte(std::uint8_t(bytes[at]), codePage) ? 2 : 1;
}

int qvWholeNarrowCharacters(const char* bytes, int count, int limit, QvCodePageId codePage) {
  int at = 0;
  while (at < limit) {
    // Measured against count, not limit, so an escape that crosses the limit is still seen whole.
    // For "abcdef\U+00E9" and limit 10, 6 + 7 passes 10 and the result is 6.
    const int size = qvNarrowCharacterSize(bytes, at, count, codePage);
    if (at + size > limit) break;
    at += size;
  }
  return at;
}
