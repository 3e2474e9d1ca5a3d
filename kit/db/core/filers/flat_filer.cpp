/*
 * Files values as plain bytes at the stream's current position, the reader and writer of each type
 * mirroring each other. Wider integers and reals pass through readUnsigned and writeUnsigned,
 * which fix the byte order whatever the host's; points, vectors and scales are built from reals.
 * Nothing marks a value's type in the stream, so a record must be read in the order and with the
 * types it was written.
 */
#include "kit/db/core/filers/flat_filer.h"

#include <algorithm>
#include <bit>
#include <string>

#include "kit/db/core/filers/stored_real_bits.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/rx/code_page.h"
#include "kit/rx/raise.h"

QvStreamBuf& QvFlatFiler::streamBuf() const {
  if (stream_.isNull()) qvRaise(eQvNullObjectPointer);
  return *stream_;
}

QvResultCode QvFlatFiler::status() const { qvRaise(eQvNotApplicable); }
void QvFlatFiler::resetStatus() { qvRaise(eQvNotApplicable); }
QvDbDatabase* QvFlatFiler::database() const { qvRaise(eQvNotApplicable); }
int QvFlatFiler::dwgVersion(int*) const { qvRaise(eQvNotApplicable); }
void QvFlatFiler::setController(QvDbFilerController*) { qvRaise(eQvNotApplicable); }
// The inherited auditRecord asks controller(), and filingVersion asks dwgVersion while no version
// is held, so both raise here too rather than giving the base class's fallback.
QvDbFilerController* QvFlatFiler::controller() const { qvRaise(eQvNotApplicable); }

void QvFlatFiler::seek(std::int64_t offset, int origin) { streamBuf().seek(offset, origin); }
std::uint64_t QvFlatFiler::tell() const { return streamBuf().position(); }

// Works from the last byte down, so the first byte read ends up lowest: the bytes 34 12 (hex) give
// 0x1234. byteCount must not exceed 8, the size of the local buffer.
std::uint64_t QvFlatFiler::readUnsigned(int byteCount) {
  std::uint8_t bytes[8];
  streamBuf().getBytes(bytes, std::uint32_t(byteCount));
  std::uint64_t value = 0;
  for (int i = byteCount - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

void QvFlatFiler::writeUnsigned(std::uint64_t value, int byteCount) {
  std::uint8_t bytes[8];
  for (int i = 0; i < byteCount; ++i) bytes[i] = std::uint8_t(value >> (8 * i));
  streamBuf().putBytes(bytes, std::uint32_t(byteCount));
}

bool QvFlatFiler::readBoolean() { return streamBuf().getByte() != 0; }

QvString QvFlatFiler::readString() {
  const std::int16_t length = readInt16();
  // The sign is tested before the casts to unsigned below, where -1 would turn into a huge length.
  if (length < 0) qvRaise(eQvObjectImproperlyRead);
  QvStreamBuf& stream = streamBuf();
  const std::uint64_t end = stream.length();
  // A position past the end is clamped to the end, so the subtraction gives 0 instead of wrapping
  // round to a huge remainder.
  const std::uint64_t left = end - std::min(stream.position(), end);
  if (std::uint64_t(length) > left) qvRaise(eQvObjectImproperlyRead);
  std::string bytes(std::size_t(length), '\0');
  stream.getBytes(bytes.data(), std::uint32_t(length));
  return QvString(bytes.data(), length, kQvCodePageThreadAnsi);
}

void QvFlatFiler::readBytes(void* buffer, std::uint32_t count) { streamBuf().getBytes(buffer, count); }
std::int8_t QvFlatFiler::readInt8() { return std::int8_t(streamBuf().getByte()); }
std::uint8_t QvFlatFiler::readUInt8() { return streamBuf().getByte(); }
// The narrowing cast restores the sign: the bytes FE FF are read as 0xFFFE and become -2.
std::int16_t QvFlatFiler::readInt16() { return std::int16_t(readUnsigned(2)); }
std::int32_t QvFlatFiler::readInt32() { return std::int32_t(readUnsigned(4)); }
std::int64_t QvFlatFiler::readInt64() { return std::int64_t(readUnsigned(8)); }
double QvFlatFiler::readDouble() { return qvDwgSaneReal(readUnsigned(8)); }

// The byte order is the reverse of readInt64's, so the two cannot stand in for each other: six
// zero bytes, then 01 2A, give 0x12A.
QvDbHandle QvFlatFiler::readHandle() {
  std::uint8_t bytes[8];
  streamBuf().getBytes(bytes, 8);
  QvDbHandle value = 0;
  for (std::uint8_t byte : bytes) value = value << 8 | byte;
  return value;
}

// References raise before the stream is touched, so its position stays where it was.
QvDbObjectId QvFlatFiler::readSoftOwner() { qvRaise(eQvNotApplicable); }
QvDbObjectId QvFlatFiler::readHardOwner() { qvRaise(eQvNotApplicable); }
QvDbObjectId QvFlatFiler::readHardPointer() { qvRaise(eQvNotApplicable); }
QvDbObjectId QvFlatFiler::readSoftPointer() { qvRaise(eQvNotApplicable); }

QvGePoint2d QvFlatFiler::readPoint2d() {
  // x is read into a local first because C++ does not fix the order in which arguments are
  // evaluated; two reads inside one call could swap the coordinates.
  const double x = readDouble();
  return QvGePoint2d(x, readDouble());
}

QvGePoint3d QvFlatFiler::readPoint3d() {
  const double x = readDouble();
  const double y = readDouble();
  return QvGePoint3d(x, y, readDouble());
}

QvGeVector2d QvFlatFiler::readVector2d() {
  const QvGePoint2d p = readPoint2d();
  return QvGeVector2d(p.x, p.y);
}

QvGeVector3d QvFlatFiler::readVector3d() {
  const QvGePoint3d p = readPoint3d();
  return QvGeVector3d(p.x, p.y, p.z);
}

QvGeScale3d QvFlatFiler::readScale3d() {
  const QvGePoint3d p = readPoint3d();
  return QvGeScale3d(p.x, p.y, p.z);
}

void QvFlatFiler::writeBoolean(bool value) { streamBuf().putByte(value ? 1 : 0); }

void QvFlatFiler::writeString(const QvString& value) {
  // The length is 16 bits: a longer text is refused rather than cut.
  const int length = value.narrowLength();
  // A length of 32768 would be stored as -32768, which readString refuses. Testing before the
  // first write keeps a lone length out of the stream.
  if (length > kMaxTextLength) qvRaise(eQvInvalidInput);
  writeInt16(std::int16_t(length));
  writeBytes(value.narrowText(), std::uint32_t(length));
}

void QvFlatFiler::writeBytes(const void* data, std::uint32_t count) {
  streamBuf().putBytes(data, count);
}
void QvFlatFiler::writeInt8(std::int8_t value) { streamBuf().putByte(std::uint8_t(value)); }
void QvFlatFiler::writeUInt8(std::uint8_t value) { streamBuf().putByte(value); }
void QvFlatFiler::writeInt16(std::int16_t value) { writeUnsigned(std::uint16_t(value), 2); }
void QvFlatFiler::writeInt32(std::int32_t value) { writeUnsigned(std::uint32_t(value), 4); }
void QvFlatFiler::writeInt64(std::int64_t value) { writeUnsigned(std::uint64_t(value), 8); }
// The bits are stored unfiltered: an infinity reaches the stream intact and becomes 0.0 only when
// readDouble reads it.
void QvFlatFiler::writeDouble(double value) {
  writeUnsigned(std::bit_cast<std::uint64_t>(value), 8);
}

void QvFlatFiler::writeHandle(QvDbHandle value) {
  std::uint8_t bytes[8];
  // The shift runs from 56 down to 0, putting the highest byte first as readHandle expects.
  for (int i = 0; i < 8; ++i) bytes[i] = std::uint8_t(value >> (8 * (7 - i)));
  streamBuf().putBytes(bytes, 8);
}

void QvFlatFiler::writeSoftOwner(QvDbObjectId) { qvRaise(eQvNotApplicable); }
void QvFlatFiler::writeHardOwner(QvDbObjectId) { qvRaise(eQvNotApplicable); }
void QvFlatFiler::writeSoftPointer(QvDbObjectId) { qvRaise(eQvNotApplicable); }
void QvFlatFiler::writeHardPointer(QvDbObjectId) { qvRaise(eQvNotApplicable); }

void QvFlatFiler::writePoint2d(const QvGePoint2d& value) {
  writeDouble(value.x);
  writeDouble(value.y);
}

void QvFlatFiler::writePoint3d(const QvGePoint3d& value) {
  writeDouble(value.x);
  writeDouble(value.y);
  writeDouble(value.z);
}

// Goes through the point writer, so a vector and a point with the same coordinates have identical
// bytes.
void QvFlatFiler::writeVector2d(const QvGeVector2d& value) {
  writePoint2d(QvGePoint2d(value.x, value.y));
}

void QvFlatFiler::writeVector3d(const QvGeVector3d& value) {
  writePoint3d(QvGePoint3d(value.x, value.y, value.z));
}

void QvFlatFiler::writeScale3d(const QvGeScale3d& value) {
  writePoint3d(QvGePoint3d(value.sx, value.sy, value.sz));
}
