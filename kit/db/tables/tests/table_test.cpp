#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/objects/tests/dwg_record_support.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/tables/table.h"
#include "kit/db/tables/table_geometry.h"
#include "kit/db/tables/tests/table_test_support.h"

namespace {

// ---- cell records

TEST(TableCellTest, OverrideBitsKeysAndOwnedEdges) {
  EXPECT_EQ(QvDbTableCell::keyOfOverrideBit(0), 0);
  EXPECT_EQ(QvDbTableCell::keyOfOverrideBit(0x40000), 0);
  EXPECT_EQ(QvDbTableCell::keyOfOverrideBit(0x30), 134);
  EXPECT_EQ(QvDbTableCell::overrideBitOfKey(147), 0x20000u);
  EXPECT_EQ(QvDbTableCell::maskEdgeOverrides(0xF, 0, 0x3FFFF), 0x3FFFFu);
  EXPECT_EQ(QvDbTableCell::maskEdgeOverrides(0x1, 0x1, 0x3FFFF), 0x3Fu);
  // Only the top edge owned: the other edges' colour, lineweight and visibility bits go.
  EXPECT_EQ(QvDbTableCell::maskEdgeOverrides(0x1, 0, 0x3FFFF), 0x3Fu | 0x4440u);
}

// ---- the table

class TableTest : public ObjectTest {
 protected:
  static QvTableVariant colour(std::uint16_t index) {
    QvCmColor made;
    made.setColorIndex(index);
    QvTableVariant value;
    value.setColor(made);
    return value;
  }
  static QvTableVariant int16(std::int16_t n) {
    QvTableVariant value;
    value.setInt16(n);
    return value;
  }
  static QvTableVariant real(double x) {
    QvTableVariant value;
    value.setDouble(x);
    return value;
  }
  static QvTableVariant boolean(bool b) {
    QvTableVariant value;
    value.setBool(b);
    return value;
  }
  static void overrideTable(QvDbTableImpl& impl, std::int32_t key, const QvTableVariant& value) {
    impl.setTableProperty(key, value);
    impl.flagWordOfKey(key) |= QvDbTableImpl::bitOfKey(key);
  }
  static void overrideCell(QvDbTableCell& cell, std::int32_t key, const QvTableVariant& value) {
    cell.setProperty(key, value);
    cell.overrideFlags |= QvDbTableCell::overrideBitOfKey(key);
  }

  // A 3 × 2 table: a title merged over both columns, a header row, a data row holding a text
  // and a block cell with two attributes; table overrides of every row kind and border kind,
  // cell overrides on owned and on virtual edges.
  QvDbTablePtr table() {
    QvDbTablePtr made = add<QvDbTable>();
    made->setBlockTableRecord(blockId_);
    return made;
  }
  QvDbTablePtr sample() {
    QvDbTablePtr made = table();
    QvDbTableImpl& impl = *made->tableImpl();
    impl.numRows = 3;
    impl.numColumns = 2;
    impl.resizeCellGrid();
    impl.regenFlags = 22;
    impl.horizontalDirection = QvGeVector3d(0.0, 1.0, 0.0);
    for (std::uint32_t i = 0; i < 3; ++i) impl.rowHeights.setAt(i, 6.0 + i);
    impl.columnWidths.setAt(0, 30.0);
    impl.columnWidths.setAt(1, 42.5);
    QvDbTableCell& title = *impl.cellAt(0, 0);
    title.setText(u"Parts list");
    title.mergedWidth = 2;
    impl.cellAt(0, 1)->merged = true;
    impl.cellAt(0, 1)->setText(u"");  // what a file before 2007 keeps of an empty cell
    impl.cellAt(1, 0)->setText(u"Name");
    impl.cellAt(1, 1)->setText(u"Count");
    QvDbTableCell& text = *impl.cellAt(2, 0);
    text.setText(u"bolt");
    text.rotation = 0.5;
    text.edgeFlags = kQvTableEdgeTop | kQvTableEdgeLeft;
    overrideCell(text, 130, int16(5));
    overrideCell(text, 133, colour(3));
    overrideCell(text, 135, real(2.5));
    overrideCell(text, 136, colour(1));       // top colour, owned
    overrideCell(text, 143, int16(50));       // left lineweight, owned
    overrideCell(text, 144, boolean(false));  // top invisible, owned
    QvDbTableCell& block = *impl.cellAt(2, 1);
    block.type = kQvTableBlockCell;
    block.objectId = ids[0];
    block.blockScale = 2.0;
    block.autofit = true;
    block.edgeFlags = kQvTableEdgeRight;
    block.virtualEdgeFlags = kQvTableEdgeRight;
    block.overrideFlags = QvDbTableCell::overrideBitOfKey(137);  // held by its neighbour
    block.attributes.append({ids[1], 0, QvString(u"M8")});
    block.attributes.append({ids[2], 0, QvString(u"M10")});
    overrideTable(impl, 1, boolean(false));
    overrideTable(impl, 2, boolean(true));
    overrideTable(impl, 3, int16(1));
    overrideTable(impl, 4, real(0.75));
    overrideTable(impl, 8, colour(4));
    overrideTable(impl, 6, colour(5));
    overrideTable(impl, 12, colour(6));
    overrideTable(impl, 14, colour(7));
    overrideTable(impl, 16, int16(2));
    overrideTable(impl, 22, real(3.5));
    overrideTable(impl, 49, colour(8));    // header left border colour: group 63 after 12 and 14
    overrideTable(impl, 40, colour(9));    // title top border colour: group 64 after 8 and 6
    overrideTable(impl, 71, int16(35));    // title inside horizontal lineweight
    overrideTable(impl, 76, int16(18));    // header top lineweight
    overrideTable(impl, 117, boolean(false));
    return made;
  }

  static std::string text(const std::vector<RecordedItem>& items) {
    std::ostringstream out;
    for (const RecordedItem& item : items)
      if (item.code != 5) out << item.code << ' ' << item.integer << ' ' << item.real << ' ' << entityNarrow(item.text) << '\n';
    return out.str();
  }

  QvDbTablePtr dwgFileCopy(const QvDbTable& source, int version) {
    const QvArray<std::uint8_t> record =
        dwgFileRecord(database_.get(), version, [&](QvDbDwgFiler* out) { EXPECT_EQ(source.writeDwgFields(out), 0u); });
    QvDbTablePtr read = table();
    EXPECT_EQ(readDwgFileRecord(database_.get(), version, record, [&](QvDbDwgFiler* in) { return read->readDwgFields(in); }),
              0u);
    return read;
  }

  void SetUp() override {
    ObjectTest::SetUp();
    QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
    block->setRecordName(u"CELLS");
    QvSmartPtr<QvDbBlockTable> blocks(database_->blockTableId().openObject(kQvDbForWrite));
    blockId_ = blocks->addRecord(block.get());
    for (int i = 0; i < 3; ++i) ids.push_back(add<QvDbTable>()->objectId());
  }
  QvDbObjectId blockId_;
  std::vector<QvDbObjectId> ids;
};

// A made table holds its caller's only reference and answers as itself for its own class and a
// block reference's; its lists are shared with copies, which outlive it intact.
TEST_F(TableTest, ANewTableIsItsOwnAndLeavesSharedListsToCopies) {
  QvRxObject* made = QvDbTable::constructInstance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->referenceCount(), 1);
  for (const QvRxClass* asked : {QvDbTable::staticClass(), QvDbBlockReference::staticClass()}) {
    QvRxObject* answer = made->queryProtocol(asked);
    EXPECT_EQ(answer, made);
    EXPECT_EQ(made->referenceCount(), 2);
    answer->releaseReference();
  }
  QvDbTablePtr table = QvDbTablePtr::adopt(static_cast<QvDbTable*>(made));
  QvDbTableImpl& impl = *table->tableImpl();
  impl.numRows = 2;
  impl.numColumns = 3;
  impl.resizeCellGrid();
  impl.cellAt(1, 2)->setText(u"kept");
  impl.cellAt(1, 2)->setProperty(130, QvTableVariant());
  for (std::uint32_t r = 0; r < 2; ++r) impl.rowHeights.setAt(r, 1.0 + r);
  QvArray<QvArray<QvDbTableCell>> cells = impl.cells;
  QvArray<double> heights = impl.rowHeights;
  EXPECT_EQ(tableCodeOf([&] { impl.rowHeights.removeSubArray(2, 1); }), 28u);
  EXPECT_EQ(tableCodeOf([&] { impl.rowHeights.removeSubArray(1, 0); }), 28u);
  table = nullptr;
  ASSERT_EQ(cells.length(), 2u);
  ASSERT_EQ(cells[1].length(), 3u);
  EXPECT_EQ(cells[1][2].text(), QvString(u"kept"));
  EXPECT_TRUE(cells[1][2].hasProperty(130));
  EXPECT_EQ(heights.length(), 2u);
  EXPECT_EQ(heights[1], 2.0);
}

// The list keeps a key once, in its first place; the flags gather the listed keys' bits.
TEST_F(TableTest, CellPropertyListKeepsOrderAndFlagsFollowIt) {
  QvDbTableCell cell;
  QvTableVariant first, second, third;
  first.setInt16(1);
  second.setDouble(2.5);
  third.setBool(true);
  cell.setProperty(132, first);
  cell.setProperty(135, second);
  cell.setProperty(140, third);
  cell.setProperty(132, second);
  cell.removeProperty(135);
  ASSERT_EQ(cell.properties.length(), 2u);
  EXPECT_EQ(cell.properties[0].key, 132);
  EXPECT_EQ(cell.properties[0].value.getDouble(), 2.5);
  EXPECT_EQ(cell.properties[1].key, 140);
  cell.overrideFlags = 0x1;
  cell.rebuildOverrideFlags();
  EXPECT_EQ(cell.overrideFlags, 0x405u);
}

// Rebuilding the flags drops the looks of rows the table does not show: the title row's while
// it is hidden, the header row's while it is hidden, the data rows' from a table of two rows
// neither of which is a data row.
TEST_F(TableTest, RebuildingTheFlagsDropsThePropertiesOfAbsentRows) {
  // Title 6, 40, 75, 100; header 7, 46, 81, 111; data 8, 26, 52, 87, 117.
  const std::vector<std::int32_t> keys = {6, 7, 8, 26, 40, 46, 52, 75, 81, 87, 100, 111, 117};
  const struct {
    bool titleHidden, headerHidden;
    std::uint32_t rows;
    std::vector<std::int32_t> kept;
  } cases[] = {
      {false, false, 3, keys},
      {true, false, 3, {7, 8, 26, 46, 52, 81, 87, 111, 117}},
      {false, true, 3, {6, 8, 26, 40, 52, 75, 87, 100, 117}},
      {false, false, 2, {6, 7, 40, 46, 75, 81, 100, 111}},
      {false, false, 1, keys},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.titleHidden << c.headerHidden << c.rows);
    QvDbTablePtr table = add<QvDbTable>();
    QvDbTableImpl& impl = *table->tableImpl();
    impl.numRows = c.rows;
    impl.numColumns = 1;
    impl.resizeCellGrid();
    impl.assignLegacyTitleHidden(c.titleHidden);
    impl.assignLegacyHeaderHidden(c.headerHidden);
    QvTableVariant value;
    value.setInt16(1);
    for (const std::int32_t key : keys) impl.setTableProperty(key, value);
    impl.rebuildTableOverrideFlags();
    std::vector<std::int32_t> kept;
    for (std::uint32_t i = 0; i < impl.tableProperties.length(); ++i)
      if (impl.tableProperties[i].key > 2) kept.push_back(impl.tableProperties[i].key);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ((impl.borderVisibilityFlags & QvDbTableImpl::bitOfKey(100)) != 0, !c.titleHidden);
  }
}

// The narrow texts of an older file are decoded again by their font codes; a field's cell keeps
// its text.
TEST_F(TableTest, OlderFilesTextCellsAreDecodedByTheirFonts) {
  QvDbTablePtr table = add<QvDbTable>();
  QvDbTableImpl& impl = *table->tableImpl();
  impl.numRows = 1;
  impl.numColumns = 2;
  impl.resizeCellGrid();
  const QvString read(u"{\\Fsimsun|c134;\u00d6\u00d0}");  // bytes D6 D0 read in code page 1252
  impl.cellAt(0, 0)->setText(read);
  impl.cellAt(0, 1)->setText(read);
  impl.cellAt(0, 1)->objectId = table->objectId();  // stands for a field
  impl.decodeLegacyTexts();
  EXPECT_EQ(impl.cellAt(0, 0)->text(), QvString(u"{\\Fsimsun|c134;\u4e2d}"));
  EXPECT_EQ(impl.cellAt(0, 1)->text(), read);
}

// A resident table gets one geometry object of its size, owned by nobody, however often it is
// asked; a table outside a database gets none.
TEST_F(TableTest, ATableGetsOneGeometryObjectOfItsSize) {
  QvDbTablePtr table = add<QvDbTable>();
  QvDbTableImpl& impl = *table->tableImpl();
  impl.numRows = 2;
  impl.numColumns = 3;
  impl.resizeCellGrid();
  impl.ensureTableGeometry();
  const QvDbObjectId made = impl.tableGeometryId;
  impl.ensureTableGeometry();
  EXPECT_EQ(impl.tableGeometryId, made);
  QvDbTableGeometryPtr geometry(made.safeOpenObject(kQvDbForRead));
  ASSERT_TRUE(geometry);
  EXPECT_TRUE(geometry->ownerId().isNull());
  EXPECT_EQ(geometry->geometryImpl()->rows, 2);
  EXPECT_EQ(geometry->geometryImpl()->columns, 3);
  ASSERT_EQ(geometry->geometryImpl()->cells.length(), 2u);
  EXPECT_EQ(geometry->geometryImpl()->cells[1].length(), 3u);

  QvDbTablePtr loose = QvDbTable::newInstance();
  loose->tableImpl()->ensureTableGeometry();
  EXPECT_TRUE(loose->tableImpl()->tableGeometryId.isNull());
}

// Every version's DWG record and the DXF record give back the same table: compared through
// the DXF groups of the 2007 form, which name every field.
TEST_F(TableTest, RecordsRoundTripDwgOfEveryVersionAndDxf) {
  const QvDbTablePtr source = sample();
  const std::string expected = text(dxfItems(*source, kR2007));
  for (int version : {kR14 - 2, kR14, kR2000, kR2004, kR2007}) {
    SCOPED_TRACE(version);
    EXPECT_EQ(text(dxfItems(*dwgFileCopy(*source, version), kR2007)), expected);
    const QvDbTablePtr fromDxf = dxfObject<QvDbTable>(dxfItems(*source, version), version);
    EXPECT_EQ(text(dxfItems(*fromDxf, kR2007)), expected);
  }
  EXPECT_EQ(text(dxfItems(*dwgRecordCopy(*source, kR2010), kR2007)), expected);
  const QvDbTablePtr read = dwgFileCopy(*source, kR2000);
  EXPECT_EQ(read->textString(0, 0), QvString(u"Parts list"));
  EXPECT_EQ(read->cell(2, 1).attributes[1].text, QvString(u"M10"));
}

// Groups the rows share keep the writer's order: data before title before header for table
// overrides, the border colours of a kind after them, lineweights title bits first.
TEST_F(TableTest, SharedDxfGroupsFollowTheWritersOrder) {
  const std::vector<RecordedItem> items = dxfItems(*sample(), kR2000);
  std::vector<std::pair<int, std::int64_t>> shared;
  for (const RecordedItem& item : items)
    if (item.code == 63 || item.code == 64 || item.code == 274 || item.code == 275) shared.emplace_back(item.code, item.integer);
  const std::vector<std::pair<int, std::int64_t>> expected = {{64, 4}, {64, 5}, {63, 7}, {63, 6},  {63, 8},
                                                              {64, 9}, {275, 35}, {274, 18}, {64, 3}};
  EXPECT_EQ(shared, expected);
  QvTableVariant value;
  const QvDbTablePtr read = dxfObject<QvDbTable>(items, kR2000);
  ASSERT_TRUE(read->tableImpl()->getTableProperty(14, value));
  EXPECT_EQ(value.getColor().colorIndex(), 7);
  ASSERT_TRUE(read->tableImpl()->getTableProperty(49, value));
  EXPECT_EQ(value.getColor().colorIndex(), 8);
  ASSERT_TRUE(read->tableImpl()->getTableProperty(76, value));
  EXPECT_EQ(value.asInt16(), 18);
  ASSERT_TRUE(read->tableImpl()->getTableProperty(117, value));
  EXPECT_FALSE(value.getBool());
}

// The data formats (keys 24-26) are filed after 2004 only: an R2000 record keeps their bits
// and no values, and the record still reads in step.
TEST_F(TableTest, DataFormatsAreFiledAfter2004Only) {
  const QvDbTablePtr source = sample();
  QvTableVariant format;
  format.setFormatData({2, 4, QvString(u"%lu2")});
  overrideTable(*source->tableImpl(), 25, format);
  QvTableVariant value;
  const QvDbTablePtr r2000 = dwgFileCopy(*source, kR2000);
  EXPECT_FALSE(r2000->tableImpl()->getTableProperty(25, value));
  EXPECT_TRUE(r2000->tableImpl()->tableOverrideFlags & QvDbTableImpl::bitOfKey(25));
  EXPECT_TRUE(r2000->tableImpl()->getTableProperty(22, value));
  for (const RecordedItem& item : dxfItems(*source, kR2004)) EXPECT_NE(item.code, 97);
  for (const QvDbTablePtr& later : {dwgFileCopy(*source, kR2007), dxfObject<QvDbTable>(dxfItems(*source, kR2007), kR2007)}) {
    ASSERT_TRUE(later->tableImpl()->getTableProperty(25, value));
    EXPECT_EQ(value.getFormatData(), (QvTableFormatData{2, 4, QvString(u"%lu2")}));
  }
}

// A DXF cell whose flags announce overrides its groups do not give loses those bits, so its
// DWG record does not promise values it lacks (the reader would fall out of step).
TEST_F(TableTest, ADxfOverrideBitWithoutItsGroupsIsCleared) {
  std::vector<RecordedItem> items = {tableItem(100, 0, u"AcDbTable"), tableItem(91, 1), tableItem(92, 2),
                                     tableItem(141, 0, u"", 5.0),     tableItem(142, 0, u"", 9.0),
                                     tableItem(142, 0, u"", 9.0),     tableItem(171, 1),
                                     tableItem(177, 0x21),            tableItem(170, 4),
                                     tableItem(1, 0, u"a"),           tableItem(171, 1),
                                     tableItem(172, 1),               tableItem(177, 0x40),
                                     tableItem(1, 0, u"b")};
  const QvDbTablePtr read = dxfObject<QvDbTable>(items, kR2000);
  EXPECT_EQ(read->cell(0, 0).overrideFlags, 0x1u);
  EXPECT_EQ(read->cell(0, 1).overrideFlags, 0u);
  read->setBlockTableRecord(blockId_);
  const QvDbTablePtr copy = dwgFileCopy(*read, kR2000);
  EXPECT_EQ(copy->textString(0, 1), QvString(u"b"));
  EXPECT_EQ(text(dxfItems(*copy)), text(dxfItems(*read)));
}

// Sizes a record cannot hold are damage before any grid is sized.
TEST_F(TableTest, SizesBeyondTheRecordAreDamage) {
  const struct {
    std::int32_t columns, rows;
  } sizes[] = {{2000000000, 1}, {1, -1}, {1000, 1000}, {3, 60000}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.rows);
    const QvDbTablePtr source = table();
    const QvArray<std::uint8_t> record = dwgFileRecord(database_.get(), kR2000, [&](QvDbDwgFiler* out) {
      EXPECT_EQ(source->QvDbBlockReference::writeDwgFields(out), 0u);
      out->writeInt16(0);
      out->writeHardPointer(QvDbObjectId());
      out->writeVector3d(QvGeVector3d(1.0, 0.0, 0.0));
      out->writeInt32(size.columns);
      out->writeInt32(size.rows);
      for (int i = 0; i < 64; ++i) out->writeDouble(1.0);
    });
    QvDbTablePtr read = table();
    EXPECT_EQ(tableCodeOf([&] {
                readDwgFileRecord(database_.get(), kR2000, record, [&](QvDbDwgFiler* in) { return read->readDwgFields(in); });
              }),
              83u);
  }
  // DXF: fewer cells, heights or widths than the size says.
  const std::vector<RecordedItem> head = {tableItem(100, 0, u"AcDbTable"), tableItem(91, 1), tableItem(92, 2),
                                          tableItem(141, 0, u"", 5.0), tableItem(142, 0, u"", 9.0)};
  for (const std::vector<RecordedItem>& tail :
       {std::vector<RecordedItem>{tableItem(142, 0, u"", 9.0), tableItem(171, 1)},
        std::vector<RecordedItem>{tableItem(171, 1), tableItem(171, 1)}}) {
    MarkerDxfFiler filer;
    filer.version = kR2000;
    filer.items = head;
    filer.items.insert(filer.items.end(), tail.begin(), tail.end());
    QvDbTablePtr read = add<QvDbTable>();
    EXPECT_EQ(tableCodeOf([&] { read->readDxfFields(&filer); }), 69u);
  }
}

// The 2010 record: the table's own values around the embedded content, then the break settings
// or, without them, one range of every row. A record that does not read is 3, and so is one
// whose content the cell records cannot be made from.
TEST_F(TableTest, The2010RecordCarriesTheContentAndTheBreakSettings) {
  QvDbTablePtr source = table();
  QvDbTableImpl& impl = *source->tableImpl();
  QvDbTableContent& content = impl.contentObject();
  content.resizeGrid(3, 2);
  content.addContent(1, 1, -1);
  content.assignText(1, 1, QvString(u"cell"));
  impl.extraByte = 7;
  impl.extraInt32 = -4;
  impl.extraFlag = false;
  impl.extraInt16 = 12;
  impl.horizontalDirection = QvGeVector3d(0.0, 1.0, 0.0);
  impl.breakData.rowRanges = {{QvGePoint3d(5.0, 5.0, 0.0), 1, 1}};  // not filed without break settings
  const auto copy = [&] {
    const QvArray<std::uint8_t> record =
        dwgFileRecord(database_.get(), kR2010, [&](QvDbDwgFiler* out) { impl.writeDwgCurrent(out); });
    QvDbTablePtr read = table();
    readDwgFileRecord(database_.get(), kR2010, record, [&](QvDbDwgFiler* in) {
      read->tableImpl()->readDwgCurrent(in);
      return eQvOk;
    });
    return read;
  };

  const QvDbTablePtr plain = copy();
  QvDbTableImpl& read = *plain->tableImpl();
  EXPECT_EQ(read.extraByte, 7);
  EXPECT_EQ(read.extraInt32, -4);
  EXPECT_FALSE(read.extraFlag);
  EXPECT_EQ(read.extraInt16, 12);
  EXPECT_EQ(read.horizontalDirection, QvGeVector3d(0.0, 1.0, 0.0));
  EXPECT_EQ(read.contentObject().rowTotal(), 3);
  EXPECT_EQ(read.contentObject().columnTotal(), 2);
  EXPECT_EQ(read.contentObject().displayText(1, 1), QvString(u"cell"));
  EXPECT_EQ(read.hasBreakData, 0);
  ASSERT_EQ(read.breakData.rowRanges.size(), 1u);
  EXPECT_EQ(read.breakData.rowRanges[0].position, QvGePoint3d());
  EXPECT_EQ(read.breakData.rowRanges[0].firstRow, 0);
  EXPECT_EQ(read.breakData.rowRanges[0].lastRow, 2);

  impl.hasBreakData = 5;
  impl.breakData.flags = 3;
  impl.breakData.secondValue = 2;
  impl.breakData.spacing = 0.25;
  impl.breakData.lastValues[1] = 9;
  impl.breakData.breakHeights = {{QvGePoint3d(1.0, 2.0, 3.0), 4.5, 6}, {QvGePoint3d(), 7.5, 0}};
  impl.breakData.rowRanges = {{QvGePoint3d(), 0, 0}, {QvGePoint3d(0.0, -9.0, 0.0), 1, 1}, {QvGePoint3d(), 2, 2}};
  const QvDbTablePtr broken = copy();
  const QvDbTableBreakData& breaks = broken->tableImpl()->breakData;
  EXPECT_EQ(broken->tableImpl()->hasBreakData, 1);
  EXPECT_EQ(breaks.flags, 3);
  EXPECT_EQ(breaks.secondValue, 2);
  EXPECT_EQ(breaks.spacing, 0.25);
  EXPECT_EQ(breaks.lastValues[1], 9);
  ASSERT_EQ(breaks.breakHeights.size(), 2u);
  EXPECT_EQ(breaks.breakHeights[0].position, QvGePoint3d(1.0, 2.0, 3.0));
  EXPECT_EQ(breaks.breakHeights[0].height, 4.5);
  EXPECT_EQ(breaks.breakHeights[0].flags, 6);
  EXPECT_EQ(breaks.breakHeights[1].height, 7.5);
  ASSERT_EQ(breaks.rowRanges.size(), 3u);
  EXPECT_EQ(breaks.rowRanges[1].position, QvGePoint3d(0.0, -9.0, 0.0));
  EXPECT_EQ(breaks.rowRanges[2].lastRow, 2);

  const QvArray<std::uint8_t> cut =
      dwgFileRecord(database_.get(), kR2010, [](QvDbDwgFiler* out) { out->writeInt32(-1); });
  QvDbTablePtr damaged = table();
  EXPECT_EQ(tableCodeOf([&] {
              readDwgFileRecord(database_.get(), kR2010, cut, [&](QvDbDwgFiler* in) {
                damaged->tableImpl()->readDwgCurrent(in);
                return eQvOk;
              });
            }),
            3u);
  // A whole table goes out in this form; its content names no table style, so no cell records
  // are made from it and the read answers 3.
  const QvArray<std::uint8_t> whole = dwgFileRecord(database_.get(), kR2010, [&](QvDbDwgFiler* out) {
    EXPECT_EQ(source->writeDwgFields(out), 0u);
  });
  EXPECT_EQ(tableCodeOf([&] {
              readDwgFileRecord(database_.get(), kR2010, whole,
                                [&](QvDbDwgFiler* in) { return damaged->readDwgFields(in); });
            }),
            3u);
}

}  // namespace

// ---- table geometry

namespace {

class TableGeometryTest : public ObjectTest {
 protected:
  QvDbTableGeometryPtr sample() {
    QvDbTableGeometryPtr made = add<QvDbTableGeometry>();
    QvDbTableGeometryImpl& impl = *made->geometryImpl();
    impl.rows = 3;
    impl.columns = 2;
    impl.cells.resize(3);
    for (std::uint32_t row = 0; row < 3; ++row) {
      impl.cells.at(row).resize(2);
      QvCellGeometry& cell = impl.cells.at(row).at(1);
      cell.flags = int(row) + 1;
      cell.firstReal = 2.5 * row;
      cell.contentCount = 1;
      cell.contents.append({QvGeVector3d(1, 2, 3), QvGeVector3d(4, 5, 6), 7.0, 8.0, 9.0, 10.5});
    }
    return made;
  }
};

TEST_F(TableGeometryTest, CellsAndContentsRoundTripDwgOfEveryVersionAndDxf) {
  const QvDbTableGeometryPtr source = sample();
  const std::vector<RecordedItem> items = dxfItems(*source);
  std::vector<int> head;
  for (const RecordedItem& item : items)
    if (item.code == 90 || item.code == 91 || item.code == 92) head.push_back(int(item.integer));
  EXPECT_EQ(head, (std::vector<int>{3, 2, 6}));
  for (int version : {kR14, kR2000, kR2004, kR2007, kR2010}) {
    SCOPED_TRACE(version);
    const QvArray<std::uint8_t> record =
        dwgFileRecord(database_.get(), version, [&](QvDbDwgFiler* out) { EXPECT_EQ(source->writeDwgFields(out), 0u); });
    QvDbTableGeometryPtr read = add<QvDbTableGeometry>();
    EXPECT_EQ(readDwgFileRecord(database_.get(), version, record, [&](QvDbDwgFiler* in) { return read->readDwgFields(in); }),
              0u);
    EXPECT_EQ(read->geometryImpl()->cells[2][1].contents[0], source->geometryImpl()->cells[2][1].contents[0]);
    EXPECT_EQ(read->geometryImpl()->cells[2][1].flags, 3);
  }
  const QvDbTableGeometryPtr fromDxf = dxfObject<QvDbTableGeometry>(items);
  EXPECT_EQ(fromDxf->geometryImpl()->cells[1][1].contents[0], source->geometryImpl()->cells[1][1].contents[0]);
  EXPECT_EQ(fromDxf->geometryImpl()->cells[1][1].firstReal, 2.5);
}

// A content ends at 95 holding 0 only; cells or contents the record does not hold are damage.
TEST_F(TableGeometryTest, DxfContentEndsAndMissingCells) {
  const std::vector<RecordedItem> head = {tableItem(100, 0, u"AcDbTableGeometry"), tableItem(90, 2), tableItem(91, 1),
                                          tableItem(92, 2), tableItem(94, 1), tableItem(43, 0, u"", 1.5),
                                          tableItem(95, 7), tableItem(44, 0, u"", 2.5), tableItem(95, 0)};
  std::vector<RecordedItem> whole = head;
  whole.push_back(tableItem(94, 0));
  const QvDbTableGeometryPtr read = dxfObject<QvDbTableGeometry>(whole);
  ASSERT_EQ(read->geometryImpl()->cells.length(), 2u);
  EXPECT_EQ(read->geometryImpl()->cells[0][0].contents[0].secondReal, 2.5);
  EXPECT_EQ(read->geometryImpl()->cells[1][0].contentCount, 0);

  MarkerDxfFiler filer;
  filer.items = head;
  QvDbTableGeometryPtr partial = add<QvDbTableGeometry>();
  EXPECT_EQ(tableCodeOf([&] { partial->readDxfFields(&filer); }), 69u);

  // Groups without the marker are not the object's: its grid stays as it was.
  const std::vector<RecordedItem> unmarked(whole.begin() + 1, whole.end());
  EXPECT_EQ(dxfObject<QvDbTableGeometry>(unmarked)->geometryImpl()->cells.length(), 0u);
}

}  // namespace
