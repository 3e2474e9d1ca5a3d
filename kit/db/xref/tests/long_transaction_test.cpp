// Reference editing of r2000-entities-2d.dwg: its line and circle of model space checked out into a work
// block, moved there and checked in keep their ids and handles with the new positions; an
// abort leaves the drawing as it was; the check-out's refusals change nothing.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/entities/circle.h"
#include "kit/db/entities/curve.h"
#include "kit/db/entities/line.h"
#include "kit/db/module/dwg_module.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/sysvars/sysvar_dictionary.h"
#include "kit/db/sysvars/sysvar_info.h"
#include "kit/db/xref/tests/drawing_services.h"
#include "kit/db/xref/long_transaction.h"
#include "kit/db/xref/long_transaction_manager.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/file_buf.h"
#include "kit/rx/file_path.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/memory_stream.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/tools/header_dump.h"
#include "kit/tools/record_dump.h"
#include "kit/tools/tests/whole_dump.h"
#include "tests/support/test_paths.h"

namespace {

// Cancels every check-out it is told of.
struct CancellingObserver : QvApLongTransactionObserver {
  // The flag is raised inside the callback because the manager clears it once it has acted on it;
  // one observer can thus cancel several check-outs in a row.
  void onCheckOutStart(QvDbLongTransaction&, const std::vector<QvDbObjectId>&) override { cancelRequested = true; }
  // A cancelled check-out reaches the observer as an abort, so this count lets a test see that the
  // cancellation was announced.
  void onAbort(QvDbLongTransaction&) override { ++aborts; }
  int aborts = 0;
};

// Each test gets its own freshly read drawing, the ids of the curves to edit, an empty work block
// in the same drawing and the running module's manager. Tests that edit across drawings make a
// second database and a second work block themselves and leave workBlock_ alone.
class LongTransactionTest : public DrawingServicesTest {
 protected:
  // The base set-up comes first: read() needs services_, and the manager exists only once the
  // module has started.
  void SetUp() override {
    DrawingServicesTest::SetUp();
    database_ = read(std::string(testDrawingsDir()) + "/dwg/r2000-entities-2d.dwg");
    QvDbBlockTableRecordPtr model(database_->modelSpaceId().openObject(kQvDbForRead));
    for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step()) {
      // Its one line and its circle.
      const QvDbObjectPtr entity = it->entity(kQvDbForRead);
      // The cast gives null for an entity of another type, so this picks by run-time type. The ids
      // keep the order of model space, and the tests index them as curves_[0] and curves_[1].
      if (QvSmartPtr<QvDbLine>::cast(entity.get()) || QvSmartPtr<QvDbCircle>::cast(entity.get()))
        curves_.push_back(it->objectId());
    }
    workBlock_ = addWorkBlock(*database_);
    manager_ = qvLongTransactionManager();
  }
  // The manager and the drawing are let go before the base class stops and deletes the module they
  // come from; the other order would leave references to things of a module already gone.
  void TearDown() override {
    manager_.release();
    database_.release();
    DrawingServicesTest::TearDown();
  }

  // A new block "WORK" of database.
  static QvDbObjectId addWorkBlock(QvDbDatabase& database) {
    QvDbBlockTableRecordPtr work = QvDbBlockTableRecord::newInstance();
    work->setRecordName(u"WORK");
    QvDbSymbolTablePtr blocks(database.blockTableId().openObject(kQvDbForWrite));
    return blocks->addRecord(work.get());
  }
  // The tables and every block's live entities, each with all its groups.
  std::string modelDump() {
    // Two dumps are compared as text to show that an operation changed nothing. Erased entities
    // are not listed, so clones that an abort has erased but that still have ids do not count as a
    // difference.
    std::ostringstream out;
    QvDumpSectionOptions all;
    all.all = true;
    qvDumpTables(*database_, all, out);
    QvDbSymbolTablePtr blocks(database_->blockTableId().openObject(kQvDbForRead));
    for (QvDbSymbolTableIteratorPtr block = blocks->createIterator(); !block->done(); block->step()) {
      QvDbBlockTableRecordPtr record(block->getRecordId().openObject(kQvDbForRead));
      // The block's name goes ahead of its entities, so an entity that ends up in the wrong block
      // shows as a difference even when its own lines are equal.
      out << "BLOCK " << qvPathToUtf8(record->recordName()) << "\n";
      for (QvDbObjectIteratorPtr it = record->newEntityIterator(); !it->done(); it->step()) {
        const QvDbObjectPtr entity = it->entity(kQvDbForRead);
        const std::string type = qvPathToUtf8(entity->runtimeClass()->dxfRecordName());
        for (const std::string& line : qvDumpObjectLines(*entity, type, all)) out << line << "\n";
      }
    }
    return out.str();
  }
  // Works for the line and the circle alike, since both are curves and their start points move
  // with them. A failing startPoint is reported as a test failure but does not stop the test; the
  // default point is then returned.
  QvGePoint3d startOf(QvDbObjectId id) {
    QvSmartPtr<QvDbCurve> curve(id.openObject(kQvDbForRead));
    QvGePoint3d start;
    EXPECT_EQ(curve->startPoint(start), 0u);
    return start;
  }
  // The work set's primary members (the clones), in work-set order.
  std::vector<QvDbObjectId> workCurves(QvDbObjectId transaction) {
    // The work set is a map keyed by object id, so the result is in id order, which need not be
    // the order of curves_. Do not pair work[i] with curves_[i] as clone and source.
    std::vector<QvDbObjectId> out;
    QvDbLongTransactionPtr opened(transaction.openObject(kQvDbForRead));
    // Members without the primary flag are passed over, so the size of the result can be compared
    // with the number of entities checked out.
    for (const auto& [id, flags] : opened->transactionImpl()->workSet)
      if ((flags & kQvWorkSetPrimary) != 0) out.push_back(id);
    return out;
  }

  QvDbDatabasePtr database_;
  std::vector<QvDbObjectId> curves_;
  QvDbObjectId workBlock_;
  QvApLongTransactionManagerPtr manager_;
};

// The whole round trip within one drawing: check out, move the clones, check in, then look at the
// sources. Positions and handles are noted before the check-out, because afterwards the same ids
// give the new data.
TEST_F(LongTransactionTest, CheckedInCurvesKeepTheirIdsAndHandlesWithTheNewPositions) {
  ASSERT_TRUE(manager_);
  ASSERT_EQ(curves_.size(), 2u);
  const QvGePoint3d starts[] = {startOf(curves_[0]), startOf(curves_[1])};
  const QvDbHandle handles[] = {curves_[0].handle(), curves_[1].handle()};
  QvDbObjectId transaction;
  QvSmartPtr<QvDbIdMapping> errors = QvDbIdMapping::create();
  // The null id at the end means that no lock reference is given, so nothing is moved onto a
  // locked layer.
  ASSERT_EQ(manager_->checkOutObjects(transaction, curves_, workBlock_, *errors, QvDbObjectId()), 0u);
  EXPECT_EQ(manager_->currentTransactionOf(database_.get()), transaction);
  const std::vector<QvDbObjectId> work = workCurves(transaction);
  ASSERT_EQ(work.size(), 2u);
  const QvGeTransform3d move = QvGeTransform3d::translation({10, 20, 0});
  // The move is applied to the clones only; the sources change no sooner than the check-in, which
  // is what the positions below prove.
  for (const QvDbObjectId& id : work) {
    QvDbEntityPtr line(id.openObject(kQvDbForWrite));
    EXPECT_EQ(line->applyTransform(move), 0u);
  }
  // With keepWorkSet false the clones are erased as well, which the loop below checks through
  // work[i].
  ASSERT_EQ(manager_->checkInObjects(transaction, false), 0u);
  EXPECT_TRUE(manager_->currentTransactionOf(database_.get()).isNull());
  EXPECT_TRUE(transaction.isErased());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(curves_[i].handle(), handles[i]);
    EXPECT_FALSE(curves_[i].isErased());
    // A start at (1, 2, 0) must now be at (11, 22, 0). The distance is compared with a small
    // tolerance because the coordinates are floating point.
    EXPECT_LT(startOf(curves_[i]).distance(starts[i] + QvGeVector3d(10, 20, 0)), 1e-12);
    QvDbEntityPtr line(curves_[i].openObject(kQvDbForRead));
    // The clones were owned by the work block and the sources were hidden during the edit. Copying
    // the data back must bring neither along: the owner is still model space and the visibility is
    // 0 again.
    EXPECT_EQ(line->ownerId(), database_->modelSpaceId());
    EXPECT_EQ(line->visibility(), 0);
    EXPECT_TRUE(work[i].isErased());
  }
  // Model space holds each curve once.
  std::size_t live = 0;
  QvDbBlockTableRecordPtr model(database_->modelSpaceId().openObject(kQvDbForRead));
  // Counts how often each source id turns up in model space; a check-in that appended the source
  // again instead of writing over it would give 2.
  std::size_t seen[2] = {0, 0};
  for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step()) {
    ++live;
    for (int i = 0; i < 2; ++i) seen[i] += it->objectId() == curves_[i] ? 1 : 0;
  }
  EXPECT_EQ(seen[0], 1u);
  EXPECT_EQ(seen[1], 1u);
  // More than the two curves must be left, so the drawing's other entities were not lost on the
  // way.
  EXPECT_GT(live, 2u);
}

// The clones are moved before the abort, so that an abort which wrongly copied them back would
// show in the dump.
TEST_F(LongTransactionTest, AbortLeavesTheDrawingAsItWas) {
  const std::string before = modelDump();
  QvDbObjectId transaction;
  QvSmartPtr<QvDbIdMapping> errors = QvDbIdMapping::create();
  ASSERT_EQ(manager_->checkOutObjects(transaction, curves_, workBlock_, *errors, QvDbObjectId()), 0u);
  for (const QvDbObjectId& id : curves_) {
    QvDbEntityPtr source(id.openObject(kQvDbForRead));
    EXPECT_EQ(source->visibility(), 1);  // hidden while the edit lasts
  }
  // The clones' ids are gathered while the transaction is open, as they are needed after the abort
  // has ended it.
  const std::vector<QvDbObjectId> work = workCurves(transaction);
  for (const QvDbObjectId& id : work) {
    QvDbEntityPtr line(id.openObject(kQvDbForWrite));
    line->applyTransform(QvGeTransform3d::translation({5, 5, 0}));
  }
  ASSERT_EQ(manager_->abortTransaction(transaction, false), 0u);
  for (const QvDbObjectId& id : work) EXPECT_TRUE(id.isErased());
  EXPECT_EQ(firstDifference(modelDump(), before), "");
  EXPECT_TRUE(manager_->currentTransactionOf(database_.get()).isNull());
}

// The curves checked out into a block of another drawing and checked in from there keep
// their ids and handles in their own drawing with the new positions.
TEST_F(LongTransactionTest, CurvesOfAnotherDrawingCheckInToTheirOwnIds) {
  // The destination is a new drawing of the same services, while the sources stay in database_.
  QvDbDatabasePtr editing = qvCreateDatabase(services_.get(), true, 0);
  const QvDbObjectId otherWork = addWorkBlock(*editing);
  const QvGePoint3d starts[] = {startOf(curves_[0]), startOf(curves_[1])};
  const QvDbHandle handles[] = {curves_[0].handle(), curves_[1].handle()};
  QvDbObjectId transaction;
  QvSmartPtr<QvDbIdMapping> errors = QvDbIdMapping::create();
  ASSERT_EQ(manager_->checkOutObjects(transaction, curves_, otherWork, *errors, QvDbObjectId()), 0u);
  // The long transaction belongs to the drawing of the destination block, not to that of the
  // sources, so the current one must be asked for with the editing drawing.
  EXPECT_EQ(transaction.database(), editing.get());
  EXPECT_EQ(manager_->currentTransactionOf(editing.get()), transaction);
  for (const QvDbObjectId& id : workCurves(transaction)) {
    EXPECT_EQ(id.database(), editing.get());
    QvDbEntityPtr curve(id.openObject(kQvDbForWrite));
    curve->applyTransform(QvGeTransform3d::translation({-3, 2, 0}));
  }
  ASSERT_EQ(manager_->checkInObjects(transaction, false), 0u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(curves_[i].handle(), handles[i]);
    // The check-in crosses back: the ids still belong to the first drawing, and a start at (5, 5,
    // 0) is now at (2, 7, 0).
    EXPECT_EQ(curves_[i].database(), database_.get());
    EXPECT_LT(startOf(curves_[i]).distance(starts[i] + QvGeVector3d(-3, 2, 0)), 1e-12);
    QvDbEntityPtr curve(curves_[i].openObject(kQvDbForRead));
    EXPECT_EQ(curve->visibility(), 0);
    // The layer must be found by its own name in the source drawing, not under a name it was given
    // while bound into the editing drawing.
    EXPECT_EQ(qvPathToUtf8(curve->layerName()), "0");
  }
}

// An undo of a check-in from another drawing in the edited drawing takes the check-in back in
// the other drawing too (the curves where they were, the edit in progress again); a redo does
// it again there.
TEST_F(LongTransactionTest, UndoOfACheckInFromAnotherDrawingReachesThatDrawing) {
  QvDbDatabasePtr editing = qvCreateDatabase(services_.get(), true, 0);
  const QvDbObjectId otherWork = addWorkBlock(*editing);
  // Undo is set up in both drawings, since the check-out and check-in change both: the clones in
  // one, the sources in the other.
  for (QvDbDatabase* database : {editing.get(), database_.get()}) {
    database->adjustNestingCount(false);
    database->startUndoMark();
  }
  const QvGePoint3d starts[] = {startOf(curves_[0]), startOf(curves_[1])};
  QvDbObjectId transaction;
  QvSmartPtr<QvDbIdMapping> errors = QvDbIdMapping::create();
  ASSERT_EQ(manager_->checkOutObjects(transaction, curves_, otherWork, *errors, QvDbObjectId()), 0u);
  for (const QvDbObjectId& id : workCurves(transaction)) {
    QvDbEntityPtr curve(id.openObject(kQvDbForWrite));
    curve->applyTransform(QvGeTransform3d::translation({-3, 2, 0}));
  }
  // This mark parts the check-in from the check-out, so that a single undo takes back the check-in
  // alone. Only the editing drawing is marked here; the step in the source drawing is the
  // manager's work.
  editing->startUndoMark();
  ASSERT_EQ(manager_->checkInObjects(transaction, false), 0u);
  // Offsets are measured from the positions before the check-out, so an offset of zero means the
  // curves are back where they began.
  const auto movedBy = [&](const QvGeVector3d& offset) {
    for (int i = 0; i < 2; ++i) EXPECT_LT(startOf(curves_[i]).distance(starts[i] + offset), 1e-12) << i;
  };
  movedBy({-3, 2, 0});
  // Undo is called on the editing drawing only, and yet the positions read next are those of the
  // other drawing.
  editing->undo();
  movedBy({0, 0, 0});
  EXPECT_EQ(manager_->currentTransactionOf(editing.get()), transaction);
  // Visibility 1 means the source is hidden again, as it is during an edit.
  EXPECT_EQ(QvDbEntityPtr(curves_[0].openObject(kQvDbForRead))->visibility(), 1);
  editing->redo();
  movedBy({-3, 2, 0});
  EXPECT_TRUE(manager_->currentTransactionOf(editing.get()).isNull());
}

// Drawings that go while an edit from one into the other is in progress go cleanly, whichever
// goes first, and so does a drawing edited within itself.
TEST_F(LongTransactionTest, DrawingsGoneDuringAnEditGoCleanly) {
  // The file is read anew on each turn, because the turn ends by letting its drawings go.
  const std::string path = std::string(testDrawingsDir()) + "/dwg/r2000-entities-2d.dwg";
  // Order 0 lets the source drawing go first, 1 the editing drawing first, and 2 uses one drawing
  // for both roles.
  for (const int order : {0, 1, 2}) {
    SCOPED_TRACE(order);
    QvDbDatabasePtr origin = read(path);
    // For order 2 both pointers hold the same database, so it goes only with the second release
    // below.
    QvDbDatabasePtr editing = order == 2 ? origin : qvCreateDatabase(services_.get(), true, 0);
    std::vector<QvDbObjectId> ids;
    {
      // The inner braces let go of the block and the iterator before the drawing itself is
      // released.
      QvDbBlockTableRecordPtr model(origin->modelSpaceId().openObject(kQvDbForRead));
      for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step())
        if (QvSmartPtr<QvDbLine>::cast(it->entity(kQvDbForRead).get())) ids.push_back(it->objectId());
    }
    ASSERT_FALSE(ids.empty());
    const QvDbObjectId work = addWorkBlock(*editing);
    QvDbObjectId transaction;
    QvSmartPtr<QvDbIdMapping> errors = QvDbIdMapping::create();
    ASSERT_EQ(manager_->checkOutObjects(transaction, ids, work, *errors, QvDbObjectId()), 0u);
    // The edit is neither checked in nor aborted, so the drawings go with it still in progress. No
    // expectation follows: the test passes by getting through the releases and the tear-down.
    if (order == 0) {
      origin.release();
      editing.release();
    } else {
      editing.release();
      origin.release();
    }
  }
}

// A check-out from another drawing binds the records its entities need as BINDTYPE says: 0
// gives them numbered names beside the destination's records of their names, any other value
// takes the destination's records.
TEST_F(LongTransactionTest, CheckOutFromAnotherDrawingBindsRecordsAsBindTypeSays) {
  // Both drawings get a layer of the same name, which makes the clash that BINDTYPE has to settle.
  const auto addLayer = [](QvDbDatabase& database) {
    QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
    layer->setRecordName(u"WALLS");
    QvDbSymbolTablePtr layers(database.layerTableId().openObject(kQvDbForWrite));
    return layers->addRecord(layer.get());
  };
  const QvDbObjectId sourceWalls = addLayer(*database_);
  // The layer is assigned before the check-out, so that the clone needs a record from the source
  // drawing.
  ASSERT_EQ(QvDbEntityPtr(curves_[0].openObject(kQvDbForWrite))->assignLayerId(sourceWalls), 0u);
  for (const std::int16_t bindType : {std::int16_t(0), std::int16_t(1)}) {
    SCOPED_TRACE(bindType);
    // A new destination for each value keeps the layers bound on the first turn out of the second.
    QvDbDatabasePtr editing = qvCreateDatabase(services_.get(), true, 0);
    const QvDbObjectId walls = addLayer(*editing);
    const QvDbObjectId otherWork = addWorkBlock(*editing);
    // The variable is set in the destination drawing, as that is the one whose value counts.
    qvSysVarRecord(u"BINDTYPE")->assign(editing.get(), qvNewResBufInt16(kQvSysVarInt16, bindType).get());
    QvDbObjectId transaction;
    QvSmartPtr<QvDbIdMapping> errors = QvDbIdMapping::create();
    ASSERT_EQ(manager_->checkOutObjects(transaction, {curves_[0]}, otherWork, *errors, QvDbObjectId()), 0u);
    const std::vector<QvDbObjectId> work = workCurves(transaction);
    ASSERT_EQ(work.size(), 1u);
    QvDbEntityPtr clone(work[0].openObject(kQvDbForRead));
    // With 0 the clone's layer is a separate record whose name contains WALLS but is longer; with
    // 1 it is the destination's own WALLS record, compared by id.
    if (bindType == 0) {
      EXPECT_NE(clone->layerId(), walls);
      EXPECT_NE(qvPathToUtf8(clone->layerName()), "WALLS");
      EXPECT_NE(qvPathToUtf8(clone->layerName()).find("WALLS"), std::string::npos);
    } else {
      EXPECT_EQ(clone->layerId(), walls);
    }
    // The clone is let go before the abort, which has to erase it. The abort also shows the source
    // again, so the next turn can check out the same curve.
    clone.release();
    EXPECT_EQ(manager_->abortTransaction(transaction, false), 0u);
  }
}

// An undo takes a check-out back: the sources visible again, the clones and the long
// transaction gone.
TEST_F(LongTransactionTest, UndoTakesACheckOutBack) {
  database_->adjustNestingCount(false);
  database_->startUndoMark();
  const std::string before = modelDump();
  QvDbObjectId transaction;
  QvSmartPtr<QvDbIdMapping> errors = QvDbIdMapping::create();
  ASSERT_EQ(manager_->checkOutObjects(transaction, curves_, workBlock_, *errors, QvDbObjectId()), 0u);
  // Makes sure that the dump does notice a check-out; otherwise the equality after the undo would
  // prove nothing.
  EXPECT_NE(modelDump(), before);
  database_->undo();
  EXPECT_EQ(firstDifference(modelDump(), before), "");
  EXPECT_TRUE(manager_->currentTransactionOf(database_.get()).isNull());
}

// Only the undo filer carries the transaction's own part (the work set, the four ids, the kind),
// which reads back whole; a file or copy filer gets the common part alone.
TEST_F(LongTransactionTest, OnlyTheUndoFilerCarriesTheTransactionsOwnPart) {
  QvDbObjectId transaction;
  QvSmartPtr<QvDbIdMapping> errors = QvDbIdMapping::create();
  ASSERT_EQ(manager_->checkOutObjects(transaction, curves_, workBlock_, *errors, QvDbObjectId()), 0u);
  // Opened for writing because the fields are also read back into this same object further down.
  QvDbLongTransactionPtr opened(transaction.openObject(kQvDbForWrite));
  QvDbLongTransactionImpl& impl = *opened->transactionImpl();
  // The check-out was given no lock reference, so that id and the kind are set by hand to values
  // that differ from the cleared ones. A field left out by the filer then shows up.
  impl.kind = 2;
  impl.lockReferenceId = curves_.front();
  ASSERT_FALSE(impl.workSet.empty());
  const std::map<QvDbObjectId, std::uint8_t> workSet = impl.workSet;
  const QvDbObjectId origin = impl.originBlockId, destination = impl.destinationBlockId;
  for (const int kind : {kQvFileFiler, kQvCopyFiler, kQvUndoFiler}) {
    SCOPED_TRACE(kind);
    // The base class's writer is called by its qualified name to get the length of the common part
    // alone; the full writer must go beyond that length for the undo filer only.
    KindedCopyFiler common(kind, kQvDwgVersionR2010);
    opened->QvDbObject::writeDwgFields(&common);
    KindedCopyFiler filer(kind, kQvDwgVersionR2010);
    ASSERT_EQ(opened->writeDwgFields(&filer), 0u);
    EXPECT_EQ(filer.tell() > common.tell(), kind == kQvUndoFiler);
    if (kind != kQvUndoFiler) continue;
    // All five members are cleared first, so the values compared afterwards can only have come
    // from the filer.
    impl.workSet.clear();
    impl.originBlockId = impl.destinationBlockId = impl.lockReferenceId = QvDbObjectId();
    impl.kind = 0;
    // The filer stands at the end after writing and must be set back to its start before reading.
    filer.seek(0, 0);
    ASSERT_EQ(opened->readDwgFields(&filer), 0u);
    EXPECT_EQ(impl.workSet, workSet);
    EXPECT_EQ(impl.originBlockId, origin);
    EXPECT_EQ(impl.destinationBlockId, destination);
    EXPECT_EQ(impl.lockReferenceId, curves_.front());
    EXPECT_EQ(impl.kind, 2);
  }
}

// The long transaction in progress goes and comes back with the drawing's undo and redo: an
// undo of a check-in makes it current again, a redo ends it again, an undo of the check-out
// takes it away.
TEST_F(LongTransactionTest, UndoAndRedoTakeTheCurrentLongTransactionAlong) {
  // Two marks give two steps, the check-out and the check-in. The calls walk them: undo (edit
  // current), redo (none), undo (current), undo (none, the check-out is gone), redo (current
  // again, with the same id).
  database_->adjustNestingCount(false);
  database_->startUndoMark();
  QvDbObjectId transaction;
  QvSmartPtr<QvDbIdMapping> errors = QvDbIdMapping::create();
  ASSERT_EQ(manager_->checkOutObjects(transaction, curves_, workBlock_, *errors, QvDbObjectId()), 0u);
  database_->startUndoMark();
  ASSERT_EQ(manager_->checkInObjects(transaction, false), 0u);
  EXPECT_TRUE(manager_->currentTransactionOf(database_.get()).isNull());
  database_->undo();
  EXPECT_EQ(manager_->currentTransactionOf(database_.get()), transaction);
  database_->redo();
  EXPECT_TRUE(manager_->currentTransactionOf(database_.get()).isNull());
  database_->undo();
  EXPECT_EQ(manager_->currentTransactionOf(database_.get()), transaction);
  database_->undo();
  EXPECT_TRUE(manager_->currentTransactionOf(database_.get()).isNull());
  database_->redo();
  EXPECT_EQ(manager_->currentTransactionOf(database_.get()), transaction);
}

// A drawing saved during an edit carries the long transaction's common part alone: the copy
// reads back with the work block's clones and nothing the reading refuses.
TEST_F(LongTransactionTest, SavedDuringAnEditTheDrawingReadsBack) {
  QvDbObjectId transaction;
  QvSmartPtr<QvDbIdMapping> errors = QvDbIdMapping::create();
  ASSERT_EQ(manager_->checkOutObjects(transaction, curves_, workBlock_, *errors, QvDbObjectId()), 0u);
  // The drawing is written to memory and read back through the services, so no file is left
  // behind.
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  database_->writeFile(stream.get(), 0, QvDbFileVersion(23), false);
  // Writing leaves the stream at its end, and the reader has to begin at the start.
  stream->seek(0, kQvSeekFromStart);
  QvDbDatabasePtr copy = QvDbDatabasePtr::cast(services_->readDrawingStream(stream.get(), false, false, QvString()).get());
  ASSERT_TRUE(copy);
  QvDbSymbolTablePtr blocks(copy->blockTableId().openObject(kQvDbForRead));
  // The block is found by name, since the ids of database_ mean nothing in the copy.
  QvDbBlockTableRecordPtr work(blocks->lookupRecordId(u"WORK").openObject(kQvDbForRead));
  ASSERT_TRUE(work);
  std::size_t clones = 0;
  for (QvDbObjectIteratorPtr it = work->newEntityIterator(); !it->done(); it->step()) ++clones;
  EXPECT_EQ(clones, 2u);
  EXPECT_EQ(manager_->abortTransaction(transaction, false), 0u);
}

// A check-in that fails on the way (a source erased meanwhile cannot take the edited data)
// leaves both blocks as they were before it.
TEST_F(LongTransactionTest, FailedCheckInLeavesTheDrawingAsBefore) {
  QvDbObjectId transaction;
  QvSmartPtr<QvDbIdMapping> errors = QvDbIdMapping::create();
  ASSERT_EQ(manager_->checkOutObjects(transaction, curves_, workBlock_, *errors, QvDbObjectId()), 0u);
  // The clones are moved first, so that a check-in undone only in part would leave a moved curve
  // in the dump.
  for (const QvDbObjectId& id : workCurves(transaction)) {
    QvDbEntityPtr curve(id.openObject(kQvDbForWrite));
    curve->applyTransform(QvGeTransform3d::translation({1, 1, 0}));
  }
  // Just one of the two sources is erased. The other can still take its data, so the test also
  // shows that a copy already made does not outlast the failure.
  QvDbObjectPtr(curves_[1].openObject(kQvDbForWrite))->erase(true);
  // Taken after the erase and the moves, because this is the state the failed check-in must return
  // to.
  const std::string before = modelDump();
  // The failure is expected as a thrown error. If nothing is thrown the code stays 0 and the
  // comparison below fails.
  QvResultCode code = 0;
  try {
    manager_->checkInObjects(transaction, false);
  } catch (const QvError& error) {
    code = error.code();
  }
  EXPECT_EQ(code, eQvWasErased);
  EXPECT_EQ(firstDifference(modelDump(), before), "");
  // The edit goes on after the failure: the transaction is still there and still current, so it
  // could be checked in again or aborted.
  EXPECT_FALSE(transaction.isErased());
  EXPECT_EQ(manager_->currentTransactionOf(database_.get()), transaction);
}

// A checked-out reference to an overlay marks the overlay's record with the load-failed
// bit; a reference to an attached external reference and the check-out's other entities
// leave their records as they are.
TEST_F(LongTransactionTest, CheckedOutOverlayReferencesMarkTheirRecord) {
  struct Reference {
    const char16_t* name;
    std::uint8_t kind;
    bool marked;
  };
  // One reference for each case: an overlay, which has both bits, an attached external reference
  // with the first bit only, and a plain block with neither. Only the first is to be marked.
  const Reference references[] = {
      {u"OVER", QvDbBlockTableRecordImpl::kXref | QvDbBlockTableRecordImpl::kOverlay, true},
      {u"ATTACHED", QvDbBlockTableRecordImpl::kXref, false},
      {u"PLAIN", 0, false},
  };
  std::vector<QvDbObjectId> records;
  std::vector<QvDbObjectId> ids = curves_;
  for (const Reference& r : references) {
    QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
    block->setRecordName(r.name);
    // The bits are added to the flags the new record already has, so none of those are lost.
    block->blockImpl()->setFlags(std::uint8_t(block->blockImpl()->flags() | r.kind));
    if (r.kind != 0) block->setPathName(u"missing-drawing.dwg");
    QvDbSymbolTablePtr blocks(database_->blockTableId().openObject(kQvDbForWrite));
    // The record is added to the table first, because the reference made next needs its id.
    records.push_back(blocks->addRecord(block.get()));
    QvDbBlockReferencePtr reference = QvDbBlockReference::newInstance();
    reference->setBlockTableRecord(records.back());
    QvDbBlockTableRecordPtr model(database_->modelSpaceId().openObject(kQvDbForWrite));
    ids.push_back(model->appendEntity(reference.get()));
  }
  QvDbObjectId transaction;
  QvSmartPtr<QvDbIdMapping> errors = QvDbIdMapping::create();
  ASSERT_EQ(manager_->checkOutObjects(transaction, ids, workBlock_, *errors, QvDbObjectId()), 0u);
  // Two curves and three references give five clones; none of the references may be dropped from
  // the work set.
  EXPECT_EQ(workCurves(transaction).size(), ids.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(qvPathToUtf8(references[i].name));
    QvDbBlockTableRecordPtr block(records[i].openObject(kQvDbForRead));
    // Only the load-failed bit is compared, so other failure bits in the record do not disturb the
    // check. records and references run in the same order, which lets one index serve both.
    EXPECT_EQ(block->xrefFailureFlags() & QvDbBlockTableRecordImpl::kXrefLoadFailed,
              references[i].marked ? QvDbBlockTableRecordImpl::kXrefLoadFailed : 0u);
  }
  EXPECT_EQ(manager_->abortTransaction(transaction, false), 0u);
}

// Each case must give its code, leave no current transaction and leave the dump as it was. The
// cases share one drawing, so a change left behind by one would also show in those after it.
TEST_F(LongTransactionTest, RefusedCheckOutsChangeNothing) {
  QvDbObjectId otherOwner;
  {
    // A line in the work block gives an id with another owner than the curves of model space, for
    // the case of two owners. The braces let go of the block before the check-outs use it as their
    // destination.
    QvDbBlockTableRecordPtr work(workBlock_.openObject(kQvDbForWrite));
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    otherOwner = work->appendEntity(line.get());
  }
  CancellingObserver cancelling;
  struct Case {
    const char* what;
    std::vector<QvDbObjectId> ids;
    QvDbObjectId destination;
    bool cancel;
    QvResultCode code;
  };
  const Case cases[] = {
      {"no ids", {}, workBlock_, false, eQvInvalidInput},
      {"no destination", curves_, QvDbObjectId(), false, eQvInvalidInput},
      {"two owners", {curves_[0], otherOwner}, workBlock_, false, eQvInvalidOwnerObject},
      {"cancelled", curves_, workBlock_, true, eQvInvalidInput},
  };
  const std::string before = modelDump();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The observer listens in the cancelling case only. Its removal runs on every turn, so it is
    // also called for an observer that was not added.
    if (c.cancel) manager_->addObserver(&cancelling);
    QvDbObjectId transaction;
    QvSmartPtr<QvDbIdMapping> errors = QvDbIdMapping::create();
    EXPECT_EQ(manager_->checkOutObjects(transaction, c.ids, c.destination, *errors, QvDbObjectId()), c.code);
    manager_->removeObserver(&cancelling);
    EXPECT_TRUE(manager_->currentTransactionOf(database_.get()).isNull());
    EXPECT_EQ(firstDifference(modelDump(), before), "");
  }
  // The three other refusals ran without the observer, so the one abort counted comes from the
  // cancelled check-out.
  EXPECT_EQ(cancelling.aborts, 1);
  // The manager has taken the request back, so the observer would not cancel a later check-out by
  // a flag left standing.
  EXPECT_FALSE(cancelling.cancelRequested);
}

// The exclusion made here stays within this test, because the fixture starts the module, and with
// it a new manager, for each test.
TEST_F(LongTransactionTest, ExcludedClassesAreListedOnceAndTheBaseClassesRefused) {
  EXPECT_EQ(manager_->excludeClass(nullptr), eQvNullObjectPointer);
  EXPECT_EQ(manager_->excludeClass(QvDbEntity::staticClass()), eQvWrongObjectType);
  EXPECT_FALSE(manager_->isClassExcluded(QvDbLine::staticClass()));
  // Proxy entities are excluded from the start, without a call to excludeClass.
  EXPECT_TRUE(manager_->isClassExcluded(qvFindRegisteredClass(u"AcDbProxyEntity")));
  // Excluding the common base of the line and the circle is enough to make the check-out of either
  // fail.
  EXPECT_EQ(manager_->excludeClass(QvDbCurve::staticClass()), 0u);
  EXPECT_TRUE(manager_->isClassExcluded(QvDbLine::staticClass()));  // by descent
  QvDbObjectId transaction;
  QvSmartPtr<QvDbIdMapping> errors = QvDbIdMapping::create();
  EXPECT_EQ(manager_->checkOutObjects(transaction, curves_, workBlock_, *errors, QvDbObjectId()),
            eQvExcludedFromLongTransaction);
  // The pair is looked up by the source id. It must be present with a null value, which tells the
  // caller which entity was refused.
  QvDbIdMappingPair pair{curves_[0]};
  ASSERT_TRUE(errors->lookup(pair));
  EXPECT_TRUE(pair.value.isNull());
}

}  // namespace
