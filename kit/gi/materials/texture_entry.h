// The texture of one material channel as pixels: a texture entry turns an image file, a wood,
// marble or generic texture, a channel map or an opacity value into 32-bit pixels (blue in bits
// 0-7, alpha in 24-31) and keeps them in a texture data object of the class its caller names,
// so a device may keep pixels its own way. A host may watch image-file loads through
// QvGiMaterialTextureLoadPE on the entry's class.
#pragma once

#include <cstdint>

#include "kit/gi/context.h"
#include "kit/gi/material_textures.h"
#include "kit/gi/material_traits.h"
#include "kit/gi/materials/procedural_generator.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/shared_array.h"

class QvDbDatabase;

// Handed unchanged to the texture data; the default texture data ignores it.
struct QvGiTextureDeviceInfo {
  std::uint32_t data1 = 0;
  std::uint32_t data2 = 0;
  QvRxObjectPtr deviceObject;
};

class QvGiMaterialTextureData : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvGiMaterialTextureData)
  // Keeps a copy of the image's pixels (and its width), replacing any held.
  virtual void storePixels(QvGiTextureDeviceInfo info, const QvGiTextureImage& image) = 0;
  // The pixels (replacing what pixels held), the width and the height.
  virtual void copyPixelsOut(QvArray<std::uint32_t>& pixels, std::uint32_t& width, std::uint32_t& height) const = 0;
  virtual bool hasPixels() const = 0;
};
using QvGiMaterialTextureDataPtr = QvSmartPtr<QvGiMaterialTextureData>;

class QvGiDefaultMaterialTextureDataImpl : public QvGiMaterialTextureData {
  QV_RX_DECLARE_MEMBERS(QvGiDefaultMaterialTextureDataImpl)
  void storePixels(QvGiTextureDeviceInfo info, const QvGiTextureImage& image) override;
  // The height is the pixel count over the width (0 for width 0).
  void copyPixelsOut(QvArray<std::uint32_t>& pixels, std::uint32_t& width, std::uint32_t& height) const override;
  bool hasPixels() const override { return !pixels_.isEmpty(); }

 private:
  QvArray<std::uint32_t> pixels_;
  std::uint32_t width_ = 0;
};

class QvGiMaterialTextureLoadPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvGiMaterialTextureLoadPE)
  virtual void beforeFileLoad(const QvString& fileName, QvDbDatabase* database) = 0;
  virtual void afterFileLoad(const QvString& fileName, QvDbDatabase* database) = 0;
  virtual void fileLoadFailed(const QvString& fileName, QvDbDatabase* database) = 0;
};

class QvGiMaterialTextureEntry : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvGiMaterialTextureEntry)
  // The texture data of the last load (null before any).
  virtual QvGiMaterialTextureDataPtr pixelData() const { return pixelData_; }
  // The last load gave pixels.
  virtual bool isLoaded() const { return pixelData_ && pixelData_->hasPixels(); }

  // The pixel size and texture-space extent of procedural textures: column j of row i samples
  // x = j / width × scale, y = i / height × scale.
  virtual std::uint32_t proceduralWidth() const { return proceduralWidth_; }
  virtual void setProceduralWidth(std::uint32_t width) { proceduralWidth_ = width; }
  virtual std::uint32_t proceduralHeight() const { return proceduralHeight_; }
  virtual void setProceduralHeight(std::uint32_t height) { proceduralHeight_ = height; }
  virtual void setProceduralSize(std::uint32_t width, std::uint32_t height);
  virtual double proceduralScale() const { return proceduralScale_; }
  virtual void setProceduralScale(double scale) { proceduralScale_ = scale; }

  // Each load makes new texture data of dataClass (none: false at once; another kind of object:
  // QvError_NotThatKindOfClass) and answers whether it got pixels.
  // An 8 × 8 ordered-dither stipple as dense as the opacity (0…1).
  virtual bool loadOpacityPattern(QvGiTextureDeviceInfo info, const QvRxClass* dataClass, QvGiContext* context,
                                  double opacity);
  // The image the file holds, converted to 32-bit pixels; false when no image loads (no module
  // of this program reads image files). An image whose size or lines the pixels cannot hold
  // gives code 5.
  virtual bool loadImageFile(QvGiTextureDeviceInfo info, const QvRxClass* dataClass, QvGiContext* context,
                             const QvString& fileName);
  // Wood and marble by the host's generator or the built-in pattern, generic textures by the
  // host's generator only, image-file textures through their file; anything else false.
  virtual bool loadTexture(QvGiTextureDeviceInfo info, const QvRxClass* dataClass, QvGiContext* context,
                           const QvGiMaterialTexture* texture);
  // The map's texture (source 1 or 2), else its file (source 1); else false, nothing loaded.
  virtual bool loadChannelMap(QvGiTextureDeviceInfo info, const QvRxClass* dataClass, QvGiContext* context,
                              const QvGiMaterialChannelMap& map);

 private:
  // New texture data of dataClass in place of the held; false when the class made none.
  bool renewPixelData(const QvRxClass* dataClass);
  bool loadProcedural(const QvGiTextureDeviceInfo& info, const QvRxClass* dataClass, const QvGiProceduralTexture& texture);

  QvGiMaterialTextureDataPtr pixelData_;
  std::uint32_t proceduralWidth_ = 256;
  std::uint32_t proceduralHeight_ = 256;
  double proceduralScale_ = 1.0;
};
using QvGiMaterialTextureEntryPtr = QvSmartPtr<QvGiMaterialTextureEntry>;
