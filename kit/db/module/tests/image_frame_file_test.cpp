// IMAGEFRAME lives in the raster variables of the named objects: an R2000 save carries the
// stored frame value, which the toolkit reads, and a load gives the mode back. An inverted clip
// travels through an R2000 file as the keyhole polygon the toolkit clips by, and comes back
// from the image's round-trip record.
#include <gtest/gtest.h>

#include <string>

#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/objects/raster_image.h"
#include "kit/db/objects/raster_variables.h"
#include "kit/db/symtab/xrecord.h"

namespace {

using ImageFrameFileTest = KwriteTest;

TEST_F(ImageFrameFileTest, TheModeTravelsThroughAnR2000File) {
  const struct {
    std::int16_t mode;
    const char* stored;
  } cases[] = {{0, " 70 0\n"}, {1, " 70 1\n"}, {2, " 70 3\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
    qvSetImageFrame(database.get(), c.mode);
    std::vector<std::uint8_t> bytes = kwriteBytes(*database, 23);
    std::string dump;
    const std::string name = "image-frame-" + std::to_string(c.mode) + ".dwg";
    ASSERT_EQ(kwriteToolkitCheck(bytes, name, &dump), 0) << dump;
    ASSERT_EQ(kwriteRunHctdump(kwriteSaved(bytes, name), &dump), 0) << dump;
    const std::vector<std::string> records = kwriteRecords(dump, "OBJECT RASTERVARIABLES");
    ASSERT_EQ(records.size(), 1u) << dump;
    EXPECT_NE(records[0].find(c.stored), std::string::npos) << records[0];

    QvDbDatabasePtr read = loaderRead(bytes, false);
    EXPECT_EQ(qvImageFrame(read.get()), c.mode);
  }
}

// Saved as R2000 the image clips by its keyhole (twelve points for a rectangle), in a file the
// toolkit reads; read back, the inverted rectangle returns as its five corners and the
// round-trip record is gone.
TEST_F(ImageFrameFileTest, AnInvertedClipComesBackFromAnR2000File) {
  kwriteBuild();
  QvDbRasterImagePtr image = QvDbRasterImage::newInstance();
  image->setOrientation(QvGePoint3d(10, 20, 0), QvGeVector3d(0.5, 0, 0), QvGeVector3d(0, 0.5, 0));
  image->setImageSize(QvGeVector2d(10, 6));
  image->setDisplayOptions(kQvImageShow | kQvImageClip);
  QvArray<QvGePoint2d> corners;
  corners.append(QvGePoint2d(1, 1));
  corners.append(QvGePoint2d(8, 4));
  image->setClipBoundary(corners);
  image->setClipInverted(true);
  const QvDbObjectId id = QvDbBlockTableRecordPtr(database_->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite))->appendEntity(image.get());
  image.release();

  std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
  std::string dump;
  ASSERT_EQ(kwriteToolkitCheck(bytes, "inverted-clip.dwg", &dump), 0) << dump;
  ASSERT_EQ(kwriteRunHctdump(kwriteSaved(bytes, "inverted-clip.dwg"), &dump), 0) << dump;
  const std::vector<std::string> images = kwriteRecords(dump, "ENTITY IMAGE");
  ASSERT_EQ(images.size(), 1u) << dump;
  {
    const QvDbRasterImagePtr saved(id.safeOpenObject(kQvDbForRead).get());
    EXPECT_FALSE(saved->isClipInverted()) << "the drawing saved holds what the file holds";
    EXPECT_EQ(saved->clipBoundary().length(), 12u);
  }

  QvDbDatabasePtr read = loaderRead(bytes, false);
  QvDbRasterImagePtr back;
  QvDbBlockTableRecordPtr space(read->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForRead));
  for (QvDbObjectIteratorPtr it = space->newEntityIterator(true, false); !it->done(); it->step(true, false))
    if (!back) back = QvDbRasterImagePtr::cast(it->objectId().openObject(kQvDbForRead).get());
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isClipInverted());
  const QvArray<QvGePoint2d> boundary = back->clipBoundary();
  EXPECT_EQ(std::vector<QvGePoint2d>(boundary.begin(), boundary.end()),
            (std::vector<QvGePoint2d>{{1, 1}, {1, 4}, {8, 4}, {8, 1}, {1, 1}}));
  EXPECT_TRUE(back->extensionDictionary().isNull()) << "the round-trip record is gone with its dictionary";
}

}  // namespace
