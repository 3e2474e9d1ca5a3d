#include "toolkit/core/text_utf8.h"

#include "toolkit/core/codepage.h"
#include "toolkit/core/unicode_escapes.h"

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

// The escape at *text: its unit, *text moved past it; false (nothing moved) when there is none.
bool readEscape(const char** text, uint32_t* unit) {
  const int32_t value = escapeAt(*text);
  if (value < 0) return false;
  *unit = static_cast<uint32_t>(value);
  *text += 7;
  return true;
}

}  // namespace

std::string hctDrawingTextToUtf8(const char* text, int32_t codePageIndex) {
  std::string out;
  if (text == nullptr) return out;
  while (*text != '\0') {
    const auto byte = static_cast<uint8_t>(*text);
    // A character beyond U+FFFF is one character, whether an escape of eight digits holds it
    // (as some programs write it) or a pair of escapes (as the kit writes it).
    if (uint32_t unit = 0; readEscape(&text, &unit)) {
      appendUtf8(out, hctEscapedCharacter(&text, unit, hctReadHexDigit, readEscape));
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
