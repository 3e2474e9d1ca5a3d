/*
 * Checks the colour value itself, without filers: how one packed word of method and data answers
 * as index, RGB and text, and what setters, assignment and equality do to it. Helpers build index,
 * RGB and named colours through the public setters, so those setters are exercised as well. The
 * tests work on separate local colours and share no state.
 */
#include "kit/db/core/object/color.h"

#include <gtest/gtest.h>

#include <functional>

#include "kit/rx/tests/kit_test_support.h"

namespace colour_value_tests {

std::uint32_t word(int method, std::uint32_t low = 0) { return std::uint32_t(method) << 24 | low; }

QvCmColor indexed(int index) {
  QvCmColor color;
  color.setColorIndex(index);
  return color;
}

QvCmColor rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  QvCmColor color;
  color.setRGB(r, g, b);
  return color;
}

QvCmColor named(const char16_t* colorName, const char16_t* bookName) {
  QvCmColor color = rgb(255, 0, 0);
  color.setNames(colorName, bookName);
  return color;
}

TEST(Color, ViewsOfTheWordByCase) {
  // One row lists the answers expected from a single colour, so a change to how the word is read
  // shows up in the views it affects.
  struct Case {
    const char* what;
    QvCmColor color;
    std::uint32_t word;
    std::uint16_t index;
    QvRgb rgb;
    const char16_t* text;
    bool byLayer, byBlock, byIndex, foreground;
  } cases[] = {
      {"default", QvCmColor(), word(192), 256, {0, 0, 0}, u"BYLAYER", true, false, false, false},
      {"index 7", indexed(7), word(195, 7), 7, {255, 255, 255}, u"white", false, false, true, true},
      {"method 197", QvCmColor(197), word(195, 7), 7, {255, 255, 255}, u"white", false, false, true,
       true},
      {"index 256", indexed(256), word(192), 256, {0, 0, 0}, u"BYLAYER", true, false, false, false},
      {"index 0", indexed(0), word(193), 0, {0, 0, 0}, u"BYBLOCK", false, true, false, false},
      {"index 257", indexed(257), word(200), 257, {0, 0, 0}, u"None", false, false, false, false},
      {"index 1", indexed(1), word(195, 1), 1, {255, 0, 0}, u"red", false, false, true, false},
      {"index 12", indexed(12), word(195, 12), 12, {204, 0, 0}, u"12", false, false, true, false},
      {"index 250", indexed(250), word(195, 250), 250, {51, 51, 51}, u"250", false, false, true,
       false},
      {"true colour", rgb(255, 128, 0), 0xC2FF8000, 30, {255, 128, 0}, u"255,128,0", false, false,
       false, false},
      {"method 196", QvCmColor(196), word(196), 7, {0, 0, 0}, u"", false, false, false, false},
      {"named", named(u"C1", u""), word(194, 0xFF0000), 1, {255, 0, 0}, u"C1", false, false, false,
       false},
  };
  // Some indexes are not stored as indexes: 256 becomes method 192, 0 becomes 193 and 257 becomes
  // 200, yet each still reports its number. Method 197 is stored as index 7, while 196 reports
  // index 7 without counting as by index or as foreground.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.color.entityColor(), c.word);
    EXPECT_EQ(c.color.colorIndex(), c.index);
    EXPECT_EQ((QvRgb{c.color.red(), c.color.green(), c.color.blue()}), c.rgb);
    EXPECT_EQ(qvText(c.color.displayText()), c.text);
    EXPECT_EQ(c.color.isByLayer(), c.byLayer);
    EXPECT_EQ(c.color.isByBlock(), c.byBlock);
    EXPECT_EQ(c.color.isByIndex(), c.byIndex);
    EXPECT_EQ(c.color.isForeground(), c.foreground);
    // Derived from the method and not listed in the table, so new rows need no column for it.
    EXPECT_EQ(c.color.isByColor(), c.color.colorMethod() == 194);
  }
}

TEST(Color, FailedSettersLeaveTheWord) {
  QvCmColor color = indexed(5);
  // A single RGB component can be set only on a true colour; this one is an index colour.
  EXPECT_EQ(qvCodeThrownBy([&] { color.setRed(1); }), eQvNotApplicable);
  EXPECT_EQ(qvCodeThrownBy([&] { color.setColorIndex(258); }), eQvInvalidInput);
  EXPECT_EQ(qvCodeThrownBy([&] { color.setColorIndex(-1); }), eQvInvalidInput);
  EXPECT_EQ(qvCodeThrownBy([&] { color.setColorMethod(198); }), eQvInvalidInput);
  EXPECT_EQ(qvCodeThrownBy([&] { color.setEntityColor(word(201, 5)); }), eQvInvalidInput);
  EXPECT_EQ(qvCodeThrownBy([&] { QvCmColor bad(199); }), eQvInvalidInput);
  // One check after all the refusals is enough, since a setter that wrote before failing would
  // have replaced index 5.
  EXPECT_EQ(color.entityColor(), word(195, 5));

  QvCmColor truth = rgb(10, 20, 30);
  // Each setter replaces its own byte and leaves the other two: 10, 20, 30 ends as 255, 200, 0,
  // which is 0xFFC800.
  truth.setGreen(200);
  truth.setBlue(0);
  truth.setRed(255);
  EXPECT_EQ(truth.entityColor(), word(194, 0xFFC800));
}

TEST(Color, AssignmentNormalisesTheWordAndEqualityCountsBothNames) {
  QvCmColor foreground(197);
  QvCmColor copy;
  copy = foreground;
  EXPECT_EQ(copy.entityColor(), word(195, 7));

  QvCmColor a = named(u"C1", u"BOOK");
  QvCmColor b = named(u"C1", u"book");
  // Book names compare with regard to case: the RGB value and colour name agree here, and "BOOK"
  // against "book" alone makes the colours differ.
  EXPECT_FALSE(a == b);
  b = a;
  EXPECT_TRUE(a == b);
  EXPECT_EQ(qvText(b.bookName()), u"BOOK");

  EXPECT_EQ(QvCmColor().trueColorValue(), word(192));
  EXPECT_EQ(indexed(9).trueColorValue(), word(195, 9));
  EXPECT_EQ(rgb(1, 2, 3).trueColorValue(), word(194, 0x010203));
}

TEST(Color, NamesRoundTripThroughTheirText) {
  struct Case {
    const char16_t* text;
    bool accepted;
    const char16_t* colorName;
    const char16_t* bookName;
    const char16_t* backAsText;
  } cases[] = {
      {u"UNNAMED$C1", true, u"C1", u"", u"UNNAMED$C1"},
      {u"PANTONE$Blue 072", true, u"Blue 072", u"PANTONE", u"PANTONE$Blue 072"},
      {u"A$B$C", true, u"B$C", u"A", u"A$B$C"},
      {u"$C2", true, u"C2", u"", u"UNNAMED$C2"},
      {u"BOOK$", false, u"", u"", u""},  // a book without a colour name is refused
      {u"no dollar", false, u"KEEP", u"OLD", u"OLD$KEEP"},
  };
  // The text splits at its first dollar sign, so "A$B$C" gives book "A" and colour "B$C". An empty
  // book is written as UNNAMED, and that word reads back as an empty book.
  for (const Case& c : cases) {
    SCOPED_TRACE(QvString(c.text).narrowText());
    // Starting with names shows that the two refusals differ: text without a dollar sign leaves
    // "OLD" and "KEEP" in place, while "BOOK$" clears both.
    QvCmColor color = named(u"KEEP", u"OLD");
    EXPECT_EQ(color.setNamesFromText(c.text), c.accepted);
    EXPECT_EQ(qvText(color.colorName()), c.colorName);
    EXPECT_EQ(qvText(color.bookName()), c.bookName);
    EXPECT_EQ(qvText(color.namesAsText()), c.backAsText);
  }
  QvCmColor color = named(u"C", u"B");
  // A book without a colour name is refused here too, and the earlier names are gone afterwards.
  // Clearing both on purpose counts as success.
  EXPECT_FALSE(color.setNames(u"", u"BOOK"));
  EXPECT_TRUE(color.colorName().isEmpty());
  EXPECT_TRUE(color.bookName().isEmpty());
  EXPECT_TRUE(color.setNames(u"", u""));
}

}  // namespace colour_value_tests
