/*
 * Exercises QvGeInterval, which holds a lower and an upper bound, either of which may be open,
 * together with a tolerance. Two helpers start from a default interval, open at both ends, and
 * bound one of them, so that the tables can mix closed, half-open and fully open operands.
 * Failures are observed in two ways: qvCodeThrownBy captures the code of a thrown error, while a
 * live QvGeRecordingHook collects codes and lets the failing call return.
 */
#include "kit/ge/interval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ge_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// The argument becomes the lower bound and the upper end stays open, so below(2.0) contains 1e300
// but not 1.0.
QvGeInterval below(double lower) {
  QvGeInterval interval;
  interval.setLower(lower);
  return interval;
}

// Bounds the upper end only; above(5) and below(0) meet in [0, 5].
QvGeInterval above(double upper) {
  QvGeInterval interval;
  interval.setUpper(upper);
  return interval;
}

TEST(GeIntervalTest, LengthAndMembershipFollowTheBoundedEnds) {
  const QvGeInterval unit(0.0, 1.0, 1e-12);
  EXPECT_EQ(unit.length(), 1.0);
  EXPECT_TRUE(unit.containsValue(-1e-12));
  EXPECT_TRUE(unit.containsValue(1.0 + 1e-12));
  EXPECT_FALSE(unit.containsValue(-1e-11));
  EXPECT_FALSE(unit.containsValue(1.0 + 1e-11));

  QvGeInterval half = below(2.0);
  // An open end makes the length -1 rather than a difference. Reversed bounds give negative
  // lengths too, so a negative length alone does not prove that an end is open.
  EXPECT_EQ(half.length(), -1.0);
  EXPECT_TRUE(half.isUnbounded());
  EXPECT_TRUE(half.containsValue(1e300));
  EXPECT_FALSE(half.containsValue(1.0));
  half.setUpper(2.0);  // equal bounds, both ends bounded
  EXPECT_EQ(half.length(), 0.0);
  EXPECT_EQ(QvGeInterval().length(), -1.0);

  QvGeInterval reversed(3.0, 1.0);  // kept as given
  EXPECT_EQ(reversed.lowerBound(), 3.0);
  EXPECT_EQ(reversed.length(), -2.0);
}

TEST(GeIntervalTest, IntersectionOfBoundedAndHalfOpenIntervals) {
  struct Case {
    QvGeInterval a, b;
    bool meets;
    bool boundedBelow, boundedAbove;
    double lower, upper;
  };
  // An open end reports a bound of 0, so the flags must be read before the numbers: below(0) with
  // below(4) gives lower 4 and an upper 0 that only means open. Touching counts as meeting, as [0,
  // 1] and [1, 2] give [1, 1].
  const Case cases[] = {
      {QvGeInterval(0, 1), QvGeInterval(1, 2), true, true, true, 1, 1},
      {QvGeInterval(0, 3), QvGeInterval(1, 2), true, true, true, 1, 2},
      {below(0), above(5), true, true, true, 0, 5},
      {below(0), below(4), true, true, false, 4, 0},
      {QvGeInterval(0, 1), QvGeInterval(), true, true, true, 0, 1},
      {QvGeInterval(), QvGeInterval(), true, false, false, 0, 0},
      {QvGeInterval(0, 1), QvGeInterval(2, 3), false, false, false, 0, 0},
      {QvGeInterval(2, 3), above(1), false, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    // The output starts with bounds that no row produces, so a write on failure would show. Its
    // own tolerance of 0.5 has to survive a success.
    QvGeInterval result(7, 8, 0.5);
    ASSERT_EQ(c.a.intersectWith(c.b, result), c.meets);
    if (!c.meets) {  // untouched
      EXPECT_TRUE(result.equalsExactly(QvGeInterval(7, 8)));
      continue;
    }
    EXPECT_EQ(result.isBoundedBelow(), c.boundedBelow);
    EXPECT_EQ(result.isBoundedAbove(), c.boundedAbove);
    EXPECT_EQ(result.lowerBound(), c.lower);
    EXPECT_EQ(result.upperBound(), c.upper);
    EXPECT_EQ(result.tolerance(), 0.5);
  }
}

TEST(GeIntervalTest, IntersectionIntoOneOfItsOperands) {
  QvGeInterval a(0, 3);
  // The result is also the left operand, so the old bounds must not be lost before they have been
  // compared.
  ASSERT_TRUE(a.intersectWith(above(2), a));
  EXPECT_TRUE(a.equalsExactly(QvGeInterval(0, 2)));
}

TEST(GeIntervalTest, ExactEqualityUsesTheFixedLimitAndTheFlags) {
  // The 0.5 tolerance of the right operand plays no part; the fixed limit lies between 1e-11 and
  // 1e-9.
  EXPECT_TRUE(QvGeInterval(0, 1).equalsExactly(QvGeInterval(0, 1 + 1e-11, 0.5)));
  EXPECT_FALSE(QvGeInterval(0, 1).equalsExactly(QvGeInterval(0, 1 + 1e-9)));
  EXPECT_FALSE(QvGeInterval(0, 0).equalsExactly(below(0)));  // same bounds, one end open
}

TEST(GeIntervalTest, MakeUnboundedKeepsTheTolerance) {
  QvGeInterval interval(1, 2, 0.25);
  interval.makeUnbounded();
  EXPECT_FALSE(interval.isBoundedAbove());
  EXPECT_FALSE(interval.isBoundedBelow());
  EXPECT_EQ(interval.lowerBound(), 0.0);
  EXPECT_EQ(interval.upperBound(), 0.0);
  EXPECT_EQ(interval.tolerance(), 0.25);
}

TEST(GeIntervalTest, NonFiniteBoundsReportInvalidInputAndChangeNothing) {
  const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (double value : bad) {
    QvGeInterval interval(0, 1);
    EXPECT_EQ(qvCodeThrownBy([&] { interval.setBounds(value, 2); }), eQvInvalidInput);
    EXPECT_EQ(qvCodeThrownBy([&] { interval.setUpper(value); }), eQvInvalidInput);
    // From here the error is recorded instead of thrown, so setLower returns normally and leaves
    // exactly one code.
    QvGeRecordingHook hook;
    interval.setLower(value);
    EXPECT_EQ(hook.codes(), std::vector<QvResultCode>{eQvInvalidInput});
    EXPECT_TRUE(interval.equalsExactly(QvGeInterval(0, 1)));
  }
}

TEST(GeIntervalTest, UnsupportedQueryThrowsAPlainNotImplementedError) {
  const QvGeInterval interval;
  // FAIL() ends the test both when nothing is thrown and when the more specific error type
  // arrives; only the second handler lets it go on.
  try {
    interval.unsupportedQuery(0, 0, 0);
    FAIL();
  } catch (const QvError_GeNotImplemted&) {
    FAIL() << "a plain error was expected";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), eQvNotImplementedYet);
  }
  QvGeRecordingHook hook;
  EXPECT_FALSE(interval.unsupportedQuery(0, 0, 0));
}

}  // namespace
