/*
 * Converts handles to hexadecimal text and back, four bits per digit.
 */
#include "kit/db/core/ids/handle_text.h"

#include <type_traits>

#include "kit/rx/text_escapes.h"

namespace {

// A negative count means the text runs to its 0 unit. Going through the unsigned type keeps a
// negative char from widening to a huge code.
template <class C>
QvDbHandle handleFromDigits(const C* text, int count) {
  QvDbHandle value = 0;
  for (int i = 0; (count < 0 || i < count) && text[i] != 0; ++i)
    value = value << 4 | QvDbHandle(qvHexDigitValue(char32_t(std::make_unsigned_t<C>(text[i]))));
  return value;
}

}  // namespace

QvString qvHandleHexText(QvDbHandle handle) {
  char16_t digits[17];
  int start = 16;
  digits[16] = 0;
  // Fills the buffer from its end, so 0x1F stores F, then 1; the body runs once even for 0, giving
  // "0".
  do {
    digits[--start] = u"0123456789ABCDEF"[handle & 0xF];
    handle >>= 4;
  } while (handle != 0);
  return QvString(digits + start);
}

QvDbHandle qvHandleFromHexText(const QvString& text) {
  return handleFromDigits(text.c_str(), text.length());
}

QvDbHandle qvHandleFromHexText(const char* text) {
  return text == nullptr ? 0 : handleFromDigits(text, -1);
}
