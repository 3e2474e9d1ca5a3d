// Positions instead of ids: records by table position and back, plot style names by position,
// the small lineweight index of proxy graphics, and the "ACAD" extended data extended in place.
#include "kit/db/symtab/table_index.h"
#include "kit/db/symtab/dictionary_with_default.h"

#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/shared_services.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/tests/dict_test_support.h"
#include "kit/db/symtab/tests/symtab_fixture.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/rx_messages.h"

namespace {

// A database whose layer table holds "0", "Walls" and "Doors" in that order.
class ConstructTableIndex : public SymtabTest {
 protected:
  // Linetype classes are registered but no linetype table is made; the test of the missing table
  // relies on that.
  void SetUp() override {
    SymtabTest::SetUp();
    QvDbLayerTable::registerClass();
    QvDbLayerTableRecord::registerClass();
    QvDbLinetypeTable::registerClass();
    auto layers = QvDbLayerTable::newInstance();
    // The position lookups get only the database, so the table's id has to stand in the database's
    // own field for layers.
    database_->databaseImpl()->layerTableId = database_->addObject(layers.get());
    for (const char16_t* name : {u"0", u"Walls", u"Doors"}) {
      QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
      qvAssignRecordName(layer.get(), name);
      // Ids are kept in the order of adding, so layerIds_[1] is "Walls" and a subscript here is
      // also the expected table position.
      layerIds_.push_back(layers->addRecord(layer.get()));
    }
  }
  void TearDown() override {
    QvDbLinetypeTable::unregisterClass();
    QvDbLayerTableRecord::unregisterClass();
    QvDbLayerTable::unregisterClass();
    SymtabTest::TearDown();
  }
  std::vector<QvDbObjectId> layerIds_;
};

TEST_F(ConstructTableIndex, PositionsFollowFileOrderAndInvalidOnesGiveTheFallback) {
  // The fallback is the id of a table, which can't be mistaken for any of the three layers.
  const QvDbObjectId fallback = tableId_;
  for (std::int16_t at = 0; at < 3; ++at) {
    EXPECT_EQ(qvLayerIdAtIndex(at, database_.get(), fallback), layerIds_[std::size_t(at)]);
    EXPECT_EQ(qvLayerIndexOfId(layerIds_[std::size_t(at)], database_.get()), at);
  }
  // With three layers, 3 is the first position past the end and -1 lies before the start; both
  // give the fallback back. The opposite direction takes no fallback, so an id that is not in the
  // layer table throws instead.
  EXPECT_EQ(qvLayerIdAtIndex(3, database_.get(), fallback), fallback);
  EXPECT_EQ(qvLayerIdAtIndex(-1, database_.get(), fallback), fallback);
  EXPECT_EQ(qvCodeThrownBy([&] { qvLayerIndexOfId(tableId_, database_.get()); }), eQvInvalidKey);
}

// The two directions differ in strictness. Position to id works on whatever symbol table the
// database's linetype field names, while id to position insists on a real linetype table. A null
// table id throws even when the caller passes a fallback, here a null one.
TEST_F(ConstructTableIndex, ATableThatIsMissingOrOfAnotherKindIsAnError) {
  // No linetype table yet: its null id does not open.
  EXPECT_EQ(qvCodeThrownBy([&] { qvLinetypeIdAtIndex(0, database_.get(), QvDbObjectId()); }),
            eQvNullObjectId);
  // The linetype table's id naming the layer table.
  database_->databaseImpl()->linetypeTableId = database_->databaseImpl()->layerTableId;
  // The linetype field now names the layer table, so position 1 gives "Walls".
  EXPECT_EQ(qvLinetypeIdAtIndex(1, database_.get(), QvDbObjectId()), layerIds_[1])
      << "any table serves positions";
  EXPECT_EQ(qvCodeThrownBy([&] { qvLinetypeIndexOfId(layerIds_[0], database_.get()); }),
            eQvNotThatKindOfClass);
}

TEST(ConstructLineWeightIndex, KnownValuesMapBothWaysAndOthersToTheirEdgeValue) {
  // 17 is not a known lineweight and -4 lies below the special values -1 to -3, so both land on
  // index 0. The last row is 65747, whose low 16 bits are 211: it must give 0 and not 23, which
  // shows that the value is not cut to 16 bits before it is looked up.
  const struct {
    std::int32_t lineWeight;
    std::uint8_t index;
  } toIndex[] = {{0, 0},   {5, 1},   {17, 0},  {211, 23}, {200, 22},
                 {-1, 29}, {-2, 30}, {-3, 31}, {-4, 0},   {65536 + 211, 0}};
  for (const auto& c : toIndex)
    EXPECT_EQ(qvLineWeightToIndex(c.lineWeight), c.index) << "lineweight " << c.lineWeight;
  // Indexes 24 and 27 have no lineweight of their own and read as -1, as do 28, 29 and the
  // out-of-range 32 and -1. Only 30 and 31 give -2 and -3, so the special values survive a trip
  // through both functions.
  const struct {
    std::int8_t index;
    std::int32_t lineWeight;
  } fromIndex[] = {{0, 0},   {1, 5},   {23, 211}, {24, -1}, {27, -1}, {28, -1},
                   {29, -1}, {30, -2}, {31, -3},  {32, -1}, {-1, -1}};
  for (const auto& c : fromIndex)
    EXPECT_EQ(qvLineWeightFromIndex(c.index), c.lineWeight) << "index " << int(c.index);
}

TEST_F(ConstructTableIndex, AcadExtendedDataIsStartedOrExtendedBehindItsItems) {
  auto record = newRecord(u"x");
  // The record has no "ACAD" data yet, so the first call must also create the leading 1001 item;
  // the second finds it and appends. The chain becomes 1001 "ACAD", 1070 with 1, 1070 with 2.
  qvSetAppXData(record.get(), qvNewResBufInt16(1070, 1).get());
  qvSetAppXData(record.get(), qvNewResBufInt16(1070, 2).get());
  QvResBufPtr data = record->xData(u"ACAD");
  ASSERT_FALSE(data.isNull());
  EXPECT_EQ(data->typeCode(), 1001);
  EXPECT_EQ(symtabNarrow(data->getString()), "ACAD");
  std::vector<int> values;
  // The walk starts behind the application name, which is not an integer item.
  for (QvResBufPtr item = data->next(); !item.isNull(); item = item->next())
    values.push_back(item->getInt16());
  EXPECT_EQ(values, (std::vector<int>{1, 2})) << "old items first";
}

class ConstructPlotStyleNames : public DictTest {
 protected:
  void SetUp() override {
    DictTest::SetUp();
    QvDbDictionaryWithDefault::registerClass();
  }
  void TearDown() override {
    QvDbDictionaryWithDefault::unregisterClass();
    DictTest::TearDown();
  }
};

TEST_F(ConstructPlotStyleNames, PositionsFollowTheOrderEntriesWereAdded) {
  QvDbDictionaryWithDefaultPtr styles = QvDbDictionaryWithDefault::newInstance();
  const QvDbObjectId stylesId = database_->addObject(styles.get());
  QvDbObjectId ids[3];
  int at = 0;
  // The names are deliberately out of alphabetical order: sorted, "Blue" would be at position 0,
  // but the expected id there is that of "Normal".
  for (const char16_t* name : {u"Normal", u"Red", u"Blue"})
    ids[at++] = styles->putEntry(name, QvDbDictionary::newInstance().get());
  // The default is the second entry, so a lookup that fell back to the first or last entry would
  // be noticed.
  styles->assignDefaultId(ids[1]);
  // The pointer is given up before the lookups, which reach the dictionary through the cached id.
  styles.release();
  database_->databaseImpl()->plotStyleNameDictionaryIdCache = stylesId;
  for (int position = 0; position < 3; ++position)
    EXPECT_EQ(qvPlotStyleNameIdAtIndex(database_.get(), position), ids[position]);
  EXPECT_EQ(qvPlotStyleNameIdAtIndex(database_.get(), 3), ids[1]) << "past the entries: the default";
  EXPECT_EQ(qvPlotStyleNameIdAtIndex(database_.get(), -1), ids[1]);
  // A plain dictionary in its place is refused.
  database_->databaseImpl()->plotStyleNameDictionaryIdCache = dictionaryId_;
  // The plain dictionary gets an entry, so position 0 exists and the error can come only from the
  // dictionary's class.
  dictPut(u"Normal");
  EXPECT_EQ(qvCodeThrownBy([&] { qvPlotStyleNameIdAtIndex(database_.get(), 0); }), eQvNotThatKindOfClass);
}

}  // namespace
