// The table the table tests share: 3 x 3 cells under a merged title, with a block cell and a
// filled cell, in a database with a table style and the block "MARK".
#pragma once

#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/entities/line.h"
#include "kit/db/objects/styles/table_style.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/tables/table.h"

class MergedTitleTableTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    style = add<QvDbTableStyle>();
    QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
    block->setRecordName(u"MARK");
    QvSmartPtr<QvDbBlockTable> blocks(database_->blockTableId().openObject(kQvDbForWrite));
    markId = blocks->addRecord(block.get());
    QvSmartPtr<QvDbLine> stroke = QvDbLine::newInstance();
    stroke->assignStartPoint(QvGePoint3d(-1, -1, 0));
    stroke->assignEndPoint(QvGePoint3d(1, 1, 0));
    block->appendEntity(stroke.get());
  }

  // 3 x 3: a title merged over the first row, a block at (2, 1), a filled background at (1, 0);
  // columns 4, 5, 6 wide, rows 1, 2, 3 high.
  QvDbTablePtr fixture() {
    QvDbTablePtr made = add<QvDbTable>();
    made->applyDatabaseDefaults(database_.get());
    QvDbTableImpl& impl = *made->tableImpl();
    impl.tableStyleId = style->objectId();
    impl.numRows = impl.numColumns = 3;
    impl.resizeCellGrid();
    for (std::uint32_t i = 0; i < 3; ++i) {
      impl.columnWidths.setAt(i, 4.0 + i);
      impl.rowHeights.setAt(i, 1.0 + i);
    }
    for (std::uint32_t r = 0; r < 3; ++r)
      for (std::uint32_t c = 0; c < 3; ++c) impl.cellAt(r, c)->setText(r == 0 ? QvString(u"Title") : QvString(u"x"));
    impl.legacyMergeCells(0, 0, 0, 2);
    QvDbTableCell& block = *impl.cellAt(2, 1);
    block.type = kQvTableBlockCell;
    block.objectId = markId;
    block.autofit = true;
    QvCmColor fill;
    fill.setColorIndex(165);
    impl.assignLegacyCellBackgroundNone(1, 0, false);
    impl.assignLegacyCellBackgroundColor(1, 0, fill);
    return made;
  }

  std::vector<QvDbEntityPtr> blockEntities(const QvDbTable& table) {
    std::vector<QvDbEntityPtr> found;
    QvSmartPtr<QvDbBlockTableRecord> block(table.blockTableRecord().safeOpenObject(kQvDbForRead));
    for (QvDbObjectIteratorPtr it = block->newEntityIterator(); !it->done(); it->step())
      found.push_back(QvDbEntityPtr::cast(it->objectId().safeOpenObject(kQvDbForRead).get()));
    return found;
  }

  QvDbTableStyleSmartPtr style;
  QvDbObjectId markId;
};

