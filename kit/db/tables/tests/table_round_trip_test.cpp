// The table's round-trip xrecord of files before 2010: its 2008 section (content copy, geometry,
// break settings and ids) and its pre-2007 section (row formats, cell data) are taken into the
// table, a damaged xrecord is refused whole, and a save before 2010 writes the sections the
// table lacks.
#include <gtest/gtest.h>

#include <functional>

#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/fields/value.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/tables/data_table.h"
#include "kit/db/objects/styles/recompose_list.h"
#include "kit/db/tables/table.h"
#include "kit/db/tables/table_geometry.h"
#include "kit/db/tables/tests/table_test_support.h"

namespace {

class TableRoundTripTest : public ObjectTest {
 protected:
  // A 3 x 2 table whose round-trip xrecord holds what build puts in it.
  QvDbTablePtr tableWith(const std::function<void(QvResBufChainBuilder&)>& build) {
    QvDbTablePtr table = add<QvDbTable>();
    QvDbTableImpl& impl = *table->tableImpl();
    impl.numRows = 3;
    impl.numColumns = 2;
    impl.resizeCellGrid();
    QvResBufChainBuilder chain;
    build(chain);
    qvAppendRoundTripItems(table.get(), chain.take());
    return table;
  }
  static void rowRange(QvResBufChainBuilder& chain, double x, std::int32_t first, std::int32_t last) {
    chain.add(10)->setPoint3d(QvGePoint3d(x, 0.0, 0.0));
    chain.add(90)->setInt32(first);
    chain.add(90)->setInt32(last);
  }
  // The 2008 section as a table without break settings writes it, then the pre-2007 section
  // with all three row formats and the cell data marker.
  void soundSections(QvResBufChainBuilder& chain) {
    chain.addKey(QvString(u"ACAD_ROUNDTRIP_2008_TABLE_ENTITY"), 360)->setObjectId(content_->objectId());
    chain.add(70)->setInt16(2);
    chain.add(90)->setInt32(1);
    rowRange(chain, 0.0, 0, 2);
    chain.add(361)->setObjectId(geometry_->objectId());
    chain.addKey(QvString(u"ACAD_ROUNDTRIP_PRE2007_TABLE"), 90)->setInt32(3);
    chain.add(91)->setInt32(2);
    chain.add(92)->setInt32(4);
    chain.add(93)->setInt32(1);
    chain.addText(1, QvString(u"%lu2"));
    chain.add(94)->setInt32(8);
    chain.add(95)->setInt32(2);
    chain.addText(2, QvString(u"%pr3"));
    chain.add(96)->setInt32(1);
    chain.add(97)->setInt32(4);
    chain.addText(3, QvString(u"%ds44"));
    chain.addMarker(QvString(u"ACAD_ROUNDTRIP_PRE2007_TABLECELL"));
  }
  void SetUp() override {
    ObjectTest::SetUp();
    content_ = add<QvDbTableContent>();
    geometry_ = add<QvDbTableContent>();
  }
  QvDbTableContentPtr content_, geometry_;
};

// A cell takes back the value kept beside it only when the value read from the items files
// whole; one whose payload the items lost leaves the cell's own. Each answer is the one writing
// the value read back gives.
TEST_F(TableRoundTripTest, ACellTakesBackAKeptValueOnlyWhenItFilesWhole) {
  const QvDbObjectId someId = content_->objectId();
  struct Case {
    const char* name;
    std::function<void(QvValue&)> make;
    int dropped;  // the chain's item left out (-1: none); the payload is its third
    bool taken;
  };
  const Case cases[] = {
      {"integer", [](QvValue& v) { v.setInt32(7); }, -1, true},
      {"real", [](QvValue& v) { v.setDouble(2.5); }, -1, true},
      {"text", [](QvValue& v) { v.setString(u"kept"); }, -1, true},
      {"date", [](QvValue& v) { v.setDate(86400); }, -1, true},
      {"2D point", [](QvValue& v) { v.setPoint2d(1.0, 2.0); }, -1, true},
      {"3D point", [](QvValue& v) { v.setPoint3d(QvGePoint3d(1.0, 2.0, 3.0)); }, -1, true},
      {"object id", [&](QvValue& v) { v.setObjectId(someId); }, -1, true},
      {"real without its payload", [](QvValue& v) { v.setDouble(2.5); }, 2, false},
      {"text without its payload", [](QvValue& v) { v.setString(u"kept"); }, 2, false},
      {"point without its payload", [](QvValue& v) { v.setPoint3d(QvGePoint3d(1.0, 2.0, 3.0)); }, 2, false},
      {"real without its data type", [](QvValue& v) { v.setDouble(2.5); }, 1, true},
      {"text without its flags", [](QvValue& v) { v.setString(u"kept"); }, 0, true},
      {"a value never set", [](QvValue&) {}, -1, false},
  };
  const QvDbTablePtr table = tableWith([](QvResBufChainBuilder&) {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QvValuePtr kept = qvNewValue();
    c.make(*kept);
    QvResBufPtr chain;
    kept->writeResBufChain(chain);
    std::vector<QvResBufPtr> items;
    for (QvResBufPtr item = chain; item; item = item->next()) items.push_back(item);
    if (c.dropped >= 0) items.erase(items.begin() + c.dropped);
    for (std::size_t i = 0; i < items.size(); ++i) items[i]->setNext(i + 1 < items.size() ? items[i + 1].get() : nullptr);
    const QvResBufPtr head = items.empty() ? QvResBufPtr() : items.front();

    // The simple form: the value read back, written whole.
    const QvValuePtr read = qvNewValue();
    read->readResBufChain(head.get(), table->database());
    bool whole = (read->flags() & kQvValueNotSet) == 0 && read->hasDataType();
    try {
      QvStaticRxObject<QvDbDwgCopyFiler> filer;
      if (whole) read->writeDwgFields(&filer);
    } catch (const QvError&) {
      whole = false;
    }
    EXPECT_EQ(whole, c.taken);

    QvDbTableCell& cell = *table->tableImpl()->cellAt(0, 0);
    cell.setText(u"own");
    const QvValuePtr own = cell.value;
    cell.restoreRoundTripValues(qvTextChecksum(cell.text()), cell.overrideFlags, 5, head.get(), table->database());
    if (whole) {
      ASSERT_TRUE(cell.value);
      EXPECT_NE(cell.value.get(), own.get());
      EXPECT_EQ(cell.value->dataType(), read->dataType());
      if (read->dataType() == kQvValueObjectId) EXPECT_EQ(cell.value->objectIdValue(), someId);
    } else {
      EXPECT_EQ(cell.value.get(), own.get()) << "the cell keeps its own value";
    }
  }
}

TEST_F(TableRoundTripTest, BothSectionsAreTakenIntoTheTable) {
  QvDbTablePtr table = tableWith([&](QvResBufChainBuilder& chain) { soundSections(chain); });
  QvDbTableImpl& impl = *table->tableImpl();
  impl.readRoundTrip(table.get());
  EXPECT_EQ(impl.roundTripContentId, content_->objectId());
  EXPECT_EQ(impl.tableGeometryId, geometry_->objectId());
  EXPECT_EQ(impl.hasBreakData, 0);
  ASSERT_EQ(impl.breakData.rowRanges.size(), 1u);
  EXPECT_EQ(impl.breakData.rowRanges[0].firstRow, 0);
  EXPECT_EQ(impl.breakData.rowRanges[0].lastRow, 2);
  struct Expected {
    std::int32_t dataType, unitType;
    const char16_t* format;
  };
  const Expected expected[3] = {{4, 1, u"%lu2"}, {8, 2, u"%pr3"}, {1, 4, u"%ds44"}};
  for (int slot = 0; slot < 3; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_TRUE(impl.rowFormats[slot].held);
    EXPECT_EQ(impl.rowFormats[slot].dataType, expected[slot].dataType);
    EXPECT_EQ(impl.rowFormats[slot].unitType, expected[slot].unitType);
    EXPECT_EQ(impl.rowFormats[slot].format, QvString(expected[slot].format));
  }
}

TEST_F(TableRoundTripTest, BreakSettingsReadWithTheirHeightsRangesAndIds) {
  QvDbTablePtr table = tableWith([&](QvResBufChainBuilder& chain) {
    chain.addKey(QvString(u"ACAD_ROUNDTRIP_2008_TABLE_ENTITY"), 70)->setInt16(1);
    chain.add(90)->setInt32(5);
    chain.add(90)->setInt32(7);
    chain.add(90)->setInt32(2);
    rowRange(chain, 0.0, 0, 1);
    rowRange(chain, 9.0, 2, 2);
    chain.add(40)->setDouble(0.25);
    chain.add(90)->setInt32(11);
    chain.add(90)->setInt32(12);
    chain.add(90)->setInt32(1);
    chain.add(10)->setPoint3d(QvGePoint3d(1.0, 2.0, 0.0));
    chain.add(40)->setDouble(4.5);
    chain.add(90)->setInt32(3);
    chain.add(330)->setObjectId(content_->objectId());
  });
  QvDbTableImpl& impl = *table->tableImpl();
  impl.readRoundTrip(table.get());
  EXPECT_EQ(impl.hasBreakData, 1);
  EXPECT_EQ(impl.breakData.flags, 5);
  EXPECT_EQ(impl.breakData.secondValue, 7);
  ASSERT_EQ(impl.breakData.rowRanges.size(), 2u);
  EXPECT_EQ(impl.breakData.rowRanges[1].position, QvGePoint3d(9.0, 0.0, 0.0));
  EXPECT_DOUBLE_EQ(impl.breakData.spacing, 0.25);
  EXPECT_EQ(impl.breakData.lastValues[0], 11);
  EXPECT_EQ(impl.breakData.lastValues[1], 12);
  ASSERT_EQ(impl.breakData.breakHeights.size(), 1u);
  EXPECT_DOUBLE_EQ(impl.breakData.breakHeights[0].height, 4.5);
  EXPECT_EQ(impl.breakData.breakHeights[0].flags, 3);
  ASSERT_EQ(impl.breakIds.size(), 1u);
  EXPECT_EQ(impl.breakIds[0], content_->objectId());
}

// Counts beyond the items left, or an entry cut short, refuse the whole xrecord: the table keeps
// what it had, the formats of the sound section before the damage included.
TEST_F(TableRoundTripTest, ADamagedXrecordIsRefusedAndChangesNothing) {
  const std::function<void(QvResBufChainBuilder&)> damages[] = {
      [&](QvResBufChainBuilder& chain) {  // a row range count far beyond the items
        chain.addKey(QvString(u"ACAD_ROUNDTRIP_2008_TABLE_ENTITY"), 70)->setInt16(2);
        chain.add(90)->setInt32(1000000);
        rowRange(chain, 0.0, 0, 2);
      },
      [&](QvResBufChainBuilder& chain) {  // a negative break height count
        chain.addKey(QvString(u"ACAD_ROUNDTRIP_2008_TABLE_ENTITY"), 70)->setInt16(1);
        chain.add(40)->setDouble(1.0);
        chain.add(90)->setInt32(0);
        chain.add(90)->setInt32(0);
        chain.add(90)->setInt32(-1);
      },
      [&](QvResBufChainBuilder& chain) {  // a row range whose rows are a text
        chain.addKey(QvString(u"ACAD_ROUNDTRIP_2008_TABLE_ENTITY"), 70)->setInt16(2);
        chain.add(90)->setInt32(1);
        chain.add(10)->setPoint3d(QvGePoint3d());
        chain.addText(1, QvString(u"0"));
        chain.add(90)->setInt32(2);
      },
  };
  for (std::size_t i = 0; i < std::size(damages); ++i) {
    SCOPED_TRACE(i);
    QvDbTablePtr table = tableWith([&](QvResBufChainBuilder& chain) {
      chain.addKey(QvString(u"ACAD_ROUNDTRIP_PRE2007_TABLE"), 90)->setInt32(3);
      chain.add(92)->setInt32(4);
      chain.addText(1, QvString(u"%lu2"));
      damages[i](chain);
    });
    QvDbTableImpl& impl = *table->tableImpl();
    EXPECT_EQ(tableCodeOf([&] { impl.readRoundTrip(table.get()); }), eQvInvalidResBuf);
    EXPECT_TRUE(impl.roundTripContentId.isNull());
    EXPECT_EQ(impl.hasBreakData, 0);
    EXPECT_TRUE(impl.breakData.rowRanges.empty());
    EXPECT_TRUE(impl.breakData.breakHeights.empty());
    EXPECT_EQ(impl.breakData.spacing, 0.0);
    EXPECT_FALSE(impl.rowFormats[0].held);
    // The load passes over the damaged xrecord and goes on.
    EXPECT_NO_THROW(impl.convertForVersion(table.get(), 0, 23));
    EXPECT_FALSE(impl.rowFormats[0].held);
  }
}

// A 2 x 2 table of texts whose first cell holds a value and an extra value, saved in version at fileKind: the keys of its round-trip xrecord's sections, in order.
class TableRoundTripSaveTest : public ObjectTest {
 protected:
  QvDbTablePtr savedTable(int fileKind, int version, std::int32_t breakFlags = 0,
                          const std::function<void(QvDbTableImpl&)>& before = nullptr) {
    QvDbTablePtr table = add<QvDbTable>();
    QvDbTableImpl& impl = *table->tableImpl();
    impl.tableStyleId = add<QvDbTableStyle>()->objectId();
    impl.numRows = 2;
    impl.numColumns = 2;
    impl.resizeCellGrid();
    for (std::uint32_t i = 0; i < 2; ++i) {
      impl.rowHeights.setAt(i, 1.0);
      impl.columnWidths.setAt(i, 3.0);
    }
    const char16_t* texts[] = {u"a", u"b", u"c", u"d"};
    for (std::uint32_t i = 0; i < 4; ++i) impl.cellAt(i / 2, i % 2)->setText(QvString(texts[i]));
    QvDbTableCell& first = *impl.cellAt(0, 0);
    first.value->setDouble(2.5);
    first.extraValue = 17;
    impl.hasBreakData = breakFlags != 0;
    impl.breakData.flags = breakFlags;
    if (before) before(impl);
    table->impl()->prepareForSave(table.get(), fileKind, version);
    return table;
  }
  static std::vector<std::string> keysOf(QvDbTable& table) {
    std::vector<std::string> keys;
    const QvRoundTripItems items(&table);
    for (std::size_t at = items.nextMarker(0); at < items.size(); at = items.nextMarker(at + 1))
      keys.push_back(entityNarrow(items.at(at)->getString()));
    return keys;
  }
};

TEST_F(TableRoundTripSaveTest, EachVersionKeepsTheSectionsItCannotHold) {
  const std::string k2008 = "ACAD_ROUNDTRIP_2008_TABLE_ENTITY";
  const std::string kPre2007 = "ACAD_ROUNDTRIP_PRE2007_TABLE";
  const std::string kCells = "ACAD_ROUNDTRIP_PRE2007_TABLECELL";
  const struct {
    int fileKind, version;
    std::int32_t breakFlags;
    std::vector<std::string> keys;
  } cases[] = {
      {0, 23, 0, {k2008, kPre2007, kCells}}, {0, 25, 0, {k2008, kPre2007, kCells}}, {0, 27, 0, {k2008}},
      {1, 23, 0, {}},                         {1, 25, 0, {k2008, kPre2007, kCells}}, {0, 29, 0, {}},
      {0, 29, 3, {k2008}},                    {1, 29, 0, {k2008}},                  {0, 16, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fileKind) + " " + std::to_string(c.version) + " " + std::to_string(c.breakFlags));
    QvDbTablePtr table = savedTable(c.fileKind, c.version, c.breakFlags);
    EXPECT_EQ(keysOf(*table), c.keys);
    EXPECT_EQ(qvRecomposeListContains(database_.get(), table->objectId()), !c.keys.empty());
  }
}

// The 2008 section names a resident copy of the content and a geometry of the table's size,
// both owned by the xrecord, and one row range of every row; the load takes the cell data
// back where the text is the one saved, and passes it over where the text was edited since.
TEST_F(TableRoundTripSaveTest, TheSavedSectionsReadBack) {
  QvDbTablePtr table = savedTable(0, 23);
  QvDbTableImpl& impl = *table->tableImpl();
  const QvRoundTripItems items(table.get());
  const std::size_t head = items.findKey(QvString(u"ACAD_ROUNDTRIP_2008_TABLE_ENTITY"));
  ASSERT_NE(head, QvRoundTripItems::npos);
  const QvDbObjectId xrecordId = table->xrecordInExtensionDictionary(QvString(kQvRoundTripXrecordName), false)->objectId();
  QvDbTableContentPtr copy(impl.roundTripContentId.safeOpenObject(kQvDbForRead));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->ownerId(), xrecordId);
  EXPECT_EQ(copy->rowTotal(), 2);
  EXPECT_EQ(copy->displayText(1, 1), QvString(u"d"));
  QvDbTableGeometryPtr geometry(impl.tableGeometryId.safeOpenObject(kQvDbForRead));
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->ownerId(), xrecordId);
  EXPECT_EQ(geometry->geometryImpl()->rows, 2);
  EXPECT_EQ(geometry->geometryImpl()->cells[1].length(), 2u);

  // What the saved table reads back, after its cells lost their values and one text changed.
  impl.roundTripContentId = impl.tableGeometryId = QvDbObjectId();
  for (std::uint32_t r = 0; r < 2; ++r)
    for (std::uint32_t c = 0; c < 2; ++c) {
      QvDbTableCell& cell = *impl.cellAt(r, c);
      cell.extraValue = 0;
      cell.value->setString(cell.text());
    }
  impl.cellAt(1, 1)->setText(QvString(u"edited"));
  impl.readRoundTrip(table.get());
  EXPECT_EQ(impl.roundTripContentId, copy->objectId());
  EXPECT_EQ(impl.tableGeometryId, geometry->objectId());
  ASSERT_EQ(impl.breakData.rowRanges.size(), 1u);
  EXPECT_EQ(impl.breakData.rowRanges[0].lastRow, 1);
  const QvDbTableCell& first = *impl.cellAt(0, 0);
  EXPECT_EQ(first.extraValue, 17);
  EXPECT_EQ(first.value->realValue(), 2.5);
  EXPECT_EQ(impl.cellAt(1, 1)->text(), QvString(u"edited"));
}

// A kept value that does not read (a date cut short) fails the load only where a cell would
// take it back: the cell takes its extra value and the cells after it are left as they are;
// a cell whose text was edited since passes the value over and the cells after it are given
// theirs.
TEST_F(TableRoundTripSaveTest, AKeptValueThatDoesNotReadFailsOnlyACellTakingIt) {
  for (const bool edited : {false, true}) {
    SCOPED_TRACE(edited);
    QvDbTablePtr table = savedTable(0, 23, 0, [](QvDbTableImpl& impl) { impl.cellAt(1, 0)->extraValue = 9; });
    QvDbTableImpl& impl = *table->tableImpl();
    const QvRoundTripItems items(table.get());
    const std::size_t marker = items.findKey(QvString(u"ACAD_ROUNDTRIP_PRE2007_TABLECELL"));
    ASSERT_NE(marker, QvRoundTripItems::npos);
    {
      QvSmartPtr<QvDbDataTable> data(items.at(marker + 1)->getObjectId(database_.get()).safeOpenObject(kQvDbForRead));
      ASSERT_TRUE(data);
      QvDbXrecordPtr kept(data->cell(0, 3)->objectIdValue().safeOpenObject(kQvDbForWrite));
      ASSERT_TRUE(kept);
      QvResBufChainBuilder chain;
      chain.add(93)->setInt32(0);
      chain.add(90)->setInt32(kQvValueDate);
      chain.add(92)->setInt32(8);
      QvBinaryData shortDate;
      shortDate.append(1);
      chain.add(310)->setBinaryChunk(shortDate);
      kept->assignData(chain.take().get());
    }
    QvDbTableCell& first = *impl.cellAt(0, 0);
    if (edited) first.setText(QvString(u"edited"));
    const QvValuePtr own = first.value;
    first.extraValue = 0;
    impl.cellAt(1, 0)->extraValue = 0;
    const std::uint32_t code = tableCodeOf([&] { impl.readRoundTrip(table.get()); });
    EXPECT_EQ(code, edited ? 0u : std::uint32_t(eQvObjectImproperlyRead));
    EXPECT_EQ(first.extraValue, edited ? 0 : 17);
    EXPECT_EQ(first.value.get(), own.get());
    EXPECT_EQ(impl.cellAt(1, 0)->extraValue, edited ? 9 : 0);
  }
}

// Cell data of another shape than the grid is passed over: the cells stay as they are and the
// rest of the xrecord is taken.
TEST_F(TableRoundTripSaveTest, CellDataOfAnotherShapeIsPassedOver) {
  QvDbTablePtr table = savedTable(0, 23);
  QvDbTableImpl& impl = *table->tableImpl();
  const QvRoundTripItems items(table.get());
  const std::size_t marker = items.findKey(QvString(u"ACAD_ROUNDTRIP_PRE2007_TABLECELL"));
  ASSERT_NE(marker, QvRoundTripItems::npos);
  {
    QvSmartPtr<QvDbDataTable> data(items.at(marker + 1)->getObjectId(database_.get()).safeOpenObject(kQvDbForWrite));
    ASSERT_TRUE(data);
    data->deleteRow(3);
  }
  impl.cellAt(0, 0)->extraValue = 0;
  impl.roundTripContentId = QvDbObjectId();
  impl.readRoundTrip(table.get());
  EXPECT_EQ(impl.cellAt(0, 0)->extraValue, 0);
  EXPECT_FALSE(impl.roundTripContentId.isNull());
}

// The cell data keeps each cell's overrides of its format and borders: its alignment, and the
// border bits of each edge whichever of the two cells sharing it holds the border; not the text
// height of its content.
TEST_F(TableRoundTripSaveTest, TheCellDataKeepsFormatAndBorderOverrides) {
  QvDbTablePtr table = savedTable(0, 23, 0, [](QvDbTableImpl& impl) {
    QvCmColor red;
    red.setColorIndex(1);
    impl.assignLegacyCellEdgeColor(1, 0, kQvTableEdgeTop, red);
    impl.assignLegacyCellAlignment(0, 0, 9);
    impl.assignLegacyCellTextHeight(0, 0, 7.5);
  });
  const QvRoundTripItems items(table.get());
  const std::size_t marker = items.findKey(QvString(u"ACAD_ROUNDTRIP_PRE2007_TABLECELL"));
  ASSERT_NE(marker, QvRoundTripItems::npos);
  QvSmartPtr<QvDbDataTable> data(items.at(marker + 1)->getObjectId(database_.get()).safeOpenObject(kQvDbForRead));
  ASSERT_TRUE(data);
  const auto bit = [](std::int32_t key) { return QvDbTableCell::overrideBitOfKey(key); };
  const std::uint32_t expected[] = {bit(130) | bit(qvLegacyEdgePropertyKey(kQvTableEdgeBottom, 0)), 0,
                                    bit(qvLegacyEdgePropertyKey(kQvTableEdgeTop, 0)), 0};
  for (std::uint32_t row = 0; row < 4; ++row)
    EXPECT_EQ(std::uint32_t(data->cell(row, 1)->int32Value()), expected[row]) << row;
  EXPECT_NE(table->tableImpl()->cellAt(0, 0)->overrideFlags & bit(135), 0u) << "the record keeps its text height";
}

// A table with a section its file gave keeps it as it came: nothing is made twice.
TEST_F(TableRoundTripSaveTest, SectionsTheTableHoldsAreNotMadeAgain) {
  QvDbTablePtr table = savedTable(0, 23);
  const QvDbObjectId content = table->tableImpl()->roundTripContentId;
  table->objectId().stub()->clearFlags(kQvStubVisited);
  table->impl()->prepareForSave(table.get(), 0, 23);
  EXPECT_EQ(table->tableImpl()->roundTripContentId, content);
  EXPECT_EQ(keysOf(*table).size(), 3u);
}

// After a load the table's content is a copy of the one its 2008 section names, completed
// from the cell records: a value cell whose text the copy's check value matches takes the
// record's value (its format with it), also as a payload of another kind shown as the record
// shows it; a cell edited since takes the record's text. A copy of another grid, or a table
// without the section, gets a content made from its records; a section naming another kind of
// object leaves the content as it was.
TEST_F(TableRoundTripSaveTest, TheLoadTakesTheContentCopyCompletedFromTheCells) {
  QvDbTablePtr table = add<QvDbTable>();
  const auto loaded = [this](bool resized) {
    QvDbTablePtr table = savedTable(0, 23);
    QvDbTableImpl& impl = *table->tableImpl();
    {
      // The copy as a file before 2007 keeps it: values without their format or display text,
      // with the check values of the texts the cells show.
      QvDbTableContentPtr copy(impl.roundTripContentId.safeOpenObject(kQvDbForWrite));
      copy->assignText(0, 1, QvString(u"b"));
      QvValuePtr shown = qvNewValue();
      shown->setDouble(qvTextChecksum(QvString(u"B")));
      copy->assignCustomEntry(0, 1, QvString(kQvCellChecksumKey), shown);
      QvValuePtr half = qvNewValue();
      half->setDouble(0.5);
      copy->assignValue(1, 0, half);
      if (resized) copy->resizeGrid(3, 2);
    }
    QvDbTableCell& formatted = *impl.cellAt(0, 1);
    formatted.value->setFormat(QvString(u"%tc1"));
    formatted.value->formatDisplayText();
    impl.cellAt(1, 1)->setText(QvString(u"edited"));
    impl.content = QvDbTableContentPtr();
    impl.convertForVersion(table.get(), 0, 23);
    return table;
  };
  {
    QvDbTablePtr taken = loaded(false);
    QvDbTableImpl& impl = *taken->tableImpl();
    ASSERT_TRUE(impl.content);
    EXPECT_TRUE(impl.content->objectId().isNull()) << "a copy, not the saved object";
    EXPECT_EQ(impl.content->formatStringOfContent(0, 1), QvString());
    EXPECT_EQ(impl.content->valueOfContent(0, 1)->format(), QvString(u"%tc1"));
    EXPECT_EQ(impl.content->displayText(0, 1), QvString(u"B"));
    const QvValuePtr half = impl.content->valueOfContent(1, 0);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->dataType(), kQvValueReal) << "the copy's payload stays";
    EXPECT_EQ(half->displayText(), QvString(u"c"));
    EXPECT_EQ(impl.content->displayText(1, 1), QvString(u"edited"));
    const QvValuePtr check = impl.content->customEntryValue(1, 1, QvString(kQvCellChecksumKey));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->realValue(), qvTextChecksum(QvString(u"edited")));
  }
  {
    QvDbTablePtr made = loaded(true);
    QvDbTableImpl& impl = *made->tableImpl();
    ASSERT_TRUE(impl.content);
    EXPECT_EQ(impl.content->rowTotal(), 2);
    EXPECT_EQ(impl.content->valueOfContent(1, 0)->dataType(), kQvValueText);
    EXPECT_EQ(impl.content->displayText(1, 1), QvString(u"edited"));
  }
  QvDbTablePtr plain = savedTable(1, 23);
  QvDbTableImpl& plainImpl = *plain->tableImpl();
  plainImpl.content = QvDbTableContentPtr();
  plainImpl.convertForVersion(plain.get(), 0, 23);
  ASSERT_TRUE(plainImpl.content);
  EXPECT_EQ(plainImpl.content->displayText(0, 1), QvString(u"b"));

  QvResBufChainBuilder chain;
  chain.addKey(QvString(u"ACAD_ROUNDTRIP_2008_TABLE_ENTITY"), 360)->setObjectId(add<QvDbXrecord>()->objectId());
  qvAppendRoundTripItems(table.get(), chain.take());
  QvDbTableImpl& wrongImpl = *table->tableImpl();
  EXPECT_NO_THROW(wrongImpl.convertForVersion(table.get(), 0, 23));
  EXPECT_FALSE(wrongImpl.content && wrongImpl.content->rowTotal() > 0);
}

// An object's record as a copy filer writes it: what a copy of it holds.
std::vector<std::uint8_t> copiedRecord(const QvDbObject& object) {
  QvStaticRxObject<QvDbDwgCopyFilerForClone> filer;
  filer.setDatabase(object.database());
  object.writeDwgRecord(&filer);
  std::vector<std::uint8_t> bytes(std::size_t(filer.length()));
  filer.seek(0, kQvSeekFromStart);
  if (!bytes.empty()) filer.readBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

// The content a load takes is the copy of the 2008 section's content as the load found it,
// completed from the cell records as they were then, in the table's database: what the
// section's content and the records hold by the time the content is first asked for changes
// nothing of it. A content put in place before that is the one the table keeps.
TEST_F(TableRoundTripSaveTest, TheContentTakenIsTheCopyOfTheLoad) {
  const auto loaded = [this](QvDbTableContentPtr& expected) {
    QvDbTablePtr table = savedTable(0, 23);
    QvDbTableImpl& impl = *table->tableImpl();
    impl.cellAt(1, 1)->setText(QvString(u"edited"));
    impl.content = QvDbTableContentPtr();
    impl.convertForVersion(table.get(), 0, 23);
    expected = QvDbTableContent::newInstance();
    expected->assignFrom(QvDbTableContentPtr(impl.roundTripContentId.safeOpenObject(kQvDbForRead)).get());
    impl.completeContentCopy(*expected);
    {
      QvDbTableContentPtr saved(impl.roundTripContentId.safeOpenObject(kQvDbForWrite));
      saved->assignText(0, 1, QvString(u"changed"));
      saved->assignColumnWidth(0, 40.0);
    }
    impl.cellAt(1, 0)->setText(QvString(u"edited later"));
    impl.cellAt(0, 0)->value->setDouble(7.0);
    return table;
  };
  QvDbTableContentPtr expected;
  QvDbTablePtr table = loaded(expected);
  QvDbTableImpl& impl = *table->tableImpl();
  ASSERT_TRUE(impl.content);
  EXPECT_EQ(copiedRecord(*impl.content), copiedRecord(*expected));
  EXPECT_EQ(impl.content->displayText(1, 1), QvString(u"edited"));
  EXPECT_EQ(impl.content->displayText(0, 1), QvString(u"b"));
  EXPECT_EQ(impl.content->database(), database_.get());
  EXPECT_TRUE(impl.content->objectId().isNull());

  QvDbTablePtr replaced = loaded(expected);
  QvDbTableImpl& replacedImpl = *replaced->tableImpl();
  const QvDbTableContentPtr own = QvDbTableContent::newInstance();
  replacedImpl.content = own;
  EXPECT_EQ(replacedImpl.content.get(), own.get());
}

// Memory running out while the copy is read back, when the content is first asked for: at each
// allocation of the read-back in turn, either the copy comes out quietly, the records kept in
// step as the load left them, or the table keeps the content and the records in step it held
// before the load and the host hears of it once (a later use takes that content without a
// word); the second happens at least once.
TEST_F(TableRoundTripSaveTest, ACopyThatFailsToReadBackLeavesTheEarlierContent) {
  QvStaticRxObject<RecordingServices> services;
  database_->setAppServices(&services);
  struct Loaded {
    QvDbTablePtr table;
    QvDbTableContentPtr earlier;
    std::vector<std::uint8_t> recordsBefore;
  };
  const auto loaded = [this] {
    Loaded made{savedTable(0, 23), QvDbTableContent::newInstance(), {}};
    QvDbTableImpl& impl = *made.table->tableImpl();
    impl.content = made.earlier;
    impl.keepRecordsInStep();
    made.recordsBefore = impl.recordsInStepWithContent;
    impl.cellAt(1, 1)->setText(QvString(u"edited"));
    impl.convertForVersion(made.table.get(), 0, 23);
    return made;
  };
  // The allocations of a read-back that succeeds.
  const Loaded sound = loaded();
  const std::int64_t before = qvMemAllocationCount();
  ASSERT_NE(sound.table->tableImpl()->content.get(), sound.earlier.get());
  const std::int64_t allocations = qvMemAllocationCount() - before;
  ASSERT_TRUE(services.warnings.empty());
  int failures = 0;
  for (std::int64_t skip = 0; skip < allocations; ++skip) {
    SCOPED_TRACE(skip);
    const Loaded failed = loaded();
    QvDbTableImpl& impl = *failed.table->tableImpl();
    const std::vector<std::uint8_t> recordsAfter = impl.recordsInStepWithContent;
    ASSERT_NE(recordsAfter, failed.recordsBefore) << "the load keeps the records as they are now";
    ASSERT_TRUE(services.warnings.empty()) << "the load reads nothing back";
    QvDbTableContent* taken = nullptr;
    {
      const QvFailingAllocation failing(static_cast<int>(skip));
      taken = impl.content.get();
    }
    if (taken != failed.earlier.get()) {
      EXPECT_NE(taken, nullptr);
      EXPECT_EQ(impl.recordsInStepWithContent, recordsAfter);
      EXPECT_TRUE(services.warnings.empty());
      continue;
    }
    ++failures;
    EXPECT_EQ(impl.recordsInStepWithContent, failed.recordsBefore);
    EXPECT_EQ(impl.content.get(), failed.earlier.get());
    EXPECT_EQ(services.warnings, std::vector<std::u16string>{u"Out of memory"});
    services.warnings.clear();
  }
  EXPECT_GT(failures, 0);
  database_->setAppServices(nullptr);
}

// Cell data kept without a 2008 section goes once the load has given it back: the xrecord and
// the extension dictionary it leaves empty are gone. With a 2008 section the xrecord stays for
// the next save to write back.
TEST_F(TableRoundTripSaveTest, CellDataAloneIsDroppedOnceGivenBack) {
  for (const bool with2008 : {false, true}) {
    SCOPED_TRACE(with2008);
    QvDbTablePtr table = savedTable(0, 23);
    QvDbTableImpl& impl = *table->tableImpl();
    if (!with2008) {
      QvRoundTripItems items(table.get());
      const std::size_t head = items.findKey(QvString(u"ACAD_ROUNDTRIP_2008_TABLE_ENTITY"));
      ASSERT_EQ(head, 0u);
      items.erase(head, items.nextMarker(head + 1) - head);
      items.store();
    }
    impl.cellAt(0, 0)->extraValue = 0;
    impl.convertForVersion(table.get(), 0, 23);
    EXPECT_EQ(impl.cellAt(0, 0)->extraValue, 17);
    const bool kept = !table->extensionDictionary().isNull() && !table->extensionDictionary().isErased() &&
                      table->xrecordInExtensionDictionary(QvString(kQvRoundTripXrecordName), false);
    EXPECT_EQ(kept, with2008);
  }
}

}  // namespace
