// IMAGEFRAME lives in the raster variables of the named objects: an R2000 save carries the
// stored frame value, which the toolkit reads, and a load gives the mode back.
#include <gtest/gtest.h>

#include <string>

#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/objects/raster_variables.h"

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

}  // namespace
