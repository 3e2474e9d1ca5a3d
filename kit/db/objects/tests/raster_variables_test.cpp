// Raster and wipeout variables: image units from INSUNITS, opening with and without an entry in
// the named objects, an entry of another class, frames shown, and their DWG and DXF records.
#include <gtest/gtest.h>

#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/objects/raster_variables.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// These tests check the variables objects both alone and through the drawing's named objects
// dictionary, where they sit under ACAD_IMAGE_VARS and ACAD_WIPEOUT_VARS. The fixture's helpers
// open that dictionary anew on each call, so hasEntry tells what it holds at that moment. Opening
// or even reading the raster variables can add their entry, so a test must check for a missing
// entry before its first such call.
class RasterVariablesTest : public ObjectTest {
 protected:
  QvDbDictionaryPtr namedObjects(QvDbOpenMode mode) {
    return QvDbDictionaryPtr::cast(database_->namedObjectsDictionaryId().safeOpenObject(mode).get());
  }
  bool hasEntry(const char16_t* key) { return namedObjects(kQvDbForRead)->hasName(key); }
};

TEST(ImageUnits, FromInsunits) {
  // Each pair is an INSUNITS value and the image units expected for it. The last two lie just past
  // 20 and just below 0, and give 0.
  const std::pair<std::int32_t, std::int16_t> cases[] = {
      {0, 0}, {1, 5}, {2, 6}, {3, 8},   {4, 1},   {5, 2},   {6, 3},  {7, 4},
      {8, 9}, {9, 10}, {10, 7}, {11, 11}, {15, 15}, {20, 20}, {21, 0}, {-1, 0},
  };
  for (const auto& [insunits, units] : cases) EXPECT_EQ(qvImageUnitsFromInsunits(insunits), units) << insunits;
}

TEST_F(RasterVariablesTest, OpeningForReadMakesMissingRasterVariablesButNoWipeoutVariables) {
  EXPECT_FALSE(QvDbRasterVariables::openForDrawing(nullptr, kQvDbForRead));
  // Must come before the first open: the raster variables take their units from INSUNITS when
  // made, and 4 gives the 1 expected below.
  database_->assignINSUNITS(4);
  ASSERT_FALSE(hasEntry(u"ACAD_IMAGE_VARS"));
  QvDbRasterVariablesPtr raster = QvDbRasterVariables::openForDrawing(database_.get(), kQvDbForRead);
  ASSERT_TRUE(raster);
  EXPECT_FALSE(raster->isWriteEnabled());
  EXPECT_EQ(raster->imageUnits(), 1);
  EXPECT_EQ(raster->imageFrame(), 1);
  EXPECT_EQ(raster->imageSetting71(), 1);
  EXPECT_EQ(namedObjects(kQvDbForRead)->lookupId(u"ACAD_IMAGE_VARS"), raster->objectId());
  const QvDbObjectId made = raster->objectId();
  // Lets go of the object open for read before the same one is opened for write; its id is copied
  // first, as raster is null from here on.
  raster = QvDbRasterVariablesPtr();
  EXPECT_EQ(QvDbRasterVariables::openForDrawing(database_.get(), kQvDbForWrite)->objectId(), made) << "found the second time";

  // The read must come before the write, which adds the entry and would hide that reading adds
  // none.
  EXPECT_FALSE(QvDbWipeoutVariables::openForDrawing(database_.get(), kQvDbForRead));
  EXPECT_FALSE(hasEntry(u"ACAD_WIPEOUT_VARS"));
  QvDbWipeoutVariablesPtr wipeout = QvDbWipeoutVariables::openForDrawing(database_.get(), kQvDbForWrite);
  ASSERT_TRUE(wipeout);
  EXPECT_TRUE(wipeout->isFrameShown());
  EXPECT_TRUE(hasEntry(u"ACAD_WIPEOUT_VARS"));
}

TEST_F(RasterVariablesTest, AnEntryOfAnotherClassIsRefused) {
  for (const char16_t* key : {u"ACAD_IMAGE_VARS", u"ACAD_WIPEOUT_VARS"})
    namedObjects(kQvDbForWrite)->putEntry(key, QvDbXrecord::newInstance().get());
  // A wrong class raises even for read, unlike a missing entry, which gives new raster variables
  // or null wipeout variables.
  EXPECT_EQ(qvCodeThrownBy([&] { QvDbRasterVariables::openForDrawing(database_.get(), kQvDbForRead); }), eQvNotThatKindOfClass);
  EXPECT_EQ(qvCodeThrownBy([&] { QvDbWipeoutVariables::openForDrawing(database_.get(), kQvDbForRead); }), eQvNotThatKindOfClass);
}

TEST_F(RasterVariablesTest, FramesShowOnlyAtOne) {
  QvDbWipeoutVariablesPtr wipeout = add<QvDbWipeoutVariables>();
  // The 2 tells a test for exactly 1 from a test for any value but 0.
  for (const auto& [value, shown] : {std::pair{0, false}, {1, true}, {2, false}}) {
    wipeout->setFrameDisplay(std::int16_t(value));
    EXPECT_EQ(wipeout->isFrameShown(), shown) << value;
  }
}

TEST_F(RasterVariablesTest, ImageFrameShowsAndStoresTheFrameValueAsModes) {
  // Reading makes the raster variables, with the frame shown and plotted.
  EXPECT_EQ(qvImageFrame(database_.get()), 1);
  EXPECT_TRUE(hasEntry(u"ACAD_IMAGE_VARS"));
  const struct {
    std::int16_t mode;
    // Mode 2 is stored as 3, while a stored 2 reads back as mode 1.
    std::int16_t stored;
  } modes[] = {{0, 0}, {1, 1}, {2, 3}};
  for (const auto& m : modes) {
    qvSetImageFrame(database_.get(), m.mode);
    EXPECT_EQ(QvDbRasterVariables::openForDrawing(database_.get(), kQvDbForRead)->imageFrame(), m.stored) << m.mode;
    EXPECT_EQ(qvImageFrame(database_.get()), m.mode);
  }
  // Stored values other than 0 and 3 read as shown and plotted.
  QvDbRasterVariablesPtr raster = add<QvDbRasterVariables>();
  // The pair {3, 2} has to stay last, since the 3 it leaves in raster is checked after the refused
  // modes.
  for (const auto& [stored, mode] : {std::pair{2, 1}, {-1, 1}, {7, 1}, {0, 0}, {3, 2}}) {
    raster->setImageFrame(std::int16_t(stored));
    EXPECT_EQ(raster->imageFrameMode(), mode) << stored;
  }
  // Modes outside 0 to 2 store nothing; a new drawing does not even get the raster variables.
  for (std::int16_t bad : {std::int16_t(3), std::int16_t(-1)}) {
    EXPECT_EQ(qvCodeThrownBy([&] { raster->assignImageFrameMode(bad); }), eQvOutOfRange);
    EXPECT_EQ(qvCodeThrownBy([&] { qvSetImageFrame(database_.get(), bad); }), eQvOutOfRange);
  }
  EXPECT_EQ(raster->imageFrame(), 3);
  // The drawing's own variables are apart from raster and still hold mode 2, the last one set in
  // the first loop.
  EXPECT_EQ(qvImageFrame(database_.get()), 2);
  QvDbDatabasePtr fresh = qvCreateDatabase(nullptr, true, 0);
  EXPECT_EQ(qvCodeThrownBy([&] { qvSetImageFrame(fresh.get(), 5); }), eQvOutOfRange);
  // Looks in the dictionary directly, because qvImageFrame would itself make the entry.
  EXPECT_FALSE(QvDbDictionaryPtr::cast(fresh->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead).get())
                   ->hasName(u"ACAD_IMAGE_VARS"));
}

TEST_F(RasterVariablesTest, DwgAndDxfRecordsCarryTheValues) {
  QvDbRasterVariablesPtr raster = add<QvDbRasterVariables>();
  // The 3 here and the 0 below differ from the 1 that new raster variables hold in both, so a copy
  // left at its defaults fails.
  raster->setImageFrame(3);
  raster->setImageSetting71(0);
  raster->setImageUnits(7);
  raster->variablesImpl()->classVersion = 4;
  for (QvDbRasterVariablesPtr copy : {dwgRecordCopy(*raster, kR2000), dxfObject<QvDbRasterVariables>(dxfItems(*raster))}) {
    EXPECT_EQ(copy->variablesImpl()->classVersion, 4);
    EXPECT_EQ(copy->imageFrame(), 3);
    EXPECT_EQ(copy->imageSetting71(), 0);
    EXPECT_EQ(copy->imageUnits(), 7);
  }
  // Comparing whole vectors fixes the order and number of the codes too.
  EXPECT_EQ(ownCodes(dxfItems(*raster)), (std::vector<int>{90, 70, 71, 72}));

  QvDbWipeoutVariablesPtr wipeout = add<QvDbWipeoutVariables>();
  // New wipeout variables show frames, so only a 0 proves the value was carried.
  wipeout->setFrameDisplay(0);
  EXPECT_EQ(dwgRecordCopy(*wipeout, kR2000)->frameDisplay(), 0);
  EXPECT_EQ(dxfObject<QvDbWipeoutVariables>(dxfItems(*wipeout))->frameDisplay(), 0);
  EXPECT_EQ(ownCodes(dxfItems(*wipeout)), (std::vector<int>{70}));
}

}  // namespace
