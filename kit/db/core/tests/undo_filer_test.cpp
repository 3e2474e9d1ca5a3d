// The undo stream of a database at the level of the object base: what an open records, replay
// by the record's class tag, and damaged records refused with an error.
#include <gtest/gtest.h>

#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/filers/undo_filer.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/tests/clone_node.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/core/xdata/xdata_iterator.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/tests/kit_test_support.h"

namespace undo_filer_tests {

class UndoStream : public DatabaseObjectTest {
 protected:
  void SetUp() override {
    DatabaseObjectTest::SetUp();
    CloneNode::registerClass();
    database_ = newDatabase();
    database_->adjustNestingCount(false);  // recording on
  }
  void TearDown() override {
    database_.release();
    CloneNode::unregisterClass();
    DatabaseObjectTest::TearDown();
  }
  QvDbObjectId addLogged(const std::string& name) {
    QvDbObjectPtr object = LoggedObject::make(&log_, name);
    return database_->addObject(object.get());
  }
  static bool erased(QvDbObjectId id) { return id.isErased(); }

  QvDbDatabasePtr database_;
};

TEST_F(UndoStream, EraseAndUneraseInOneOpenAreBothTakenBack) {
  const QvDbObjectId id = addLogged("a");
  database_->startUndoMark();
  {
    QvDbObjectPtr object = id.safeOpenObject(kQvDbForWrite);
    object->erase(true);
    object->erase(false);
    object->erase(true);
  }
  EXPECT_TRUE(erased(id));
  database_->undo();
  EXPECT_FALSE(erased(id));
  database_->redo();
  EXPECT_TRUE(erased(id));
}

TEST_F(UndoStream, UndoingAnAddErasesTheObjectAndRedoBringsItBack) {
  database_->startUndoMark();
  const QvDbObjectId id = addLogged("new");
  EXPECT_FALSE(erased(id));
  database_->undo();
  EXPECT_TRUE(erased(id));
  database_->redo();
  EXPECT_FALSE(erased(id));
  // Replaying the database's own records leaves it open for write.
  EXPECT_TRUE(database_->isWriteEnabled());
}

TEST_F(UndoStream, NothingIsRecordedWhileSwitchedOff) {
  const QvDbObjectId id = addLogged("a");
  EXPECT_EQ(database_->undoFiler(), nullptr);
  database_->startUndoMark();
  database_->setUndoRecordingOff(true);
  QvDbObjectPtr(id.safeOpenObject(kQvDbForWrite))->erase(true);
  database_->setUndoRecordingOff(false);
  database_->undo();  // only the mark: the erase stays
  EXPECT_TRUE(erased(id));
}

TEST_F(UndoStream, MarksOfZeroKeepOneStepEach) {
  const QvDbObjectId id = addLogged("a");
  database_->startUndoMark();
  QvDbObjectPtr(id.safeOpenObject(kQvDbForWrite))->erase(true);
  database_->startUndoMark();
  QvDbObjectPtr(id.safeOpenObject(kQvDbForWrite, true))->erase(false);
  EXPECT_EQ(database_->undoStepCount(), 2);
  database_->undo();
  EXPECT_TRUE(erased(id));
  database_->undo();
  EXPECT_FALSE(erased(id));
  EXPECT_EQ(qvCodeThrownBy([&] { database_->undo(); }), 289);
}

// Changes of the inner transaction go with its abort; the outer one's stay, and the object
// stays enlisted (open) until the outer transaction ends.
TEST_F(UndoStream, AnAbortOfTheInnerTransactionKeepsTheOuterChanges) {
  QvSmartPtr<CloneNode> made = CloneNode::create();
  const QvDbObjectId id = database_->addObject(made.get());
  made.release();
  auto setWeight = [&](std::int32_t value) { QvSmartPtr<CloneNode>(id.safeOpenObject(kQvDbForWrite))->assignWeight(value); };
  auto weight = [&] { return QvSmartPtr<CloneNode>(id.safeOpenObject(kQvDbForRead))->weight; };
  database_->startTransaction();
  setWeight(1);
  database_->startTransaction();
  setWeight(2);
  setWeight(3);
  database_->abortTransaction();
  EXPECT_EQ(weight(), 1);
  EXPECT_NE(stateOf(id) & kQvOpenEnlisted, 0);
  database_->endTransaction();
  EXPECT_EQ(weight(), 1);
  EXPECT_EQ(stateOf(id) & kQvOpenEnlisted, 0);
  EXPECT_EQ(database_->transactionDepth(), 0);
}

// Once images outside transactions are dropped, an object recorded there writes no image and
// nothing of the record is kept, and neither the step nor one before it can be undone;
// records inside a transaction are kept, so that an abort still takes its changes back. The
// next step is recorded in full again.
TEST_F(UndoStream, DroppedImagesAreNotWrittenAndTransactionsStillAbort) {
  QvDbObjectId ids[2];
  for (QvDbObjectId& id : ids) id = database_->addObject(CloneNode::create().get());
  auto node = [&](QvDbObjectId id) { return QvSmartPtr<CloneNode>(id.safeOpenObject(kQvDbForRead)); };
  auto setWeight = [&](QvDbObjectId id, std::int32_t value) { QvSmartPtr<CloneNode>(id.safeOpenObject(kQvDbForWrite))->assignWeight(value); };
  database_->startUndoMark();
  setWeight(ids[1], 3);
  database_->startUndoMark();
  QvDbUndoFiler& undo = *database_->undoFiler();
  undo.dropOuterImages();
  const std::uint64_t kept = undo.length();
  setWeight(ids[0], 5);
  EXPECT_EQ(node(ids[0])->undoImages, 0);
  EXPECT_EQ(undo.length(), kept);
  database_->startTransaction();
  setWeight(ids[1], 7);
  setWeight(ids[0], 6);
  database_->abortTransaction();
  EXPECT_EQ(node(ids[0])->weight, 5);
  EXPECT_EQ(node(ids[1])->weight, 3);
  EXPECT_EQ(qvCodeThrownBy([&] { database_->undo(); }), int(eQvUndoNotAvailable));
  EXPECT_EQ(node(ids[0])->weight, 5);
  database_->startUndoMark();
  setWeight(ids[0], 9);
  database_->undo();
  EXPECT_EQ(node(ids[0])->weight, 5);
  EXPECT_EQ(qvCodeThrownBy([&] { database_->undo(); }), int(eQvUndoNotAvailable));
  EXPECT_EQ(node(ids[1])->weight, 3);
}

// An object recorded with images dropped still gets what writing its record would do to it:
// extended data read in the narrow form (a pre-2007 file's text, in a code page other than the
// system's) is left in the undo filer's wide form exactly as a full record leaves it, so that
// written back narrow its text is in the system's code page.
TEST_F(UndoStream, ADroppedImageConvertsExtendedDataAsAFullRecordDoes) {
  using Bytes = QvXDataIterator::Bytes;
  const QvDbHandle app = 0x7A00;
  database_->idFromHandle(app, true);
  Bytes read;  // the narrow item 1000 "abc": code, length, code page, characters
  QvXDataIterator(read, QvXDataForm::kNarrow).setString(1000, u"abc");
  read[3] = read[3] == 29 ? 30 : 29;
  auto readNarrow = [&](QvDbObjectId id) {
    KindedCopyFiler file(kQvFileFiler, kQvDwgVersionR2000);
    file.writeInt16(std::int16_t(read.size()));
    file.writeHandle(app);
    file.writeBytes(read.data(), std::uint32_t(read.size()));
    file.writeInt16(0);
    file.seek(0, kQvSeekFromStart);
    QvDbObjectPtr object = id.safeOpenObject(kQvDbForRead);
    object->impl()->readDwgXData(object.get(), &file);
  };
  auto writtenNarrow = [&](QvDbObjectId id) {
    KindedCopyFiler file(kQvFileFiler, kQvDwgVersionR2000);
    QvDbObjectPtr object = id.safeOpenObject(kQvDbForRead);
    object->impl()->writeDwgXData(object.get(), &file);
    file.seek(0, kQvSeekFromStart);
    Bytes bytes(std::uint16_t(file.readInt16()));
    file.readHandle();
    file.readBytes(bytes.data(), std::uint32_t(bytes.size()));
    return bytes;
  };
  auto setWeight = [&](QvDbObjectId id, std::int32_t value) { QvSmartPtr<CloneNode>(id.safeOpenObject(kQvDbForWrite))->assignWeight(value); };
  const QvDbObjectId full = database_->addObject(CloneNode::create().get());
  const QvDbObjectId dropped = database_->addObject(CloneNode::create().get());
  readNarrow(full);
  readNarrow(dropped);
  database_->startUndoMark();
  setWeight(full, 1);
  database_->startUndoMark();
  database_->undoFiler()->dropOuterImages();
  setWeight(dropped, 1);
  const Bytes recorded = writtenNarrow(full);
  EXPECT_NE(recorded, read);
  EXPECT_EQ(writtenNarrow(dropped), recorded);
}

// A record the object could not write whole (memory ran out) is taken out of the stream, so
// an undo of the step still takes back what was recorded before it.
TEST_F(UndoStream, ARecordCutShortIsTakenOutAndTheStepStillUndoes) {
  QvDbObjectId ids[2];
  for (QvDbObjectId& id : ids) id = database_->addObject(CloneNode::create().get());
  auto setWeight = [&](QvDbObjectId id, std::int32_t value) { QvSmartPtr<CloneNode>(id.safeOpenObject(kQvDbForWrite))->assignWeight(value); };
  auto weight = [&](QvDbObjectId id) { return QvSmartPtr<CloneNode>(id.safeOpenObject(kQvDbForRead))->weight; };
  database_->startUndoMark();
  setWeight(ids[0], 5);
  CloneNode::failRecording = true;
  const int code = qvCodeThrownBy([&] { setWeight(ids[1], 7); });
  CloneNode::failRecording = false;
  EXPECT_EQ(code, int(eQvOutOfMemory));
  EXPECT_EQ(weight(ids[1]), 0);
  EXPECT_EQ(qvCodeThrownBy([&] { database_->undo(); }), 0);
  EXPECT_EQ(weight(ids[0]), 0);
  EXPECT_EQ(weight(ids[1]), 0);
}

// An add whose records cannot be written (memory running out at any allocation of it) is no
// add at all: the object keeps no id and the handle stays free, so that an undo of the step
// leaves the handles as they were before it and the next object takes the same one again.
TEST_F(UndoStream, AnAddThatCannotBeRecordedLeavesNoObjectAndNoHandleTaken) {
  QvDbDatabaseImpl& state = *database_->databaseImpl();
  database_->startUndoMark();
  const QvDbHandle first = state.nextHandle();
  std::vector<QvDbObjectId> added;
  int failedAdds = 0;
  for (int i = 0; i < 300; ++i) {
    for (int failing = 0;; ++failing) {
      QvSmartPtr<CloneNode> node = CloneNode::create();
      const QvDbHandle next = state.nextHandle();
      QvDbObjectId id;
      const int code = qvCodeThrownBy([&] {
        QvFailingAllocation failure(failing);
        id = database_->addObject(node.get());
      });
      if (code == 0) {
        added.push_back(id);
        break;
      }
      if (failing == 0) ++failedAdds;
      ASSERT_EQ(code, int(eQvOutOfMemory));
      EXPECT_TRUE(node->objectId().isNull());
      EXPECT_EQ(node->database(), nullptr);
      ASSERT_EQ(state.nextHandle(), next) << i << " " << failing;
    }
  }
  // The stubs come in blocks: at least every add that begins a block allocates.
  EXPECT_GE(failedAdds, 300 / QvStubBTree::kStubsPerBlock);
  EXPECT_EQ(qvCodeThrownBy([&] { database_->undo(); }), 0);
  for (QvDbObjectId id : added) EXPECT_TRUE(erased(id));
  EXPECT_EQ(state.nextHandle(), first);
  EXPECT_EQ(database_->addObject(CloneNode::create().get()).handle(), first);
}

// A record's class tag that no class of the object answers is refused (63); a back link that
// does not point before its record ends the replay with 46, never a loop.
TEST_F(UndoStream, ForeignTagsAndBrokenLinksAreRefused) {
  const QvDbObjectId id = addLogged("a");
  QvDbUndoFilerPtr undo = QvDbUndoFiler::newForDatabase(database_.get());
  {
    QvDbObjectPtr object = id.safeOpenObject(kQvDbForWrite);
    undo->writeInt16(0);
    undo->seek(0, kQvSeekFromStart);
    EXPECT_EQ(qvCodeThrownBy([&] { object->replayUndoRecord(undo.get(), QvDbDatabase::staticClass()); }), 63);
  }
  QvDbUndoFilerPtr broken = QvDbUndoFiler::newForDatabase(database_.get());
  broken->startMark(3);
  broken->seek(0, kQvSeekFromStart);
  broken->writeInt64(0);  // the first record names itself as the one before it
  EXPECT_EQ(qvCodeThrownBy([&] { broken->replayToMark(7); }), 46);
}

// An object recorded whole in an open that then hands its id to another object (as an explode
// for an older file does) or exchanges ids with one: the whole record fits only the object it
// was made of, so the undo first puts that object back under the id, then restores it.
TEST_F(UndoStream, AnIdHandedOnOrExchangedAfterAWholeRecordGetsItsObjectBack) {
  QvDbObjectId ids[3];
  for (int i = 0; i < 3; ++i) {
    QvSmartPtr<CloneNode> made = CloneNode::create();
    made->weight = i + 1;
    ids[i] = database_->addObject(made.get());
  }
  auto node = [&](QvDbObjectId id) { return QvSmartPtr<CloneNode>::cast(QvDbObjectPtr(id.safeOpenObject(kQvDbForRead)).get()); };
  database_->startUndoMark();
  {
    QvSmartPtr<CloneNode> first(ids[0].safeOpenObject(kQvDbForWrite));
    first->assignWeight(5);
    first->transferIdentityTo(LoggedObject::make(&log_, "heir").get(), true, true);
    QvSmartPtr<CloneNode> second(ids[1].safeOpenObject(kQvDbForWrite));
    second->assignWeight(6);
    second->exchangeIdentityWith(ids[2], false, false);
  }
  ASSERT_FALSE(node(ids[0]));
  ASSERT_EQ(node(ids[2])->weight, 6);

  database_->undo();
  for (int i = 0; i < 3; ++i) {
    const QvSmartPtr<CloneNode> back = node(ids[i]);
    ASSERT_TRUE(back) << i;
    EXPECT_EQ(back->weight, i + 1) << i;
  }

  // A hand-over refused for want of write access leaves the next change recording as before.
  std::uint32_t& flags = database_->databaseImpl()->undoFlags;
  flags &= ~std::uint32_t(kQvUndoRecordAgain);
  QvSmartPtr<CloneNode> readOnly(ids[1].safeOpenObject(kQvDbForRead));
  EXPECT_THROW(readOnly->transferIdentityTo(LoggedObject::make(&log_, "refused").get(), true, true), QvError);
  EXPECT_EQ(flags & kQvUndoRecordAgain, 0u);
}

}  // namespace undo_filer_tests
