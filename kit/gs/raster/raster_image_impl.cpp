#include "kit/gs/raster/raster_image_impl.h"

#include <algorithm>

#include "kit/rx/raise.h"

std::uint32_t QvRasterImageImpl::paletteEntry(std::uint32_t index) const {
  const std::size_t size = layout.bitsPerPixel / 8;
  if (index >= colorCount || size == 0 || (std::size_t(index) + 1) * size > palette.size()) return 0;
  const std::uint8_t* entry = palette.data() + std::size_t(index) * size;
  const auto channel = [&](std::uint8_t shift) { return shift / 8 < size ? entry[shift / 8] : 0; };
  return std::uint32_t(channel(layout.redShift)) | std::uint32_t(channel(layout.greenShift)) << 8 |
         std::uint32_t(channel(layout.blueShift)) << 16;
}

void QvRasterImageImpl::copyPalette(std::uint8_t* buffer) const {
  std::copy(palette.begin(), palette.end(), buffer);
}

void QvRasterImageImpl::copyLines(std::uint8_t* buffer, std::uint32_t first, std::uint32_t count) const {
  if (std::uint64_t(first) + count > height) qvRaiseInvalidIndex();
  const std::size_t line = bytesPerLine();
  std::copy_n(rows.data() + first * line, count * line, buffer);
}
