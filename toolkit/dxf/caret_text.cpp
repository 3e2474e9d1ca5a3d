/*
 * Decodes carets within the text's own buffer; output never grows longer than the input read, so
 * writing cannot overtake reading.
 */
#include "toolkit/dxf/detail/caret_text.h"

#include <cstring>

#include "toolkit/core/codepage.h"

void hctDxfDecodeCarets(char* text, int32_t codePageIndex) {
  if (std::strchr(text, '^') == nullptr) return;  // most texts hold no caret
  char* out = text;
  for (const char* in = text; *in != '\0';) {
    const auto byte = static_cast<uint8_t>(*in);
    // A lead byte right before the terminator is copied alone, so the loop cannot step over the
    // NUL.
    if (byte >= 0x80 && in[1] != '\0' && hctIsLeadByte(byte, codePageIndex) == 1) {
      *out++ = *in++;
      *out++ = *in++;
      continue;
    }
    const auto next = static_cast<uint8_t>(in[1]);
    if (byte == '^' && next == ' ') {
      *out++ = '^';
      in += 2;
    } else if (byte == '^' && next > '@' && next <= '_') {
      *out++ = static_cast<char>(next - '@');
      in += 2;
    } else {
      *out++ = *in++;
    }
  }
  *out = '\0';
}
