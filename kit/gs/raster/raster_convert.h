// The conversion of raster images the raster processing module attaches to the raster image
// class: any image of an indexed (1, 2, 4 or 8 bits), 16-bit 5-5-5, 24-bit or 32-bit form
// read into the size, layout, depth and palette of a target description, nearest-neighbour
// scaled, with brightness, contrast and fade applied on the way. Output is direct colour in
// one of four byte orders (R G B, B G R, R G B A, B G R A), or indices: into the target's
// palette (the nearest colour, weighted 30, 59, 11) or the source's own carried over.
#pragma once

#include "kit/gi/raster_services.h"

class QvRasterConvertPEImpl : public QvRasterConvertPE {
 public:
  // Code 3 for a source form or target layout outside those above, 5 for a target of no
  // alignment, 308 for a result too large to hold.
  // Columns and rows mirrored by the first two of the settings' further options; code 3 for the
  // third.
  QvSmartPtr<QvGiRasterImage> convertImage(const QvGiRasterImage& source, const QvGiRasterConversion& settings,
                                           const QvGiRasterImage& target) override;
  // One mode for the whole process (0 at start): 1 adjusts contrast before brightness by the
  // alternative formulas.
  void setAdjustMode(std::int32_t mode) override;
  std::int32_t adjustMode() const override;
};

// The layout's kind: 1 R G B, 2 B G R, 3 R G B A, 4 B G R A (8 bits each); code 3 for others.
int qvLayoutKind(const QvGiPixelLayout& layout);
