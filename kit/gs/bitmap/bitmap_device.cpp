/*
 * Keeps a device's picture in a pixel buffer and serves it as a raster image, directly or through
 * the device's property dictionary. An update clears the buffer when the device is invalid, then
 * lets the base class draw the views. Reading the image returns that same buffer at high depths,
 * or runs a conversion built from the buffer's size, its line alignment and the logical palette at
 * low ones. The property object forwards reads and writes to the device it was created for.
 */
#include "kit/gs/bitmap/bitmap_device.h"

#include <algorithm>

#include "kit/gi/raster_image_desc.h"
#include "kit/gi/raster_services.h"
#include "kit/gs/base_view.h"
#include "kit/rx/color_word.h"
#include "kit/rx/raise.h"

QvGsBitmapVectorizeDevice::QvGsBitmapVectorizeDevice()
    : pixels_(QvSmartPtr<QvGsPixelBuffer>::adopt(
          new QvRxObjectImpl<QvGsPixelBuffer, QvGsPixelBuffer>())) {}

void QvGsBitmapVectorizeDevice::update(QvGsPixelRect* changed) {
  // The clear wipes the whole picture, so every view must be marked invalid before the base
  // update; a view left valid could be skipped and leave only background in its area.
  if (!isValid()) {
    pixels_->resizeAndClear(width(), height(), backgroundColor());
    for (std::int32_t i = 0; i < numViews(); ++i) viewAt(i)->markInvalid();
    invalidate();
  }
  QvGsBaseVectorizeDevice::update(changed);
}

QvSmartPtr<QvGiRasterImage> QvGsBitmapVectorizeDevice::picture() const {
  return QvSmartPtr<QvGiRasterImage>(pixels_.get());
}

void ExBitmapDevice::setBitsPerPixel(std::int32_t bits) {
  constexpr std::int32_t depths[] = {1, 4, 8, 16, 24, 32};
  if (std::find(std::begin(depths), std::end(depths), bits) == std::end(depths))
    qvRaise(eQvInvalidInput);
  bitsPerPixel_ = bits;
}

QvSmartPtr<QvGiRasterImage> ExBitmapDevice::rasterImage() const {
  // A depth of 32 also takes this path, so it yields the same buffer as 24, with no conversion.
  if (bitsPerPixel_ >= 24) return picture();
  QvSmartPtr<QvGiRasterImageDesc> target = QvGiRasterImageDesc::newInstance();
  target->setWidthInPixels(pixels().widthInPixels());
  target->setHeightInPixels(pixels().heightInPixels());
  target->setBitsPerPixel(std::uint32_t(bitsPerPixel_));
  target->editChannelLayout() = kQvGiPixels32;
  // The palette's device colours as entries of that layout: blue, green, red, a spare byte.
  // The bytes live only for the call, as the description does.
  std::vector<std::uint8_t> palette;
  // Each colour adds four bytes, and setPalette gets the byte count, not the number of colours: 16
  // colours give 64.
  for (const std::uint32_t color : logicalPalette()) {
    const QvRgb rgb = qvRgbOfDeviceColor(color);
    palette.insert(palette.end(), {rgb.blue, rgb.green, rgb.red, 0});
  }
  target->setPalette(std::uint32_t(palette.size()), palette.data());
  target->setLineAlignment(pixels().lineAlignment());
  QvGiRasterConversion conversion;
  conversion.option = kQvGiRasterIndexedAllowed;
  return qvConvertRasterImage(pixels(), conversion, *target);
}

// ---- Properties ---------------------------------------------------------------------------

namespace {

class ExBitmapDeviceProps : public QvCommonDeviceProps {
 public:
  explicit ExBitmapDeviceProps(ExBitmapDevice* device) : holder_(device), device_(*device) {}
  ExBitmapDevice& device() { return device_; }
  QvCommonDeviceFlags& commonFlags() override { return device_.commonFlags(); }
  QvRxDictionary& propertyDictionary() override {
    // The table is static and so shared by all instances; the accessors therefore take the props
    // object as an argument and must not capture a device.
    static QvRxDictionaryPtr holder;
    return tableOf(holder);
  }
  void fillPropertyDictionary(QvRxDictionary& table) override;

 private:
  // This counted reference keeps the device alive for as long as device_ refers to it.
  QvRxObjectPtr holder_;
  ExBitmapDevice& device_;
};

void ExBitmapDeviceProps::fillPropertyDictionary(QvRxDictionary& table) {
  QvCommonDeviceProps::fillPropertyDictionary(table);
  qvAddPropDesc<ExBitmapDeviceProps>(
      table, u"RasterImage",
      [](ExBitmapDeviceProps& props) { return QvRxObjectPtr(props.device().rasterImage().get()); },
      [](ExBitmapDeviceProps&, const QvRxObject* value) {
        const QvSmartPtr<QvGiRasterImage> image(value);  // code 63 for another kind of object
        static_cast<void>(image);
      });
  qvAddPropDesc<ExBitmapDeviceProps>(
      table, u"BitPerPixel",
      [](ExBitmapDeviceProps& props) -> QvRxObjectPtr {
        return QvRxObjectPtr(QvRxVariant::newInt32(props.device().bitsPerPixel()).get());
      },
      [](ExBitmapDeviceProps& props, const QvRxObject* value) {
        props.device().setBitsPerPixel(QvRxVariant::of(value).asInt32());
      });
}

}  // namespace

QvRxDictionaryPtr ExBitmapDevice::properties() {
  return QvRxDictionaryPtr::adopt(new QvRxObjectImpl<ExBitmapDeviceProps>(this));
}
