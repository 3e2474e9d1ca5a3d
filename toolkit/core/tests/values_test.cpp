// Handles, hexadecimal text, version indexes, dates and angles.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <numbers>
#include <string>

#include "toolkit/core/angles.h"
#include "toolkit/core/datetime.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/core/version.h"

namespace {
HctHandle handleFromValue(uint64_t value) { return hctHandleFromU64(value); }
}  // namespace

// The result tells a normal step (1) from a wrap (0). The wrap still writes the handle, which
// becomes zero, so a caller has to look at the result. A null pointer also gives 0.
TEST(HandleOps, IncrementCarriesAndWraps) {
  const std::tuple<uint64_t, uint64_t, int16_t> cases[] = {
      {0x00000000000000FFull, 0x0000000000000100ull, 1},
      {0x0000000000000001ull, 0x0000000000000002ull, 1},
      {0x00FFFFFFFFFFFFFFull, 0x0100000000000000ull, 1},
      {0xFFFFFFFFFFFFFFFEull, 0xFFFFFFFFFFFFFFFFull, 1},
      {0xFFFFFFFFFFFFFFFFull, 0, 0},
  };
  for (auto [before, after, result] : cases) {
    HctHandle handle = handleFromValue(before);
    EXPECT_EQ(hctHandleIncrement(&handle), result) << before;
    EXPECT_EQ(hctHandleToU64(handle), after) << before;
  }
  EXPECT_EQ(hctHandleIncrement(nullptr), 0);
}

// The OR is stored in its first operand. Significant bytes are counted up from the lowest byte to
// the highest one that is not zero, so 0x00FF000000000000 has 7 although six of them are zero.
TEST(HandleOps, OrAndSignificantBytes) {
  HctHandle a = handleFromValue(0x1200000000000034ull);
  HctHandle b = handleFromValue(0x0000000000005600ull);
  hctHandleOr(&a, &b);
  EXPECT_EQ(hctHandleToU64(a), 0x1200000000005634ull);
  const std::pair<uint64_t, int16_t> cases[] = {
      {0x1234, 2}, {0, 0}, {1, 1}, {0x0100000000000000ull, 8}, {0x00FF000000000000ull, 7},
  };
  for (auto [value, bytes] : cases) {
    HctHandle handle = handleFromValue(value);
    EXPECT_EQ(hctHandleSignificantBytes(&handle), bytes) << value;
  }
}

TEST(HexText, DigitsBytesAndHandles) {
  // A character that is no digit gives 0, the same as '0', so the result cannot be used to
  // validate text.
  const std::pair<char, int16_t> digits[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'f', 15}, {'g', 0}, {' ', 0}};
  for (auto [digit, value] : digits) EXPECT_EQ(hctHexDigitValue(digit), value) << digit;
  // An odd number of digits rounds up: three digits need two bytes.
  EXPECT_EQ(hctHexByteCount("1A2"), 2);
  EXPECT_EQ(hctHexByteCount("1A2B"), 2);
  EXPECT_EQ(hctHexByteCount(""), 0);

  uint8_t bytes[4] = {};
  int32_t count = -1;
  // The odd digit goes alone into the first byte, as if the text were "01A2"; pairing from the
  // left would give 0x1A first.
  EXPECT_EQ(hctHexToBytes("1A2", bytes, sizeof bytes, &count), 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(bytes[0], 0x01);
  EXPECT_EQ(bytes[1], 0xA2);
  uint8_t small[2] = {};
  // On overflow the call fails, yet the bytes that fit are written and count gives their number:
  // AA and BB stay, CC is dropped.
  EXPECT_EQ(hctHexToBytes("AABBCC", small, sizeof small, &count), 0);  // never past the buffer
  EXPECT_EQ(count, 2);
  EXPECT_EQ(small[1], 0xBB);

  struct Case {
    const char* text;
    int16_t result;
    uint64_t value;
  };
  const Case handles[] = {
      {"1A2", 1, 0x1A2},
      {"ffffffffffffffff", 1, 0xFFFFFFFFFFFFFFFFull},
      {"00000000000000000000C5", 1, 0xC5},
      {"", 1, 0},
      {"10000000000000000", 0, 0},  // 9 bytes: refused
      {"0", 1, 0},
      {"000", 1, 0},
      {"2F", 1, 0x2F},
      {"abcdef0123456789", 1, 0xABCDEF0123456789ull},
      {"0abcdef0123456789", 1, 0xABCDEF0123456789ull},  // a leading zero does not count
      {"G1", 1, 0x01},  // a character that is no digit counts as 0
      {"1 2", 1, 0x102},
  };
  for (const Case& c : handles) {
    // Starting from 0x77 shows that the handle is written in every case: refused text leaves it
    // zero, and so does empty text, which counts as success. Only the result tells the two apart.
    HctHandle handle = handleFromValue(0x77);
    EXPECT_EQ(hctHexToHandle(c.text, &handle), c.result) << c.text;
    EXPECT_EQ(hctHandleToU64(handle), c.value) << c.text;
  }
}

// A version name must match whole and in upper case; anything else, null included, gives -1. Index
// 4 is the border for the older layout: it counts as older only when the second argument is 1,
// while index 3 does so with 0.
TEST(Versions, IndexAndOlderLayout) {
  const std::pair<const char*, int16_t> cases[] = {
      {"AC1002", 0}, {"AC1009", 4}, {"AC1015", 7}, {"AC1013", -1}, {"AC1018", -1},
      {"ac1015", -1}, {"AC10150", -1}, {"", -1}, {nullptr, -1},
  };
  for (auto [text, index] : cases) EXPECT_EQ(hctVersionIndex(text), index) << (text ? text : "null");
  HctDrawing drawing{};
  drawing.versionIndex = 3;
  EXPECT_EQ(hctIsPreR11Drawing(&drawing, 0), 1);
  drawing.versionIndex = 4;
  EXPECT_EQ(hctIsPreR11Drawing(&drawing, 0), 0);
  EXPECT_EQ(hctIsPreR11Drawing(&drawing, 1), 1);
  EXPECT_STRNE(hctToolkitVersion(), "");
}

TEST(Dates, JulianDaysBothWays) {
  struct Case {
    int16_t day, month, year;
    int32_t julian;
  };
  // The pairs around the end of February pin the leap year rule: 2000 has a 29th, so 1 March is
  // 2451605, while in 2100 the day after 28 February is already 1 March. 15 October 1582 is the
  // first day of the Gregorian calendar.
  const Case cases[] = {
      {1, 1, 2000, 2451545}, {31, 12, 1999, 2451544}, {29, 2, 2000, 2451604},
      {1, 3, 2000, 2451605}, {1, 1, 1990, 2447893},   {28, 2, 2100, 2488128},
      {1, 3, 2100, 2488129}, {15, 10, 1582, 2299161},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hctJulianDay(c.day, c.month, c.year), c.julian) << c.julian;
    int16_t day = 0, month = 0, year = 0;
    hctJulianToDate(c.julian, &day, &month, &year);
    EXPECT_EQ(day, c.day) << c.julian;
    EXPECT_EQ(month, c.month) << c.julian;
    EXPECT_EQ(year, c.year) << c.julian;
  }
  int16_t day = 0;
  // Null outputs are allowed. No result is checked, as the year, in the millions, would not fit an
  // int16_t; the call only has to return.
  hctJulianToDate(0x7FFFFFFF, &day, nullptr, nullptr);  // a hostile value stays defined
}

TEST(Dates, TimesAndPairs) {
  struct Case {
    int32_t milliseconds;
    int16_t hour, minute, second, millisecond;
  };
  // Each part is cut off, never rounded: 45296789 is 12 * 3600000 + 34 * 60000 + 56 * 1000 + 789.
  // Rounding 86399600 to whole seconds would give 24:00:00.
  const Case times[] = {
      {0, 0, 0, 0, 0},
      {45296789, 12, 34, 56, 789},
      {1500, 0, 0, 1, 500},              // not rounded up to 2.500
      {86399600, 23, 59, 59, 600},       // stays within the day
  };
  for (const Case& c : times) {
    // No expected part is -1, so an output left unwritten fails the case.
    int16_t h = -1, m = -1, s = -1, ms = -1;
    hctMillisecondsToTime(c.milliseconds, &h, &m, &s, &ms);
    EXPECT_EQ(h, c.hour) << c.milliseconds;
    EXPECT_EQ(m, c.minute) << c.milliseconds;
    EXPECT_EQ(s, c.second) << c.milliseconds;
    EXPECT_EQ(ms, c.millisecond) << c.milliseconds;
  }
  // A pair of zeros reads as midnight on 1 January 1990, not as Julian day 0. The way back is not
  // symmetric: a date of all zeros gives the pair {0, 0}, but 1 January 1990 itself is day
  // 2447893.
  HctDateTime zero = hctJulianPairToDateTime({0, 0});
  EXPECT_EQ(zero.day, 1);
  EXPECT_EQ(zero.month, 1);
  EXPECT_EQ(zero.year, 1990);
  EXPECT_EQ(zero.hour + zero.minute + zero.second + zero.millisecond, 0);

  HctDateTime t = hctJulianPairToDateTime({2451545, 45296789});
  EXPECT_EQ(t.year, 2000);
  EXPECT_EQ(t.hour, 12);
  EXPECT_EQ(t.millisecond, 789);

  // This direction takes no milliseconds, so the pair ends in 000 where the one read above had
  // 789.
  HctJulianPair pair = hctDateTimeToJulianPair(1, 1, 2000, 12, 34, 56);
  EXPECT_EQ(pair.day, 2451545);
  EXPECT_EQ(pair.milliseconds, 45296000);
  pair = hctDateTimeToJulianPair(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(pair.day, 0);
  EXPECT_EQ(pair.milliseconds, 0);
}

TEST(Dates, LocalToUniversal) {
  HctJulianPair universal{};
  {
    ScopedEnv zone("TZ", "EST5");  // five hours behind universal time, no summer time
    // Setting the variable does not by itself renew the time zone the C library holds; tzset reads
    // it again.
    tzset();
    HctJulianPair local{2451545, 22 * 3600000 + 123};  // 1 January 2000, 22:00:00.123
    hctLocalToUniversalDate(&local, &universal);
  }
  // This has to follow the closing brace, where ScopedEnv puts the old TZ back; inside the scope
  // it would read EST5 again and leave that zone to later tests. The expected time is 22:00 + 5 h
  // = 27:00, so 03:00 on the next day, with the 123 ms kept.
  tzset();
  EXPECT_EQ(universal.day, 2451546);
  EXPECT_EQ(universal.milliseconds, 3 * 3600000 + 123);
}

// The angle differs from std::atan2 in two places: (-1, 0) gives -pi instead of pi, and the zero
// vector gives pi / 2 instead of 0.
TEST(Angles, VectorAngleAndSteepDirections) {
  const double pi = std::numbers::pi;
  EXPECT_DOUBLE_EQ(hctVectorAngle(1, 1), pi / 4);
  EXPECT_DOUBLE_EQ(hctVectorAngle(-1, 1), 3 * pi / 4);
  EXPECT_DOUBLE_EQ(hctVectorAngle(-1, -1), -3 * pi / 4);
  EXPECT_DOUBLE_EQ(hctVectorAngle(-1, 0), -pi);
  EXPECT_DOUBLE_EQ(hctVectorAngle(0, 0), pi / 2);
  EXPECT_DOUBLE_EQ(hctVectorAngle(0, -2), -pi / 2);

  // Steepness is measured from the horizontal, whichever way the line runs: 170 and -170 are both
  // 10 degrees off it and not steep, 164 is 16 off and steep. 15 itself is not steep.
  const std::pair<double, int16_t> cases[] = {
      {0, 0}, {10, 0}, {15, 0}, {16, 1}, {30, 1}, {90, 1}, {164, 1}, {170, 0},
      {180, 0}, {-30, 1}, {-170, 0},
  };
  const double from[3] = {5, 5, 0};
  for (auto [degrees, steep] : cases) {
    double radians = degrees * pi / 180;
    // The start away from the origin makes the answer depend on the difference of the points, and
    // the z of 7 against 0 must not count: at 0 degrees the line is still not steep.
    const double to[3] = {5 + 10 * std::cos(radians), 5 + 10 * std::sin(radians), 7};
    EXPECT_EQ(hctIsSteepDirection(from, to), steep) << degrees;
  }
}
