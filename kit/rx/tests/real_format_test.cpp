/*
 * Checks the conversions between doubles and text in both directions. Fixed tables pin the
 * formatter, the digit generator beneath such formatting and the parser. The parser is then
 * compared with a second, simpler reader over hand-picked and random texts, and a last test sends
 * random doubles through the formatter and back. Parsed results are compared by their bits where
 * the sign of zero or the last digit matters, and errno is cleared before each call whose error is
 * checked.
 */
#include "kit/rx/real_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "kit/rx/real_digits.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(RealFormat, FormatsTheDocumentedCasesExactly) {
  struct Case {
    char letter;
    double value;
    // Counts places after the point for 'f' and 'e' but significant digits for 'g': 1234.5678 with
    // 'f' and 2 gives 1234.57, while 123456789 with 'g' and 6 gives 1.23457e+008.
    int precision;
    // Changes how 'g' treats trailing zeros: zero at precision 6 is "0" in style 0 and "0.0" in
    // style 2. Style 1 does not fill up every value: 0.0001 becomes 0.000100000, yet 1.5 stays
    // 1.5.
    int style;
    const char* text;
  } cases[] = {
      {'f', 0.1, 20, 0, "0.10000000000000000000"},  // shortest digits, then zeros
      {'f', 0.7, 0, 0, "1"},
      {'f', 0.3, 0, 0, "0"},
      {'f', -0.0, 2, 0, "-0.00"},
      {'f', 2.5, 0, 0, "2"},
      {'f', 3.5, 0, 0, "4"},
      {'f', 0.05, 1, 0, "0.1"},  // the double is a little above 0.05
      {'f', 1234.5678, 2, 0, "1234.57"},
      {'f', 1e21, 1, 0, "1000000000000000000000.0"},
      {'f', 0.000123, 3, 0, "0.000"},
      {'E', 12345.678, 3, 0, "1.235E+004"},
      {'e', 1e-300, 0, 0, "1.e-300"},
      {'e', 1.0, 0, 0, "1.e+000"},
      {'e', 0.0, 2, 0, "0.00e+000"},
      {'e', -1.5e308, 4, 0, "-1.5000e+308"},
      {'g', 100000.0, 6, 0, "100000"},
      {'g', 1000000.0, 6, 0, "1e+006"},
      {'g', 0.0001, 6, 0, "0.0001"},
      {'g', 0.00001, 6, 0, "1e-005"},
      {'g', 123456789.0, 6, 0, "1.23457e+008"},
      {'g', 2.5, 1, 0, "2"},
      {'g', 3.5, 1, 0, "4"},
      {'g', 0.0, 6, 0, "0"},
      {'g', 0.0, 6, 2, "0.0"},
      {'g', 0.0, 3, 1, "0.00"},
      {'g', 1.5, 6, 1, "1.5"},
      {'g', 100000.0, 6, 1, "100000."},
      {'g', 0.0001, 6, 1, "0.000100000"},
      {'g', 1e10, 6, 1, "1.00000e+010"},
      {'G', 1e10, 6, 2, "1.0E+010"},
      {'G', 0.1, 16, 1, "0.1000000000000000"},
      {'G', 12.0, 16, 2, "12.0"},
      {'f', -kInfinity, 2, 0, "-Infinity"},
      {'e', -kInfinity, 2, 0, "-Infinity"},
      {'g', -kInfinity, 2, 0, "-Infinity"},
      {'g', std::numeric_limits<double>::quiet_NaN(), 6, 0, "NaN"},
      {'f', -std::numeric_limits<double>::quiet_NaN(), 6, 0, "-NaN"},
  };
  // Exact halves go to the even digit (2.5 gives 2, 3.5 gives 4), and exponents have at least
  // three digits.
  for (const Case& c : cases) {
    EXPECT_EQ(qvFormatRealText(c.letter, c.value, c.precision, c.style), c.text)
        << c.letter << " " << c.value << " " << c.precision << " " << c.style;
  }
  EXPECT_EQ(qvText(qvFormatGeneral('G', 1e10, 6, 2)), u"1.0E+010");
}

TEST(RealFormat, BuffersTooSmallAndBadArgumentsAreRefused) {
  char buffer[8];
  // The length returned leaves out the closing zero.
  EXPECT_EQ(qvFormatRealChars(buffer, sizeof buffer, 'f', 2.25, 2, 0), 4u);
  EXPECT_STREQ(buffer, "2.25");
  // This text would be 2.250000e+000, 13 characters and a closing zero, too long for the 8 in the
  // buffer.
  EXPECT_EQ(qvCodeThrownBy([&] { qvFormatRealChars(buffer, sizeof buffer, 'e', 2.25, 6, 0); }),
            eQvInvalidInput);
  // A refused call leaves an empty string, not the start of a number.
  EXPECT_STREQ(buffer, "");
  // Zero is refused for 'g' only, as 'f' and 'e' take it in the table above.
  struct Bad {
    char letter;
    int precision;
  } bad[] = {{'x', 3}, {'f', -1}, {'g', 0}, {'e', 100000}};
  for (const Bad& b : bad)
    EXPECT_EQ(qvCodeThrownBy([&] { qvFormatRealText(b.letter, 1.0, b.precision, 0); }),
              eQvInvalidInput)
        << b.letter << b.precision;
}

TEST(RealDigits, ModesGiveCorrectlyRoundedOrShortestDigits) {
  struct Case {
    double value;
    int mode;
    // Mode 2 reads this as significant digits and mode 3 as places after the point, so 0.1 gives
    // 25 digits for a count of 25 and 20 for a count of 20. Mode 0 gives the shortest digits even
    // with a count of 0.
    int count;
    const char* digits;
    // Where the point falls, counted from the start of the digits: 123.456 is "123456" with 3, and
    // 0.1 is "1" with 0. Infinity is marked by 9999.
    int decpt;
  } cases[] = {
      {0.1, 5, 40, "1", 0},  // a large count: still the shortest digits
      {1.0 / 3, 5, 100, "3333333333333333", 0},
      {0.1, 2, 25, "1000000000000000055511151", 0},
      {0.1, 3, 20, "10000000000000000555", 0},  // the exact double, rounded
      {2.5, 2, 1, "2", 1},
      {0.3, 5, 0, "", 0},
      {0.0, 2, 5, "0", 1},
      {123.456, 0, 0, "123456", 3},
      {123.456, 4, 2, "12", 3},
      {123.456, 4, 9, "123456", 3},
      {kInfinity, 2, 3, "Infinity", 9999},
  };
  for (const Case& c : cases) {
    int decpt = 0;
    // Starts at a value the call never gives here, so the check for 0 proves that it was written.
    int sign = -1;
    char* end = nullptr;
    char* digits = qvRealToDigits(c.value, c.mode, c.count, &decpt, &sign, &end);
    EXPECT_STREQ(digits, c.digits) << c.value << " mode " << c.mode;
    EXPECT_EQ(decpt, c.decpt) << c.value << " mode " << c.mode;
    EXPECT_EQ(sign, 0);
    EXPECT_EQ(end, digits + std::strlen(digits));
    // The caller owns the digits and gives them back, after the last check that reads them.
    qvFreeDigits(digits);
  }
  int decpt = 0;
  int sign = 0;
  // Negative zero compares equal to zero, so its sign shows only through this output. The end
  // pointer may be null.
  qvFreeDigits(qvRealToDigits(-0.0, 2, 3, &decpt, &sign, nullptr));
  EXPECT_EQ(sign, 1);
}

TEST(RealParse, TextsReadAsTheirCorrectlyRoundedDoubles) {
  struct Case {
    const char* text;
    double value;
    // Zero means that no number was found, even if blanks or a sign came first. An exponent mark
    // without digits is left unread, so "1e+" uses one character.
    int used;  // characters up to the end position
  } cases[] = {
      {"  -1.5e3xyz", -1500.0, 8},
      {"+", 0.0, 0},
      {"1e", 1.0, 1},
      {"1e+", 1.0, 1},
      {"0x10", 0.0, 1},
      {"\t\n\v\f\r 7", 7.0, 7},
      {".5", 0.5, 2},
      {"5.", 5.0, 2},
      {"-.", 0.0, 0},
      {"inf", 0.0, 0},
      {"NaN", 0.0, 0},
      {"1E-2", 0.01, 4},
      {"2e0000000000000000001", 20.0, 21},  // leading zeros of the exponent do not count
      {"1e-400", 0.0, 6},
      {"0.0001e-999999999", 0.0, 17},
      {"123456789012345678901234567890", 123456789012345678901234567890.0, 30},
  };
  for (const Case& c : cases) {
    const char* end = nullptr;
    EXPECT_EQ(qvTextToReal(c.text, &end), c.value) << c.text;
    EXPECT_EQ(end - c.text, c.used) << c.text;
  }
  errno = 0;
  EXPECT_EQ(qvTextToReal("1e400"), kInfinity);
  EXPECT_EQ(errno, ERANGE);
  // The small leading digits do not save this from overflow, nor do the large ones below from
  // underflow.
  EXPECT_EQ(qvTextToReal("-0.001e99999"), -kInfinity);
  EXPECT_EQ(qvTextToReal("100000e-99999"), 0.0);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(qvTextToReal("0.1")), 0x3FB999999999999Aull);

  const char16_t* wideEnd = nullptr;
  const char16_t* wide = u" 2.5\u00e9";
  EXPECT_EQ(qvWideTextToReal(wide, &wideEnd), 2.5);
  EXPECT_EQ(wideEnd - wide, 4);
  EXPECT_EQ(qvParseReal(QvString(u"\u00a0 3")), 0.0);  // only the listed blanks are skipped
  EXPECT_EQ(qvParseReal(QvString(u"-4.25e1")), -42.5);
  EXPECT_EQ(qvParseRealAnsi(QvAnsiString("12abc")), 12.0);
}

// The simple form of reading a number: its digits and point copied into a text of their own
// with the exponent as a plain number (clamped to 19,999), read by std::from_chars; the end
// position and errno as qvTextToReal gives them.
double rebuiltTextToReal(const char* text, const char** end) {
  const char* at = text;
  while (*at == ' ' || (*at >= '\t' && *at <= '\r')) ++at;
  const bool negative = *at == '-';
  if (*at == '-' || *at == '+') ++at;
  // std::from_chars takes neither leading blanks nor a plus sign, so both are passed over first
  // and the sign is put back on return.
  std::string number;
  // Estimates the decimal size of the number: 123.4 gives 3 and 0.001 gives -2. It is used only to
  // tell overflow from underflow.
  long leadingPower = 0;
  bool sawDigit = false, sawSignificant = false, sawPoint = false;
  for (;; ++at) {
    if (*at >= '0' && *at <= '9') {
      sawDigit = true;
      number += *at;
      // Has to come before the two counts, so that the first nonzero digit counts before the point
      // and no longer lowers the power after it.
      sawSignificant = sawSignificant || *at != '0';
      if (!sawPoint && sawSignificant) ++leadingPower;
      if (sawPoint && !sawSignificant) --leadingPower;
    } else if (*at == '.' && !sawPoint) {
      sawPoint = true;
      number += '.';
    } else {
      break;
    }
  }
  // Without a digit the end goes back to the very start, before blanks and sign.
  if (!sawDigit) {
    *end = text;
    return 0.0;
  }
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // The exponent is taken only if a digit follows. at[2] is read only when at[1] is a sign, so the
  // test never looks past the closing zero.
  if ((*at == 'e' || *at == 'E') && (digit(at[1]) || ((at[1] == '+' || at[1] == '-') && digit(at[2])))) {
    const bool negativePower = at[1] == '-';
    at += 1 + (at[1] == '+' || at[1] == '-');
    long power = 0;
    // Clamping at each step keeps the sum small however many digits follow: 20021 goes 2, 20, 200,
    // 2002, 19999.
    for (; digit(*at); ++at) power = std::min(19999L, power * 10 + (*at - '0'));
    number += (negativePower ? "e-" : "e") + std::to_string(power);
    leadingPower += negativePower ? -power : power;
  }
  *end = at;
  double value = 0.0;
  // std::from_chars reports both directions with the same error and leaves the value as it was, so
  // the estimate picks infinity or zero. For 0.001e99999 it is -2 + 19999, above zero.
  if (std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc::result_out_of_range) {
    errno = ERANGE;
    value = leadingPower > 0 ? kInfinity : 0.0;
  }
  // Negating also turns a zero into -0.0, which the comparison by bits expects for "-0".
  return negative ? -value : value;
}

// Texts of every form read as their simple form does: the same bits (the sign of zero too), the
// same end and the same errno. Hand-picked texts (signs, exponent forms, many digits, halfway
// cases, the exponent clamp, bad input) and random ones built from the same pieces.
TEST(RealParse, TextsReadAsTheirSimpleFormReadsThem) {
  std::vector<std::string> texts = {
      "0", "-0", "+0.0", "-.0e5", "  12.5", "\t-3", "+-1", "--2", "-+3", ".", "-.", ".e5", "e5",
      "1.", "1.e3", "1.5E+05", "1.5e-0007", "7E", "7e+", "7e-x", "2.5e3.5", "1..2", "0x1p3",
      "9007199254740993", "9007199254740992.5", "9007199254740993.0000000000000000000001",
      "0.30000000000000004441", "2.4703282292062327e-324", "2.4703282292062328e-324",
      "4.9406564584124654e-324", "1.7976931348623157e308", "1.7976931348623158e308",
      "1.797693134862315807e308", "179769313486231580793728971405301e276", "1e308", "1e309",
      "-1e309", "1e-400", "-1e-400", "0.000001e-317", "1e19999", "1e20000", "1e0000000000000000019999",
      "0.0000000000000000000001e20021", "100000e-99999", "1e-19999", "0e99999", "000000000001.5",
      "123456789012345678901234567890123456789", "0.1000000000000000055511151231257827",
      "1234.5678901234567", "-1234.5678901234567E-003", "1e2x", "inf", "nan", "Infinity", "",
  };
  // The fixed seed gives the same build the same texts on each run, so a failure can be repeated.
  std::mt19937_64 random(20261230);
  const auto pick = [&](std::initializer_list<const char*> pieces) {
    return std::string(pieces.begin()[random() % pieces.size()]);
  };
  // May give no digits at all, which makes texts such as "-." and "e5" turn up among the random
  // ones.
  const auto digits = [&](std::size_t most) {
    std::string out;
    for (std::size_t n = random() % (most + 1); n > 0; --n) out += char('0' + random() % 10);
    return out;
  };
  for (int i = 0; i < 200000; ++i) {
    std::string text = pick({"", "", " ", "\n "}) + pick({"", "", "-", "+", "--"}) + digits(22);
    if (random() % 3 != 0) text += "." + digits(22);
    // About a quarter of the exponents may have up to seven digits, enough to pass the clamp; the
    // rest stay within three.
    if (random() % 2 != 0) text += pick({"e", "E"}) + pick({"", "+", "-", "+-"}) + digits(random() % 4 == 0 ? 7 : 3);
    text += pick({"", "", "x", ".", "e", "5"});
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    const char* end = nullptr;
    const char* simpleEnd = nullptr;
    errno = 0;
    const double value = qvTextToReal(text.c_str(), &end);
    // Saved at once, since errno is cleared again for the second reader.
    const int error = errno;
    errno = 0;
    const double simple = rebuiltTextToReal(text.c_str(), &simpleEnd);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(simple)) << text;
    ASSERT_EQ(end, simpleEnd) << text;
    ASSERT_EQ(error, errno) << text;
  }
}

TEST(RealParse, SeventeenSignificantDigitsReadBackToTheSameBits) {
  std::mt19937_64 random(20261214);
  for (int i = 0; i < 1000000; ++i) {
    // Random bits reach every size of double, the subnormal ones included; infinities and NaN are
    // left out because their texts do not read back as numbers.
    double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    // One digit before the point and 16 after it make the 17 that identify any double.
    const std::string text = qvFormatExponentText('e', value, 16);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(qvTextToReal(text.c_str())),
              std::bit_cast<std::uint64_t>(value))
        << text;
  }
}

}  // namespace
