// Reads the values of a recorded graphics stream: little-endian int32, doubles, points,
// matrices and padded strings. Every read is checked against the bytes left before the limit
// (code 46 when it would run past it), so a hostile count can neither overflow nor make the reader
// allocate more than the data could hold. A double that is zero, subnormal, infinite or NaN
// reads as 0.0 and is overwritten with zeros where it lies, so the stored stream holds only
// values a drawing can use.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/transform3d.h"
#include "kit/ge/vector3d.h"

// The count (at most 8) bytes at bytes as a little-endian number (on a little-endian host one
// load).
inline std::uint64_t qvGrLittleEndian(const std::uint8_t* bytes, int count) {
  std::uint64_t value = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&value, bytes, std::size_t(count));
  } else {
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  }
  return value;
}

// Whether the double of those bits is one the reader keeps: zero, subnormal, infinite and NaN
// values (an exponent of all zeros or all ones) are not.
inline bool qvGrUsableDouble(std::uint64_t bits) {
  const std::uint64_t exponent = (bits >> 52) & 0x7FF;
  return exponent != 0 && exponent != 0x7FF;
}

class QvGrStreamReader {
 public:
  explicit QvGrStreamReader(std::span<std::uint8_t> bytes)
      : bytes_(bytes), limit_(bytes.size()) {}

  std::size_t position() const { return position_; }
  std::size_t size() const { return bytes_.size(); }
  // Reads stop at the limit (the end of the data unless set lower, e.g. to a record's end).
  void setLimit(std::size_t limit) { limit_ = std::min(limit, bytes_.size()); }
  std::size_t remaining() const { return limit_ - position_; }
  bool atEnd() const { return position_ == limit_; }
  // Code 46 for a position past the limit.
  void seek(std::size_t position);

  std::int32_t readInt32();
  std::uint32_t readUInt32() { return std::uint32_t(readInt32()); }
  std::int16_t readInt16();
  std::uint64_t readUInt64();
  double readDouble();
  QvGePoint3d readPoint();
  QvGeVector3d readVector();
  QvGePoint2d readPoint2d();
  // 16 doubles, row after row.
  QvGeTransform3d readMatrix();
  // count points of 24 bytes; code 5 for a negative count, 46 when they do not fit.
  std::vector<QvGePoint3d> readPoints(std::int32_t count);
  std::vector<QvGePoint2d> readPoints2d(std::int32_t count);
  std::vector<QvGeVector3d> readVectors(std::int64_t count);
  std::vector<std::int32_t> readInt32Array(std::int64_t count);
  // count int16 values, then the one int16 of padding an odd count is followed by.
  std::vector<std::int16_t> readInt16Array(std::int64_t count);
  // count bytes as they lie; code 5 for a negative count, 46 when they do not fit.
  std::span<const std::uint8_t> readBytes(std::int64_t count);
  // An 8-bit string up to its zero byte, then the reader moves past the string's padding to
  // the next multiple of 4; code 46 when no zero byte lies within the data.
  std::string readText8();
  // The same for UTF-16 units.
  std::u16string readText16();

 private:
  // Code 46 unless count items of itemSize bytes lie within the data (computed without
  // overflow); a negative count raises code 5.
  void need(std::int64_t count, std::size_t itemSize) const;
  std::uint8_t* at() { return bytes_.data() + position_; }

  std::span<std::uint8_t> bytes_;
  std::size_t limit_;
  std::size_t position_ = 0;
};
