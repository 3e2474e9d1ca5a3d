// The preview section of a DWG file: read into the database when it asks for it, damaged
// sections dropped with a warning while the load goes on.
#include <cstring>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/filers/file_entry_points.h"
#include "kit/db/dwg/dwg_in_controller.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "kit/rx/file_path.h"
#include "kit/rx/host_app_services.h"

namespace {

class PreviewServices : public QvDbHostAppServices {
 public:
  void warnText(const QvString& text) override { warnings.push_back(text); }
  std::vector<QvString> warnings;
};

std::uint32_t littleLong(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

void putLittleLong(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  std::memcpy(bytes.data() + at, &value, 4);
}

class LoaderPreviewTest : public LoaderTest {
 protected:
  // The header and classes of bytes read with the preview asked for.
  QvDbDatabasePtr readWithPreview(std::vector<std::uint8_t>& bytes) {
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
    database->databaseImpl()->previewWanted = true;
    database->databaseImpl()->hostServices = &services_;
    database->readFile(loaderStream(bytes).get(), true);
    return database;
  }

  QvStaticRxObject<PreviewServices> services_;
};

}  // namespace

TEST_F(LoaderPreviewTest, CorpusPreviewsGiveHeaderDataAndBitmap) {
  struct Case {
    const char* file;
    std::size_t bitmap;
  };
  for (const Case& c : {Case{"r13-example.dwg", 31304}, Case{"r14-sample.dwg", 13208},
                        Case{"r2000-entities-2d.dwg", 17624}, Case{"r2000-sample.dwg", 13208}}) {
    SCOPED_TRACE(c.file);
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(c.file);
    QvDbDatabasePtr read = readWithPreview(bytes);
    const auto& preview = read->databaseImpl()->preview;
    EXPECT_EQ(preview[0].length(), 80u);
    ASSERT_EQ(preview[1].length(), c.bitmap);
    EXPECT_EQ(preview[1][0], 40);  // the bitmap's own header size
    EXPECT_TRUE(preview[2].isEmpty());
    for (const QvString& warning : services_.warnings) ADD_FAILURE() << qvPathToUtf8(warning);
    services_.warnings.clear();
    read->databaseImpl()->hostServices = nullptr;
  }
  // Not asked for, the preview is not read.
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-entities-2d.dwg");
  EXPECT_TRUE(loaderRead(bytes, true)->databaseImpl()->preview[1].isEmpty());
}

// r2000-entities-2d.dwg: preview section at 220 (count at 240, entries from 241: header data
// at 259 for 80 bytes, bitmap at 339).
TEST_F(LoaderPreviewTest, OddOrDamagedSectionsLeaveNoImageAndTheLoadGoesOn) {
  constexpr std::size_t kCount = 240, kFirstCode = 241, kSecondSize = 255;
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    bool longValue;
    std::size_t header, bitmap;
    bool warned;
  };
  const Case cases[] = {
      {"count 4", kCount, 4, false, 0, 0, false},
      {"unknown code", kFirstCode, 7, false, 0, 0, false},
      {"two bitmaps: the first kept", kFirstCode, 2, false, 0, 80, false},
      {"bitmap beyond the file", kSecondSize, 0x7FFFFFF0, true, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    services_.warnings.clear();
    std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-entities-2d.dwg");
    ASSERT_EQ(littleLong(bytes, 13), 220u);
    if (c.longValue)
      putLittleLong(bytes, c.at, c.value);
    else
      bytes[c.at] = std::uint8_t(c.value);
    QvDbDatabasePtr read = readWithPreview(bytes);
    const auto& preview = read->databaseImpl()->preview;
    EXPECT_EQ(preview[0].length(), c.header);
    EXPECT_EQ(preview[1].length(), c.bitmap);
    EXPECT_EQ(services_.warnings.size(), c.warned ? 1u : 0u);
    EXPECT_FALSE(read->layerTableId().isNull());
    read->databaseImpl()->hostServices = nullptr;
  }
}

// Without a database: the preview address is taken from the file header first; a file too
// short for the section gives no image.
TEST_F(LoaderPreviewTest, PreviewFromTheStartOfAFileAlone) {
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r14-sample.dwg");
  std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + 100);
  struct Case {
    std::vector<std::uint8_t>* file;
    int count;
    std::size_t bitmap;
  };
  for (const Case& c : {Case{&bytes, 2, 13208}, Case{&cut, 0, 0}}) {
    QvDbFilerControllerPtr controller = qvCreateFileController(loaderStream(*c.file).get(), false);
    auto* loader = dynamic_cast<QvDwgInController*>(controller.get());
    ASSERT_NE(loader, nullptr);
    std::array<QvArray<std::uint8_t>, 3> images;
    EXPECT_EQ(loader->readPreviewFromStart(images), c.count);
    EXPECT_EQ(images[1].length(), c.bitmap);
  }
}
