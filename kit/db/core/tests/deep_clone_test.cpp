// Deep clone at the level of the object base: a node owning a child and pointing at a sibling,
// copied with what it owns, the copies' references translated through the mapping; misplaced
// owners refused; a failing translation gives the copy its state back.
#include <gtest/gtest.h>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/deep_clone.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/tests/clone_node.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/rx/rx_dictionary.h"
#include "kit/rx/runtime.h"
#include "kit/rx/tests/kit_test_support.h"

QV_RX_DEFINE_MEMBERS(CloneNode, QvDbObject, CloneNode::make)

namespace deep_clone_tests {

class DeepClone : public DatabaseObjectTest {
 protected:
  void SetUp() override {
    DatabaseObjectTest::SetUp();
    CloneNode::registerClass();
    QvResBuf::registerClass();  // a translation carries extended data as result buffers
    database_ = newDatabase();
    database_->adjustNestingCount(false);
    owner_ = add(QvDbObjectId(), 0);
    sibling_ = add(owner_, 1);
    child_ = add(QvDbObjectId(), 2);
    node_ = add(owner_, 3);
    {
      QvSmartPtr<CloneNode> node(node_.safeOpenObject(kQvDbForWrite));
      node->child = child_;
      node->link = sibling_;
    }
    QvDbObjectPtr(child_.safeOpenObject(kQvDbForWrite))->setOwnerId(node_);
  }
  void TearDown() override {
    CloneNode::failReading = false;
    CloneNode::changeOnClose = false;
    database_.release();
    QvResBuf::unregisterClass();
    CloneNode::unregisterClass();
    DatabaseObjectTest::TearDown();
  }
  QvDbObjectId add(QvDbObjectId owner, std::int32_t weight) {
    QvSmartPtr<CloneNode> node = CloneNode::create();
    node->weight = weight;
    return database_->addObject(node.get(), owner);
  }
  static QvSmartPtr<CloneNode> open(QvDbObjectId id) { return QvSmartPtr<CloneNode>(id.safeOpenObject(kQvDbForRead)); }
  static QvDbObjectId valueOf(const QvDbIdMapping& mapping, QvDbObjectId key) {
    QvDbIdMappingPair pair{key};
    EXPECT_TRUE(mapping.lookup(pair));
    return pair.value;
  }

  QvDbDatabasePtr database_;
  QvDbObjectId owner_, sibling_, child_, node_;
};

TEST_F(DeepClone, CopiesTakeWhatTheyOwnAndPointToTheCopies) {
  QvDbIdMappingPtr mapping = QvDbIdMapping::create();
  qvDeepCloneObjects(*database_, {node_}, owner_, *mapping);
  const QvDbObjectId copy = valueOf(*mapping, node_);
  const QvDbObjectId childCopy = valueOf(*mapping, child_);
  ASSERT_FALSE(copy.isNull());
  ASSERT_FALSE(childCopy.isNull());
  EXPECT_NE(copy, node_);
  QvDbIdMappingPair siblingPair{sibling_};
  EXPECT_FALSE(mapping->lookup(siblingPair));  // pointed at, not owned: not copied
  QvSmartPtr<CloneNode> copied = open(copy);
  EXPECT_EQ(copied->child, childCopy);
  EXPECT_EQ(copied->link, sibling_);  // an object of the destination stays
  EXPECT_EQ(copied->weight, 3);
  EXPECT_EQ(copied->ownerId(), owner_);
  EXPECT_EQ(open(childCopy)->ownerId(), copy);
  EXPECT_FALSE(copied->isNewFlag1());
  EXPECT_FALSE(copied->isWriteEnabled()) << "the clone's transaction closed it";
  EXPECT_FALSE(open(childCopy)->isWriteEnabled());
  EXPECT_EQ(database_->transactionDepth(), 0);
  // Every source maps once: cloning again copies nothing more.
  qvDeepCloneObjects(*database_, {node_}, owner_, *mapping);
  EXPECT_EQ(valueOf(*mapping, node_), copy);
}

TEST_F(DeepClone, MisplacedOwnersAreRefused) {
  QvDbIdMappingPtr mapping = QvDbIdMapping::create();
  QvDbDatabasePtr other = newDatabase();
  QvSmartPtr<CloneNode> foreign = CloneNode::create();
  const QvDbObjectId foreignOwner = other->addObject(foreign.get());
  EXPECT_EQ(qvCodeThrownBy([&] { qvDeepCloneObjects(*database_, {node_}, QvDbObjectId(), *mapping); }), 188);
  EXPECT_EQ(qvCodeThrownBy([&] { qvDeepCloneObjects(*database_, {node_}, foreignOwner, *mapping); }), 40);
  foreign.release();
  other.release();
}

// A translation that fails half way gives the copy back the state it had before (the mend of
// a half-translated object), and the clone's transaction is aborted.
TEST_F(DeepClone, AFailingTranslationLeavesTheCopyWhole) {
  QvDbIdMappingPtr mapping = QvDbIdMapping::create();
  mapping->setOriginDatabase(database_.get());
  QvSmartPtr<CloneNode> copy = CloneNode::create();
  copy->child = child_;
  copy->link = sibling_;
  copy->weight = 7;
  const QvDbObjectId copyId = database_->addObject(copy.get());
  copy->setFlag1();
  mapping->assign({child_, QvDbObjectId(), false, true});  // the child's reference would drop
  CloneNode::failReading = true;
  QvStaticRxObject<QvDbXlateFiler> filer(*mapping);
  EXPECT_EQ(qvCodeThrownBy([&] { filer.translateObject(copy.get()); }), 5);
  EXPECT_EQ(copy->child, child_);
  EXPECT_EQ(copy->link, sibling_);
  EXPECT_EQ(copy->weight, 7);
  EXPECT_TRUE(copy->isNewFlag1());
  (void)copyId;

  QvDbIdMappingPtr failing = QvDbIdMapping::create();
  EXPECT_EQ(qvCodeThrownBy([&] { qvDeepCloneObjects(*database_, {node_}, owner_, *failing); }), 5);
  EXPECT_EQ(database_->transactionDepth(), 0);
  EXPECT_EQ(open(node_)->child, child_);
}

// The clone events in the order heard.
class CloneEvents : public QvRxEventReactor {
 public:
  void cloneStarting(QvDbDatabase*, QvDbIdMapping&) override { heard += "starting "; }
  void cloneTranslationStarting(QvDbIdMapping&) override { heard += "translating "; }
  void cloneAborted(QvDbIdMapping&) override { heard += "aborted "; }
  void cloneEnded(QvDbIdMapping&) override { heard += "ended "; }
  std::string heard;
};

// A deferred translation waits, inside the clone's open transaction, for the next call on the
// same mapping, which translates the copies of both calls; the reactors hear one clone. A
// failure aborts the transaction with its copies and is heard as such.
TEST_F(DeepClone, ADeferredTranslationWaitsForTheNextCall) {
  QvSmartPtr<QvEditorImpl> editor = QvEditorImpl::newInstance();
  qvSystemRegistry()->setItem(u"QvRxEvent", editor.get(), nullptr);
  auto events = QvSmartPtr<CloneEvents>::adopt(new QvRxObjectImpl<CloneEvents>());
  editor->addReactor(events.get());

  QvDbIdMappingPtr mapping = QvDbIdMapping::create();
  qvDeepCloneObjects(*database_, {node_}, owner_, *mapping, true);
  EXPECT_EQ(events->heard, "starting ");
  EXPECT_EQ(database_->transactionDepth(), 1);
  const QvDbObjectId copy = valueOf(*mapping, node_);
  EXPECT_EQ(open(copy)->child, child_);  // not translated yet
  EXPECT_TRUE(open(copy)->isNewFlag1());

  qvDeepCloneObjects(*database_, {sibling_}, owner_, *mapping);
  EXPECT_EQ(events->heard, "starting translating ended ");
  EXPECT_EQ(database_->transactionDepth(), 0);
  EXPECT_EQ(open(copy)->child, valueOf(*mapping, child_));
  EXPECT_FALSE(open(copy)->isNewFlag1());
  EXPECT_FALSE(valueOf(*mapping, sibling_).isNull());

  // Nothing open to finish: nothing happens.
  qvFinishClone(*mapping);
  EXPECT_EQ(events->heard, "starting translating ended ");

  events->heard.clear();
  mapping.release();  // the pairs live in the stubs: one mapping at a time
  QvDbIdMappingPtr failing = QvDbIdMapping::create();
  CloneNode::failReading = true;
  EXPECT_EQ(qvCodeThrownBy([&] { qvDeepCloneObjects(*database_, {node_}, owner_, *failing); }), 5);
  EXPECT_EQ(events->heard, "starting translating aborted ");
  EXPECT_EQ(database_->transactionDepth(), 0);
  EXPECT_TRUE(valueOf(*failing, node_).isErased());  // the abort took the copy back

  qvSystemRegistry()->removeByName(u"QvRxEvent");
  editor->removeReactor(events.get());
}

// An object that changes itself as the end of the outermost transaction closes it is closed
// for good, not enlisted again into a list nobody empties (which held a clone's text copies
// open for write, so that the drawing could not be saved).
TEST_F(DeepClone, AnObjectChangingAsTheTransactionClosesItStaysClosed) {
  CloneNode::changeOnClose = true;
  database_->startTransaction();
  QvSmartPtr<CloneNode>(node_.safeOpenObject(kQvDbForWrite))->assignWeight(5);
  database_->endTransaction();
  EXPECT_FALSE(open(node_)->isWriteEnabled());
  EXPECT_GT(open(node_)->weight, 5);  // changed as it closed
}

// An object handed over (as a save's substitute takes an id) comes back under its id by undo,
// owning what it owned; redo hands the id over again.
TEST_F(DeepClone, UndoGivesAHandedOverObjectItsIdBack) {
  database_->startUndoMark();
  {
    QvDbObjectPtr node = node_.safeOpenObject(kQvDbForWrite);
    QvSmartPtr<CloneNode> substitute = CloneNode::create();
    substitute->weight = 99;
    node->transferIdentityTo(substitute.get(), true, true);
  }
  EXPECT_EQ(open(node_)->weight, 99);
  database_->undo();
  {
    QvSmartPtr<CloneNode> back = open(node_);
    EXPECT_EQ(back->weight, 3);
    EXPECT_EQ(back->child, child_);
    EXPECT_EQ(back->link, sibling_);
  }
  EXPECT_EQ(open(child_)->ownerId(), node_);
  database_->redo();
  EXPECT_EQ(open(node_)->weight, 99);
}

// A move into another database takes the objects themselves: the same object, with what it
// owns, stands under new ids there, its reference to the moved child translated; the origin
// keeps an erased stand-in under each old id, and its undo brings the objects back under them.
TEST_F(DeepClone, AMovedObjectLeavesItsDatabaseAndComesBackByUndo) {
  QvDbDatabasePtr other = newDatabase();
  other->adjustNestingCount(false);
  const QvDbObjectId home = other->addObject(CloneNode::create().get());
  const QvDbObject* moving = open(node_).get();
  database_->startUndoMark();
  QvDbIdMappingPtr mapping = QvDbIdMapping::create();
  mapping->setCloneContext(kQvCloneMove);
  qvWblockCloneObjects(*database_, {node_}, home, *mapping, 1);
  const QvDbObjectId moved = valueOf(*mapping, node_);
  const QvDbObjectId movedChild = valueOf(*mapping, child_);
  ASSERT_FALSE(moved.isNull());
  ASSERT_FALSE(movedChild.isNull());
  EXPECT_EQ(moved.stub()->database(), other.get());
  {
    QvSmartPtr<CloneNode> there = open(moved);
    EXPECT_EQ(there.get(), moving);
    EXPECT_EQ(there->weight, 3);
    EXPECT_EQ(there->child, movedChild);
    EXPECT_EQ(there->ownerId(), home);
    EXPECT_FALSE(there->isNewFlag1());
  }
  EXPECT_EQ(open(movedChild)->ownerId(), moved);
  EXPECT_TRUE(node_.isErased());
  EXPECT_TRUE(child_.isErased());
  EXPECT_EQ(database_->transactionDepth(), 0);
  EXPECT_EQ(other->transactionDepth(), 0);

  mapping.release();
  database_->undo();
  {
    QvSmartPtr<CloneNode> back = open(node_);
    EXPECT_EQ(back->weight, 3);
    EXPECT_EQ(back->child, child_);
    EXPECT_EQ(back->link, sibling_);
    EXPECT_EQ(back->ownerId(), owner_);
  }
  EXPECT_EQ(open(child_)->ownerId(), node_);
  other.release();
}

// A move that fails in its translation gives the origin its objects back (the clone's
// transactions on both databases are aborted) and leaves nothing in the destination.
TEST_F(DeepClone, AFailedMoveLeavesBothDatabasesAsBefore) {
  QvDbDatabasePtr other = newDatabase();
  other->adjustNestingCount(false);
  const QvDbObjectId home = other->addObject(CloneNode::create().get());
  QvDbIdMappingPtr mapping = QvDbIdMapping::create();
  mapping->setCloneContext(kQvCloneMove);
  CloneNode::failReading = true;
  EXPECT_EQ(qvCodeThrownBy([&] { qvWblockCloneObjects(*database_, {node_}, home, *mapping, 1); }), 5);
  EXPECT_EQ(database_->transactionDepth(), 0);
  EXPECT_EQ(other->transactionDepth(), 0);
  EXPECT_TRUE(valueOf(*mapping, node_).isErased());
  mapping.release();
  {
    QvSmartPtr<CloneNode> back = open(node_);
    EXPECT_EQ(back->weight, 3);
    EXPECT_EQ(back->child, child_);
    EXPECT_EQ(back->link, sibling_);
  }
  EXPECT_EQ(open(child_)->ownerId(), node_);
  other.release();
}

// An aborted transaction gives a handed-over object its id back too (the abort replays the
// records of the transaction while the object taking the id back is enlisted again).
TEST_F(DeepClone, AnAbortGivesAHandedOverObjectItsIdBack) {
  database_->startTransaction();
  {
    QvDbObjectPtr node = child_.safeOpenObject(kQvDbForWrite);
    QvSmartPtr<CloneNode> substitute = CloneNode::create();
    substitute->weight = 99;
    node->transferIdentityTo(substitute.get(), false, false);
  }
  database_->abortTransaction();
  EXPECT_EQ(open(child_)->weight, 2);
}

}  // namespace deep_clone_tests
