// Three small raster images: QvGiRasterImageDesc describes an image without its pixels (the
// target of a conversion), QvGiRasterImageWrapper answers everything as the image it wraps,
// and QvGiBitonalRasterTransformer wraps a two-colour image and gives its two palette entries a
// foreground and a background colour, the background optionally transparent. None of them can
// be assigned (code 4); each makes its own duplicates.
#pragma once

#include <cstdint>

#include "kit/gi/raster_image.h"

class QvGiRasterImageDesc : public QvGiRasterImageParam {
 public:
  static QvSmartPtr<QvGiRasterImageDesc> newInstance();

  std::uint32_t widthInPixels() const override { return width_; }
  std::uint32_t heightInPixels() const override { return height_; }
  std::int32_t nativeResolution(double& x, double& y) const override;
  std::uint32_t bitsPerPixel() const override { return bitsPerPixel_; }
  // The palette bytes over the layout's bits per pixel (0 without bits).
  std::uint32_t paletteEntryCount() const override;
  // Red in bits 0-7, green 8-15, blue 16-23, alpha 24-31, read from the little-endian entry
  // through the layout; 0 for an entry outside the palette.
  std::uint32_t paletteEntry(std::uint32_t index) const override;
  std::uint32_t paletteByteCount() const override { return paletteByteCount_; }
  void copyPalette(std::uint8_t* buffer) const override;
  // A description has no lines: 0 bytes, none to copy (code 4), no address.
  std::uint32_t bytesPerLine() const override { return 0; }
  void copyLines(std::uint8_t*, std::uint32_t, std::uint32_t) const override;
  QvGiPixelLayout channelLayout() const override { return layout_; }
  std::uint32_t lineAlignment() const override { return lineAlignment_; }
  std::int32_t originKind() const override { return originKind_; }
  std::int32_t auxiliaryKind() const override { return auxiliaryKind_; }
  std::uint32_t settableKinds() const override { return kQvGiSetsOriginKind | kQvGiSetsAuxiliaryKind; }
  void setOriginKind(std::int32_t kind) override { originKind_ = kind; }
  void setAuxiliaryKind(std::int32_t kind) override { auxiliaryKind_ = kind; }

  void setWidthInPixels(std::uint32_t width) { width_ = width; }
  void setHeightInPixels(std::uint32_t height) { height_ = height; }
  void setBitsPerPixel(std::uint32_t bits) { bitsPerPixel_ = bits; }
  void setLineAlignment(std::uint32_t alignment) { lineAlignment_ = alignment; }
  void setNativeResolution(std::int32_t unit, double x, double y);
  QvGiPixelLayout& editChannelLayout() { return layout_; }
  // The bytes stay the caller's, alive as long as the description and its duplicates.
  void setPalette(std::uint32_t byteCount, const std::uint8_t* palette);

  // Every field copied, the palette pointer but not its bytes.
  QvRxObjectPtr duplicate() const override;
  void assignFrom(const QvRxObject* other) override;

 private:
  std::uint32_t width_ = 0, height_ = 0, bitsPerPixel_ = 0, paletteByteCount_ = 0;
  std::uint32_t lineAlignment_ = 1;
  QvGiPixelLayout layout_;
  std::int32_t resolutionUnit_ = 0;
  double xResolution_ = 0.0, yResolution_ = 0.0;
  const std::uint8_t* palette_ = nullptr;
  std::int32_t originKind_ = -1, auxiliaryKind_ = -1;
};

class QvGiRasterImageWrapper : public QvGiRasterImageParam {
 public:
  static QvSmartPtr<QvGiRasterImageWrapper> newObject();

  std::uint32_t widthInPixels() const override { return wrapped().widthInPixels(); }
  std::uint32_t heightInPixels() const override { return wrapped().heightInPixels(); }
  std::int32_t nativeResolution(double& x, double& y) const override { return wrapped().nativeResolution(x, y); }
  std::uint32_t bitsPerPixel() const override { return wrapped().bitsPerPixel(); }
  std::uint32_t paletteEntryCount() const override { return wrapped().paletteEntryCount(); }
  std::int32_t transparentIndex() const override { return wrapped().transparentIndex(); }
  std::uint32_t paletteEntry(std::uint32_t index) const override { return wrapped().paletteEntry(index); }
  std::uint32_t paletteByteCount() const override { return wrapped().paletteByteCount(); }
  void copyPalette(std::uint8_t* buffer) const override { wrapped().copyPalette(buffer); }
  std::uint32_t bytesPerLine() const override { return wrapped().bytesPerLine(); }
  void copyLines(std::uint8_t* buffer, std::uint32_t first, std::uint32_t count) const override {
    wrapped().copyLines(buffer, first, count);
  }
  const std::uint8_t* linesAddress() const override { return wrapped().linesAddress(); }
  QvGiPixelLayout channelLayout() const override { return wrapped().channelLayout(); }
  std::uint32_t lineAlignment() const override { return wrapped().lineAlignment(); }
  std::int32_t originKind() const override { return wrapped().originKind(); }
  std::int32_t auxiliaryKind() const override { return wrapped().auxiliaryKind(); }
  // The wrapped image's when it can take kinds; else 0, and the setters do nothing.
  std::uint32_t settableKinds() const override;
  void setOriginKind(std::int32_t kind) override;
  void setAuxiliaryKind(std::int32_t kind) override;

  void setWrappedImage(QvGiRasterImage* image) { wrapped_ = image; }
  QvGiRasterImage* wrappedImage() const { return wrapped_.get(); }
  // A duplicate of the wrapped image, or null.
  QvSmartPtr<QvGiRasterImage> duplicateWrappedImage() const;

  QvRxObjectPtr duplicate() const override;
  void assignFrom(const QvRxObject* other) override;

 protected:
  // The wrapped image; code 20 (null object pointer) while none is wrapped.
  const QvGiRasterImage& wrapped() const;

 private:
  QvSmartPtr<QvGiRasterImage> wrapped_;
};

class QvGiBitonalRasterTransformer : public QvGiRasterImageWrapper {
 public:
  static QvSmartPtr<QvGiBitonalRasterTransformer> newObject();

  // Wraps image (kept even when refused) and gives the brighter of its two palette entries
  // the background colour, the other the foreground (0xBBGGRR words); the brighter is entry 1
  // when both are alike. Code 4 for an image without exactly two palette entries. With
  // transparent, the background entry becomes the transparent index. Answers the background
  // entry.
  std::int32_t setBitonalImage(QvGiRasterImage* image, std::uint32_t foreground, std::uint32_t background,
                               bool transparent);

  std::uint32_t paletteEntryCount() const override { return 2; }
  std::int32_t transparentIndex() const override { return transparentEntry_; }
  std::uint32_t paletteEntry(std::uint32_t index) const override;
  std::uint32_t paletteByteCount() const override { return sizeof entries_; }
  void copyPalette(std::uint8_t* buffer) const override;
  QvGiPixelLayout channelLayout() const override { return kQvGiPixels32; }

  QvRxObjectPtr duplicate() const override;

 private:
  // Bytes blue, green, red, 0 each.
  std::uint8_t entries_[2][4] = {};
  std::int32_t transparentEntry_ = -1;
};
