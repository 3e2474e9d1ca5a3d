// Raster images read from PNG files: every PNG (grey, palette, true colour, with or without
// alpha, interlaced, 1 to 16 bits a channel) is decoded into 32-bit pixels, blue, green, red and
// alpha bytes in memory, its rows stored from the bottom one up as the kit's images keep them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/gi/raster_image.h"

class QvGiPngRasterImage : public QvGiRasterImageParam {
 public:
  std::uint32_t widthInPixels() const override { return width; }
  std::uint32_t heightInPixels() const override { return height; }
  // Pixels per metre along x and y and unit code 2 (metres) when the file gives its physical
  // pixel size in metres; else none.
  std::int32_t nativeResolution(double& x, double& y) const override;
  std::uint32_t bitsPerPixel() const override { return 32; }
  // Code 28 for lines beyond the image.
  void copyLines(std::uint8_t* buffer, std::uint32_t first, std::uint32_t count) const override;
  const std::uint8_t* linesAddress() const override { return rows.empty() ? nullptr : rows.data(); }
  QvGiPixelLayout channelLayout() const override { return kQvGiPixels32; }
  std::uint32_t lineAlignment() const override { return 4; }
  std::int32_t originKind() const override { return origin; }
  std::uint32_t settableKinds() const override { return kQvGiSetsOriginKind; }
  void setOriginKind(std::int32_t kind) override { origin = kind; }

  std::uint32_t width = 0, height = 0;
  std::uint32_t pixelsPerMetreX = 0, pixelsPerMetreY = 0;
  std::vector<std::uint8_t> rows;
  std::int32_t origin = -1;
};

// The largest picture read, in pixels (a 16384 x 16384 one; 1 GB of pixels): a file that
// declares more is refused before anything is allocated for it.
inline constexpr std::uint64_t kQvPngPixelLimit = 16384ull * 16384ull;

// Whether every chunk of the PNG file's bytes (after its eight-byte signature) before its first
// picture data ("IDAT") holds no more bytes than are left: the header reader allocates a chunk's
// whole length before it finds the file cut short, so a few bytes could ask for gigabytes.
// True when the bytes end before any picture data without a chunk claiming too much.
bool qvPngChunksBeforeDataFit(const std::uint8_t* bytes, std::size_t size);
// The picture the bytes of a PNG file hold; null for bytes that are no PNG, a damaged one (a
// chunk before the picture data longer than the bytes left among them), or one over the pixel
// limit.
QvSmartPtr<QvGiRasterImage> qvReadPngImage(const std::uint8_t* bytes, std::size_t size);
