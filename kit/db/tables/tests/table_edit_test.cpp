// Editing a table as a whole and cell by cell on the 3 x 3 table under a merged title: its
// overall size and scaling, the override lists and their clearing, field cells, cleared cells,
// replaced values, and the content sized to the table.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "kit/db/fields/field.h"
#include "kit/db/objects/tests/dwg_record_support.h"
#include "kit/db/tables/table.h"
#include "kit/db/tables/tests/merged_title_table.h"
#include "kit/db/tables/tests/table_test_support.h"

namespace {

using TableEditTest = MergedTitleTableTest;
using Keys = std::vector<std::int32_t>;

// The block's extents are the grid's: 4 + 5 + 6 wide, 1 + 2 + 3 high. Scaling multiplies every
// width (height) by the factor that gives the size asked for; no size, or a table without
// extents, is refused.
TEST_F(TableEditTest, OverallSizesAreTheExtentsAndScalingMultipliesEveryWidthOrHeight) {
  QvDbTablePtr table = fixture();
  EXPECT_EQ(table->overallWidth(), 0.0);  // no block yet
  EXPECT_EQ(tableCodeOf([&] { table->scaleToWidth(30.0); }), 5u);
  ASSERT_EQ(table->recomputeTableBlock(true), 0u);
  EXPECT_NEAR(table->overallWidth(), 15.0, 1e-9);
  EXPECT_NEAR(table->overallHeight(), 6.0, 1e-9);
  table->scaleToWidth(30.0);
  table->scaleToHeight(3.0);
  const QvDbTableImpl& impl = *table->tableImpl();
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(impl.columnWidths[i], 2 * (4.0 + i), 1e-9) << i;
    EXPECT_NEAR(impl.rowHeights[i], (1.0 + i) / 2, 1e-9) << i;
  }
  for (const double refused : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(tableCodeOf([&] { table->scaleToHeight(refused); }), 5u) << refused;
  EXPECT_NEAR(impl.rowHeights[2], 1.5, 1e-9);
  ASSERT_EQ(table->recomputeTableBlock(true), 0u);
  EXPECT_NEAR(table->overallWidth(), 30.0, 1e-9);
}

// The table lists its own keys in the order first set; a cell lists the border keys of the
// edges its neighbour holds, then its own. Clearing takes the table's (0, 1) or the cells' (2).
TEST_F(TableEditTest, OverridesAreListedAndClearedByWhatTheyBelongTo) {
  QvDbTablePtr table = fixture();
  QvDbTableImpl& impl = *table->tableImpl();
  table->assignRowTypeTextHeight(5.0, 2);  // title rows: key 21
  table->assignHorizontalMargin(impl.legacyHorizontalMargin() + 0.5);  // key 4
  QvCmColor red;
  red.setColorIndex(1);
  table->assignCellEdgeColor(1, 1, kQvTableEdgeBottom, red);  // held by (1, 1), shared by (2, 1)
  Keys keys{99};
  EXPECT_TRUE(table->tableOverrideKeys(keys));
  EXPECT_EQ(keys, (Keys{21, 4}));
  const struct {
    std::uint32_t row, column;
    bool found;
    Keys keys;
  } cells[] = {
      {1, 1, true, {138}},       // its own bottom colour
      {2, 1, true, {136}},       // the top colour its neighbour holds
      {1, 0, true, {131, 132}},  // fill on, its colour
      {0, 2, true, {}},
      {3, 0, false, {}},
  };
  for (const auto& c : cells) {
    keys = {99};
    EXPECT_EQ(table->cellOverrideKeys(c.row, c.column, keys), c.found) << c.row << c.column;
    if (c.found) EXPECT_EQ(keys, c.keys) << c.row << c.column;
  }
  table->clearOverrides(3);
  table->tableOverrideKeys(keys);
  EXPECT_EQ(keys.size(), 2u);
  table->clearOverrides(1);
  table->tableOverrideKeys(keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(impl.tableOverrideFlags, 0u);
  table->cellOverrideKeys(1, 0, keys);
  EXPECT_EQ(keys, (Keys{131, 132}));  // the cells keep theirs
  table->clearOverrides(2);
  for (std::uint32_t row = 0; row < 3; ++row)
    for (std::uint32_t column = 0; column < 3; ++column) {
      table->cellOverrideKeys(row, column, keys);
      EXPECT_TRUE(keys.empty()) << row << column;
      EXPECT_EQ(impl.cellAt(row, column)->edgeFlags | impl.cellAt(row, column)->virtualEdgeFlags, 0u);
    }
  EXPECT_NE(impl.cellAt(0, 0)->mergedWidth, 1u);  // merges are no overrides
}

// A field makes a cell a text cell showing it; clearing a cell leaves an empty text cell with
// its formats; a value put in place is the cell's.
TEST_F(TableEditTest, FieldCellsClearedCellsAndReplacedValues) {
  QvDbTablePtr table = fixture();
  const QvDbObjectId fieldId = add<QvDbField>()->objectId();
  EXPECT_TRUE(table->cellFieldId(1, 1).isNull());
  table->assignCellFieldId(1, 1, fieldId);
  EXPECT_EQ(table->cellFieldId(1, 1), fieldId);
  table->assignCellFieldId(2, 1, fieldId);  // the block cell
  EXPECT_EQ(table->cellKind(2, 1), 1);
  EXPECT_EQ(table->cellFieldId(2, 1), fieldId);
  EXPECT_EQ(tableCodeOf([&] { table->assignCellFieldId(3, 0, fieldId); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { table->cellFieldId(0, 3); }), 5u);

  table->assignCellBlock(2, 2, markId, true);
  table->assignCellBlockScale(2, 2, 2.0);
  table->assignCellContentRotation(2, 2, 0.5);
  const QvCmColor fill = table->cellBackgroundColor(1, 0);
  for (const auto [row, column] : {std::pair{2u, 2u}, {1u, 1u}, {1u, 0u}}) {
    table->clearCellContents(row, column);
    EXPECT_EQ(table->cellKind(row, column), 1);
    EXPECT_TRUE(table->cellText(row, column).isEmpty());
    EXPECT_TRUE(table->cellFieldId(row, column).isNull());
    EXPECT_TRUE(table->cellBlockId(row, column).isNull());
    EXPECT_EQ(table->cellContentRotation(row, column), 0.0);
  }
  EXPECT_EQ(table->cell(2, 2).blockScale, 1.0);
  EXPECT_TRUE(table->cell(2, 2).attributes.isEmpty());
  EXPECT_EQ(table->cellBackgroundColor(1, 0), fill);
  EXPECT_EQ(tableCodeOf([&] { table->clearCellContents(0, 3); }), 5u);

  QvValuePtr value = qvNewValue();
  value->setString(QvString(u"placed"));
  table->tableImpl()->setCellValue(1, 2, value);
  table->tableImpl()->setCellValue(3, 3, value);  // no such cell: nothing
  EXPECT_EQ(table->textString(1, 2), QvString(u"placed"));
  EXPECT_EQ(table->cell(1, 2).value.get(), value.get());
}

// The content takes the table's size; a new table names its rows' cell styles by kind.
TEST_F(TableEditTest, TheContentIsSizedToTheTable) {
  QvDbTablePtr table = fixture();
  QvDbTableContent& content = table->tableImpl()->contentObject();
  ASSERT_EQ(content.rowTotal(), 0);
  ASSERT_EQ(table->syncContentSize(), 0u);
  EXPECT_EQ(content.rowTotal(), 3);
  EXPECT_EQ(content.columnTotal(), 3);
  const char16_t* styles[] = {u"_TITLE", u"_HEADER", u"_DATA"};
  for (std::int32_t row = 0; row < 3; ++row) EXPECT_EQ(content.cellStyleNameAt(row, -1), QvString(styles[row]));

  // A table no longer new keeps the styles its content's rows have.
  content.assignCellStyleName(0, -1, QvString(u"_DATA"));
  table->impl()->clearState(kQvOpenNew);
  table->tableImpl()->numRows = 4;
  ASSERT_EQ(table->syncContentSize(), 0u);
  EXPECT_EQ(content.rowTotal(), 4);
  EXPECT_EQ(content.cellStyleNameAt(0, -1), QvString(u"_DATA"));

  table->tableImpl()->numColumns = 0;
  EXPECT_EQ(table->syncContentSize(), 5u);
  EXPECT_EQ(content.columnTotal(), 3);
}

// A table read from a 2010 record and edited through its operations writes its edits: the
// 2010 record and the content copy an older file or a DXF file keeps hold them, and what the
// records cannot hold stays in a content of the same size.
class TableEditSaveTest : public MergedTitleTableTest {
 protected:
  void SetUp() override {
    MergedTitleTableTest::SetUp();
    QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
    block->setRecordName(u"CELLS");
    QvSmartPtr<QvDbBlockTable> blocks(database_->blockTableId().openObject(kQvDbForWrite));
    blockId = blocks->addRecord(block.get());
  }
  QvDbTablePtr copy2010(const QvDbTable& from) {
    const QvArray<std::uint8_t> record =
        dwgFileRecord(database_.get(), kR2010, [&](QvDbDwgFiler* out) { EXPECT_EQ(from.writeDwgFields(out), 0u); });
    QvDbTablePtr read = add<QvDbTable>();
    read->setBlockTableRecord(blockId);
    EXPECT_EQ(readDwgFileRecord(database_.get(), kR2010, record, [&](QvDbDwgFiler* in) { return read->readDwgFields(in); }),
              0u);
    return read;
  }
  // A table read from 2010 with a note of its own in the content of cell (2, 2).
  QvDbTablePtr readTable() {
    QvDbTablePtr source = fixture();
    source->setBlockTableRecord(blockId);
    QvDbTablePtr read = copy2010(*source);
    EXPECT_EQ(read->textString(1, 1), QvString(u"x"));
    QvValuePtr note = qvNewValue();
    note->setDouble(7.0);
    read->tableImpl()->contentObject().assignCustomEntry(2, 2, QvString(u"note"), note);
    return read;
  }
  static double note(QvDbTableContent& content, std::int32_t row = 2, std::int32_t column = 2) {
    const QvValuePtr held = content.customEntryValue(row, column, QvString(u"note"));
    return held ? held->realValue() : 0.0;
  }
  QvDbObjectId blockId;
};

TEST_F(TableEditSaveTest, EditsInPlaceAreWrittenIn2010AndKeepWhatTheContentAloneHolds) {
  QvDbTablePtr read = readTable();
  read->assignCellText(1, 1, u"edited");
  EXPECT_EQ(entityNarrow(read->textString(1, 1)), "edited");  // its read value showed "x"
  read->assignColumnWidthAt(2, 9.0);
  read->assignCellBackgroundNone(1, 0, true);
  read->unmergeCellRange(0, 0, 0, 2);
  read->assignCellText(0, 2, u"right");
  const QvDbTablePtr again = copy2010(*read);
  EXPECT_EQ(entityNarrow(again->textString(1, 1)), "edited");
  EXPECT_EQ(again->textString(0, 2), QvString(u"right"));
  EXPECT_FALSE(again->cell(0, 1).merged);
  EXPECT_EQ(again->columnWidthAt(2), 9.0);
  EXPECT_TRUE(again->cellBackgroundIsNone(1, 0));
  EXPECT_EQ(again->textString(0, 0), QvString(u"Title"));
  EXPECT_EQ(note(again->tableImpl()->contentObject()), 7.0);

  // Unchanged since it was read: the content is written as it stands.
  QvDbTablePtr unchanged = readTable();
  EXPECT_EQ(note(copy2010(*unchanged)->tableImpl()->contentObject()), 7.0);
}

TEST_F(TableEditSaveTest, RowsAddedAreWrittenIn2010) {
  QvDbTablePtr read = readTable();
  read->insertRowsAt(2, 2.5, 1);
  read->assignCellText(2, 0, u"added");
  const QvDbTablePtr again = copy2010(*read);
  ASSERT_EQ(again->rowCount(), 4u);
  EXPECT_EQ(again->textString(2, 0), QvString(u"added"));
  EXPECT_EQ(again->rowHeightAt(2), 2.5);
  EXPECT_EQ(again->cell(3, 1).type, kQvTableBlockCell);
  EXPECT_EQ(again->textString(3, 0), QvString(u"x"));
  // What only the content held moved with its cell.
  EXPECT_EQ(note(again->tableImpl()->contentObject(), 3, 2), 7.0);

  QvDbTablePtr wider = readTable();
  wider->insertColumnsAt(0, 4.0, 2);  // before the merged title, which it does not cut
  wider->assignCellText(1, 1, u"new");
  const QvDbTablePtr widened = copy2010(*wider);
  ASSERT_EQ(widened->columnCount(), 5u);
  EXPECT_EQ(widened->textString(1, 1), QvString(u"new"));
  EXPECT_EQ(widened->textString(1, 3), QvString(u"x"));
  EXPECT_EQ(note(widened->tableImpl()->contentObject(), 2, 4), 7.0);
}

// The content copy a DWG file before 2010 (R2000, 2007) or a DXF file keeps.
TEST_F(TableEditSaveTest, EditsReachTheContentCopyOfOlderAndDxfFiles) {
  const struct {
    int fileKind, version;
  } cases[] = {{0, kR2000}, {0, kR2007}, {1, kR2010}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fileKind) + " " + std::to_string(c.version));
    QvDbTablePtr read = readTable();
    read->assignCellText(1, 1, u"edited");
    read->assignColumnWidthAt(2, 9.0);
    read->impl()->prepareForSave(read.get(), c.fileKind, c.version);
    QvDbTableContentPtr copy(read->tableImpl()->roundTripContentId.safeOpenObject(kQvDbForRead));
    ASSERT_TRUE(copy);
    EXPECT_EQ(entityNarrow(copy->displayText(1, 1)), "edited");
    EXPECT_EQ(copy->columnWidth(2), 9.0);
    EXPECT_EQ(note(*copy), 7.0);
  }
}

// The kinds of a table's cells while its content stands for the records: a text, a block, a
// cell without contents (0), one whose first content is of neither kind with more behind it
// (3); once the records are edited they answer.
TEST_F(TableEditSaveTest, CellKindsComeFromTheContentWhileItStandsForTheRecords) {
  QvDbTablePtr read = readTable();
  QvDbTableContent& content = read->tableImpl()->contentObject();
  content.dropContent(1, 2, 0);
  content.addContent(2, 2, 0);  // a content of no kind before the text
  content.addContent(1, 1, 0);  // alone, of no kind
  content.dropContent(1, 1, 1);
  const struct {
    std::uint32_t row, column;
    std::int32_t kind;
  } cases[] = {{1, 0, 1}, {2, 1, 2}, {1, 2, 0}, {2, 2, 3}, {1, 1, 0}};
  for (const auto& c : cases) EXPECT_EQ(read->cellKind(c.row, c.column), c.kind) << c.row << c.column;
  read->assignCellText(1, 0, u"edited");
  EXPECT_EQ(read->cellKind(1, 2), 1);
  EXPECT_EQ(read->cellKind(2, 1), 2);
}

}  // namespace
