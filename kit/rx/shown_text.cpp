/*
 * Copies at most the given number of units into a single line, turning control characters into
 * visible escapes, so the result can be longer than that number.
 */
#include "kit/rx/shown_text.h"

#include <algorithm>
#include <string>

#include "kit/rx/text_escapes.h"

QvString qvShownTextBeginning(const QvString& text, int units) {
  std::u16string shown;
  // The cut parts no surrogate pair: the high half before it stays out too.
  const int count = text.length() > units ? qvWholeWideUnits(text.c_str(), units) : text.length();
  for (int k = 0; k < count; ++k) {
    const char16_t unit = text.c_str()[k];
    if (unit >= 0x20 && unit != 0x7F) {
      shown += unit;
    } else if (unit == u'\r' || unit == u'\n' || unit == u'\t') {
      shown += unit == u'\r' ? u"\\r" : unit == u'\n' ? u"\\n" : u"\\t";
    } else {
      static const char16_t digits[] = u"0123456789ABCDEF";
      // Only units below 0x20 and 0x7F get here, so two digits are enough: 0x1B gives \x1B.
      shown += {u'\\', u'x', digits[unit >> 4], digits[unit & 0xF]};
    }
  }
  if (text.length() > count) shown += u"...";
  return QvString(shown.c_str(), int(shown.size()));
}
