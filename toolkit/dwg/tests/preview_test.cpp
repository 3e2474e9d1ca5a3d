// The preview images of R13 to R2000 drawings: each image the preview section lists is
// copied whole into the drawing, which frees it with itself on every road (a load that
// fails after the preview was read included: the sanitizer build sees a leak or a double
// free).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/load_passes.h"
#include "toolkit/core/stream.h"
#include "toolkit/dwg/dwg_readers.h"
#include "toolkit/dwg/tests/file_test_support.h"
#include "toolkit/core/tests/started_toolkit.h"
#include "toolkit/core/tests/drawing_builder.h"

namespace {

using file_test::drawing;
using file_test::readAll;
using file_test::u32At;

// One image of the preview section as the file lists it.
struct ListedImage {
  bool present = false;
  uint32_t position = 0;
  uint32_t size = 0;
};

// The BMP (code 2) and WMF (code 3) entries of the file's preview section, read from its
// bytes: the section position at offset 13, then after the 16-byte sentinel the overall
// size, the entry count and entries of code, position and size.
void listImages(const std::vector<uint8_t>& file, ListedImage* bmp, ListedImage* wmf) {
  ASSERT_GE(file.size(), 25u);
  const size_t at = size_t{u32At(file, 13)} + 16;
  ASSERT_LE(at + 5, file.size());
  const int count = file[at + 4];
  ASSERT_LE(at + 5 + size_t(count) * 9, file.size());
  for (int i = 0; i < count; ++i) {
    const size_t entry = at + 5 + size_t(i) * 9;
    ListedImage* image = file[entry] == 2 ? bmp : file[entry] == 3 ? wmf : nullptr;
    if (image == nullptr || image->present) continue;
    *image = ListedImage{true, u32At(file, entry + 1), u32At(file, entry + 5)};
  }
}

// The drawing's image equals the listed one byte for byte, or both are absent.
void expectImage(const std::vector<uint8_t>& file, const ListedImage& listed, HctBlob* blob, const char* label) {
  if (!listed.present) {
    EXPECT_EQ(blob, nullptr) << label;
    return;
  }
  ASSERT_NE(blob, nullptr) << label;
  ASSERT_EQ(static_cast<uint32_t>(hctBlobSize(blob)), listed.size) << label;
  ASSERT_LE(size_t{listed.position} + listed.size, file.size()) << label;
  const std::vector<uint8_t> expected(file.begin() + listed.position, file.begin() + listed.position + listed.size);
  EXPECT_TRUE(blobBytes(blob) == expected) << label;
}

using DwgPreviewTest = file_test::DwgReadersTest;

TEST_F(DwgPreviewTest, TheDrawingHoldsEachListedImageWhole) {
  const char* const names[] = {"r13-example.dwg", "r14-example.dwg", "r14-sample.dwg", "r2000-sample.dwg"};
  int bmps = 0;
  for (const char* name : names) {
    const std::string path = drawing(std::string("dwg/") + name);
    const std::vector<uint8_t> file = readAll(path);
    ListedImage bmp, wmf;
    listImages(file, &bmp, &wmf);
    bmps += bmp.present ? 1 : 0;
    HctDrawing* opened = hctOpenDrawing(path.c_str(), 1, 1);
    ASSERT_NE(opened, nullptr) << name << " error " << hctGetLastError();
    expectImage(file, bmp, opened->previews[kHctPreviewSlotBmp], name);
    expectImage(file, wmf, opened->previews[kHctPreviewSlotWmf], name);
    EXPECT_EQ(hctFreeDrawing(opened), 1);
  }
  EXPECT_GE(bmps, 2);  // the samples have a preview
}

// The DWG table with the tables slot failing, so that a load fails after slot 9 handed the
// preview to the drawing.
int32_t failTables(HctDrawing*, void*, void*, void*) {
  hctSetLastError(77);
  return 0;
}

TEST_F(DwgPreviewTest, AFailingLoadFreesTheImagesOnce) {
  HctReaderTable table = hctDwgReaderTable();
  table.ops[kHctSlotBeginLinetypes] = failTables;
  hctRegisterReaders(HctReaderKind::Dwg, &table);
  hctInstallDwgReaders();
  EXPECT_EQ(hctOpenDrawing(drawing("dwg/r2000-sample.dwg").c_str(), 1, 1), nullptr);
  EXPECT_EQ(hctGetLastError(), 77);
  // The reader's own table opens it again afterwards.
  hctRegisterDwgReaders();
  hctInstallDwgReaders();
  HctDrawing* opened = hctOpenDrawing(drawing("dwg/r2000-sample.dwg").c_str(), 1, 1);
  ASSERT_NE(opened, nullptr) << hctGetLastError();
  EXPECT_NE(opened->previews[kHctPreviewSlotBmp], nullptr);
  hctFreeDrawing(opened);
}

}  // namespace
