#include "kit/db/core/ids/handle_text.h"

QvString qvHandleHexText(QvDbHandle handle) {
  char16_t digits[17];
  int start = 16;
  digits[16] = 0;
  do {
    digits[--start] = u"0123456789ABCDEF"[handle & 0xF];
    handle >>= 4;
  } while (handle != 0);
  return QvString(digits + start);
}

QvDbHandle qvHandleFromHexText(const QvString& text) {
  QvDbHandle value = 0;
  for (int i = 0; i < text.length(); ++i) {
    const char16_t c = text.charAt(i);
    int digit = 0;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    value = value << 4 | QvDbHandle(digit);
  }
  return value;
}
