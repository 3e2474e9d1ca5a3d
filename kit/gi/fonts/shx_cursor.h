// A read cursor over a font's file image that tests its bounds: every read beyond the end
// throws QvError_InvalidIndex (28) before anything is taken. Numbers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/rx/raise.h"

class QvShxCursor {
 public:
  explicit QvShxCursor(const std::vector<std::uint8_t>& image, std::size_t position = 0)
      : image_(&image), position_(position) {}

  std::size_t position() const { return position_; }
  // Moves to position; code 28 when it lies beyond the end.
  void seek(std::size_t position) {
    if (position > image_->size()) qvRaiseInvalidIndex();
    position_ = position;
  }
  std::size_t remaining() const {
    return position_ < image_->size() ? image_->size() - position_ : 0;
  }
  // Code 28 unless count more bytes can be read.
  void require(std::size_t count) const {
    if (count > remaining()) qvRaiseInvalidIndex();
  }

  std::uint8_t byte() {
    require(1);
    return (*image_)[position_++];
  }
  std::int8_t signedByte() { return static_cast<std::int8_t>(byte()); }
  std::uint16_t word() {
    require(2);
    const std::uint16_t low = (*image_)[position_];
    const std::uint16_t high = (*image_)[position_ + 1];
    position_ += 2;
    return static_cast<std::uint16_t>(low | (high << 8));
  }
  std::int16_t signedWord() { return static_cast<std::int16_t>(word()); }
  std::uint32_t dword() {
    const std::uint32_t low = word();
    return low | (std::uint32_t(word()) << 16);
  }
  // Skips bytes up to and including the first 0 (a name).
  void skipName() {
    while (byte() != 0) {
    }
  }

 private:
  const std::vector<std::uint8_t>* image_;
  std::size_t position_;
};
