// QvRasterImageImpl: the in-memory raster image every conversion returns: its size, depth,
// row alignment, pixel layout, an optional palette (entries in the layout) and all rows, row 0
// first.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/gi/raster_image.h"

class QvRasterImageImpl : public QvGiRasterImageParam {
 public:
  std::uint32_t widthInPixels() const override { return width; }
  std::uint32_t heightInPixels() const override { return height; }
  std::uint32_t bitsPerPixel() const override { return depth; }
  std::uint32_t paletteEntryCount() const override { return colorCount; }
  // Red in bits 0-7 of the entry at index, read through the layout's channel places; 0
  // outside the palette.
  std::uint32_t paletteEntry(std::uint32_t index) const override;
  std::uint32_t paletteByteCount() const override { return std::uint32_t(palette.size()); }
  void copyPalette(std::uint8_t* buffer) const override;
  // Code 28 for lines beyond the image.
  void copyLines(std::uint8_t* buffer, std::uint32_t first, std::uint32_t count) const override;
  const std::uint8_t* linesAddress() const override { return rows.empty() ? nullptr : rows.data(); }
  QvGiPixelLayout channelLayout() const override { return layout; }
  std::uint32_t lineAlignment() const override { return alignment; }
  std::int32_t originKind() const override { return origin; }
  std::int32_t auxiliaryKind() const override { return auxiliary; }
  std::uint32_t settableKinds() const override { return kQvGiSetsOriginKind | kQvGiSetsAuxiliaryKind; }
  void setOriginKind(std::int32_t kind) override { origin = kind; }
  void setAuxiliaryKind(std::int32_t kind) override { auxiliary = kind; }
  // A new image of the same size, depth, alignment, layout, kinds, palette and rows.
  QvRxObjectPtr duplicate() const override;
  // From any raster image: its size, palette, depth, alignment, rows, layout and kinds; code 5
  // for an object that is no raster image.
  void assignFrom(const QvRxObject* other) override;

  std::uint32_t width = 0, height = 0, depth = 0, alignment = 0, colorCount = 0;
  QvGiPixelLayout layout;
  std::vector<std::uint8_t> palette, rows;
  std::int32_t origin = -1, auxiliary = -1;
};
