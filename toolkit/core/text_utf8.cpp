#include "toolkit/core/text_utf8.h"

#include "toolkit/core/codepage.h"
#include "toolkit/core/surrogate_pairs.h"

namespace {

// The value of a "\U+XXXX" escape at text (four hex digits); -1 when there is none.
int32_t escapeAt(const char* text) {
  if (text[0] != '\\' || (text[1] != 'U' && text[1] != 'u') || text[2] != '+') return -1;
  int32_t value = 0;
  for (int i = 3; i < 7; ++i) {
    const int digit = hctHexDigitOrNone(text[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

void appendUtf8(std::string& out, uint32_t value) {
  if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) {
    out += '?';
  } else if (value < 0x80) {
    out += static_cast<char>(value);
  } else if (value < 0x800) {
    out += static_cast<char>(0xC0 | value >> 6);
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    out += static_cast<char>(0xE0 | value >> 12);
    out += static_cast<char>(0x80 | (value >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | value >> 18);
    out += static_cast<char>(0x80 | (value >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (value >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  }
}

// The character of the escape at text and the one after it when they are a surrogate pair
// (a character beyond U+FFFF, as the kit writes it); -1 otherwise.
int32_t pairedEscapeAt(const char* text) {
  const int32_t high = escapeAt(text);
  if (high < 0 || !hctIsHighSurrogate(static_cast<uint32_t>(high))) return -1;
  const int32_t low = escapeAt(text + 7);
  if (low < 0 || !hctIsLowSurrogate(static_cast<uint32_t>(low))) return -1;
  return static_cast<int32_t>(hctJoinSurrogates(static_cast<uint32_t>(high), static_cast<uint32_t>(low)));
}

}  // namespace

std::string hctDrawingTextToUtf8(const char* text, int32_t codePageIndex) {
  std::string out;
  if (text == nullptr) return out;
  while (*text != '\0') {
    const auto byte = static_cast<uint8_t>(*text);
    if (const int32_t paired = pairedEscapeAt(text); paired >= 0) {
      appendUtf8(out, static_cast<uint32_t>(paired));
      text += 14;
      continue;
    }
    if (const int32_t escaped = escapeAt(text); escaped >= 0) {
      appendUtf8(out, static_cast<uint32_t>(escaped));
      text += 7;
      continue;
    }
    if (byte < 0x80) {
      out += *text++;
      continue;
    }
    uint16_t code = byte;
    ++text;
    if (hctIsLeadByte(byte, codePageIndex) == 1) {
      if (*text == '\0') {
        out += '?';
        continue;
      }
      code = static_cast<uint16_t>(byte << 8 | static_cast<uint8_t>(*text++));
    }
    uint16_t unicode = 0;
    appendUtf8(out, hctConvertChar(codePageIndex, code, &unicode) == 1 ? unicode : 0);
  }
  return out;
}
