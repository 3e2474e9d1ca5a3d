// The grid operations of table data (shape, state, tags, custom values, contents, links) and
// the formatted level's own values, margins, grid lines and override words.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/fields/field.h"
#include "kit/db/objects/styles/table_style.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/tables/data_link.h"
#include "kit/db/tables/table_content.h"
#include "kit/db/tables/tests/table_test_support.h"
#include "kit/rx/host_app_services.h"

namespace {

class TableGridTest : public ObjectTest {
 protected:
  // rows by columns, each cell's remark naming its place ("r,c") and holding one content.
  QvDbTableContentPtr grid(std::int32_t rows, std::int32_t columns) {
    QvDbTableContentPtr made = add<QvDbTableContent>();
    made->resizeGrid(rows, columns);
    for (std::int32_t r = 0; r < rows; ++r)
      for (std::int32_t c = 0; c < columns; ++c) {
        made->assignCellRemark(r, c, QvString().format(u"%d,%d", r, c));
        made->addContent(r, c, -1);
      }
    return made;
  }
  static std::vector<QvString> rowRemarks(const QvDbTableContent& table, std::int32_t row) {
    std::vector<QvString> remarks;
    for (std::int32_t c = 0; c < table.columnTotal(); ++c) remarks.push_back(table.remarkOfCell(row, c));
    return remarks;
  }
  QvDbObjectId styleId() {
    return add<QvDbTableStyle>()->objectId();
  }
};

// Rows and columns go in before the index asked (at the end for the count); another index is
// refused before anything changes; rows added to a grid without columns have no cells.
TEST_F(TableGridTest, RowsAndColumnsGoInWhereAsked) {
  QvDbTableContentPtr table = grid(2, 2);
  EXPECT_EQ(table->addColumnsBefore(1, 2), 2);
  EXPECT_EQ(rowRemarks(*table, 1), (std::vector<QvString>{u"1,0", u"", u"", u"1,1"}));
  EXPECT_EQ(table->contentImpl()->columns[1].format.recordFlags, kQvFormatOfColumn);
  EXPECT_EQ(table->addColumnsBefore(4, 1), 1);
  EXPECT_EQ(table->addRowsBefore(0, 1), 1);
  EXPECT_EQ(table->addRowsBefore(3, 1), 1);
  EXPECT_EQ(table->rowTotal(), 4);
  EXPECT_EQ(table->columnTotal(), 5);
  EXPECT_EQ(table->remarkOfCell(1, 0), QvString(u"0,0"));
  EXPECT_EQ(table->contentImpl()->rows[3].cells.size(), 5u);
  for (const auto& bad : std::vector<std::function<void()>>{[&] { table->addColumnsBefore(6, 1); },
                                                            [&] { table->addColumnsBefore(-1, 1); },
                                                            [&] { table->addRowsBefore(5, 1); }})
    EXPECT_EQ(tableCodeOf(bad), 28u);
  EXPECT_EQ(table->addRowsBefore(9, 0), 0);
  EXPECT_EQ(table->rowTotal(), 4);
  EXPECT_EQ(table->columnTotal(), 5);

  QvDbTableContentPtr empty = add<QvDbTableContent>();
  empty->resizeGrid(0, 3);
  empty->addRowsAtEnd(2);
  EXPECT_EQ(empty->columnTotal(), 0);
  EXPECT_EQ(empty->columnNameAt(7), QvString());
}

// State, remark, tags and custom values of cells, rows and columns, with the addresses that
// name nothing.
TEST_F(TableGridTest, CellsRowsAndColumnsKeepTheirOwnData) {
  QvDbTableContentPtr table = grid(2, 2);
  table->assignCellState(0, 1, 0x8);
  EXPECT_TRUE(table->stateIsClear(0, 1));
  table->assignCellState(0, 1, 0x2);
  EXPECT_FALSE(table->stateIsClear(0, 1));
  EXPECT_EQ(table->stateOfCell(0, 1), 0x2u);

  table->assignCustomTag(-1, 1, 7);
  table->assignCustomTag(1, -1, 8);
  table->assignCustomTag(1, 1, 9);
  EXPECT_EQ(table->contentImpl()->columns[1].customTag, 7);
  EXPECT_EQ(table->contentImpl()->rows[1].customTag, 8);
  EXPECT_EQ(table->customTagOf(1, 1), 9);
  EXPECT_EQ(tableCodeOf([&] { table->customTagOf(-1, -1); }), 28u);
  EXPECT_EQ(tableCodeOf([&] { table->customTagOf(2, 0); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { table->remarkOfCell(0, 2); }), 5u);

  QvValuePtr one = qvNewValue();
  one->setInt32(1);
  table->assignCustomEntry(0, 0, u"a", one);
  table->assignCustomEntry(0, 0, u"b", one);
  table->assignCustomEntry(0, 0, u"a", QvValuePtr());  // takes "a" off
  table->assignCustomEntry(0, 0, u"c", QvValuePtr());  // kept without a value
  table->assignCustomEntry(5, 5, u"lost", one);
  const QvCustomDataEntries& entries = table->contentImpl()->rows[0].cells[0].customEntries;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].key, QvString(u"b"));
  EXPECT_EQ(table->customEntryValue(0, 0, u"c").get(), nullptr);
  EXPECT_EQ(table->customEntryValue(0, 0, u"b").get(), one.get());
}

// Contents: reset leaves one empty content, a drop past the end changes nothing; the twins on
// the first content answer for a cell without contents as each says.
TEST_F(TableGridTest, FirstContentOperationsOnCellsWithAndWithoutContents) {
  QvDbTableContentPtr table = grid(1, 2);
  table->addContent(0, 0, -1);
  table->assignText(0, 0, u"first");
  EXPECT_EQ(table->displayText(0, 0), QvString(u"first"));
  EXPECT_EQ(table->valueOfContent(0, 0)->displayText(), QvString(u"first"));
  table->assignDataFormat(0, 0, kQvValueReal, 2);
  table->assignFormatString(0, 0, u"%lu2");
  std::int32_t dataType = 0, unitType = 0;
  table->dataFormatOfContent(0, 0, dataType, unitType);
  EXPECT_EQ(dataType, kQvValueReal);
  EXPECT_EQ(unitType, 2);
  EXPECT_EQ(table->formatStringOfContent(0, 0), QvString(u"%lu2"));
  EXPECT_EQ(table->contentImpl()->rows[0].cells[0].contents[0].format.formatPresent, 1);
  table->dropContent(0, 0, 5);
  EXPECT_EQ(table->contentTotal(0, 0), 2);
  table->dropContent(0, 0, 0);
  EXPECT_EQ(table->contentTotal(0, 0), 1);

  table->resetContents(0, 1);
  EXPECT_EQ(table->contentTotal(0, 1), 1);
  EXPECT_EQ(table->kindOfContentAt(0, 1, 0), 0);
  table->dropContent(0, 1, 0);  // now without contents
  EXPECT_EQ(table->kindOfContent(0, 1), kQvContentValue);
  EXPECT_EQ(table->valueOfContent(0, 1).get(), nullptr);
  EXPECT_EQ(table->fieldIdOfContent(0, 1), QvDbObjectId());
  EXPECT_EQ(table->displayText(0, 1), QvString());
  const struct {
    const char* name;
    std::function<void()> action;
    std::uint32_t code;
  } refused[] = {
      {"block id", [&] { table->blockIdOfContent(0, 1); }, 5},
      {"value", [&] { table->assignValue(0, 1, qvNewValue()); }, 5},
      {"text", [&] { table->assignText(0, 1, u"x"); }, 5},
      {"format string", [&] { table->formatStringOfContent(0, 1); }, 28},
      {"data format", [&] { table->assignDataFormat(0, 1, 1, 0); }, 28},
      {"auto scale", [&] { table->assignAutoScale(0, 1, true); }, 28},
      {"missing cell", [&] { table->resetContents(1, 0); }, 5},
  };
  for (const auto& c : refused) EXPECT_EQ(tableCodeOf(c.action), c.code) << c.name;
}

// A link anchored at (1, 0) over two rows and two columns: every covered cell finds it, the
// range walk collects it once, and taking it off clears every cell it spans.
TEST_F(TableGridTest, LinksAreFoundThroughTheirAnchor) {
  QvDbTableContentPtr table = grid(3, 3);
  const QvDbObjectId linkId = add<QvDbDataLink>()->objectId();
  table->attachLink(1, 0, linkId, 2, 2);
  for (std::int32_t r = 0; r < 3; ++r)
    for (std::int32_t c = 0; c < 3; ++c) {
      const bool covered = r >= 1 && c <= 1;
      EXPECT_EQ(table->hasLink(r, c), covered) << r << "," << c;
      EXPECT_EQ(table->linkIdOf(r, c), covered ? linkId : QvDbObjectId());
      const QvTableCellRange expected = covered ? QvTableCellRange{1, 0, 2, 1} : QvTableCellRange{};
      EXPECT_EQ(table->linkRangeOf(r, c), expected);
    }
  EXPECT_NE(table->openLinkOf(2, 1, kQvDbForRead).get(), nullptr);
  std::vector<QvDbObjectId> ids{QvDbObjectId()};
  EXPECT_EQ(table->gatherLinkIds({0, 0, 2, 2}, ids), 2);
  EXPECT_EQ(ids.back(), linkId);
  EXPECT_EQ(table->gatherLinkIds({0, 0, 3, 3}, ids), 0);

  // A cell marked linked that no anchor covers has none; another kind of object opens as none.
  table->assignCellState(0, 2, kQvCellLinked);
  EXPECT_EQ(table->linkIdOf(0, 2), QvDbObjectId());
  table->attachLink(0, 2, add<QvDbXrecord>()->objectId(), 1, 1);
  EXPECT_EQ(table->openLinkOf(0, 2, kQvDbForRead).get(), nullptr);

  table->detachLink(2, 1);
  for (std::int32_t r = 1; r < 3; ++r)
    for (std::int32_t c = 0; c < 2; ++c) {
      const QvTableCellRecord& cell = table->contentImpl()->rows[std::size_t(r)].cells[std::size_t(c)];
      EXPECT_EQ(cell.state & kQvCellLinked, 0u);
      EXPECT_EQ(cell.linkPresent, 0);
    }
  EXPECT_TRUE(table->hasLink(0, 2));
  table->detachAllLinks();
  EXPECT_FALSE(table->hasLink(0, 2));
  EXPECT_EQ(table->contentImpl()->rows[0].cells[2].linkId, QvDbObjectId());
}

// Own values: a scale of 0 counts as none, a row's scale does not switch its data on, auto
// scale belongs to block contents only.
TEST_F(TableGridTest, ScalesAndAutoScaleOfALevel) {
  QvDbTableContentPtr table = grid(2, 2);
  table->assignContentScale(0, 0, 0, 0.0);
  EXPECT_EQ(table->ownScale(0, 0), 1.0);
  QvTableFormat& own = table->contentImpl()->rows[0].cells[0].format;
  own.scale = 2.5;
  own.overrides |= kQvFormatBlockScale;
  EXPECT_EQ(table->ownScale(0, 0), 2.5);
  table->assignScale(1, -1, 3.0);
  EXPECT_EQ(table->ownScale(1, -1), 3.0);
  EXPECT_EQ(table->contentImpl()->rows[1].format.formatPresent, 0);
  table->assignRotation(1, -1, 0.5);
  EXPECT_EQ(table->contentImpl()->rows[1].format.formatPresent, 1);
  EXPECT_EQ(table->ownRotation(1, 1), 0.0);  // the row's rotation is not the cell's own

  EXPECT_EQ(tableCodeOf([&] { table->assignAutoScale(0, 1, true); }), 5u);
  table->contentImpl()->rows[0].cells[1].contents[0].kind = kQvContentBlock;
  table->assignAutoScale(0, 1, true);
  EXPECT_TRUE(table->contentAutoScale(0, 1, 0));
  EXPECT_TRUE(table->ownAutoScale(0, 1));
  table->assignContentAutoScale(0, 1, 0, false);
  EXPECT_FALSE(table->ownAutoScale(0, 1));
  EXPECT_FALSE(table->contentAutoScale(0, 0, 0));
}

// Grid lines: the cell's own line, the neighbour's facing line, the row's, then the table
// style's; the setters mark the lines they set as filed.
TEST_F(TableGridTest, GridLinesInheritFromNeighbourRowAndStyle) {
  QvDbTableContentPtr table = grid(3, 2);
  table->assignTableStyleId(styleId());
  EXPECT_EQ(table->effectiveGridLineWeight(1, 0, kQvGridTop), -2);  // the style's
  table->assignGridLineWeight(1, -1, kQvGridTop, 30);
  EXPECT_EQ(table->effectiveGridLineWeight(1, 0, kQvGridTop), 30);
  table->assignGridLineWeight(0, 0, kQvGridBottom, 50);
  EXPECT_EQ(table->effectiveGridLineWeight(1, 0, kQvGridTop), 50);
  EXPECT_EQ(table->effectiveGridLineWeight(1, 1, kQvGridTop), 30);
  table->assignGridLineWeight(1, 0, 0x3F, 70);
  EXPECT_EQ(table->effectiveGridLineWeight(1, 0, kQvGridTop), 70);
  for (const QvGridFormat& line : table->contentImpl()->rows[1].cells[0].format.gridLines) {
    EXPECT_TRUE(line.present);
    EXPECT_EQ(line.overrides, kQvGridLineWeightSet);
  }
  // The top row's top line has no neighbour: the row's line answers next.
  table->assignGridLineWeight(-1, -1, kQvGridTop, 90);
  table->assignGridLineWeight(0, -1, kQvGridTop, 20);
  EXPECT_EQ(table->effectiveGridLineWeight(0, 1, kQvGridTop), 20);
  EXPECT_EQ(table->effectiveGridLineWeight(-1, 1, kQvGridTop), 90);

  QvGridProperties properties;
  properties.mask = kQvGridColorSet | kQvGridVisibilitySet;
  properties.color.setColorIndex(3);
  properties.visibility = 1;
  table->assignGridPropertiesInRange({2, 0, 2, 1}, kQvGridBottom, properties);
  QvGridProperties read;
  read.mask = kQvGridColorSet | kQvGridVisibilitySet | kQvGridLineWeightSet;
  table->effectiveGridProperties(2, 1, kQvGridBottom, read);
  EXPECT_EQ(read.color.colorIndex(), 3);
  EXPECT_EQ(read.visibility, 1);
  EXPECT_EQ(read.lineweight, -2);
  EXPECT_EQ(table->gridOverrideFlags(2, 1, kQvGridBottom), kQvGridColorSet | kQvGridVisibilitySet);
  EXPECT_EQ(tableCodeOf([&] { table->gridOverrideFlags(3, 0, kQvGridTop); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { table->gridOverrideFlags(0, 0, 3); }), 5u);
  table->addOverrideFlags(0, 0, kQvFormatRotation);
  EXPECT_EQ(table->overrideFlags(0, 0), kQvFormatRotation);
  table->clearOverrideFlags(0, 0);
  EXPECT_EQ(table->overrideFlags(0, 0), 0u);
}

// Margins: a level's own, its row's, then the table style's; the flow direction is the table
// format's and switches its data on.
TEST_F(TableGridTest, MarginsAndFlowDirection) {
  QvDbTableContentPtr table = grid(2, 2);
  table->assignTableStyleId(styleId());
  table->assignMargins(0, 1, 0x1 | 0x4, 0.3);
  EXPECT_EQ(table->effectiveMargin(0, 1, 0x4), 0.3);
  EXPECT_EQ(table->effectiveMargin(0, 1, 0xC), 0.3);  // the lowest bit present names the margin
  table->assignMargins(1, -1, 0x2, 0.4);
  EXPECT_EQ(table->effectiveMargin(1, 0, 0x2), 0.4);
  EXPECT_EQ(table->effectiveMargin(0, 0, 0x2), 0.06);  // the cell style's
  EXPECT_EQ(table->effectiveMargin(0, 0, 0x3), 0.0);   // the style answers single bits only
  EXPECT_EQ(table->effectiveMargin(-1, -1, 0x1), 0.06);
  EXPECT_EQ(tableCodeOf([&] { table->effectiveMargin(-1, 0, 0x1); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { table->effectiveMargin(0, -1, 0x1); }), 5u);

  EXPECT_FALSE(table->flowsUpwards());
  table->assignFlowUpwards(true);
  EXPECT_TRUE(table->flowsUpwards());
  EXPECT_EQ(table->contentImpl()->tableFormat.formatPresent, 1);
  table->assignFlowUpwards(false);
  EXPECT_FALSE(table->flowsUpwards());
}

// A level naming a text style answers its fixed height, or its own height when that is 0; a
// field content takes the cell's value format when asked to.
TEST_F(TableGridTest, TextHeightsThroughTextStylesAndFieldFormats) {
  QvDbTableContentPtr table = grid(1, 2);
  table->assignTableStyleId(styleId());
  QvSmartPtr<QvDbTextStyleTable> styles(database_->textStyleTableId().openObject(kQvDbForWrite));
  QvSmartPtr<QvDbTextStyleTableRecord> fixed = QvDbTextStyleTableRecord::newInstance();
  fixed->setRecordName(u"FIXED");
  fixed->setTextSize(2.0);
  const QvDbObjectId fixedId = styles->addRecord(fixed.get());
  QvSmartPtr<QvDbTextStyleTableRecord> unfixed = QvDbTextStyleTableRecord::newInstance();
  unfixed->setRecordName(u"FREE");
  unfixed->setTextSize(0.0);
  const QvDbObjectId freeId = styles->addRecord(unfixed.get());
  table->assignContentTextStyleAt(0, 0, 0, fixedId);
  table->assignContentTextStyleAt(0, 1, 0, freeId);
  EXPECT_EQ(table->effectiveTextHeight(0, 0), 2.0);
  EXPECT_EQ(table->effectiveTextHeight(0, 1), 0.18);
  EXPECT_EQ(table->contentTextStyleAt(0, 1, 0), freeId);

  QvSmartPtr<QvDbField> field = add<QvDbField>();
  table->contentImpl()->rows[0].cells[1].format.formatString = u"%lu2";
  table->assignFieldContent(0, 1, field->objectId(), 1);
  EXPECT_EQ(table->fieldIdOfContent(0, 1), field->objectId());
  EXPECT_EQ(field->fieldImpl()->format, QvString(u"%lu2"));
  EXPECT_EQ(tableCodeOf([&] { table->assignFieldContent(0, 0, add<QvDbXrecord>()->objectId(), 1); }), 63u);
}

// Saved where the files have no place for it, a data link is erased.
TEST_F(TableGridTest, OlderSavesEraseDataLinks) {
  QvStaticRxObject<QvDbHostAppServices> services;
  database_->databaseImpl()->hostServices = &services;
  const struct {
    int version;
    bool roundTrip, erased;
  } cases[] = {{kQvDwgVersionR12, true, true}, {kR14, false, true}, {kR14, true, false}, {kR2000, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    services.writeSAVEROUNDTRIP(c.roundTrip);
    const QvDbDataLinkPtr link = add<QvDbDataLink>();
    link->dataLinkImpl()->prepareForSave(link.get(), 0, c.version);
    EXPECT_EQ(link->objectId().isErased(), c.erased);
  }
  database_->databaseImpl()->hostServices = nullptr;
}

}  // namespace
