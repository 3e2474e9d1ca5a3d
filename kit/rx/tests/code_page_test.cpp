#include "kit/rx/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string wideOf(const QvArray<char16_t>& units) {
  return std::u16string(units.begin(), units.end());
}

std::string bytesOf(const QvArray<char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(CodePages, UnitsACodePageLacksTravelAsEscapes) {
  QvArray<char> bytes;
  const std::u16string text = u"\u4e2d\u00e9a";
  qvWideToMultiByte(30, text.c_str(), int(text.size()), bytes);
  EXPECT_EQ(bytesOf(bytes), std::string("\\U+4E2D\xe9"
                                        "a") +
                                '\0');

  QvArray<char16_t> units;
  for (const char* escaped : {"\\U+4E2D\xe9", "\\u+4e2d\xe9"}) {
    qvMultiByteToWide(30, escaped, 8, units);
    EXPECT_EQ(wideOf(units), std::u16string(u"\u4e2d\u00e9") + u'\0');
  }
  // An East-Asian escape this code page cannot decode stays as its eight characters.
  qvMultiByteToWide(0, "\\M+182A0", 8, units);
  EXPECT_EQ(wideOf(units), std::u16string(u"\\M+182A0") + u'\0');
  // Ids past the table convert as id 0; a byte count stops before a 0 byte.
  qvMultiByteToWide(99,
                    "\xff"
                    "b\0c",
                    4, units);
  EXPECT_EQ(wideOf(units), std::u16string(u"\u00ffb") + u'\0');
  qvMultiByteToWide(30, "\\U+12", 5, units);  // a cut escape is plain text
  EXPECT_EQ(wideOf(units), std::u16string(u"\\U+12") + u'\0');
}

TEST(CodePages, Utf8BothWays) {
  QvArray<char16_t> units;
  qvUtf8ToWide("\xe4\xb8\xad", 0, units);
  EXPECT_EQ(wideOf(units), std::u16string(u"\u4e2d") + u'\0');
  qvUtf8ToWide("\xc3\x28", 2, units);
  EXPECT_EQ(wideOf(units), std::u16string(u"\u00c3(") + u'\0');

  QvArray<char> bytes;
  bytes.append('>');
  qvWideToUtf8(u"a\u00e9\u4e2d", 0, bytes);
  EXPECT_EQ(bytesOf(bytes), std::string(">a\xc3\xa9\xe4\xb8\xad") + '\0');
}

}  // namespace
