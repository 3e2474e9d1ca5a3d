/*
 * Checks the name helpers: comparisons that ignore ASCII case, the recognition of arrowhead names,
 * hexadecimal digits, and counting or stepping through text by character. Most tests run a table
 * of cases through one helper. The double-byte tests need a started toolkit, so their fixture
 * writes an init data file, starts the toolkit on it and ends it after each test.
 */
#include "toolkit/core/names.h"

#include <gtest/gtest.h>

#include "toolkit/core/codepage.h"
#include "toolkit/core/context.h"
#include "toolkit/core/tests/init_file_builder.h"
#include "toolkit/core/tests/temp_folder.h"

namespace {

// The counted comparison is held to its sign in the table test, while hctStrCmpNoCase has to
// return exactly -1, 0 or 1.
int sign(int v) { return (v > 0) - (v < 0); }

TEST(NamesNoCase, CompareWithoutAsciiCase) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  const Case cases[] = {
      {"Standard", "STANDARD", 0},
      {"a", "B", -1},
      {"B", "a", 1},
      {"ab", "abc", -1},  // the shorter text ends first
      {"", "", 0},
      {nullptr, "", 0},
      {"_", "a", -1},      // '_' (0x5F) sorts below 'a' but above 'A' (0x41)
      {"\xC4", "\xE4", -1},  // only ASCII letters fold; bytes compare unsigned
      {"\xE4", "z", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.a ? c.a : "(null)") << " vs " << c.b);
    EXPECT_EQ(hctStrCmpNoCase(c.a, c.b), c.order);
    // Swapping the arguments must negate the result, so each row also covers the reverse order,
    // with null on the right as well.
    EXPECT_EQ(hctStrCmpNoCase(c.b, c.a), -c.order);
    EXPECT_EQ(sign(hctStrNCmpNoCase(c.a, c.b, 100)), c.order);
    // A string_view must not be built from a null pointer, so null becomes the empty text here.
    std::string_view a = c.a ? c.a : "";
    EXPECT_EQ(hctNameEqualsNoCase(a, c.b), c.order == 0);
  }
  EXPECT_EQ(hctCharCmpNoCase('Q', 'q'), 0);
  EXPECT_EQ(hctCharCmpNoCase('[', 'a'), -1);  // '[' is between 'Z' and 'a' and does not fold
}

TEST(NamesNoCase, CountedCompareStopsAtCountAndAtTheEnd) {
  EXPECT_EQ(hctStrNCmpNoCase("LAYER1", "layer2", 5), 0);
  // With a count of 6 the digits are reached, and the result is the difference of the two bytes:
  // 49 - 50 = -1.
  EXPECT_EQ(hctStrNCmpNoCase("LAYER1", "layer2", 6), '1' - '2');
  EXPECT_EQ(hctStrNCmpNoCase("abc", "ABC", 10), 0);  // stops at the shared NUL
  EXPECT_EQ(hctStrNCmpNoCase("x", "y", 0), 0);
}

TEST(ArrowNames, MapToArrowheadIndexes) {
  struct Case {
    const char* name;
    int16_t index;
  };
  // Names match as a whole: "_OPEN9" is not "_OPEN90", so it gets 8 like other unknown names,
  // while empty and null give 0.
  const Case cases[] = {
      {"", 0},        {nullptr, 0},       {"_CLOSED", 1}, {"_open", 2},  {"_Dot", 3},
      {"_ORIGIN", 4}, {"_OPEN90", 5},     {"_none", 6},   {"_OBLIQUE", 7},
      {"MYARROW", 8}, {"_OPEN9", 8},      {"_CLOSEDBLANK", 8},
  };
  for (const Case& c : cases) {
    // No case expects -1, so a call that leaves the index unset fails.
    int16_t index = -1;
    hctArrowNameToIndex(c.name, &index);
    EXPECT_EQ(index, c.index) << (c.name ? c.name : "(null)");
  }
}

TEST(ArrowNames, TellWhichArrowheadsKeepTheirLineToTheTip) {
  struct Case {
    const char* name;
    bool leader, multileader;
  };
  // In these rows the multileader rule takes what the leader rule takes, and also "_Small" and
  // names without the underscore. Two underscores match neither.
  const Case cases[] = {
      {"_NONE", true, true},        {"_oblique", true, true},   {"_ArchTick", true, true},
      {"_DOTSMALL", true, true},    {"_Integral", true, true},  {"_Small", false, true},
      {"Oblique", false, true},     {"small", false, true},     {"__NONE", false, false},
      {"_DOT", false, false},       {"_CLOSED", false, false},  {"", false, false},
      {nullptr, false, false},      {"_NONEX", false, false},   {"MYARROW", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    EXPECT_EQ(hctArrowheadKeepsTip(c.name, HctArrowTipRule::leader), c.leader);
    EXPECT_EQ(hctArrowheadKeepsTip(c.name, HctArrowTipRule::multileader), c.multileader);
  }
}

TEST(HexDigits, AcceptOnlyHexadecimal) {
  for (int c : {'0', '9', 'a', 'f', 'A', 'F'}) EXPECT_TRUE(hctIsHexDigit(c)) << char(c);
  // The punctuation marks are the direct neighbours of the three ranges: '/' and ':' around the
  // digits, '@' before 'A' and '`' before 'a'.
  for (char c : {'g', 'G', '/', ':', '@', '`', ' ', '\0'}) EXPECT_FALSE(hctIsHexDigit(c)) << int{c};
  EXPECT_FALSE(hctIsHexDigit(0xE0));
}

TEST(TextCharCount, CountsEscapesAsOneCharacter) {
  struct Case {
    const char* text;
    int32_t count;
  };
  // An escape counts as one when it is complete, with four hexadecimal digits after U+ or five
  // after M+. A backslash before P is no such escape, so that text counts 3.
  const Case cases[] = {
      {"\\U+4E2Dab", 3},
      {"\\M+1A1B2x", 2},
      {"a\\P", 3},
      {"\\u+00e9", 1},
      {"\\m+1a1b2", 1},
      {"\\U+4E2", 6},    // three digits: the backslash and five letters
      {"\\U+4E2G", 7},
      {"\\U4E2D", 6},    // no "+"
      {"\\", 1},
      {"", 0},
      {nullptr, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(hctTextCharCount(c.text, 0), c.count) << (c.text ? c.text : "(null)");
}

// A toolkit started on an init data file whose Japanese slot has a few double-byte codes.
class DoubleByteText : public testing::Test {
 protected:
  static constexpr int32_t kJapanese = 38;

  void SetUp() override {
    InitFileSpec layout;
    SlotTable table;
    table.doubleByte = {{0x8140, 0x3000}, {0x82A0, 0x3042}, {0x889F, 0x4E9C}};
    // The code page number is not the slot number; hctCodePageNames gives the slot for it.
    layout.slots[hctCodePageNames[kJapanese].slot] = table;
    std::string path = folder_.write("cvt.dat", InitFileBuilder::build(layout));
    int16_t error = 0;
    ASSERT_EQ(hctInit(path.c_str(), &error), 1) << error;
  }
  void TearDown() override { hctTerm(); }

  TempFolder folder_;
};

TEST_F(DoubleByteText, CountsADoubleByteCharacterOnce) {
  // The literal is split because 'a' is a hexadecimal digit and would be read as part of the
  // escape before it. The five bytes are two pairs around one letter, hence 3.
  EXPECT_EQ(hctTextCharCount("\x82\xA0" "a\x88\x9F", kJapanese), 3);
  EXPECT_EQ(hctTextCharCount("\x82\xA0" "a\x88\x9F", 0), 5);  // single-byte code page
  EXPECT_EQ(hctTextCharCount("\\U+4E2D\x82\xA0", kJapanese), 2);
}

TEST_F(DoubleByteText, ReadsCharactersAndNeverPassesTheEnd) {
  const char* text = "\x82\xA0x\x88";  // a lead byte right before the NUL
  const char* cursor = text;
  EXPECT_EQ(hctNextTextChar(&cursor, kJapanese), 0x82A0);
  EXPECT_EQ(hctNextTextChar(&cursor, kJapanese), 'x');
  // The NUL is not taken as a second byte, so the lead byte comes back alone.
  EXPECT_EQ(hctNextTextChar(&cursor, kJapanese), 0x88);
  EXPECT_EQ(cursor, text + 4);
  // At the end the call gives 0 and leaves the cursor on the NUL, so repeated calls cannot run
  // past the text.
  EXPECT_EQ(hctNextTextChar(&cursor, kJapanese), 0);
  EXPECT_EQ(cursor, text + 4);
  EXPECT_EQ(hctTextCharCount(text, kJapanese), 3);
}

}  // namespace
