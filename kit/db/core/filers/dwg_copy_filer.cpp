/*
 * Carries an object's fields through a buffer as raw bytes, to be rewound and read back. Nothing
 * in the stream marks a field's type or place, so a reader must ask for the same types in the same
 * order as the writer. Ids travel as the addresses of their stubs, which ties the contents to the
 * running process. Discarding stops the writes but leaves reads and the position calls working.
 */
#include "kit/db/core/filers/dwg_copy_filer.h"

#include <cstring>
#include <type_traits>
#include <vector>

namespace {

QvRxObject* newCopyFiler() { return new QvRxObjectImpl<QvDbDwgCopyFiler>(); }

// The most units of a text readString reads without a buffer of its own.
constexpr std::uint32_t kStackUnits = 256;

// Coordinates move as one 16-byte block, so a read that runs short fails before x is taken rather
// than between x and y.
struct Doubles2 {
  double x, y;
};
struct Doubles3 {
  double x, y, z;
};

}  // namespace

QV_RX_DEFINE_MEMBERS(QvDbDwgCopyFiler, QvDbDwgFiler, newCopyFiler)

QvDbDwgCopyFiler::QvDbDwgCopyFiler() = default;

// The version is fixed, so an object that branches on it takes the same branch when it writes and
// when it reads back.
int QvDbDwgCopyFiler::dwgVersion(int* maintenanceRelease) const {
  if (maintenanceRelease != nullptr) *maintenanceRelease = kQvDwgMaintenanceNewest;
  return kQvDwgVersionNewest;
}

void QvDbDwgCopyFiler::seek(std::int64_t offset, int origin) { stream_.seek(offset, origin); }

std::uint64_t QvDbDwgCopyFiler::tell() const { return stream_.position(); }

void QvDbDwgCopyFiler::readBytes(void* buffer, std::uint32_t count) {
  if (count != 0) stream_.getBytes(buffer, count);  // 46 before anything moves
}

// Writes in this file end here or in writeValue, the two places that hold bytes back while
// discarding.
void QvDbDwgCopyFiler::writeBytes(const void* data, std::uint32_t count) {
  if (count != 0 && !discarding_) stream_.putBytes(data, count);
}

template <class T>
T QvDbDwgCopyFiler::readValue() {
  // The bytes are copied straight over the value, which is only allowed for trivially copyable
  // types.
  static_assert(std::is_trivially_copyable_v<T>);
  T value;
  stream_.getValue<sizeof value>(&value);  // 46 before anything moves
  return value;
}

template <class T>
void QvDbDwgCopyFiler::writeValue(const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (!discarding_) stream_.putValue<sizeof value>(&value);
}

// Read as a byte and compared, because a bool may not hold a bit pattern other than its own two.
bool QvDbDwgCopyFiler::readBoolean() { return readValue<std::uint8_t>() != 0; }
std::int8_t QvDbDwgCopyFiler::readInt8() { return readValue<std::int8_t>(); }
std::uint8_t QvDbDwgCopyFiler::readUInt8() { return readValue<std::uint8_t>(); }
std::int16_t QvDbDwgCopyFiler::readInt16() { return readValue<std::int16_t>(); }
std::int32_t QvDbDwgCopyFiler::readInt32() { return readValue<std::int32_t>(); }
std::int64_t QvDbDwgCopyFiler::readInt64() { return readValue<std::int64_t>(); }
double QvDbDwgCopyFiler::readDouble() { return readValue<double>(); }
QvDbHandle QvDbDwgCopyFiler::readHandle() { return readValue<QvDbHandle>(); }

// A text is a 16-bit count followed by that many two-byte units. A count of 5 needs 10 more bytes;
// with only 8 left the position returns to before the count and the error is raised, so a failed
// read moves nothing.
QvString QvDbDwgCopyFiler::readString() {
  const std::uint64_t start = stream_.position();
  const auto count = readValue<std::uint16_t>();
  if (std::uint64_t(count) * 2 > stream_.length() - stream_.position()) {
    stream_.seek(std::int64_t(start), kQvSeekFromStart);
    qvRaise(eQvUnexpectedEof);
  }
  // Short texts (most) are read on the stack.
  char16_t onStack[kStackUnits + 1];
  // A count of 255 fits the stack buffer and leaves this vector empty; 256 takes 257 units here,
  // the last for the closing NUL.
  std::vector<char16_t> onHeap(count < kStackUnits ? 0u : count + 1u);
  char16_t* units = count < kStackUnits ? onStack : onHeap.data();
  readBytes(units, count * 2u);
  units[count] = u'\0';
  return QvString(units);  // ends at the first NUL unit
}

// The stub must still exist when the id is read, since only its address was stored.
QvDbObjectId QvDbDwgCopyFiler::readId() {
  return QvDbObjectId(reinterpret_cast<QvDbStub*>(readValue<std::uintptr_t>()));
}

QvDbObjectId QvDbDwgCopyFiler::readSoftOwner() { return readId(); }
QvDbObjectId QvDbDwgCopyFiler::readHardOwner() { return readId(); }
QvDbObjectId QvDbDwgCopyFiler::readHardPointer() { return readId(); }
QvDbObjectId QvDbDwgCopyFiler::readSoftPointer() { return readId(); }

QvGePoint2d QvDbDwgCopyFiler::readPoint2d() {
  const auto d = readValue<Doubles2>();
  return {d.x, d.y};
}

QvGePoint3d QvDbDwgCopyFiler::readPoint3d() {
  const auto d = readValue<Doubles3>();
  return {d.x, d.y, d.z};
}

QvGeVector2d QvDbDwgCopyFiler::readVector2d() {
  const auto d = readValue<Doubles2>();
  return {d.x, d.y};
}

QvGeVector3d QvDbDwgCopyFiler::readVector3d() {
  const auto d = readValue<Doubles3>();
  return {d.x, d.y, d.z};
}

QvGeScale3d QvDbDwgCopyFiler::readScale3d() {
  const auto d = readValue<Doubles3>();
  return {d.x, d.y, d.z};
}

void QvDbDwgCopyFiler::writeBoolean(bool value) { writeValue(std::uint8_t(value ? 1 : 0)); }
void QvDbDwgCopyFiler::writeInt8(std::int8_t value) { writeValue(value); }
void QvDbDwgCopyFiler::writeUInt8(std::uint8_t value) { writeValue(value); }
void QvDbDwgCopyFiler::writeInt16(std::int16_t value) { writeValue(value); }
void QvDbDwgCopyFiler::writeInt32(std::int32_t value) { writeValue(value); }
void QvDbDwgCopyFiler::writeInt64(std::int64_t value) { writeValue(value); }
void QvDbDwgCopyFiler::writeDouble(double value) { writeValue(value); }
void QvDbDwgCopyFiler::writeHandle(QvDbHandle value) { writeValue(value); }

void QvDbDwgCopyFiler::writeString(const QvString& value) {
  // The count is 16 bits: a longer text is refused rather than cut. A text discarded is
  // measured without making its wide form.
  if (discarding_) {
    // Checked here too, so a discarding write refuses the same texts a keeping one would.
    if (value.longerThanKeepingForm(kMaxTextLength)) qvRaise(eQvInvalidInput);
    return;
  }
  const int count = value.length();
  // Tested before the count goes out, so a refused text leaves the stream untouched. Cut to 16
  // bits, a length of 65536 would be stored as 0.
  if (count > kMaxTextLength) qvRaise(eQvInvalidInput);
  writeValue(std::uint16_t(count));
  writeBytes(value.c_str(), std::uint32_t(count) * 2);
}

void QvDbDwgCopyFiler::writeId(QvDbObjectId id) {
  writeValue(reinterpret_cast<std::uintptr_t>(id.stub()));
}

void QvDbDwgCopyFiler::writeSoftOwner(QvDbObjectId id) { writeId(id); }
void QvDbDwgCopyFiler::writeHardOwner(QvDbObjectId id) { writeId(id); }
void QvDbDwgCopyFiler::writeSoftPointer(QvDbObjectId id) { writeId(id); }
void QvDbDwgCopyFiler::writeHardPointer(QvDbObjectId id) { writeId(id); }

void QvDbDwgCopyFiler::writePoint2d(const QvGePoint2d& value) {
  writeValue(Doubles2{value.x, value.y});
}

void QvDbDwgCopyFiler::writePoint3d(const QvGePoint3d& value) {
  writeValue(Doubles3{value.x, value.y, value.z});
}

void QvDbDwgCopyFiler::writeVector2d(const QvGeVector2d& value) {
  writeValue(Doubles2{value.x, value.y});
}

void QvDbDwgCopyFiler::writeVector3d(const QvGeVector3d& value) {
  writeValue(Doubles3{value.x, value.y, value.z});
}

void QvDbDwgCopyFiler::writeScale3d(const QvGeScale3d& value) {
  writeValue(Doubles3{value.sx, value.sy, value.sz});
}

// Steps over the stored owner and answers the null id, so the copy does not take its owner from
// the source. The eight bytes must still be consumed or the fields after them would be read from
// the wrong place; they match what writeId stores where pointers are 64 bits wide.
QvDbObjectId QvDbDwgCopyFilerForClone::readSoftOwner() {
  QvDbDwgCopyFiler::readInt64();
  return QvDbObjectId();
}

QvDbObjectId QvDbDwgCopyFilerForClone::readHardOwner() {
  // The qualified call reads from the buffer directly, past any override of readInt64.
  QvDbDwgCopyFiler::readInt64();
  return QvDbObjectId();
}
