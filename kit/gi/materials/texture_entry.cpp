/*
 * Turns an opacity value, an image file or a procedural texture into a block of 32-bit pixels and
 * hands it to a texture data object. Each of the three pixel-making loads first replaces
 * pixelData_ with a new object of the caller's class, then fills a temporary block, passes it to
 * storePixels and answers with isLoaded(). loadChannelMap picks between a texture and a file name,
 * and loadTexture picks the load by the texture's dynamic type. A load that fails after the
 * replacement leaves new texture data that was given no pixels.
 */
#include "kit/gi/materials/texture_entry.h"

#include <cmath>
#include <vector>

#include "kit/gi/materials/raster_image_loader.h"
#include "kit/gi/raster_image_desc.h"
#include "kit/gi/raster_services.h"
#include "kit/rx/color_word.h"
#include "kit/rx/error.h"
#include "kit/rx/rx_class.h"

// The two interfaces pass null where the default data and the entry pass a function that makes a
// new instance.
QV_RX_DEFINE_MEMBERS(QvGiMaterialTextureData, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS_NAMED(QvGiDefaultMaterialTextureDataImpl, "QvGiDefaultMaterialTextureDataImpl",
                           QvGiMaterialTextureData,
                           []() -> QvRxObject* { return new QvRxObjectImpl<QvGiDefaultMaterialTextureDataImpl>(); })
QV_RX_DEFINE_MEMBERS(QvGiMaterialTextureLoadPE, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvGiMaterialTextureEntry, QvRxObject,
                     []() -> QvRxObject* { return new QvRxObjectImpl<QvGiMaterialTextureEntry>(); })

// ---- default texture data

void QvGiDefaultMaterialTextureDataImpl::storePixels(QvGiTextureDeviceInfo, const QvGiTextureImage& image) {
  // The new array is complete before any member changes, so an image that is too large throws with
  // the old pixels and width still in place.
  QvArray<std::uint32_t> pixels;
  // Widened before multiplying: 65536 × 65536 would wrap to 0 in 32 bits and pass the check below.
  const std::uint64_t count = std::uint64_t(image.width) * image.height;
  if (count > UINT32_MAX) throw QvError(eQvInvalidInput);
  // An empty image or a null pointer stores an empty array, for which hasPixels() answers false.
  if (count != 0 && image.pixels != nullptr) pixels.insertRange(pixels.end(), image.pixels, image.pixels + count);
  pixels_ = pixels;
  width_ = image.width;
}

void QvGiDefaultMaterialTextureDataImpl::copyPixelsOut(QvArray<std::uint32_t>& pixels, std::uint32_t& width,
                                                       std::uint32_t& height) const {
  pixels = pixels_;
  width = width_;
  // The height is not stored but derived: 12 pixels of width 4 give 3. The test for width 0
  // prevents a division by zero.
  height = width_ == 0 ? 0 : pixels_.length() / width_;
}

// ---- texture entry

namespace {

// A texture of width × height pixels, or code 5 when the count cannot be held.
std::vector<std::uint32_t> pixelBlock(std::uint32_t width, std::uint32_t height) {
  const std::uint64_t count = std::uint64_t(width) * height;
  // The limit is on bytes, not pixels: at most 1073741823 pixels, so 32768 × 32768 is one too
  // many. A zero width or height gives an empty block.
  if (count > UINT32_MAX / sizeof(std::uint32_t)) throw QvError(eQvInvalidInput);
  return std::vector<std::uint32_t>(std::size_t(count), 0u);
}

// An 8 × 8 ordered-dither matrix, built by quadrants from 1 × 1.
struct DitherMatrix {
  // Ends up holding each of 0 to 63 once, so comparing the cells with n selects exactly n of them.
  int cell[8][8] = {};
  DitherMatrix() {
    // Each pass doubles the filled square: a value v becomes 4v, 4v + 2, 4v + 3 and 4v + 1 in the
    // four quadrants. The first pass gives rows 0 2 and 3 1; the second starts with the row 0 8 2
    // 10.
    for (int size = 1; size < 8; size *= 2)
      for (int r = size - 1; r >= 0; --r)
        for (int c = size - 1; c >= 0; --c) {
          // Read before the next line overwrites the cell, as all four quadrants derive from the
          // old value.
          const int b = 4 * cell[r][c];
          cell[r][c] = b;
          cell[r][c + size] = b + 2;
          cell[r + size][c] = b + 3;
          cell[r + size][c + size] = b + 1;
        }
  }
};

// The number of the 64 cells set at stipple level 0-99.
constexpr std::uint8_t kStippleCounts[100] = {
    0,  0,  1,  2,  2,  3,  4,  4,  5,  6,  6,  7,  7,  8,  9,  9,  10, 11, 11, 12,
    13, 13, 14, 15, 15, 16, 16, 17, 18, 18, 19, 20, 20, 21, 22, 22, 23, 24, 24, 25,
    26, 26, 27, 27, 28, 29, 29, 30, 31, 31, 32, 33, 33, 34, 35, 35, 36, 36, 37, 38,
    38, 39, 40, 40, 41, 42, 42, 43, 44, 44, 45, 45, 46, 47, 47, 48, 49, 49, 50, 51,
    51, 52, 53, 53, 54, 54, 55, 56, 56, 57, 58, 58, 59, 60, 60, 61, 62, 62, 63, 64,
};

// 3 - trunc(opacity × -100) within 0-99 (no opacity at all for a NaN).
int stippleLevel(double opacity) {
  const double scaled = opacity * -100.0;
  // A NaN would fail both comparisons below and reach the conversion to int, which is undefined
  // for it.
  if (std::isnan(scaled)) return 0;
  const double level = 3.0 - std::trunc(scaled);
  // Clamped while still a double, so huge or infinite opacities never reach the conversion.
  // Opacity 0.5 gives 3 + 50 = 53, which the table turns into 34 cells; opacity 1 gives 103,
  // clamped to 99, hence all 64.
  return level < 0.0 ? 0 : level >= 100.0 ? 99 : int(level);
}

// A texture colour as 0xRRGGBB: its own colour, a palette colour, or fallback.
std::uint32_t patternColor(const QvGiTextureColor& color, std::uint32_t fallback) {
  switch (QvCmColorWord::methodOf(color.color)) {
    case kQvColorByColor: return color.color & 0xFFFFFF;
    case kQvColorByAci: return qvPaletteRgb(color.color & 0xFFFF) & 0xFFFFFF;
    // The fallback is returned unmasked, so 0xFFFFFFFF keeps its top byte while the two cases
    // above clear theirs.
    default: return fallback;
  }
}

}  // namespace

void QvGiMaterialTextureEntry::setProceduralSize(std::uint32_t width, std::uint32_t height) {
  // Goes through the virtual setters, so a derived entry that overrides them sees this call too.
  setProceduralWidth(width);
  setProceduralHeight(height);
}

bool QvGiMaterialTextureEntry::renewPixelData(const QvRxClass* dataClass) {
  QvRxObjectPtr made;
  // Adopting takes over the reference the new object already has instead of adding a second one.
  if (dataClass != nullptr) made = QvRxObjectPtr::adopt(dataClass->createInstance());
  // The held data is replaced even when nothing was made, so after a null class pixelData_ is null
  // and isLoaded() is false.
  pixelData_ = QvGiMaterialTextureDataPtr(made.get());
  return !pixelData_.isNull();
}

bool QvGiMaterialTextureEntry::loadOpacityPattern(QvGiTextureDeviceInfo info, const QvRxClass* dataClass,
                                                  QvGiContext*, double opacity) {
  if (!renewPixelData(dataClass)) return false;
  // Built on the first call and shared by all later ones; it is never changed.
  static const DitherMatrix dither;
  const int count = kStippleCounts[stippleLevel(opacity)];
  std::uint32_t pixels[64];
  // The same matrix serves every opacity, so a higher one keeps the pixels set by a lower one and
  // only adds more.
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) pixels[r * 8 + c] = dither.cell[r][c] < count ? 0xFFFFFFFFu : 0u;
  pixelData_->storePixels(info, QvGiTextureImage{pixels, 8, 8});
  return isLoaded();
}

bool QvGiMaterialTextureEntry::loadImageFile(QvGiTextureDeviceInfo info, const QvRxClass* dataClass,
                                             QvGiContext* context, const QvString& fileName) {
  if (!renewPixelData(dataClass)) return false;
  QvDbDatabase* database = context == nullptr ? nullptr : context->database();
  // Null when no load watcher is found for this entry; each notification below is therefore
  // conditional.
  const auto watcher = QvSmartPtr<QvGiMaterialTextureLoadPE>::cast(this);
  if (watcher) watcher->beforeFileLoad(fileName, database);
  const QvSmartPtr<QvGiRasterImageLoader> loader = QvGiRasterImageLoader::newInstance();
  const QvSmartPtr<QvGiRasterImage> image = loader->loadRasterImage(fileName, context, 10);
  if (!image) {
    // A watcher hears beforeFileLoad and then exactly one of fileLoadFailed and afterFileLoad,
    // unless the loader throws.
    if (watcher) watcher->fileLoadFailed(fileName, database);
    return false;
  }
  // Reported before the conversion, so the size and line checks below can still throw after the
  // watcher was told of a successful load.
  if (watcher) watcher->afterFileLoad(fileName, database);

  // The target keeps the image's size and changes just the pixel format, so the result can be
  // copied row by row.
  const auto target = QvGiRasterImageDesc::newInstance();
  target->setWidthInPixels(image->widthInPixels());
  target->setHeightInPixels(image->heightInPixels());
  target->setBitsPerPixel(32);
  target->editChannelLayout() = kQvGiPixels32;
  const QvSmartPtr<QvGiRasterImage> converted = qvConvertRasterImage(*image, QvGiRasterConversion{}, *target);
  const std::uint32_t width = image->widthInPixels(), height = image->heightInPixels();
  std::vector<std::uint32_t> pixels = pixelBlock(width, height);
  // The converted lines must be exactly the rows of the block, else copying them overruns it.
  if (!converted || converted->widthInPixels() != width || converted->heightInPixels() != height ||
      std::uint64_t(converted->bytesPerLine()) != std::uint64_t(width) * 4)
    throw QvError(eQvInvalidInput);
  // An image without pixels skips the copy, since an empty vector's data pointer may be null.
  if (!pixels.empty()) converted->copyLines(reinterpret_cast<std::uint8_t*>(pixels.data()), 0, height);
  pixelData_->storePixels(info, QvGiTextureImage{pixels.data(), width, height});
  return isLoaded();
}

bool QvGiMaterialTextureEntry::loadProcedural(const QvGiTextureDeviceInfo& info, const QvRxClass* dataClass,
                                              const QvGiProceduralTexture& texture) {
  if (!renewPixelData(dataClass)) return false;
  const QvSmartPtr<QvGiProceduralGenerator> generator = QvGiProceduralGenerator::newInstance();
  std::vector<std::uint32_t> pixels = pixelBlock(proceduralWidth(), proceduralHeight());
  // The image points into pixels, so the vector must not be resized and must live until
  // storePixels has copied from it.
  QvGiTextureImage image{pixels.data(), proceduralWidth(), proceduralHeight()};
  const double scale = proceduralScale();
  // The extension has first say for every procedural texture; the built-in patterns are used only
  // when it declines.
  if (!generator->generateByExtension(texture, image, scale)) {
    if (const auto* wood = dynamic_cast<const QvGiWoodTexture*>(&texture)) {
      generator->generateWood(patternColor(wood->firstColor, 0), patternColor(wood->secondColor, 0xFFFFFFFF),
                              wood->noiseAmount, wood->ringDensity, wood->ringSpacing, image, scale);
    } else if (const auto* marble = dynamic_cast<const QvGiMarbleTexture*>(&texture)) {
      generator->generateMarble(patternColor(marble->firstColor, 0), patternColor(marble->secondColor, 0xFFFFFFFF),
                                marble->turbulenceAmount, marble->turbulenceScale, image, scale);
    } else {
      return false;  // a generic texture: only a host draws it
    }
  }
  pixelData_->storePixels(info, image);
  return isLoaded();
}

bool QvGiMaterialTextureEntry::loadTexture(QvGiTextureDeviceInfo info, const QvRxClass* dataClass,
                                           QvGiContext* context, const QvGiMaterialTexture* texture) {
  // A null texture fails both casts and gives false. That path, like an unknown texture type, does
  // not touch pixelData_, so data from an earlier load stays.
  if (const auto* procedural = dynamic_cast<const QvGiProceduralTexture*>(texture))
    return loadProcedural(info, dataClass, *procedural);
  if (const auto* file = dynamic_cast<const QvGiImageFileTexture*>(texture))
    return loadImageFile(info, dataClass, context, file->fileName());
  return false;
}

bool QvGiMaterialTextureEntry::loadChannelMap(QvGiTextureDeviceInfo info, const QvRxClass* dataClass,
                                              QvGiContext* context, const QvGiMaterialChannelMap& map) {
  const auto* texture = dynamic_cast<const QvGiMaterialTexture*>(map.texture.get());
  // The texture wins over the file name, and its result is final: when it fails to load, the file
  // name is not tried. Source 2 without a texture gives false.
  if ((map.source == 1 || map.source == 2) && texture != nullptr) return loadTexture(info, dataClass, context, texture);
  if (map.source == 1 && !map.fileName.isEmpty()) return loadImageFile(info, dataClass, context, map.fileName);
  return false;
}
