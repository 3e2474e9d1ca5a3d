#include "kit/gs/bitmap/bitmap_device.h"

#include <algorithm>

#include "kit/gi/raster_image_desc.h"
#include "kit/gi/raster_services.h"
#include "kit/gs/base_view.h"
#include "kit/rx/raise.h"

QvGsBitmapVectorizeDevice::QvGsBitmapVectorizeDevice()
    : pixels_(QvSmartPtr<QvGsPixelBuffer>::adopt(
          new QvRxObjectImpl<QvGsPixelBuffer, QvGsPixelBuffer>())) {}

void QvGsBitmapVectorizeDevice::update(QvGsPixelRect* changed) {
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
  if (bitsPerPixel_ >= 24) return picture();
  QvSmartPtr<QvGiRasterImageDesc> target = QvGiRasterImageDesc::newInstance();
  target->setWidthInPixels(pixels().widthInPixels());
  target->setHeightInPixels(pixels().heightInPixels());
  target->setBitsPerPixel(std::uint32_t(bitsPerPixel_));
  target->editChannelLayout() = kQvGiPixels32;
  // Four bytes per colour as they lie in memory; the description lives only for the call.
  const std::vector<std::uint32_t>& palette = logicalPalette();
  target->setPalette(std::uint32_t(palette.size() * 4),
                     reinterpret_cast<const std::uint8_t*>(palette.data()));
  target->setLineAlignment(pixels().lineAlignment());
  return qvConvertRasterImage(pixels(), QvGiRasterConversion(), *target);
}
