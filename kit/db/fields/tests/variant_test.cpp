/*
 * Checks that the two variant classes give a value only through the getter of the kind they hold,
 * and that copying, assigning and changing kind leave no trace of the earlier value. Refusals are
 * run through codeOf, which turns the thrown QvError into a number, so a test can go on to examine
 * the variant afterwards.
 */
#include <gtest/gtest.h>

#include <optional>

#include "kit/db/fields/field_variant.h"
#include "kit/db/fields/table_variant.h"
#include "kit/rx/memory.h"

namespace {

// Gives 0 when the call returns normally. Only QvError is caught, so an exception of another type
// escapes and fails the test.
template <class F>
int codeOf(F&& call) {
  try {
    call();
  } catch (const QvError& error) {
    return int(error.code());
  }
  return 0;
}

TEST(FieldVariant, EachKindAnswersOnlyItsOwnGetter) {
  QvFieldVariant value;
  EXPECT_EQ(codeOf([&] { value.getPoint2d(); }), 68);

  value.setPoint2d({1.5, -2.0});
  EXPECT_EQ(value.varType(), 11u);
  EXPECT_EQ(value.getPoint2d().x, 1.5);
  EXPECT_EQ(value.getPoint2d().y, -2.0);
  EXPECT_EQ(codeOf([&] { value.getPoint3d(); }), 68);
  EXPECT_EQ(codeOf([&] { value.asInt64(); }), 68);  // the base reads refuse the added kinds

  value.setPoint3d({1, 2, 3});
  const QvDbObjectId none;
  value.setObjectId(none);
  EXPECT_EQ(codeOf([&] { value.getPoint3d(); }), 68);
  EXPECT_EQ(value.getObjectId(), none);

  // Back to a base kind and into an added one again: each side starts empty.
  value.setString(u"text");
  EXPECT_EQ(codeOf([&] { value.getObjectId(); }), 68);
  value.setPoint3d({4, 5, 6});
  EXPECT_EQ(codeOf([&] { value.getString(); }), 68);
  // The kind is set without a value, so x must read 0.0 and not the 1.5 stored earlier.
  value.setVarType(QvFieldVariant::kPoint2d);
  EXPECT_EQ(value.getPoint2d().x, 0.0);
}

TEST(FieldVariant, TheBufferKindSharesTheEmptyArrayAndAllocatesNothing) {
  // Counted outside the block, so the variant's destruction is measured too.
  const std::int64_t before = qvMemAllocationCount();
  {
    QvFieldVariant value;
    value.setVarType(QvFieldVariant::kBuffer);
    EXPECT_TRUE(value.getBuffer().isEmpty());
    value.setInt32(7);  // leaving the kind drops the array
    value.setVarType(QvFieldVariant::kBuffer);
    EXPECT_TRUE(value.getBuffer().isEmpty());
  }
  EXPECT_EQ(qvMemAllocationCount(), before);
  EXPECT_EQ(QvArray<std::uint8_t>().sharedCount(), 2);  // the empty array's count left alone
}

TEST(TableVariant, AssignmentTakesEveryKindAndCopiesItsOwnRecords) {
  QvTableVariant source;
  source.setFormatData({3, 7, u"abc"});
  QvTableVariant copy(source);
  EXPECT_EQ(copy.getFormatData(), source.getFormatData());
  // Edits a separate record and stores it in the copy alone; if both variants shared one record,
  // the source would now read "xyz".
  QvTableFormatData changed = copy.getFormatData();
  changed.text = u"xyz";
  copy.setFormatData(changed);
  EXPECT_EQ(source.getFormatData().text, QvString(u"abc"));

  QvTableVariant colour;
  colour.setColor(QvCmColor());
  QvTableVariant five;
  five.setInt32(5);
  colour = five;
  EXPECT_EQ(colour.varType(), QvVariant::kInt32);
  EXPECT_EQ(colour.asInt32(), 5);
  EXPECT_EQ(codeOf([&] { colour.getColor(); }), 68);

  QvTableVariant id;
  id.setObjectId(QvDbObjectId());
  colour = id;
  EXPECT_EQ(colour.varType(), QvTableVariant::kObjectId);
  EXPECT_EQ(codeOf([&] { colour.getFormatData(); }), 68);
}

TEST(TableVariant, AKindOfAnotherVariantClassIsRefusedBeforeAnythingChanges) {
  QvFieldVariant point;
  point.setPoint2d({1, 2});
  // The optional lets the constructor run inside the lambda, where codeOf can catch its throw.
  std::optional<QvTableVariant> made;
  EXPECT_EQ(codeOf([&] { made.emplace(point); }), 68);

  QvTableVariant target;
  target.setString(u"kept");
  // The target must still hold its string afterwards, so the kind has to be checked before the old
  // value is released.
  EXPECT_EQ(codeOf([&] { target.QvVariant::assign(point); }), 68);
  EXPECT_EQ(target.getString(), QvString(u"kept"));

  QvFieldVariant text;
  text.setString(u"shared");
  // The source class is the one refused above, but a string is a base kind: the kind held decides,
  // not the class.
  const QvTableVariant fromBase(text);
  EXPECT_EQ(fromBase.getString(), QvString(u"shared"));
}

}  // namespace
