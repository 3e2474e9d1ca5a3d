// QvGiRasterImage: a raster image as the drawing interfaces carry it: its size, the layout of
// a pixel, an optional palette, scan lines padded to an alignment, a native resolution, a
// transparent palette index and two properties carried with it (where it came from, and one
// only carried). QvGiRasterImageParam is an image whose two properties can be set.
#pragma once

#include <cstdint>

#include "kit/rx/rx_object.h"

// Where each colour channel sits in a pixel, and the size of a pixel (of a palette entry for
// an image with a palette).
struct QvGiPixelLayout {
  std::uint8_t redShift = 0, redBits = 0;
  std::uint8_t greenShift = 0, greenBits = 0;
  std::uint8_t blueShift = 0, blueBits = 0;
  std::uint8_t alphaShift = 0, alphaBits = 0;
  std::uint8_t bitsPerPixel = 0;
};

// Blue, green, red and alpha bytes in memory.
inline constexpr QvGiPixelLayout kQvGiPixels32{16, 8, 8, 8, 0, 8, 24, 8, 32};
inline constexpr QvGiPixelLayout kQvGiPixels24{16, 8, 8, 8, 0, 8, 0, 0, 24};

class QvGiRasterImage : public QvRxObject {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual std::uint32_t widthInPixels() const = 0;
  virtual std::uint32_t heightInPixels() const = 0;
  // Pixels per unit along x and y, and the unit's code; 0, 0 and no unit (0) here.
  virtual std::int32_t nativeResolution(double& x, double& y) const;
  // The image types below answer an image without pixels: no bits, palette or lines.
  virtual std::uint32_t bitsPerPixel() const { return 0; }
  virtual std::uint32_t paletteEntryCount() const { return 0; }
  // -1: no palette entry is transparent.
  virtual std::int32_t transparentIndex() const { return -1; }
  // Red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
  virtual std::uint32_t paletteEntry(std::uint32_t) const { return 0; }
  virtual std::uint32_t paletteByteCount() const { return 0; }
  virtual void copyPalette(std::uint8_t*) const {}
  // The bytes of one scan line: the whole bytes its pixels take, rounded up to a multiple of
  // the line alignment. An alignment of 0 has no such multiple, and a line of 4 GB or more
  // no count: code 5 for both.
  virtual std::uint32_t bytesPerLine() const;
  // Copies count whole scan lines from line first (line 0 is the first stored).
  virtual void copyLines(std::uint8_t*, std::uint32_t, std::uint32_t) const {}
  // All scan lines in one block, or null.
  virtual const std::uint8_t* linesAddress() const { return nullptr; }
  virtual QvGiPixelLayout channelLayout() const { return {}; }
  // In bytes.
  virtual std::uint32_t lineAlignment() const { return 1; }
  // Where the image came from (0: read from a file by its definition); -1 unknown.
  virtual std::int32_t originKind() const { return -1; }
  // Carried with the image and nothing else; -1 by default.
  virtual std::int32_t auxiliaryKind() const { return -1; }
};

class QvGiRasterImageParam : public QvGiRasterImage {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  // What the setters change: kQvGiSetsOriginKind, kQvGiSetsAuxiliaryKind.
  virtual std::uint32_t settableKinds() const = 0;
  virtual void setOriginKind(std::int32_t) {}
  virtual void setAuxiliaryKind(std::int32_t) {}
};

inline constexpr std::uint32_t kQvGiSetsOriginKind = 1;
inline constexpr std::uint32_t kQvGiSetsAuxiliaryKind = 2;
