// The viewport entity header (VX) table: how it takes records, and its rebuild from the
// viewports of the current layout before an R2000 save, read back through the records' on flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/blocks/viewport_lists.h"
#include "kit/db/blocks/vx_table_rebuild.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using VXRecordPtr = QvSmartPtr<QvDbVXTableRecord>;

class VXTable : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    database_ = qvCreateDatabase(nullptr, true, 0);
  }

  QvDbObjectId addViewport(QvDbObjectId block) {
    QvSmartPtr<QvDbBlockTableRecord> record(block.safeOpenObject(kQvDbForWrite));
    QvDbViewportPtr viewport = QvDbViewport::newInstance();
    return record->appendEntity(viewport.get());
  }
  static VXRecordPtr openRecord(QvDbObjectId id) { return VXRecordPtr(id.safeOpenObject(kQvDbForRead, true)); }
  // Every record of the table in item order, erased ones included.
  std::vector<QvDbObjectId> records() {
    std::vector<QvDbObjectId> ids;
    QvSmartPtr<QvDbSymbolTable> table(database_->vxTableId().safeOpenObject(kQvDbForRead));
    for (QvDbSymbolTableIteratorPtr it = table->createIterator(true, false); !it->done(); it->step(true, false))
      ids.push_back(it->getRecordId());
    return ids;
  }
  static QvDbObjectId recordOf(QvDbObjectId viewport) {
    return QvDbViewportPtr(viewport.safeOpenObject(kQvDbForRead))->vxRecordId();
  }
  QvDbObjectId firstChained() const { return database_->databaseImpl()->fileValues.currentViewportEntityHeaderId; }
};

// The first record is indexed and the index stays sorted; the second is named "1" and goes
// through the table's checks; the third is appended unnamed and leaves the index unsorted.
TEST_F(VXTable, RecordsNeedNoNamesButTheSecondIsNamedOne) {
  QvSmartPtr<QvDbVXTable> table(database_->vxTableId().safeOpenObject(kQvDbForWrite));
  ASSERT_EQ(table->tableImpl()->items().size(), 0u);
  struct Case {
    const char16_t* name;  // after adding
    bool sorted;
  };
  for (const Case& c : {Case{u"", true}, Case{u"1", true}, Case{u"", false}}) {
    VXRecordPtr record = QvDbVXTableRecord::newInstance();
    const QvDbObjectId id = table->addRecord(record.get());
    EXPECT_EQ(qvText(record->recordImpl()->name()), c.name);
    EXPECT_EQ(table->tableImpl()->isSorted(), c.sorted);
    EXPECT_EQ(record->ownerId(), table->objectId());
    EXPECT_TRUE(table->hasRecordId(id));
  }
  EXPECT_EQ(table->lookupRecordId(u"1"), table->tableImpl()->items()[1]);
  table.release();
  // Names are the rebuild's affair: empty or taken ones are stored as given.
  VXRecordPtr third(records()[2].safeOpenObject(kQvDbForWrite));
  third->setRecordName(u"1");
  EXPECT_EQ(qvText(third->recordImpl()->name()), u"1");
  third->setRecordName(u"");
  EXPECT_EQ(qvText(third->recordImpl()->name()), u"");
}

// Two viewports on the current paper layout get records 1 and 2 after the reserved record 0,
// bound both ways, on as their viewports are, chained in activation order; a second rebuild
// after the second viewport is erased reuses record 1 and erases record 2.
TEST_F(VXTable, RebuildOverTwoViewports) {
  const QvDbObjectId paper = database_->paperSpaceId();
  const QvDbObjectId first = addViewport(paper);
  const QvDbObjectId second = addViewport(paper);
  QvDbViewportPtr(second.safeOpenObject(kQvDbForWrite))->setFlag(kQvViewportOff, true);
  qvRebuildVXTable(*database_);

  std::vector<QvDbObjectId> ids = records();
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_TRUE(openRecord(ids[0])->vxImpl()->viewportId.isNull()) << "record 0 is reserved";
  EXPECT_EQ(qvText(openRecord(ids[1])->recordImpl()->name()), u"1");
  struct Bound {
    QvDbObjectId viewport;
    QvDbObjectId record;
    bool on;
    QvDbObjectId next;
  };
  for (const Bound& b : {Bound{first, ids[1], true, ids[2]}, Bound{second, ids[2], false, QvDbObjectId()}}) {
    EXPECT_EQ(openRecord(b.record)->vxImpl()->viewportId, b.viewport);
    EXPECT_EQ(recordOf(b.viewport), b.record);
    EXPECT_EQ(openRecord(b.record)->isOn(), b.on);
    EXPECT_EQ(openRecord(b.record)->vxImpl()->nextRecordId, b.next);
  }
  EXPECT_EQ(firstChained(), ids[1]);

  ASSERT_EQ(QvDbObjectPtr(second.safeOpenObject(kQvDbForWrite))->erase(), eQvOk);
  qvRebuildVXTable(*database_);
  EXPECT_EQ(records(), ids) << "records are reused, not removed";
  EXPECT_EQ(recordOf(first), ids[1]);
  EXPECT_TRUE(ids[2].isErased());
  EXPECT_FALSE(ids[1].isErased());
  EXPECT_TRUE(openRecord(ids[1])->vxImpl()->nextRecordId.isNull());
}

// A layout without viewports leaves the records as they are; a database without the table
// gets one.
TEST_F(VXTable, ALayoutWithoutViewportsLeavesTheTableAlone) {
  qvRebuildVXTable(*database_);
  EXPECT_TRUE(records().empty());
  database_->databaseImpl()->vxTableId = QvDbObjectId();
  qvRebuildVXTable(*database_);
  EXPECT_FALSE(database_->vxTableId().isErased());
  EXPECT_TRUE(records().empty());
}

// Written as R2000 and read back, each record's on flag switches its viewport; the toolkit
// reads the copy.
TEST_F(VXTable, TheOnFlagOfEachRecordSwitchesItsViewportOnRead) {
  const QvDbObjectId paper = database_->paperSpaceId();
  const QvDbObjectId first = addViewport(paper);
  const QvDbObjectId second = addViewport(paper);
  QvDbViewportPtr(second.safeOpenObject(kQvDbForWrite))->setFlag(kQvViewportOff, true);
  std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
  std::string out;
  EXPECT_EQ(kwriteRunHctdump("--check " + kwriteSaved(bytes, "vx_on_flag.dwg"), &out), 0) << out;
  QvDbDatabasePtr back = loaderRead(bytes, false);
  for (const auto& [viewport, on] : {std::pair{first, true}, std::pair{second, false}}) {
    QvDbViewportPtr read(back->idFromHandle(viewport.handle()).safeOpenObject(kQvDbForRead));
    EXPECT_EQ(read->isOn(), on);
    EXPECT_EQ(openRecord(read->vxRecordId())->isOn(), on);
  }
}

// A record whose viewport was erased (as a damaged file leaves it) gives the sheet's lists a
// dead entry; the sheet hands out and numbers only its live viewport.
TEST_F(VXTable, RecordsWithoutTheirViewportLeaveOnlyLiveViewportsInTheLists) {
  const QvDbObjectId paper = database_->paperSpaceId();
  const QvDbObjectId kept = addViewport(paper);
  const QvDbObjectId gone = addViewport(paper);
  qvRebuildVXTable(*database_);
  ASSERT_EQ(QvDbObjectPtr(gone.safeOpenObject(kQvDbForWrite))->erase(), eQvOk);
  const QvDbObjectId sheet = QvSmartPtr<QvDbBlockTableRecord>(paper.safeOpenObject(kQvDbForRead))->layoutId();
  {
    QvDbLayoutPtr layout(sheet.safeOpenObject(kQvDbForWrite));
    QvDbViewportLists& lists = layout->layoutImpl()->viewportLists;
    EXPECT_EQ(loaderCodeOf([&] { qvBuildViewportListsFromVx(lists, *database_); }), eQvOk);
    EXPECT_EQ(lists.viewportIds, (std::vector<QvDbObjectId>{kept, gone}));
  }
  QvDbLayoutPtr layout(sheet.safeOpenObject(kQvDbForRead));
  std::vector<QvDbObjectId> handedOut;
  for (QvDbObjectIteratorPtr it = layout->newViewportIterator(); !it->done(); it->step(true, true))
    handedOut.push_back(it->objectId());
  EXPECT_EQ(handedOut, std::vector<QvDbObjectId>{kept});
  EXPECT_EQ(QvDbViewportPtr(kept.safeOpenObject(kQvDbForRead))->number(), 1);
}

using VXTableResave = KwriteTest;

// The viewports of the current paper layout of a database, in block order.
std::vector<QvDbObjectId> paperViewports(QvDbDatabase& database) {
  std::vector<QvDbObjectId> ids;
  QvSmartPtr<QvDbBlockTableRecord> block(database.paperSpaceId().safeOpenObject(kQvDbForRead));
  for (QvDbObjectIteratorPtr it = block->newEntityIterator(); !it->done(); it->step())
    if (QvDbViewportPtr::cast(it->entity(kQvDbForRead).get())) ids.push_back(it->objectId());
  return ids;
}

// r2000-sample.dwg re-saved as R2000: read back, its table lists the viewports of the current
// layout after the reserved record, each bound both ways and chained from the current record
// through every one of them; the toolkit finds the copy sound.
TEST_F(VXTableResave, TheR2000SampleCopyListsTheViewportsOfItsCurrentLayout) {
  keeperClasses_ = kwriteInstallRawKeeper();
  const std::string copy = kwriteResaved("r2000-sample.dwg", 23, "vx_copy_r2000-sample.dwg", [&](std::vector<std::uint8_t>& bytes) {
    QvDbDatabasePtr back = loaderRead(bytes, false);
    const std::vector<QvDbObjectId> viewports = paperViewports(*back);
    ASSERT_GE(viewports.size(), 2u) << "the overall viewport and one more";
    std::vector<QvDbObjectId> listed;
    QvSmartPtr<QvDbSymbolTable> table(back->vxTableId().safeOpenObject(kQvDbForRead));
    QvDbSymbolTableIteratorPtr it = table->createIterator();
    for (it->step(); !it->done(); it->step()) {
      const VXRecordPtr record(it->getRecordId().safeOpenObject(kQvDbForRead));
      listed.push_back(record->vxImpl()->viewportId);
      EXPECT_EQ(QvDbViewportPtr(record->vxImpl()->viewportId.safeOpenObject(kQvDbForRead))->vxRecordId(),
                it->getRecordId());
    }
    EXPECT_EQ(listed, viewports);
    std::size_t chained = 0;
    for (QvDbObjectId id = back->databaseImpl()->fileValues.currentViewportEntityHeaderId; !id.isNull();
         id = VXRecordPtr(id.safeOpenObject(kQvDbForRead))->vxImpl()->nextRecordId)
      ASSERT_LE(++chained, viewports.size());
    EXPECT_EQ(chained, viewports.size());
  });
  std::string out;
  EXPECT_EQ(kwriteRunHctdump("--check " + copy, &out), 0) << out;
}

}  // namespace
