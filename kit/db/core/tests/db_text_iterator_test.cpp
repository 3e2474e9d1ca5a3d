// The database's text iterator: control codes decoded or handed back unit by unit, escapes
// decoded either way, the read position and the one record of the current character.
#include "kit/db/core/database/db_text_iterator.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/gi/text_style.h"

namespace db_text_iterator_tests {

std::u16string walk(QvBaseTextIterator& iterator) {
  std::u16string codes;
  for (char16_t c; (c = iterator.nextChar()) != 0;) codes += c;
  return codes;
}

QvBaseTextIterator& iteratorOf(const QvRxObjectPtr& object) {
  return *dynamic_cast<QvBaseTextIterator*>(object.get());
}

TEST(DbTextIterator, ControlCodesDecodeUnlessRawAndEscapesAlways) {
  const struct {
    const char16_t* text;
    bool raw;
    std::u16string codes;
  } cases[] = {
      {u"a%%db", true, u"a%%db"},
      {u"\\U+00C4x", false, u"\u00C4x"},
      {u"\\U+00C4x", true, u"\u00C4x"},
  };
  for (const auto& c : cases) {
    const QvRxObjectPtr iterator = qvNewDbTextIterator(c.text, -1, c.raw, kQvCodePageAnsi1252, QvGiTextStyle());
    ASSERT_TRUE(iterator);
    EXPECT_EQ(walk(iteratorOf(iterator)), c.codes);
  }
  const QvRxObjectPtr decoded = qvNewDbTextIterator(u"a%%db", -1, false, kQvCodePageAnsi1252, QvGiTextStyle());
  EXPECT_EQ(walk(iteratorOf(decoded)).size(), 3u) << "%%d is one character";
}

TEST(DbTextIterator, ThePositionAndTheCurrentCharacterFollowEachStep) {
  const char16_t text[] = u"ab\\U+00C4c";
  const QvRxObjectPtr object = qvNewDbTextIterator(text, 5, false, kQvCodePageAnsi1252, QvGiTextStyle());
  QvBaseTextIterator& iterator = iteratorOf(object);
  const QvTextCharacter* current = iterator.currentChar();
  EXPECT_EQ(iterator.position(), text);
  EXPECT_EQ(iterator.nextChar(), u'a');
  EXPECT_EQ(iterator.position(), text + 1);
  EXPECT_EQ(current->code, u'a');
  EXPECT_EQ(iterator.nextChar(), u'b');
  EXPECT_EQ(iterator.currentChar(), current);
  EXPECT_EQ(current->code, u'b');
  // The escape runs past the five units given: its units read as they stand.
  EXPECT_EQ(iterator.nextChar(), u'\\');
  EXPECT_EQ(iterator.nextChar(), u'U');
  EXPECT_EQ(iterator.nextChar(), u'+');
  EXPECT_EQ(iterator.nextChar(), 0);
}

}  // namespace db_text_iterator_tests
