// Typed texture parameters: setting and reading each type, tables that nest and keep their
// order, deep copies, comparison in any element order, and the errors of the wrong type.
#include "kit/gi/gi_variant.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kit/rx/error.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

namespace {

using GiVariant = KitRunTime;

// The pointer returned by value lives until the end of the full expression, so *intVariant(1)
// stays valid for the whole setElement call that reads it.
QvGiVariantPtr intVariant(std::int32_t value) {
  QvGiVariantPtr v = QvGiVariant::newInstance();
  v->setInt(value);
  return v;
}

TEST_F(GiVariant, EachTypeReadsBackAndOthersAreRefused) {
  QvGiVariantPtr v = QvGiVariant::newInstance();
  EXPECT_EQ(v->type(), QvGiVariant::variantEmpty);
  // Two empty variants count as equal, so being empty is a value that can be compared and not an
  // error.
  EXPECT_TRUE(v->isEqualTo(*QvGiVariant::newInstance()));
  // The setters from here on reuse one variant. Each call replaces both type and value, so a
  // getter succeeds only if it matches the last setter.
  v->setBool(true);
  EXPECT_TRUE(v->asBool());
  v->setDouble(2.5);
  EXPECT_EQ(v->type(), QvGiVariant::variantDouble);
  EXPECT_EQ(v->asDouble(), 2.5);
  // The numeric code is checked as well as the exception, hence try and catch. FAIL returns from
  // the test at once if nothing was thrown.
  try {
    v->asInt();
    FAIL() << "an integer read of a double";
  } catch (const QvError& e) {
    EXPECT_EQ(e.code(), 68);
  }
  // A scalar refuses an element count instead of answering 0, so callers must look at the type
  // first.
  EXPECT_THROW(v->elementCount(), QvError_InvalidVariantType);
  v->setString(u"oak");
  EXPECT_EQ(v->asString(), QvString(u"oak"));
  v->setColor(0xC2112233);
  EXPECT_EQ(v->asColor(), 0xC2112233u);
  EXPECT_THROW(v->asString(), QvError_InvalidVariantType);
}

TEST_F(GiVariant, TablesKeepOneElementPerNameInInsertionOrder) {
  QvGiVariantPtr table = QvGiVariant::newInstance();
  table->setElement(u"b", *intVariant(1));
  table->setElement(u"a", *intVariant(2));
  // Held across the second write to "b", so that the pointer comparison below can tell a changed
  // element from a new one.
  const QvGiVariantPtr first = table->findElement(u"b");
  table->setElement(u"b", *intVariant(3));
  ASSERT_EQ(table->elementCount(), 2);
  EXPECT_EQ(table->findElement(u"b").get(), first.get());  // replaced in place
  // Read through the pointer taken earlier: it was 1 then and is 3 now, so references to an
  // element stay valid when its name is set again.
  EXPECT_EQ(first->asInt(), 3);
  EXPECT_FALSE(table->findElement(u"B"));                   // names compare with case

  // elementAt reports the name through its second argument; the starting text shows that it really
  // was written.
  QvString name = u"unchanged";
  EXPECT_EQ(table->elementAt(0, name)->asInt(), 3);
  EXPECT_EQ(name, QvString(u"b"));
  EXPECT_EQ(table->elementAt(1, name)->asInt(), 2);
  // Index 2 is one past the last element: the result is null and the name keeps "a" from the call
  // before.
  EXPECT_FALSE(table->elementAt(2, name));
  EXPECT_EQ(name, QvString(u"a"));
}

TEST_F(GiVariant, CopiesAreDeepAndCompareInAnyOrder) {
  QvGiVariantPtr inner = QvGiVariant::newInstance();
  inner->setElement(u"x", *intVariant(7));
  QvGiVariantPtr table = QvGiVariant::newInstance();
  table->setElement(u"a", *intVariant(1));
  table->setElement(u"nested", *inner);

  QvGiVariantPtr copy = qvNewGiVariantCopy(*table);
  EXPECT_TRUE(copy->isEqualTo(*table));
  QvString name;
  EXPECT_NE(copy->elementAt(0, name).get(), table->elementAt(0, name).get());
  // The change is made two levels down; a copy that shared its nested table would show 8 in the
  // source as well.
  copy->findElement(u"nested")->findElement(u"x")->setInt(8);
  EXPECT_EQ(table->findElement(u"nested")->findElement(u"x")->asInt(), 7);
  EXPECT_FALSE(copy->isEqualTo(*table));

  // inner still holds x = 7, because the 8 went only into the copy, so the two tables differ in
  // nothing but order.
  QvGiVariantPtr reordered = QvGiVariant::newInstance();
  reordered->setElement(u"nested", *inner);
  reordered->setElement(u"a", *intVariant(1));
  EXPECT_TRUE(reordered->isEqualTo(*table));
  // One element more breaks equality even though the elements of table are all matched.
  reordered->setElement(u"extra", *intVariant(0));
  EXPECT_FALSE(reordered->isEqualTo(*table));

  // A table copied into one of its own elements.
  table->findElement(u"a")->copyFrom(*table);
  // The source contains its own target here. The count is that of the table before the copy, "a"
  // and "nested", so the source has to be read out before the target's old content goes.
  EXPECT_EQ(table->findElement(u"a")->elementCount(), 2);

}

TEST_F(GiVariant, ColoursAndNaNsCompareByValue) {
  QvGiVariantPtr a = QvGiVariant::newInstance();
  QvGiVariantPtr b = QvGiVariant::newInstance();
  a->setColor(0xC2010203);
  b->setColor(0xC2010203);
  EXPECT_TRUE(a->isEqualTo(*b));
  // b is filled from a before a changes colour; the old colour read from b afterwards shows that
  // nothing is shared.
  b->copyFrom(*a);
  a->setColor(0xC2000000);
  EXPECT_EQ(b->asColor(), 0xC2010203u);  // the copy has a container of its own
  a->setDouble(std::nan(""));
  b->setDouble(1.0);
  EXPECT_TRUE(a->isEqualTo(*b));
  b->setInt(1);
  EXPECT_FALSE(a->isEqualTo(*b));
}

TEST_F(GiVariant, AssignmentNeedsAVariant) {
  QvGiVariantPtr v = QvGiVariant::newInstance();
  try {
    // Null is reported as an error with code 20, and v can still be assigned to afterwards.
    v->assignFrom(nullptr);
    FAIL();
  } catch (const QvError& e) {
    EXPECT_EQ(e.code(), 20);
  }
  QvGiVariantPtr source = intVariant(5);
  v->assignFrom(source.get());
  EXPECT_EQ(v->asInt(), 5);
  QvSmartPtr<QvGiVariant> dup(v->duplicate());
  EXPECT_TRUE(dup->isEqualTo(*v));
}

}  // namespace
