#include "kit/rx/text_escapes.h"

int qvWriteUnicodeEscape(char16_t code, char* buffer, int room) {
  if (room < 7 || buffer == nullptr) return 0;
  static const char digits[] = "0123456789ABCDEF";
  buffer[0] = '\\';
  buffer[1] = 'U';
  buffer[2] = '+';
  for (int i = 0; i < 4; ++i) buffer[3 + i] = digits[(code >> (12 - 4 * i)) & 0xF];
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
