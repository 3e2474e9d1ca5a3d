// QvGiRasterImageLoader: loads the raster image a file name names, for textures and images.
// A host's QvGiRasterImageLoaderPE (on the loader's class, else answered by the drawing
// context) does it; without one the raster services module ("RxRasterServices") does, and
// without that no image loads.
#pragma once

#include <cstdint>

#include "kit/gi/context.h"
#include "kit/gi/raster_image.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/wide_string.h"

class QvGiRasterImageLoaderPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvGiRasterImageLoaderPE)
  // The image, or null. hint is the host's file kind for finding the file (10: a texture).
  virtual QvSmartPtr<QvGiRasterImage> loadRasterImage(const QvString& fileName, QvDbDatabase* database,
                                                      std::int32_t hint) = 0;
};

class QvGiRasterImageLoader : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvGiRasterImageLoader)
  // The image the file holds, or null when it cannot be read or nothing can read it.
  virtual QvSmartPtr<QvGiRasterImage> loadRasterImage(const QvString& fileName, QvGiContext* context,
                                                      std::int32_t hint) const;
};
