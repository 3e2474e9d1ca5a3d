// A bounded reader of the little-endian values of an R12 drawing. Every read checks what is
// left first and fails with the cursor's code instead of running past its bytes; reals whose
// exponent bits are all zero or all one read as 0.0, as every stored real of a drawing does.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "kit/db/core/filers/stored_real_bits.h"
#include "kit/rx/raise.h"

class QvR12ByteCursor {
 public:
  // Reads bytes; a read past their end fails with overrun.
  QvR12ByteCursor(std::string_view bytes, QvResultCode overrun) : bytes_(bytes), overrun_(overrun) {}

  std::size_t position() const { return position_; }
  std::size_t size() const { return bytes_.size(); }
  std::size_t left() const { return bytes_.size() - position_; }
  bool atEnd() const { return position_ >= bytes_.size(); }

  void seek(std::size_t position) {
    if (position > bytes_.size()) qvRaise(overrun_);
    position_ = position;
  }
  void skip(std::size_t count) { take(count); }

  std::uint8_t u8() { return std::uint8_t(*take(1)); }
  std::int16_t i16() { return std::int16_t(unsignedOf(2)); }
  std::uint16_t u16() { return std::uint16_t(unsignedOf(2)); }
  std::int32_t i32() { return std::int32_t(unsignedOf(4)); }
  std::uint32_t u32() { return std::uint32_t(unsignedOf(4)); }
  double real() { return qvDwgSaneReal(unsignedOf(8)); }
  // count bytes as they stand.
  std::string_view bytes(std::size_t count) { return std::string_view(take(count), count); }
  // A text of count bytes ending at its first zero byte.
  std::string fixedText(std::size_t count) {
    const std::string_view field = bytes(count);
    return std::string(field.substr(0, std::min(field.find('\0'), field.size())));
  }
  // A text led by its 16-bit byte count; a negative count fails with code 83.
  std::string text();

 private:
  const char* take(std::size_t count) {
    if (count > left()) qvRaise(overrun_);
    const char* at = bytes_.data() + position_;
    position_ += count;
    return at;
  }
  std::uint64_t unsignedOf(std::size_t width) {
    const char* at = take(width);
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = value << 8 | std::uint8_t(at[i]);
    return value;
  }

  std::string_view bytes_;
  QvResultCode overrun_;
  std::size_t position_ = 0;
};
