#include <gtest/gtest.h>

#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/tests/object_test_support.h"

namespace {

// An object counting the substitutes asked of it, and offering one when told to.
class SubstituteAsked : public LoggedObject {
 public:
  SubstituteAsked() : LoggedObject(nullptr, "asked") {}
  void substituteForSave(QvDbObjectPtr& replacement, QvDbObjectId&, int) const override {
    ++asked;
    if (offers) replacement = LoggedObject::make(nullptr, "substitute");
  }
  mutable int asked = 0;
  bool offers = false;
};

using PrepareForSave = ObjectBaseTest;

// The first preparation in a save marks the stub; later ones do nothing until the mark goes.
TEST_F(PrepareForSave, OncePerObjectUntilTheMarkIsCleared) {
  auto* object = new SubstituteAsked;
  const QvDbObjectId id = addObject(QvDbObjectPtr::adopt(object), 7);
  const QvDbObjectPtr open = id.openObject(kQvDbForRead);
  object->impl()->prepareForSave(object, 0, 23);
  object->impl()->prepareForSave(object, 0, 23);
  EXPECT_EQ(object->asked, 1);
  id.stub()->clearFlags(kQvStubVisited);
  object->impl()->prepareForSave(object, 0, 23);
  EXPECT_EQ(object->asked, 2);
}

// An offered substitute takes the object's id; the object is left without one.
TEST_F(PrepareForSave, OfferedSubstituteTakesTheObjectsId) {
  auto* object = new SubstituteAsked;
  const QvDbObjectPtr held = QvDbObjectPtr::adopt(object);
  const QvDbObjectId id = addObject(held, 8);
  const QvDbObjectPtr open = id.openObject(kQvDbForRead);
  object->offers = true;
  object->impl()->prepareForSave(object, 0, 21);
  EXPECT_FALSE(object->isResident());
  const QvDbObjectPtr now = id.openObject(kQvDbForRead);
  ASSERT_TRUE(now);
  EXPECT_NE(now.get(), object);
}

}  // namespace
