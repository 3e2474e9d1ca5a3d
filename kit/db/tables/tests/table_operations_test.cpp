#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/objects/styles/table_style.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/tables/table.h"
#include "kit/db/tables/tests/table_test_support.h"
#include "kit/db/text/attribute.h"

namespace {

class TableOperationsTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    style = add<QvDbTableStyle>();
  }

  // rows x columns text cells named by their place, rows 1 high, columns 4 wide.
  QvDbTablePtr table(std::uint32_t rows, std::uint32_t columns) {
    QvDbTablePtr made = add<QvDbTable>();
    QvDbTableImpl& impl = *made->tableImpl();
    impl.tableStyleId = style->objectId();
    impl.numRows = rows;
    impl.numColumns = columns;
    impl.resizeCellGrid();
    for (std::uint32_t r = 0; r < rows; ++r) impl.rowHeights.setAt(r, 1.0);
    for (std::uint32_t c = 0; c < columns; ++c) impl.columnWidths.setAt(c, 4.0);
    for (std::uint32_t r = 0; r < rows; ++r)
      for (std::uint32_t c = 0; c < columns; ++c) {
        const char16_t text[] = {char16_t(u'a' + r), char16_t(u'0' + c), 0};
        impl.cellAt(r, c)->setText(QvString(text));
      }
    return made;
  }

  // A block of two attribute definitions, "A" and "B", and a constant one; their ids out.
  QvDbObjectId taggedBlock(const char16_t* name, std::vector<QvDbObjectId>& definitions) {
    QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
    block->setRecordName(name);
    QvSmartPtr<QvDbBlockTable> blocks(database_->blockTableId().openObject(kQvDbForWrite));
    const QvDbObjectId id = blocks->addRecord(block.get());
    for (const char16_t* tag : {u"A", u"B", u"K"}) {
      QvDbAttributeDefinitionPtr definition = QvDbAttributeDefinition::newInstance();
      definition->assignTag(tag);
      definition->assignConstant(tag[0] == u'K');
      block->appendEntity(definition.get());
      definitions.push_back(definition->objectId());
    }
    return id;
  }

  QvDbTableStyleSmartPtr style;
};

// Sizes: all widths may be 0, all heights must be more; no number is never a size. A failed
// check changes nothing.
TEST_F(TableOperationsTest, SizesRefuseWhatIsNoSize) {
  QvDbTablePtr made = table(2, 2);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  made->assignAllColumnWidths(0.0);
  EXPECT_EQ(made->columnWidthAt(1), 0.0);
  EXPECT_EQ(tableCodeOf([&] { made->assignAllRowHeights(0.0); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { made->assignAllRowHeights(nan); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { made->assignAllColumnWidths(-1.0); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { made->assignRowHeightAt(0, nan); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { made->assignRowHeightAt(2, 1.0); }), 5u);
  EXPECT_EQ(made->rowHeightAt(0), 1.0);
  made->assignAllRowHeights(2.5);
  EXPECT_EQ(made->rowHeightAt(1), 2.5);
  EXPECT_EQ(tableCodeOf([&] { made->assignStyleId(QvDbObjectId()); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { made->assignTableDirection(QvGeVector3d(0, 0, 0)); }), 5u);
  made->assignTableDirection(QvGeVector3d(0, 2, 0));
  EXPECT_EQ(made->tableDirection(), QvGeVector3d(0, 1, 0));
  EXPECT_EQ(tableCodeOf([&] { made->assignRowCount(0); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { made->removeRowsAt(0, 1); }), 3u);
  EXPECT_EQ(made->rowCount(), 2u);
}

// Rows inserted at 2 are rows 2, 3 and 4 of the height given, the cells after them moved on;
// a count grows the table at its end and shrinks it from there; no insertion or cut goes
// through a merged range.
TEST_F(TableOperationsTest, RowsAndColumnsGoInAndOffAroundMerges) {
  QvDbTablePtr made = table(4, 2);
  made->insertRowsAt(2, 0.5, 3);
  ASSERT_EQ(made->rowCount(), 7u);
  for (std::uint32_t r : {2u, 3u, 4u}) {
    EXPECT_EQ(made->rowHeightAt(r), 0.5);
    EXPECT_TRUE(made->textString(r, 0).isEmpty());
  }
  EXPECT_EQ(made->textString(1, 1), QvString(u"b1"));
  EXPECT_EQ(made->textString(5, 1), QvString(u"c1"));
  EXPECT_EQ(made->textString(6, 0), QvString(u"d0"));
  made->insertColumnsAt(0, 2.0, 1);
  EXPECT_EQ(made->columnCount(), 3u);
  EXPECT_EQ(made->columnWidthAt(0), 2.0);
  EXPECT_EQ(made->textString(6, 1), QvString(u"d0"));
  made->tableImpl()->legacyMergeCells(0, 1, 1, 2);
  EXPECT_EQ(tableCodeOf([&] { made->insertRowsAt(1, 1.0, 1); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { made->insertColumnsAt(2, 1.0, 1); }), 5u);
  EXPECT_EQ(made->rowCount(), 7u);
  made->assignRowCount(2);
  EXPECT_EQ(made->rowCount(), 2u);
  EXPECT_EQ(tableCodeOf([&] { made->assignRowCount(1); }), 5u);
  made->assignColumnCount(4);
  EXPECT_EQ(made->columnCount(), 4u);
  EXPECT_EQ(made->columnWidthAt(3), 4.0);
  EXPECT_EQ(made->tableImpl()->cellAt(1, 3)->type, kQvTableTextCell);
}

// A border held across the place rows go in is no longer claimed by the cell beyond it.
TEST_F(TableOperationsTest, AnInsertedRowSplitsASharedBorder) {
  QvDbTablePtr made = table(2, 1);
  QvDbTableImpl& impl = *made->tableImpl();
  QvCmColor red;
  red.setColorIndex(1);
  impl.assignLegacyCellEdgeColor(0, 0, kQvTableEdgeBottom, red);
  ASSERT_NE(impl.cellAt(1, 0)->virtualEdgeFlags & kQvTableEdgeTop, 0u);
  made->insertRowsAt(1, 1.0, 1);
  EXPECT_EQ(impl.cellAt(2, 0)->virtualEdgeFlags & kQvTableEdgeTop, 0u);
  EXPECT_EQ(impl.legacyCellEdgeColor(0, 0, kQvTableEdgeBottom), red);
  EXPECT_NE(impl.legacyCellEdgeColor(2, 0, kQvTableEdgeTop), red);
}

// Hiding the title makes the first row a header; the row kinds follow.
TEST_F(TableOperationsTest, HiddenTitleAndHeaderRowsChangeTheRowKinds) {
  QvDbTablePtr made = table(3, 1);
  EXPECT_EQ(made->rowKind(0), kQvTableTitleRow);
  EXPECT_EQ(made->rowKind(1), kQvTableHeaderRow);
  made->assignTitleRowHidden(true);
  EXPECT_TRUE(made->titleRowHidden());
  EXPECT_EQ(made->rowKind(0), kQvTableHeaderRow);
  EXPECT_EQ(made->rowKind(1), kQvTableDataRow);
  made->assignHeaderRowHidden(true);
  EXPECT_EQ(made->rowKind(0), kQvTableDataRow);
  EXPECT_EQ(tableCodeOf([&] { made->rowKind(3); }), 5u);
  made->assignRowFlow(1);
  EXPECT_EQ(made->rowFlow(), 1);
  EXPECT_EQ(tableCodeOf([&] { made->assignRowFlow(2); }), 5u);
  made->assignHorizontalMargin(0.25);
  EXPECT_EQ(made->horizontalMargin(), 0.25);
  EXPECT_GT(made->tableMinimumWidth(), 0.5);
  EXPECT_GT(made->tableMinimumHeight(), 0.0);
}

// A setter by row kind writes every kind of its set and nothing else; a value equal to the
// style's is no override.
TEST_F(TableOperationsTest, RowKindFormatsGoToTheKindsOfTheirSet) {
  QvDbTablePtr made = table(4, 2);
  made->assignRowTypeTextHeight(0.25, kQvTableTitleRow | kQvTableDataRow);
  EXPECT_EQ(made->rowTypeTextHeight(kQvTableTitleRow), 0.25);
  EXPECT_EQ(made->rowTypeTextHeight(kQvTableDataRow), 0.25);
  EXPECT_EQ(made->rowTypeTextHeight(kQvTableHeaderRow), style->rowTextHeight(kQvTableHeaderRow));
  EXPECT_EQ(made->cellTextHeight(3, 1), 0.25);
  EXPECT_EQ(tableCodeOf([&] { made->assignRowTypeTextHeight(0.0, 7); }), 5u);
  QvCmColor blue;
  blue.setColorIndex(5);
  made->assignRowTypeGridColor(blue, 1 | 4, kQvTableHeaderRow);
  EXPECT_EQ(made->rowTypeGridColor(1, kQvTableHeaderRow), blue);
  EXPECT_EQ(made->rowTypeGridColor(4, kQvTableHeaderRow), blue);
  EXPECT_EQ(made->rowTypeGridColor(2, kQvTableHeaderRow), style->rowGridColor(2, kQvTableHeaderRow));
  EXPECT_EQ(made->rowTypeGridColor(1, kQvTableDataRow), style->rowGridColor(1, kQvTableDataRow));
  made->assignRowTypeGridVisibility(1, 8, kQvTableDataRow);
  EXPECT_EQ(made->rowTypeGridVisibility(8, kQvTableDataRow), 1);
  made->assignRowTypeGridVisibility(0, 8, kQvTableDataRow);
  EXPECT_EQ(made->rowTypeGridVisibility(8, kQvTableDataRow), 0);
  made->assignRowTypeAlignment(std::int16_t(style->rowAlignment(kQvTableTitleRow)), kQvTableTitleRow);
  QvTableVariant held;
  EXPECT_FALSE(made->tableImpl()->getTableProperty(15, held));
  made->assignRowTypeAlignment(9, kQvTableTitleRow);
  EXPECT_EQ(made->rowTypeAlignment(kQvTableTitleRow), 9);
  EXPECT_EQ(made->cellAlignment(0, 0), 9);
  EXPECT_EQ(tableCodeOf([&] { made->assignRowTypeAlignment(10, 1); }), 5u);
}

// Quarter turns within 1e-10 of a right angle; merges that are held, undone, refused.
TEST_F(TableOperationsTest, CellTurnsAndMerges) {
  QvDbTablePtr made = table(3, 3);
  const struct {
    double rotation;
    std::int32_t turns;
  } turns[] = {{-3.141592653589793, 2}, {0.3, 0}, {1.5707963267948966 + 5e-11, 1}, {4.71238898038469, 3}};
  for (const auto& c : turns) {
    made->assignCellContentRotation(1, 1, c.rotation);
    EXPECT_EQ(made->cellTextQuarterTurns(1, 1), c.turns) << c.rotation;
  }
  made->assignCellTextQuarterTurns(1, 1, 7);
  EXPECT_EQ(made->cellContentRotation(1, 1), 0.0);
  made->mergeCellRange(0, 0, 0, 2);
  made->mergeCellRange(0, 0, 0, 2);
  std::uint32_t range[4] = {9, 9, 9, 9};
  EXPECT_TRUE(made->mergedRangeOf(0, 1, range[0], range[1], range[2], range[3]));
  EXPECT_EQ(std::vector<std::uint32_t>(range, range + 4), (std::vector<std::uint32_t>{0, 0, 0, 2}));
  EXPECT_EQ(tableCodeOf([&] { made->mergeCellRange(2, 1, 0, 0); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { made->mergeCellRange(0, 3, 0, 0); }), 5u);
  // A range holding the corner gives way to the new one; another range it overlaps does not.
  made->mergeCellRange(1, 2, 2, 2);
  EXPECT_EQ(tableCodeOf([&] { made->mergeCellRange(0, 1, 1, 2); }), 5u);
  EXPECT_TRUE(made->tableImpl()->cellAt(0, 2)->merged);
  made->mergeCellRange(0, 1, 0, 1);
  EXPECT_FALSE(made->tableImpl()->cellAt(0, 2)->merged);
  EXPECT_TRUE(made->tableImpl()->cellAt(1, 1)->merged);
  made->unmergeCellRange(0, 1, 0, 0);  // not the range held: nothing
  EXPECT_TRUE(made->tableImpl()->cellAt(1, 1)->merged);
  made->unmergeCellRange(0, 1, 0, 1);
  EXPECT_FALSE(made->mergedRangeOf(1, 1, range[0], range[1], range[2], range[3]));
  EXPECT_EQ(made->tableImpl()->cellAt(0, 0)->mergedWidth, 1u);
  EXPECT_TRUE(made->mergedRangeOf(2, 2, range[0], range[1], range[2], range[3]));
}

// A block cell's block, fit, scale and attribute texts; what a text cell or a bad block or scale
// asks for is refused and changes nothing.
TEST_F(TableOperationsTest, BlockCellsHoldTheirBlockScaleAndAttributeTexts) {
  QvDbTablePtr made = table(2, 2);
  std::vector<QvDbObjectId> first, second;
  const QvDbObjectId one = taggedBlock(u"ONE", first);
  const QvDbObjectId two = taggedBlock(u"TWO", second);
  EXPECT_TRUE(made->cellBlockId(0, 1).isNull());
  EXPECT_EQ(tableCodeOf([&] { made->assignCellBlock(0, 1, QvDbObjectId(), true); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { made->assignCellBlock(0, 1, style->objectId(), true); }), 5u);
  EXPECT_EQ(made->cellKind(0, 1), 1);
  EXPECT_EQ(made->cellText(0, 1), QvString(u"a1"));
  EXPECT_EQ(tableCodeOf([&] { made->assignCellBlockScale(0, 1, 2.0); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { made->assignCellAttributeText(0, 1, first[0], u"x"); }), 5u);

  made->assignCellBlock(0, 1, one, false);
  EXPECT_EQ(made->cellKind(0, 1), 2);
  EXPECT_EQ(made->cellBlockId(0, 1), one);
  EXPECT_FALSE(made->cellBlockAutoFit(0, 1));
  EXPECT_EQ(made->cellText(0, 1), QvString());
  made->assignCellBlockAutoFit(0, 1, true);
  EXPECT_TRUE(made->cellBlockAutoFit(0, 1));
  made->assignCellAttributeText(0, 1, first[1], u"bee");
  made->assignCellAttributeText(0, 1, first[2], u"constant");  // no text for it: nothing
  QvString text = u"stale";
  made->cellAttributeText(0, 1, first[1], text);
  EXPECT_EQ(text, QvString(u"bee"));
  made->cellAttributeText(0, 1, first[2], text);
  EXPECT_EQ(text, QvString());
  EXPECT_EQ(made->tableImpl()->cellAt(0, 1)->attributes.length(), 2u);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double bad : {0.0, -1.0, nan, std::numeric_limits<double>::infinity()})
    EXPECT_EQ(tableCodeOf([&] { made->assignCellBlockScale(0, 1, bad); }), 5u) << bad;
  EXPECT_EQ(made->cellBlockScale(0, 1), 1.0);
  made->assignCellBlockScale(0, 1, 2.5);
  EXPECT_EQ(made->cellBlockScale(0, 1), 2.5);

  // Another block brings its own attribute texts, none of the first block's.
  made->assignCellBlock(0, 1, two, true);
  EXPECT_EQ(made->tableImpl()->cellAt(0, 1)->attributes.length(), 2u);
  made->cellAttributeText(0, 1, first[1], text);
  EXPECT_EQ(text, QvString());
  made->cellAttributeText(0, 1, second[0], text);
  EXPECT_EQ(text, QvString());
  // A field's id never becomes a block's, not even where a merge keeps the block out.
  made->mergeCellRange(1, 1, 0, 1);
  made->tableImpl()->assignLegacyCellFieldId(1, 1, first[0]);
  made->assignCellBlock(1, 1, one, true);
  EXPECT_EQ(made->cellKind(1, 1), 2);
  EXPECT_TRUE(made->cellBlockId(1, 1).isNull());
  // A text again: the block goes.
  made->assignCellText(0, 1, u"back");
  EXPECT_TRUE(made->cellBlockId(0, 1).isNull());
  EXPECT_EQ(tableCodeOf([&] { made->cellBlockScale(5, 0); }), 5u);
}

// The content accessors answer the table's content (a merged cell answers for its range); the
// row-kind value pairs and texts only check access.
TEST_F(TableOperationsTest, ContentAccessorsReachTheTableContent) {
  QvDbTablePtr made = table(2, 2);
  std::vector<QvDbObjectId> definitions;
  made->assignCellBlock(1, 1, taggedBlock(u"ONE", definitions), false);
  made->assignCellAttributeText(1, 1, definitions[0], u"ay");
  made->assignCellBlockScale(1, 1, 3.0);
  made->assignCellContentRotation(0, 1, 0.5);
  QvDbTableImpl& impl = *made->tableImpl();
  impl.copyCellsToContent(impl.contentObject());

  EXPECT_EQ(made->blockAttributeValue(1, 1, 0, definitions[0]), QvString(u"ay"));
  EXPECT_EQ(made->blockAttributeValue(1, 1, 0, definitions[1]), QvString());
  EXPECT_EQ(made->blockAttributeValue(0, 0, 0, definitions[0]), QvString());  // a text content
  EXPECT_EQ(made->contentScale(1, 1, 0), 3.0);
  EXPECT_EQ(made->contentRotation(0, 1, 0), 0.5);
  EXPECT_EQ(made->contentRotation(0, 0, 0), 0.0);

  const struct {
    std::uint32_t edges;
    std::int32_t weight;
  } edges[] = {{1, 30}, {4, 50}, {8, 70}, {32, 90}};
  for (const auto& c : edges) made->setGridLineWeight(0, 0, c.edges, c.weight);
  for (const auto& c : edges) EXPECT_EQ(made->gridLineWeight(0, 0, c.edges), c.weight) << c.edges;
  QvCmColor green;
  green.setColorIndex(3);
  made->setGridColor(0, 0, 1 | 4, green);
  EXPECT_EQ(made->gridColor(0, 0, 4).colorIndex(), 3);
  made->setGridVisibility(0, 1, 32, 1);
  EXPECT_EQ(made->gridVisibility(0, 1, 32), 1);
  EXPECT_EQ(made->gridVisibility(0, 1, 1), 0);
  impl.contentObject().assignGridLineStyle(1, 0, 8, 2);
  impl.contentObject().assignGridSpacing(1, 0, 8, 0.25);
  EXPECT_EQ(made->gridLineStyle(1, 0, 8), 2);
  EXPECT_EQ(made->gridDoubleLineSpacing(1, 0, 8), 0.25);

  // What the content does not hold, and a row no content index reaches.
  EXPECT_EQ(tableCodeOf([&] { made->contentScale(2, 0, 0); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { made->contentRotation(0, 2, 0); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { made->gridLineWeight(0xFFFFFFFFu, 0, 1); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { made->setGridColor(0, 0xFFFFFFFFu, 1, green); }), 5u);

  QvTableVariant first, second;
  first.setInt32(4);
  made->rowTypeValuePair(first, second, 2);
  EXPECT_EQ(first.asInt32(), 4);
  made->setValuePairForAllRowTypes(first, second);
  made->setTextForAllRowTypes(u"x");
  EXPECT_EQ(made->rowTypeText(2), QvString());
  const QvDbObjectId id = made->objectId();
  made = nullptr;
  QvSmartPtr<QvDbTable> reading(id.openObject(kQvDbForRead));
  EXPECT_EQ(tableCodeOf([&] { reading->setValuePairForAllRowTypes(first, second); }), 62u);
  EXPECT_EQ(tableCodeOf([&] { reading->setRowTypeText(u"x", 7); }), 62u);
  EXPECT_EQ(tableCodeOf([&] { reading->setGridLineWeight(0, 0, 1, 10); }), 62u);
  EXPECT_EQ(reading->gridLineWeight(0, 0, 1), 30);
}

// Corners and anchors in the drawing: rows down from the table's position, margins inside.
TEST_F(TableOperationsTest, CellCornersAndAnchorsLieWhereTheTableIs) {
  QvDbTablePtr made = table(2, 2);
  made->setPosition(QvGePoint3d(100, 50, 0));
  made->assignHorizontalMargin(0.5);
  made->assignVerticalMargin(0.25);
  std::vector<QvGePoint3d> corners;
  made->cellCorners(1, 1, true, corners);
  EXPECT_EQ(corners, (std::vector<QvGePoint3d>{{104, 49, 0}, {108, 49, 0}, {104, 48, 0}, {108, 48, 0}}));
  made->cellCorners(1, 1, false, corners);
  EXPECT_EQ(corners[0], QvGePoint3d(104.5, 48.75, 0));
  EXPECT_EQ(corners[3], QvGePoint3d(107.5, 48.25, 0));
  made->assignCellAlignment(1, 1, 5);
  EXPECT_EQ(made->cellAnchorPoint(1, 1), QvGePoint3d(106, 48.5, 0));
  made->mergeCellRange(0, 0, 0, 1);
  made->cellCorners(0, 1, true, corners);
  EXPECT_EQ(corners[0], corners[3]);
  EXPECT_EQ(tableCodeOf([&] { made->cellCorners(2, 0, true, corners); }), 5u);
}

// A move changes the position only; a uniform scale by 2 doubles margins, sizes, the row kinds'
// text heights and a cell's own height (a cell at its kind's height keeps none), and block
// scales; a turn turns the direction; a scale that is not uniform changes nothing.
TEST_F(TableOperationsTest, TransformsMoveTurnAndScaleTheTableItself) {
  QvDbTablePtr made = table(3, 2);
  QvDbTableImpl& impl = *made->tableImpl();
  impl.assignLegacyCellTextHeight(2, 0, 0.5);
  impl.assignLegacyCellType(2, 1, kQvTableBlockCell);
  impl.cellAt(2, 1)->blockScale = 1.5;
  const double margin = impl.legacyHorizontalMargin();
  const double dataHeight = impl.legacyRowKindTextHeight(kQvTableDataRow);
  QvGeTransform3d move;
  move.makeTranslation(QvGeVector3d(10, 20, 0));
  ASSERT_EQ(made->applyTransform(move), 0u);
  EXPECT_EQ(made->position(), QvGePoint3d(10, 20, 0));
  EXPECT_EQ(made->rowHeightAt(0), 1.0);
  QvGeTransform3d twice;
  twice.makeScaling(2.0, 2.0, 2.0);
  ASSERT_EQ(made->applyTransform(twice), 0u);
  EXPECT_EQ(made->position(), QvGePoint3d(20, 40, 0));
  EXPECT_DOUBLE_EQ(made->rowHeightAt(1), 2.0);
  EXPECT_DOUBLE_EQ(made->columnWidthAt(0), 8.0);
  EXPECT_DOUBLE_EQ(made->horizontalMargin(), 2 * margin);
  EXPECT_DOUBLE_EQ(impl.legacyRowKindTextHeight(kQvTableDataRow), 2 * dataHeight);
  EXPECT_DOUBLE_EQ(made->cellTextHeight(2, 0), 1.0);
  EXPECT_FALSE(impl.cellAt(1, 0)->hasProperty(135));
  EXPECT_DOUBLE_EQ(impl.cellAt(2, 1)->blockScale, 3.0);
  EXPECT_EQ(made->scaleFactors()[0], 1.0);
  QvGeTransform3d turn;
  turn.makeRotation(1.5707963267948966, QvGeVector3d(0, 0, 1));
  ASSERT_EQ(made->applyTransform(turn), 0u);
  EXPECT_TRUE(made->tableDirection().equalsWithin(QvGeVector3d(0, 1, 0)));
  EXPECT_TRUE(made->normal().equalsWithin(QvGeVector3d(0, 0, 1)));
  QvGeTransform3d stretch;
  stretch.makeScaling(2.0, 1.0, 1.0);
  EXPECT_EQ(made->applyTransform(stretch), 137u);
  EXPECT_DOUBLE_EQ(made->rowHeightAt(1), 2.0);
  QvSmartPtr<QvDbEntity> copy;
  ASSERT_EQ(made->transformedCopy(twice, copy), 0u);
  auto* copied = dynamic_cast<QvDbTable*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_DOUBLE_EQ(copied->rowHeightAt(1), 4.0);
  EXPECT_DOUBLE_EQ(made->rowHeightAt(1), 2.0);
}

// A new table takes the drawing's current table style, else its first, else a new "Standard"
// that becomes current.
TEST_F(TableOperationsTest, ANewTableTakesTheCurrentTableStyle) {
  QvDbDictionaryPtr styles =
      QvDbDictionaryPtr::cast(database_->tableStyleDictionaryId().safeOpenObject(kQvDbForWrite).get());
  ASSERT_TRUE(styles);
  for (QvDbDictionaryIteratorPtr it = styles->createIterator(); !it->done(); it = styles->createIterator())
    styles->removeById(it->objectId());
  ASSERT_EQ(styles->entryCount(), 0);
  database_->databaseImpl()->storeHeaderCTABLESTYLE(QvDbObjectId());
  QvDbTablePtr made = QvDbTable::newInstance();
  made->applyDatabaseDefaults(database_.get());
  const QvDbObjectId standard = styles->lookupId(QvString(u"Standard"));
  ASSERT_FALSE(standard.isNull());
  EXPECT_EQ(made->styleId(), standard);
  EXPECT_EQ(database_->valueCTABLESTYLE(), standard);
  QvDbTablePtr next = QvDbTable::newInstance();
  next->applyDatabaseDefaults(database_.get());
  EXPECT_EQ(next->styleId(), standard);
  EXPECT_EQ(styles->entryCount(), 1);
}

}  // namespace
