#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/db/objects/tests/dwg_record_support.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/tables/tests/table_test_support.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/tables/data_table.h"
#include "kit/db/tables/linked_data.h"

namespace {

std::vector<int> codesOf(const std::vector<RecordedItem>& items) {
  std::vector<int> out;
  for (const RecordedItem& recorded : items) out.push_back(recorded.code);
  return out;
}

// ---- cells and columns (their classes come with the module the fixture starts)

class DataCellTest : public ObjectTest {};

TEST_F(DataCellTest, GettersAnswerByTheKindHeldNotByTheType) {
  QvDbDataCellPtr cell = QvDbDataCell::newInstance();
  EXPECT_EQ(cell->type(), 0);
  EXPECT_EQ(tableCodeOf([&] { cell->int32Value(); }), 68u);
  EXPECT_EQ(tableCodeOf([&] { cell->textValue(); }), 68u);
  EXPECT_EQ(tableCodeOf([&] { cell->objectIdValue(); }), 68u);

  cell->setBoolean(true);
  EXPECT_EQ(cell->int32Value(), 1);
  cell->setInt32(5);
  EXPECT_EQ(tableCodeOf([&] { cell->booleanValue(); }), 68u);

  cell->setVector(QvGeVector3d(1, 2, 3));
  EXPECT_EQ(cell->pointValue(), QvGePoint3d(1, 2, 3));
  EXPECT_EQ(cell->type(), kQvDataCellVector);

  const QvDbObjectId none;
  cell->setHardOwnerId(none);
  EXPECT_EQ(cell->softPointerIdValue(), none);
  EXPECT_EQ(cell->type(), kQvDataCellHardOwnerId);

  cell->setText(u"kept");
  cell->resetType();
  EXPECT_EQ(cell->type(), 0);
  EXPECT_EQ(cell->textValue(), QvString(u"kept"));
}

TEST_F(DataCellTest, ColumnIndicesPastTheCellsChangeNothingAndCellsAreShared) {
  QvDbDataColumnPtr column = QvDbDataColumn::newInstance();
  for (int i = 0; i < 3; ++i) column->addCell(QvDbDataCell::newInstance().get());
  QvDbDataCellPtr extra = QvDbDataCell::newInstance();
  column->insertCell(3, extra.get());
  column->deleteCell(3);
  EXPECT_EQ(column->cellCount(), 3u);
  EXPECT_EQ(column->cell(3).get(), nullptr);
  column->insertCell(0, extra.get());
  EXPECT_EQ(column->cellCount(), 4u);
  EXPECT_EQ(column->cell(0).get(), extra.get());

  QvDbDataColumnPtr other = QvDbDataColumn::newInstance();
  other->addCell(extra.get());
  column->cell(0)->setReal(2.5);
  EXPECT_EQ(other->cell(0)->realValue(), 2.5);

  column->setCellCapacity(2);
  EXPECT_EQ(column->cellCount(), 4u);
  column->setCellCapacity(6);
  EXPECT_EQ(column->cellCount(), 6u);
  EXPECT_EQ(column->cellCapacity(), 6u);
  EXPECT_EQ(column->cell(5).get(), nullptr);
  column->setCellGrowStep(0);
  EXPECT_EQ(column->cellGrowStep(), -200);
}

// ---- the table

class DataTableTest : public ObjectTest {
 protected:
  QvDbDataTablePtr table() { return add<QvDbDataTable>(); }
  static QvArray<QvDbDataCellPtr> row(std::initializer_list<std::function<void(QvDbDataCell&)>> setters) {
    QvArray<QvDbDataCellPtr> cells;
    for (const auto& set : setters) {
      QvDbDataCellPtr cell = QvDbDataCell::newInstance();
      set(*cell);
      cells.append(cell);
    }
    return cells;
  }
  QvDbObjectId object() { return add<QvDbXrecord>()->objectId(); }

  // One column of every value type that files a value, two rows.
  QvDbDataTablePtr everyKind() {
    QvDbDataTablePtr made = table();
    made->setName(u"kinds");
    for (int type = kQvDataCellInt32; type <= kQvDataCellVector; ++type)
      made->addColumn(type, QvString((std::u16string(u"c") + char16_t(u'a' + type)).c_str()));
    for (int r = 0; r < 2; ++r) {
      QvArray<QvDbDataCellPtr> cells;
      for (int type = kQvDataCellInt32; type <= kQvDataCellVector; ++type) {
        QvDbDataCellPtr cell = QvDbDataCell::newInstance();
        switch (type) {
          case kQvDataCellInt32: cell->setInt32(-7 + r); break;
          case kQvDataCellReal: cell->setReal(1.25 * r); break;
          case kQvDataCellText: cell->setText(r == 0 ? u"one" : u""); break;
          case kQvDataCellPoint: cell->setPoint(QvGePoint3d(1, 2, 3 + r)); break;
          case kQvDataCellBoolean: cell->setBoolean(r == 0); break;
          case kQvDataCellVector: cell->setVector(QvGeVector3d(0, 0, 1 + r)); break;
          default: cell->setObjectId(ids[std::size_t(type - kQvDataCellObjectId)]); break;
        }
        cells.append(cell);
      }
      made->addRow(cells, true);
    }
    return made;
  }
  void expectEveryKind(const QvDbDataTable& read, bool referenceTypesKept) {
    ASSERT_EQ(read.columnCount(), 11u);
    ASSERT_EQ(read.rowCount(), 2u);
    EXPECT_EQ(read.name(), QvString(u"kinds"));
    for (int r = 0; r < 2; ++r) {
      const std::uint32_t row = std::uint32_t(r);
      EXPECT_EQ(read.cell(row, 0)->int32Value(), -7 + r);
      EXPECT_EQ(read.cell(row, 1)->realValue(), 1.25 * r);
      EXPECT_EQ(read.cell(row, 2)->textValue(), QvString(r == 0 ? u"one" : u""));
      EXPECT_EQ(read.cell(row, 3)->pointValue(), QvGePoint3d(1, 2, 3 + r));
      EXPECT_EQ(read.cell(row, 9)->booleanValue(), r == 0);
      EXPECT_EQ(read.cell(row, 10)->vectorValue(), QvGeVector3d(0, 0, 1 + r));
      EXPECT_EQ(read.cell(row, 10)->type(), kQvDataCellVector);
      for (int type = kQvDataCellObjectId; type <= kQvDataCellSoftPointerId; ++type) {
        const QvDbDataCellPtr cell = read.cell(row, std::uint32_t(type - 1));
        EXPECT_EQ(read.typeOfColumn(std::uint32_t(type - 1)), type);
        EXPECT_EQ(cell->objectIdValue(), ids[std::size_t(type - kQvDataCellObjectId)]);
        EXPECT_EQ(cell->type(), referenceTypesKept ? type : kQvDataCellObjectId);
      }
    }
  }
  void SetUp() override {
    ObjectTest::SetUp();
    for (int i = 0; i < 5; ++i) ids.push_back(object());
  }
  std::vector<QvDbObjectId> ids;
};

TEST_F(DataTableTest, RowAndColumnOperationsCheckTheirIndices) {
  QvDbDataTablePtr made = table();
  EXPECT_EQ(made->dataTableImpl()->flags, 2);
  const QvArray<QvDbDataCellPtr> none;
  QvArray<QvDbDataCellPtr> fetched;
  EXPECT_EQ(tableCodeOf([&] { made->fetchRow(0, fetched); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { made->replaceRow(0, none, true); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { made->insertRow(0, none, true); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { made->deleteRow(0); }), 5u);
  made->addRow(none, true);
  EXPECT_EQ(made->rowCount(), 0u);

  made->addColumn(kQvDataCellInt32, u"n");
  made->addColumn(kQvDataCellText, u"t");
  made->addRow(row({[](QvDbDataCell& c) { c.setInt32(1); }, [](QvDbDataCell& c) { c.setText(u"a"); }}), true);
  made->addRow(row({[](QvDbDataCell& c) { c.setInt32(2); }, [](QvDbDataCell& c) { c.setText(u"b"); }}), true);
  EXPECT_EQ(tableCodeOf([&] { made->addRow(row({[](QvDbDataCell&) {}}), true); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { made->insertColumn(2, kQvDataCellReal, u"r"); }), 5u);
  EXPECT_EQ(made->column(2).get(), nullptr);
  EXPECT_EQ(tableCodeOf([&] { made->nameOfColumn(2); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { made->typeOfColumn(std::uint32_t(-1)); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { made->cell(2, 0); }), 5u);

  fetched = row({[](QvDbDataCell&) {}, [](QvDbDataCell&) {}});
  made->fetchRow(1, fetched);
  ASSERT_EQ(fetched.length(), 4u);
  EXPECT_EQ(fetched[3]->textValue(), QvString(u"b"));
  EXPECT_EQ(fetched[2].get(), made->cell(1, 0).get());  // shared, not copied

  made->insertRow(0, row({[](QvDbDataCell& c) { c.setInt32(0); }, [](QvDbDataCell& c) { c.setText(u"z"); }}), true);
  made->deleteRow(2);
  EXPECT_EQ(made->rowCount(), 2u);
  EXPECT_EQ(made->cell(1, 1)->textValue(), QvString(u"a"));

  // A new column gets empty cells, which a writer cannot file under a valued type.
  made->insertColumn(0, kQvDataCellReal, u"r");
  EXPECT_EQ(made->cell(1, 0)->type(), 0);
  EXPECT_EQ(tableCodeOf([&] { dwgRecordCopy(*made); }), 68u);
  made->deleteColumn(0);
  EXPECT_EQ(made->nameOfColumn(0), QvString(u"n"));
}

// Every kind survives a DWG file record of every version; a reference cell reads back as an
// object id from DWG and keeps its kind from DXF.
TEST_F(DataTableTest, EveryKindRoundTripsDwgAndDxf) {
  const QvDbDataTablePtr source = everyKind();
  for (int version : {kR14 - 2, kR14, kR2000, kR2004, kR2007, kR2010}) {
    SCOPED_TRACE(version);
    const QvArray<std::uint8_t> record =
        dwgFileRecord(database_.get(), version, [&](QvDbDwgFiler* out) { EXPECT_EQ(source->writeDwgFields(out), 0u); });
    QvDbDataTablePtr read = table();
    EXPECT_EQ(readDwgFileRecord(database_.get(), version, record,
                                [&](QvDbDwgFiler* in) { return read->readDwgFields(in); }),
              0u);
    expectEveryKind(*read, false);
    // Read again (as a copy's translation does), the record replaces what it read before.
    EXPECT_EQ(readDwgFileRecord(database_.get(), version, record,
                                [&](QvDbDwgFiler* in) { return read->readDwgFields(in); }),
              0u);
    expectEveryKind(*read, false);

    const std::vector<RecordedItem> items = dxfItems(*source, version);
    const QvDbDataTablePtr fromDxf = dxfObject<QvDbDataTable>(items, version);
    expectEveryKind(*fromDxf, true);
  }
}

TEST_F(DataTableTest, DxfGroupsAndMarkersFollowTheVersion) {
  QvDbDataTablePtr made = table();
  made->addColumn(kQvDataCellHardOwnerId, u"owned");
  made->addRow(row({[&](QvDbDataCell& c) { c.setHardOwnerId(ids[0]); }}), true);
  std::vector<RecordedItem> items = dxfItems(*made, kR2000);
  const std::vector<int> own = codesOf(std::vector<RecordedItem>(items.end() - 8, items.end()));
  EXPECT_EQ(own, (std::vector<int>{100, 70, 90, 91, 1, 92, 2, 360}));
  EXPECT_EQ(items[items.size() - 8].text, QvString(u"ACDBDATATABLE"));
  EXPECT_EQ(dxfItems(*made, kR2004)[items.size() - 8].text, QvString(u"AcDbDataTable"));

  // An earlier file's marker is matched exactly; without it nothing of the table is read.
  const QvDbDataTablePtr wrongCase = dxfObject<QvDbDataTable>({tableItem(100, 0, u"AcDbDataTable"), tableItem(90, 1)}, kR2000);
  EXPECT_EQ(wrongCase->columnCount(), 0u);

  // Cells go to the column of the last 92; a record without 92 has no columns.
  const QvDbDataTablePtr two = dxfObject<QvDbDataTable>(
      {tableItem(100, 0, u"AcDbDataTable"), tableItem(92, 1), tableItem(2, 0, u"a"), tableItem(93, 4), tableItem(93, 5), tableItem(92, 3),
       tableItem(2, 0, u"b"), tableItem(3, 0, u"x"), tableItem(999, 0, u"skipped")},
      kR2004);
  ASSERT_EQ(two->columnCount(), 2u);
  EXPECT_EQ(two->column(0)->cellCount(), 2u);
  EXPECT_EQ(two->cell(1, 0)->int32Value(), 5);
  EXPECT_EQ(two->cell(0, 1)->textValue(), QvString(u"x"));
  EXPECT_EQ(dxfObject<QvDbDataTable>({tableItem(100, 0, u"AcDbDataTable"), tableItem(93, 4)}, kR2004)->columnCount(), 0u);
}

// Counts a record cannot hold are damage before anything is sized: a column or row count past
// the record, and rows of a column that files no values beyond what the record could describe.
TEST_F(DataTableTest, DwgCountsBeyondTheRecordAreDamage) {
  const std::function<void(QvDbDwgFiler*)> writers[] = {
      [](QvDbDwgFiler* out) {
        out->writeInt16(2);
        out->writeInt32(2000000000);
        out->writeInt32(0);
      },
      [](QvDbDwgFiler* out) {
        out->writeInt16(2);
        out->writeInt32(1);
        out->writeInt32(-1);
      },
      [](QvDbDwgFiler* out) {
        out->writeInt16(2);
        out->writeInt32(40);
        out->writeInt32(100);
        out->writeString(u"");
        for (int i = 0; i < 40; ++i) {
          out->writeInt32(0);  // files no values: 100 empty cells each, 4000 in all
          out->writeString(u"padding!");
        }
      },
  };
  for (const auto& write : writers) {
    const QvArray<std::uint8_t> record = dwgFileRecord(database_.get(), kR2000, [&](QvDbDwgFiler* out) {
      EXPECT_EQ(table()->QvDbObject::writeDwgFields(out), 0u);
      write(out);
    });
    QvDbDataTablePtr read = table();
    EXPECT_EQ(tableCodeOf([&] {
                readDwgFileRecord(database_.get(), kR2000, record, [&](QvDbDwgFiler* in) { return read->readDwgFields(in); });
              }),
              83u);
  }
}

// ---- linked data

TEST_F(DataTableTest, LinkedDataKeepsItsNameAndDescription) {
  QvSmartPtr<QvDbLinkedData> made = add<QvDbLinkedData>();
  made->setName(u"parts");
  const QvSmartPtr<QvDbLinkedData> copy = dwgRecordCopy(*made);
  EXPECT_EQ(copy->name(), QvString(u"parts"));
  EXPECT_EQ(copy->description(), QvString());
  const std::vector<RecordedItem> items = dxfItems(*made, kR2007);
  EXPECT_EQ(codesOf(std::vector<RecordedItem>(items.end() - 3, items.end())), (std::vector<int>{100, 1, 300}));

  QvSmartPtr<QvDbLinkedData> read = add<QvDbLinkedData>();
  read->setName(u"before");
  MarkerDxfFiler filer;
  filer.version = kR2007;
  filer.items = {tableItem(100, 0, u"AcDbLinkedData"), tableItem(300, 0, u"only a description")};
  EXPECT_EQ(read->readDxfFields(&filer), 0u);
  EXPECT_EQ(read->name(), QvString(u"before"));
  EXPECT_EQ(read->description(), QvString(u"only a description"));

  const QvSmartPtr<QvDbLinkedData> skipped = dxfObject<QvDbLinkedData>(
      {tableItem(100, 0, u"AcDbLinkedData"), tableItem(1, 0, u"name"), tableItem(2, 0, u"other"), tableItem(300, 0, u"d")}, kR2007);
  EXPECT_EQ(skipped->name(), QvString(u"name"));
  EXPECT_EQ(skipped->description(), QvString(u"d"));
}

}  // namespace
