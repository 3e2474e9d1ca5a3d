// Pictures read from PNG files: their pixels in the kit's order (blue, green, red, alpha; the
// bottom row first), their physical pixel size, the files refused, and the raster services
// module that reads them for the kit by the application name "RxRasterServices".
#include "kit/gi/raster_files/png_raster_image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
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

// A chunk's frame: its length as written (most significant byte first), its type and as many
// data bytes as given, and the four bytes of its check value.
std::vector<std::uint8_t> chunk(std::uint32_t length, const char* type, std::size_t dataBytes) {
  std::vector<std::uint8_t> bytes{std::uint8_t(length >> 24), std::uint8_t(length >> 16), std::uint8_t(length >> 8),
                                  std::uint8_t(length)};
  bytes.insert(bytes.end(), type, type + 4);
  bytes.resize(bytes.size() + dataBytes + 4, 0);
  return bytes;
}

// Only the chunks before the picture data are held to the bytes left: the header reader takes
// those whole, the picture data is read in pieces.
TEST(PngRasterImageTest, AChunkBeforeThePictureDataLongerThanTheBytesLeftIsRefusedUnread) {
  const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const auto file = [&](std::initializer_list<std::vector<std::uint8_t>> chunks) {
    std::vector<std::uint8_t> bytes = signature;
    for (const auto& piece : chunks) bytes.insert(bytes.end(), piece.begin(), piece.end());
    bytes.shrink_to_fit();
    return bytes;
  };
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool fit;
  } cases[] = {
      {"header and empty data", file({chunk(13, "IHDR", 13), chunk(0, "IDAT", 0)}), true},
      {"a header filling the bytes exactly", file({chunk(13, "IHDR", 13)}), true},
      {"a header one byte longer than the bytes", file({chunk(14, "IHDR", 13)}), false},
      {"a text chunk claiming 1.9 GB", file({chunk(13, "IHDR", 13), chunk(0x73737373, "tEXt", 4)}), false},
      {"picture data claiming 1.9 GB", file({chunk(13, "IHDR", 13), chunk(0x73737373, "IDAT", 4)}), true},
      {"a frame cut short", file({chunk(13, "IHDR", 13), {0, 0, 0}}), true},
      {"the signature alone", signature, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qvPngChunksBeforeDataFit(c.bytes.data(), c.bytes.size()), c.fit) << c.name;
  }
  // A real file whose chunk after the header claims 1.9 GB gives no picture.
  std::vector<std::uint8_t> claiming = bytesOf("rgba_3x2.png");
  const std::size_t second = 8 + 12 + 13;
  ASSERT_GT(claiming.size(), second + 8);
  ASSERT_NE(std::string(claiming.begin() + long(second) + 4, claiming.begin() + long(second) + 8), "IDAT");
  claiming[second] = 0x73;
  claiming[second + 1] = 0x73;
  EXPECT_FALSE(qvPngChunksBeforeDataFit(claiming.data(), claiming.size()));
  EXPECT_FALSE(read(claiming));
  const std::vector<std::uint8_t> whole = bytesOf("rgba_3x2.png");
  EXPECT_TRUE(qvPngChunksBeforeDataFit(whole.data(), whole.size()));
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
