/*
 * Checks how geometry errors reach the caller through one replaceable hook. The default hook
 * throws the reported code, while a replacement may return or throw something else. The
 * not-implemented report goes through the same hook and adds the entity kind's name only to its
 * own code.
 */
#include "kit/ge/geometry_error.h"

#include <gtest/gtest.h>

#include "ge_test_support.h"
#include "kit/ge/ge_messages.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Ignores the code it is given, so the test can tell a replaced error from the reported one.
void throwOutOfRange(QvResultCode) { throw QvError(eQvOutOfRange); }

TEST(GeErrorTest, KindNamesCoverTheWholeNumbering) {
  EXPECT_EQ(qvText(qvGeEntityKindName(0)), u"kEntity2d");
  EXPECT_EQ(qvText(qvGeEntityKindName(kCurve2d)), u"kCurve2d");
  EXPECT_EQ(kCurve2d, 14);
  EXPECT_EQ(kNurbCurve3d, 42);
  EXPECT_EQ(kBoundBlock3d, 62);
  EXPECT_EQ(qvText(qvGeEntityKindName(80)), u"kHelix");
  // 80 is the last named kind; numbers on either side of the range give the placeholder text.
  EXPECT_EQ(qvText(qvGeEntityKindName(81)), u"???");
  EXPECT_EQ(qvText(qvGeEntityKindName(-1)), u"???");
}

TEST(GeErrorTest, DefaultHookThrowsTheCode) {
  EXPECT_EQ(qvCodeThrownBy([] { qvGeErrorHandler(eQvGeDegenerateGeometry); }), 147u);
}

TEST(GeErrorTest, NotImplementedNamesTheKind) {
  try {
    qvGeNotImplemented(kEntity3d);
    FAIL();
  } catch (const QvError_GeNotImplemted& error) {
    EXPECT_EQ(error.code(), eQvNotImplementedYet);
    EXPECT_EQ(qvText(error.description()), u"Not implemented yet method  for Ge type kEntity3d");
    EXPECT_EQ(error.context()->previous(), nullptr);
  }
}

TEST(GeErrorTest, NotImplementedReturnsUnderAReturningHookAndPassesOtherCodes) {
  {
    QvGeRecordingHook hook;
    // With a hook that returns, the report comes back to the caller without throwing.
    qvGeNotImplemented(kCurve2d);
    EXPECT_EQ(hook.codes(), std::vector<QvResultCode>{eQvNotImplementedYet});
  }
  const QvGeErrorHook previous = qvGeSetErrorHandler(throwOutOfRange);
  try {
    qvGeNotImplemented(kCurve2d);
    ADD_FAILURE();
  } catch (const QvError_GeNotImplemted&) {
    ADD_FAILURE() << "another code must pass unchanged";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), eQvOutOfRange);
  }
  // The hook outlives the test, so the previous one must be put back for the tests that follow.
  qvGeSetErrorHandler(previous);
  EXPECT_EQ(qvCodeThrownBy([] { qvGeErrorHandler(5); }), 5u);  // default restored
}

}  // namespace
