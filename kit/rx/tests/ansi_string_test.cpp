/*
 * Tests of the narrow string: when buffers are shared or made private, what becomes of the code
 * page word, the limits of searches and edits, conversion from wide strings, formatting, and
 * failed allocations. Sharing is checked by sharedCount or by comparing c_str() pointers, where
 * equal pointers mean one buffer.
 */
#include "kit/rx/ansi_string.h"

#include <gtest/gtest.h>

#include "kit/rx/code_page.h"
#include "kit/rx/memory.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

TEST(AnsiString, CopiesShareAndWritesUnshareKeepingTheCodePage) {
  QvAnsiString text("plan", kQvCodePageAnsi1252);
  QvAnsiString copy = text;
  EXPECT_EQ(text.sharedCount(), 2);
  copy.appendText(" view, much longer than before");
  EXPECT_EQ(text.sharedCount(), 1);
  EXPECT_STREQ(text.c_str(), "plan");
  EXPECT_STREQ(copy.c_str(), "plan view, much longer than before");
  EXPECT_EQ(copy.codePage(), kQvCodePageAnsi1252);
  EXPECT_EQ(copy.substring(5, 4).codePage(), kQvCodePageAnsi1252);
  EXPECT_EQ(copy.substring(5, 4).compare("view"), 0);
  // Asking for more than the 34 characters there are gives the whole text, in the same buffer.
  EXPECT_EQ(copy.leftChars(100).c_str(), copy.c_str());

  // A zero character counts towards the length like any other: 34 becomes 35.
  copy.appendChar('\0');
  EXPECT_EQ(copy.length(), 35);
}

TEST(AnsiString, TheEmptyBufferAndTheCodePageWord) {
  QvAnsiString first, second;
  // Setting a code page gives the empty string a buffer of its own, count 1, while the untouched
  // one still reports -1 and code page 0.
  first.setCodePage(29);
  EXPECT_EQ(first.codePage(), 29u);
  EXPECT_EQ(first.sharedCount(), 1);
  EXPECT_EQ(second.sharedCount(), -1);
  EXPECT_EQ(second.codePage(), 0u);

  QvAnsiString sized("abc", 30u);
  sized.resizeBuffer(2);
  EXPECT_EQ(sized.codePage(), 0u);
  EXPECT_STREQ(sized.c_str(), "ab");

  QvAnsiString kept("abc");
  kept.assignText("");
  EXPECT_EQ(kept.sharedCount(), 1);  // a private buffer stays, now of length 0
  EXPECT_EQ(kept.length(), 0);
}

TEST(AnsiString, SearchesEditsAndTheirLimits) {
  QvAnsiString text("a-b-c");
  EXPECT_EQ(text.findChar('-', 2), 3);
  EXPECT_EQ(text.findChar('c', 5), -1);
  // An empty text is found at the start position itself, even at 5, the length; 6 lies past the
  // end.
  EXPECT_EQ(text.findText("", 5), 5);
  EXPECT_EQ(text.findText("c", 6), -1);
  EXPECT_EQ(qvCodeThrownBy([&] { text.findChar('a', -1); }), 28u);
  // The inserted dashes are not searched again, so two are replaced, and the four now present are
  // what replaceChar counts next.
  EXPECT_EQ(text.replaceText("-", "--"), 2);
  EXPECT_STREQ(text.c_str(), "a--b--c");
  EXPECT_EQ(text.replaceChar('-', '+'), 4);
  QvAnsiString upper("ABC");
  upper.makeLower();
  EXPECT_STREQ(upper.c_str(), "abc");
  EXPECT_EQ(qvCodeThrownBy([&] { upper.releaseBuffer(upper.capacity() + 1); }), 28u);
  EXPECT_STREQ(upper.c_str(), "abc");
  QvAnsiString self("xy");
  // The source is the very buffer being grown.
  self.append(self);
  EXPECT_STREQ(self.c_str(), "xyxy");
}

TEST(AnsiString, WideStringsGiveTheirCachedNarrowFormWhenItFits) {
  const QvString wide("r\\U+00E9seau", kQvCodePageAnsi1252);
  EXPECT_EQ(QvAnsiString(wide, 30).c_str(), wide.narrowText());  // same word: shared
  const QvString undefinedWord(QvAnsiString("abc"));
  EXPECT_EQ(QvAnsiString(undefinedWord, 29).c_str(), undefinedWord.narrowText());
  const QvAnsiString converted(wide, 29);  // another word: converted anew
  EXPECT_NE(converted.c_str(), wide.narrowText());
  EXPECT_EQ(converted.codePage(), 0u);
  EXPECT_STREQ(converted.c_str(), "r\\U+00E9seau");  // code page 1251 has no é
}

TEST(AnsiString, FormatsWithTypedArguments) {
  QvAnsiString text;
  text.format("%s:%d:%ls:%5.1f", "a", 7, u"\u00e9", 2.25);
  // 2.25 is exact in binary, so the tie rounds to the even digit, 2.2.
  EXPECT_STREQ(text.c_str(), "a:7:\xe9:  2.2");
  // An argument of the wrong type and a missing one both print as <?>.
  text.format("%d %s", "x");
  EXPECT_STREQ(text.c_str(), "<?> <?>");
}

TEST(AnsiString, ExhaustedMemoryLeavesTheStringAsItWas) {
  QvAnsiString text("abc", 30u);
  // While the copy shares the buffer, either edit must allocate, so both reach the failure; the
  // count of 2 afterwards shows that neither detached the string.
  const QvAnsiString copy = text;
  {
    QvFailingAllocation fail;
    EXPECT_EQ(qvCodeThrownBy([&] { text.appendText("def"); }), 9u);
  }
  {
    QvFailingAllocation fail;
    EXPECT_EQ(qvCodeThrownBy([&] { text.replaceChar('a', 'b'); }), 9u);
  }
  EXPECT_STREQ(text.c_str(), "abc");
  EXPECT_EQ(text.sharedCount(), 2);
  EXPECT_EQ(text.codePage(), 30u);
}

}  // namespace
