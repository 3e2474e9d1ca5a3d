/*
 * Converts between calendar dates and Julian day numbers, splits and joins the milliseconds of a
 * day, and turns a local stored pair into universal time. The two day-number functions count years
 * from March, so a leap day ends its year. The pair functions build on them, and the
 * universal-time conversion passes through both directions with the C library's time functions in
 * between.
 */
#include "toolkit/core/datetime.h"

#include <ctime>

int32_t hctJulianDay(int16_t day, int16_t month, int16_t year) {
  int64_t y = year;
  int64_t m = month;
  if (m < 3) {
    y -= 1;
    m += 9;
  } else {
    m -= 3;
  }
  // Multiplying before dividing keeps the quarter days until the truncation. For 1 January 2000, y
  // is 1999 and m is 10: 36159 + 306 + 693960 + 1 + 1721119 = 2451545.
  int64_t result = (y % 100) * 1461 / 4 + (m * 153 + 2) / 5 + (y / 100) * 146097 / 4 + day + 1721119;
  return static_cast<int32_t>(result);
}

void hctJulianToDate(int32_t julianDay, int16_t* day, int16_t* month, int16_t* year) {
  // Scaling by 4 keeps a century's 146097 / 4 days in whole numbers. Day 2451545 gives j 2921703,
  // centuries 19, d 36465 (from 0 within the century), years 99, then day 307 of the shifted year,
  // m 10 and dd 1, which ends as 1 January 2000.
  int64_t j = 4 * static_cast<int64_t>(julianDay) - 6884477;
  int64_t centuries = j / 146097;
  int64_t d = (j - 146097 * centuries) / 4;             // day within the 400-year cycle / 4
  int64_t years = (4 * d + 3) / 1461;
  d = (4 * d + 3 - 1461 * years + 4) / 4;                // day of the shifted year, from 1
  int64_t m = (5 * d - 3) / 153;
  int64_t dd = (5 * d - 3 - 153 * m + 5) / 5;
  int64_t y = 100 * centuries + years;
  if (m < 10) {
    m += 3;
  } else {
    m -= 9;
    y += 1;
  }
  if (day != nullptr) *day = static_cast<int16_t>(dd);
  if (month != nullptr) *month = static_cast<int16_t>(m);
  if (year != nullptr) *year = static_cast<int16_t>(y);
}

void hctMillisecondsToTime(int32_t milliseconds, int16_t* hour, int16_t* minute, int16_t* second,
                           int16_t* millisecond) {
  int32_t seconds = milliseconds / 1000;
  if (millisecond != nullptr) *millisecond = static_cast<int16_t>(milliseconds % 1000);
  if (hour != nullptr) *hour = static_cast<int16_t>(seconds / 3600);
  if (minute != nullptr) *minute = static_cast<int16_t>(seconds % 3600 / 60);
  if (second != nullptr) *second = static_cast<int16_t>(seconds % 60);
}

HctDateTime hctJulianPairToDateTime(HctJulianPair pair) {
  HctDateTime result{};
  // This case does not reverse: 1 January 1990 converted back gives day 2447893, not 0.
  if (pair.day == 0 && pair.milliseconds == 0) {
    result.day = 1;
    result.month = 1;
    result.year = 1990;
    return result;
  }
  hctJulianToDate(pair.day, &result.day, &result.month, &result.year);
  hctMillisecondsToTime(pair.milliseconds, &result.hour, &result.minute, &result.second,
                        &result.millisecond);
  return result;
}

HctJulianPair hctDateTimeToJulianPair(int16_t day, int16_t month, int16_t year, int16_t hour,
                                      int16_t minute, int16_t second) {
  if (day == 0 && month == 0 && year == 0 && hour == 0 && minute == 0 && second == 0) {
    return HctJulianPair{0, 0};
  }
  int64_t milliseconds = int64_t{hour} * 3600000 + int64_t{minute} * 60000 + int64_t{second} * 1000;
  return HctJulianPair{hctJulianDay(day, month, year), static_cast<int32_t>(milliseconds)};
}

void hctLocalToUniversalDate(const HctJulianPair* local, HctJulianPair* universal) {
  if (local == nullptr || universal == nullptr) return;
  HctDateTime t = hctJulianPairToDateTime(*local);
  std::tm fields{};
  fields.tm_year = t.year - 1900;
  fields.tm_mon = t.month - 1;
  fields.tm_mday = t.day;
  fields.tm_hour = t.hour;
  fields.tm_min = t.minute;
  fields.tm_sec = t.second;
  // A negative value makes mktime work out whether daylight saving time applies on that date.
  fields.tm_isdst = -1;
  std::time_t seconds = std::mktime(&fields);
  std::tm utc{};
  if (seconds == static_cast<std::time_t>(-1) || gmtime_r(&seconds, &utc) == nullptr) return;
  HctJulianPair result = hctDateTimeToJulianPair(
      static_cast<int16_t>(utc.tm_mday), static_cast<int16_t>(utc.tm_mon + 1),
      static_cast<int16_t>(utc.tm_year + 1900), static_cast<int16_t>(utc.tm_hour),
      static_cast<int16_t>(utc.tm_min), static_cast<int16_t>(utc.tm_sec));
  // The conversion ran on whole seconds, so the milliseconds are put back here. universal is
  // written last, so it may point to the same pair as local.
  result.milliseconds += t.millisecond;
  *universal = result;
}
