/*
 * Defines the run-time class members of the three raster service classes and the free functions
 * over them. Conversion finds its converter through the image itself. Giving an image an origin
 * kind takes the cheapest way that works: return it untouched, set the kind in place, or put a
 * wrapper around it.
 */
#include "kit/gi/raster_services.h"

#include "kit/gi/core_class_members.h"
#include "kit/gi/raster_image_source_wrapper.h"

QV_GI_CORE_CLASS_MEMBERS(QvRasterConvertPE, QvRasterConvertPE, QvRxObject)
QV_GI_CORE_CLASS_MEMBERS(QvRasterProcessingServices, QvRasterProcessingServices, QvRxModule)
QV_GI_CORE_CLASS_MEMBERS(QvRxRasterServices, QvRxRasterServices, QvRxModule)

QvSmartPtr<QvGiRasterImage> qvConvertRasterImage(const QvGiRasterImage& image,
                                                 const QvGiRasterConversion& settings,
                                                 const QvGiRasterImage& target) {
  const QvSmartPtr<QvRasterConvertPE> converter(&image);  // the checked cast
  // The image is passed again as the source, because the converter takes it as an argument.
  return converter->convertImage(image, settings, target);
}

QvSmartPtr<QvGiRasterImage> qvSetRasterImageOriginKind(QvGiRasterImage& image, std::int32_t kind) {
  if (image.originKind() == kind) return QvSmartPtr<QvGiRasterImage>(&image);
  const auto param = QvSmartPtr<QvGiRasterImageParam>::cast(&image);
  if (!param.isNull() && (param->settableKinds() & kQvGiSetsOriginKind) != 0) {
    // This changes the caller's own image; only the wrapper path below leaves it as it was.
    param->setOriginKind(kind);
    return QvSmartPtr<QvGiRasterImage>(&image);
  }
  return qvWrapRasterImageSource(&image, kind);
}

QvSmartPtr<QvGiRasterImage> qvWrapRasterImageSource(QvGiRasterImage* image, std::int32_t kind) {
  auto wrapper = QvRxObjectImpl<QvGiRasterImageSourceWrapper>::createObject();
  // The wrapper refers to the image and does not duplicate it, so later changes to the image show
  // through.
  wrapper->setSource(image);
  wrapper->setOriginKind(kind);
  return QvSmartPtr<QvGiRasterImage>(static_cast<const QvRxObject*>(wrapper.get()));
}
