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

void appendUnicodeEscape(std::string& out, char16_t unit) {
  static const char digits[] = "0123456789ABCDEF";
  out += "\\U+";
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(unit >> shift) & 0xF];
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

template <class C>
void fillArray(const std::basic_string<C>& text, QvArray<C>& out) {
  QvArray<C> result;
  result.setPhysicalLength(unsigned(text.size()) + 1);
  result.resize(unsigned(text.size()) + 1, C(0));
  std::memcpy(result.mutableData(), text.data(), text.size() * sizeof(C));
  out = result;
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

std::u16string qvMultiByteToWideText(QvCodePageId id, const char* bytes, int count) {
  std::u16string out;
  if (bytes == nullptr) return out;
  const int n = unitsUpToZero(bytes, count, false);
  for (int at = 0; at < n;) {
    const int escaped = unicodeEscape(bytes, at, n);
    if (escaped >= 0) {
      out += char16_t(escaped);
      at += 7;
      continue;
    }
    char16_t unit = 0;
    const unsigned char byte = (unsigned char)bytes[at++];
    out += qvCharToWide(byte, id, unit) == eQvOk && unit != 0 ? unit : char16_t(byte);
  }
  return out;
}

std::string qvWideToMultiByteText(QvCodePageId id, const char16_t* units, int count) {
  std::string out;
  if (units == nullptr) return out;
  const int n = unitsUpToZero(units, count, false);
  for (int at = 0; at < n; ++at) {
    std::uint32_t code = 0;
    if (units[at] <= 0x7F) {
      out += char(units[at]);
    } else if (qvWideToChar(units[at], id, code) == eQvOk) {
      if (code > 0xFF) out += char(code >> 8);
      out += char(code & 0xFF);
    } else {
      appendUnicodeEscape(out, units[at]);
    }
  }
  return out;
}

void qvMultiByteToWide(QvCodePageId id, const char* bytes, int count, QvArray<char16_t>& out) {
  fillArray(qvMultiByteToWideText(id, bytes, count), out);
}

void qvWideToMultiByte(QvCodePageId id, const char16_t* units, int count, QvArray<char>& out) {
  fillArray(qvWideToMultiByteText(id, units, count), out);
}

void qvUtf8ToWide(const char* bytes, int count, QvArray<char16_t>& out) {
  std::u16string text;
  const int n = bytes == nullptr ? 0 : unitsUpToZero(bytes, count, true);
  auto continuation = [&](int at) { return at < n && (bytes[at] & 0xC0) == 0x80; };
  for (int at = 0; at < n;) {
    const unsigned b0 = (unsigned char)bytes[at];
    if ((b0 & 0xE0) == 0xE0 && continuation(at + 1) && continuation(at + 2)) {
      text +=
          char16_t(((b0 & 0x0F) << 12) | ((bytes[at + 1] & 0x3F) << 6) | (bytes[at + 2] & 0x3F));
      at += 3;
    } else if ((b0 & 0xC0) == 0xC0 && continuation(at + 1)) {
      text += char16_t(((b0 & 0x1F) << 6) | (bytes[at + 1] & 0x3F));
      at += 2;
    } else {
      text += char16_t(b0);
      at += 1;
    }
  }
  fillArray(text, out);
}

void qvWideToUtf8(const char16_t* units, int count, QvArray<char>& out) {
  std::string bytes;
  const int n = units == nullptr ? 0 : unitsUpToZero(units, count, true);
  for (int at = 0; at < n; ++at) {
    const unsigned u = units[at];
    if (u < 0x80) {
      bytes += char(u);
    } else if (u < 0x800) {
      bytes += char(0xC0 | (u >> 6));
      bytes += char(0x80 | (u & 0x3F));
    } else {
      bytes += char(0xE0 | (u >> 12));
      bytes += char(0x80 | ((u >> 6) & 0x3F));
      bytes += char(0x80 | (u & 0x3F));
    }
  }
  QvArray<char> result = out;
  result.reserve(result.length() + unsigned(bytes.size()) + 1);
  for (char byte : bytes) result.append(byte);
  result.append(char(0));
  out = result;
}
