#include <gtest/gtest.h>

#include <cmath>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/entities/line.h"
#include "kit/db/fields/field.h"
#include "kit/db/objects/styles/table_style.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/tables/table.h"
#include "kit/db/tables/tests/table_test_support.h"
#include "kit/db/text/mtext.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

class TableLayoutTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    style = add<QvDbTableStyle>();
  }

  // rows x columns cells of 10 x 4, margins hm and vm.
  QvDbTablePtr table(std::uint32_t rows, std::uint32_t columns, double hm = 0.5, double vm = 0.5) {
    QvDbTablePtr made = add<QvDbTable>();
    made->applyDatabaseDefaults(database_.get());
    QvDbTableImpl& impl = *made->tableImpl();
    impl.tableStyleId = style->objectId();
    impl.numRows = rows;
    impl.numColumns = columns;
    impl.resizeCellGrid();
    for (std::uint32_t i = 0; i < columns; ++i) impl.columnWidths.setAt(i, 10.0);
    for (std::uint32_t i = 0; i < rows; ++i) impl.rowHeights.setAt(i, 4.0);
    impl.assignLegacyHorizontalMargin(hm);
    impl.assignLegacyVerticalMargin(vm);
    return made;
  }

  // A block "BOX" drawing one line from (0, 0) to (dx, dy).
  QvDbObjectId boxBlock(double dx, double dy) {
    QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
    block->setRecordName(u"BOX");
    QvSmartPtr<QvDbBlockTable> blocks(database_->blockTableId().openObject(kQvDbForWrite));
    const QvDbObjectId id = blocks->addRecord(block.get());
    QvSmartPtr<QvDbLine> stroke = QvDbLine::newInstance();
    stroke->assignStartPoint(QvGePoint3d(0, 0, 0));
    stroke->assignEndPoint(QvGePoint3d(dx, dy, 0));
    block->appendEntity(stroke.get());
    return id;
  }

  QvDbTableStyleSmartPtr style;
};

// An empty text cell needs a line's room; a quarter turn swaps what it needs across and along.
TEST_F(TableLayoutTest, AnEmptyTextCellNeedsALineOfItsTextHeight) {
  QvDbTablePtr made = table(1, 1);
  QvDbTableImpl& impl = *made->tableImpl();
  impl.assignLegacyCellTextHeight(0, 0, 2.5);
  QvDbTableCellLayout layout;
  impl.layoutTextCell(*made, 0, 0, 10.0, 4.0, layout);
  EXPECT_FALSE(layout.hasContent);
  EXPECT_EQ(layout.entity.get(), nullptr);
  EXPECT_DOUBLE_EQ(layout.neededWidth, 3.5);
  EXPECT_DOUBLE_EQ(layout.neededHeight, 1.0 + 2.5 * 4.0 / 3.0);
  impl.cellAt(0, 0)->rotation = kHalfPi;
  impl.layoutTextCell(*made, 0, 0, 10.0, 4.0, layout);
  EXPECT_DOUBLE_EQ(layout.neededWidth, 1.0 + 2.5 * 4.0 / 3.0);
  EXPECT_DOUBLE_EQ(layout.neededHeight, 3.5);
}

// Where a text sits in a 10 x 4 cell with margins 0.5, by alignment, flow and quarter turns;
// the MText made carries the cell's height, alignment and width within the margins.
TEST_F(TableLayoutTest, ATextSitsByItsAlignmentFlowAndTurn) {
  const struct {
    std::int16_t alignment;
    int flow;
    double rotation;
    double x, y;
  } cases[] = {
      {1, 0, 0.0, 0.5, -0.5},       // top left, rows down
      {1, 1, 0.0, 0.5, 3.5},        // top left, rows up
      {5, 0, 0.0, 5.0, -2.0},       // middle centre
      {9, 0, 0.0, 9.5, -3.5},       // bottom right
      {3, 1, 0.0, 9.5, 3.5},        // top right, rows up
      {1, 0, kHalfPi, 0.5, -3.5},   // a quarter turn: top is the left, left the bottom
      {1, 0, 2 * kHalfPi, 9.5, -3.5},
      {1, 0, 3 * kHalfPi, 9.5, -0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "alignment " << c.alignment << " flow " << c.flow << " rotation " << c.rotation);
    QvDbTablePtr made = table(1, 1);
    QvDbTableImpl& impl = *made->tableImpl();
    impl.assignLegacyFlowDirection(c.flow);
    impl.assignLegacyCellAlignment(0, 0, c.alignment);
    impl.assignLegacyCellTextHeight(0, 0, 1.0);
    impl.cellAt(0, 0)->setText(u"x");
    impl.cellAt(0, 0)->rotation = c.rotation;
    QvDbTableCellLayout layout;
    impl.layoutTextCell(*made, 0, 0, 10.0, 4.0, layout);
    ASSERT_TRUE(layout.hasContent);
    EXPECT_NEAR(layout.offset.x, c.x, 1e-12);
    EXPECT_NEAR(layout.offset.y, c.y, 1e-12);
    auto* mtext = dynamic_cast<QvDbMText*>(layout.entity.get());
    ASSERT_NE(mtext, nullptr);
    EXPECT_EQ(mtext->attachment(), c.alignment);
    EXPECT_DOUBLE_EQ(mtext->textHeight(), 1.0);
    EXPECT_DOUBLE_EQ(mtext->referenceWidth(), std::fmod(c.rotation / kHalfPi, 2.0) > 0.5 ? 3.0 : 9.0);
    EXPECT_GT(layout.neededHeight, 1.0);
  }
  // An alignment outside 1-9 has no place.
  QvDbTablePtr made = table(1, 1);
  made->tableImpl()->cellAt(0, 0)->setText(u"x");
  made->tableImpl()->assignLegacyCellAlignment(0, 0, 12);
  QvDbTableCellLayout layout;
  EXPECT_EQ(tableCodeOf([&] { made->tableImpl()->layoutTextCell(*made, 0, 0, 10.0, 4.0, layout); }), 4u);
}

// A field cell shows its field's text, even when the text the cell keeps is empty; an object
// other than a field in its place is refused.
TEST_F(TableLayoutTest, AFieldCellShowsItsFieldsTextAndRefusesAnotherObject) {
  QvDbTablePtr made = table(1, 1);
  QvDbTableImpl& impl = *made->tableImpl();
  impl.assignLegacyCellTextHeight(0, 0, 1.0);
  QvSmartPtr<QvDbField> field = add<QvDbField>();
  field->setValueText(QvString(u"FIELD TEXT"));
  const QvDbObjectId owner = field->ownerId();
  impl.cellAt(0, 0)->objectId = field->objectId();
  ASSERT_TRUE(impl.cellAt(0, 0)->text().isEmpty());
  QvDbTableCellLayout layout;
  impl.layoutTextCell(*made, 0, 0, 10.0, 4.0, layout);
  ASSERT_TRUE(layout.hasContent);
  auto* mtext = dynamic_cast<QvDbMText*>(layout.entity.get());
  ASSERT_NE(mtext, nullptr);
  EXPECT_EQ(mtext->contents(), QvString(u"FIELD TEXT"));
  EXPECT_EQ(field->ownerId(), owner);  // the field stays where it is kept

  impl.cellAt(0, 0)->objectId = boxBlock(1.0, 1.0);
  EXPECT_EQ(tableCodeOf([&] { impl.layoutTextCell(*made, 0, 0, 10.0, 4.0, layout); }), 63u);
}

// An auto-fitted block of 10 x 5 in a cell of 22 x 12 with margins 1 is drawn at scale 2 and asks
// for no room; at its own scale it asks for its size and the margins.
TEST_F(TableLayoutTest, ABlockIsScaledToFitOrAsksForItsRoom) {
  QvDbTablePtr made = table(1, 1, 1.0, 1.0);
  QvDbTableImpl& impl = *made->tableImpl();
  impl.assignLegacyCellType(0, 0, kQvTableBlockCell);
  impl.assignLegacyCellBlock(0, 0, boxBlock(10.0, 5.0), true);
  impl.assignLegacyCellAlignment(0, 0, 1);
  QvDbTableCellLayout layout;
  impl.layoutBlockCell(*made, 0, 0, 22.0, 12.0, layout);
  ASSERT_TRUE(layout.hasContent);
  EXPECT_DOUBLE_EQ(layout.scale, 2.0);
  EXPECT_EQ(layout.neededWidth, 0.0);
  EXPECT_EQ(layout.neededHeight, 0.0);
  // Top left, rows down: the box's corner at the margins.
  EXPECT_DOUBLE_EQ(layout.offset.x, 1.0);
  EXPECT_DOUBLE_EQ(layout.offset.y, -10.0 - 1.0);
  impl.cellAt(0, 0)->autofit = false;
  impl.cellAt(0, 0)->blockScale = 1.0;
  impl.layoutBlockCell(*made, 0, 0, 22.0, 12.0, layout);
  EXPECT_DOUBLE_EQ(layout.scale, 1.0);
  EXPECT_DOUBLE_EQ(layout.neededWidth, 12.0);
  EXPECT_DOUBLE_EQ(layout.neededHeight, 7.0);
  // A block that does not open leaves the cell without content.
  impl.cellAt(0, 0)->objectId = style->objectId();
  impl.layoutBlockCell(*made, 0, 0, 22.0, 12.0, layout);
  EXPECT_FALSE(layout.hasContent);
}

// A cell merged over two rows that needs 3 more than they give raises each by 1.5; a cell
// covered by the merge is not laid out and raises nothing.
TEST_F(TableLayoutTest, FittingSharesTheRoomAMergedCellNeedsAmongItsRows) {
  QvDbTablePtr made = table(3, 2);
  QvDbTableImpl& impl = *made->tableImpl();
  impl.legacyMergeCells(0, 1, 0, 0);
  QvDbTableLayoutGrid grid;
  impl.layoutCellContents(*made, grid);
  ASSERT_EQ(grid.size(), 3u);
  ASSERT_EQ(grid[0].size(), 2u);
  EXPECT_EQ(grid[1][0].neededHeight, 0.0);
  for (auto& row : grid)
    for (QvDbTableCellLayout& cell : row) cell.neededHeight = cell.neededWidth = 0.0;
  grid[0][0].neededHeight = 8.0 + 3.0;
  grid[1][0].neededHeight = 100.0;  // covered: never asked
  EXPECT_TRUE(impl.fitRowsAndColumnsToContent(grid));
  EXPECT_DOUBLE_EQ(impl.rowHeightAt(0), 5.5);
  EXPECT_DOUBLE_EQ(impl.rowHeightAt(1), 5.5);
  EXPECT_DOUBLE_EQ(impl.rowHeightAt(2), 4.0);
  EXPECT_DOUBLE_EQ(impl.columnWidthAt(0), 10.0);
  EXPECT_FALSE(impl.fitRowsAndColumnsToContent(grid));
  grid[2][1].neededWidth = 12.0;
  EXPECT_TRUE(impl.fitRowsAndColumnsToContent(grid));
  EXPECT_DOUBLE_EQ(impl.columnWidthAt(1), 12.0);
}

// The room a column or row needs at the least: its contents', at least a line of the style's
// text height within the margins.
TEST_F(TableLayoutTest, MinimumSizesOfColumnsAndRows) {
  QvDbTablePtr made = table(2, 2);
  QvDbTableImpl& impl = *made->tableImpl();
  impl.assignLegacyCellTextHeight(1, 1, 3.0);
  const double styleHeight = style->rowTextHeight(impl.legacyRowKind(1));
  EXPECT_DOUBLE_EQ(impl.columnMinimumWidth(*made, 1), std::max(1.0 + 3.0, 1.0 + styleHeight));
  EXPECT_DOUBLE_EQ(impl.rowMinimumHeight(*made, 1), std::max(1.0 + 4.0, 1.0 + styleHeight * 4.0 / 3.0));
  EXPECT_EQ(tableCodeOf([&] { impl.columnMinimumWidth(*made, 2); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { impl.rowMinimumHeight(*made, 2); }), 5u);
}

}  // namespace
