#include "frontend/pdf/pdf_format.h"

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct NumberCase {
  double value;
  int decimals;
  const char* text;
};

TEST(PdfFormat, NumbersAreCompactAndLocaleFree) {
  // A decimal comma must never reach the PDF, whatever the process locale says.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  const NumberCase cases[] = {
      {0, 3, "0"},           {-0.0, 3, "0"},         {-0.0001, 3, "0"},
      {1, 3, "1"},           {12.5, 3, "12.5"},      {-3.25, 3, "-3.25"},
      {0.1, 3, "0.1"},       {595.2755737, 3, "595.276"}, {841.89, 3, "841.89"},
      {2.0005, 3, "2.001"},  {1.0 / 255, 4, "0.0039"}, {0.99999, 3, "1"},
      {123456789.0, 3, "123456789"}, {1e20, 3, "100000000000000000000"},
      {-1e20, 2, "-100000000000000000000"}, {7.75, 0, "8"},
      {0.0016233816, 8, "0.00162338"}, {-0.000306123456, 9, "-0.000306123"}, {1.5, 12, "1.5"},
      // Halves round away from zero; the largest double below a half does not round up.
      {2.5, 0, "3"},         {-2.5, 0, "-3"},        {-0.5, 0, "-1"},
      {0.49999999999999994, 0, "0"}, {-0.49999999999999994, 0, "0"},
      {4503599627370495.5, 0, "4503599627370496"},  {-0.0125, 3, "-0.013"},
      // Eight decimals (a form's scale): halves of the last digit, a carry into the whole
      // part, zero of either sign, a whole part of eight digits and one past the fixed range.
      {5e-9, 8, "0.00000001"}, {-5e-9, 8, "-0.00000001"}, {-4.9999e-9, 8, "0"},
      {-0.0, 8, "0"},          {0.999999995, 8, "1"},      {-9.999999995, 8, "-10"},
      {0.123456785, 8, "0.12345679"}, {0.1, 8, "0.1"},     {-0.0016, 8, "-0.0016"},
      {12345678.87654321, 8, "12345678.87654321"}, {1e15, 8, "1000000000000000"},
  };
  for (const NumberCase& c : cases) {
    std::string out;
    AppendPdfNumber(out, c.value, c.decimals);
    EXPECT_EQ(out, c.text) << c.value << " with " << c.decimals << " decimals";
  }
  std::setlocale(LC_ALL, "C");
}

// The text of v with `decimals` decimals made the plain way: v scaled and rounded half away
// from zero, its digits split by the point, trailing zeros dropped.
std::string PlainNumber(double v, int decimals) {
  const double rounded = std::round(v * std::pow(10.0, decimals));
  if (rounded == 0) return "0";
  std::string digits = std::to_string(static_cast<uint64_t>(std::fabs(rounded)));
  const auto places = static_cast<size_t>(decimals);
  if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
  std::string text = digits.substr(0, digits.size() - places) + "." + digits.substr(digits.size() - places);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return (rounded < 0 ? "-" : "") + text;
}

// Every count of decimals (one and three have ways of their own) over values of every length,
// on and beside the half-way points, against the plain way; the text written in place (by
// PutPdfCoordinate too for three) is the appended text, and the end returned is its end.
TEST(PdfFormat, NumbersWrittenInPlaceAreThePlainText) {
  std::vector<double> values = {0.0005, -0.0005, 0.0004999, 0.0015, 0.001, 0.01, 0.1, 0.999,
                                0.9995, 1.0005, 99.9999, 1000.5, -123.4565, 8.99e12, -8.99e12,
                                123456789.125, 0.25, 4503599627.3704995,
                                // the rounding edges of eight decimals, zero of either sign,
                                // whole parts of one to eight digits and beyond the fixed range
                                5e-9, -5e-9, 1.5e-8, 4.9999e-9, 0.123456785, 0.999999995,
                                -0.999999995, 9.999999995, 99.99999999, 0.0, -0.0, 1e-12,
                                12345678.12345678, -89999999.99999999, 90000000.5, 1e15, -1e15,
                                // whole parts that gain a digit as they round
                                9.9995, -99.9995, 999.9995, 9999.9995, -9999.9994, 9999.999, 10, 100,
                                1000, -0.0015, 0.0025,
                                // tenths: halves, whole parts of one to four digits and those
                                // that gain a digit as they round
                                0.05, -0.05, 0.04999, 9.95, -99.95, 999.95, 999.94, -9999.94,
                                1234.5, 100.05};
  uint64_t seed = 99;  // a fixed sequence
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    const double unit = static_cast<double>(seed >> 11) / 9007199254740992.0;  // [0, 1)
    const int digits = static_cast<int>(seed % 14);
    values.push_back((unit - 0.5) * std::pow(10.0, digits));
    values.push_back(std::round(unit * 2e6) / 2000.0 + 0.0005);  // thousandths and halves
  }
  for (int decimals = 0; decimals <= 9; ++decimals) {
    for (const double v : values) {
      if (!(std::fabs(v * std::pow(10.0, decimals)) < 9.0e15)) continue;
      std::string appended;
      AppendPdfNumber(appended, v, decimals);
      ASSERT_EQ(appended, PlainNumber(v, decimals)) << v << " with " << decimals << " decimals";
      char room[kMostPdfNumberChars + 1];
      std::memset(room, '#', sizeof room);
      const char* end = PutPdfNumber(room, v, decimals);
      ASSERT_EQ(std::string(static_cast<const char*>(room), end), appended);
      if (decimals == 3) {
        end = PutPdfCoordinate(room, v);
        ASSERT_EQ(std::string(static_cast<const char*>(room), end), appended);
      }
    }
  }
}

// A count of tenths is written as its value in tenths is: on both sides of the short way's
// range, at the ends of 32 bits and over a fixed sequence of every length.
TEST(PdfFormat, TenthsWrittenFromTheirCountAreTheirValuesText) {
  std::vector<int32_t> counts = {0, 1, -1, 9, 10, -10, 99, 995, 9999, 10000, 99998, -99998, 99999, -99999,
                                 100000, -100000, 123456789, std::numeric_limits<int32_t>::max(),
                                 std::numeric_limits<int32_t>::min()};
  uint64_t seed = 5;  // a fixed sequence
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    const int64_t magnitude = static_cast<int64_t>(seed >> 32) & ((int64_t{1} << (seed % 32)) - 1);
    counts.push_back(static_cast<int32_t>(seed & 1 ? -magnitude : magnitude));
  }
  for (const int32_t count : counts) {
    std::string expected;
    AppendPdfNumber(expected, static_cast<double>(count) / 10, 1);
    char room[kMostPdfNumberChars + 1];
    const char* end = PutPdfTenthsOf(room, count);
    ASSERT_EQ(std::string(static_cast<const char*>(room), end), expected) << count << " tenths";
  }
}

// The rounding of glyph units is std::round's to the last bit and the sign of zero.
TEST(PdfFormat, RoundingHalfAwayIsTheLibrarysRound) {
  std::vector<double> values = {0.5, -0.5, 1.5, -2.5, 0.49999999999999994, -0.49999999999999994,
                                -0.3, -0.0, 0.0, 4503599627370495.5, -4503599627370495.5,
                                4503599627370496.0, 9007199254740993.0, 1e300, -1e300,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::denorm_min()};
  uint64_t seed = 7;  // a fixed sequence
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    const double unit = static_cast<double>(seed >> 11) / 9007199254740992.0;  // [0, 1)
    values.push_back((unit - 0.5) * std::pow(10.0, static_cast<int>(seed % 18)));
    values.push_back(std::round(unit * 2e6) / 2 - 5e5);  // halves
  }
  for (const double v : values) {
    const double rounded = RoundHalfAway(v);
    ASSERT_EQ(rounded, std::round(v)) << v;
    ASSERT_EQ(std::signbit(rounded), std::signbit(std::round(v))) << v;
  }
  EXPECT_TRUE(std::isnan(RoundHalfAway(std::numeric_limits<double>::quiet_NaN())));
}

TEST(PdfFormat, NamesEscapeDelimitersAndNonAscii) {
  const std::pair<const char*, const char*> cases[] = {
      {"Title", "/Title"},
      {"My Key", "/My#20Key"},
      {"a/b#c", "/a#2Fb#23c"},
      {"\xC3\xA9", "/#C3#A9"},
  };
  for (const auto& [name, text] : cases) {
    std::string out;
    AppendPdfName(out, name);
    EXPECT_EQ(out, text);
  }
}

TEST(PdfFormat, TextStringsAreLiteralAsciiOrUtf16WithMark) {
  const std::pair<std::string, const char*> cases[] = {
      {"Plan A", "(Plan A)"},
      {"a(b)c\\d", "(a\\(b\\)c\\\\d)"},
      {std::string("tab\tnul") + '\0', "(tab\\011nul\\000)"},
      {"", "()"},
      {"\xC3\xA9t\xC3\xA9", "<FEFF00E9007400E9>"},              // été
      {"\xE5\x9B\xB3", "<FEFF56F3>"},                              // 図
      {"\xF0\x9F\x98\x80", "<FEFFD83DDE00>"},                      // U+1F600, surrogate pair
      {"x\xFFy", "<FEFF0078FFFD0079>"},                            // stray byte
      {"\xE5\x9B", "<FEFFFFFDFFFD>"},                              // truncated sequence
      {"\xC0\xAF", "<FEFFFFFD>"},                                  // overlong "/"
      {"\xED\xA0\x80", "<FEFFFFFD>"},                              // encoded surrogate
  };
  for (const auto& [text, pdf] : cases) {
    std::string out;
    AppendPdfTextString(out, text);
    EXPECT_EQ(out, pdf) << text;
  }
}

TEST(PdfFormat, DatesAreUtcPdfDates) {
  const std::pair<std::time_t, const char*> cases[] = {
      {0, "D:19700101000000Z"},
      {951782400, "D:20000229000000Z"},
      {1798761599, "D:20261231235959Z"},
  };
  for (const auto& [time, text] : cases) EXPECT_EQ(FormatPdfDate(time), text);
}

}  // namespace
