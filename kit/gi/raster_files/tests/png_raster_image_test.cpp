// Pictures read from PNG files: their pixels in the kit's order (blue, green, red, alpha; the
// bottom row first), their physical pixel size, the files refused, and the raster services
// module that reads them for the kit by the application name "RxRasterServices".
#include "kit/gi/raster_files/png_raster_image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/gi/materials/raster_image_loader.h"
#include "kit/gi/raster_files/raster_services_module.h"
#include "kit/rx/dynamic_linker.h"
#include "kit/rx/runtime.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"
#include "tests/support/test_paths.h"

namespace {

std::string fixture(const char* name) { return testDataDir() + "/" + name; }

QvString pathOf(const char* name) {
  const std::string path = fixture(name);
  const std::u16string wide(path.begin(), path.end());
  return QvString(wide.c_str());
}

std::vector<std::uint8_t> bytesOf(const char* name) {
  std::ifstream in(fixture(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QvSmartPtr<QvGiRasterImage> read(const std::vector<std::uint8_t>& bytes) {
  return qvReadPngImage(bytes.data(), bytes.size());
}

// The four bytes of the pixel at column x of stored line y.
std::vector<int> pixel(const QvGiRasterImage& image, std::uint32_t x, std::uint32_t y) {
  std::vector<std::uint8_t> line(image.widthInPixels() * 4);
  image.copyLines(line.data(), y, 1);
  return {line[x * 4], line[x * 4 + 1], line[x * 4 + 2], line[x * 4 + 3]};
}

TEST(PngRasterImageTest, PixelsArriveAsBlueGreenRedAlphaFromTheBottomRowUp) {
  // Top row red, green, blue; bottom row white, black and a half-transparent grey; 2835 pixels
  // a metre.
  const QvSmartPtr<QvGiRasterImage> image = read(bytesOf("rgba_3x2.png"));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->widthInPixels(), 3u);
  EXPECT_EQ(image->heightInPixels(), 2u);
  EXPECT_EQ(image->bitsPerPixel(), 32u);
  EXPECT_EQ(image->bytesPerLine(), 12u);
  EXPECT_EQ(pixel(*image, 0, 0), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(pixel(*image, 2, 0), (std::vector<int>{128, 128, 128, 128}));
  EXPECT_EQ(pixel(*image, 0, 1), (std::vector<int>{0, 0, 255, 255})) << "red";
  EXPECT_EQ(pixel(*image, 2, 1), (std::vector<int>{255, 0, 0, 255})) << "blue";
  double x = 0, y = 0;
  EXPECT_EQ(image->nativeResolution(x, y), 2) << "metres";
  EXPECT_EQ(x, 2835.0);
  EXPECT_EQ(y, 2835.0);
  std::uint8_t spare[12];
  EXPECT_EQ(qvCodeThrownBy([&] { image->copyLines(spare, 2, 1); }), 28u) << "no third line";

  // A palette picture with a transparent entry, and a 16-bit grey one, come as the same pixels.
  const QvSmartPtr<QvGiRasterImage> palette = read(bytesOf("palette_4x4.png"));
  ASSERT_TRUE(palette);
  EXPECT_EQ(pixel(*palette, 0, 0)[3], 0) << "entry 0 is transparent";
  EXPECT_EQ(pixel(*palette, 1, 3), (std::vector<int>{0, 0, 255, 255}));
  const QvSmartPtr<QvGiRasterImage> grey = read(bytesOf("grey16_5x3.png"));
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->widthInPixels(), 5u);
  EXPECT_EQ(grey->nativeResolution(x, y), 0) << "no physical size given";
}

TEST(PngRasterImageTest, BytesThatAreNoReadablePictureGiveNone) {
  std::vector<std::uint8_t> truncated = bytesOf("rgba_3x2.png");
  truncated.resize(truncated.size() / 2);
  std::vector<std::uint8_t> damaged = bytesOf("rgba_3x2.png");
  damaged[damaged.size() - 30] ^= 0x55;  // inside the pixel data
  const std::string text = "not a picture at all";
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"text", {text.begin(), text.end()}},
      {"truncated", truncated},
      {"damaged", damaged},
      {"20000 x 20000, over the limit", bytesOf("oversized.png")},
  };
  for (const auto& c : cases) EXPECT_FALSE(read(c.bytes)) << c.name;
  EXPECT_FALSE(qvReadPngImage(nullptr, 100));
}

using RasterServicesTest = KitRunTime;

TEST_F(RasterServicesTest, TheModuleReadsTheFilesTheKitAsksForByName) {
  qvDynamicLinker()->registerModule(
      qvRasterServicesEntry(services_->moduleFileName(u"RxRasterServices")), false);
  QvGiRasterImageLoader::registerClass();
  const QvSmartPtr<QvGiRasterImageLoader> loader = QvGiRasterImageLoader::newInstance();
  const QvSmartPtr<QvGiRasterImage> image =
      loader->loadRasterImage(pathOf("rgba_3x2.png"), nullptr, 0);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->widthInPixels(), 3u);
  EXPECT_FALSE(loader->loadRasterImage(pathOf("missing.png"), nullptr, 0));
  EXPECT_FALSE(loader->loadRasterImage(pathOf("oversized.png"), nullptr, 0));
  QvGiRasterImageLoader::unregisterClass();
}

}  // namespace
