// QvGiRasterImage: a raster image as the drawing interfaces carry it. What the stages read of
// it is its size in pixels; an image type answers it.
#pragma once

#include <cstdint>

#include "kit/rx/rx_object.h"

class QvGiRasterImage : public QvRxObject {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual std::uint32_t widthInPixels() const = 0;
  virtual std::uint32_t heightInPixels() const = 0;
};
