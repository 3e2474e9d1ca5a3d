// "RxRasterServices.tlx": the module that reads image files for the raster image definitions
// and the raster image loader (as the application "RxRasterServices"). It reads PNG files;
// a file it cannot read gives no image.
#pragma once

#include "kit/gi/raster_services.h"

inline constexpr char16_t kQvRasterServicesModuleName[] = u"RxRasterServices.tlx";

class QvRxRasterServicesImpl : public QvRxRasterServices {
 public:
  // The picture of the PNG file at fileName (read through the system services), or null: for a
  // file that does not open, is no PNG, is damaged, or is larger than kQvRasterFileLimit.
  QvSmartPtr<QvGiRasterImage> loadImage(const QvString& fileName) override;
};

// The largest image file read, in bytes.
inline constexpr std::uint64_t kQvRasterFileLimit = 256ull << 20;

// The entry function of the static module map's row.
QvRxModule* qvRasterServicesEntry(const QvString& name);
