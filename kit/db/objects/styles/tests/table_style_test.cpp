// Table styles: the "Standard" style of a new database, row setters by mask and their errors,
// the name rules, the DWG forms before and from 2010 (the style's margins in a 2010 file's table
// record), the DXF form and its damaged records.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/objects/styles/table_style.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/tests/kit_test_support.h"

namespace table_style_tests {

constexpr int kR2004 = 25;
constexpr int kR2007 = 27;
constexpr int kR2010 = 29;

class TableStyleTest : public ObjectTest {
 protected:
  QvDbTableStyleSmartPtr standard() {
    QvDbDictionaryPtr styles(database_->tableStyleDictionaryId().safeOpenObject(kQvDbForRead));
    const QvDbObjectPtr opened = styles->openEntry(QvString(u"Standard"), kQvDbForWrite);
    return QvDbTableStyleSmartPtr::cast(opened.get());
  }
  // A style of the test's database with a fourth record and values off the defaults.
  QvDbTableStyleSmartPtr sample() {
    QvDbTableStyleSmartPtr style = QvDbTableStyle::newInstance();
    style->addToDatabase(database_.get(), QvString(u"Mine"));
    style->setRowTextHeight(0.5, kQvTableTitleRow);
    style->setRowDataType(8, 2, kQvTableDataRow);
    style->setRowGridVisibility(1, 32, kQvTableHeaderRow);
    QvCellStyleRecord extra;
    extra.name = QvString(u"Extra");
    extra.id = 101;
    extra.textHeight = 0.7;
    extra.formatPresent = 1;
    style->styleImpl()->cellStyles.push_back(extra);
    return style;
  }
};

TEST_F(TableStyleTest, ANewDatabaseHoldsTheStandardStyleWithItsDefaults) {
  const QvDbTableStyleSmartPtr style = standard();
  ASSERT_TRUE(style);
  EXPECT_EQ(style->styleName(), QvString(u"Standard"));
  EXPECT_EQ(style->descriptionText(), QvString(u"Standard"));
  EXPECT_DOUBLE_EQ(style->horizontalMargin(), 0.06);
  EXPECT_DOUBLE_EQ(style->rowTextHeight(kQvTableTitleRow), 0.25);
  EXPECT_DOUBLE_EQ(style->rowTextHeight(kQvTableDataRow), 0.18);
  EXPECT_EQ(style->rowAlignment(kQvTableDataRow), 2);
  EXPECT_EQ(style->rowAlignment(kQvTableHeaderRow), 5);
  EXPECT_EQ(style->rowTextStyle(kQvTableHeaderRow), database_->valueTEXTSTYLE());
  EXPECT_TRUE(style->rowFillOff(kQvTableDataRow));
  EXPECT_EQ(style->rowGridLineweight(8, kQvTableDataRow), -2);
  EXPECT_EQ(style->cellStyleIndex(QvString(u"_HEADER")), 2);
  ASSERT_NE(style->cellStyleRecord(QvString(u"Table")), nullptr);
  EXPECT_EQ(style->cellStyleRecord(QvString(u"Table"))->id, 4);
}

TEST_F(TableStyleTest, RowSettersWalkTheirMaskAndRefuseWhatTheyCannotSet) {
  const QvDbTableStyleSmartPtr style = standard();
  style->setRowFillColor(QvCmColor(kQvColorByLayer), kQvTableDataRow | kQvTableHeaderRow);
  EXPECT_FALSE(style->rowFillOff(kQvTableDataRow));
  EXPECT_TRUE(style->rowFillOff(kQvTableTitleRow));
  EXPECT_FALSE(style->rowFillOff(kQvTableHeaderRow));
  style->setRowGridColor(QvCmColor(kQvColorByLayer), 1 | 4, kQvTableTitleRow);
  EXPECT_TRUE(style->rowGridColor(4, kQvTableTitleRow).isByLayer());
  EXPECT_FALSE(style->rowGridColor(2, kQvTableTitleRow).isByLayer());
  EXPECT_EQ(style->rowGridLineweight(3, kQvTableTitleRow), -3) << "no line of kind 3";

  EXPECT_EQ(qvCodeThrownBy([&] { style->setRowAlignment(2, 8); }), eQvInvalidInput);
  EXPECT_EQ(qvCodeThrownBy([&] { style->setRowTextHeight(0.0, 1); }), eQvInvalidInput);
  EXPECT_EQ(qvCodeThrownBy([&] { style->setRowGridLineweight(0, 64, 1); }), eQvInvalidInput);
  EXPECT_EQ(qvCodeThrownBy([&] { style->setRowFlow(2); }), eQvInvalidInput);
  // A row whose record lost its name is bound to none: getters answer defaults, setters 28
  // after the rows of earlier bits.
  style->styleImpl()->cellStyles[1].name = QvString(u"renamed");
  EXPECT_DOUBLE_EQ(style->rowTextHeight(kQvTableTitleRow), 0.0);
  EXPECT_EQ(qvCodeThrownBy([&] { style->setRowTextHeight(0.3, 7); }), eQvInvalidIndex);
  EXPECT_DOUBLE_EQ(style->rowTextHeight(kQvTableDataRow), 0.3);
  EXPECT_DOUBLE_EQ(style->rowTextHeight(kQvTableHeaderRow), 0.18);
  EXPECT_EQ(qvCodeThrownBy([&] { style->rowFormat(kQvTableTitleRow); }), eQvInvalidInput);
}

TEST_F(TableStyleTest, NamesFollowTheRulesAndClashesAreRefused) {
  const QvDbTableStyleSmartPtr mine = sample();
  for (const char16_t* name : {u"", u"a,b", u"a<b", u"Standard", u"STANDARD"})
    EXPECT_EQ(qvCodeThrownBy([&] { mine->renameStyle(QvString(name)); }), eQvInvalidInput);
  mine->renameStyle(QvString(u"Renamed"));
  EXPECT_EQ(mine->styleName(), QvString(u"Renamed"));
  const QvDbTableStyleSmartPtr loose = QvDbTableStyle::newInstance();
  EXPECT_EQ(qvCodeThrownBy([&] { loose->styleName(); }), eQvOwnerNotSet);
}

TEST_F(TableStyleTest, DwgFormsKeepWhatTheirVersionCarries) {
  const struct {
    int version;
    std::int32_t dataType;
    int records;
  } cases[] = {{kR2000, 4, 3}, {kR2004, 4, 3}, {kR2007, 8, 3}, {kR2010, 8, 4}};
  const QvDbTableStyleSmartPtr source = sample();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    const QvDbTableStyleSmartPtr copy = dwgRecordCopy(*source, c.version);
    EXPECT_EQ(copy->cellStyleCount(), c.records);
    std::int32_t dataType = 0, unitType = 0;
    copy->rowDataType(kQvTableDataRow, dataType, unitType);
    EXPECT_EQ(dataType, c.dataType);
    EXPECT_DOUBLE_EQ(copy->rowTextHeight(kQvTableTitleRow), 0.5);
    EXPECT_EQ(copy->rowGridVisibility(32, kQvTableHeaderRow), 1);
    EXPECT_EQ(copy->rowGridVisibility(16, kQvTableHeaderRow), 0);
    EXPECT_EQ(copy->descriptionText(), source->descriptionText());
  }
}

// A file's 2010 form leaves out the style's own values; a copy (undo, clones) keeps them.
TEST_F(TableStyleTest, CopiesOfThe2010FormKeepTheStylesOwnValues) {
  const QvDbTableStyleSmartPtr source = sample();
  source->setHorizontalMargin(0.3);
  source->setRowFlow(1);
  source->setTitleRowHidden(true);
  const QvDbTableStyleSmartPtr copy = dwgRecordCopy(*source, kR2010);
  EXPECT_DOUBLE_EQ(copy->horizontalMargin(), 0.3);
  EXPECT_EQ(copy->rowFlow(), 1);
  EXPECT_TRUE(copy->titleRowHidden());
}

// A file's 2010 form keeps the style's margins in its table record alone: a record that would
// read back with other margins takes the style's (horizontal at 0 and 2, vertical at 1 and 3),
// its format data too when it had none, one that holds them already goes as it is, and a
// reading takes the style's from it.
TEST_F(TableStyleTest, A2010FileKeepsTheStylesMarginsInItsTableRecord) {
  const std::array<double, 6> own{0.2, 0.25, 0.35, 0.45, 0.1, 0.1};
  const struct {
    const char* name;
    bool recordMargins;
    double horizontal, vertical;
    std::array<double, 6> written;
    bool withoutFormat = false;
  } cases[] = {
      {"record without margins", false, 0.3, 0.4, {0.3, 0.4, 0.3, 0.4, 0.06, 0.06}},
      {"record without format data", false, 0.3, 0.4, {0.3, 0.4, 0.3, 0.4, 0.06, 0.06}, true},
      {"record of other margins", true, 0.3, 0.4, {0.3, 0.4, 0.3, 0.4, 0.1, 0.1}},
      {"record of the style's margins", true, 0.2, 0.25, own},
      {"defaults", false, 0.06, 0.06, {0.06, 0.06, 0.06, 0.06, 0.06, 0.06}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A style no dictionary lists: a file's record names its reactors by handle.
    const QvDbTableStyleSmartPtr source = add<QvDbTableStyle>();
    source->setHorizontalMargin(c.horizontal);
    source->setVerticalMargin(c.vertical);
    QvCellStyleRecord& table = source->styleImpl()->tableCellStyle;
    if (c.recordMargins) {
      table.margins = own;
      table.marginsPresent = 1;
    }
    if (c.withoutFormat) table.formatPresent = 0;
    KindedCopyFiler filer(kQvFileFiler, kR2010);
    TestController controller;
    filer.setController(&controller);
    ASSERT_EQ(source->writeDwgFields(&filer), 0u);
    filer.seek(0, 0);
    const QvDbTableStyleSmartPtr copy = add<QvDbTableStyle>();
    ASSERT_EQ(copy->readDwgFields(&filer), 0u);
    EXPECT_DOUBLE_EQ(copy->horizontalMargin(), c.horizontal);
    EXPECT_DOUBLE_EQ(copy->verticalMargin(), c.vertical);
    EXPECT_EQ(copy->styleImpl()->tableCellStyle.margins, c.written);
    EXPECT_EQ(source->styleImpl()->tableCellStyle.margins, c.recordMargins ? own : QvCellStyleRecord().margins);
  }
}

TEST_F(TableStyleTest, The2010FormPlacesRecordsByTheirIds) {
  const QvDbTableStyleSmartPtr source = sample();
  auto& records = source->styleImpl()->cellStyles;
  std::swap(records[0], records[2]);  // header, title, data, extra
  const QvDbTableStyleSmartPtr copy = dwgRecordCopy(*source, kR2010);
  const auto& read = copy->styleImpl()->cellStyles;
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(read[0].name, QvString(u"_DATA"));
  EXPECT_EQ(read[1].name, QvString(u"_TITLE"));
  EXPECT_EQ(read[2].name, QvString(u"_HEADER"));
  EXPECT_EQ(read[3].name, QvString(u"Extra"));
  EXPECT_DOUBLE_EQ(read[3].textHeight, 0.7);
}

TEST_F(TableStyleTest, A2010RecordCountBeyondTheRecordIsRefused) {
  const QvDbTableStyleSmartPtr source = sample();
  KindedCopyFiler filer(kQvCopyFiler, kR2010);
  source->QvDbObject::writeDwgFields(&filer);
  filer.writeUInt8(0);
  filer.writeString(QvString());
  filer.writeInt32(8);
  filer.writeInt32(101);
  filer.writeHardOwner(QvDbObjectId());
  QvCellStyleRecord().writeDwg(&filer);
  filer.writeInt32(4);
  filer.writeInt32(2);
  filer.writeString(QvString(u"Table"));
  filer.writeInt32(std::numeric_limits<std::int32_t>::max());
  filer.seek(0, 0);
  const QvDbTableStyleSmartPtr read = add<QvDbTableStyle>();
  EXPECT_EQ(qvCodeThrownBy([&] { read->readDwgFields(&filer); }), eQvObjectImproperlyRead);
  EXPECT_EQ(read->cellStyleCount(), 3);
}

// A record's grid lines read as the file holds them: a line of kind 0 carries no data, and a
// colour of a method the colour setters refuse is kept; what was read writes the same again.
TEST_F(TableStyleTest, GridLinesKeepWhatTheFileHolds) {
  constexpr std::uint32_t kOddColour = 0x7F000005;
  constexpr std::int32_t kMarker = 4711;
  KindedCopyFiler filer(kQvFileFiler, kR2010);
  QvCellStyleRecord base;
  base.formatPresent = 1;
  base.writeDwg(&filer);  // ends with a grid line count of 0
  filer.seek(filer.tell() - 4, 0);
  filer.writeInt32(2);
  filer.writeInt32(0);  // a line of kind 0: its kind alone
  filer.writeInt32(4);  // the third line, all its data
  filer.writeInt32(1);
  filer.writeInt32(2);
  filer.writeInt16(0);
  filer.writeInt32(std::int32_t(kOddColour));
  filer.writeUInt8(0);
  filer.writeInt32(30);
  filer.writeHardPointer(QvDbObjectId());
  filer.writeInt32(1);
  filer.writeDouble(0.25);
  filer.writeInt32(kMarker);
  filer.seek(0, 0);
  QvCellStyleRecord read;
  ASSERT_NO_THROW(read.readDwg(&filer));
  EXPECT_EQ(filer.readInt32(), kMarker);
  EXPECT_TRUE(read.gridLines[0].present);
  EXPECT_EQ(read.gridLines[0].kind, 0u);
  EXPECT_EQ(read.gridLines[2].color.entityColor(), kOddColour);
  EXPECT_EQ(read.gridLines[2].lineweight, 30);

  KindedCopyFiler again(kQvCopyFiler, kR2010);
  read.writeDwg(&again);
  again.writeInt32(kMarker);
  again.seek(0, 0);
  QvCellStyleRecord copy;
  ASSERT_NO_THROW(copy.readDwg(&again));
  EXPECT_EQ(again.readInt32(), kMarker);
  EXPECT_EQ(copy.gridLines[0].kind, 0u);
  EXPECT_EQ(copy.gridLines[2].color.entityColor(), kOddColour);
  EXPECT_DOUBLE_EQ(copy.gridLines[2].doubleLineSpacing, 0.25);
}

TEST_F(TableStyleTest, DxfRecordsReadBackAndAnExtraRecordChangesNothing) {
  const QvDbTableStyleSmartPtr source = sample();
  source->setRowGridVisibility(1, 2, kQvTableDataRow);
  std::vector<RecordedItem> items = dxfItems(*source, kR2007);
  const QvDbTableStyleSmartPtr copy = dxfObject<QvDbTableStyle>(items, kR2007);
  EXPECT_DOUBLE_EQ(copy->rowTextHeight(kQvTableTitleRow), 0.5);
  EXPECT_EQ(copy->rowGridVisibility(2, kQvTableDataRow), 1);
  EXPECT_EQ(copy->rowGridVisibility(32, kQvTableHeaderRow), 1);
  EXPECT_EQ(copy->rowTextStyle(kQvTableDataRow), source->rowTextStyle(kQvTableDataRow));

  // A fourth group 7 names a record the style does not hold: 28, and the style keeps the
  // values of the records read before it.
  RecordedItem name;
  name.code = 7;
  name.text = QvString(u"Standard");
  std::vector<RecordedItem> damaged = items;
  damaged.push_back(name);
  const QvDbTableStyleSmartPtr read = add<QvDbTableStyle>();
  MarkerDxfFiler filer;
  filer.version = kR2007;
  filer.items = damaged;
  EXPECT_EQ(qvCodeThrownBy([&] { read->readDxfFields(&filer); }), eQvInvalidIndex);
  EXPECT_DOUBLE_EQ(read->rowTextHeight(kQvTableTitleRow), 0.25);
}

// A style holding fewer than the three row records: no form writes it and the older DWG form
// does not read into it (28); the 2010 form read into it makes it three long again.
TEST_F(TableStyleTest, AStyleOfFewerThanThreeRecords) {
  const QvDbTableStyleSmartPtr cut = sample();
  cut->styleImpl()->cellStyles.resize(2);
  for (int version : {kR2000, kR2007, kR2010}) {
    SCOPED_TRACE(version);
    KindedCopyFiler filer(kQvCopyFiler, version);
    EXPECT_EQ(qvCodeThrownBy([&] { cut->writeDwgFields(&filer); }), eQvInvalidIndex);
  }
  EXPECT_EQ(qvCodeThrownBy([&] { dxfItems(*cut, kR2007); }), eQvInvalidIndex);

  const QvDbTableStyleSmartPtr source = standard();
  source->setRowTextHeight(0.9, kQvTableTitleRow);
  for (int version : {kR2007, kR2010}) {
    SCOPED_TRACE(version);
    KindedCopyFiler filer(kQvCopyFiler, version);
    ASSERT_EQ(source->writeDwgFields(&filer), 0u);
    filer.seek(0, 0);
    const QvDbTableStyleSmartPtr read = add<QvDbTableStyle>();
    read->styleImpl()->cellStyles.resize(1);
    if (version == kR2007) {
      EXPECT_EQ(qvCodeThrownBy([&] { read->readDwgFields(&filer); }), eQvInvalidIndex);
      continue;
    }
    EXPECT_EQ(read->readDwgFields(&filer), 0u);
    EXPECT_EQ(read->cellStyleCount(), 3);
    EXPECT_DOUBLE_EQ(read->rowTextHeight(kQvTableTitleRow), 0.9);
    EXPECT_EQ(read->styleImpl()->cellStyles[2].name, QvString(u"_HEADER"));
  }
}

// A row record whose text style is no text style record is reported, and set to the first text
// style when the audit fixes.
TEST_F(TableStyleTest, TheAuditMendsTextStylesThatAreNoTextStyles) {
  const QvDbTableStyleSmartPtr style = standard();
  style->styleImpl()->cellStyles[2].textStyleId = database_->layerZeroId();
  for (const bool fix : {false, true}) {
    EntityAuditLog log(fix);
    style->styleImpl()->audit(style.get(), &log);
    ASSERT_EQ(log.lines.size(), 1u) << fix;
    EXPECT_EQ(log.lines[0].rfind("Text Style (", 0), 0u) << log.lines[0];
    EXPECT_EQ(log.errorsFoundCount(), 1);
    EXPECT_EQ(style->rowTextStyle(kQvTableHeaderRow) == database_->valueTEXTSTYLE(), fix);
  }
}

}  // namespace table_style_tests
