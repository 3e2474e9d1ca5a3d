#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/objects/styles/table_style.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/tables/table.h"
#include "kit/db/tables/tests/table_test_support.h"
#include "kit/db/text/attribute.h"

namespace {

// The first key of the border keys (colours, then lineweights, then visibility).
constexpr std::int32_t kFirstBorderKey = 136;

TEST(TableChecksumTest, SumsThePositionTimesTheLowByteOfEachUnit) {
  struct Case {
    const char16_t* text;
    double sum;
  };
  const Case cases[] = {{u"", 0.0}, {u"A", 65.0}, {u"abc", 590.0}, {u"\u0141", 65.0}, {u"Qty 12", 1349.0}};
  for (const Case& c : cases) EXPECT_EQ(qvTextChecksum(QvString(c.text)), c.sum) << int(&c - cases);
}

TEST(TableEdgeKindsTest, EdgesMapToGridLineKinds) {
  EXPECT_EQ(qvGridLineKindsOfEdges(15), 45u);
  EXPECT_EQ(qvGridLineKindOfEdge(2), 32u);
  EXPECT_EQ(qvGridLineKindOfEdge(16), 0u);
  EXPECT_EQ(qvLegacyEdgePropertyKey(4, 0), 138);
  EXPECT_EQ(qvLegacyEdgePropertyKey(8, 2), 147);
  EXPECT_EQ(qvLegacyEdgePropertyKey(1, 3), 0);
  EXPECT_EQ(qvOppositeEdge(2), 8u);
  EXPECT_EQ(qvOppositeEdge(8), 2u);
  EXPECT_EQ(qvOppositeEdge(32), 1u);
}

class TableConversionTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    style = add<QvDbTableStyle>();
    QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
    block->setRecordName(u"TAG");
    QvSmartPtr<QvDbBlockTable> blocks(database_->blockTableId().openObject(kQvDbForWrite));
    blockId = blocks->addRecord(block.get());
    QvDbAttributeDefinitionPtr definition = QvDbAttributeDefinition::newInstance();
    definition->assignTag(u"NO");
    block->appendEntity(definition.get());
    definitionId = definition->objectId();
  }

  // rows x columns text cells named by their place, on the test's style.
  QvDbTablePtr table(std::uint32_t rows, std::uint32_t columns) {
    QvDbTablePtr made = add<QvDbTable>();
    QvDbTableImpl& impl = *made->tableImpl();
    impl.tableStyleId = style->objectId();
    impl.numRows = rows;
    impl.numColumns = columns;
    impl.resizeCellGrid();
    for (std::uint32_t r = 0; r < rows; ++r) impl.rowHeights.setAt(r, 1.0 + r);
    for (std::uint32_t c = 0; c < columns; ++c) impl.columnWidths.setAt(c, 4.0 + c);
    for (std::uint32_t r = 0; r < rows; ++r)
      for (std::uint32_t c = 0; c < columns; ++c) {
        const char16_t text[] = {char16_t(u'a' + r), char16_t(u'0' + c), 0};
        impl.cellAt(r, c)->setText(QvString(text));
      }
    return made;
  }

  static double checksumOf(const QvDbTableContent& content, std::int32_t row, std::int32_t column) {
    const QvValuePtr value = content.customEntryValue(row, column, QvString(kQvCellChecksumKey));
    return value ? value->realValue() : -1.0;
  }

  QvDbTableContentPtr converted(QvDbTableImpl& impl) {
    QvDbTableContentPtr content = QvDbTableContent::newInstance();
    impl.copyCellsToContent(*content);
    return content;
  }

  // The style's grid lines made to differ from each other in colour, lineweight and visibility
  // by grid line kind and row kind.
  void giveStyleDistinctGridLines() {
    const std::int32_t weights[] = {0, 5, 9, 13, 15, 18, 20, 25, 30, 40, 50, 53, 60, 70, 80, 90, 100, 106};
    for (int g = 0; g < 6; ++g)
      for (int k = 0; k < 3; ++k) {
        QvCmColor line;
        line.setColorIndex(std::int16_t(10 + 3 * g + k));
        style->setRowGridColor(line, kGrids[g], kRowKinds[k]);
        style->setRowGridLineweight(weights[3 * g + k], kGrids[g], kRowKinds[k]);
        style->setRowGridVisibility((g + k) % 2, kGrids[g], kRowKinds[k]);
      }
  }

  static constexpr std::uint32_t kGrids[] = {1, 2, 4, 8, 16, 32};
  static constexpr std::int32_t kRowKinds[] = {kQvTableTitleRow, kQvTableHeaderRow, kQvTableDataRow};

  QvDbTableStyleSmartPtr style;
  QvDbObjectId blockId, definitionId;
};

// Text cells carry their text's check value, a block cell 0; sizes, row styles and texts go
// across, and back again unchanged.
TEST_F(TableConversionTest, TextCellsCarryTheirChecksumsAndComeBack) {
  QvDbTablePtr source = table(3, 2);
  QvDbTableImpl& impl = *source->tableImpl();
  impl.cellAt(2, 1)->type = kQvTableBlockCell;
  impl.cellAt(2, 1)->objectId = blockId;
  impl.cellAt(2, 1)->autofit = false;
  impl.cellAt(2, 1)->blockScale = 0.5;
  impl.cellAt(2, 1)->attributes.append({definitionId, 1, QvString(u"7")});
  const QvDbTableContentPtr content = converted(impl);
  ASSERT_EQ(content->rowTotal(), 3);
  ASSERT_EQ(content->columnTotal(), 2);
  EXPECT_EQ(content->tableStyleId(), style->objectId());
  EXPECT_EQ(checksumOf(*content, 0, 0), 1 * 97.0 + 2 * 48.0);
  EXPECT_EQ(checksumOf(*content, 2, 0), 1 * 99.0 + 2 * 48.0);
  EXPECT_EQ(checksumOf(*content, 2, 1), 0.0);
  EXPECT_EQ(content->displayText(1, 1), QvString(u"b1"));
  EXPECT_EQ(content->blockIdOfContent(2, 1), blockId);
  EXPECT_EQ(content->ownScale(2, 1), 0.5);
  EXPECT_EQ(content->attributeText(2, 1, definitionId), QvString(u"7"));
  EXPECT_EQ(content->columnWidth(1), 5.0);
  EXPECT_EQ(content->rowHeight(2), 3.0);
  EXPECT_EQ(content->cellStyleNameAt(0, -1), QvString(u"_TITLE"));
  EXPECT_EQ(content->cellStyleNameAt(1, -1), QvString(u"_HEADER"));
  EXPECT_EQ(content->cellStyleNameAt(2, -1), QvString(u"_DATA"));

  QvDbTablePtr back = add<QvDbTable>();
  QvDbTableImpl& read = *back->tableImpl();
  read.copyCellsFromContent(*content);
  ASSERT_EQ(read.numRows, 3u);
  ASSERT_EQ(read.numColumns, 2u);
  EXPECT_EQ(read.tableStyleId, style->objectId());
  EXPECT_EQ(read.rowHeights[2], 3.0);
  EXPECT_EQ(read.columnWidths[0], 4.0);
  EXPECT_FALSE(read.legacyTitleHidden());
  EXPECT_FALSE(read.legacyHeaderHidden());
  for (std::uint32_t r = 0; r < 3; ++r)
    for (std::uint32_t c = 0; c < 2; ++c) {
      SCOPED_TRACE(testing::Message() << r << "," << c);
      const QvDbTableCell& was = *impl.cellAt(r, c);
      const QvDbTableCell& now = *read.cellAt(r, c);
      EXPECT_EQ(now.type, was.type);
      if (was.type == kQvTableTextCell) {
        EXPECT_EQ(now.text(), was.text());
      }
      EXPECT_EQ(now.objectId, was.objectId);
      EXPECT_EQ(now.merged, was.merged);
      // Nothing differs from the style, so nothing is held as an override.
      EXPECT_EQ(now.properties.length(), 0u);
      EXPECT_EQ(now.overrideFlags, 0u);
    }
  EXPECT_EQ(read.cellAt(2, 1)->blockScale, 0.5);
  ASSERT_EQ(read.cellAt(2, 1)->attributes.length(), 1u);
  EXPECT_EQ(read.cellAt(2, 1)->attributes[0].text, QvString(u"7"));
  EXPECT_EQ(read.tableProperties.length(), 0u);
}

// A content's value naming an object names the same object in the table's cell: the id is
// copied through its handle.
TEST_F(TableConversionTest, AValueNamingAnObjectComesAcrossFromTheContent) {
  QvDbTablePtr source = table(2, 2);
  const QvDbTableContentPtr content = converted(*source->tableImpl());
  QvValuePtr named = qvNewValue();
  named->setObjectId(blockId);
  content->assignValue(1, 0, named);

  QvDbTablePtr back = add<QvDbTable>();
  QvDbTableImpl& read = *back->tableImpl();
  read.copyCellsFromContent(*content);
  const QvValuePtr returned = read.cellAt(1, 0)->value;
  ASSERT_TRUE(returned);
  ASSERT_EQ(returned->dataType(), kQvValueObjectId);
  EXPECT_EQ(returned->objectIdValue(), blockId);
}

// Overrides of the records come across as the content's values and return as the same keys.
TEST_F(TableConversionTest, OverridesMergesAndBordersComeBackAsTheSameRecords) {
  QvDbTablePtr source = table(3, 3);
  QvDbTableImpl& impl = *source->tableImpl();
  QvCmColor red;
  red.setColorIndex(1);
  QvCmColor blue;
  blue.setColorIndex(5);
  impl.assignLegacyCellContentColor(2, 2, red);
  impl.assignLegacyCellBackgroundNone(1, 0, false);
  impl.assignLegacyCellBackgroundColor(1, 0, blue);
  impl.assignLegacyCellAlignment(2, 0, 9);
  impl.assignLegacyCellTextHeight(2, 1, 0.5);
  impl.assignLegacyCellEdgeColor(1, 1, kQvTableEdgeBottom, red);
  impl.legacyMergeCells(0, 0, 0, 2);
  const QvDbTableContentPtr content = converted(impl);
  EXPECT_EQ(content->mergeRanges(), (std::vector<QvTableCellRange>{{0, 0, 0, 2}}));
  EXPECT_EQ(content->effectiveContentColor(2, 2), red);
  EXPECT_EQ(content->effectiveBackgroundColor(1, 0), blue);
  EXPECT_EQ(content->effectiveAlignment(2, 0), 9);
  EXPECT_EQ(content->effectiveTextHeight(2, 1), 0.5);
  EXPECT_EQ(content->effectiveGridColor(1, 1, kQvGridBottom), red);

  QvDbTablePtr back = add<QvDbTable>();
  QvDbTableImpl& read = *back->tableImpl();
  read.copyCellsFromContent(*content);
  EXPECT_EQ(read.legacyCellContentColor(2, 2), red);
  EXPECT_EQ(read.legacyCellBackgroundColor(1, 0), blue);
  EXPECT_FALSE(read.legacyCellBackgroundIsNone(1, 0));
  EXPECT_EQ(read.legacyCellAlignment(2, 0), 9);
  EXPECT_EQ(read.legacyCellTextHeight(2, 1), 0.5);
  // The shared edge is the lower cell's top edge.
  EXPECT_EQ(read.legacyCellEdgeColor(2, 1, kQvTableEdgeTop), red);
  EXPECT_EQ(read.cellAt(0, 0)->mergedWidth, 3u);
  EXPECT_TRUE(read.cellAt(0, 1)->merged);
  EXPECT_TRUE(read.cellAt(0, 2)->merged);
  EXPECT_FALSE(read.cellAt(1, 0)->merged);
  for (std::uint32_t r = 0; r < 3; ++r)
    for (std::uint32_t c = 0; c < 3; ++c) {
      SCOPED_TRACE(testing::Message() << r << "," << c);
      const QvDbTableCell& was = *impl.cellAt(r, c);
      const QvDbTableCell& now = *read.cellAt(r, c);
      // A covered cell shows nothing: the content keeps no text for it.
      if (!was.merged) {
        EXPECT_EQ(now.text(), was.text());
      }
      // The cell's own keys come back; a border comes back as the same line: the top and left
      // edges of every cell, the right edges of the last column and the bottom edges of the
      // last row (the lines the table's block draws).
      const auto ownKeys = [](const QvDbTableCell& cell) {
        std::vector<std::int32_t> keys;
        for (std::uint32_t i = 0; i < cell.properties.length(); ++i)
          if (cell.properties[i].key < kFirstBorderKey) keys.push_back(cell.properties[i].key);
        std::sort(keys.begin(), keys.end());
        return keys;
      };
      EXPECT_EQ(ownKeys(now), ownKeys(was));
      for (std::uint32_t edge : kQvTableEdges) {
        SCOPED_TRACE(edge);
        if ((edge == kQvTableEdgeRight && c < 2) || (edge == kQvTableEdgeBottom && r < 2)) continue;
        EXPECT_EQ(read.legacyCellEdgeColor(r, c, edge), impl.legacyCellEdgeColor(r, c, edge));
        EXPECT_EQ(read.legacyCellEdgeLineWeight(r, c, edge), impl.legacyCellEdgeLineWeight(r, c, edge));
        EXPECT_EQ(read.legacyCellEdgeVisibility(r, c, edge), impl.legacyCellEdgeVisibility(r, c, edge));
      }
    }
}

// A border between two cells goes to the lower or right cell, as its top or left edge, with its
// visibility, and no edge is marked virtual: the form drawings keep; the cells on the grid's
// border hold their outer edges. The edge flags name the edges a cell holds borders of, the
// override flags its own keys.
TEST_F(TableConversionTest, SharedBordersBelongToTheLowerAndTheRightCell) {
  QvDbTablePtr source = table(3, 3);
  QvDbTableImpl& impl = *source->tableImpl();
  QvCmColor red;
  red.setColorIndex(1);
  impl.assignLegacyCellEdgeColor(1, 1, kQvTableEdgeBottom | kQvTableEdgeRight, red);
  impl.assignLegacyCellEdgeColor(2, 2, kQvTableEdgeBottom | kQvTableEdgeRight, red);
  const QvDbTableContentPtr content = converted(impl);
  QvDbTablePtr back = add<QvDbTable>();
  QvDbTableImpl& read = *back->tableImpl();
  read.copyCellsFromContent(*content);
  const auto keysOf = [&](std::uint32_t r, std::uint32_t c) {
    std::vector<std::int32_t> keys;
    const QvDbTableCell& cell = *read.cellAt(r, c);
    for (std::uint32_t i = 0; i < cell.properties.length(); ++i)
      if (cell.properties[i].key >= kFirstBorderKey) keys.push_back(cell.properties[i].key);
    std::sort(keys.begin(), keys.end());
    return keys;
  };
  const std::int32_t top = qvLegacyEdgePropertyKey(kQvTableEdgeTop, 0);
  const std::int32_t left = qvLegacyEdgePropertyKey(kQvTableEdgeLeft, 0);
  const std::int32_t right = qvLegacyEdgePropertyKey(kQvTableEdgeRight, 0);
  const std::int32_t bottom = qvLegacyEdgePropertyKey(kQvTableEdgeBottom, 0);
  const auto visible = [](std::int32_t colorKey) { return colorKey + 8; };
  EXPECT_TRUE(keysOf(1, 1).empty());
  EXPECT_EQ(keysOf(2, 1), (std::vector<std::int32_t>{top, visible(top)}));
  EXPECT_EQ(keysOf(1, 2), (std::vector<std::int32_t>{left, visible(left)}));
  EXPECT_EQ(keysOf(2, 2), (std::vector<std::int32_t>{right, bottom, visible(right), visible(bottom)}));
  for (std::uint32_t r = 0; r < 3; ++r)
    for (std::uint32_t c = 0; c < 3; ++c) EXPECT_EQ(read.cellAt(r, c)->virtualEdgeFlags, 0u) << r << "," << c;
  EXPECT_EQ(read.cellAt(1, 1)->edgeFlags, 0u);
  EXPECT_EQ(read.cellAt(1, 1)->overrideFlags, 0u);
  EXPECT_EQ(read.cellAt(2, 1)->edgeFlags, kQvTableEdgeTop);
  EXPECT_EQ(read.cellAt(2, 2)->edgeFlags, kQvTableEdgeRight | kQvTableEdgeBottom);
  EXPECT_EQ(read.legacyCellEdgeColor(2, 1, kQvTableEdgeTop), red);
  EXPECT_EQ(read.legacyCellEdgeColor(1, 2, kQvTableEdgeLeft), red);
}

// A content whose rows set their own text heights: each row kind takes its first row's height at
// the table, a cell holds its height where it is not the style's (whatever the table holds for
// its kind), and a cell covered by a merge holds its row's height and nothing of the range's
// top-left cell.
TEST_F(TableConversionTest, RowHeightsOfTextGoToTheTableAndCoveredCellsKeepTheirRows) {
  QvDbTableContentPtr content = QvDbTableContent::newInstance();
  content->assignTableStyleId(style->objectId());
  content->resizeGrid(3, 2);
  const char16_t* styles[] = {u"_TITLE", u"_HEADER", u"_DATA"};
  for (std::int32_t r = 0; r < 3; ++r) {
    content->assignCellStyleName(r, -1, QvString(styles[r]));
    content->assignRowHeight(r, 1.0);
  }
  content->assignTextHeight(0, -1, 0.75);
  content->assignTextHeight(2, -1, 0.5);
  content->addContent(0, 0, -1);
  content->assignText(0, 0, QvString(u"Title"));
  content->assignTextHeight(0, 0, 4.0);
  content->assignAlignment(0, 0, 5);
  content->addMergeRange({0, 0, 0, 1});
  QvDbTablePtr made = add<QvDbTable>();
  QvDbTableImpl& impl = *made->tableImpl();
  impl.copyCellsFromContent(*content);
  EXPECT_EQ(impl.legacyRowKindTextHeight(kQvTableTitleRow), 0.75);
  EXPECT_EQ(impl.legacyRowKindTextHeight(kQvTableDataRow), 0.5);
  EXPECT_EQ(impl.legacyRowKindTextHeight(kQvTableHeaderRow), style->rowTextHeight(kQvTableHeaderRow));
  EXPECT_EQ(impl.legacyCellTextHeight(0, 0), 4.0);
  EXPECT_EQ(impl.legacyCellAlignment(0, 0), 5);
  ASSERT_TRUE(impl.cellAt(0, 1)->merged);
  EXPECT_EQ(impl.legacyCellTextHeight(0, 1), 0.75);
  EXPECT_FALSE(impl.cellAt(0, 1)->hasProperty(130));
  // A data cell at its row's height holds it: it is not the style's.
  EXPECT_TRUE(impl.cellAt(2, 1)->hasProperty(135));
  EXPECT_EQ(impl.legacyCellTextHeight(2, 1), 0.5);
  // A header cell at the style's height holds nothing.
  EXPECT_FALSE(impl.cellAt(1, 0)->hasProperty(135));
}

// The first rows' cell styles say which of the title and header rows show.
TEST_F(TableConversionTest, RowStylesOfTheContentHideTitleAndHeader) {
  struct Case {
    const char16_t* first;
    const char16_t* second;
    bool titleHidden, headerHidden;
  };
  const Case cases[] = {{u"_TITLE", u"_HEADER", false, false},
                        {u"_TITLE", u"_DATA", false, true},
                        {u"_HEADER", u"_DATA", true, false},
                        {u"_DATA", u"_DATA", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(&c - cases));
    QvDbTableContentPtr content = QvDbTableContent::newInstance();
    content->assignTableStyleId(style->objectId());
    content->resizeGrid(3, 1);
    content->assignCellStyleName(0, -1, QvString(c.first));
    content->assignCellStyleName(1, -1, QvString(c.second));
    content->assignCellStyleName(2, -1, QvString(u"_DATA"));
    QvDbTablePtr made = add<QvDbTable>();
    QvDbTableImpl& impl = *made->tableImpl();
    impl.copyCellsFromContent(*content);
    EXPECT_EQ(impl.legacyTitleHidden(), c.titleHidden);
    EXPECT_EQ(impl.legacyHeaderHidden(), c.headerHidden);
    EXPECT_EQ((impl.regenFlags & 0x20) != 0, c.titleHidden);
  }
  // A content without columns leaves the records as they were.
  QvDbTablePtr kept = table(2, 2);
  QvDbTableContentPtr empty = QvDbTableContent::newInstance();
  empty->resizeGrid(2, 0);
  kept->tableImpl()->copyCellsFromContent(*empty);
  EXPECT_EQ(kept->tableImpl()->numColumns, 2u);
  EXPECT_EQ(kept->tableImpl()->cellAt(1, 1)->text(), QvString(u"b1"));
}

// A shared edge is held once, by the cell that set it; the neighbour marks it virtual.
TEST_F(TableConversionTest, SharedEdgesAreHeldOnceByTheirOwner) {
  QvDbTablePtr made = table(3, 1);
  QvDbTableImpl& impl = *made->tableImpl();
  QvTableVariant green;
  QvCmColor colour;
  colour.setColorIndex(3);
  green.setColor(colour);
  impl.setCellEdgeProperty(0, 0, kQvTableEdgeBottom, 0, green);
  const QvDbTableCell& above = *impl.cellAt(0, 0);
  const QvDbTableCell& below = *impl.cellAt(1, 0);
  EXPECT_TRUE(above.hasProperty(138));
  EXPECT_EQ(above.edgeFlags & kQvTableEdgeBottom, kQvTableEdgeBottom);
  EXPECT_EQ(below.edgeFlags & kQvTableEdgeTop, kQvTableEdgeTop);
  EXPECT_EQ(below.virtualEdgeFlags & kQvTableEdgeTop, kQvTableEdgeTop);
  EXPECT_NE(below.overrideFlags & QvDbTableCell::overrideBitOfKey(136), 0u);
  // Set through the cell below, the value still goes to its owner.
  colour.setColorIndex(4);
  green.setColor(colour);
  impl.setCellEdgeProperty(1, 0, kQvTableEdgeTop, 0, green);
  EXPECT_FALSE(below.hasProperty(136));
  EXPECT_EQ(impl.legacyCellEdgeColor(1, 0, kQvTableEdgeTop).colorIndex(), 4);
  impl.removeCellEdgeProperty(1, 0, kQvTableEdgeTop, 0);
  EXPECT_FALSE(above.hasProperty(138));
  // Grid line kinds: title row top 1, the first data row's top 1, the next 2; the last row's
  // bottom 4, the right of the last column 32, the left of column 0 8.
  std::int32_t kind = 0;
  EXPECT_EQ(impl.gridLineKindOfEdge(0, 0, kQvTableEdgeTop, kind), 1u);
  EXPECT_EQ(kind, kQvTableTitleRow);
  EXPECT_EQ(impl.gridLineKindOfEdge(2, 0, kQvTableEdgeTop, kind), 1u);
  impl.assignLegacyHeaderHidden(true);
  EXPECT_EQ(impl.gridLineKindOfEdge(2, 0, kQvTableEdgeTop, kind), 2u);
  EXPECT_EQ(impl.gridLineKindOfEdge(2, 0, kQvTableEdgeBottom, kind), 4u);
  EXPECT_EQ(impl.gridLineKindOfEdge(1, 0, kQvTableEdgeRight, kind), 32u);
  EXPECT_EQ(impl.gridLineKindOfEdge(1, 0, kQvTableEdgeLeft, kind), 8u);
}

// Setters keep only what differs from the style; merges span and cover, refusing what cannot be.
TEST_F(TableConversionTest, SettersHoldOnlyDifferencesAndMergesCover) {
  QvDbTablePtr made = table(3, 3);
  QvDbTableImpl& impl = *made->tableImpl();
  QvTableVariant held;
  impl.assignLegacyVerticalMargin(style->verticalMargin() + 1e-11);
  EXPECT_FALSE(impl.getTableProperty(5, held));
  impl.assignLegacyVerticalMargin(style->verticalMargin() + 0.5);
  EXPECT_TRUE(impl.getTableProperty(5, held));
  EXPECT_NE(impl.tableOverrideFlags & 0x10u, 0u);
  // Hiding the header where the style hides it holds nothing; showing it then holds key 2.
  style->setHeaderRowHidden(true);
  impl.assignLegacyHeaderHidden(true);
  EXPECT_FALSE(impl.getTableProperty(2, held));
  impl.assignLegacyHeaderHidden(false);
  EXPECT_TRUE(impl.getTableProperty(2, held));
  EXPECT_FALSE(impl.legacyHeaderHidden());
  EXPECT_EQ(tableCodeOf([&] { impl.assignLegacyFlowDirection(2); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { impl.assignLegacyHorizontalMargin(-1.0); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { impl.assignLegacyCellAlignment(3, 0, 2); }), 5u);

  impl.legacyMergeCells(0, 1, 0, 2);
  EXPECT_EQ(impl.cellAt(0, 0)->mergedWidth, 3u);
  EXPECT_EQ(impl.cellAt(0, 0)->mergedHeight, 2u);
  int covered = 0;
  for (std::uint32_t r = 0; r < 3; ++r)
    for (std::uint32_t c = 0; c < 3; ++c) covered += impl.cellAt(r, c)->merged ? 1 : 0;
  EXPECT_EQ(covered, 5);
  std::uint32_t top = 9, bottom = 9, left = 9, right = 9;
  EXPECT_TRUE(impl.legacyMergedRangeOf(1, 2, top, bottom, left, right));
  EXPECT_EQ((std::vector<std::uint32_t>{top, bottom, left, right}), (std::vector<std::uint32_t>{0, 1, 0, 2}));
  EXPECT_FALSE(impl.legacyMergedRangeOf(2, 2, top, bottom, left, right));
  EXPECT_EQ(tableCodeOf([&] { impl.legacyMergeCells(0, 3, 0, 0); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { impl.legacyMergeCells(1, 2, 1, 2); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { impl.legacyMergeCells(2, 1, 0, 0); }), 5u);
}

// The keys of a cell's property list, in its order.
std::vector<std::int32_t> keysOf(const QvDbTableCell& cell) {
  std::vector<std::int32_t> keys;
  for (std::uint32_t i = 0; i < cell.properties.length(); ++i) keys.push_back(cell.properties[i].key);
  return keys;
}

// One edge's border assigned at once holds the records the three assignments in turn hold: on
// every grid line kind (the title, header and data rows, the grid's outer edges, a merged
// range's), values the style gives (nothing held, an earlier override taken off) and values
// of their own (held, an inner edge's neighbour marked).
TEST_F(TableConversionTest, AnEdgesBorderIsAssignedAsItsThreeValuesInTurn) {
  QvCmColor red;
  red.setColorIndex(1);
  struct Case {
    std::uint32_t row, column, edge;
    bool ownColor, ownWeight, ownVisibility;
  };
  const Case cases[] = {
      {0, 0, kQvTableEdgeTop, true, false, false},     {0, 1, kQvTableEdgeBottom, false, true, false},
      {1, 2, kQvTableEdgeRight, false, false, true},   {1, 0, kQvTableEdgeLeft, true, true, true},
      {2, 1, kQvTableEdgeTop, true, false, true},      {3, 1, kQvTableEdgeLeft, false, true, false},
      {4, 2, kQvTableEdgeBottom, true, true, false},   {2, 1, kQvTableEdgeRight, false, false, false},
      {4, 0, kQvTableEdgeRight, false, true, true},    {3, 2, kQvTableEdgeTop, false, false, false},
  };
  giveStyleDistinctGridLines();
  // The cases' table: five rows of three, the first data rows' left cells merged, an override
  // on every edge of one cell that a style value takes off.
  const auto made = [&] {
    QvDbTablePtr t = table(5, 3);
    QvDbTableImpl& impl = *t->tableImpl();
    impl.legacyMergeCells(3, 4, 0, 1);
    impl.assignLegacyCellEdgeLineWeight(3, 2, 15, 50);
    impl.assignLegacyCellEdgeVisibility(2, 1, 15, 1);
    return t;
  };
  {
    const QvDbTablePtr shown = made();
    const QvDbTableImpl& impl = *shown->tableImpl();
    ASSERT_EQ((std::vector<std::int32_t>{impl.legacyRowKind(0), impl.legacyRowKind(1), impl.legacyRowKind(2)}),
              (std::vector<std::int32_t>{kQvTableTitleRow, kQvTableHeaderRow, kQvTableDataRow}));
  }
  for (const Case& c : cases) {
    const QvDbTablePtr once = made();
    const QvDbTablePtr inTurn = made();
    QvDbTableImpl& a = *once->tableImpl();
    QvDbTableImpl& b = *inTurn->tableImpl();
    std::int32_t rowKind = 0;
    const std::uint32_t grid = a.gridLineKindOfEdge(c.row, c.column, c.edge, rowKind);
    const QvCmColor color = c.ownColor ? red : a.legacyRowKindGridColor(grid, rowKind);
    const std::int16_t weight = c.ownWeight ? 35 : a.legacyRowKindGridLineWeight(grid, rowKind);
    const std::int16_t visible = a.legacyRowKindGridVisibility(grid, rowKind);
    const std::int16_t visibility = c.ownVisibility ? std::int16_t(visible == 1 ? 0 : 1) : visible;
    a.assignLegacyCellEdgeBorder(c.row, c.column, c.edge, {color, weight, visibility});
    b.assignLegacyCellEdgeColor(c.row, c.column, c.edge, color);
    b.assignLegacyCellEdgeLineWeight(c.row, c.column, c.edge, weight);
    b.assignLegacyCellEdgeVisibility(c.row, c.column, c.edge, visibility);
    const int at = int(&c - cases);
    for (std::uint32_t r = 0; r < 5; ++r)
      for (std::uint32_t col = 0; col < 3; ++col) {
        const QvDbTableCell& x = *a.cellAt(r, col);
        const QvDbTableCell& y = *b.cellAt(r, col);
        const std::string where = std::to_string(at) + ": " + std::to_string(r) + "," + std::to_string(col);
        EXPECT_EQ(keysOf(x), keysOf(y)) << where;
        EXPECT_EQ(x.overrideFlags, y.overrideFlags) << where;
        EXPECT_EQ(x.edgeFlags, y.edgeFlags) << where;
        EXPECT_EQ(x.virtualEdgeFlags, y.virtualEdgeFlags) << where;
        for (std::uint32_t edge : kQvTableEdges) {
          EXPECT_EQ(a.legacyCellEdgeColor(r, col, edge), b.legacyCellEdgeColor(r, col, edge)) << where << " " << edge;
          EXPECT_EQ(a.legacyCellEdgeLineWeight(r, col, edge), b.legacyCellEdgeLineWeight(r, col, edge)) << where << " " << edge;
          EXPECT_EQ(a.legacyCellEdgeVisibility(r, col, edge), b.legacyCellEdgeVisibility(r, col, edge)) << where << " " << edge;
        }
      }
    EXPECT_EQ(a.legacyCellEdgeColor(c.row, c.column, c.edge), color) << at;
    EXPECT_EQ(a.legacyCellEdgeLineWeight(c.row, c.column, c.edge), weight) << at;
    EXPECT_EQ(a.legacyCellEdgeVisibility(c.row, c.column, c.edge), visibility) << at;
  }
  const QvDbTablePtr small = table(2, 2);
  QvDbTableImpl& smallImpl = *small->tableImpl();
  EXPECT_EQ(tableCodeOf([&] { smallImpl.assignLegacyCellEdgeBorder(2, 0, kQvTableEdgeTop, {red, 0, 0}); }), 5u);
}

// An edge's border reads as its three values one by one, on every edge of a table with grid
// lines of their own, a merged range and overrides held by a cell or across to its neighbour;
// a cell that is not there reads as by layer, -2, 0.
TEST_F(TableConversionTest, AnEdgesBorderReadsAsItsThreeValues) {
  QvCmColor red;
  red.setColorIndex(1);
  giveStyleDistinctGridLines();
  const QvDbTablePtr t = table(5, 3);
  QvDbTableImpl& impl = *t->tableImpl();
  impl.legacyMergeCells(3, 4, 0, 1);
  impl.assignLegacyCellEdgeColor(1, 1, kQvTableEdgeTop | kQvTableEdgeRight, red);
  impl.assignLegacyCellEdgeLineWeight(2, 0, kQvTableEdgeBottom | kQvTableEdgeLeft, 50);
  impl.assignLegacyCellEdgeVisibility(3, 2, kQvTableEdgeLeft, 1);
  impl.assignLegacyCellEdgeVisibility(0, 2, kQvTableEdgeBottom, 1);
  const auto expectBorder = [&](std::uint32_t row, std::uint32_t column, std::uint32_t edge) {
    SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column) + " edge " + std::to_string(edge));
    const QvDbTableImpl::EdgeBorder border = impl.legacyCellEdgeBorder(row, column, edge);
    EXPECT_EQ(border.color, impl.legacyCellEdgeColor(row, column, edge));
    EXPECT_EQ(border.weight, impl.legacyCellEdgeLineWeight(row, column, edge));
    EXPECT_EQ(border.visibility, impl.legacyCellEdgeVisibility(row, column, edge));
  };
  for (std::uint32_t row = 0; row < 5; ++row)
    for (std::uint32_t column = 0; column < 3; ++column)
      for (std::uint32_t edge : kQvTableEdges) expectBorder(row, column, edge);
  expectBorder(5, 0, kQvTableEdgeTop);
  const QvDbTableImpl::EdgeBorder missing = impl.legacyCellEdgeBorder(0, 3, kQvTableEdgeLeft);
  EXPECT_EQ(missing.color, QvCmColor(kQvColorByLayer));
  EXPECT_EQ(std::vector<int>({missing.weight, missing.visibility}), std::vector<int>({-2, 0}));
}

// The content's borders come back as the records held them on a style whose grid lines all
// differ: each edge's border taken against the table's border of its own grid line kind and
// row kind. The edges hold borders another grid line kind or row kind of the style has.
TEST_F(TableConversionTest, BordersComeBackAgainstTheirOwnGridLinesAndRowKinds) {
  giveStyleDistinctGridLines();
  struct Case {
    std::uint32_t row, column, edge;
    int likeGrid, likeRow;  // the style's line whose values the edge takes: indexes of kGrids, kRowKinds
  };
  const Case cases[] = {
      {0, 0, kQvTableEdgeTop, 0, 2},    {0, 2, kQvTableEdgeRight, 5, 1},  {1, 1, kQvTableEdgeTop, 0, 2},
      {1, 0, kQvTableEdgeLeft, 2, 0},   {1, 2, kQvTableEdgeRight, 4, 1},  {2, 1, kQvTableEdgeTop, 1, 2},
      {2, 0, kQvTableEdgeTop, 0, 1},    {3, 2, kQvTableEdgeLeft, 3, 2},   {3, 1, kQvTableEdgeTop, 0, 2},
      {4, 1, kQvTableEdgeBottom, 1, 2}, {4, 2, kQvTableEdgeRight, 4, 2},  {4, 0, kQvTableEdgeLeft, 4, 2},
  };
  QvDbTablePtr source = table(5, 3);
  QvDbTableImpl& impl = *source->tableImpl();
  impl.legacyMergeCells(3, 4, 1, 2);
  for (const Case& c : cases) {
    const std::uint32_t grid = kGrids[c.likeGrid];
    const std::int32_t kind = kRowKinds[c.likeRow];
    impl.assignLegacyCellEdgeColor(c.row, c.column, c.edge, impl.legacyRowKindGridColor(grid, kind));
    impl.assignLegacyCellEdgeLineWeight(c.row, c.column, c.edge, impl.legacyRowKindGridLineWeight(grid, kind));
    impl.assignLegacyCellEdgeVisibility(c.row, c.column, c.edge, impl.legacyRowKindGridVisibility(grid, kind));
  }
  const QvDbTableContentPtr content = converted(impl);
  QvDbTablePtr back = add<QvDbTable>();
  QvDbTableImpl& read = *back->tableImpl();
  read.copyCellsFromContent(*content);
  for (std::uint32_t r = 0; r < 5; ++r)
    for (std::uint32_t col = 0; col < 3; ++col)
      for (std::uint32_t edge : kQvTableEdges) {
        // A covered cell's borders are left out: the content keeps the range's.
        const bool inner = (edge == kQvTableEdgeRight && col < 2) || (edge == kQvTableEdgeBottom && r < 4);
        if (inner || impl.cellAt(r, col)->merged) continue;
        SCOPED_TRACE(testing::Message() << r << "," << col << " edge " << edge);
        EXPECT_EQ(read.legacyCellEdgeColor(r, col, edge), impl.legacyCellEdgeColor(r, col, edge));
        EXPECT_EQ(read.legacyCellEdgeLineWeight(r, col, edge), impl.legacyCellEdgeLineWeight(r, col, edge));
        EXPECT_EQ(read.legacyCellEdgeVisibility(r, col, edge), impl.legacyCellEdgeVisibility(r, col, edge));
        // An edge holds a border of its own only where it differs from the table's.
        std::int32_t kind = 0;
        const std::uint32_t grid = read.gridLineKindOfEdge(r, col, edge, kind);
        const QvDbTableCell& cell = *read.cellAt(r, col);
        EXPECT_EQ(cell.hasProperty(qvLegacyEdgePropertyKey(edge, 0)),
                  !(read.legacyCellEdgeColor(r, col, edge) == read.legacyRowKindGridColor(grid, kind)));
        EXPECT_EQ(cell.hasProperty(qvLegacyEdgePropertyKey(edge, 1)),
                  read.legacyCellEdgeLineWeight(r, col, edge) != read.legacyRowKindGridLineWeight(grid, kind));
      }
}

// A hold keeps the style the first look-up under it answers until it ends, an inner hold its
// own; once every hold has ended the table's style id is looked up again.
TEST_F(TableConversionTest, AStyleHoldKeepsTheStyleItFirstOpensUntilItEnds) {
  const QvDbTablePtr made = table(1, 1);
  QvDbTableImpl& impl = *made->tableImpl();
  const QvDbTableStyleSmartPtr other = add<QvDbTableStyle>();
  {
    const QvTableStyleHold outer(impl.styleSlot);
    EXPECT_EQ(impl.openTableStyle().get(), style.get());
    impl.tableStyleId = other->objectId();
    EXPECT_EQ(impl.openTableStyle().get(), style.get()) << "held";
    // A copy of the slot shares no hold: each answer is looked up.
    const QvTableStyleSlot copy(impl.styleSlot);
    int lookUps = 0;
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(copy.answer([&] {
        ++lookUps;
        return other;
      }).get(), other.get());
    EXPECT_EQ(lookUps, 2);
    {
      const QvTableStyleHold inner(impl.styleSlot);
      EXPECT_EQ(impl.openTableStyle().get(), other.get()) << "the inner hold looks up";
      impl.tableStyleId = style->objectId();
      EXPECT_EQ(impl.openTableStyle().get(), other.get()) << "held by the inner hold";
    }
    EXPECT_EQ(impl.openTableStyle().get(), style.get()) << "the outer hold's again";
    impl.tableStyleId = other->objectId();
  }
  EXPECT_EQ(impl.openTableStyle().get(), other.get()) << "no hold: looked up";
}

}  // namespace
