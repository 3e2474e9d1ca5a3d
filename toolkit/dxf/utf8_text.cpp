#include "toolkit/dxf/detail/utf8_text.h"

#include <cstring>

#include "toolkit/core/codepage.h"
#include "toolkit/core/surrogate_pairs.h"
#include "toolkit/dxf/group_reader.h"

namespace {

bool isContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Decodes the sequence at text; *length receives the bytes it takes. 0xFFFFFFFF for a byte
// that does not start a valid sequence (*length is then 1). Stops at the NUL, which is
// never a continuation byte.
uint32_t decodeOne(const uint8_t* text, int* length) {
  constexpr uint32_t kInvalid = 0xFFFFFFFF;
  const uint8_t lead = text[0];
  *length = 1;
  int extra = 0;
  uint32_t value = 0;
  uint32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, value = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, value = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, value = lead & 0x07, smallest = 0x10000;
  } else {
    return kInvalid;
  }
  for (int i = 1; i <= extra; ++i) {
    if (!isContinuation(text[i])) return kInvalid;
    value = value << 6 | (text[i] & 0x3F);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return kInvalid;
  *length = 1 + extra;
  return value;
}

// "\U+" and the four upper-case hex digits of unit at out; 7, the bytes written.
int writeEscape(uint32_t unit, char* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::memcpy(out, "\\U+", 3);
  for (int i = 0; i < 4; ++i) out[3 + i] = kHex[(unit >> (12 - 4 * i)) & 0xF];
  return 7;
}

// The drawing-form bytes of one character (at most 14, no NUL); their count. A character
// beyond U+FFFF is the escapes of its two surrogates.
int encodeOne(uint32_t value, int32_t codePageIndex, char* out) {
  if (value > 0xFFFF) {
    writeEscape(hctHighSurrogate(value), out);
    return 7 + writeEscape(hctLowSurrogate(value), out + 7);
  }
  uint16_t code = 0;
  if (hctConvertDbcsChar(static_cast<uint16_t>(value), codePageIndex, &code) == 1 && code >= 0x80) {
    if (code > 0xFF) {
      out[0] = static_cast<char>(code >> 8);
      out[1] = static_cast<char>(code & 0xFF);
      return 2;
    }
    out[0] = static_cast<char>(code);
    return 1;
  }
  return writeEscape(value, out);
}

bool isAscii(const char* text) {
  for (; *text != '\0'; ++text)
    if ((static_cast<uint8_t>(*text) & 0x80) != 0) return false;
  return true;
}

}  // namespace

void hctDxfUtf8ToDrawingText(char* text, size_t capacity, int32_t codePageIndex) {
  if (text == nullptr || capacity == 0 || isAscii(text)) return;
  char result[kHctDxfTextCapacity];
  const size_t limit = (capacity < sizeof result ? capacity : sizeof result) - 1;
  size_t used = 0;
  const auto* at = reinterpret_cast<const uint8_t*>(text);
  while (*at != 0) {
    char piece[16];
    int count = 1;
    if (*at < 0x80) {
      piece[0] = static_cast<char>(*at++);
    } else {
      int length = 1;
      const uint32_t value = decodeOne(at, &length);
      at += length;
      count = value == 0xFFFFFFFF ? (piece[0] = '?', 1) : encodeOne(value, codePageIndex, piece);
    }
    if (used + static_cast<size_t>(count) > limit) break;
    std::memcpy(result + used, piece, static_cast<size_t>(count));
    used += static_cast<size_t>(count);
  }
  std::memcpy(text, result, used);
  text[used] = '\0';
}
