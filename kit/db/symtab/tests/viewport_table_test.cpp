// The viewport table: records share names, "*Active" (any case) names the active viewport and
// makeRecordActive moves a record to the front; and what saves in older versions prepare for
// the round-trip xrecords of viewport and view records and of the table.
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/db/symtab/tests/vport_fixture.h"
#include "kit/rx/common_messages.h"

namespace {

// Each test starts with an empty viewport table that is resident in the database. The table stays
// open through viewports_ for the whole test, while its records are reached by id and opened when
// they are needed.
class VportTable : public VportTest {
 protected:
  void SetUp() override {
    VportTest::SetUp();
    viewports_ = QvDbViewportTable::newInstance();
    database_->addObject(viewports_.get());
  }
  void TearDown() override {
    // Lets go of the table before the base class unregisters the table and record classes.
    viewports_ = nullptr;
    VportTest::TearDown();
  }
  // Builds a record with vportNew(), sets its rectangle and hands it to the table. The default
  // rectangle is the unit square, so records added by name alone share one rectangle. An empty
  // name ends in an exception, not a null id.
  QvDbObjectId vportAdd(const char16_t* name, QvGePoint2d low = {0, 0}, QvGePoint2d high = {1, 1}) {
    QvDbViewportTableRecordPtr record = vportNew(name);
    record->viewportImpl()->lowerLeft = low;
    record->viewportImpl()->upperRight = high;
    return viewports_->addRecord(record.get());
  }
  QvDbViewportTableRecordPtr vportOpen(QvDbObjectId id) {
    return QvDbViewportTableRecordPtr(id.safeOpenObject(kQvDbForWrite).get());
  }
  // "code:text" for markers, "code" for values.
  static std::vector<std::string> vportItems(const QvResBufPtr& chain) {
    std::vector<std::string> items;
    for (QvResBufPtr item = chain; !item.isNull(); item = item->next()) {
      std::string text = std::to_string(item->typeCode());
      // Only the marker texts are kept. For values the code alone is listed, so comparisons check
      // the order and kind of the items and not what they hold.
      if (item->typeCode() == 102) text += ":" + symtabNarrow(item->getString());
      items.push_back(text);
    }
    return items;
  }
  QvSmartPtr<QvDbViewportTable> viewports_;
};

TEST_F(VportTable, ActiveRecordIsTheFirstLiveOneNamedActiveInAnyCase) {
  // With no records at all the answer is a null id, not an exception.
  EXPECT_TRUE(viewports_->activeRecordId().isNull());
  const QvDbObjectId other = vportAdd(u"Quad");
  const QvDbObjectId first = vportAdd(u"*ACTIVE");
  const QvDbObjectId second = vportAdd(u"*Active");
  // Three spellings of the same name, added in a known order, let the test tell "first in the
  // table" from "first in the index".
  const QvDbObjectId third = vportAdd(u"*active");
  EXPECT_EQ(viewports_->tableImpl()->items().size(), 4u) << "equal names all kept";
  EXPECT_EQ(viewports_->activeRecordId(), first);
  EXPECT_EQ(erase(first), 0u);
  EXPECT_EQ(viewports_->activeRecordId(), second);
  // The two searches differ: with the first record erased, activeRecordId() gives the second, the
  // earliest live one, while lookup by name gives the third, the latest added.
  EXPECT_EQ(viewports_->lookupRecordId(u"*active"), third) << "the newest comes first in the index";
  EXPECT_EQ(qvCodeThrownBy([&] { vportAdd(u""); }), eQvEmptyRecordName);
  EXPECT_NE(other, second);
}

TEST_F(VportTable, MakeRecordActiveMovesARecordOfThisTableToTheFront) {
  vportAdd(u"Quad");
  const QvDbObjectId first = vportAdd(u"*Active");
  const QvDbObjectId second = vportAdd(u"*Active");
  // A copy of the ids in table order, so that any move shows up in the comparison.
  const std::vector<QvDbObjectId> before = viewports_->tableImpl()->items();
  viewports_->makeRecordActive(first);
  EXPECT_EQ(viewports_->tableImpl()->items(), before) << "already active: nothing moves";
  viewports_->makeRecordActive(second);
  EXPECT_EQ(viewports_->activeRecordId(), second);
  EXPECT_EQ(viewports_->tableImpl()->items().front(), second);
  // The record is moved, not copied: three records went in and three remain.
  EXPECT_EQ(viewports_->tableImpl()->items().size(), 3u);

  QvSmartPtr<QvDbViewportTable> another = QvDbViewportTable::newInstance();
  database_->addObject(another.get());
  // The stranger is also called "*Active", the default name of vportNew(), so it is refused for
  // belonging to another table and not for its name.
  const QvDbObjectId stranger = another->addRecord(vportNew().get());
  EXPECT_EQ(qvCodeThrownBy([&] { viewports_->makeRecordActive(stranger); }), eQvKeyNotFound);
  // The refused call leaves the active record as it was.
  EXPECT_EQ(viewports_->activeRecordId(), second);
}

TEST_F(VportTable, RenamingToANameInUseKeepsBothRecords) {
  const QvDbObjectId a = vportAdd(u"A");
  const QvDbObjectId b = vportAdd(u"B");
  // The record is opened in a temporary that ends with this statement, so no write access is left
  // open when the names are read below.
  vportOpen(b)->setRecordName(u"A");
  EXPECT_EQ(qvRecordNameOfId(a), QvString(u"A"));
  EXPECT_EQ(qvRecordNameOfId(b), QvString(u"A"));
  // Two records now answer to "A", so the test asks only that one is found and not which.
  EXPECT_FALSE(viewports_->lookupRecordId(u"A").isNull());
  EXPECT_TRUE(viewports_->lookupRecordId(u"B").isNull()) << "the index was sorted again";
}

TEST_F(VportTable, SavesPrepareRecordAndTableBlocksByVersion) {
  const QvDbObjectId style = vportSomeObject(u"Style");
  const QvDbObjectId id = vportAdd(u"*Active");
  // The record block is prepared from the record alone, but the table block needs a record with
  // something to tell, here a visual style.
  vportOpen(id)->viewportImpl()->visualStyleId = style;
  // The two blocks cover different versions: of those listed, the record has one at 19 and 21, the
  // table at 21, 23 and 25. Only 21 has both, and from 26 on there is neither.
  const struct {
    int version;
    bool recordBlock, tableBlock;
  } cases[] = {{16, false, false}, {19, true, false}, {21, true, true}, {23, false, true},
               {25, false, true},  {26, false, false}, {27, false, false}, {29, false, false}};
  QvDbViewportTableRecordPtr record = vportOpen(id);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(!qvViewportRecordRoundTrip(record.get(), 0, c.version).isNull(), c.recordBlock);
    EXPECT_EQ(!qvViewportTableRoundTrip(viewports_.get(), c.version).isNull(), c.tableBlock);
  }
  EXPECT_TRUE(qvViewportRecordRoundTrip(record.get(), 1, 21).isNull()) << "DWG files only";
  record->viewportImpl()->renderMode = 2;
  // The UCS part comes first and the view part second, each opened by its own 102 marker.
  EXPECT_EQ(vportItems(qvViewportRecordRoundTrip(record.get(), 0, 21)),
            (std::vector<std::string>{"102:UCS", "74", "71", "10", "10", "10", "146", "79",
                                      "102:VIEW", "281"}));
}

TEST_F(VportTable, TableBlockHasOneEntryPerRectangleAndOnlyWhatOpens) {
  const QvDbObjectId style = vportSomeObject(u"Style");
  const QvDbObjectId sun = vportSomeObject(u"Sun");
  const QvDbObjectId first = vportAdd(u"*Active");
  // The first two records have the same rectangle and the third its own, so three records give two
  // groups of entries.
  const QvDbObjectId same = vportAdd(u"*Active");
  const QvDbObjectId quarter = vportAdd(u"*Active", {0.25, 0}, {1, 0.5});
  vportOpen(first)->viewportImpl()->visualStyleId = style;
  vportOpen(same)->viewportImpl()->visualStyleId = style;
  // This sun is on the second record of a shared rectangle. No SUNID entry for the unit square is
  // expected below, because the first record already speaks for that rectangle.
  vportOpen(same)->viewportImpl()->sunId = sun;
  vportOpen(quarter)->viewportImpl()->sunId = sun;
  // The marker carries the rectangle with three decimals, low corner then high corner: (0.25, 0)
  // to (1, 0.5) gives 0.250_0.000_1.000_0.500.
  const std::string p = "102:VTR_0.000_0.000_1.000_1.000_";
  const std::string q = "102:VTR_0.250_0.000_1.000_0.500_";
  EXPECT_EQ(vportItems(qvViewportTableRoundTrip(viewports_.get(), 23)),
            (std::vector<std::string>{p + "VISUALSTYLE", "340", p + "GRIDDISPLAY", "70",
                                      p + "GRIDMAJOR", "70", p + "DEFAULTLIGHTING", "280",
                                      p + "DEFAULTLIGHTINGTYPE", "70", p + "BRIGHTNESS", "141",
                                      p + "CONTRAST", "142", q + "SUNID", "360"}));
  EXPECT_EQ(erase(sun), 0u);
  // The full list has 16 items, 14 for the unit square and 2 for the sun of the other rectangle.
  // Erasing the sun takes away those 2.
  EXPECT_EQ(vportItems(qvViewportTableRoundTrip(viewports_.get(), 23)).size(), 14u)
      << "an erased sun does not open";
}

TEST_F(VportTable, SavingAsVersion27FromAnOlderFileSetsTheAmbientColour) {
  const QvDbObjectId id = vportAdd(u"*Active");
  // For a file that began as 29 the colour 3 stays. For one that began as 23, which is below 27,
  // the save replaces it with 250.
  for (int original : {29, 23}) {
    database_->databaseImpl()->originalVersion = original;
    QvDbViewportTableRecordPtr record = vportOpen(id);
    // Set again on each pass, so that a result left by one pass cannot pass for that of the next.
    record->viewportImpl()->ambientColor.setColorIndex(3);
    record->viewportImpl()->prepareForSave(record.get(), 0, 27);
    EXPECT_EQ(record->viewportImpl()->ambientColor.colorIndex(), original < 27 ? 250 : 3);
  }
}

TEST_F(VportTable, ViewRecordsPrepareTheirRoundTripUpTo25AndTheUcsUpTo21) {
  // The view is never added to a table or database; its round-trip data comes from its own fields.
  QvDbViewTableRecordPtr view = QvDbViewTableRecord::newInstance();
  EXPECT_TRUE(qvViewRecordRoundTrip(view.get(), 0, 23).isNull()) << "nothing away from its default";
  // Each of these three fields adds one marker and one value, in the order listed in common.
  view->namedViewImpl()->cameraPlottable = true;
  view->namedViewImpl()->backgroundId = vportSomeObject(u"Background");
  view->namedViewImpl()->sunId = vportSomeObject(u"Sun");
  const std::vector<std::string> common{"102:CAMERAPLOTTABLE", "70", "102:BACKGROUND", "330",
                                        "102:SUNID", "360"};
  std::vector<std::string> old = common;
  // At version 21 the UCS and view parts follow the common items. The UCS part starts with a
  // single 72, where that of a viewport record has 74 and 71.
  old.insert(old.end(), {"102:UCS", "72", "10", "10", "10", "146", "79", "102:VIEW", "281"});
  EXPECT_EQ(vportItems(qvViewRecordRoundTrip(view.get(), 0, 23)), common);
  EXPECT_EQ(vportItems(qvViewRecordRoundTrip(view.get(), 0, 25)), common);
  EXPECT_EQ(vportItems(qvViewRecordRoundTrip(view.get(), 0, 21)), old);
  EXPECT_TRUE(qvViewRecordRoundTrip(view.get(), 0, 27).isNull());
  // As with viewport records, a second argument of 1 gives no block, even at a version that
  // otherwise has the longest one.
  EXPECT_TRUE(qvViewRecordRoundTrip(view.get(), 1, 21).isNull());
}

}  // namespace
