// Dates as Julian day numbers and times as milliseconds of the day, as drawings store them.
#pragma once

#include <cstdint>

// A calendar date and time of day.
struct HctDateTime {
  int16_t day;
  int16_t month;
  int16_t year;
  int16_t hour;
  int16_t minute;
  int16_t second;
  int16_t millisecond;
};

// A stored date: Julian day number and milliseconds of the day.
struct HctJulianPair {
  int32_t day;
  int32_t milliseconds;
};

// The Julian day number of a Gregorian date (1 January 2000 is 2451545).
int32_t hctJulianDay(int16_t day, int16_t month, int16_t year);

// The Gregorian date of a Julian day number (inverse of hctJulianDay). Null outputs are
// skipped.
void hctJulianToDate(int32_t julianDay, int16_t* day, int16_t* month, int16_t* year);

// Splits milliseconds of a day into hour, minute, second and millisecond; the second is
// the whole seconds elapsed (truncated), so 23:59:59.600 stays in the same day. Null
// outputs are skipped.
void hctMillisecondsToTime(int32_t milliseconds, int16_t* hour, int16_t* minute, int16_t* second,
                           int16_t* millisecond);

// The date and time of a stored pair; (0, 0) gives 1 January 1990, 00:00:00.000.
HctDateTime hctJulianPairToDateTime(HctJulianPair pair);

// The stored pair of a date and time: (Julian day, hour x 3600000 + minute x 60000 +
// second x 1000); all six zero give (0, 0).
HctJulianPair hctDateTimeToJulianPair(int16_t day, int16_t month, int16_t year, int16_t hour,
                                      int16_t minute, int16_t second);

// Converts a pair taken as the machine's local time to universal time (the milliseconds
// below a second are kept). universal is left unchanged when the conversion fails or an
// argument is null.
void hctLocalToUniversalDate(const HctJulianPair* local, HctJulianPair* universal);
