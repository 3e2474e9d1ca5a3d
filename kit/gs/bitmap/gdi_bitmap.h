// GDI_BMP: the bitmap a self-drawing object paints into when a bitmap view draws it, the kit's
// own memory device context: 24 bits per pixel in the order blue, green, red, rows padded to a
// multiple of 4 bytes and stored bottom row first, with a window origin the painting is
// shifted by. It answers as a raster image, so the view hands it on like any other.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/gi/raster_image.h"

class GDI_BMP : public QvGiRasterImage {
 public:
  // A new bitmap of width x height pixels (one reference), or none when either is not
  // positive or its bytes cannot be had.
  static QvSmartPtr<GDI_BMP> newBitmap(std::int32_t width, std::int32_t height);

  std::uint32_t widthInPixels() const override { return std::uint32_t(width_); }
  std::uint32_t heightInPixels() const override { return std::uint32_t(height_); }
  // No unit; the values handed in are left as they are.
  std::int32_t nativeResolution(double&, double&) const override { return 0; }
  std::uint32_t bitsPerPixel() const override { return 24; }
  std::uint32_t bytesPerLine() const override { return rowBytes_; }
  // count rows from first; code 28 for rows the bitmap does not hold.
  void copyLines(std::uint8_t* destination, std::uint32_t first, std::uint32_t count) const override;
  const std::uint8_t* linesAddress() const override { return bits_.data(); }
  QvGiPixelLayout channelLayout() const override { return kQvGiPixels24; }
  std::uint32_t lineAlignment() const override { return 4; }
  std::int32_t originKind() const override { return 1; }

  // The memory device context's side: the pixel bytes to paint, and the window origin (the
  // device point that lands on the bitmap's top-left pixel).
  std::uint8_t* bits() { return bits_.data(); }
  void setWindowOrigin(std::int32_t x, std::int32_t y) {
    originX_ = x;
    originY_ = y;
  }
  std::int32_t windowOriginX() const { return originX_; }
  std::int32_t windowOriginY() const { return originY_; }
  // Paints the pixel at device point (x, y) (moved by the window origin) in the colour
  // 0x00RRGGBB; points off the bitmap are left out.
  void setPixel(std::int32_t x, std::int32_t y, std::uint32_t rgb);

 private:
  std::int32_t width_ = 0, height_ = 0;
  std::uint32_t rowBytes_ = 0;
  std::int32_t originX_ = 0, originY_ = 0;
  std::vector<std::uint8_t> bits_;
};
