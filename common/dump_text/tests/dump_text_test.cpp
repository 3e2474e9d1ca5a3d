// The value spellings of the drawing dumps: reals with nine places and no negative zero,
// texts with their exact bytes on one line, handles in hexadecimal.
#include "common/dump_text/dump_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(DumpTextSpelling, Reals) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0.000000000"},        {-0.0, "0.000000000"},         {-1e-12, "0.000000000"},
      {1.5, "1.500000000"},        {-2.25, "-2.250000000"},       {2.0 / 3.0, "0.666666667"},
      {1e20, "100000000000000000000.000000000"},                  {-1e-9, "-0.000000001"},
      {std::numeric_limits<double>::infinity(), "inf"},           {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(dumpReal(c.value), c.text) << c.text;
  const double point[] = {1, -0.0, 3};
  EXPECT_EQ(dumpReals(point, 3), "1.000000000 0.000000000 3.000000000");
  EXPECT_EQ(dumpInteger(-32768), "-32768");
}

TEST(DumpTextSpelling, TextsKeepTheirBytesOnOneLine) {
  struct Case {
    const char* text;
    size_t capacity;
    const char* dumped;
  };
  const Case cases[] = {
      {"Standard", 16, "\"Standard\""},
      {"", 16, "\"\""},
      {"a\"b\\c", 16, "\"a\\x22b\\x5Cc\""},
      {"line\nbreak\t", 16, "\"line\\x0Abreak\\x09\""},
      {"\xC4\x7F", 16, "\"\\xC4\\x7F\""},
      {"ABCDEFGH", 4, "\"ABCD\""},  // a full field without a terminator stops at its end
  };
  for (const Case& c : cases) EXPECT_EQ(dumpText(c.text, c.capacity), c.dumped) << c.dumped;
  EXPECT_EQ(dumpText(nullptr, 8), "\"\"");
}

TEST(DumpTextSpelling, HandlesInUpperCaseHexadecimal) {
  EXPECT_EQ(dumpHandle(0), "0");
  EXPECT_EQ(dumpHandle(0x10A), "10A");
  EXPECT_EQ(dumpHandle(0xFF00000000000001ull), "FF00000000000001");
}

}  // namespace
