#include "kit/rx/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "kit/rx/tests/kit_test_support.h"
#include "tests/support/fixed_time_zone.h"

namespace {

struct Date {
  short month, day, year;
  bool operator==(const Date&) const = default;
};

Date dateOf(const QvDateTime& value) {
  Date date{};
  value.calendarDate(date.month, date.day, date.year);
  return date;
}

QvDateTime at(std::uint32_t day, std::uint32_t milliseconds = 0) {
  QvDateTime value;
  value.setDayAndMilliseconds(day, milliseconds);
  return value;
}

TEST(DateTime, DayNumbersAndCalendarDatesConvertBothWays) {
  struct Case {
    std::uint32_t day;
    Date date;
  } cases[] = {
      {2440588, {1, 1, 1970}}, {2451545, {1, 1, 2000}}, {0, {1, 1, 1990}},
      {2341973, {1, 1, 1601}},  // 1 January 1700: outside the readable years
      {2488070, {1, 1, 1601}},  // 1 January 2100
      {0xFFFFFFFF, {1, 1, 1601}},
  };
  for (const Case& c : cases) EXPECT_EQ(dateOf(at(c.day)), c.date) << c.day;
  EXPECT_EQ(at(2440588).weekday(), 4);
  EXPECT_EQ(at(0).julianDate(), 0.0);

  QvDateTime value = at(0, 1234);
  value.setCalendarDate(2, 30, 2001);
  EXPECT_EQ(dateOf(value), (Date{3, 2, 2001}));
  EXPECT_EQ(value.milliseconds(), 1234u);
  value.setCalendarDate(1, 1, 2000);
  EXPECT_EQ(value.dayNumber(), 2451545u);
  struct Bad {
    int month, day, year;
  } bad[] = {{13, 1, 2000}, {0, 1, 2000}, {1, 0, 2000}, {1, 32, 2000}, {1, 1, 0}, {1, 1, 40000}};
  for (const Bad& b : bad) {
    EXPECT_EQ(qvCodeThrownBy([&] { value.setCalendarDate(b.month, b.day, b.year); }), eQvOutOfRange);
    EXPECT_EQ(value.dayNumber(), 2451545u);
  }
}

TEST(DateTime, JulianDatesAndTimesOfDay) {
  QvDateTime value;
  value.setJulianDate(2451545.5);
  EXPECT_EQ(value.dayNumber(), 2451545u);
  EXPECT_EQ(value.milliseconds(), 43200000u);
  EXPECT_DOUBLE_EQ(value.julianDate(), 2451545.5);
  value.setJulianDate(-1.0);
  EXPECT_EQ(value.dayNumber(), 2451545u);
  EXPECT_EQ(qvCodeThrownBy([&] { value.setJulianDate(5e9); }), eQvInvalidInput);
  EXPECT_EQ(value.dayNumber(), 2451545u);

  QvDateTime time = at(10, 86399999);
  short h, m, s, ms;
  time.timeOfDay(h, m, s, ms);
  EXPECT_EQ(std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s) + "." +
                std::to_string(ms),
            "23:59:59.999");
  time.setTimeOfDay(1, 2, 3, 4);
  EXPECT_EQ(time.milliseconds(), 3723004u);
  struct Bad {
    int hour, minute, second, millisecond;
  } bad[] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}};
  for (const Bad& b : bad) {
    EXPECT_EQ(qvCodeThrownBy([&] { time.setTimeOfDay(b.hour, b.minute, b.second, b.millisecond); }),
              eQvOutOfRange);
    EXPECT_EQ(time.milliseconds(), 3723004u);  // nothing set, not even the hour
  }
}

TEST(DateTime, SumsSecondsSince1970AndComparisons) {
  QvDateTime sum = at(5, 86399999);
  sum.add(at(0, 1));
  EXPECT_EQ(sum.dayNumber(), 6u);
  EXPECT_EQ(sum.milliseconds(), 0u);
  QvDateTime last = at(0xFFFFFFFF, 5);
  EXPECT_EQ(qvCodeThrownBy([&] { last.add(at(0, 86399999)); }), eQvInvalidInput);
  EXPECT_EQ(last.dayNumber(), 0xFFFFFFFFu);

  struct Case {
    std::int64_t seconds;
    std::uint32_t day;
    std::uint32_t milliseconds;
  } cases[] = {{0, 2440588, 0}, {86399, 2440588, 86399000}, {86400, 2440589, 0},
               {-1, 2440587, 86399000}};
  for (const Case& c : cases) {
    QvDateTime value;
    value.setFromTimeT(c.seconds);
    EXPECT_EQ(value.dayNumber(), c.day) << c.seconds;
    EXPECT_EQ(value.milliseconds(), c.milliseconds) << c.seconds;
  }
  QvDateTime value;
  for (std::int64_t bad : {std::int64_t(-2440589) * 86400, std::int64_t(1) << 62}) {
    EXPECT_EQ(qvCodeThrownBy([&] { value.setFromTimeT(bad); }), eQvInvalidInput) << bad;
    EXPECT_EQ(value.dayNumber(), 0u);
  }
  EXPECT_FALSE(at(3, 3).isBefore(at(3, 3)));
  EXPECT_FALSE(at(3, 3).isAfter(at(3, 3)));
  EXPECT_TRUE(at(3, 3).isBefore(at(3, 4)));
  EXPECT_TRUE(at(4, 0).isAfter(at(3, 99)));
}

TEST(DateTime, LocalTimeFollowsTheTimeZoneRules) {
  FixedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  QvDateTime winter;
  winter.setCalendarDate(1, 15, 2020);
  winter.setTimeOfDay(12, 30, 0, 250);
  EXPECT_EQ(winter.toTimeT(), 1579087800);  // 11:30 universal
  EXPECT_EQ(qvText(winter.asText()), u"Wed Jan 15 12:30:00 2020");
  winter.localToUniversal();
  EXPECT_EQ(winter.hour(), 11);
  EXPECT_EQ(winter.millisecond(), 250);
  winter.universalToLocal();
  EXPECT_EQ(winter.hour(), 12);

  QvDateTime summer;
  summer.setCalendarDate(7, 1, 2020);
  summer.setTimeOfDay(0, 30, 0, 0);
  summer.localToUniversal();  // two hours back, into the day before
  EXPECT_EQ(dateOf(summer), (Date{6, 30, 2020}));
  EXPECT_EQ(summer.hour(), 22);

  QvDateTime early;
  early.setCalendarDate(1, 1, 1960);
  EXPECT_EQ(early.toTimeT(), -1);
  EXPECT_EQ(qvText(early.asText()), u"");

  QvDateTime now(QvDateTime::kLocalNow);
  EXPECT_GE(now.year(), 2024);
  QvDateTime universal(QvDateTime::kUniversalNow);
  EXPECT_NE(universal.dayNumber(), 0u);
}

TEST(DateTime, FormattingKeepsTheResultOnEmptyOrOverlongOutput) {
  QvDateTime value;
  value.setCalendarDate(3, 4, 2021);
  value.setTimeOfDay(5, 6, 7, 0);
  QvString result(u"kept");
  value.formatAs(QvString(), result);
  EXPECT_EQ(qvText(result), u"kept");
  value.formatAs(QvString(std::u16string(200, u'x').append(u"%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y")
                              .c_str()),
                 result);
  EXPECT_EQ(qvText(result), u"kept");
  value.formatAs(QvString(u"%Y-%m-%d %H:%M:%S \u00e9 %w"), result);
  EXPECT_EQ(qvText(result), u"2021-03-04 05:06:07 \u00e9 4");
}

}  // namespace
