// Texture entries: the opacity stipples, wood, marble and generic textures with and without a
// host's generator, image files with and without anything that reads them (and images whose
// converted lines do not fit), channel maps, and the texture data class the caller names.
#include "kit/gi/materials/texture_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kit/gi/materials/tests/material_classes_fixture.h"
#include "kit/gi/raster_services.h"
#include "kit/rx/color_word.h"
#include "kit/rx/error.h"
#include "kit/rx/rx_class.h"

namespace texture_entry_tests {

using TextureEntry = QvGiMaterialClassesTest;

// Asked for at each use inside a running test, because the fixture registers the classes before a
// test and unregisters them after it.
const QvRxClass* defaultData() { return QvGiDefaultMaterialTextureDataImpl::staticClass(); }

// Copies the entry's pixels out and sets width and height from the same call. The entry must
// already have a data object, since pixelData is used without a null check.
std::vector<std::uint32_t> pixelsOf(const QvGiMaterialTextureEntry& entry, std::uint32_t& width,
                                    std::uint32_t& height) {
  QvArray<std::uint32_t> pixels;
  entry.pixelData()->copyPixelsOut(pixels, width, height);
  return {pixels.begin(), pixels.end()};
}

TEST_F(TextureEntry, OpacityGivesAnOrderedDitherStipple) {
  // The finite rows fit trunc(opacity × 64) + 2, held between 0 and 64: 0.5 gives 32 + 2 = 34,
  // 0.495 gives 31 + 2 = 33, and 1.0 gives 66, cut to 64. Opacity that is not a number sets no
  // pixel. The row byte 0x57 is 0101 0111 in binary, so columns 0, 1, 2, 4 and 6 are set.
  const struct {
    double opacity;
    int setPixels;
    std::uint8_t firstRow;  // bit c: column c set
  } cases[] = {
      {0.0, 2, 0x01},     {0.5, 34, 0x57},  {0.495, 33, 0x57}, {1.0, 64, 0xFF},
      {7.0, 64, 0xFF},    {-0.04, 0, 0x00}, {std::nan(""), 0, 0x00},
  };
  // One entry serves all the cases, so each load must also replace the stipple of the case before
  // it.
  QvGiMaterialTextureEntryPtr entry = QvGiMaterialTextureEntry::newInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opacity);
    // The load succeeds even for opacities outside 0 to 1 and for one that is not a number; these
    // still give a stipple, full or empty.
    EXPECT_TRUE(entry->loadOpacityPattern({}, defaultData(), nullptr, c.opacity));
    std::uint32_t width = 0, height = 0;
    const auto pixels = pixelsOf(*entry, width, height);
    EXPECT_EQ(width, 8u);
    int set = 0;
    std::uint8_t firstRow = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      EXPECT_TRUE(pixels[i] == 0 || pixels[i] == 0xFFFFFFFF);
      set += pixels[i] != 0;
      // With rows of 8 pixels, an index below 8 is a column of row 0 and can serve directly as the
      // bit number.
      if (i < 8 && pixels[i] != 0) firstRow |= std::uint8_t(1u << i);
    }
    EXPECT_EQ(set, c.setPixels);
    EXPECT_EQ(firstRow, c.firstRow);
  }
  entry->loadOpacityPattern({}, defaultData(), nullptr, 0.0);
  std::uint32_t width = 0, height = 0;
  const auto lowest = pixelsOf(*entry, width, height);
  EXPECT_EQ(lowest[0], 0xFFFFFFFFu);
  // Index 4 × 8 + 4 = 36 is row 4, column 4. The two pixels that stay set at opacity 0 thus lie
  // half the pattern apart in both directions.
  EXPECT_EQ(lowest[4 * 8 + 4], 0xFFFFFFFFu);
}

TEST_F(TextureEntry, WoodWithoutAHostTakesTheBuiltInPatternAndEachLoadRenewsTheData) {
  QvGiWoodTexturePtr wood = QvGiWoodTexture::newInstance();
  // Both colours hold the same word, yet the first must come out as 0 and the second as
  // 0xFFFFFFFF: the fallback for a by-layer colour depends on which of the two it is.
  wood->firstColor.color = 0xC0000000;  // by layer: black
  wood->secondColor.color = 0xC0000000;  // by layer: white
  wood->noiseAmount = 0.5;
  wood->ringDensity = 2.0;
  wood->ringSpacing = 1.0;
  QvGiMaterialTextureEntryPtr entry = QvGiMaterialTextureEntry::newInstance();
  // Width and height differ, so exchanging them would show in the checks.
  entry->setProceduralSize(16, 8);
  entry->setProceduralScale(2.0);
  ASSERT_TRUE(entry->loadTexture({}, defaultData(), nullptr, wood.get()));
  const QvGiMaterialTextureDataPtr first = entry->pixelData();
  std::uint32_t width = 0, height = 0;
  const auto pixels = pixelsOf(*entry, width, height);
  EXPECT_EQ(width, 16u);
  EXPECT_EQ(height, 8u);

  // The expected pixels come from calling the generator directly with the texture's values, the
  // entry's size and its scale of 2, so the test checks what the entry passes on and not the wood
  // pattern itself.
  QvStaticRxObject<QvGiProceduralGenerator> reference;
  std::vector<std::uint32_t> expected(16 * 8);
  QvGiTextureImage image{expected.data(), 16, 8};
  reference.generateWood(0, 0xFFFFFFFF, 0.5, 2.0, 1.0, image, 2.0);
  EXPECT_EQ(pixels, expected);

  entry->setProceduralSize(0, 0);
  EXPECT_FALSE(entry->loadTexture({}, defaultData(), nullptr, wood.get()));
  // A load that fails has still put a new data object into the entry. The old object is not
  // cleared or reused, so a handle taken earlier keeps its pixels.
  EXPECT_NE(entry->pixelData().get(), first.get());
  EXPECT_TRUE(first->hasPixels());
}

TEST_F(TextureEntry, PaletteAndTrueColoursFeedTheMarblePattern) {
  QvGiMarbleTexturePtr marble = QvGiMarbleTexture::newInstance();
  // The top byte of a colour word says how to read the rest: 0xC3 marks a palette index in the low
  // bits, 0xC2 a colour in the low 24 bits.
  marble->firstColor.color = 0xC3000001;   // colour index 1
  marble->secondColor.color = 0xC2102030;  // true colour
  marble->turbulenceAmount = 1.0;
  marble->turbulenceScale = 0.5;
  QvGiMaterialTextureEntryPtr entry = QvGiMaterialTextureEntry::newInstance();
  entry->setProceduralSize(8, 8);
  ASSERT_TRUE(entry->loadTexture({}, defaultData(), nullptr, marble.get()));
  std::uint32_t width = 0, height = 0;
  const auto pixels = pixelsOf(*entry, width, height);
  QvStaticRxObject<QvGiProceduralGenerator> reference;
  std::vector<std::uint32_t> expected(64);
  QvGiTextureImage image{expected.data(), 8, 8};
  // The index must reach the generator as the palette's colour and the true colour without its top
  // byte. The entry's scale was never set, so the 1.0 here also checks its default.
  reference.generateMarble(qvPaletteRgb(1), 0x102030, 1.0, 0.5, image, 1.0);
  EXPECT_EQ(pixels, expected);
}

// A host that paints every procedural texture one colour.
class FlatGenerator : public QvGiProceduralGeneratorPE {
 public:
  // Ignores the texture and the scale, so the result depends on the image size alone. Returning
  // true reports the pixels as made.
  bool generateTexture(const QvGiProceduralTexture&, QvGiTextureImage& image, double) override {
    for (std::uint32_t i = 0; i < image.width * image.height; ++i) image.pixels[i] = 0xFF123456;
    return true;
  }
};

TEST_F(TextureEntry, GenericTexturesNeedTheHostsGenerator) {
  QvGiGenericTexturePtr generic = QvGiGenericTexture::newInstance();
  QvGiMaterialTextureEntryPtr entry = QvGiMaterialTextureEntry::newInstance();
  entry->setProceduralSize(2, 2);
  // No built-in pattern stands in for a generic texture, so without a host the load reports false
  // and the entry stays unloaded.
  EXPECT_FALSE(entry->loadTexture({}, defaultData(), nullptr, generic.get()));
  EXPECT_FALSE(entry->isLoaded());

  auto host = QvRxObjectImpl<FlatGenerator>::createObject();
  // The extension goes on the generator's class, not on the entry: the entry is never told of the
  // host and has to find it through that class.
  QvGiProceduralGenerator::staticClass()->attachProtocolExtension(QvGiProceduralGeneratorPE::staticClass(), host.get());
  EXPECT_TRUE(entry->loadTexture({}, defaultData(), nullptr, generic.get()));
  std::uint32_t width = 0, height = 0;
  // A size of 2 × 2 gives 4 pixels, and the host's word arrives unchanged, top byte included.
  EXPECT_EQ(pixelsOf(*entry, width, height), std::vector<std::uint32_t>(4, 0xFF123456));
  QvGiProceduralGenerator::staticClass()->detachProtocolExtension(QvGiProceduralGeneratorPE::staticClass());
}

TEST_F(TextureEntry, TheDataClassDecidesWhatHoldsThePixels) {
  QvGiMaterialTextureEntryPtr entry = QvGiMaterialTextureEntry::newInstance();
  // Without a data class there is nothing to hold pixels: the load returns false instead of
  // throwing, and the entry gets no data object.
  EXPECT_FALSE(entry->loadOpacityPattern({}, nullptr, nullptr, 1.0));
  EXPECT_FALSE(entry->pixelData());
  // A class that makes no objects, and one that makes another kind, are refused.
  EXPECT_THROW(entry->loadOpacityPattern({}, QvGiMaterialTextureData::staticClass(), nullptr, 1.0), QvError);
  // The entry class can make objects, but they are not texture data, so the kind of the new object
  // must be checked, and the error is the more specific type.
  EXPECT_THROW(entry->loadOpacityPattern({}, QvGiMaterialTextureEntry::staticClass(), nullptr, 1.0),
               QvError_NotThatKindOfClass);
}

// Counts the load notices it is given.
class LoadWatcher : public QvGiMaterialTextureLoadPE {
 public:
  void beforeFileLoad(const QvString&, QvDbDatabase*) override { ++before; }
  void afterFileLoad(const QvString&, QvDbDatabase*) override { ++after; }
  // Keeps the names in the order they failed, which shows the route each load took.
  void fileLoadFailed(const QvString& name, QvDbDatabase*) override { failed.push_back(name); }
  int before = 0, after = 0;
  std::vector<QvString> failed;
};

TEST_F(TextureEntry, ImageFilesThatNothingReadsFailOnceAndChannelMapsChooseTheirRoute) {
  auto watcher = QvRxObjectImpl<LoadWatcher>::createObject();
  // Attached to the entry's class, so the watcher hears of loads by an entry that knows nothing of
  // it.
  QvGiMaterialTextureEntry::staticClass()->attachProtocolExtension(QvGiMaterialTextureLoadPE::staticClass(),
                                                                   watcher.get());
  QvGiMaterialTextureEntryPtr entry = QvGiMaterialTextureEntry::newInstance();
  // Gives the entry a data object first, so the checks below can tell data that was kept from data
  // that was replaced.
  ASSERT_TRUE(entry->loadOpacityPattern({}, defaultData(), nullptr, 1.0));
  const QvGiMaterialTextureDataPtr stipple = entry->pixelData();

  QvGiMaterialChannelMap map;
  map.source = 2;  // procedural without a texture: nothing loads, the data stays
  EXPECT_FALSE(entry->loadChannelMap({}, defaultData(), nullptr, map));
  EXPECT_EQ(entry->pixelData().get(), stipple.get());

  map.source = 1;
  map.fileName = u"maps\\oak.png";
  EXPECT_FALSE(entry->loadChannelMap({}, defaultData(), nullptr, map));
  // Unlike the procedural map without a texture, a file route renews the data object before it
  // fails, so the old stipple is gone from the entry.
  EXPECT_NE(entry->pixelData().get(), stipple.get());
  EXPECT_FALSE(entry->isLoaded());

  QvGiImageFileTexturePtr file = QvGiImageFileTexture::newInstance();
  file->setFileName(u"maps\\pine.png");
  // The map still has source 1 and the name oak.png. With a texture set, the texture's own file
  // name wins, as the second failure, pine.png, shows.
  map.texture = QvRxObjectPtr(file.get());
  EXPECT_FALSE(entry->loadChannelMap({}, defaultData(), nullptr, map));
  // Only the two file routes send notices: each sends one before the load and one failure, and
  // none after it. The procedural map sent nothing.
  EXPECT_EQ(watcher->before, 2);
  EXPECT_EQ(watcher->after, 0);
  ASSERT_EQ(watcher->failed.size(), 2u);
  EXPECT_EQ(watcher->failed[0], QvString(u"maps\\oak.png"));
  EXPECT_EQ(watcher->failed[1], QvString(u"maps\\pine.png"));
}

// An image of the given size and line length.
class Lines : public QvGiRasterImage {
 public:
  // The line length is given apart from the width, so an image can claim lines that do not match
  // its 32-bit pixels. No pixel memory is held, so a huge size costs nothing.
  Lines(std::uint32_t width, std::uint32_t height, std::uint32_t lineBytes)
      : width(width), height(height), lineBytes(lineBytes) {}
  std::uint32_t widthInPixels() const override { return width; }
  std::uint32_t heightInPixels() const override { return height; }
  std::uint32_t bitsPerPixel() const override { return 32; }
  std::uint32_t bytesPerLine() const override { return lineBytes; }
  void copyLines(std::uint8_t* buffer, std::uint32_t first, std::uint32_t count) const override {
    // Each byte of a line is the line number plus 1, so a pixel tells which line it came from.
    // Line first goes to the start of the buffer, not to its place in the whole image.
    for (std::uint32_t line = first; line < first + count; ++line)
      for (std::uint32_t b = 0; b < lineBytes; ++b) buffer[(line - first) * lineBytes + b] = std::uint8_t(line + 1);
  }
  std::uint32_t width, height, lineBytes;
};

// A host that reads every file as the image it was given, and converts it as it was told.
class HostImages : public QvGiRasterImageLoaderPE {
 public:
  QvSmartPtr<QvGiRasterImage> loadRasterImage(const QvString&, QvDbDatabase*, std::int32_t hint) override {
    // A texture entry must ask with hint 10, the kind for textures.
    EXPECT_EQ(hint, 10);
    return image;
  }
  QvSmartPtr<QvGiRasterImage> image;
};

class HostConversion : public QvRasterConvertPE {
 public:
  QvSmartPtr<QvGiRasterImage> convertImage(const QvGiRasterImage&, const QvGiRasterConversion&,
                                           const QvGiRasterImage& target) override {
    // The target only describes the wanted format, which must be 32 bits per pixel. The image
    // returned is the prepared one, whatever the source, so a test can hand back one that does not
    // fit.
    EXPECT_EQ(target.bitsPerPixel(), 32u);
    return converted;
  }
  QvSmartPtr<QvGiRasterImage> converted;
};

TEST_F(TextureEntry, ConvertedImagesMustFitTheirPixels) {
  auto images = QvRxObjectImpl<HostImages>::createObject();
  auto conversion = QvRxObjectImpl<HostConversion>::createObject();
  // Reading is taken over on the loader's class and converting on the image's class, so no file
  // named a.png has to exist.
  QvGiRasterImageLoader::staticClass()->attachProtocolExtension(QvGiRasterImageLoaderPE::staticClass(), images.get());
  QvGiRasterImage::staticClass()->attachProtocolExtension(QvRasterConvertPE::staticClass(), conversion.get());
  QvGiMaterialTextureEntryPtr entry = QvGiMaterialTextureEntry::newInstance();

  // Lines of 8 bytes hold exactly 2 pixels of 4 bytes, the case that must load.
  images->image = QvRxObjectImpl<Lines>::createObject(2u, 3u, 8u).get();
  conversion->converted = images->image;
  ASSERT_TRUE(entry->loadImageFile({}, defaultData(), nullptr, u"a.png"));
  std::uint32_t width = 0, height = 0;
  const auto pixels = pixelsOf(*entry, width, height);
  EXPECT_EQ(width, 2u);
  EXPECT_EQ(height, 3u);
  // With 2 pixels to a row, index 4 is row 2, column 0; its bytes are 2 + 1 = 3.
  EXPECT_EQ(pixels[4], 0x03030303u);  // line 2

  // Lines longer than the rows, and a size whose pixel count a 32-bit count cannot hold.
  for (const auto& converted : {QvRxObjectImpl<Lines>::createObject(2u, 3u, 12u),
                                QvRxObjectImpl<Lines>::createObject(0x10000u, 0x10000u, 0x40000u)}) {
    // In the first image a line has 12 bytes where a row of 2 pixels takes 8. In the second the
    // lines fit, as 0x10000 × 4 = 0x40000, but 0x10000 × 0x10000 is 2^32, which wraps to 0 in 32
    // bits, so checking the line length alone would let it through.
    images->image = converted.get();
    conversion->converted = converted.get();
    try {
      entry->loadImageFile({}, defaultData(), nullptr, u"a.png");
      ADD_FAILURE() << converted->width << " x " << converted->height;
    } catch (const QvError& e) {
      EXPECT_EQ(e.code(), eQvInvalidInput);
    }
  }
  QvGiRasterImage::staticClass()->detachProtocolExtension(QvRasterConvertPE::staticClass());
}

}  // namespace texture_entry_tests
