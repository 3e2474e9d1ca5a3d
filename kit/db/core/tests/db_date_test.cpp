/*
 * Passes dates through a copy filer as two 32-bit values, the day and then the milliseconds, and
 * compares what comes back. Writing and reading share one filer position, so the filer is rewound
 * between them. Dates built from a kind are checked without a filer.
 */
#include "kit/db/core/header/db_date.h"

#include <gtest/gtest.h>

#include "kit/db/core/tests/versioned_copy_filer.h"

namespace db_date_tests {

struct DbDateCase {
  std::int32_t day;
  std::int32_t storedMilliseconds;
  std::uint32_t expectedMilliseconds;
};

TEST(DbDate, ReadClampsMillisecondsPastTheDayAndKeepsTheDayNumber) {
  // A negative count is a large unsigned one: -1 is 4294967295, past the day's 86400000, so it
  // becomes 86399999 without carrying into the day.
  const DbDateCase cases[] = {
      {2451545, 86400000, 86399999},
      {2451545, -1, 86399999},
      {2451545, INT32_MIN, 86399999},
      {7, 0, 0},
      {-3, 86399999, 86399999},
      {0, 43200000, 43200000},
  };
  for (const DbDateCase& c : cases) {
    CopyFiler filer;
    filer.writeInt32(c.day);
    filer.writeInt32(c.storedMilliseconds);
    filer.seek(0, 0);
    QvDbDate date;
    date.readDwg(&filer);
    EXPECT_EQ(date.dayNumber(), std::uint32_t(c.day)) << c.storedMilliseconds;
    EXPECT_EQ(date.milliseconds(), c.expectedMilliseconds) << c.storedMilliseconds;
    EXPECT_EQ(filer.tell(), 8u);
  }
}

TEST(DbDate, WritesTheDayThenTheMillisecondsAndReadsThemBack) {
  QvDbDate date;
  date.setDayAndMilliseconds(2460000, 123456);
  CopyFiler filer;
  date.writeDwg(&filer);
  filer.seek(0, 0);
  // Read as bare integers first, because a round trip alone would also pass if both methods
  // swapped the order.
  EXPECT_EQ(filer.readInt32(), 2460000);
  EXPECT_EQ(filer.readInt32(), 123456);
  filer.seek(0, 0);
  QvDbDate back;
  back.readDwg(&filer);
  EXPECT_TRUE(back.isEqual(date));
}

TEST(DbDate, KindsOtherThanTheClockGiveZero) {
  for (int kind : {0, 1, 4, -1}) {
    const QvDbDate date(kind);
    EXPECT_EQ(date.dayNumber(), 0u) << kind;
    EXPECT_EQ(date.milliseconds(), 0u) << kind;
  }
  EXPECT_NE(QvDbDate(QvDbDate::kUniversalNow).dayNumber(), 0u);
}

}  // namespace db_date_tests
