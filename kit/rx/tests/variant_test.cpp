/*
 * Checks that a variant holding one value at a time reads it back only through getters that fit
 * its kind, and gives up what it held when it is set again. The first test covers how narrow
 * integers widen, the second the error codes for wrong kinds and bad type words. The last follows
 * shared strings, objects and arrays by pointers, reference counts and a file-wide list of
 * destroyed numbers.
 */
#include "kit/rx/variant.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/rx/tests/kit_test_support.h"

namespace {

// Shared by the whole file, so a test clears it before watching an order.
std::vector<int> destroyedOrder;

// Notes its number when destroyed.
class Numbered : public QvRxObject {
 public:
  explicit Numbered(int n) : number(n) {}
  ~Numbered() override { destroyedOrder.push_back(number); }
  int number;
};

// The new object starts with a count of one, which adopt takes over without adding another.
QvRxObjectPtr numbered(int n) { return QvRxObjectPtr::adopt(new QvRxObjectImpl<Numbered>(n)); }

TEST(Variant, IntegerReadsWidenZeroExtendedAfterAChangeOfKind) {
  QvVariant value;
  value.setInt32(-1);
  // Bits left over from the -1 would make the 32-bit read 0xFFFF0005 instead of 5.
  value.setInt16(5);
  EXPECT_EQ(value.asInt32(), 5);
  value.setInt8(-1);
  EXPECT_EQ(value.asInt16(), 255);
  EXPECT_EQ(value.asInt8(), -1);
  value.setInt16(-1);
  EXPECT_EQ(value.asInt32(), 65535);
  value.setBool(true);
  EXPECT_EQ(value.asInt64(), 1);
  value.setInt64(-2);
  int outside = 0;
  value.setReference(QvVariant::kInt32, &outside);  // shares the 64-bit storage
  EXPECT_EQ(value.varType(), 64u + 5);
  EXPECT_EQ(value.getReference(QvVariant::kInt32), &outside);
  value.setDouble(2.5);
  EXPECT_EQ(value.getDouble(), 2.5);
}

TEST(Variant, GettersRefuseOtherKindsAndLeaveTheValue) {
  QvVariant value;
  value.setInt8(-1);
  struct Case {
    const char* what;
    std::function<void()> read;
  } cases[] = {
      {"bool", [&] { value.getBool(); }},
      {"double", [&] { value.getDouble(); }},
      {"string", [&] { value.getString(); }},
      {"narrow", [&] { value.getAnsiString(); }},
      {"object", [&] { value.getObject(); }},
      {"array", [&] { value.getArray<std::int8_t>(); }},
      {"reference", [&] { value.getReference(QvVariant::kInt8); }},
  };
  for (const Case& c : cases) EXPECT_EQ(qvCodeThrownBy(c.read), eQvInvalidResBuf) << c.what;
  EXPECT_EQ(value.asInt8(), -1);
  QvVariant empty;
  EXPECT_EQ(qvCodeThrownBy([&] { empty.asInt64(); }), eQvInvalidResBuf);
  value.setString(QvString(u"x"));
  EXPECT_EQ(qvCodeThrownBy([&] { value.asInt8(); }), eQvInvalidResBuf);
  // 64 and 128 are flags for reference and array and are refused without a kind; 138 is 128 plus
  // the refused kind 10.
  for (std::uint32_t bad : {10u, 63u, 64u, 128u, 138u, 256u})
    EXPECT_EQ(qvCodeThrownBy([&] { value.setVarType(bad); }), eQvInvalidInput) << bad;
  EXPECT_EQ(qvText(value.getString()), u"x");
}

TEST(Variant, StringsObjectsAndArraysAreSharedAndReleased) {
  QvVariant value;
  QvString text(u"abc");
  value.setString(text);
  EXPECT_EQ(value.getString().c_str(), text.c_str());  // shared
  value.setAnsiString(QvAnsiString("n"));
  EXPECT_STREQ(value.getAnsiString().c_str(), "n");

  destroyedOrder.clear();
  QvRxObjectPtr object = numbered(1);
  value.setObject(object.get());
  // Setting the object already held must leave the count at 2: one for the local pointer, one for
  // the variant.
  value.setObject(object.get());
  EXPECT_EQ(object->referenceCount(), 2);
  value.setObject(nullptr);
  EXPECT_EQ(object->referenceCount(), 1);

  QvArray<QvString> words;
  words.append(QvString(u"one"));
  value.setArray(words);
  words.setAt(0, QvString(u"changed"));
  EXPECT_EQ(qvText(value.getArray<QvString>()[0]), u"one");  // copied before writing
  EXPECT_EQ(value.varType(), 129u);

  {
    QvVariant objects;
    QvArray<QvRxObjectPtr> array;
    for (int n : {1, 2, 3}) array.append(numbered(n));
    objects.setArray(array);
    // Leaves the variant as the only holder, so the closing brace destroys all three objects.
    array = QvArray<QvRxObjectPtr>();
    object = nullptr;  // the earlier object goes before the order is watched
    destroyedOrder.clear();
  }
  EXPECT_EQ(destroyedOrder, (std::vector<int>{3, 2, 1}));  // the last one first
}

}  // namespace
