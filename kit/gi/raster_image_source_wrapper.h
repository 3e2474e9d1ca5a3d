// QvGiRasterImageSourceWrapper: an image that answers everything as its source does except
// the origin kind, which it keeps itself (the way to give an image an origin kind that the
// image cannot take). Its run-time class is QvGiRasterImageParam. Asked about its pixels
// without a source, it answers code 20.
#pragma once

#include "kit/gi/raster_image.h"

class QvGiRasterImageSourceWrapper : public QvGiRasterImageParam {
 public:
  std::uint32_t widthInPixels() const override { return required().widthInPixels(); }
  std::uint32_t heightInPixels() const override { return required().heightInPixels(); }
  std::int32_t nativeResolution(double& x, double& y) const override {
    return required().nativeResolution(x, y);
  }
  std::uint32_t bitsPerPixel() const override { return required().bitsPerPixel(); }
  std::uint32_t paletteEntryCount() const override { return required().paletteEntryCount(); }
  std::int32_t transparentIndex() const override { return required().transparentIndex(); }
  std::uint32_t paletteEntry(std::uint32_t index) const override {
    return required().paletteEntry(index);
  }
  std::uint32_t paletteByteCount() const override { return required().paletteByteCount(); }
  void copyPalette(std::uint8_t* buffer) const override { required().copyPalette(buffer); }
  std::uint32_t bytesPerLine() const override { return required().bytesPerLine(); }
  void copyLines(std::uint8_t* buffer, std::uint32_t first, std::uint32_t count) const override {
    required().copyLines(buffer, first, count);
  }
  const std::uint8_t* linesAddress() const override { return required().linesAddress(); }
  QvGiPixelLayout channelLayout() const override { return required().channelLayout(); }
  std::uint32_t lineAlignment() const override { return required().lineAlignment(); }
  std::int32_t auxiliaryKind() const override { return required().auxiliaryKind(); }

  std::int32_t originKind() const override { return originKind_; }
  // The source's settable kinds, and always the origin kind.
  std::uint32_t settableKinds() const override;
  void setOriginKind(std::int32_t kind) override { originKind_ = kind; }
  void setAuxiliaryKind(std::int32_t kind) override;

  void setSource(QvGiRasterImage* source) { source_ = source; }
  QvGiRasterImage* source() const { return source_.get(); }

  // A wrapper around a duplicate of the source (none without one), with the same kind.
  QvRxObjectPtr duplicate() const override;
  // Code 4: wrappers are made, not assigned.
  void assignFrom(const QvRxObject* other) override;

 private:
  // The source; code 20 (null object pointer) for a wrapper without one.
  const QvGiRasterImage& required() const;

  QvSmartPtr<QvGiRasterImage> source_;
  std::int32_t originKind_ = -1;
};
