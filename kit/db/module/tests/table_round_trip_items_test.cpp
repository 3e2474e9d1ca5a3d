// What the after-load steps of table records do with a round-trip xrecord they find: their own
// items leave it, items of others stay, and damaged items are refused or dropped as each
// record's reader says.
#include <string>
#include <vector>

#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/view_table_record.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using Items = std::vector<std::string>;

QvResBufPtr textItem(int code, const char16_t* text) {
  QvResBufPtr item = QvResBuf::create(code);
  item->setString(QvString(text));
  return item;
}
QvResBufPtr shortItem(int code, std::int16_t value) { return qvNewResBufInt16(code, value); }

class TableRoundTripItemsTest : public KwriteTest {
 protected:
  // A record of table, in the database, whose round-trip xrecord holds items.
  template <class Record>
  QvSmartPtr<Record> recordWithItems(QvDbObjectId table, const char16_t* name, const std::vector<QvResBufPtr>& items) {
    QvSmartPtr<Record> record = Record::newInstance();
    kwriteRecord(table, record.get(), name);
    for (std::size_t i = 0; i + 1 < items.size(); ++i) items[i]->setNext(items[i + 1].get());
    QvDbXrecordPtr xrecord(record->openOrCreateXrecord(u"ACAD_XREC_ROUNDTRIP", -1));
    xrecord->assignData(items.front().get());
    return record;
  }
  // The items left in object's round-trip xrecord as "code:text" (numbers for 16-bit values);
  // none when the extension dictionary is gone.
  static Items itemsLeft(QvDbObject* object) {
    Items left;
    if (object->extensionDictionary().isNull()) return left;
    QvDbXrecordPtr xrecord(object->xrecordInExtensionDictionary(u"ACAD_XREC_ROUNDTRIP", false));
    if (!xrecord) return {"no xrecord"};
    for (QvResBufPtr item = xrecord->dataAsResBufChain(); item; item = item->next()) {
      const bool text = item->typeCode() < 10 || item->typeCode() == 102 || item->typeCode() == 1000;
      left.push_back(std::to_string(item->typeCode()) + ":" +
                     (text ? std::string(item->getString().narrowText()) : std::to_string(item->getInt16())));
    }
    return left;
  }
};

}  // namespace

TEST_F(TableRoundTripItemsTest, LayerTakesItsPairsLeavesOthersAndRefusesAKeyWithoutItsValue) {
  kwriteBuild();
  auto layer = recordWithItems<QvDbLayerTableRecord>(
      database_->layerTableId(), u"Lit",
      {textItem(102, u"OTHER"), shortItem(70, 9), textItem(102, u"LINEWEIGHT"), QvResBuf::create(280),
       textItem(102, u"COLORACI"), shortItem(70, 5)});
  layer->layerImpl()->convertForVersion(layer.get(), 0, kQvDwgVersionR2000);
  EXPECT_EQ(layer->color().colorIndex(), 5);
  EXPECT_EQ(itemsLeft(layer.get()), (Items{"102:OTHER", "70:9"}));

  auto damaged = recordWithItems<QvDbLayerTableRecord>(database_->layerTableId(), u"Damaged",
                                                       {textItem(102, u"PLOTBIT"), textItem(1, u"not a flag")});
  EXPECT_EQ(qvCodeThrownBy([&] { damaged->layerImpl()->convertForVersion(damaged.get(), 0, kQvDwgVersionR2000); }),
            eQvInvalidResBuf);
}

TEST_F(TableRoundTripItemsTest, ViewDropsADamagedUcsBlockAndStillTakesTheKeysAfterIt) {
  kwriteBuild();
  auto view = recordWithItems<QvDbViewTableRecord>(
      database_->viewTableId(), u"Camera",
      {textItem(102, u"UCS"), shortItem(72, 1), textItem(1, u"no origin"), textItem(102, u"Cameraplottable"),
       shortItem(70, 1), textItem(102, u"vIEW"), shortItem(70, 4)});
  view->namedViewImpl()->convertForVersion(view.get(), 0, kQvDwgVersionR2000);
  EXPECT_TRUE(view->namedViewImpl()->cameraPlottable) << "the key's first letter as written, the rest in any case";
  EXPECT_EQ(itemsLeft(view.get()), (Items{"102:vIEW", "70:4"})) << "a key whose first letter differs is not the view's";
}

TEST_F(TableRoundTripItemsTest, DimensionStyleTakesItsSectionsAndSkipsPairsOfAnotherCode) {
  kwriteBuild();
  auto style = recordWithItems<QvDbDimStyleTableRecord>(
      database_->dimStyleTableId(), u"Metric",
      {textItem(102, u"OTHERSECTION"), shortItem(70, 3), textItem(102, u"acadr2010roundtrip"),
       textItem(1000, u"DSTYLE"), textItem(1002, u"{"), shortItem(1070, 297), qvNewResBufDouble(40, 12.5),
       shortItem(1070, 295), shortItem(70, 9), shortItem(1070, 999), shortItem(70, 1), textItem(1002, u"}")});
  style->dimStyleImpl()->convertForVersion(style.get(), 0, kQvDwgVersionR2000);
  EXPECT_EQ(style->dimStyleImpl()->dimmzf, 12.5);
  EXPECT_EQ(style->dimStyleImpl()->dimaltmzf, 100.0) << "a value item of another code is passed over";
  EXPECT_EQ(itemsLeft(style.get()), (Items{"102:OTHERSECTION", "70:3"}));
}

// The save's preparation is not taken back yet, so a second save of the same database meets the
// groups the first added: its groups replace theirs, and the groups of others stay.
TEST_F(TableRoundTripItemsTest, ASecondSaveReplacesTheGroupsTheFirstLeft) {
  kwriteBuild();
  const QvDbObjectId id = recordWithItems<QvDbLayerTableRecord>(database_->layerTableId(), u"Lit",
                                                                {textItem(102, u"OTHER"), shortItem(70, 9)})
                             ->objectId();
  QvDbLayerTableRecordPtr layer(id.safeOpenObject(kQvDbForWrite));
  for (int save = 0; save < 2; ++save) {
    QvResBufChainBuilder chain;
    chain.addKey(QvString(u"LINEWEIGHT"), 70)->setInt16(std::int16_t(5 + save));
    chain.addKey(QvString(u"PLOTBIT"), 70)->setInt16(0);
    qvAppendRoundTripItems(layer.get(), chain.take());
  }
  EXPECT_EQ(itemsLeft(layer.get()), (Items{"102:OTHER", "70:9", "102:LINEWEIGHT", "70:6", "102:PLOTBIT", "70:0"}));
}
