/*
 * Runs the functions that turn lengths, angles and colours into text and back, without a database:
 * unit mode, precision, zero suppression and separator are passed in as arguments. The formatting
 * tables feed their texts on to the matching parser and compare the value within a tolerance taken
 * from the precision. Separate tables give the parsers hand-written input, both accepted and
 * malformed, the latter through codeOf, which turns a thrown QvError into a code to compare.
 */
#include "kit/db/core/database/units_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kit/db/core/object/color_text.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"

namespace units_text_tests {

constexpr double kPi = 3.141592653589793;

std::u16string str(const QvString& text) { return std::u16string(text.c_str(), text.length()); }

// Returns 0 when nothing is thrown, so a text wrongly accepted fails the comparison with
// eQvInvalidInput. The plain function pointer admits only lambdas without captures.
QvResultCode codeOf(void (*action)(const char16_t*), const char16_t* text) {
  try {
    action(text);
  } catch (const QvError& error) {
    return error.code();
  }
  return 0;
}

struct LengthCase {
  double value;
  // As the cases show, zeroBits 1 drops zero feet, 2 zero inches, 4 the zero before the point and
  // 8 trailing zeros, so 12 turns 0.2500 into .25; a value of zero keeps one digit.
  int mode, precision, zeroBits, unitModeFlag;
  const char16_t* expected;
  bool readsBack = true;  // a feet value alone (zero inches suppressed) is no input
};

// Distances in every linear unit mode; each text also reads back to the value it stands for.
TEST(UnitsText, LengthsInEveryUnitModeAndPrecisionReadBack) {
  const LengthCase cases[] = {
      {2.5, 2, 4, 8, 0, u"2.5"},
      {0.25, 2, 4, 12, 0, u".25"},
      {-0.25, 2, 4, 12, 0, u"-.25"},
      {-2.5, 2, 2, 0, 0, u"-2.50"},
      {3.0, 2, 4, 8, 0, u"3"},
      {0.0, 2, 4, 12, 0, u"0"},
      {1234.5678, 2, 0, 0, 0, u"1235"},
      {1234.5, 1, 4, 0, 0, u"1.2345E+03"},
      {0.00125, 1, 2, 0, 0, u"1.25E-03"},
      {14.5, 3, 2, 0, 0, u"1'2.50\""},
      {14.5, 3, 2, 8, 0, u"1'2.5\""},
      {6.0, 3, 0, 1, 0, u"6\""},
      {0.0, 4, 2, 0, 0, u"0'-0\""},
      {0.0, 4, 2, 1, 0, u"0\""},
      {14.5, 4, 4, 0, 0, u"1'-2 1/2\""},
      {24.0, 4, 4, 0, 0, u"2'-0\""},
      {24.0, 4, 4, 2, 0, u"2'", false},
      {-14.5, 4, 4, 0, 0, u"-1'-2 1/2\""},
      {0.75, 5, 4, 0, 0, u"0 3/4"},
      {3.0, 5, 4, 0, 0, u"3"},
      {2.3, 5, 2, 0, 0, u"2 1/4"},
      {-1.5, 5, 3, 0, 0, u"-1 1/2"},
      {14.5, 4, 4, 0, 1, u"1'2-1/2\""},
      {1.5, 5, 4, 0, 1, u"1-1/2"},
      {5.0, 7, 2, 0, 0, u"5.00"},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " mode " + std::to_string(c.mode));
    QvString text = qvFormatLength(c.value, c.mode, c.precision, c.zeroBits, c.unitModeFlag, 0);
    EXPECT_EQ(str(text), c.expected);
    if (!c.readsBack) continue;
    // 2.3 in mode 5 at precision 2 has a step of 1/4 and prints as 2 1/4; the 0.05 lost lies
    // within half a step, 0.125.
    const double step = c.mode >= 3 && c.mode <= 5 ? std::ldexp(1.0, -c.precision) : std::pow(10.0, -c.precision);
    EXPECT_NEAR(qvParseLength(text), c.value, step / 2 + 1e-9);
  }
}

TEST(UnitsText, LengthsTooLargeForAModeAreScientificAndSeparatorsReplaceThePoint) {
  EXPECT_EQ(str(qvFormatLength(3e9, 5, 2, 0, 0, 0)), u"3.00E+09");
  EXPECT_EQ(str(qvFormatLength(3e10, 3, 1, 0, 0, 0)), u"3.0E+10");
  EXPECT_EQ(str(qvFormatLength(2e16, 2, 0, 0, 0, 0)), u"2.E+16");
  // The largest 32-bit signed integer still prints in full in mode 5, while 3e9 above goes to the
  // exponent form.
  EXPECT_EQ(str(qvFormatLength(2147483647.0, 5, 0, 0, 0, 0)), u"2147483647");
  EXPECT_EQ(str(qvFormatLength(1.5, 2, 2, 0, 0, u',')), u"1,50");
  EXPECT_EQ(str(qvFormatDecimalText(-0.5, 3, 4, u',')), u"-,5" u"00");
}

struct AngleCase {
  double radians;
  int mode, precision, zeroBits, unitModeFlag;
  const char16_t* expected;
};

// Angles in every angular unit; the texts read back to the angle they stand for.
TEST(UnitsText, AnglesInEveryUnitReadBack) {
  // 29 degrees 59.99999 minutes rounds to 60 seconds, which must carry through the minutes into
  // 30d0'0". Bearings count from north or south: 100 degrees, measured from east, is 10 past
  // north, so N10dW, and 200 is 70 short of south, so S70dW.
  const AngleCase cases[] = {
      {kPi / 4, 0, 2, 0, 0, u"45.00"},
      {kPi / 6, 0, 4, 8, 0, u"30"},
      {10.7 * kPi / 180, 1, 0, 0, 0, u"11d"},
      {10.5 * kPi / 180, 1, 2, 0, 0, u"10d30'"},
      {(10 + 30 / 60.0 + 15.5 / 3600) * kPi / 180, 1, 5, 0, 0, u"10d30'15.5\""},
      {(29 + 59.99999 / 60) * kPi / 180, 1, 4, 0, 0, u"30d0'0\""},
      {kPi / 2, 2, 1, 0, 0, u"100.0g"},
      {1.0, 3, 4, 0, 0, u"1.0000r"},
      {0.0, 4, 0, 0, 0, u"E"},
      {kPi / 2, 4, 0, 0, 0, u"N"},
      {kPi, 4, 0, 0, 0, u"W"},
      {3 * kPi / 2, 4, 0, 0, 0, u"S"},
      {-kPi / 2, 4, 0, 0, 0, u"S"},
      {kPi / 4, 4, 0, 0, 0, u"N45dE"},
      {kPi / 4, 4, 4, 0, 0, u"N45d0'0\"E"},
      {kPi / 4, 4, 4, 0, 1, u"N 45d0'0\" E"},
      {100 * kPi / 180, 4, 4, 0, 0, u"N10d0'0\"W"},
      {200 * kPi / 180, 4, 4, 0, 0, u"S70d0'0\"W"},
      {300 * kPi / 180, 4, 4, 0, 0, u"S30d0'0\"E"},
      {-kPi / 6, 0, 1, 0, 0, u"-30.0"},
  };
  for (const AngleCase& c : cases) {
    QvString text = qvFormatAngleText(c.radians, c.mode, c.precision, c.zeroBits, c.unitModeFlag, 0);
    SCOPED_TRACE(std::string(text.narrowText()));
    EXPECT_EQ(str(text), c.expected);
    // Bearings without seconds cannot be read (after a degree mark only minutes may follow).
    if (c.mode == 4 && c.precision < 3 && text.length() > 1) continue;
    // The parser answers within one turn, so -pi/6, printed as -30.0, is expected back as 330
    // degrees.
    double expected = std::fmod(c.radians + 2 * kPi, 2 * kPi);
    // Steps per degree of the last printed place: 10.7 degrees at precision 0 prints 11d, and the
    // 0.3 lost is allowed by a whole degree; with minutes the allowance is 1/60, with seconds
    // 1/3600.
    double steps = c.mode == 1 ? (c.precision == 0 ? 1 : c.precision <= 2 ? 60 : 3600) : 1e4;
    EXPECT_NEAR(qvParseAngle(text), expected, kPi / 180 / steps + 1e-9);
  }
}

TEST(UnitsText, DistancesReadInEveryForm) {
  // A number after feet needs no inch mark (1'6 is 18), numbers set apart by a space add up (1 2
  // is 3), and an e with nothing behind it is passed over (2e is 2), unlike 1e+, which is refused
  // below.
  const struct {
    const char16_t* text;
    double value;
  } cases[] = {
      {u"1'-2 1/2\"", 14.5}, {u"1'2-1/2\"", 14.5}, {u"1 1/2", 1.5},  {u"-3", -3.0},
      {u"  +2.5", 2.5},      {u"1.5e2", 150.0},    {u"2e", 2.0},     {u".5", 0.5},
      {u"1'6", 18.0},        {u"3/4\"", 0.75},     {u"12\"", 12.0},  {u"1 2", 3.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(QvString(c.text).narrowText()));
    EXPECT_DOUBLE_EQ(qvParseLength(c.text), c.value);
  }
}

TEST(UnitsText, AnglesReadInEveryForm) {
  // N100d passes east by 10 degrees: 90 - 100 = -10, which wraps to 350. In 10d30" the mark makes
  // the 30 seconds, where a bare 10d30 means minutes.
  const struct {
    const char16_t* text;
    double degrees;
  } cases[] = {
      {u"45", 45},         {u"N45d0'0\"E", 45}, {u"100g", 90},          {u"-90", 270},
      {u"10d30", 10.5},    {u"10d30'", 10.5},   {u"10d30\"", 10 + 30.0 / 3600},
      {u"e", 0},           {u"W", 180},         {u"S 30d0'0\" w", 240}, {u"45d", 45},
      {u"1.5r", 1.5 * 180 / kPi},               {u"370", 10},           {u"N100d0'0\"E", 350},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(QvString(c.text).narrowText()));
    EXPECT_NEAR(qvParseAngle(c.text), c.degrees * kPi / 180, 1e-12);
  }
}

TEST(UnitsText, MalformedTextsAreInvalidInput) {
  auto length = [](const char16_t* text) { qvParseLength(text); };
  auto angle = [](const char16_t* text) { qvParseAngle(text); };
  // The longest integer text in the table does not fit 64 bits, so it has to be refused before the
  // value can wrap into -10 to 10.
  auto integer = [](const char16_t* text) { qvParseIntInRange(text, -10, 10); };
  auto color = [](const char16_t* text) {
    QvCmColor c;
    qvColorFromText(text, c);
  };
  const struct {
    void (*read)(const char16_t*);
    const char16_t* text;
  } cases[] = {
      {length, u""},        {length, u"3'"},        {length, u"1 1/0"},     {length, u"abc"},
      {length, u"1.5x"},    {length, u"1'2\"x"},    {length, u"1/2/3"},     {length, u"1e+"},
      {angle, u"N45dE"},    {angle, u"Ex"},         {angle, u"N45X"},       {angle, u"10d30'15"},
      {angle, u""},         {angle, u"45q"},        {angle, u"d"},          {integer, u"11"},
      {integer, u"1x"},     {integer, u""},         {integer, u"-"},        {integer, u"99999999999999999999"},
      {color, u"257"},      {color, u"RGB:1,2"},    {color, u"RGB:1,2,256"}, {color, u"PINK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(QvString(c.text).narrowText()));
    EXPECT_EQ(codeOf(c.read, c.text), eQvInvalidInput);
  }
}

TEST(UnitsText, TokensSplitAtOneSeparatorAndIntegersTakeTheirSigns) {
  QvString text = u"1,,3";
  // The token is cut off the front of text together with one separator, so the second comma yields
  // an empty token; with no separator left, the rest is taken and text ends up empty.
  EXPECT_EQ(str(qvSplitToken(text, u",")), u"1");
  EXPECT_EQ(str(text), u",3");
  EXPECT_EQ(str(qvSplitToken(text, u",")), u"");
  EXPECT_EQ(str(qvSplitToken(text, u",")), u"3");
  EXPECT_TRUE(text.isEmpty());
  EXPECT_EQ(qvParseIntInRange(u"-7", -10, 10), -7);
  EXPECT_EQ(qvParseIntInRange(u"+10", -10, 10), 10);
}

TEST(UnitsText, ColoursAsText) {
  QvCmColor color;
  const struct {
    const char16_t* text;
    const char16_t* back;
  } cases[] = {
      {u"\"red\"", u"1"},           {u"bylayer", u"BYLAYER"}, {u"ByBlock", u"BYBLOCK"},
      {u"RGB:10,20,30", u"RGB:10,20,30"}, {u"7,extra", u"7"},       {u"magenta", u"6"},
  };
  for (const auto& c : cases) {
    qvColorFromText(c.text, color);
    EXPECT_EQ(str(qvColorToText(color)), c.back);
  }
  qvColorFromText(u"RGB:10,20,30", color);
  EXPECT_TRUE(color.isByColor());
  EXPECT_EQ(color.blue(), 30);
  EXPECT_EQ(codeOf([](const char16_t* text) {
              QvCmColor refused(kQvColorByBlock);
              qvColorFromText(text, refused);
            }, u"PINK"), eQvInvalidInput);
  // color still holds 10,20,30 here; the refusal itself is checked above, so the catch only keeps
  // it from ending the test.
  try {
    qvColorFromText(u"PINK", color);
  } catch (const QvError&) {
  }
  EXPECT_TRUE(color.isByColor()) << "a refused text leaves the colour as it was";
}

}  // namespace units_text_tests
