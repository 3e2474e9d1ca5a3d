// Record names made short, unique and valid for the drawing's code page.
#include "kit/rx/code_page_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string wide(const QvString& text) { return std::u16string(text.c_str()); }

}  // namespace

TEST(CodePageText, ValidSymbolNamesKeepWhatTheCodePageHolds) {
  struct Case {
    const char16_t* name;
    QvCodePageId codePage;
    const char16_t* valid;
  } cases[] = {
      {u"*Model_Space", 30, u"*MODEL_SPACE"},
      {u"a b.c", 30, u"A_B_C"},
      {u"Wall*2", 30, u"WALL_2"},
      {u"**", 30, u"*_"},
      {u"$-_|", 30, u"$-_|"},
      {u"caf\u00e9", 30, u"CAF\u00c9"},       // é exists in 1252
      {u"\u0416ar", 30, u"_AR"},                // a Cyrillic letter does not
      {u"\u0416ar", 29, u"\u0416AR"},           // but does in 1251
      {u"caf\u00e9", 29, u"CAF_"},              // where é does not
      {u"\u4e2d\u6587", 39, u"\u4e2d\u6587"},   // CJK letters in 936
      {u"\u4e2d", 30, u"_"},
      {u"\u00b0\u00b1", 30, u"__"},             // held by 1252 but no letters
      {u"", 30, u""},
  };
  for (const Case& c : cases) {
    QvString name(c.name);
    QvCodePageText text(name, c.codePage);
    EXPECT_EQ(wide(text.validSymbolName()), std::u16string(c.valid)) << int(c.codePage);
  }
}

TEST(CodePageText, CursorAndConvertibility) {
  QvString name(u"A\u0416");
  QvCodePageText text(name, 30);
  EXPECT_EQ(text.currentChar(), u'A');
  EXPECT_EQ(text.currentChar(), u'A');
  EXPECT_EQ(text.nextChar(), u'\u0416');
  EXPECT_EQ(text.nextChar(), 0);
  text.rewind();
  bool convertible = false;
  EXPECT_EQ(text.nextCharConvertible(convertible), u'A');
  EXPECT_TRUE(convertible);
  EXPECT_EQ(text.nextCharConvertible(convertible), u'\u0416');
  EXPECT_FALSE(convertible);
  convertible = true;
  EXPECT_EQ(text.nextCharConvertible(convertible), 0);
  EXPECT_TRUE(convertible);  // untouched at the end
}

TEST(CodePageText, ShorteningAndSearching) {
  QvString name(u"Layer-0123");
  QvCodePageText text(name, 30);
  EXPECT_EQ(text.length(), 10);
  EXPECT_EQ(wide(text.withSuffix(u"_1")), u"Layer-01_1");
  EXPECT_EQ(wide(text.withSuffix(u"0123456789")), u"0123456789");
  EXPECT_EQ(wide(text.withSuffix(u"0123456789A")), u"0123456789A");
  EXPECT_EQ(wide(text.leftChars(5)), u"Layer");
  EXPECT_EQ(wide(text.rightChars(4)), u"0123");
  EXPECT_EQ(wide(text.leftChars(99)), u"Layer-0123");
  EXPECT_EQ(text.findChar(u'-'), 5);
  EXPECT_EQ(text.findChar(u'x'), -1);
  EXPECT_EQ(text.findOneOf(u"321"), 7);
  EXPECT_EQ(text.findOneOf(u"xqz"), -1);
  EXPECT_EQ(wide(text.replacedChar(u'-', u'_')), u"Layer_0123");
  EXPECT_EQ(wide(text.appended(u"$X")), u"Layer-0123$X");
  EXPECT_EQ(wide(text.upperCased()), u"LAYER-0123");
  EXPECT_EQ(wide(name), u"Layer-0123");
}
