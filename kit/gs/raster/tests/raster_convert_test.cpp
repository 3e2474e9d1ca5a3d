// The raster conversion: the source returned when nothing changes, indices nearest to a target
// palette, scaling, the colour adjustments and the forms it refuses.
#include "kit/gs/raster/raster_convert.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/gi/raster_image_desc.h"
#include "kit/gs/raster/raster_image_impl.h"
#include "kit/gs/raster/raster_module.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class RasterConvertTest : public KitRunTime {
 protected:
  // A one-row 24-bit blue, green, red image of the given pixels (0x00BBGGRR each).
  QvSmartPtr<QvRasterImageImpl> row(const std::vector<std::uint32_t>& colors) {
    auto image = QvSmartPtr<QvRasterImageImpl>::adopt(new QvRxObjectImpl<QvRasterImageImpl>());
    image->width = std::uint32_t(colors.size());
    image->height = 1;
    image->depth = 24;
    image->alignment = 4;
    image->layout = kQvGiPixels24;
    image->rows.resize((colors.size() * 3 + 3) / 4 * 4);
    for (std::size_t i = 0; i < colors.size(); ++i) {
      image->rows[3 * i] = std::uint8_t(colors[i] >> 16);
      image->rows[3 * i + 1] = std::uint8_t(colors[i] >> 8);
      image->rows[3 * i + 2] = std::uint8_t(colors[i]);
    }
    return image;
  }
  QvSmartPtr<QvGiRasterImageDesc> target(std::uint32_t width, std::uint32_t bits, QvGiPixelLayout layout) {
    QvSmartPtr<QvGiRasterImageDesc> desc = QvGiRasterImageDesc::newInstance();
    desc->setWidthInPixels(width);
    desc->setHeightInPixels(1);
    desc->setBitsPerPixel(bits);
    desc->editChannelLayout() = layout;
    desc->setLineAlignment(4);
    return desc;
  }
  // The red, green and blue of each pixel of a converted 24-bit B G R row.
  static std::vector<std::uint32_t> colors(const QvGiRasterImage& image) {
    std::vector<std::uint32_t> out;
    const std::uint8_t* p = image.linesAddress();
    for (std::uint32_t i = 0; i < image.widthInPixels(); ++i)
      out.push_back(std::uint32_t(p[3 * i + 2]) | std::uint32_t(p[3 * i + 1]) << 8 | std::uint32_t(p[3 * i]) << 16);
    return out;
  }
  QvRxObjectImpl<QvRasterConvertPEImpl> converter;
};

TEST_F(RasterConvertTest, NothingToChangeAnswersTheSourceItself) {
  QvSmartPtr<QvRasterImageImpl> source = row({0x123456});
  QvSmartPtr<QvGiRasterImage> same = converter.convertImage(*source, {}, *target(1, 24, kQvGiPixels24));
  EXPECT_EQ(same.get(), static_cast<QvGiRasterImage*>(source.get()));
}

TEST_F(RasterConvertTest, IndicesAreTheNearestTargetColoursTheFirstOfEqualOnes) {
  // Black, red twice, white: blue, green, red and a spare byte each.
  const std::uint8_t palette[16] = {0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 255, 255, 255, 0};
  QvSmartPtr<QvGiRasterImageDesc> indexed = target(4, 8, kQvGiPixels32);
  indexed->setPalette(16, palette);
  QvGiRasterConversion settings;
  settings.option = kQvGiRasterIndexedAllowed;
  QvSmartPtr<QvGiRasterImage> out = converter.convertImage(*row({0x0000FF, 0xF0F0F0, 0x000020, 0x0000C0}), settings, *indexed);
  ASSERT_EQ(out->bitsPerPixel(), 8u);
  ASSERT_EQ(out->paletteEntryCount(), 4u);
  const std::uint8_t* indices = out->linesAddress();
  EXPECT_EQ(std::vector<int>(indices, indices + 4), (std::vector<int>{1, 3, 0, 1}));
  EXPECT_EQ(out->paletteEntry(3), 0xFFFFFFu);
  // Without indices allowed, an 8-bit target gets direct colour of its layout's size.
  QvSmartPtr<QvGiRasterImage> direct = converter.convertImage(*row({0x0000FF}), {}, *target(1, 8, kQvGiPixels32));
  EXPECT_EQ(direct->bitsPerPixel(), 32u);
}

TEST_F(RasterConvertTest, RowsAreScaledAndColoursAdjusted) {
  QvSmartPtr<QvGiRasterImage> wide = converter.convertImage(*row({0x010203, 0x040506}), {}, *target(4, 24, kQvGiPixels24));
  EXPECT_EQ(colors(*wide), (std::vector<std::uint32_t>{0x010203, 0x010203, 0x040506, 0x040506}));
  struct Case {
    double brightness, contrast, fade;
    std::uint32_t fadeColor, in, out;
  } const cases[] = {
      {75, 50, 0, 0, 0xFF64C8, 0xFFA3FE},  // +63.5: 200 to 254, 100 to 163, 255 kept
      {100, 50, 0, 0, 0x123456, 0xFFFFFF},
      {50, 25, 0, 0, 0xFF0000, 0xFF0000},  // pure channels keep their value
      {50, 0, 0, 0, 0x123456, 0x7F7F7F},
      {50, 50, 100, 0xFF0000, 0x123456, 0xFF0000},  // all fade colour: blue
  };
  for (const Case& c : cases) {
    QvGiRasterConversion settings;
    settings.brightness = c.brightness;
    settings.contrast = c.contrast;
    settings.fade = c.fade;
    settings.color = c.fadeColor;
    EXPECT_EQ(colors(*converter.convertImage(*row({c.in}), settings, *target(1, 24, kQvGiPixels24))),
              (std::vector<std::uint32_t>{c.out}))
        << c.brightness << ' ' << c.contrast << ' ' << c.fade;
  }
}

TEST_F(RasterConvertTest, FormsOutsideTheTablesAreRefused) {
  QvSmartPtr<QvRasterImageImpl> source = row({0});
  const QvGiPixelLayout rgb565{11, 5, 5, 6, 0, 5, 0, 0, 16};
  EXPECT_EQ(qvCodeThrownBy([&] { converter.convertImage(*source, {}, *target(1, 16, rgb565)); }), eQvNotImplementedYet);
  source->depth = 16;
  source->layout = rgb565;
  EXPECT_EQ(qvCodeThrownBy([&] { converter.convertImage(*source, {}, *target(1, 24, kQvGiPixels24)); }),
            eQvNotImplementedYet);
  QvSmartPtr<QvGiRasterImageDesc> huge = target(1u << 20, 24, kQvGiPixels24);
  huge->setHeightInPixels(1u << 12);
  source = row({0});
  EXPECT_EQ(qvCodeThrownBy([&] { converter.convertImage(*source, {}, *huge); }), eQvArithmeticOverflow);
}

}  // namespace

// Mirrored columns read the source from its last column; the third further option is refused
// with code 3; mode 1 adjusts contrast, then brightness, by the alternative formulas.
TEST_F(RasterConvertTest, MirroringTheOptionNoConverterTakesAndTheAlternativeAdjustment) {
  const auto source = row({0x000001, 0x000002, 0x000003});
  QvGiRasterConversion mirrored;
  mirrored.moreOptions[0] = 1;
  const auto same = target(3, 24, kQvGiPixels24);
  EXPECT_EQ(colors(*converter.convertImage(*source, mirrored, *same)), (std::vector<std::uint32_t>{3, 2, 1}));
  EXPECT_NE(converter.convertImage(*source, mirrored, *same).get(), source.get()) << "a mirror is a change";
  const auto wide = target(6, 24, kQvGiPixels24);
  EXPECT_EQ(colors(*converter.convertImage(*source, mirrored, *wide)), (std::vector<std::uint32_t>{3, 3, 2, 2, 1, 1}));
  QvGiRasterConversion rows;
  rows.moreOptions[1] = 1;
  EXPECT_EQ(colors(*converter.convertImage(*source, rows, *same)), (std::vector<std::uint32_t>{1, 2, 3})) << "one row";
  QvGiRasterConversion refused;
  refused.moreOptions[2] = 1;
  EXPECT_EQ(qvCodeThrownBy([&] { converter.convertImage(*source, refused, *same); }), eQvNotImplementedYet);

  EXPECT_EQ(converter.adjustMode(), 0);
  converter.setAdjustMode(1);
  QvGiRasterConversion brighter;
  brighter.brightness = 75;  // + 25 x 2.54 = 63.5
  EXPECT_EQ(colors(*converter.convertImage(*row({0x0000C8}), brighter, *same)).at(0) & 0xFF, 255u)
      << "200 + 63.5 clamps at 255 in mode 1, where the default stores 254";
  QvGiRasterConversion flatter;
  flatter.contrast = 25;  // k = 0.5
  EXPECT_EQ(colors(*converter.convertImage(*row({0x0000FF}), flatter, *same)).at(0) & 0xFF, 191u) << "0.5 x 128 + 127";
  converter.setAdjustMode(0);
  EXPECT_EQ(colors(*converter.convertImage(*row({0x0000C8}), brighter, *same)).at(0) & 0xFF, 254u);
}

// The in-memory image's duplicate and assignment copy every field.
TEST_F(RasterConvertTest, AnImageDuplicatesAndTakesAnotherImagesFields) {
  const auto source = row({0x010203, 0x040506});
  source->setOriginKind(2);
  QvRxObjectPtr copy = source->duplicate();
  const auto* image = dynamic_cast<const QvRasterImageImpl*>(copy.get());
  ASSERT_NE(image, nullptr);
  EXPECT_NE(image, source.get());
  EXPECT_EQ(image->rows, source->rows);
  EXPECT_EQ(image->originKind(), 2);
  EXPECT_EQ(image->widthInPixels(), 2u);
  auto other = QvSmartPtr<QvRasterImageImpl>::adopt(new QvRxObjectImpl<QvRasterImageImpl>());
  other->assignFrom(source.get());
  EXPECT_EQ(colors(*other), (std::vector<std::uint32_t>{0x010203, 0x040506}));
  EXPECT_EQ(other->lineAlignment(), 4u);
  EXPECT_EQ(qvCodeThrownBy([&] { other->assignFrom(&converter); }), eQvInvalidInput);
}

// The module's start registers the converter's class under the conversion interface and
// attaches the converter; a second start while it is registered is refused with code 312; the
// stop unregisters it, and a stop without it is refused with code 254.
TEST_F(RasterConvertTest, TheModuleRegistersItsConverterClassOnce) {
  QvRxStaticModule<QvRasterProcessingServicesImpl> first(QvString(u"first.tlx")), second(QvString(u"second.tlx"));
  const bool running = qvFindRegisteredClass(kQvRasterConvertClassName) != nullptr;
  if (!running) first.startModule();
  QvRxClass* registered = qvFindRegisteredClass(kQvRasterConvertClassName);
  ASSERT_NE(registered, nullptr);
  EXPECT_EQ(registered->parentClass(), QvRasterConvertPE::staticClass());
  EXPECT_FALSE(
      QvRxObjectPtr::adopt(QvGiRasterImage::staticClass()->findProtocolExtension(QvRasterConvertPE::staticClass()))
          .isNull());
  EXPECT_EQ(qvCodeThrownBy([&] { second.startModule(); }), eQvExtendedError);
  EXPECT_EQ(qvCodeThrownBy([&] { second.stopModule(); }), eQvNotInitializedYet);
  if (!running) {
    first.stopModule();
    EXPECT_EQ(qvFindRegisteredClass(kQvRasterConvertClassName), nullptr);
  }
}
