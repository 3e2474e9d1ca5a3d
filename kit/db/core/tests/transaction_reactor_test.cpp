// Transactions as their reactors hear them, the close notices a replay leaves for the outermost
// end, the recording switch's records and the reference-map record of the object base.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/database_merges.h"
#include "kit/db/core/filers/undo_filer.h"
#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/object_reactor.h"
#include "kit/db/core/object/object_undo.h"
#include "kit/db/core/tests/clone_node.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/rx/tests/kit_test_support.h"

namespace transaction_reactor_tests {

class TransactionLog : public QvDbTransactionReactor {
 public:
  explicit TransactionLog(std::vector<std::string>& log) : log_(log) {}
  void startingNotice(QvDbDatabase* db) override { note("starting", db); }
  void startedNotice(QvDbDatabase* db) override { note("started", db); }
  void endingNotice(QvDbDatabase* db) override { note("ending", db); }
  void endedNotice(QvDbDatabase* db) override { note("ended", db); }
  void abortingNotice(QvDbDatabase* db) override { note("aborting", db); }
  void abortedNotice(QvDbDatabase* db) override { note("aborted", db); }
  void outermostEndingNotice(QvDbDatabase* db) override { note("outermost", db); }
  // Removed from its database at its next notice.
  bool leaveAtNextNotice = false;

 private:
  void note(const char* what, QvDbDatabase* db) {
    log_.push_back(std::string(what) + " " + std::to_string(db->transactionDepth()));
    if (leaveAtNextNotice) db->removeTransactionReactor(this);
  }
  std::vector<std::string>& log_;
};

class Transactions : public DatabaseObjectTest {
 protected:
  void SetUp() override {
    DatabaseObjectTest::SetUp();
    CloneNode::registerClass();
    QvDbTransactionReactor::registerClass();
    QvResBuf::registerClass();
    database_ = newDatabase();
    database_->adjustNestingCount(false);  // recording on
  }
  void TearDown() override {
    database_.release();
    QvResBuf::unregisterClass();
    QvDbTransactionReactor::unregisterClass();
    CloneNode::unregisterClass();
    DatabaseObjectTest::TearDown();
  }
  QvDbObjectId addNode() {
    QvSmartPtr<CloneNode> made = CloneNode::create();
    return database_->addObject(made.get());
  }
  static void setWeight(QvDbObjectId id, std::int32_t value) {
    QvSmartPtr<CloneNode>(id.safeOpenObject(kQvDbForWrite))->assignWeight(value);
  }
  static std::int32_t weight(QvDbObjectId id) {
    return QvSmartPtr<CloneNode>(id.safeOpenObject(kQvDbForRead))->weight;
  }

  QvDbDatabasePtr database_;
  std::vector<std::string> log_;
};

TEST_F(Transactions, ReactorsHearEveryStartEndAndAbortInOrder) {
  QvStaticRxObject<TransactionLog> reactor(log_);
  database_->addTransactionReactor(&reactor);
  database_->startTransaction();
  database_->startTransaction();
  database_->endTransaction();
  database_->startTransaction();
  database_->abortTransaction();
  database_->endTransaction();
  const std::vector<std::string> expected{
      "starting 0", "started 1", "starting 1", "started 2", "ending 2", "ended 1",
      "starting 1", "started 2", "aborting 2", "aborted 1", "ending 1", "outermost 1", "ended 0"};
  EXPECT_EQ(log_, expected);

  // At depth 0 an end and an abort are refused before anyone hears of them.
  log_.clear();
  EXPECT_EQ(qvCodeThrownBy([&] { database_->endTransaction(); }), 192);
  EXPECT_EQ(qvCodeThrownBy([&] { database_->abortTransaction(); }), 192);
  EXPECT_TRUE(log_.empty());
  database_->removeTransactionReactor(&reactor);
}

TEST_F(Transactions, ATwiceAddedReactorHearsTwiceAndRemovalTakesOneEntry) {
  QvStaticRxObject<TransactionLog> reactor(log_);
  QvStaticRxObject<TransactionLog> absent(log_);
  database_->removeTransactionReactor(&absent);  // an empty list changes nothing
  database_->addTransactionReactor(&reactor);
  database_->addTransactionReactor(&reactor);
  database_->startTransaction();
  EXPECT_EQ(log_.size(), 4u);
  database_->removeTransactionReactor(&absent);
  database_->removeTransactionReactor(&reactor);
  log_.clear();
  database_->endTransaction();
  EXPECT_EQ(log_, (std::vector<std::string>{"ending 1", "outermost 1", "ended 0"}));
  database_->removeTransactionReactor(&reactor);
  log_.clear();
  database_->startTransaction();
  database_->endTransaction();
  EXPECT_TRUE(log_.empty());
}

TEST_F(Transactions, AReactorRemovingItselfIsNotToldAgain) {
  QvStaticRxObject<TransactionLog> leaving(log_);
  leaving.leaveAtNextNotice = true;
  database_->addTransactionReactor(&leaving);
  database_->startTransaction();
  database_->endTransaction();
  EXPECT_EQ(log_, (std::vector<std::string>{"starting 0"}));
}

// Notices of the object's close, logged by an object reactor.
class CloseLog : public QvDbObjectReactor {
 public:
  explicit CloseLog(std::vector<std::string>& log) : log_(log) {}
  void undoNotice(const QvDbObject*) override { log_.push_back("undo"); }
  void closeNotice(QvDbObjectId) override { log_.push_back("close"); }

 private:
  std::vector<std::string>& log_;
};

// An abort of an inner transaction replays the object, but its close notices (the undo notice
// among them) wait in the pending list until the outermost transaction ends.
TEST_F(Transactions, CloseNoticesOfAnInnerAbortWaitForTheOutermostEnd) {
  const QvDbObjectId id = addNode();
  QvStaticRxObject<CloseLog> closes(log_);
  QvSmartPtr<CloneNode>(id.safeOpenObject(kQvDbForWrite))->addTransientReactor(&closes);
  QvStaticRxObject<TransactionLog> reactor(log_);
  database_->addTransactionReactor(&reactor);
  database_->startTransaction();
  database_->startTransaction();
  setWeight(id, 7);
  log_.clear();
  database_->abortTransaction();
  EXPECT_EQ(weight(id), 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"aborting 2", "aborted 1"}));
  EXPECT_EQ(database_->databaseImpl()->pendingCloseNotices.size(), 1u);
  log_.clear();
  database_->endTransaction();
  const std::vector<std::string> expected{"ending 1", "outermost 1", "undo", "close", "ended 0"};
  EXPECT_EQ(log_, expected);
  EXPECT_TRUE(database_->databaseImpl()->pendingCloseNotices.empty());
  database_->removeTransactionReactor(&reactor);
  QvSmartPtr<CloneNode>(id.safeOpenObject(kQvDbForWrite))->removeTransientReactor(&closes);
}

TEST_F(Transactions, FlushingSendsEachPendingObjectsNoticesOnce) {
  const QvDbObjectId id = addNode();
  database_->startUndoMark();
  setWeight(id, 3);
  database_->startTransaction();
  setWeight(id, 4);
  database_->abortTransaction();
  // Nothing pending after the outermost abort; a flush of an empty list does nothing.
  EXPECT_TRUE(database_->databaseImpl()->pendingCloseNotices.empty());
  database_->flushPendingCloseNotices();
  EXPECT_EQ(weight(id), 3);
  EXPECT_EQ(stateOf(id) & (kQvOpenForWrite | kQvOpenChanged | kQvOpenForUndo), 0);
  database_->undo();
  EXPECT_EQ(weight(id), 0);
}

// Recording switched off leaves a record (-2), switched on another (-1); undo replays across
// the span between them: the mark set while recording was off does not end the step.
TEST_F(Transactions, UndoReplaysAcrossTheSpanRecordingWasOff) {
  const QvDbObjectId id = addNode();
  database_->startUndoMark();
  setWeight(id, 1);
  database_->startUndoMark();
  setWeight(id, 2);
  database_->setUndoRecordingOff(true);
  EXPECT_EQ(database_->undoFiler()->recordingState(), 1);
  EXPECT_TRUE(database_->isUndoRecordingOff());
  setWeight(id, 5);  // not recorded
  database_->startUndoMark();
  database_->setUndoRecordingOff(false);
  EXPECT_EQ(database_->undoFiler()->recordingState(), 2);
  setWeight(id, 9);
  database_->undo();
  EXPECT_EQ(weight(id), 1);
  EXPECT_FALSE(database_->isUndoRecordingOff());
  EXPECT_EQ(database_->databaseImpl()->undoFlags & kQvUndoPassingMarks, 0u);
  database_->undo();
  EXPECT_EQ(weight(id), 0);
  database_->startTransaction();
  EXPECT_EQ(qvCodeThrownBy([&] { database_->setUndoRecordingOff(true); }), 193);
  database_->endTransaction();
}

// Undoing a switch-off with no switch-on after it switches recording on again (-5 in the redo
// stream), and the redo switches it off again.
TEST_F(Transactions, UndoOfASwitchOffTurnsRecordingBackOn) {
  const QvDbObjectId id = addNode();
  database_->startUndoMark();
  setWeight(id, 1);
  database_->startUndoMark();
  database_->setUndoRecordingOff(true);
  database_->undo();
  EXPECT_FALSE(database_->isUndoRecordingOff());
  database_->redo();
  EXPECT_TRUE(database_->isUndoRecordingOff());
  EXPECT_EQ(weight(id), 1);
}

TEST_F(Transactions, TheBracketRecordsReplayAsEachOthersInverse) {
  database_->startUndoMark();
  database_->databaseImpl()->undoFlags |= kQvUndoBracketOpen;
  database_->recordDatabaseOpcodeMinus4();
  EXPECT_EQ(database_->databaseImpl()->undoFlags & kQvUndoBracketOpen, 0u);
  database_->recordDatabaseOpcodeMinus3();
  // Undo replays -3 (writing -4 for redo, which clears the flag again) and then -4 (writing -3).
  database_->databaseImpl()->undoFlags |= kQvUndoBracketOpen;
  database_->undo();
  EXPECT_EQ(database_->databaseImpl()->undoFlags & kQvUndoBracketOpen, 0u);
  database_->databaseImpl()->undoFlags |= kQvUndoBracketOpen;
  database_->redo();
  EXPECT_EQ(database_->databaseImpl()->undoFlags & kQvUndoBracketOpen, 0u);
}

// A reference-map record passes the object's references through its map; replaying it records
// the inverse map, so the undo of it can be redone.
TEST_F(Transactions, AReferenceMapRecordTranslatesTheObjectsReferences) {
  const QvDbObjectId node = addNode();
  const QvDbObjectId before = addNode();
  const QvDbObjectId after = addNode();
  const QvDbObjectId untouched = addNode();
  {
    QvSmartPtr<CloneNode> open(node.safeOpenObject(kQvDbForWrite));
    open->link = before;
    open->child = untouched;
  }
  auto link = [&] { return QvSmartPtr<CloneNode>(node.safeOpenObject(kQvDbForRead))->link; };
  database_->startUndoMark();
  {
    QvSmartPtr<CloneNode> open(node.safeOpenObject(kQvDbForWrite));
    qvRequireOwnUndoRecord(*open);
    QvDbUndoFiler* undo = open->operationUndoFiler();
    ASSERT_NE(undo, nullptr);
    qvBeginRefMapUndoRecord(undo);
    undo->writeSoftPointer(before);
    undo->writeSoftPointer(after);
    undo->writeSoftPointer(QvDbObjectId());
  }
  database_->undo();
  EXPECT_EQ(link(), after);
  EXPECT_EQ(QvSmartPtr<CloneNode>(node.safeOpenObject(kQvDbForRead))->child, untouched);
  database_->redo();
  EXPECT_EQ(link(), before);
}

// The long transaction in progress comes back with undo and goes again with redo.
TEST_F(Transactions, UndoGivesBackTheLongTransactionInProgress) {
  const QvDbObjectId first = addNode();
  const QvDbObjectId second = addNode();
  database_->setActiveLongTransaction(first);
  database_->startUndoMark();
  database_->setActiveLongTransaction(second);
  EXPECT_EQ(database_->activeLongTransaction(), second);
  database_->undo();
  EXPECT_EQ(database_->activeLongTransaction(), first);
  database_->redo();
  EXPECT_EQ(database_->activeLongTransaction(), second);
}

// An id mapping record gives the merge its mapping back whole: the databases, context,
// policy, prefix record, each pair with its two flags and the key's redirected mark; the
// mapping held meanwhile is released.
TEST_F(Transactions, AnIdMappingRecordMakesItsMappingTheOneInUse) {
  QvDbObjectId nodes[5];
  for (QvDbObjectId& node : nodes) node = addNode();
  QvDbDatabasePtr other = newDatabase();
  QvDbIdMappingPtr mapping = QvDbIdMapping::create();
  mapping->setOriginDatabase(database_.get());
  mapping->setDestinationDatabase(other.get());
  mapping->setCloneContext(kQvCloneXrefBind);
  mapping->setDuplicateRecordPolicy(3);
  mapping->setPrefixRecordId(nodes[4]);
  mapping->assign({nodes[0], nodes[1], true, false});
  mapping->assign({nodes[2], nodes[3], false, true});
  nodes[2].stub()->setFlags(kQvStubRedirected);
  database_->startUndoMark();
  database_->recordIdMappingUndo(*mapping);
  nodes[2].stub()->clearFlags(kQvStubRedirected);
  const QvDbIdMappingPtr meanwhile = QvDbIdMapping::create();
  database_->setIdMappingInUse(meanwhile.get());
  mapping.release();  // its marks go with it
  database_->undo();
  const QvDbIdMapping* back = database_->idMappingInUse();
  ASSERT_NE(back, nullptr);
  EXPECT_NE(back, meanwhile.get());
  EXPECT_EQ(meanwhile->referenceCount(), 1);
  EXPECT_EQ(back->originDatabase(), database_.get());
  EXPECT_EQ(back->destinationDatabase(), other.get());
  EXPECT_EQ(back->cloneContext(), kQvCloneXrefBind);
  EXPECT_EQ(back->duplicateRecordPolicy(), 3);
  EXPECT_EQ(back->prefixRecordId(), nodes[4]);
  std::vector<std::tuple<QvDbObjectId, QvDbObjectId, bool, bool>> pairs;
  for (QvDbIdMapping::Iterator it = back->pairs(); !it.atEnd(); it.advance()) {
    const QvDbIdMappingPair pair = it.currentPair();
    pairs.emplace_back(pair.key, pair.value, pair.cloned, pair.ownerTranslated);
  }
  EXPECT_EQ(pairs, (std::vector<std::tuple<QvDbObjectId, QvDbObjectId, bool, bool>>{
                       {nodes[0], nodes[1], true, false}, {nodes[2], nodes[3], false, true}}));
  EXPECT_TRUE(nodes[2].stub()->hasFlags(kQvStubRedirected));
  EXPECT_FALSE(nodes[0].stub()->hasFlags(kQvStubRedirected));
  // Redone, the stub mark record the replay left ends the marking: the mapping in use goes
  // with its marks and the cached record ids are looked up again; undone once more, the
  // mapping that record kept is in use again.
  database_->databaseImpl()->standardTextStyleCache = nodes[1];
  EXPECT_TRUE(nodes[0].stub()->hasFlags(kQvStubMappingBits));
  database_->redo();
  EXPECT_EQ(database_->idMappingInUse(), nullptr);
  EXPECT_FALSE(nodes[0].stub()->hasFlags(kQvStubMappingBits));
  EXPECT_TRUE(database_->databaseImpl()->standardTextStyleCache.isNull());
  database_->undo();
  ASSERT_NE(database_->idMappingInUse(), nullptr);
  EXPECT_EQ(database_->idMappingInUse()->prefixRecordId(), nodes[4]);
  EXPECT_TRUE(nodes[0].stub()->hasFlags(kQvStubMappingBits));
  database_->setIdMappingInUse(nullptr);
}

// What a block record and a merge would do, for the replay of merge records: the record's
// held drawing and bit, and the merges and unmerges asked for (each records itself).
struct MergeState {
  bool held = false;
  bool bit = false;
  int merges = 0;
  int unmerges = 0;
};
MergeState mergeState;

QvDbMergeHooks fakeMergeHooks() {
  QvDbMergeHooks hooks;
  hooks.merge = [](QvDbObject& record) {
    ++mergeState.merges;
    record.database()->recordMergeUndo(record);
    mergeState.bit = false;
  };
  hooks.unmerge = [](QvDbObject& record) {
    ++mergeState.unmerges;
    record.database()->recordUnmergeUndo(record);
    mergeState.bit = true;
  };
  hooks.holdsObject = [](const QvDbObject&) { return mergeState.held; };
  hooks.flagBit1 = [](const QvDbObject&) { return mergeState.bit; };
  hooks.setFlagBit1 = [](QvDbObject&, bool on) { mergeState.bit = on; };
  return hooks;
}

// Each merge and unmerge record replays as its table says: by whether the record held its
// drawing and how its bit stands; without the hooks a record cannot be taken (254).
TEST_F(Transactions, MergeRecordsReplayByTheHeldDrawingAndTheBit) {
  const QvDbObjectId record = addNode();
  {
    QvDbObjectPtr opened = record.safeOpenObject(kQvDbForWrite);
    EXPECT_EQ(qvCodeThrownBy([&] { database_->recordMergeUndo(*opened); }), eQvNotInitializedYet);
  }
  const QvDbMergeHooks kept = qvDbMergeHooks();
  qvDbMergeHooks() = fakeMergeHooks();
  struct Case {
    const char* what;
    bool merge, held, bitRecorded, bitNow;
    int merges, unmerges;
    bool bitAfter;
  };
  const Case cases[] = {
      {"merge of a record holding no drawing: unmerged, bit back", true, false, true, false, 0, 1, true},
      {"merge of a record holding its drawing: bit back", true, true, true, false, 0, 0, true},
      {"merge of a record holding its drawing, bit as recorded: nothing", true, true, false, false, 0, 0, false},
      {"unmerge of a record holding its drawing: merged again", false, true, false, true, 1, 0, false},
      {"unmerge of a record holding no drawing: bit back", false, false, false, true, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mergeState = MergeState{c.held, c.bitRecorded};
    database_->startUndoMark();
    {
      QvDbObjectPtr opened = record.safeOpenObject(kQvDbForWrite);
      if (c.merge)
        database_->recordMergeUndo(*opened);
      else
        database_->recordUnmergeUndo(*opened);
    }
    mergeState.bit = c.bitNow;
    database_->undo();
    EXPECT_EQ(mergeState.merges, c.merges);
    EXPECT_EQ(mergeState.unmerges, c.unmerges);
    EXPECT_EQ(mergeState.bit, c.bitAfter);
    // What the replay recorded takes its change back again.
    if (mergeState.bit != c.bitNow) {
      database_->redo();
      EXPECT_EQ(mergeState.bit, c.bitNow);
    }
  }
  qvDbMergeHooks() = kept;
}

}  // namespace transaction_reactor_tests
