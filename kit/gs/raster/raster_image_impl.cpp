/*
 * Decodes, copies and refills an in-memory raster image whose palette and rows are plain byte
 * vectors. A palette lookup reads one entry through the layout's channel shifts, while the bulk
 * copies hand out raw bytes, so a caller sizes its buffer from the byte counts first. Duplication
 * copies the fields directly; assignment reads through the public interface, so any kind of raster
 * image can be its source.
 */
#include "kit/gs/raster/raster_image_impl.h"

#include <algorithm>

#include "kit/rx/raise.h"

std::uint32_t QvRasterImageImpl::paletteEntry(std::uint32_t index) const {
  const std::size_t size = layout.bitsPerPixel / 8;
  // The last test covers a palette that holds fewer bytes than colorCount entries need.
  if (index >= colorCount || size == 0 || (std::size_t(index) + 1) * size > palette.size()) return 0;
  const std::uint8_t* entry = palette.data() + std::size_t(index) * size;
  // The shift picks a whole byte of the entry: red at shift 16 is byte 2, so the bytes 0, 0, 255,
  // 0 give 0x0000FF.
  const auto channel = [&](std::uint8_t shift) { return shift / 8 < size ? entry[shift / 8] : 0; };
  return std::uint32_t(channel(layout.redShift)) | std::uint32_t(channel(layout.greenShift)) << 8 |
         std::uint32_t(channel(layout.blueShift)) << 16;
}

void QvRasterImageImpl::copyPalette(std::uint8_t* buffer) const {
  std::copy(palette.begin(), palette.end(), buffer);
}

void QvRasterImageImpl::copyLines(std::uint8_t* buffer, std::uint32_t first, std::uint32_t count) const {
  // Summed in 64 bits, so a large first cannot wrap round and pass.
  if (std::uint64_t(first) + count > height) qvRaiseInvalidIndex();
  const std::size_t line = bytesPerLine();
  std::copy_n(rows.data() + first * line, count * line, buffer);
}

QvRxObjectPtr QvRasterImageImpl::duplicate() const {
  auto* copy = new QvRxObjectImpl<QvRasterImageImpl>();
  QvRxObjectPtr held = QvRxObjectPtr::adopt(copy);
  copy->width = width;
  copy->height = height;
  copy->depth = depth;
  copy->alignment = alignment;
  copy->colorCount = colorCount;
  copy->layout = layout;
  copy->palette = palette;
  copy->rows = rows;
  copy->origin = origin;
  copy->auxiliary = auxiliary;
  return held;
}

void QvRasterImageImpl::assignFrom(const QvRxObject* other) {
  const auto* image = dynamic_cast<const QvGiRasterImage*>(other);
  // A null pointer fails the cast too and ends here.
  if (image == nullptr) qvRaise(eQvInvalidInput);
  if (image == this) return;
  // Both buffers are filled before any member changes, so a throw while allocating or copying
  // leaves this image as it was.
  std::vector<std::uint8_t> newPalette(image->paletteByteCount());
  image->copyPalette(newPalette.data());
  const std::size_t bytes = std::size_t(image->bytesPerLine()) * image->heightInPixels();
  std::vector<std::uint8_t> newRows(bytes);
  if (image->heightInPixels() > 0) image->copyLines(newRows.data(), 0, image->heightInPixels());
  width = image->widthInPixels();
  height = image->heightInPixels();
  depth = image->bitsPerPixel();
  alignment = image->lineAlignment();
  colorCount = image->paletteEntryCount();
  layout = image->channelLayout();
  palette = std::move(newPalette);
  rows = std::move(newRows);
  origin = image->originKind();
  auxiliary = image->auxiliaryKind();
}
