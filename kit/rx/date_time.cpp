/*
 * Keeps a moment as a day number plus milliseconds since midnight and turns it into and out of
 * other forms. Integer arithmetic links day numbers to calendar dates, while zone conversions and
 * text go through the C library's broken-down time, and the conversions write back by setFields.
 * Setters of several fields work on a copy and assign it last, so a field out of range leaves the
 * value as it was. A value carries no mark of being local or universal, so callers must keep track
 * of that themselves.
 */
#include "kit/rx/date_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <cwchar>
#include <limits>

#include "kit/rx/raise.h"

namespace {

constexpr std::uint32_t kMillisecondsPerDay = 86400000;
constexpr std::uint32_t kDay1970 = 2440588;

// Both ends are allowed. Setters call this before they write, so a refused field has changed
// nothing.
void checkRange(int value, int low, int high) {
  if (value < low || value > high) qvRaise(eQvOutOfRange);
}

// The broken-down time of a value's fields (local or universal as the caller reads it).
std::tm brokenDown(const QvDateTime& value) {
  short month = 0, day = 0, year = 0;
  value.calendarDate(month, day, year);
  std::tm fields{};
  fields.tm_sec = value.second();
  fields.tm_min = value.minute();
  fields.tm_hour = value.hour();
  fields.tm_mday = day;
  // tm counts months from 0 and years from 1900, so January 1970 becomes 0 and 70. The weekday
  // stays 0 here; formatAs fills it in itself.
  fields.tm_mon = month - 1;
  fields.tm_year = year - 1900;
  return fields;
}

}  // namespace

QvDateTime::QvDateTime(int kind) {
  if (kind == kLocalNow) setToLocalNow();
  if (kind == kUniversalNow) setToUniversalNow();
}

void QvDateTime::setDayAndMilliseconds(std::uint32_t dayNumber, std::uint32_t milliseconds) {
  day_ = dayNumber;
  milliseconds_ = milliseconds;
}

double QvDateTime::julianDate() const { return day_ + milliseconds_ * 1.1574074074074074e-8; }

void QvDateTime::setJulianDate(double julian) {
  if (julian < 0.0) return;
  double whole = 0;
  const double fraction = std::modf(julian, &whole);
  // NaN compares false with everything and so gets past the negative test; it must be caught
  // before the cast. 2440588.25 gives day 2440588 and 21600000 ms, which is 06:00, as days here
  // start at midnight and not at noon.
  if (std::isnan(julian) || whole > double(std::numeric_limits<std::uint32_t>::max()))
    qvRaise(eQvInvalidInput);
  day_ = std::uint32_t(whole);
  milliseconds_ = std::uint32_t(fraction * 86400000.0);
}

void QvDateTime::calendarDate(short& month, short& day, short& year) const {
  month = 1;
  day = 1;
  year = 1990;
  if (day_ == 0) return;
  // Day numbers past the 32-bit signed range are no date of the readable years.
  if (day_ > 0x7FFFFFFFu - 68569) {
    year = 1601;
    return;
  }
  // Splits the days into 400-year spans of 146097 days, then years, then months counted from March
  // so that the leap day comes last. Day 2440588 gives n = 68, i = 69 and j = 11, hence 1 January
  // 1970.
  std::int32_t l = std::int32_t(day_) + 68569;
  const std::int32_t n = std::int32_t((4 * std::int64_t(l)) / 146097);
  l = l - std::int32_t((146097 * std::int64_t(n) + 3) / 4);
  const std::int32_t i = std::int32_t((4000 * (std::int64_t(l) + 1)) / 1461001);
  l = l - (1461 * i) / 4 + 31;
  const std::int32_t j = (80 * l) / 2447;
  const std::int32_t d = l - (2447 * j) / 80;
  l = j / 11;
  const std::int32_t m = j + 2 - 12 * l;
  const std::int64_t y = 100 * (std::int64_t(n) - 49) + i + l;
  if (y < 1801 || y > 2099) {
    year = 1601;
    return;
  }
  month = short(m);
  day = short(d);
  year = short(y);
}

void QvDateTime::setCalendarDate(int month, int day, int year) {
  checkRange(month, 1, 12);
  checkRange(day, 1, 31);
  checkRange(year, 1, std::numeric_limits<short>::max());
  // The division drops the fraction, so e is -1 for January and February, which count with the
  // year before, and 0 for the other months. The day is simply added: 31 April gives the day
  // number of 1 May.
  const int e = (month - 14) / 12;
  day_ = std::uint32_t((1461 * (year + 4800 + e)) / 4 + (367 * (month - 2 - 12 * e)) / 12 -
                       (3 * ((year + 4900 + e) / 100)) / 4 + day - 32075);
}

short QvDateTime::month() const {
  // Left unset because calendarDate fills all three on every path.
  short m, d, y;
  calendarDate(m, d, y);
  return m;
}

short QvDateTime::day() const {
  short m, d, y;
  calendarDate(m, d, y);
  return d;
}

short QvDateTime::year() const {
  short m, d, y;
  calendarDate(m, d, y);
  return y;
}

void QvDateTime::timeOfDay(short& hour, short& minute, short& second, short& millisecond) const {
  hour = this->hour();
  minute = this->minute();
  second = this->second();
  millisecond = this->millisecond();
}

void QvDateTime::setTimeOfDay(int hour, int minute, int second, int millisecond) {
  QvDateTime value = *this;
  value.setHour(hour);
  value.setMinute(minute);
  value.setSecond(second);
  value.setMillisecond(millisecond);
  *this = value;
}

void QvDateTime::setHour(int hour) {
  checkRange(hour, 0, 23);
  milliseconds_ = milliseconds_ % 3600000 + std::uint32_t(hour) * 3600000;
}

void QvDateTime::setMinute(int minute) {
  checkRange(minute, 0, 59);
  // The difference may be negative; it wraps as an unsigned number and the sum wraps back. From
  // 10:45 to 10:15, 38700000 less 1800000 gives 36900000.
  milliseconds_ += std::uint32_t(minute - this->minute()) * 60000;
}

void QvDateTime::setSecond(int second) {
  checkRange(second, 0, 59);
  milliseconds_ += std::uint32_t(second - this->second()) * 1000;
}

void QvDateTime::setMillisecond(int millisecond) {
  checkRange(millisecond, 0, 999);
  milliseconds_ = milliseconds_ / 1000 * 1000 + std::uint32_t(millisecond);
}

void QvDateTime::setFields(int year, int month, int day, int hour, int minute, int second,
                           int millisecond) {
  QvDateTime value = *this;
  value.setCalendarDate(month, day, year);
  value.setTimeOfDay(hour, minute, second, millisecond);
  *this = value;
}

void QvDateTime::setToLocalNow() {
  std::timespec now{};
  std::timespec_get(&now, TIME_UTC);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  // A leap second can read as 60, which setSecond would refuse, so it is held at 59.
  setFields(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
            std::min(local.tm_sec, 59), int(now.tv_nsec / 1000000));
}

void QvDateTime::setToUniversalNow() {
  setToLocalNow();
  localToUniversal();
}

void QvDateTime::localToUniversal() {
  std::tm fields = brokenDown(*this);
  // -1 leaves it to the zone rules whether daylight time applies at these fields.
  fields.tm_isdst = -1;
  const std::time_t moment = std::mktime(&fields);
  std::tm universal{};
  if (moment == std::time_t(-1) || gmtime_r(&moment, &universal) == nullptr) return;
  // tm has no milliseconds, so the value's own are carried across.
  setFields(universal.tm_year + 1900, universal.tm_mon + 1, universal.tm_mday, universal.tm_hour,
            universal.tm_min, universal.tm_sec, millisecond());
}

void QvDateTime::universalToLocal() {
  std::tm fields = brokenDown(*this);
  // timegm reads the fields as universal time whatever the process's zone is.
  const std::time_t moment = timegm(&fields);
  std::tm local{};
  if (localtime_r(&moment, &local) == nullptr) return;
  setFields(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
            std::min(local.tm_sec, 59), millisecond());
}

std::int64_t QvDateTime::toTimeT() const {
  std::tm fields = brokenDown(*this);
  // 0 has mktime read the fields as standard time, unlike the -1 in localToUniversal.
  fields.tm_isdst = 0;
  const std::time_t moment = std::mktime(&fields);
  return moment < 0 ? -1 : std::int64_t(moment);
}

void QvDateTime::setFromTimeT(std::int64_t seconds) {
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  // Division truncates towards zero, so times before 1970 are moved to the day before: -1 second
  // becomes day 2440587 with 86399 seconds.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  const std::int64_t day = days + kDay1970;
  if (day < 0 || day > std::int64_t(std::numeric_limits<std::uint32_t>::max()))
    qvRaise(eQvInvalidInput);
  day_ = std::uint32_t(day);
  milliseconds_ = std::uint32_t(rest * 1000);
}

QvString QvDateTime::asText() const {
  static const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t moment = std::time_t(toTimeT());
  std::tm local{};
  if (moment < 0 || localtime_r(&moment, &local) == nullptr) return QvString();
  char text[64];
  std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %d", weekdays[local.tm_wday],
                months[local.tm_mon], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                local.tm_year + 1900);
  return QvString(text, 0);
}

void QvDateTime::formatAs(const QvString& format, QvString& result) const {
  if (format.isEmpty()) return;
  std::wstring wideFormat(format.c_str(), format.c_str() + format.length());
  std::tm fields = brokenDown(*this);
  fields.tm_wday = weekday();
  wchar_t buffer[256];
  const std::size_t written = std::wcsftime(buffer, 256, wideFormat.c_str(), &fields);
  // 0 means the text did not fit in the buffer or came out empty.
  if (written == 0) return;
  std::u16string text;
  for (std::size_t i = 0; i < written; ++i) {
    const auto unit = std::uint32_t(buffer[i]);
    // Where wchar_t is wider than 16 bits, a character past U+FFFF is split into a surrogate pair:
    // U+1F600 becomes D83D DE00.
    if (unit > 0xFFFF) {
      text += char16_t(0xD800 + ((unit - 0x10000) >> 10));
      text += char16_t(0xDC00 + ((unit - 0x10000) & 0x3FF));
    } else {
      text += char16_t(unit);
    }
  }
  result = QvString(text.c_str());
}

void QvDateTime::add(const QvDateTime& other) {
  // The sum is taken in 64 bits, where two full values cannot overflow. Day 10 at 23:00 plus day 0
  // at 02:00 gives day 11 at 01:00.
  const std::uint64_t total = std::uint64_t(day_) * kMillisecondsPerDay + milliseconds_ +
                              std::uint64_t(other.day_) * kMillisecondsPerDay +
                              other.milliseconds_;
  const std::uint64_t day = total / kMillisecondsPerDay;
  if (day > std::numeric_limits<std::uint32_t>::max()) qvRaise(eQvInvalidInput);
  day_ = std::uint32_t(day);
  milliseconds_ = std::uint32_t(total % kMillisecondsPerDay);
}

bool QvDateTime::isEqual(const QvDateTime& other) const {
  return day_ == other.day_ && milliseconds_ == other.milliseconds_;
}

bool QvDateTime::isAfter(const QvDateTime& other) const {
  return day_ > other.day_ || (day_ == other.day_ && milliseconds_ > other.milliseconds_);
}
