#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/solid.h"
#include "kit/db/objects/styles/table_style.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/tables/table.h"
#include "kit/db/tables/tests/merged_title_table.h"
#include "kit/db/text/mtext.h"

namespace {

using TableBlockTest = MergedTitleTableTest;

// Lines per grid segment but none inside the merged title, one solid for the fill, a text per
// text cell and the block; corners where the widths and heights put them (rows run down).
TEST_F(TableBlockTest, AMergedTitleABlockAndAFillGiveTheirEntities) {
  QvDbTablePtr table = fixture();
  ASSERT_EQ(table->recomputeTableBlock(true), 0u);
  std::map<std::string, int> kinds;
  std::vector<QvGePoint3d> solidCorners;
  std::vector<QvGePoint3d> textCorners;
  QvGePoint3d blockPosition;
  double blockScale = 0.0;
  for (const QvDbEntityPtr& entity : blockEntities(*table)) {
    if (auto* solid = dynamic_cast<QvDbSolid*>(entity.get())) {
      ++kinds["solid"];
      for (unsigned i = 0; i < 4; ++i) solidCorners.push_back(solid->pointAt(i));
      EXPECT_EQ(solid->color().colorIndex(), 165);
    } else if (dynamic_cast<QvDbLine*>(entity.get()) != nullptr) {
      ++kinds["line"];
    } else if (auto* text = dynamic_cast<QvDbMText*>(entity.get())) {
      ++kinds["text"];
      textCorners.push_back(text->insertionPoint());
    } else if (auto* reference = dynamic_cast<QvDbBlockReference*>(entity.get())) {
      ++kinds["block"];
      EXPECT_EQ(reference->blockTableRecord(), markId);
      blockPosition = reference->position();
      blockScale = reference->scaleFactors()[0];
    }
  }
  // 2 x 9 + 3 + 3 lines of a plain 3 x 3 grid, less the two left lines inside the title.
  EXPECT_EQ(kinds, (std::map<std::string, int>{{"block", 1}, {"line", 22}, {"solid", 1}, {"text", 6}}));
  const double hm = table->tableImpl()->legacyHorizontalMargin();
  const double vm = table->tableImpl()->legacyVerticalMargin();
  EXPECT_EQ(solidCorners, (std::vector<QvGePoint3d>{{0, -1, 0}, {4, -1, 0}, {0, -3, 0}, {4, -3, 0}}));
  ASSERT_EQ(textCorners.size(), 6u);
  // The title is laid out over the whole first row; style alignment 1 puts texts top left.
  EXPECT_EQ(textCorners[0], QvGePoint3d(hm, -vm, 0));
  EXPECT_EQ(textCorners[1], QvGePoint3d(hm, -1 - vm, 0));
  // The block, a 2 x 2 square about its origin, fits the 5 x 3 cell within the margins and sits
  // at the top of its middle, as the style aligns data cells (top centre).
  const double s = std::min((5 - 2 * hm) / 2, (3 - 2 * vm) / 2);
  EXPECT_DOUBLE_EQ(blockScale, s);
  EXPECT_EQ(table->tableImpl()->legacyCellAlignment(2, 1), 2);
  EXPECT_EQ(blockPosition, QvGePoint3d(4 + 2.5, -3 - vm - s, 0));
}

// A filled title lies under its text: per cell its fill, then its content, and the grid lines
// last, the bottom ones after the others.
TEST_F(TableBlockTest, ACellsFillLiesUnderItsContentAndTheLinesOverBoth) {
  QvDbTablePtr table = fixture();
  QvDbTableImpl& impl = *table->tableImpl();
  QvCmColor fill;
  fill.setColorIndex(5);
  impl.assignLegacyCellBackgroundNone(0, 0, false);
  impl.assignLegacyCellBackgroundColor(0, 0, fill);
  ASSERT_EQ(table->recomputeTableBlock(true), 0u);
  std::string kinds;
  for (const QvDbEntityPtr& entity : blockEntities(*table))
    kinds += dynamic_cast<QvDbSolid*>(entity.get()) != nullptr       ? 'S'
             : dynamic_cast<QvDbMText*>(entity.get()) != nullptr     ? 'T'
             : dynamic_cast<QvDbLine*>(entity.get()) != nullptr      ? 'L'
             : dynamic_cast<QvDbBlockReference*>(entity.get()) != nullptr ? 'B'
                                                                      : '?';
  EXPECT_EQ(kinds, "ST" "ST" "TT" "TBT" + std::string(22, 'L'));
}

// A rebuild keeps the entities' handles; a table without rows or columns keeps its block.
TEST_F(TableBlockTest, ARebuildKeepsTheEntitiesAndAnEmptyTableIsRefused) {
  QvDbTablePtr table = fixture();
  ASSERT_EQ(table->recomputeTableBlock(true), 0u);
  std::vector<QvDbObjectId> first;
  for (const QvDbEntityPtr& entity : blockEntities(*table)) first.push_back(entity->objectId());
  ASSERT_EQ(table->recomputeTableBlock(true), 0u);
  std::vector<QvDbObjectId> second;
  for (const QvDbEntityPtr& entity : blockEntities(*table)) second.push_back(entity->objectId());
  EXPECT_EQ(second, first);
  table->tableImpl()->numColumns = 0;
  EXPECT_EQ(table->recomputeTableBlock(true), 5u);
  EXPECT_EQ(blockEntities(*table).size(), first.size());
  // Fewer cell records than rows x columns, a height that is no number: refused, block kept.
  table->tableImpl()->numColumns = 4;
  EXPECT_EQ(table->recomputeTableBlock(true), 5u);
  table->tableImpl()->numColumns = 3;
  table->tableImpl()->rowHeights.setAt(1, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(table->recomputeTableBlock(true), 5u);
  EXPECT_EQ(blockEntities(*table).size(), first.size());
  // Zero sizes are sizes.
  table->tableImpl()->rowHeights.setAt(1, 0.0);
  table->tableImpl()->columnWidths.setAt(0, 0.0);
  EXPECT_EQ(table->recomputeTableBlock(true), 0u);
}

// A plain grid of r x c cells: 2rc + r + c lines. With rows flowing up row 0 is the lowest; a
// table inserted at scale 2 holds its block at half size; a hidden edge is still drawn, on
// "Defpoints" in colour 8.
TEST_F(TableBlockTest, RowsFlowUpScaleIsUndoneAndHiddenEdgesGoToDefpoints) {
  QvDbTablePtr table = add<QvDbTable>();
  table->applyDatabaseDefaults(database_.get());
  QvDbTableImpl& impl = *table->tableImpl();
  impl.tableStyleId = style->objectId();
  impl.numRows = 2;
  impl.numColumns = 3;
  impl.resizeCellGrid();
  for (std::uint32_t i = 0; i < 3; ++i) impl.columnWidths.setAt(i, 4.0);
  for (std::uint32_t i = 0; i < 2; ++i) impl.rowHeights.setAt(i, 2.0);
  impl.assignLegacyFlowDirection(1);
  impl.assignLegacyCellEdgeVisibility(0, 0, kQvTableEdgeTop, 1);
  table->setScaleFactors({2.0, 2.0, 2.0});
  ASSERT_EQ(table->recomputeTableBlock(true), 0u);
  int lines = 0, hidden = 0;
  double lowest = 1e9, highest = -1e9, widest = -1e9;
  QvDbObjectId defpoints;
  {
    QvSmartPtr<QvDbSymbolTable> layers(database_->layerTableId().safeOpenObject(kQvDbForRead));
    defpoints = layers->lookupRecordId(u"Defpoints");
  }
  ASSERT_FALSE(defpoints.isNull());
  for (const QvDbEntityPtr& entity : blockEntities(*table)) {
    auto* line = dynamic_cast<QvDbLine*>(entity.get());
    ASSERT_NE(line, nullptr);
    ++lines;
    for (const QvGePoint3d& p : {line->startPoint(), line->endPoint()}) {
      lowest = std::min(lowest, p.y);
      highest = std::max(highest, p.y);
      widest = std::max(widest, p.x);
    }
    if (line->layerId() == defpoints) {
      ++hidden;
      EXPECT_EQ(line->color().colorIndex(), 8);
      EXPECT_EQ(line->lineWeight(), 0);
      // The top edge of row 0, the lowest row.
      EXPECT_EQ(line->startPoint(), QvGePoint3d(0, 0, 0));
      EXPECT_EQ(line->endPoint(), QvGePoint3d(2, 0, 0));
    }
  }
  EXPECT_EQ(lines, 2 * 2 * 3 + 2 + 3);
  EXPECT_EQ(hidden, 1);
  EXPECT_DOUBLE_EQ(lowest, 0.0);
  EXPECT_DOUBLE_EQ(highest, 2.0);
  EXPECT_DOUBLE_EQ(widest, 6.0);
  EXPECT_EQ(impl.regenFlags, 6);
}

// Closing a table changed in this open makes its block again; a table opened and closed without
// a change keeps its block's entities as they are.
TEST_F(TableBlockTest, ClosingAChangedTableMakesItsBlockAgain) {
  QvDbTablePtr table = fixture();
  const QvDbObjectId id = table->objectId();
  table.release();
  const auto texts = [&] {
    QvDbTablePtr opened(id.safeOpenObject(kQvDbForRead));
    std::vector<std::string> found;
    for (const QvDbEntityPtr& entity : blockEntities(*opened))
      if (QvSmartPtr<QvDbMText> text = QvSmartPtr<QvDbMText>::cast(entity.get()))
        found.push_back(entityNarrow(text->contents()));
    return found;
  };
  const std::vector<std::string> first = texts();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), "Title");
  QvDbObjectId block;
  {
    QvDbTablePtr opened(id.safeOpenObject(kQvDbForWrite));
    block = opened->blockTableRecord();
  }
  EXPECT_EQ(texts(), first);
  {
    QvDbTablePtr opened(id.safeOpenObject(kQvDbForWrite));
    opened->assignCellText(1, 1, QvString(u"changed"));
  }
  const std::vector<std::string> second = texts();
  EXPECT_NE(std::find(second.begin(), second.end(), "changed"), second.end());
  QvDbTablePtr opened(id.safeOpenObject(kQvDbForRead));
  EXPECT_EQ(opened->blockTableRecord(), block);
}

// A table naming a space or a named block as its own (a damaged drawing) is given a block of
// its own: what the space or the block holds stays.
TEST_F(TableBlockTest, ARebuildNeverReplacesASpaceOrANamedBlock) {
  QvSmartPtr<QvDbLine> kept = QvDbLine::newInstance();
  {
    QvSmartPtr<QvDbBlockTableRecord> model(database_->currentSpaceId().safeOpenObject(kQvDbForWrite));
    model->appendEntity(kept.get());
  }
  for (const QvDbObjectId named : {database_->currentSpaceId(), markId}) {
    QvDbTablePtr table = fixture();
    table->referenceImpl()->blockRecordId = named;
    ASSERT_EQ(table->recomputeTableBlock(true), 0u);
    EXPECT_NE(table->blockTableRecord(), named);
    EXPECT_FALSE(blockEntities(*table).empty());
  }
  EXPECT_FALSE(kept->isErasedState());
  QvSmartPtr<QvDbBlockTableRecord> mark(markId.safeOpenObject(kQvDbForRead));
  std::size_t held = 0;
  for (QvDbObjectIteratorPtr it = mark->newEntityIterator(); !it->done(); it->step()) ++held;
  EXPECT_EQ(held, 1u);
}

}  // namespace
