/*
 * Implements images that hold no pixels of their own. A description answers from stored values and
 * a borrowed palette, and refuses to copy lines. A wrapper works through the image set in it, and
 * the bitonal transformer builds on that wrapping, answering a palette of two given colours in
 * place of the wrapped image's. Set the wrapped image before using anything that goes through
 * wrapped(), which throws while there is none.
 */
#include "kit/gi/raster_image_desc.h"

#include <cstring>

#include "kit/rx/error.h"

// ---- description

QvSmartPtr<QvGiRasterImageDesc> QvGiRasterImageDesc::newInstance() {
  return QvRxObjectImpl<QvGiRasterImageDesc>::createObject();
}

std::int32_t QvGiRasterImageDesc::nativeResolution(double& x, double& y) const {
  x = xResolution_;
  y = yResolution_;
  return resolutionUnit_;
}

void QvGiRasterImageDesc::setNativeResolution(std::int32_t unit, double x, double y) {
  resolutionUnit_ = unit;
  xResolution_ = x;
  yResolution_ = y;
}

std::uint32_t QvGiRasterImageDesc::paletteEntryCount() const {
  const std::uint32_t bits = layout_.bitsPerPixel;
  // The product is taken in 64 bits so that a large palette does not wrap. An incomplete last
  // entry is not counted: 770 bytes at 24 bits give 256.
  return bits == 0 ? 0 : std::uint32_t(std::uint64_t(paletteByteCount_) * 8 / bits);
}

namespace {

// Cuts one channel out of a packed entry. Shifting by 64 or more is undefined in C++, so such a
// shift answers 0. Channels under 8 bits are not scaled up (5 bits give at most 31) and wider ones
// keep their low 8 bits, so the result fits the byte paletteEntry places it in.
std::uint32_t channel(std::uint64_t value, std::uint8_t shift, std::uint8_t bits) {
  if (bits == 0 || shift >= 64) return 0;
  const std::uint32_t mask = bits >= 8 ? 0xFF : (1u << bits) - 1;
  return std::uint32_t(value >> shift) & mask;
}

}  // namespace

std::uint32_t QvGiRasterImageDesc::paletteEntry(std::uint32_t index) const {
  const std::uint64_t bytes = layout_.bitsPerPixel / 8;
  const std::uint64_t offset = std::uint64_t(index) * layout_.bitsPerPixel / 8;
  // At 24 bits, index 2 covers bytes 6 to 8 of a 9-byte palette, and index 3 would need 12 bytes
  // and answers 0. Entries smaller than a byte also answer 0.
  if (palette_ == nullptr || bytes == 0 || offset + bytes > paletteByteCount_) return 0;
  std::uint64_t v = 0;
  for (std::uint64_t i = 0; i < bytes && i < 8; ++i) v |= std::uint64_t(palette_[offset + i]) << (8 * i);
  return channel(v, layout_.redShift, layout_.redBits) | channel(v, layout_.greenShift, layout_.greenBits) << 8 |
         channel(v, layout_.blueShift, layout_.blueBits) << 16 | channel(v, layout_.alphaShift, layout_.alphaBits) << 24;
}

void QvGiRasterImageDesc::copyPalette(std::uint8_t* buffer) const {
  if (palette_ != nullptr && paletteByteCount_ != 0) std::memcpy(buffer, palette_, paletteByteCount_);
}

// Keeps the pointer without copying the bytes, so they must outlive their use here. A null palette
// forces the count to 0, so the two members agree.
void QvGiRasterImageDesc::setPalette(std::uint32_t byteCount, const std::uint8_t* palette) {
  paletteByteCount_ = palette == nullptr ? 0 : byteCount;
  palette_ = palette;
}

void QvGiRasterImageDesc::copyLines(std::uint8_t*, std::uint32_t, std::uint32_t) const {
  throw QvError(eQvNotApplicable);
}

QvRxObjectPtr QvGiRasterImageDesc::duplicate() const {
  auto copy = QvRxObjectImpl<QvGiRasterImageDesc>::createObject(*this);
  return QvRxObjectPtr(copy.get());
}

void QvGiRasterImageDesc::assignFrom(const QvRxObject*) { throw QvError(eQvNotApplicable); }

// ---- wrapper

QvSmartPtr<QvGiRasterImageWrapper> QvGiRasterImageWrapper::newObject() {
  return QvRxObjectImpl<QvGiRasterImageWrapper>::createObject();
}

const QvGiRasterImage& QvGiRasterImageWrapper::wrapped() const {
  if (wrapped_.isNull()) throw QvError(eQvNullObjectPointer);
  return *wrapped_;
}

// An image that is not a QvGiRasterImageParam has nothing to set: this answers 0, and the two
// setters below do nothing.
std::uint32_t QvGiRasterImageWrapper::settableKinds() const {
  const auto param = QvSmartPtr<QvGiRasterImageParam>::cast(wrapped_.get());
  return param.isNull() ? 0u : param->settableKinds();
}

void QvGiRasterImageWrapper::setOriginKind(std::int32_t kind) {
  if (const auto param = QvSmartPtr<QvGiRasterImageParam>::cast(wrapped_.get())) param->setOriginKind(kind);
}

void QvGiRasterImageWrapper::setAuxiliaryKind(std::int32_t kind) {
  if (const auto param = QvSmartPtr<QvGiRasterImageParam>::cast(wrapped_.get())) param->setAuxiliaryKind(kind);
}

QvSmartPtr<QvGiRasterImage> QvGiRasterImageWrapper::duplicateWrappedImage() const {
  if (wrapped_.isNull()) return nullptr;
  return QvSmartPtr<QvGiRasterImage>(wrapped_->duplicate());
}

// Duplicates the wrapped image as well, so the copy does not share it with this wrapper.
QvRxObjectPtr QvGiRasterImageWrapper::duplicate() const {
  auto copy = newObject();
  copy->setWrappedImage(duplicateWrappedImage().get());
  return QvRxObjectPtr(copy.get());
}

void QvGiRasterImageWrapper::assignFrom(const QvRxObject*) { throw QvError(eQvNotApplicable); }

// ---- bitonal transformer

QvSmartPtr<QvGiBitonalRasterTransformer> QvGiBitonalRasterTransformer::newObject() {
  return QvRxObjectImpl<QvGiBitonalRasterTransformer>::createObject();
}

namespace {

// 30 red + 59 green + 11 blue of a palette colour (red in bits 0-7).
std::uint32_t brightness(std::uint32_t color) {
  // The weights add up to 100 and the sum is not divided, so white gives 25500; it serves only to
  // compare two colours.
  return 30 * (color & 0xFF) + 59 * (color >> 8 & 0xFF) + 11 * (color >> 16 & 0xFF);
}

// Reverses the byte order: red, 0x0000FF, is stored as 0, 0, 255, 0.
void storeEntry(std::uint8_t (&entry)[4], std::uint32_t rgb) {
  entry[0] = std::uint8_t(rgb >> 16);
  entry[1] = std::uint8_t(rgb >> 8);
  entry[2] = std::uint8_t(rgb);
  entry[3] = 0;
}

}  // namespace

std::int32_t QvGiBitonalRasterTransformer::setBitonalImage(QvGiRasterImage* image, std::uint32_t foreground,
                                                         std::uint32_t background, bool transparent) {
  setWrappedImage(image);
  if (image == nullptr || image->paletteEntryCount() != 2) throw QvError(eQvNotApplicable);
  // The brighter entry is taken as the background. With black at 0 and white at 1, the sums 0 and
  // 25500 give 1; equal sums also give 1.
  const std::int32_t back = brightness(image->paletteEntry(0)) > brightness(image->paletteEntry(1)) ? 0 : 1;
  storeEntry(entries_[back], background);
  storeEntry(entries_[1 - back], foreground);
  if (transparent) transparentEntry_ = back;
  return back;
}

std::uint32_t QvGiBitonalRasterTransformer::paletteEntry(std::uint32_t index) const {
  if (index > 1) return 0;
  const std::uint8_t* e = entries_[index];
  // Undoes the order of storeEntry, putting red back in bits 0-7; the top byte stays 0.
  return std::uint32_t(e[2]) | std::uint32_t(e[1]) << 8 | std::uint32_t(e[0]) << 16;
}

void QvGiBitonalRasterTransformer::copyPalette(std::uint8_t* buffer) const {
  std::memcpy(buffer, entries_, sizeof entries_);
}

// Copies the stored entries directly, since setBitonalImage would need the two colours again and
// would choose the background entry anew.
QvRxObjectPtr QvGiBitonalRasterTransformer::duplicate() const {
  auto copy = newObject();
  copy->setWrappedImage(duplicateWrappedImage().get());
  std::memcpy(copy->entries_, entries_, sizeof entries_);
  copy->transparentEntry_ = transparentEntry_;
  return QvRxObjectPtr(copy.get());
}
