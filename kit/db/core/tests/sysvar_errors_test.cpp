/*
 * Builds system-variable errors through their maker functions and reads back the code,
 * description, variable name and limits each one carries. Integer and real ranges travel as result
 * buffers whose type code tells the two apart, and the wording of the description follows from
 * them. The last test exercises the typed buffer makers directly, including the kinds they refuse.
 */
#include "kit/db/core/header/sysvar_errors.h"

#include <gtest/gtest.h>

#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/core/tests/filing_classes_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class SysvarErrors : public KitWithFilingClasses {};

}  // namespace

TEST_F(SysvarErrors, RangeErrorsDescribeTheirLimits) {
  struct Case {
    std::int32_t lower, upper;
    const char16_t* text;
  };
  // Limits one apart read as a choice of two values, wider ones as a span: -1 and 0 give "-1 or 0
  // only", while 0 and 2 give "between 0 and 2".
  const Case cases[] = {{0, 1, u"Requires 0 or 1 only."},
                        {0, 2, u"Requires an integer between 0 and 2."},
                        {-1, 0, u"Requires -1 or 0 only."},
                        {-1, 8, u"Requires an integer between -1 and 8."}};
  for (const Case& c : cases) {
    QvError_InvalidSysvarValue error = qvMakeSysvarRangeError(u"DIMADEC", c.lower, c.upper);
    EXPECT_EQ(error.code(), eQvInvalidInput);
    EXPECT_EQ(qvText(error.description()), c.text);
    EXPECT_EQ(error.lowerLimit()->typeCode(), 5010);
    EXPECT_EQ(error.lowerLimit()->getInt32(), c.lower);
    EXPECT_EQ(error.upperLimit()->getInt32(), c.upper);
    EXPECT_EQ(qvText(error.variableName()), u"DIMADEC");
  }
  QvError_InvalidSysvarValue real = qvMakeSysvarRangeErrorReal(u"FACETRES", 0.01, 10.0);
  // The upper limit 10.0 is worded as "10" with no decimals, yet its buffer still holds a double
  // under the real type code, not the integer one.
  EXPECT_EQ(qvText(real.description()), u"Requires a real between 0.01 and 10.");
  EXPECT_EQ(real.upperLimit()->typeCode(), 5001);
  EXPECT_EQ(real.upperLimit()->getDouble(), 10.0);
}

TEST_F(SysvarErrors, ErrorsWithoutLimitsNameTheVariableAndAreCaughtAsTheirOwnType) {
  QvError_InvalidSysvarValue plain = qvMakeSysvarError(u"CTABLESTYLE");
  EXPECT_EQ(plain.code(), eQvInvalidInput);
  EXPECT_EQ(qvText(plain.description()), u"Cannot set CTABLESTYLE to that value.");
  // Without a range both limits stay null, so a handler has to test them before reading a value.
  EXPECT_TRUE(plain.lowerLimit().isNull());
  EXPECT_TRUE(plain.upperLimit().isNull());

  // Thrown by value and caught by its own class: were the type lost on the way, the handler would
  // not match and the exception would escape the test.
  try {
    throw qvMakeUnknownSysvarError(u"NOSUCHVAR");
  } catch (const QvError_UnknownSysvar& error) {
    EXPECT_EQ(error.code(), eQvInvalidInput);
    EXPECT_EQ(qvText(error.description()), u"Unknown System Variable NOSUCHVAR");
    EXPECT_EQ(qvText(error.variableName()), u"NOSUCHVAR");
  }
  // A range context given limits of a kind without a range text falls back to the code's.
  auto* context = new QvRxObjectImpl<QvInvalidSysvarValueErrCtx>();
  context->setFields(u"X", QvResBuf::create(1).get(), QvResBuf::create(1).get());
  EXPECT_EQ(qvText(QvError_InvalidSysvarValue(context).description()), u"Invalid input");
}

TEST_F(SysvarErrors, MakersStoreTheValueOrRefuseAnotherKind) {
  QvResBufPtr small = qvNewResBufInt16(70, -1);
  EXPECT_EQ(small->typeCode(), 70);
  EXPECT_EQ(small->getInt16(), -1);
  // The type code decides which maker accepts it: 40 is refused here but taken as a double below,
  // and 70 the other way round.
  EXPECT_EQ(qvCodeThrownBy([] { qvNewResBufInt16(40, 1); }), eQvInvalidResBuf);
  EXPECT_EQ(qvNewResBufDouble(40, 2.5)->getDouble(), 2.5);
  EXPECT_EQ(qvNewResBufDouble(50, 0.5)->getDouble(), 0.5);
  EXPECT_EQ(qvCodeThrownBy([] { qvNewResBufDouble(70, 1); }), eQvInvalidResBuf);
  EXPECT_TRUE(qvNewResBufBool(290, true)->getBool());
  EXPECT_EQ(qvNewResBufInt32(5010, -7)->getInt32(), -7);
}
