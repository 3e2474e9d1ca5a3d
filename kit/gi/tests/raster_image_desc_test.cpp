// Pixel-less descriptions, wrappers and the bitonal transformer: what each answers, their
// palettes, their duplicates, and the assignments they refuse.
#include "kit/gi/raster_image_desc.h"

#include <gtest/gtest.h>

#include "kit/rx/error.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

namespace {

// A one-bit image with a two-entry palette (red in bits 0-7).
class TwoColours : public QvGiRasterImage {
 public:
  std::uint32_t widthInPixels() const override { return 8; }
  std::uint32_t heightInPixels() const override { return 2; }
  std::uint32_t bitsPerPixel() const override { return 1; }
  std::uint32_t paletteEntryCount() const override { return count; }
  // colors has two entries whatever count says, so i must stay below 2 even in a test that raises
  // count.
  std::uint32_t paletteEntry(std::uint32_t i) const override { return colors[i]; }
  // Copy construction carries colors and count along, so a duplicate answers with the palette of
  // its source.
  QvRxObjectPtr duplicate() const override { return QvRxObjectPtr(QvRxObjectImpl<TwoColours>::createObject(*this).get()); }
  std::uint32_t colors[2] = {0x000000, 0xFFFFFF};
  // Can be changed on its own, which lets a test claim another palette size without supplying more
  // colours.
  std::uint32_t count = 2;
};

using RasterImageDesc = KitRunTime;

TEST_F(RasterImageDesc, ANewDescriptionIsEmptyAndHasNoLines) {
  auto desc = QvGiRasterImageDesc::newInstance();
  EXPECT_EQ(desc->widthInPixels(), 0u);
  EXPECT_EQ(desc->bitsPerPixel(), 0u);
  EXPECT_EQ(desc->lineAlignment(), 1u);
  EXPECT_EQ(desc->originKind(), -1);
  EXPECT_EQ(desc->auxiliaryKind(), -1);
  // Both bits are set, 1 for the origin kind and 2 for the auxiliary kind, so a description takes
  // either.
  EXPECT_EQ(desc->settableKinds(), 3u);
  EXPECT_EQ(desc->paletteEntryCount(), 0u);
  std::uint8_t line[4];
  // The call throws before it has any lines to give, so the buffer is not read afterwards.
  EXPECT_THROW(desc->copyLines(line, 0, 1), QvError);
  // Even the description itself is refused as a source; duplicate is the way to copy one, as the
  // next test does.
  EXPECT_THROW(desc->assignFrom(desc.get()), QvError);
}

TEST_F(RasterImageDesc, PaletteEntriesAreReadThroughTheLayout) {
  const std::uint8_t palette[6] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};  // blue, green, red
  auto desc = QvGiRasterImageDesc::newInstance();
  desc->editChannelLayout() = kQvGiPixels24;
  // The first argument counts bytes, not entries: 6 bytes at 24 bits an entry give the two entries
  // expected below.
  desc->setPalette(6, palette);
  ASSERT_EQ(desc->paletteEntryCount(), 2u);
  // The bytes 10 20 30 are blue, green, red, and the result has red in its low byte: 0x30, then
  // 0x20 << 8, then 0x10 << 16.
  EXPECT_EQ(desc->paletteEntry(0), 0x102030u);
  EXPECT_EQ(desc->paletteEntry(1), 0x405060u);
  EXPECT_EQ(desc->paletteEntry(2), 0u) << "past the palette";
  desc->setWidthInPixels(5);
  QvSmartPtr<QvGiRasterImageDesc> copy(desc->duplicate());
  EXPECT_EQ(copy->widthInPixels(), 5u);
  EXPECT_EQ(copy->paletteEntry(1), 0x405060u);
}

TEST_F(RasterImageDesc, WrappersForwardAndCopyTheirImage) {
  auto image = QvRxObjectImpl<TwoColours>::createObject();
  auto wrapper = QvGiRasterImageWrapper::newObject();
  EXPECT_EQ(wrapper->settableKinds(), 0u);
  // Without an image the wrapper still answers which kinds can be set, namely none, but a question
  // about the pixels throws.
  EXPECT_THROW(wrapper->widthInPixels(), QvError);
  wrapper->setWrappedImage(image.get());
  EXPECT_EQ(wrapper->widthInPixels(), 8u);
  EXPECT_EQ(wrapper->settableKinds(), 0u);
  // The call is dropped without an error, so a caller who needs to know must ask settableKinds
  // first.
  wrapper->setOriginKind(3);  // a plain image takes no kind
  EXPECT_EQ(wrapper->originKind(), -1);
  QvSmartPtr<QvGiRasterImageWrapper> copy(wrapper->duplicate());
  // The image is duplicated along with its wrapper, so changes to one image do not reach the other
  // wrapper.
  EXPECT_NE(copy->wrappedImage(), image.get());
  EXPECT_EQ(copy->paletteEntry(1), 0xFFFFFFu);
}

TEST_F(RasterImageDesc, TheBrighterEntryTakesTheBackground) {
  const std::uint32_t red = 0x0000FF, white = 0xFFFFFF;
  // palette0 and palette1 go into the image; background is the index that must be returned, and
  // entry0 and entry1 are the colours the transformer must then show.
  struct Case {
    std::uint32_t palette0, palette1;
    std::int32_t background;
    std::uint32_t entry0, entry1;
  } const cases[] = {
      {0x000000, 0xFFFFFF, 1, red, white},
      {0xFFFFFF, 0x000000, 0, white, red},
      {0x808080, 0x808080, 1, red, white},  // alike: entry 1
  };
  for (const Case& c : cases) {
    auto image = QvRxObjectImpl<TwoColours>::createObject();
    image->colors[0] = c.palette0;
    image->colors[1] = c.palette1;
    auto bitonal = QvGiBitonalRasterTransformer::newObject();
    // The brighter of the image's entries gets the second colour. In the second case entry 0 is
    // white, so 0 is returned, entry 0 stays white and entry 1 turns red.
    EXPECT_EQ(bitonal->setBitonalImage(image.get(), red, white, true), c.background);
    EXPECT_EQ(bitonal->paletteEntry(0), c.entry0);
    EXPECT_EQ(bitonal->paletteEntry(1), c.entry1);
    // The last argument was true, so the background entry is also the transparent one.
    EXPECT_EQ(bitonal->transparentIndex(), c.background);
    // Room for two entries of 32 bits each; copyPalette takes no size, so the caller has to
    // provide enough.
    std::uint8_t bytes[8];
    bitonal->copyPalette(bytes);
    EXPECT_EQ(bytes[4 * c.background], 0xFF);  // blue byte first
    EXPECT_EQ(bitonal->channelLayout().bitsPerPixel, 32);
    // The replaced colours and the transparent index belong to the transformer, so its duplicate
    // must carry them besides the image.
    QvSmartPtr<QvGiBitonalRasterTransformer> copy(bitonal->duplicate());
    EXPECT_EQ(copy->paletteEntry(0), c.entry0);
    EXPECT_EQ(copy->transparentIndex(), c.background);
  }
}

TEST_F(RasterImageDesc, AnImageOfOtherThanTwoColoursIsRefusedButKept) {
  auto image = QvRxObjectImpl<TwoColours>::createObject();
  // Only the count is changed, since the refusal depends on the number of entries and not on their
  // colours.
  image->count = 3;
  auto bitonal = QvGiBitonalRasterTransformer::newObject();
  try {
    bitonal->setBitonalImage(image.get(), 0, 0xFFFFFF, false);
    FAIL() << "three palette entries";
  } catch (const QvError& e) {
    EXPECT_EQ(e.code(), 4);
  }
  // The image is already in place when the throw comes, so after a failure the transformer wraps
  // the new image but has no transparent index.
  EXPECT_EQ(bitonal->wrappedImage(), image.get());
  EXPECT_EQ(bitonal->transparentIndex(), -1);
}

}  // namespace
