/*
 * Turns the bytes at a moving position into numbers, points, arrays and strings. Numeric reads
 * pass through need before they decode and advance, so a read refused there leaves the position
 * where it was. Compound reads check their whole length before calling the simpler ones, while the
 * two string reads look for their terminator within the limit and use seek to step over the
 * padding.
 */
#include "kit/db/proxy/graphics_stream_reader.h"

#include <algorithm>
#include <cstring>

#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

void QvGrStreamReader::need(std::int64_t count, std::size_t itemSize) const {
  if (count < 0) qvRaise(eQvInvalidInput);
  // Dividing the bytes left, instead of multiplying count by itemSize, keeps a huge count from
  // wrapping: with 50 bytes left and items of 24, two fit and a count of 3 raises.
  if (std::uint64_t(count) > remaining() / itemSize) qvRaise(eQvUnexpectedEof);
}

void QvGrStreamReader::seek(std::size_t position) {
  if (position > limit_) qvRaise(eQvUnexpectedEof);
  position_ = position;
}

std::int32_t QvGrStreamReader::readInt32() {
  need(1, 4);
  const auto value = std::int32_t(std::uint32_t(qvGrLittleEndian(at(), 4)));
  position_ += 4;
  return value;
}

// The span points into the stream itself, so it lasts no longer than those bytes.
std::span<const std::uint8_t> QvGrStreamReader::readBytes(std::int64_t count) {
  need(count, 1);
  const std::span<const std::uint8_t> bytes(at(), std::size_t(count));
  position_ += std::size_t(count);
  return bytes;
}

std::int16_t QvGrStreamReader::readInt16() {
  need(1, 2);
  const auto value = std::int16_t(std::uint16_t(qvGrLittleEndian(at(), 2)));
  position_ += 2;
  return value;
}

std::uint64_t QvGrStreamReader::readUInt64() {
  need(1, 8);
  const std::uint64_t value = qvGrLittleEndian(at(), 8);
  position_ += 8;
  return value;
}

double QvGrStreamReader::readDouble() {
  need(1, 8);
  std::uint64_t bits = qvGrLittleEndian(at(), 8);
  // Negative zero has an all-zero exponent too and so loses its sign here.
  if (!qvGrUsableDouble(bits)) {
    std::memset(at(), 0, 8);
    bits = 0;
  }
  position_ += 8;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

QvGePoint3d QvGrStreamReader::readPoint() {
  // Checking all 24 bytes first keeps a cut-off point from having some of its doubles zeroed
  // before the raise.
  need(3, 8);
  const double x = readDouble();
  const double y = readDouble();
  return {x, y, readDouble()};
}

QvGeVector3d QvGrStreamReader::readVector() {
  const QvGePoint3d p = readPoint();
  return {p.x, p.y, p.z};
}

QvGePoint2d QvGrStreamReader::readPoint2d() {
  need(2, 8);
  const double x = readDouble();
  return {x, readDouble()};
}

QvGeTransform3d QvGrStreamReader::readMatrix() {
  need(16, 8);
  QvGeTransform3d matrix;
  for (auto& row : matrix.entry)
    for (double& element : row) element = readDouble();
  return matrix;
}

std::vector<QvGePoint3d> QvGrStreamReader::readPoints(std::int32_t count) {
  // Has to come before the vector, whose size is taken from the stream.
  need(count, 24);
  std::vector<QvGePoint3d> points(static_cast<std::size_t>(count));
  for (QvGePoint3d& point : points) point = readPoint();
  return points;
}

std::vector<QvGePoint2d> QvGrStreamReader::readPoints2d(std::int32_t count) {
  need(count, 16);
  std::vector<QvGePoint2d> points(static_cast<std::size_t>(count));
  for (QvGePoint2d& point : points) point = readPoint2d();
  return points;
}

std::vector<QvGeVector3d> QvGrStreamReader::readVectors(std::int64_t count) {
  need(count, 24);
  std::vector<QvGeVector3d> vectors(static_cast<std::size_t>(count));
  for (QvGeVector3d& vector : vectors) vector = readVector();
  return vectors;
}

std::vector<std::int32_t> QvGrStreamReader::readInt32Array(std::int64_t count) {
  need(count, 4);
  std::vector<std::int32_t> values(static_cast<std::size_t>(count));
  for (std::int32_t& value : values) value = readInt32();
  return values;
}

std::vector<std::int16_t> QvGrStreamReader::readInt16Array(std::int64_t count) {
  need(count, 2);
  // Counts the padding as well: 3 values take 4 slots, 8 bytes. The check above has already
  // bounded count, so this addition cannot overflow.
  need(count + count % 2, 2);
  std::vector<std::int16_t> values(static_cast<std::size_t>(count));
  for (std::int16_t& value : values) value = readInt16();
  if (count % 2 != 0) readInt16();
  return values;
}

std::string QvGrStreamReader::readText8() {
  const auto* begin = at();
  const auto* zero = static_cast<const std::uint8_t*>(std::memchr(begin, 0, remaining()));
  if (zero == nullptr) qvRaise(eQvUnexpectedEof);
  const std::size_t length = std::size_t(zero - begin);
  std::string text(reinterpret_cast<const char*>(begin), length);
  // A length of 3 moves 4 bytes and a length of 4 moves 8, since the zero byte needs room too. The
  // minimum accepts a last string whose padding is cut off by the limit.
  seek(position_ + std::min(remaining(), (length / 4 + 1) * 4));
  return text;
}

std::u16string QvGrStreamReader::readText16() {
  std::u16string text;
  for (std::size_t offset = 0;; offset += 2) {
    // Earlier rounds proved offset bytes present, so the subtraction cannot wrap.
    if (remaining() - offset < 2) qvRaise(eQvUnexpectedEof);
    const auto unit = char16_t(qvGrLittleEndian(at() + offset, 2));
    if (unit == 0) break;
    text.push_back(unit);
  }
  // One unit moves 4 bytes, two units move 8, terminator included.
  seek(position_ + std::min(remaining(), (text.size() * 2 / 4 + 1) * 4));
  return text;
}
