// Drawing texts (code-page bytes and "\U+" escapes) turned into UTF-8 for what leaves the
// toolkit, such as page bookmarks.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/core/codepage.h"
#include "toolkit/core/tests/started_toolkit.h"
#include "toolkit/core/text_utf8.h"

namespace {

class DrawingTextToUtf8 : public StartedToolkitTest {};

TEST_F(DrawingTextToUtf8, BytesAndEscapesBecomeUtf8) {
  struct Case {
    const char* text;
    const char* page;
    std::string utf8;
  };
  const Case cases[] = {
      {"Layout 1", "ansi_1252", "Layout 1"},
      {"Blatt-\xC4\xDF \xB0", "ansi_1252", "Blatt-\xC3\x84\xC3\x9F \xC2\xB0"},
      {"\\U+03B1\\u+03b2 \\U+4E2D", "ansi_1252", "\xCE\xB1\xCE\xB2 \xE4\xB8\xAD"},
      {"\xD6\xD0", "ansi_936", "\xE4\xB8\xAD"},            // a double-byte character
      {"a\xD6", "ansi_936", "a?"},                         // a lead byte at the end
      {"\\U+D800 \\U+12 \\U+", "ansi_1252", "? \\U+12 \\U+"},  // a surrogate; not escapes
      {"a\\U+D83D\\U+DE00b", "ansi_1252", "a\xF0\x9F\x98\x80" "b"},  // a surrogate pair: one character
      {"\\U+DE00\\U+D83D", "ansi_1252", "??"},                  // the pair's halves the wrong way round
      {"a\\U+D83D", "ansi_1252", "a?"},                           // a pair's first half at the end
      {"a\\U+0001F600b", "ansi_1252", "a\xF0\x9F\x98\x80" "b"},        // eight digits: one character
      {"\\U+0041F600 \\U+0011F600", "ansi_1252", "AF600 \x11" "F600"},  // four digits, then letters
      {"\xC4", "ansi_1253", "\xCE\x94"},                   // the byte in the Greek page: Delta
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int16_t page = 0;
    ASSERT_EQ(hctCodePageFromName(c.page, &page), 1);
    EXPECT_EQ(hctDrawingTextToUtf8(c.text, page), c.utf8);
  }
  EXPECT_EQ(hctDrawingTextToUtf8(nullptr, 30), "");
}

}  // namespace
