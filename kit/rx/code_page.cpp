#include "kit/rx/code_page.h"

#include <cstring>

namespace {

// Value of a hexadecimal digit (either case), -1 for any other byte.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of four hexadecimal digits at text, -1 when one is not a digit.
int hexQuad(const char* text) {
  int value = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = hexValue(text[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// The unit of a "\U+XXXX" escape starting at bytes[at], or -1.
int unicodeEscape(const char* bytes, int at, int count) {
  if (count - at < 7 || bytes[at] != '\\' || (bytes[at + 1] != 'U' && bytes[at + 1] != 'u') ||
      bytes[at + 2] != '+')
    return -1;
  return hexQuad(bytes + at + 3);
}

char* writeUnicodeEscape(char* out, char16_t unit) {
  static const char digits[] = "0123456789ABCDEF";
  *out++ = '\\';
  *out++ = 'U';
  *out++ = '+';
  for (int shift = 12; shift >= 0; shift -= 4) *out++ = digits[(unit >> shift) & 0xF];
  return out;
}

// Fills out with what convert writes through a pointer into room for bound units, then a
// final 0. The room comes from the kit's hooks: 9 when it cannot be had; out is then unchanged.
template <class C, class Convert>
void convertInto(QvArray<C>& out, std::uint64_t bound, Convert convert) {
  if (bound >= UINT32_MAX) qvRaise(eQvOutOfMemory);
  QvArray<C> result;
  result.resize(std::uint32_t(bound + 1));
  C* begin = result.mutableData();
  C* end = convert(begin);
  *end = 0;
  result.resize(std::uint32_t(end - begin + 1));
  out = std::move(result);
}

// Units of text before its first 0 unit and below count; a count of 0 or below means no limit
// when wholeOnZero is set, and an empty text otherwise.
template <class C>
int unitsUpToZero(const C* text, int count, bool wholeOnZero) {
  if (count <= 0 && !wholeOnZero) return 0;
  int n = 0;
  while ((count <= 0 || n < count) && text[n] != 0) ++n;
  return n;
}

}  // namespace

QvResultCode qvCharToWide(std::uint32_t code, QvCodePageId /*id*/, char16_t& unit) {
  if (code > 0xFF) return eQvCodepageNotFound;
  unit = char16_t(code);
  return eQvOk;
}

QvResultCode qvWideToChar(char16_t unit, QvCodePageId /*id*/, std::uint32_t& code) {
  code = unit;
  return unit <= 0xFF ? eQvOk : eQvCodepageNotFound;
}

void qvMultiByteToWide(QvCodePageId id, const char* bytes, int count, QvArray<char16_t>& out) {
  const int n = bytes == nullptr ? 0 : unitsUpToZero(bytes, count, false);
  convertInto(out, std::uint64_t(n), [&](char16_t* units) {
    for (int at = 0; at < n;) {
      const int escaped = unicodeEscape(bytes, at, n);
      if (escaped >= 0) {
        *units++ = char16_t(escaped);
        at += 7;
        continue;
      }
      char16_t unit = 0;
      const unsigned char byte = (unsigned char)bytes[at++];
      *units++ = qvCharToWide(byte, id, unit) == eQvOk && unit != 0 ? unit : char16_t(byte);
    }
    return units;
  });
}

void qvWideToMultiByte(QvCodePageId id, const char16_t* units, int count, QvArray<char>& out) {
  const int n = units == nullptr ? 0 : unitsUpToZero(units, count, false);
  convertInto(out, 7 * std::uint64_t(n), [&](char* bytes) {
    for (int at = 0; at < n; ++at) {
      std::uint32_t code = 0;
      if (units[at] <= 0x7F) {
        *bytes++ = char(units[at]);
      } else if (qvWideToChar(units[at], id, code) == eQvOk) {
        if (code > 0xFF) *bytes++ = char(code >> 8);
        *bytes++ = char(code & 0xFF);
      } else {
        bytes = writeUnicodeEscape(bytes, units[at]);
      }
    }
    return bytes;
  });
}

void qvUtf8ToWide(const char* bytes, int count, QvArray<char16_t>& out) {
  const int n = bytes == nullptr ? 0 : unitsUpToZero(bytes, count, true);
  auto continuation = [&](int at) { return at < n && (bytes[at] & 0xC0) == 0x80; };
  convertInto(out, std::uint64_t(n), [&](char16_t* units) {
    for (int at = 0; at < n;) {
      const unsigned b0 = (unsigned char)bytes[at];
      if ((b0 & 0xE0) == 0xE0 && continuation(at + 1) && continuation(at + 2)) {
        *units++ = char16_t(((b0 & 0x0F) << 12) | ((bytes[at + 1] & 0x3F) << 6) |
                            (bytes[at + 2] & 0x3F));
        at += 3;
      } else if ((b0 & 0xC0) == 0xC0 && continuation(at + 1)) {
        *units++ = char16_t(((b0 & 0x1F) << 6) | (bytes[at + 1] & 0x3F));
        at += 2;
      } else {
        *units++ = char16_t(b0);
        at += 1;
      }
    }
    return units;
  });
}

void qvWideToUtf8(const char16_t* units, int count, QvArray<char>& out) {
  const int n = units == nullptr ? 0 : unitsUpToZero(units, count, true);
  QvArray<char> encoded;
  convertInto(encoded, 3 * std::uint64_t(n), [&](char* bytes) {
    for (int at = 0; at < n; ++at) {
      const unsigned u = units[at];
      if (u < 0x80) {
        *bytes++ = char(u);
      } else if (u < 0x800) {
        *bytes++ = char(0xC0 | (u >> 6));
        *bytes++ = char(0x80 | (u & 0x3F));
      } else {
        *bytes++ = char(0xE0 | (u >> 12));
        *bytes++ = char(0x80 | ((u >> 6) & 0x3F));
        *bytes++ = char(0x80 | (u & 0x3F));
      }
    }
    return bytes;
  });
  out.insertRange(out.end(), encoded.begin(), encoded.end());
}

std::u16string qvMultiByteToWideText(QvCodePageId id, const char* bytes, int count) {
  QvArray<char16_t> units;
  qvMultiByteToWide(id, bytes, count, units);
  return std::u16string(units.begin(), units.end() - 1);
}

std::string qvWideToMultiByteText(QvCodePageId id, const char16_t* units, int count) {
  QvArray<char> bytes;
  qvWideToMultiByte(id, units, count, bytes);
  return std::string(bytes.begin(), bytes.end() - 1);
}
