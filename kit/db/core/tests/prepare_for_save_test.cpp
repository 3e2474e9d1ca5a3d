#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <set>
#include <vector>

#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/object/object_walk.h"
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

// An object that notes its preparation and hands on the ids it holds (or throws after that).
// It leaves its stub unmarked (as an object the save drops does): only the walk keeps it from
// being prepared again.
class HandingOn : public QvDbObjectImpl {
 public:
  HandingOn(std::vector<int>* order, int index) : order_(order), index_(index) {}
  void prepareForSave(QvDbObject*, int fileKind, int version) override {
    order_->push_back(index_);
    for (const QvDbObjectId id : handsOn) prepareForSaveInTurn(id, fileKind, version);
    if (throws) throw QvError(eQvInvalidInput);
  }
  std::vector<QvDbObjectId> handsOn;
  bool throws = false;

 private:
  std::vector<int>* order_;
  int index_;
};

class PrepareInTurn : public ObjectBaseTest {
 protected:
  HandingOn& add(int index) {
    auto* impl = new HandingOn(&order_, index);
    ids_.push_back(addObject(QvDbObjectPtr::adopt(new LoggedObject(nullptr, "o", nullptr, impl)), 100 + index));
    return *impl;
  }
  std::vector<int> order_;
  std::vector<QvDbObjectId> ids_;
};

// Objects handed on (again and again, and more than a short queue holds) are prepared in the
// order they were first handed on, each once; an erased one is passed over with what it holds.
TEST_F(PrepareInTurn, EachObjectOnceInTheOrderHandedOn) {
  constexpr int kCount = 90;
  std::vector<HandingOn*> impls;
  for (int i = 0; i < kCount; ++i) impls.push_back(&add(i));
  const auto holds = [](int i) {
    std::vector<int> held;
    for (const int next : {i + 1, 2 * i + 1, 2 * i + 2, i + 1})
      if (next < kCount) held.push_back(next);
    return held;
  };
  for (int i = 0; i < kCount; ++i)
    for (const int held : holds(i)) impls[std::size_t(i)]->handsOn.push_back(ids_[std::size_t(held)]);
  constexpr int kErased = 45;
  ids_[kErased].stub()->setFlags(kQvStubErased);
  std::vector<int> expected;
  std::set<int> seen{0};
  for (std::deque<int> waiting{0}; !waiting.empty(); waiting.pop_front()) {
    if (waiting.front() == kErased) continue;
    expected.push_back(waiting.front());
    for (const int held : holds(waiting.front()))
      if (seen.insert(held).second) waiting.push_back(held);
  }
  ASSERT_GT(expected.size(), 40u);
  QvDbObjectImpl::prepareForSaveInTurn(ids_[0], 0, 23);
  EXPECT_EQ(order_, expected);
}

// A step that throws ends its walk (what it handed on is not prepared) and the error reaches
// the call that began it; the next call is a walk of its own.
TEST_F(PrepareInTurn, ThrowingStepEndsTheWalk) {
  HandingOn& first = add(0);
  add(1);
  HandingOn& third = add(2);
  add(3);
  first.handsOn = {ids_[1]};
  first.throws = true;
  third.handsOn = {ids_[3]};
  EXPECT_THROW(QvDbObjectImpl::prepareForSaveInTurn(ids_[0], 0, 23), QvError);
  EXPECT_EQ(order_, std::vector<int>{0});
  QvDbObjectImpl::prepareForSaveInTurn(ids_[2], 0, 23);
  EXPECT_EQ(order_, (std::vector<int>{0, 2, 3}));
}

using WalkInTurn = PrepareInTurn;

// A walk in turn takes each object once, in the order first handed on, however often and in
// whatever cycles its steps hand objects on (more than a short queue holds), and a walk of
// another kind started from a step runs apart from it.
TEST_F(WalkInTurn, EachObjectOnceInTheOrderHandedOnAndKindsApart) {
  constexpr int kCount = 50;
  for (int i = 0; i < kCount; ++i) add(i);
  const auto holds = [](int i) { return std::vector<int>{(i + 1) % kCount, (3 * i + 7) % kCount, 0, i}; };
  std::vector<int> order, after;
  std::function<void(QvDbObjectId)> step = [&](QvDbObjectId id) {
    const int i = int(std::find(ids_.begin(), ids_.end(), id) - ids_.begin());
    order.push_back(i);
    if (i == 5)
      qvWalkInTurn(QvDbObjectWalkKind::kAfterLoad, ids_[0], [&](QvDbObjectId) { after.push_back(i); });
    for (const int next : holds(i)) qvWalkInTurn(QvDbObjectWalkKind::kVersionConversion, ids_[std::size_t(next)], step);
  };
  std::vector<int> expected;
  std::set<int> seen{0};
  for (std::deque<int> waiting{0}; !waiting.empty(); waiting.pop_front()) {
    expected.push_back(waiting.front());
    for (const int held : holds(waiting.front()))
      if (seen.insert(held).second) waiting.push_back(held);
  }
  qvWalkInTurn(QvDbObjectWalkKind::kVersionConversion, ids_[0], step);
  EXPECT_EQ(order, expected);
  EXPECT_EQ(after, std::vector<int>{5});
  qvWalkInTurn(QvDbObjectWalkKind::kVersionConversion, QvDbObjectId::kNull, step);
  EXPECT_EQ(order.size(), expected.size());
}

}  // namespace
