#include "kit/rx/text_escapes.h"

#include "kit/rx/code_page_table.h"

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

char* qvWriteHexQuad(char* out, unsigned value) {
  for (int shift = 12; shift >= 0; shift -= 4) *out++ = kHexDigits[(value >> shift) & 0xF];
  return out;
}

std::string qvHexOfBytes(const std::uint8_t* bytes, std::size_t count) {
  std::string hex(2 * count, '0');
  for (std::size_t i = 0; i < count; ++i) {
    hex[2 * i] = kHexDigits[bytes[i] >> 4];
    hex[2 * i + 1] = kHexDigits[bytes[i] & 0x0F];
  }
  return hex;
}

int qvUnicodeEscapeAt(const char* bytes, int at, int count) {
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
    const int low = qvIsHighSurrogate(char32_t(unit)) ? qvUnicodeEscapeAt(bytes, at + 7, count) : -1;
    return low >= 0 && qvIsLowSurrogate(char32_t(low)) ? 14 : 7;
  }
  if (qvIsCodePageEscapeAt(bytes, at, count)) return 8;
  return qvIsLeadByte(std::uint8_t(bytes[at]), codePage) ? 2 : 1;
}

int qvWholeNarrowCharacters(const char* bytes, int count, int limit, QvCodePageId codePage) {
  int at = 0;
  while (at < limit) {
    const int size = qvNarrowCharacterSize(bytes, at, count, codePage);
    if (at + size > limit) break;
    at += size;
  }
  return at;
}
