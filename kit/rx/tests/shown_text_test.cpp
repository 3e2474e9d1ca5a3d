/*
 * Checks the function that shows the beginning of a text, cut after a number of UTF-16 units and
 * followed by three dots if something was left out. Each row is compared with its expected text,
 * and the result is then scanned for halves of surrogate pairs standing alone.
 */
#include "kit/rx/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string shown(const std::u16string& text, int units) {
  const QvString beginning = qvShownTextBeginning(QvString(text.c_str(), int(text.size())), units);
  return std::u16string(beginning.c_str(), std::size_t(beginning.length()));
}

// A cut keeps whole characters: a surrogate pair the cut would split stays out whole, one that
// fits stays whole; control characters are written as escapes.
TEST(ShownTextBeginning, CutKeepsWholeCharactersAndEscapesControls) {
  const std::u16string a31(31, u'A');
  const std::u16string emoji = u"\U0001F600";
  // The emoji after 31 letters takes units 32 and 33, so a limit of 32 would split it and 33 holds
  // it whole. The dots come on top of the limit: 31 letters and 3 dots for a limit of 32.
  const struct {
    std::u16string text;
    int units;
    std::u16string expected;
  } rows[] = {
      {a31 + emoji, 32, a31 + u"..."},
      {a31 + emoji, 33, a31 + emoji},
      {u"A" + emoji + u"B", 3, u"A" + emoji + u"..."},
      {emoji, 1, u"..."},
      {u"a\r\n\tb\x01\x7F", 32, u"a\\r\\n\\tb\\x01\\x7F"},
      {u"abc", 0, u"..."},
  };
  for (const auto& row : rows) {
    const std::u16string beginning = shown(row.text, row.units);
    EXPECT_EQ(beginning, row.expected) << std::string(row.text.begin(), row.text.end()) << " at " << row.units;
    for (std::size_t k = 0; k < beginning.size(); ++k) {
      const bool high = beginning[k] >= 0xD800 && beginning[k] <= 0xDBFF;
      const bool low = beginning[k] >= 0xDC00 && beginning[k] <= 0xDFFF;
      // A high half must be followed by a low one, and the next line asks the reverse.
      if (high) EXPECT_TRUE(k + 1 < beginning.size() && beginning[k + 1] >= 0xDC00 && beginning[k + 1] <= 0xDFFF);
      if (low) EXPECT_TRUE(k > 0 && beginning[k - 1] >= 0xD800 && beginning[k - 1] <= 0xDBFF);
    }
  }
}

}  // namespace
