/*
 * Allocates the zero-filled bitmap, copies its rows out and sets single pixels in it. Painting and
 * the raster image side share the same bytes, so what is painted shows in the next copy.
 */
#include "kit/gs/bitmap/gdi_bitmap.h"

#include <cstring>
#include <new>

#include "kit/rx/error.h"

QvSmartPtr<GDI_BMP> GDI_BMP::newBitmap(std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return {};
  // 5 pixels need 15 bytes and give rows of 16. The arithmetic is in 64 bits so that large sizes
  // cannot wrap before the limit is tested.
  const std::uint64_t rowBytes = (std::uint64_t(width) * 3 + 3) / 4 * 4;
  const std::uint64_t total = rowBytes * std::uint64_t(height);
  // A bitmap beyond what a device shows is refused as memory would be.
  if (total > (std::uint64_t(1) << 31)) return {};
  auto bitmap = QvSmartPtr<GDI_BMP>::adopt(new QvRxObjectImpl<GDI_BMP>());
  try {
    bitmap->bits_.assign(std::size_t(total), 0);
  } catch (const std::bad_alloc&) {
    return {};
  }
  bitmap->width_ = width;
  bitmap->height_ = height;
  bitmap->rowBytes_ = std::uint32_t(rowBytes);
  return bitmap;
}

void GDI_BMP::copyLines(std::uint8_t* destination, std::uint32_t first, std::uint32_t count) const {
  if (std::uint64_t(first) + count > std::uint64_t(height_)) qvRaiseInvalidIndex();
  if (count == 0) return;
  std::memcpy(destination, bits_.data() + std::size_t(first) * rowBytes_, std::size_t(count) * rowBytes_);
}

void GDI_BMP::setPixel(std::int32_t x, std::int32_t y, std::uint32_t rgb) {
  const std::int64_t column = std::int64_t(x) - originX_, fromTop = std::int64_t(y) - originY_;
  if (column < 0 || column >= width_ || fromTop < 0 || fromTop >= height_) return;
  // With window origin (100, 50) and height 10, device point (103, 52) is column 3, 2 rows from
  // the top, so stored row 7.
  const std::int64_t row = height_ - 1 - fromTop;  // the bottom row is stored first
  std::uint8_t* pixel = bits_.data() + std::size_t(row) * rowBytes_ + std::size_t(column) * 3;
  pixel[0] = std::uint8_t(rgb);
  pixel[1] = std::uint8_t(rgb >> 8);
  pixel[2] = std::uint8_t(rgb >> 16);
}
