/*
 * Gives raster images their class members and two shared defaults: no native resolution, and a
 * scan line size computed from the image's own width, depth and alignment.
 */
#include "kit/gi/raster_image.h"

#include "kit/gi/core_class_members.h"
#include "kit/rx/error.h"

QV_GI_CORE_CLASS_MEMBERS(QvGiRasterImage, QvGiRasterImage, QvRxObject)
QV_GI_CORE_CLASS_MEMBERS(QvGiRasterImageParam, QvGiRasterImageParam, QvGiRasterImage)

std::int32_t QvGiRasterImage::nativeResolution(double& x, double& y) const {
  x = y = 0.0;
  return 0;
}

std::uint32_t QvGiRasterImage::bytesPerLine() const {
  const std::uint32_t alignment = lineAlignment();
  // Checked first, as the remainder below would divide by zero.
  if (alignment == 0) throw QvError(eQvInvalidInput);
  // Counted wide: a line whose size a 32-bit count cannot hold is refused, not wrapped round.
  const std::uint64_t bits = std::uint64_t(bitsPerPixel()) * widthInPixels();
  std::uint64_t bytes = bits / 8 + (bits % 8 != 0 ? 1 : 0);
  // Five 24-bit pixels take 15 bytes, which an alignment of 4 pads to 16.
  if (bytes % alignment != 0) bytes += alignment - bytes % alignment;
  if (bytes > UINT32_MAX) throw QvError(eQvInvalidInput);
  return std::uint32_t(bytes);
}
