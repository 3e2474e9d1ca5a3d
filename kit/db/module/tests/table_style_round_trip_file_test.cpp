// Table styles through files before 2010, whose form holds three row records without their
// data types, formats, margins or further records: the save keeps those in the style's
// extension dictionary (a cell style map named in the recompose list, and before 2007 a
// round-trip section), the load takes them back, and a file without them gets the values the older form
// stood for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/objects/styles/recompose_list.h"
#include "kit/db/objects/styles/table_style.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

constexpr int kR2000 = 23;
constexpr int kR2004 = 25;
constexpr int kR2007 = 27;

class TableStyleRoundTripTest : public KwriteTest {
 protected:
  static QvDbTableStyleSmartPtr styleNamed(QvDbDatabase& database, const char16_t* name, QvDbOpenMode mode) {
    QvDbDictionaryPtr styles(database.tableStyleDictionaryId().safeOpenObject(kQvDbForRead));
    return QvDbTableStyleSmartPtr::cast(styles->openEntry(QvString(name), mode).get());
  }
  // A style "Mine" with values the older form drops: data types, a format, margins, a fourth
  // record.
  static void addSample(QvDbDatabase& database) {
    QvDbTableStyleSmartPtr style = QvDbTableStyle::newInstance();
    style->addToDatabase(&database, QvString(u"Mine"));
    style->applyDatabaseDefaults(&database);
    style->setRowDataType(8, 2, kQvTableDataRow);
    style->setRowFormat(QvString(u"%lu2%pr3"), kQvTableHeaderRow);
    auto& records = style->styleImpl()->cellStyles;
    records[1].margins = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    records[1].marginsPresent = 1;
    QvCellStyleRecord extra;
    extra.name = QvString(u"Extra");
    extra.id = 101;
    extra.textHeight = 0.7;
    extra.formatPresent = 1;
    records.push_back(extra);
  }
  static int listedTimes(QvDbDatabase& database, QvDbObjectId id) {
    QvDbDictionaryPtr named(database.namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
    const QvDbObjectPtr list = named->openEntry(QvString(u"ACDB_RECOMPOSE_DATA"), kQvDbForRead);
    if (!list) return 0;
    int times = 0;
    for (QvResBufPtr item = qvXrecordItems(list.get()); item; item = item->next())
      if (item->typeCode() == 330 && item->getHandle() == id.handle()) ++times;
    return times;
  }
  static QvDbObjectPtr extensionEntry(QvDbObject& object, const char16_t* name) {
    const QvDbObjectPtr opened = object.extensionDictionary().openObject(kQvDbForRead);
    const QvDbDictionaryPtr extension = QvDbDictionaryPtr::cast(opened.get());
    return extension ? extension->openEntry(QvString(name), kQvDbForRead) : QvDbObjectPtr();
  }
};

TEST_F(TableStyleRoundTripTest, AnR2000FileKeepsEveryRecordAndItsValues) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  addSample(*database);
  std::vector<std::uint8_t> bytes = kwriteBytes(*database, kR2000);
  std::string dump;
  ASSERT_EQ(kwriteToolkitCheck(bytes, "table-style-round-trip.dwg", &dump), 0) << dump;
  ASSERT_EQ(kwriteRunHctdump(kwriteSaved(bytes, "table-style-round-trip-dump.dwg"), &dump), 0) << dump;
  for (const char* expected : {"ACAD_ROUNDTRIP_PRE2007_TABLESTYLE", "ACAD_ROUNDTRIP_2008_TABLESTYLE_CELLSTYLEMAP",
                               "ACDB_RECOMPOSE_DATA"})
    EXPECT_NE(dump.find(expected), std::string::npos) << expected;

  for (const bool partial : {false, true}) {
    SCOPED_TRACE(partial);
    QvDbDatabasePtr read = qvCreateDatabase(nullptr, false, 0);
    read->readFile(QvFlatMemStream::newStream(bytes.data(), bytes.size()).get(), partial);
    QvDbTableStyleSmartPtr style = styleNamed(*read, u"Mine", kQvDbForRead);
    ASSERT_TRUE(style);
    ASSERT_EQ(style->cellStyleCount(), 4);
    std::int32_t dataType = 0, unitType = 0;
    style->rowDataType(kQvTableDataRow, dataType, unitType);
    EXPECT_EQ(dataType, 8);
    EXPECT_EQ(unitType, 2);
    EXPECT_EQ(style->rowFormat(kQvTableHeaderRow), QvString(u"%lu2%pr3"));
    const auto& records = style->styleImpl()->cellStyles;
    EXPECT_DOUBLE_EQ(records[1].margins[5], 0.6);
    EXPECT_EQ(records[3].name, QvString(u"Extra"));
    EXPECT_DOUBLE_EQ(records[3].textHeight, 0.7);
    EXPECT_EQ(listedTimes(*read, style->objectId()), 1);
    style.release();
    // A save of what was read in its own version rewrites the entries where they stand.
    EXPECT_EQ(kwriteBytes(*read, kR2000), kwriteBytes(*read, kR2000));
  }
}

// A 2007 file's form holds no more than the older one: its records come back from the map.
TEST_F(TableStyleRoundTripTest, AnR2007FileKeepsEveryRecordInTheMap) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  addSample(*database);
  std::vector<std::uint8_t> bytes = kwriteBytes(*database, kR2007);
  QvDbDatabasePtr read = qvCreateDatabase(nullptr, false, 0);
  read->readFile(QvFlatMemStream::newStream(bytes.data(), bytes.size()).get(), false);
  QvDbTableStyleSmartPtr style = styleNamed(*read, u"Mine", kQvDbForRead);
  ASSERT_TRUE(style);
  ASSERT_EQ(style->cellStyleCount(), 4);
  const auto& records = style->styleImpl()->cellStyles;
  EXPECT_DOUBLE_EQ(records[1].margins[0], 0.1);
  EXPECT_DOUBLE_EQ(records[1].margins[5], 0.6);
  EXPECT_EQ(style->rowFormat(kQvTableHeaderRow), QvString(u"%lu2%pr3"));
  EXPECT_EQ(records[3].name, QvString(u"Extra"));
  EXPECT_DOUBLE_EQ(records[3].textHeight, 0.7);
}

// What a save adds, by version and file kind (a DXF file of 2000 has no place for the map).
TEST_F(TableStyleRoundTripTest, ASaveAddsWhatItsVersionAndFileKindNeed) {
  const struct {
    int version;
    int fileKind;
    bool section;
    bool map;
  } cases[] = {{kR2000, 0, true, true}, {kR2000, 1, false, false}, {kR2004, 1, true, true},
               {kR2007, 0, false, true}, {kR2007, 1, false, true}, {29, 0, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.fileKind);
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
    addSample(*database);
    const QvDbTableStyleSmartPtr style = styleNamed(*database, u"Mine", kQvDbForWrite);
    for (int twice = 0; twice < 2; ++twice) style->styleImpl()->prepareForSave(style.get(), c.fileKind, c.version);
    const QvRoundTripItems items(style.get());
    EXPECT_EQ(items.findKey(QvString(u"ACAD_ROUNDTRIP_PRE2007_TABLESTYLE")) != QvRoundTripItems::npos, c.section);
    if (c.section) EXPECT_EQ(items.size(), 10u) << "one section after two saves";
    EXPECT_EQ(bool(extensionEntry(*style, u"ACAD_ROUNDTRIP_2008_TABLESTYLE_CELLSTYLEMAP")), c.map);
    EXPECT_EQ(listedTimes(*database, style->objectId()), c.map ? 1 : 0);
  }
}

// Without round-trip entries a load composes the records from the older model; a map the
// recompose list does not name is not used, and a section of another key is left alone.
TEST_F(TableStyleRoundTripTest, WithoutUsableEntriesTheRecordsAreComposed) {
  for (const int measurement : {0, 1}) {
    SCOPED_TRACE(measurement);
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
    database->assignMEASUREMENT(measurement);
    addSample(*database);
    const QvDbTableStyleSmartPtr style = styleNamed(*database, u"Mine", kQvDbForWrite);
    style->styleImpl()->prepareForSave(style.get(), 0, kR2000);
    qvRecomposeListRemove(database.get(), style->objectId());
    QvResBufChainBuilder other;
    other.addKey(QvString(u"NEWER"), 70)->setInt16(3);
    qvPrependRoundTripItems(style.get(), other.take());
    style->setRowFillColor(QvCmColor(kQvColorByLayer), kQvTableHeaderRow);
    style->styleImpl()->cellStyles[0].fillColor = QvCmColor(kQvColorByLayer);  // fill off, a colour kept

    style->styleImpl()->convertForVersion(style.get(), 0, kR2004);
    const auto& records = style->styleImpl()->cellStyles;
    ASSERT_EQ(records.size(), 4u) << "the map's fourth record is not taken";
    const double inner = measurement != 0 ? 1.5 : 0.06;
    const double outer = measurement != 0 ? 0.18 : 0.06;
    for (int i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(records[std::size_t(i)].margins[0], inner) << i;
      EXPECT_DOUBLE_EQ(records[std::size_t(i)].margins[5], outer) << i;
    }
    EXPECT_EQ(records[1].marginsPresent, 1) << "kept or set";
    EXPECT_EQ(records[0].marginsPresent, measurement != 0 ? 1 : 0);
    EXPECT_EQ(records[1].propertyFlags, 32768u);
    EXPECT_EQ(records[0].fillColor.colorMethod(), kQvColorNone);
    EXPECT_TRUE(records[2].fillColor.isByLayer());
    EXPECT_DOUBLE_EQ(style->styleImpl()->tableCellStyle.margins[4], outer);
    EXPECT_EQ(QvRoundTripItems(style.get()).at(0)->getString(), QvString(u"NEWER"));
  }
}

}  // namespace
