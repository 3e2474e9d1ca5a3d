// A moment in time: a Julian day number (0: not set) and milliseconds since midnight. Converts
// to and from calendar dates (1801-2099 read back; others read as 1 January 1601), fractional
// Julian dates, seconds since 1970, and between local and universal time by the process's time
// zone rules (TZ).
#pragma once

#include <cstdint>

#include "kit/rx/wide_string.h"

class QvDateTime {
 public:
  enum InitialKind { kZero = 0, kLocalNow = 2, kUniversalNow = 3 };

  QvDateTime() = default;
  // kLocalNow and kUniversalNow read the clock; any other kind gives the zero value.
  explicit QvDateTime(int kind);

  void clear() { *this = QvDateTime(); }
  // Both words as given, unchecked.
  void setDayAndMilliseconds(std::uint32_t dayNumber, std::uint32_t milliseconds);
  std::uint32_t dayNumber() const { return day_; }
  std::uint32_t milliseconds() const { return milliseconds_; }

  double julianDate() const;
  // Negative values change nothing; a NaN, or a value whose day does not fit in 32 bits,
  // fails with code 5 and changes nothing.
  void setJulianDate(double julian);

  // Day 0 reads as 1 January 1990.
  void calendarDate(short& month, short& day, short& year) const;
  // Month 1-12, day 1-31 (not checked against the month), year from 1; code 145 otherwise.
  void setCalendarDate(int month, int day, int year);
  short month() const;
  short day() const;
  short year() const;
  // 0 Sunday to 6 Saturday.
  short weekday() const { return short((day_ + 1) % 7); }

  void timeOfDay(short& hour, short& minute, short& second, short& millisecond) const;
  short hour() const { return short(milliseconds_ / 3600000); }
  short minute() const { return short(milliseconds_ / 60000 % 60); }
  short second() const { return short(milliseconds_ / 1000 % 60); }
  short millisecond() const { return short(milliseconds_ % 1000); }
  // Each setter fails with code 145 outside its range (0-23, 0-59, 0-59, 0-999), unchanged.
  void setTimeOfDay(int hour, int minute, int second, int millisecond);
  void setHour(int hour);
  void setMinute(int minute);
  void setSecond(int second);
  void setMillisecond(int millisecond);

  void setToLocalNow();
  void setToUniversalNow();
  void localToUniversal();
  void universalToLocal();

  // The fields read as local time, in seconds since 1970; -1 for a moment before 1970 or one
  // the time zone rules cannot place.
  std::int64_t toTimeT() const;
  // Seconds since 1970 as universal time (no time zone correction). Code 5 for seconds before
  // day 0 or past the last 32-bit day, unchanged.
  void setFromTimeT(std::int64_t seconds);

  // "Thu Jan 01 00:00:00 1970" of toTimeT; empty when that is -1.
  QvString asText() const;
  // strftime-style; an empty format, or a text over 255 characters, leaves result unchanged.
  void formatAs(const QvString& format, QvString& result) const;

  // Adds the other value, carrying whole days; code 5 when the day leaves 32 bits, unchanged.
  void add(const QvDateTime& other);
  bool isEqual(const QvDateTime& other) const;
  bool isAfter(const QvDateTime& other) const;
  bool isBefore(const QvDateTime& other) const { return !isAfter(other) && !isEqual(other); }

 private:
  void setFields(int year, int month, int day, int hour, int minute, int second, int millisecond);
  std::uint32_t day_ = 0;
  std::uint32_t milliseconds_ = 0;
};
