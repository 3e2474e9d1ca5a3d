/*
 * Fills a linked table content in memory, files it to DWG and DXF records and checks what comes
 * back, then tests damaged counts, format lookup, cell styles and the kinds of content a cell
 * holds. filled() writes the values and expectFilled() holds the same literals, so the two must
 * change together. Both rely on the ids SetUp() makes. Failures are compared as numeric codes,
 * which tableCodeOf yields for the call it is handed. Data links are tested apart at the end, with
 * a fixture that adds nothing to ObjectTest.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/fields/field.h"
#include "kit/db/objects/styles/table_style.h"
#include "kit/db/objects/tests/dwg_record_support.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/tables/data_link.h"
#include "kit/db/tables/table_content.h"
#include "kit/db/tables/tests/table_test_support.h"
#include "kit/db/text/attribute.h"

namespace {

class TableContentTest : public ObjectTest {
 protected:
  // Each call adds a new empty content to the database, so a test reads into an object that shares
  // no state with its source.
  QvDbTableContentPtr content() { return add<QvDbTableContent>(); }
  // Gives an id to places that only carry one. An Xrecord is enough there, since nothing opens the
  // id as a particular class unless a test wants that to fail.
  QvDbObjectId object() { return add<QvDbXrecord>()->objectId(); }

  // Two rows of three cells: a text value, a field, a block with two attribute texts; a second
  // content in one cell; custom values, a link, spans, styles, sizes, formats and a merge.
  QvDbTableContentPtr filled() {
    QvDbTableContentPtr made = content();
    made->setName(u"parts");
    made->setDescription(u"list");
    made->resizeGrid(2, 3);
    made->renameColumn(1, u"qty");
    made->assignColumnWidth(2, 4.5);
    made->assignRowHeight(1, 0.75);
    made->assignTableStyleId(styleId);
    // An index of -1 appends. A cell needs a content before a text or field can be assigned to it;
    // on an empty cell assignTextAt fails with 5.
    for (std::int32_t c = 0; c < 3; ++c) made->addContent(0, c, -1);
    made->assignTextAt(0, 0, 0, u"bolt");
    made->addContent(0, 0, -1);
    made->assignTextAt(0, 0, 1, u"M8");
    made->assignFieldAt(0, 1, 0, fieldId);
    QvDbTableContentImpl& impl = *made->contentImpl();
    // The block is written into the record rather than through assignBlockAt, so the test picks
    // the attribute texts and their positions itself: "first" at 1, "second" at 2.
    QvCellContentRecord& block = impl.rows[0].cells[2].contents[0];
    block.kind = kQvContentBlock;
    block.objectId = blockId;
    block.attributes = {{u"first", definitionIds[0], 1}, {u"second", definitionIds[1], 2}};
    QvValuePtr tag = qvNewValue();
    tag->setInt32(7);
    made->assignCustomEntry(1, 1, u"checksum", tag);
    // Row -1 with a column index addresses the column itself, so this entry belongs to column 0
    // and to none of its cells.
    made->assignCustomEntry(-1, 0, u"column", tag);
    // The last two arguments are the span, 1 row by 2 columns from (1,0). It covers (1,0) and
    // (1,1) and stops short of (1,2), which expectFilled() checks on both sides.
    made->attachLink(1, 0, linkId, 1, 2);
    impl.rows[1].cells[2].remark = u"note";
    impl.rows[1].cells[2].cellStyleId = 3;
    impl.rows[1].cells[2].extensionPresent = 1;
    impl.rows[1].cells[2].extensionValue = 9;
    impl.rows[1].cells[2].extensionReal1 = 1.25;
    impl.rows[1].cells[2].extensionId = linkId;
    impl.rows[0].cellStyleId = 1;
    // Formats are set on three levels: (-1,-1) is the whole table, (0,0) one cell and (1,-1) row
    // 1. A round trip that loses one level then shows up in one of the effective lookups.
    made->assignRotation(-1, -1, 0.5);
    made->assignTextHeight(0, 0, 0.3);
    QvCmColor blue;
    blue.setColorIndex(5);
    made->assignBackgroundColor(1, -1, blue);
    made->addMergeRange({1, 1, 1, 2});
    return made;
  }

  void expectFilled(QvDbTableContent& read, bool fromDxf) {
    EXPECT_EQ(read.name(), QvString(u"parts"));
    EXPECT_EQ(read.description(), QvString(u"list"));
    // The two size checks are fatal because the lines below index rows and cells directly. A fatal
    // check leaves only this function; the calling test carries on.
    ASSERT_EQ(read.rowTotal(), 2);
    ASSERT_EQ(read.columnTotal(), 3);
    EXPECT_EQ(read.columnNameAt(1), QvString(u"qty"));
    EXPECT_EQ(read.columnWidth(2), 4.5);
    EXPECT_EQ(read.rowHeight(1), 0.75);
    EXPECT_EQ(read.tableStyleId(), styleId);
    EXPECT_EQ(read.contentTotal(0, 0), 2);
    EXPECT_EQ(read.valueOfContentAt(0, 0, 0)->stringValue(), QvString(u"bolt"));
    EXPECT_EQ(read.valueOfContentAt(0, 0, 1)->stringValue(), QvString(u"M8"));
    EXPECT_EQ(read.fieldIdOfContentAt(0, 1, 0), fieldId);
    EXPECT_EQ(read.blockIdOfContentAt(0, 2, 0), blockId);
    EXPECT_EQ(read.attributeTextAt(0, 2, 0, definitionIds[1]), QvString(u"second"));
    EXPECT_EQ(read.customEntryValue(1, 1, u"checksum")->dataType(), kQvValueInt32);
    EXPECT_EQ(read.customEntryValue(-1, 0, u"column").get() != nullptr, true);
    EXPECT_EQ(read.linkIdOf(1, 1), linkId);
    EXPECT_EQ(read.linkIdOf(1, 2), QvDbObjectId());
    // These fields are compared on the record itself, just as filled() set them there.
    const QvTableCellRecord& cell = read.contentImpl()->rows[1].cells[2];
    EXPECT_EQ(cell.remark, QvString(u"note"));
    EXPECT_EQ(cell.cellStyleId, 3);
    EXPECT_EQ(cell.extensionValue, 9);
    EXPECT_EQ(cell.extensionReal1, 1.25);
    EXPECT_EQ(cell.extensionId, linkId);
    EXPECT_EQ(read.contentImpl()->rows[0].cellStyleId, 1);
    EXPECT_EQ(read.contentImpl()->rows[1].format.recordFlags, kQvFormatOfRow);
    EXPECT_EQ(read.contentImpl()->tableFormat.recordFlags, kQvFormatOfTableData);
    // Cell (1,2) lies in the merged range starting at (1,1), so (1,1) answers for it. Neither cell
    // has a rotation of its own, and the table's 0.5 comes through.
    EXPECT_EQ(read.effectiveRotation(1, 2), 0.5);
    EXPECT_EQ(read.effectiveTextHeight(0, 0), 0.3);
    // Cell (1,0) has no colour of its own; index 5 is inherited from row 1.
    EXPECT_EQ(read.effectiveBackgroundColor(1, 0).colorIndex(), 5);
    EXPECT_EQ(read.mergeRanges(), (std::vector<QvTableCellRange>{{1, 1, 1, 2}}));
    // The field ids are rebuilt for a DWG record; DXF does not file them.
    EXPECT_EQ(read.contentImpl()->fieldIds, fromDxf ? std::vector<QvDbObjectId>() : std::vector<QvDbObjectId>{fieldId});
  }

  void SetUp() override {
    ObjectTest::SetUp();
    // The style is an Xrecord, not a table style. That works for the round trips because each
    // effective lookup in expectFilled() meets a value set in the content before it reaches the
    // style.
    styleId = object();
    fieldId = add<QvDbField>()->objectId();
    linkId = add<QvDbDataLink>()->objectId();
    QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
    block->setRecordName(u"PART");
    QvSmartPtr<QvDbBlockTable> table(database_->blockTableId().openObject(kQvDbForWrite));
    blockId = table->addRecord(block.get());
    // Two definitions that take texts; a constant one between them takes none.
    for (bool constant : {false, true, false}) {
      QvDbAttributeDefinitionPtr definition = QvDbAttributeDefinition::newInstance();
      definition->assignTag(constant ? u"FIXED" : u"TAG");
      definition->assignConstant(constant);
      block->appendEntity(definition.get());
      // The ids are kept in block order without the constant one, so definitionIds[0] and [1] are
      // the first and the third definition of the block.
      if (!constant) definitionIds.push_back(definition->objectId());
    }
  }

  QvDbObjectId styleId, fieldId, linkId, blockId;
  std::vector<QvDbObjectId> definitionIds;
};

// Every part of the chain comes back from a DWG file record of every version the class occurs
// in, from a record read twice (a copy's translation), and from DXF.
TEST_F(TableContentTest, EveryPartRoundTripsDwgAndDxf) {
  const QvDbTableContentPtr source = filled();
  for (int version : {kR14 - 2, kR14, kR2000, kR2004, kR2007, kR2010}) {
    SCOPED_TRACE(version);
    const QvArray<std::uint8_t> record =
        dwgFileRecord(database_.get(), version, [&](QvDbDwgFiler* out) { EXPECT_EQ(source->writeDwgFields(out), 0u); });
    // Both passes read into the same object, so the second must replace what the first left. Rows
    // that were appended instead would give a total of 4 where expectFilled() wants 2.
    QvDbTableContentPtr read = content();
    for (int pass = 0; pass < 2; ++pass)
      EXPECT_EQ(readDwgFileRecord(database_.get(), version, record, [&](QvDbDwgFiler* in) { return read->readDwgFields(in); }),
                0u);
    expectFilled(*read, false);

    // The DXF groups come from the source, not from the DWG copy, so a failure in one format does
    // not carry over into the other.
    const QvDbTableContentPtr fromDxf = dxfObject<QvDbTableContent>(dxfItems(*source, version), version);
    expectFilled(*fromDxf, true);
  }
}

// The embedded form a table entity files: with data, the whole record; without, the style alone.
TEST_F(TableContentTest, EmbeddedFormsCarryTheDataOrTheStyleAlone) {
  const QvDbTableContentPtr source = filled();
  for (bool withData : {true, false}) {
    // The writer and the reader are given the same withData, as the two forms differ in what
    // follows. Without data the grid stays empty and the read content has 0 rows.
    const QvArray<std::uint8_t> record = dwgFileRecord(database_.get(), kR2010, [&](QvDbDwgFiler* out) {
      source->contentImpl()->writeDwgEmbedded(out, withData);
    });
    QvDbTableContentPtr read = content();
    readDwgFileRecord(database_.get(), kR2010, record, [&](QvDbDwgFiler* in) {
      read->contentImpl()->readDwgEmbedded(in, withData);
      // The reading helper expects a result code, which the embedded read is not asked for here,
      // so the lambda supplies success.
      return QvResultCode(0);
    });
    EXPECT_EQ(read->tableStyleId(), styleId);
    EXPECT_EQ(read->rowTotal(), withData ? 2 : 0);
    if (withData) EXPECT_EQ(read->name(), QvString(u"parts"));
  }
}

// Counts a record cannot hold are damage (83) before anything is sized, at every depth.
TEST_F(TableContentTest, DwgCountsBeyondTheRecordAreDamage) {
  // Still a valid positive 32-bit number (the limit is 2147483647), so it cannot be turned away as
  // negative or wrapped, only as more than the record holds.
  constexpr std::int32_t kHuge = 2000000000;
  const auto emptyCell = [](QvDbDwgFiler* out) {
    out->writeInt32(0);       // state
    out->writeString(u"");    // remark
    out->writeInt32(0);       // custom tag
  };
  // Each case goes one count deeper than the last, with small valid counts leading up to the huge
  // one. The last writes 0 columns, 1 row, 1 cell, an empty cell, 0 custom entries, no link, 1
  // content of kind 0, and then the huge number of attribute texts. A change to the filed order of
  // these fields has to be repeated here.
  const std::function<void(QvDbDwgFiler*)> cases[] = {
      [&](QvDbDwgFiler* out) { out->writeInt32(kHuge); },  // columns
      [&](QvDbDwgFiler* out) {
        out->writeInt32(0);
        out->writeInt32(kHuge);  // rows
      },
      [&](QvDbDwgFiler* out) {
        out->writeInt32(0);
        out->writeInt32(1);
        out->writeInt32(kHuge);  // cells of a row
      },
      [&](QvDbDwgFiler* out) {
        out->writeInt32(0);
        out->writeInt32(1);
        out->writeInt32(1);
        emptyCell(out);
        out->writeInt32(kHuge);  // custom entries
      },
      [&](QvDbDwgFiler* out) {
        out->writeInt32(0);
        out->writeInt32(1);
        out->writeInt32(1);
        emptyCell(out);
        out->writeInt32(0);
        out->writeInt32(0);      // no link
        out->writeInt32(kHuge);  // contents
      },
      [&](QvDbDwgFiler* out) {
        out->writeInt32(0);
        out->writeInt32(1);
        out->writeInt32(1);
        emptyCell(out);
        out->writeInt32(0);
        out->writeInt32(0);
        out->writeInt32(1);
        out->writeInt32(0);      // kind
        out->writeInt32(kHuge);  // attribute texts
      },
  };
  for (const auto& write : cases) {
    const QvArray<std::uint8_t> record = dwgFileRecord(database_.get(), kR2007, [&](QvDbDwgFiler* out) {
      // The qualified call bypasses the override and writes only the part of QvDbLinkedData, which
      // precedes the table's own counts. The case then supplies those counts by hand.
      EXPECT_EQ(content()->QvDbLinkedData::writeDwgFields(out), 0u);
      write(out);
      // Zeros follow so that the record does not end right at the huge count.
      for (int i = 0; i < 8; ++i) out->writeInt32(0);
    });
    QvDbTableContentPtr read = content();
    EXPECT_EQ(tableCodeOf([&] {
                readDwgFileRecord(database_.get(), kR2007, record, [&](QvDbDwgFiler* in) { return read->readDwgFields(in); });
              }),
              83u);
  }
}

// In DXF a group beyond the count announced before it fails with 28: a row marker, a field id,
// a data map entry, an attribute text and a merged range's corner.
TEST_F(TableContentTest, DxfGroupsBeyondTheirCountAreInvalidIndices) {
  const RecordedItem linked = tableItem(100, 0, u"AcDbLinkedTableData");
  // One row with one cell whose content announces a single attribute text by its 91. "a" uses that
  // up, its 92 gives the position, and "b" is the one too many.
  const std::vector<RecordedItem> content = {
      tableItem(91, 1), tableItem(301, 0, u"ROW"), tableItem(1, 0, u"LINKEDTABLEDATAROW_BEGIN"), tableItem(300, 0, u"CELL"),
      tableItem(1, 0, u"LINKEDTABLEDATACELL_BEGIN"), tableItem(302, 0, u"CONTENT"), tableItem(1, 0, u"CELLCONTENT_BEGIN"),
      tableItem(90, 4), tableItem(91, 1), tableItem(301, 0, u"a"), tableItem(92, 1), tableItem(301, 0, u"b")};
  // Each list exceeds its count by one. 91 announces one row and a second ROW follows; 92
  // announces one field id and two 360s come; 90 announces no entries and a key comes; the fourth
  // has the extra text "b"; the last announces one range and a second 91 begins another. The same
  // code means different things under different markers, so the markers have to stay in place.
  const std::vector<std::vector<RecordedItem>> cases = {
      {linked, tableItem(91, 1), tableItem(301, 0, u"ROW"), tableItem(1, 0, u"LINKEDTABLEDATAROW_BEGIN"),
       tableItem(1, 0, u"TABLEROW_BEGIN"), tableItem(309, 0, u"TABLEROW_END"), tableItem(301, 0, u"ROW")},
      {linked, tableItem(92, 1), tableItem(360, 0), tableItem(360, 0)},
      {linked, tableItem(300, 0, u"COLUMN"), tableItem(1, 0, u"LINKEDTABLEDATACOLUMN_BEGIN"), tableItem(301, 0, u"CUSTOMDATA"),
       tableItem(1, 0, u"DATAMAP_BEGIN"), tableItem(90, 0), tableItem(300, 0, u"key")},
      [&] {
        // Built in a lambda because a braced list cannot splice in another vector.
        std::vector<RecordedItem> items = {linked};
        items.insert(items.end(), content.begin(), content.end());
        return items;
      }(),
      {linked, tableItem(100, 0, u"AcDbFormattedTableData"), tableItem(90, 1), tableItem(91, 0), tableItem(92, 0),
       tableItem(93, 0), tableItem(94, 1), tableItem(91, 2)},
  };
  for (const std::vector<RecordedItem>& items : cases) {
    // The local vector named content hides the fixture's method, hence this->.
    QvDbTableContentPtr read = this->content();
    MarkerDxfFiler filer;
    filer.version = kR2007;
    filer.items = items;
    EXPECT_EQ(tableCodeOf([&] { read->readDxfFields(&filer); }), 28u);
  }
  // Within their counts the same groups read: the ranges of two 90s' worth, in order.
  const QvDbTableContentPtr ranges = dxfObject<QvDbTableContent>(
      {linked, tableItem(100, 0, u"AcDbFormattedTableData"), tableItem(90, 2), tableItem(91, 1), tableItem(92, 0),
       tableItem(93, 1), tableItem(94, 3), tableItem(91, 5), tableItem(92, 2), tableItem(93, 6), tableItem(94, 2)},
      kR2007);
  // Groups 91 to 94 are top row, left column, bottom row and right column. The items announce no
  // rows or columns, yet ranges down to row 6 are kept: reading does not hold them against the
  // grid, while addMergeRange does.
  EXPECT_EQ(ranges->mergeRanges(), (std::vector<QvTableCellRange>{{1, 0, 1, 3}, {5, 2, 6, 2}}));
}

// A property looked up the chain: each level set overrides the one above it; a column's own
// value serves the column, not its cells; a merged cell answers for the range's top-left cell;
// a chain running to a missing table style fails with the open's code.
TEST_F(TableContentTest, FormatsInheritTopDown) {
  QvDbTableContentPtr made = content();
  made->resizeGrid(3, 3);
  // The last step below sets a rotation on content 0 of this cell, which has to exist by then.
  made->addContent(1, 1, -1);
  // Nothing is set on any level and the table has no style, so the lookup runs to the end of the
  // chain and fails there with 21.
  EXPECT_EQ(tableCodeOf([&] { made->effectiveRotation(1, 1); }), 21u);

  struct Step {
    std::function<void()> set;
    double expected;
  };
  // The steps build on each other and must run in this order: each leaves its value in place, and
  // the expected number is what cell (1,1) sees with all earlier ones still set.
  const Step steps[] = {
      {[&] { made->assignRotation(-1, -1, 0.1); }, 0.1},
      {[&] { made->assignRotation(-1, 1, 0.2); }, 0.1},  // the column's: not seen by its cells
      {[&] { made->assignRotation(1, -1, 0.3); }, 0.3},
      {[&] { made->contentImpl()->rows[1].cells[1].format.rotation = 0.4;
             // The rotation is written without a setter, so the bit marking it as set on this
             // level is raised by hand.
             made->contentImpl()->rows[1].cells[1].format.overrides |= kQvFormatRotation; }, 0.4},
      {[&] { made->assignContentRotation(1, 1, 0, 0.5); }, 0.5},
  };
  for (const Step& step : steps) {
    step.set();
    EXPECT_EQ(made->effectiveRotation(1, 1), step.expected);
  }
  EXPECT_EQ(made->effectiveRotation(-1, 1), 0.2);
  // Cell (2,2) gets only the table's 0.1, as row 1 and cell (1,1) are no part of its chain. Once
  // merged below, it answers with the 0.5 of (1,1).
  EXPECT_EQ(made->effectiveRotation(2, 2), 0.1);

  made->addMergeRange({1, 1, 2, 2});
  EXPECT_EQ(made->effectiveRotation(2, 2), 0.5);
  EXPECT_EQ(made->mergeRangeOf(2, 1), (QvTableCellRange{1, 1, 2, 2}));
  EXPECT_FALSE(made->isInMergeRange(0, 0));
  EXPECT_EQ(made->mergeRangeOf(0, 0), QvTableCellRange());

  // Ranges that leave the grid, are upside down or share a cell with one held are refused.
  for (const QvTableCellRange& bad : {QvTableCellRange{0, 0, 3, 0}, QvTableCellRange{2, 0, 1, 0},
                                      QvTableCellRange{-1, 0, 0, 0}, QvTableCellRange{0, 0, 1, 1}})
    EXPECT_EQ(tableCodeOf([&] { made->addMergeRange(bad); }), 5u);
  // The range given need not equal the one held: {1,1,2,1} covers just the left column of
  // {1,1,2,2}, and the whole range goes.
  made->removeMergeRange({1, 1, 2, 1});
  EXPECT_TRUE(made->mergeRanges().empty());
  // A row outside the grid is a bad argument, 5, and not the 21 of a missing style.
  EXPECT_EQ(tableCodeOf([&] { made->effectiveRotation(5, 0); }), 5u);
}

// The chain ends in the table style's cell style of the cell, its row, or its column; styles are
// set and read by name.
TEST_F(TableContentTest, TheTableStyleEndsTheChainByCellStyle) {
  QvDbTableContentPtr made = content();
  made->resizeGrid(2, 2);
  made->assignTableStyleId(add<QvDbTableStyle>()->objectId());
  EXPECT_EQ(made->cellStyleNameAt(0, 0), QvString());
  made->assignCellStyleName(0, -1, u"_TITLE");
  made->assignCellStyleName(1, 1, u"_HEADER");
  made->assignCellStyleName(-1, 0, u"Table");
  // The first is refused because the style has no cell style of that name, the second because row
  // 2 is outside a 2 x 2 grid.
  EXPECT_EQ(tableCodeOf([&] { made->assignCellStyleName(1, 0, u"_NONE"); }), 5u);
  EXPECT_EQ(tableCodeOf([&] { made->assignCellStyleName(2, 0, u"_DATA"); }), 5u);

  EXPECT_EQ(made->cellStyleNameAt(0, 1), QvString(u"_TITLE"));  // the row's
  EXPECT_EQ(made->cellStyleNameAt(1, 1), QvString(u"_HEADER"));
  // Column 0 has the style "Table", but a column's style does not reach its cells, and neither row
  // 1 nor the cell has one.
  EXPECT_EQ(made->cellStyleNameAt(1, 0), QvString());
  EXPECT_EQ(made->cellStyleNameAt(-1, 0), QvString(u"Table"));
  EXPECT_EQ(made->effectiveTextHeight(0, 1), 0.25);
  EXPECT_EQ(made->effectiveAlignment(1, 1), 1);
  made->assignTextHeight(-1, -1, 0.5);
  // The height set on the whole table beats the 0.25 from row 0's cell style: styles are asked
  // only after every level of the content itself.
  EXPECT_EQ(made->effectiveTextHeight(0, 1), 0.5);

  // A field's id is accepted as the style; the lookup fails with 63 when it opens an object of
  // another class.
  made->assignTableStyleId(fieldId);
  EXPECT_EQ(tableCodeOf([&] { made->cellStyleNameAt(0, 0); }), 63u);
}

// Contents hold a value, a field or a block whose attribute definitions give its texts.
TEST_F(TableContentTest, ContentsHoldValuesFieldsAndBlocks) {
  QvDbTableContentPtr made = content();
  made->resizeGrid(1, 3);
  EXPECT_EQ(tableCodeOf([&] { made->assignTextAt(0, 0, 0, u"none"); }), 5u);
  for (std::int32_t c = 0; c < 3; ++c) EXPECT_EQ(made->addContent(0, c, -1), 0);

  made->assignTextAt(0, 0, 0, u"bolt");
  EXPECT_EQ(made->kindOfContentAt(0, 0, 0), kQvContentValue);
  EXPECT_EQ(made->displayTextAt(0, 0, 0), QvString(u"bolt"));
  EXPECT_EQ(tableCodeOf([&] { made->assignValueAt(0, 0, 0, QvValuePtr()); }), 5u);

  made->assignFieldAt(0, 1, 0, fieldId);
  EXPECT_EQ(made->fieldIdOfContentAt(0, 1, 0), fieldId);
  EXPECT_NE(made->openFieldOfContentAt(0, 1, 0, kQvDbForRead).get(), nullptr);
  EXPECT_EQ(made->displayTextAt(0, 1, 0), QvString());
  // Assigning does not check what the id names. The Xrecord is taken, and only opening it as a
  // field fails.
  made->assignFieldAt(0, 1, 0, styleId);
  EXPECT_EQ(tableCodeOf([&] { made->openFieldOfContentAt(0, 1, 0, kQvDbForRead); }), 63u);

  // The content is not a block yet, so it has no attribute texts to assign.
  EXPECT_EQ(tableCodeOf([&] { made->assignAttributeTextAt(0, 2, 0, definitionIds[0], u"x"); }), 28u);
  made->assignBlockAt(0, 2, 0, blockId);
  const QvCellContentRecord& block = made->contentImpl()->rows[0].cells[2].contents[0];
  ASSERT_EQ(block.attributes.size(), 2u);
  // Positions count from 1 and skip the constant definition: the block's third definition gets 2,
  // not 3.
  EXPECT_EQ(block.attributes[1].position, 2);
  EXPECT_EQ(block.format.contentOverrides, kQvFormatBlockScale);
  made->assignAttributeTextAt(0, 2, 0, definitionIds[1], u"M8");
  // An id that is none of the block's definitions is passed over without an error, and the checks
  // below find the other texts as they were.
  made->assignAttributeTextAt(0, 2, 0, styleId, u"nobody's");
  EXPECT_EQ(made->attributeTextAt(0, 2, 0, definitionIds[1]), QvString(u"M8"));
  EXPECT_EQ(made->attributeTextAt(0, 2, 0, definitionIds[0]), QvString());
  EXPECT_EQ(made->blockIdOfContentAt(0, 2, 0), blockId);
  EXPECT_EQ(made->blockIdOfContentAt(0, 0, 0), QvDbObjectId());
}

// ---- data links

class DataLinkTest : public ObjectTest {};

TEST_F(DataLinkTest, EveryFieldRoundTripsAndCustomDataTellsItsFlagInDxf) {
  QvSmartPtr<QvDbDataLink> made = add<QvDbDataLink>();
  QvDbDataLinkImpl& impl = *made->dataLinkImpl();
  impl.text1 = u"sheet";
  impl.text304 = u"range";
  // Includes bit 0x08, which DXF does not file in group 90: 0x19 goes out as 0x11. The reader gets
  // the bit back from the custom data being present, so the entry set below is needed for the
  // flags to compare equal.
  impl.flags = 0x19;
  impl.value93 = -4;
  // The order is month, day, year.
  impl.timeStamp.setCalendarDate(3, 14, 2008);
  impl.timeStamp.setTimeOfDay(9, 26, 53, 589);
  impl.objectIds = {add<QvDbXrecord>()->objectId(), add<QvDbXrecord>()->objectId()};
  impl.hardObjectId = add<QvDbXrecord>()->objectId();
  QvValuePtr value = qvNewValue();
  value->setString(u"v");
  impl.customEntries = {{u"k", value}};

  const auto expectSame = [&](const QvDbDataLink& read) {
    const QvDbDataLinkImpl& got = *read.dataLinkImpl();
    EXPECT_EQ(got.text1, impl.text1);
    EXPECT_EQ(got.text304, impl.text304);
    EXPECT_EQ(got.flags, 0x19);
    EXPECT_EQ(got.value93, -4);
    EXPECT_TRUE(got.timeStamp.isEqual(impl.timeStamp));
    EXPECT_EQ(got.objectIds, impl.objectIds);
    EXPECT_EQ(got.hardObjectId, impl.hardObjectId);
    ASSERT_EQ(got.customEntries.size(), 1u);
    EXPECT_EQ(got.customEntries[0].value->stringValue(), QvString(u"v"));
  };
  for (int version : {kR2000, kR2007, kR2010}) {
    const QvArray<std::uint8_t> record =
        dwgFileRecord(database_.get(), version, [&](QvDbDwgFiler* out) { EXPECT_EQ(made->writeDwgFields(out), 0u); });
    QvSmartPtr<QvDbDataLink> read = add<QvDbDataLink>();
    EXPECT_EQ(readDwgFileRecord(database_.get(), version, record, [&](QvDbDwgFiler* in) { return read->readDwgFields(in); }),
              0u);
    expectSame(*read);
    const std::vector<RecordedItem> items = dxfItems(*made, version);
    const auto flags = std::find_if(items.begin(), items.end(), [](const RecordedItem& item) { return item.code == 90; });
    // Fatal, because the next line dereferences the iterator.
    ASSERT_NE(flags, items.end());
    EXPECT_EQ(flags->integer, 0x11);
    expectSame(*dxfObject<QvDbDataLink>(items, version));
  }

  // A new link's zero date is filed as 1 January 1990; a month out of range is 145.
  const QvSmartPtr<QvDbDataLink> blank = dwgRecordCopy(*add<QvDbDataLink>());
  EXPECT_EQ(blank->dataLinkImpl()->timeStamp.year(), 1990);
  MarkerDxfFiler filer;
  // Group 171 carries the month, and 13 is the first value past the valid range.
  filer.items = {tableItem(100, 0, u"AcDbDataLink"), tableItem(171, 13)};
  EXPECT_EQ(tableCodeOf([&] { add<QvDbDataLink>()->readDxfFields(&filer); }), 145u);
}

}  // namespace
