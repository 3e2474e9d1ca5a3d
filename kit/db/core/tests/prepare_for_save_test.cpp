#include <gtest/gtest.h>

#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/rx/error.h"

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

// A substitute cannot take the object's place yet: the save stops with code 3.
TEST_F(PrepareForSave, OfferedSubstituteStopsTheSave) {
  auto* object = new SubstituteAsked;
  const QvDbObjectPtr open = addObject(QvDbObjectPtr::adopt(object), 8).openObject(kQvDbForRead);
  object->offers = true;
  try {
    object->impl()->prepareForSave(object, 0, 21);
    ADD_FAILURE() << "no error for a substitute";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), 3u);
  }
}

}  // namespace
