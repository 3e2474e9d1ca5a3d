// How the kit reaches the modules that work on raster images: the conversion extension the
// raster processing module attaches to the image class, that module's interface, and the
// interface of a module that reads image files (looked up as "RxRasterServices", which
// kit/gi/raster_files provides for PNG files). The free functions convert an image and give one an origin kind.
#pragma once

#include <cstdint>

#include "kit/gi/raster_image.h"
#include "kit/rx/rx_module.h"

// The conversion's settings; brightness, contrast and fade are neutral at 50, 50 and 0, the
// fade blends toward color (0x00BBGGRR). Without kQvGiRasterIndexedAllowed in option the
// result is direct colour.
inline constexpr std::uint8_t kQvGiRasterIndexedAllowed = 0x1;
struct QvGiRasterConversion {
  std::uint8_t option = 0;
  double brightness = 50.0, contrast = 50.0, fade = 0.0;
  std::uint32_t color = 0;
  // Mirror the columns, mirror the rows, and an option no converter of this program takes.
  std::uint8_t moreOptions[3] = {0, 0, 0};
};

class QvRasterConvertPE : public QvRxObject {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  // source converted to the size and channel layout target describes.
  virtual QvSmartPtr<QvGiRasterImage> convertImage(const QvGiRasterImage& source,
                                                   const QvGiRasterConversion& settings,
                                                   const QvGiRasterImage& target) = 0;
  // The colour adjustment's formulas: 1 the alternative ones, anything else the default (a
  // converter without a choice keeps 0).
  virtual void setAdjustMode(std::int32_t) {}
  virtual std::int32_t adjustMode() const { return 0; }
};

class QvRasterProcessingServices : public QvRxModule {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;
};

class QvRxRasterServices : public QvRxModule {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  // Not used by this program.
  virtual void reserved() {}
  // The image in the file, or null.
  virtual QvSmartPtr<QvGiRasterImage> loadImage(const QvString& fileName) = 0;
};

// The image converted by the conversion extension of its class; QvError_NotThatKindOfClass
// when its class has none (until the raster processing module has started).
QvSmartPtr<QvGiRasterImage> qvConvertRasterImage(const QvGiRasterImage& image,
                                                 const QvGiRasterConversion& settings,
                                                 const QvGiRasterImage& target);
// The image with origin kind kind: itself when it has it already or can take it, else a
// wrapper around it that answers the kind.
QvSmartPtr<QvGiRasterImage> qvSetRasterImageOriginKind(QvGiRasterImage& image, std::int32_t kind);
// A new wrapper around image answering origin kind kind.
QvSmartPtr<QvGiRasterImage> qvWrapRasterImageSource(QvGiRasterImage* image, std::int32_t kind);
