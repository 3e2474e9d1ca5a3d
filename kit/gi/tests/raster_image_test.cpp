// Raster images: the scan-line size, the origin kind given by setting or by wrapping, the
// wrapper's copies, and conversion through the extension the image class holds.
#include "kit/gi/raster_image.h"

#include <gtest/gtest.h>

#include "kit/gi/raster_image_source_wrapper.h"
#include "kit/gi/raster_services.h"
#include "kit/rx/error.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

namespace {

// A plain image with no settable kinds. Its size fields are public, so a test can change them
// between calls, and the inherited bytesPerLine works from whatever the getters answer at that
// moment.
class Picture : public QvGiRasterImage {
 public:
  std::uint32_t widthInPixels() const override { return width; }
  std::uint32_t heightInPixels() const override { return 2; }
  std::uint32_t bitsPerPixel() const override { return bits; }
  std::uint32_t lineAlignment() const override { return alignment; }
  std::int32_t originKind() const override { return 7; }
  QvRxObjectPtr duplicate() const override {
    // Only the width is carried over; the copy starts with the default 1 bit and alignment 4.
    auto copy = QvRxObjectImpl<Picture>::createObject();
    copy->width = width;
    // The returned pointer takes its own reference before the local one is released, which keeps
    // the object alive past the return.
    return QvRxObjectPtr(copy.get());
  }
  std::uint32_t width = 3, bits = 1, alignment = 4;
};

// An image whose two kinds can be set.
class SettablePicture : public QvGiRasterImageParam {
 public:
  std::uint32_t widthInPixels() const override { return 1; }
  std::uint32_t heightInPixels() const override { return 1; }
  std::int32_t originKind() const override { return origin; }
  std::int32_t auxiliaryKind() const override { return auxiliary; }
  // The setters below do not look at this mask; respecting it is up to the caller, and that is
  // what the tests check.
  std::uint32_t settableKinds() const override { return kinds; }
  void setOriginKind(std::int32_t kind) override { origin = kind; }
  void setAuxiliaryKind(std::int32_t kind) override { auxiliary = kind; }
  std::int32_t origin = -1, auxiliary = -1;
  // Variable, so that a test can withdraw one kind and see how callers react.
  std::uint32_t kinds = kQvGiSetsOriginKind | kQvGiSetsAuxiliaryKind;
};

using RasterServicesTest = KitRunTime;

TEST_F(RasterServicesTest, ScanLinesArePaddedToTheAlignmentAndAZeroAlignmentIsRefused) {
  // Bits are rounded up to bytes, then bytes up to the alignment. {5, 4, 2, 4}: 20 bits need 3
  // bytes, padded to 4. {9, 1, 1, 2}: 9 bits need 2 bytes, and an alignment of 1 adds none.
  struct Case {
    std::uint32_t width, bits, alignment, bytes;
  } const cases[] = {
      {3, 1, 4, 4}, {3, 24, 4, 12}, {3, 24, 1, 9}, {0, 32, 4, 0}, {5, 4, 2, 4}, {9, 1, 1, 2},
      {0x3FFFFFFF, 32, 1, 0xFFFFFFFC},  // bits past 32-bit range, bytes within it
  };
  auto picture = QvRxObjectImpl<Picture>::createObject();
  for (const Case& c : cases) {
    picture->width = c.width;
    picture->bits = c.bits;
    picture->alignment = c.alignment;
    // The largest case is 0x3FFFFFFF pixels of 4 bytes, 0xFFFFFFFC in all. The bit count needs
    // more than 32 bits on the way, though the result fits.
    EXPECT_EQ(picture->bytesPerLine(), c.bytes) << c.width << " x " << c.bits << " bits";
  }
  // No multiple of 0; a line of 4 GB (once wrapped round to a few bytes).
  for (const Case& c : {Case{3, 24, 0, 0}, Case{0x40000001, 32, 4, 0}, Case{0xFFFFFFFF, 32, 1, 0}}) {
    // The width 0x40000001 at 4 bytes a pixel makes 0x100000004 bytes, whose low 32 bits are just
    // 4; a buffer of that size would be far too small, so the call must throw. The bytes field is
    // not used in this loop.
    picture->width = c.width;
    picture->bits = c.bits;
    picture->alignment = c.alignment;
    try {
      picture->bytesPerLine();
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << c.width << " x " << c.bits << " bits, alignment " << c.alignment;
    } catch (const QvError& error) {
      EXPECT_EQ(error.code(), eQvInvalidInput);
    }
  }
}

TEST_F(RasterServicesTest, OriginKindsAreSetWhereTheImageTakesThemElseWrapped) {
  auto plain = QvRxObjectImpl<Picture>::createObject();
  // Picture answers 7 already, so nothing has to change and the very same object comes back,
  // without a wrapper.
  EXPECT_EQ(qvSetRasterImageOriginKind(*plain, 7).get(), plain.get()) << "the kind it has";

  auto settable = QvRxObjectImpl<SettablePicture>::createObject();
  // The image takes the kind, so it is changed in place; callers see the new kind through their
  // old pointers too.
  EXPECT_EQ(qvSetRasterImageOriginKind(*settable, 0).get(), settable.get());
  EXPECT_EQ(settable->origin, 0);
  // With the origin bit gone, the same image has to be wrapped to show kind 5, and its own origin
  // must stay 0.
  settable->kinds = kQvGiSetsAuxiliaryKind;
  const QvSmartPtr<QvGiRasterImage> wrappedSettable = qvSetRasterImageOriginKind(*settable, 5);
  EXPECT_NE(wrappedSettable.get(), settable.get());
  EXPECT_EQ(settable->origin, 0);

  const QvSmartPtr<QvGiRasterImage> wrapped = qvSetRasterImageOriginKind(*plain, 0);
  ASSERT_NE(wrapped.get(), plain.get());
  // A wrapper reports the class of images with settable kinds, not one of its own, so the runtime
  // class does not tell that an image is wrapped.
  EXPECT_EQ(wrapped->runtimeClass(), QvGiRasterImageParam::staticClass());
  EXPECT_EQ(QvGiRasterImageParam::staticClass()->parentClass(), QvGiRasterImage::staticClass())
      << "an image whose kinds can be set is a raster image by its class too";
  EXPECT_EQ(wrapped->originKind(), 0);
  // 3 pixels of 1 bit take one byte, padded to the source's alignment of 4.
  EXPECT_EQ(wrapped->bytesPerLine(), 4u) << "the rest is the source's";
  EXPECT_EQ(wrapped->auxiliaryKind(), -1);

  // Settable kinds: the origin always, and what the source can take.
  EXPECT_EQ(QvSmartPtr<QvGiRasterImageParam>(wrapped.get())->settableKinds(), 1u);
  settable->kinds = kQvGiSetsOriginKind | kQvGiSetsAuxiliaryKind;
  // Built directly instead of through qvSetRasterImageOriginKind, which would have changed this
  // source in place and returned it.
  auto wrapper = QvRxObjectImpl<QvGiRasterImageSourceWrapper>::createObject();
  wrapper->setSource(settable.get());
  EXPECT_EQ(wrapper->settableKinds(), 3u);
  wrapper->setAuxiliaryKind(9);
  // The wrapper does not keep the auxiliary kind to itself; it changes the source, and others who
  // hold that source see it.
  EXPECT_EQ(settable->auxiliary, 9) << "handed to a source that takes it";
}

TEST_F(RasterServicesTest, WrapperCopiesAndWhatAWrapperWithoutASourceAnswers) {
  auto plain = QvRxObjectImpl<Picture>::createObject();
  // A width other than the default 3, so that 40 in the copy must come from the source.
  plain->width = 40;
  const QvSmartPtr<QvGiRasterImage> wrapped = qvWrapRasterImageSource(plain.get(), 3);
  const QvSmartPtr<QvGiRasterImage> copy(wrapped->duplicate());
  EXPECT_EQ(copy->originKind(), 3);
  EXPECT_EQ(copy->widthInPixels(), 40u);
  // The cast is unchecked; it holds because qvWrapRasterImageSource made the object that was
  // duplicated.
  EXPECT_NE(static_cast<QvGiRasterImageSourceWrapper*>(copy.get())->source(), plain.get())
      << "a copy of the source";

  auto empty = QvRxObjectImpl<QvGiRasterImageSourceWrapper>::createObject();
  // The origin kind is held by the wrapper, so it can be set and duplicated with no source at all.
  empty->setOriginKind(2);
  const QvSmartPtr<QvGiRasterImage> emptyCopy(empty->duplicate());
  EXPECT_EQ(emptyCopy->originKind(), 2);
  EXPECT_EQ(static_cast<QvGiRasterImageSourceWrapper*>(emptyCopy.get())->source(), nullptr);
  // The width is the source's to answer, so without one the call throws.
  EXPECT_THROW(emptyCopy->widthInPixels(), QvError);
  EXPECT_THROW(empty->assignFrom(wrapped.get()), QvError);
}

// Makes a 24-bit copy of the target's width.
class Converter : public QvRasterConvertPE {
 public:
  // The source image is ignored and the result is a new Picture, so the test can tell by the width
  // of 8 that the target reached the extension.
  QvSmartPtr<QvGiRasterImage> convertImage(const QvGiRasterImage&, const QvGiRasterConversion& settings,
                                           const QvGiRasterImage& target) override {
    brightness = settings.brightness;
    auto made = QvRxObjectImpl<Picture>::createObject();
    made->width = target.widthInPixels();
    made->bits = 24;
    return QvSmartPtr<QvGiRasterImage>(made.get());
  }
  // Starts at 0, so the 50 read later can only have come from the settings passed in.
  double brightness = 0;
};

TEST_F(RasterServicesTest, ConversionNeedsTheExtensionOnTheImageClass) {
  auto source = QvRxObjectImpl<Picture>::createObject();
  auto target = QvRxObjectImpl<Picture>::createObject();
  target->width = 8;
  // This has to run before the extension is attached, as it depends on the class having none.
  EXPECT_THROW(qvConvertRasterImage(*source, {}, *target), QvError) << "no raster module yet";

  auto converter = QvRxObjectImpl<Converter>::createObject();
  // The extension goes on the base class although the source is a Picture, so the lookup has to
  // find it from there.
  QvGiRasterImage::staticClass()->attachProtocolExtension(QvRasterConvertPE::staticClass(),
                                                          converter.get());
  const QvSmartPtr<QvGiRasterImage> converted = qvConvertRasterImage(*source, {}, *target);
  EXPECT_EQ(converted->widthInPixels(), 8u);
  EXPECT_EQ(converter->brightness, 50.0) << "neutral by default";
  // The extension belongs to the class, not to an image, and would outlast this test's objects if
  // it were not taken off.
  QvGiRasterImage::staticClass()->detachProtocolExtension(QvRasterConvertPE::staticClass());
}

}  // namespace
