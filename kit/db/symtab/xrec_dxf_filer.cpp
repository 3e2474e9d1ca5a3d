/*
 * Lets code that files itself through the DXF filer interface read and write an xrecord's items
 * instead of a file. To read, nextGroupCode makes one item current and returns its code, then a
 * typed read takes the value from that item; pushBackItem makes the following nextGroupCode give
 * the same item again. The cursor, the current buffer and the pushed-back flag carry this state
 * between calls. Writes append to the xrecord, either through a result buffer or, for bools,
 * 16-bit and 32-bit integers and reals, straight into its bytes.
 */
#include "kit/db/symtab/xrec_dxf_filer.h"

#include <algorithm>

#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/symtab/xrecord_items.h"
#include "kit/rx/raise.h"

QvDbXrecDxfFiler::QvDbXrecDxfFiler(QvDbXrecord* xrecord, QvDbDatabase* database)
    : xrecord_(xrecord), cursor_(xrecord->readCursor()), database_(database) {}

// The newest version is reported because no file stands behind this filer to set one; code that
// chooses its layout by version therefore takes the newest. maintenanceRelease may be null.
int QvDbXrecDxfFiler::dwgVersion(int* maintenanceRelease) const {
  if (maintenanceRelease != nullptr) *maintenanceRelease = kQvDwgMaintenanceNewest;
  return kQvDwgVersionNewest;
}

// From here to atSubclassMarker the calls raise instead of returning a made-up answer, status
// included, so code using this filer cannot poll it for errors.
void QvDbXrecDxfFiler::setController(QvDbFilerController*) { qvRaise(eQvNotApplicable); }
QvResultCode QvDbXrecDxfFiler::status() const { qvRaise(eQvNotApplicable); }
void QvDbXrecDxfFiler::resetStatus() { qvRaise(eQvNotApplicable); }
void QvDbXrecDxfFiler::seek(std::int64_t, int) { qvRaise(eQvNotApplicable); }
std::uint64_t QvDbXrecDxfFiler::tell() const { qvRaise(eQvNotApplicable); }
int QvDbXrecDxfFiler::precision() const { qvRaise(eQvNotApplicable); }
void QvDbXrecDxfFiler::setPrecision(int) { qvRaise(eQvNotApplicable); }
bool QvDbXrecDxfFiler::atObjectEnd() { qvRaise(eQvNotApplicable); }
bool QvDbXrecDxfFiler::atExtendedData() { qvRaise(eQvNotApplicable); }
bool QvDbXrecDxfFiler::atSubclassMarker(const QvString&) { qvRaise(eQvNotApplicable); }

// ---- reading

bool QvDbXrecDxfFiler::atSubclassDataEnd() { return !pushedBack_ && cursor_.atEnd(); }

// Has to come before a typed read. The item stays current until the next call, so reading its
// value twice gives the same value and does not move on.
int QvDbXrecDxfFiler::nextGroupCode() {
  if (pushedBack_) {
    pushedBack_ = false;
  } else {
    // Running off the end raises, so a reading loop asks atSubclassDataEnd before each call.
    if (cursor_.atEnd()) qvRaise(eQvInvalidIndex);
    // The buffer read last is filled again when nobody else holds it.
    if (current_ && current_->referenceCount() == 1)
      cursor_.currentInto(*current_);
    else
      current_ = cursor_.currentAsResBuf();
    // The cursor already stands one past the current item. After the last item it is at its end
    // even when that item has been pushed back, which is why atSubclassDataEnd looks at
    // pushedBack_ as well.
    cursor_.next();
  }
  return current_->typeCode();
}

void QvDbXrecDxfFiler::pushBackItem() {
  // There is room for one item: a second push back without a nextGroupCode between them raises, as
  // the item before the current one is no longer held.
  if (pushedBack_) qvRaise(eQvNotApplicable);
  pushedBack_ = true;
}

const QvResBuf& QvDbXrecDxfFiler::current() const {
  // Nothing is current until the first nextGroupCode, so a typed read before it raises here.
  if (!current_) qvRaise(eQvInvalidIndex);
  return *current_;
}

void QvDbXrecDxfFiler::readString(QvString& value) { value = current().getString(); }
bool QvDbXrecDxfFiler::readBool() { return current().getBool(); }
std::int8_t QvDbXrecDxfFiler::readInt8() { return current().getInt8(); }
std::int16_t QvDbXrecDxfFiler::readInt16() { return current().getInt16(); }
std::int32_t QvDbXrecDxfFiler::readInt32() { return current().getInt32(); }
std::int64_t QvDbXrecDxfFiler::readInt64() { return current().getInt64(); }
// The unsigned reads take the signed value of the same width and keep its bits: a stored 8-bit -1
// comes back as 255.
std::uint8_t QvDbXrecDxfFiler::readUInt8() { return std::uint8_t(readInt8()); }
std::uint16_t QvDbXrecDxfFiler::readUInt16() { return std::uint16_t(readInt16()); }
std::uint32_t QvDbXrecDxfFiler::readUInt32() { return std::uint32_t(readInt32()); }
std::uint64_t QvDbXrecDxfFiler::readUInt64() { return std::uint64_t(readInt64()); }
QvDbHandle QvDbXrecDxfFiler::readHandle() { return current().getHandle(); }
QvDbObjectId QvDbXrecDxfFiler::readObjectId() { return current().getObjectId(database_); }
// No conversion between degrees and radians is made here or in writeAngle, so an angle comes back
// in the unit it was written in.
double QvDbXrecDxfFiler::readAngle() { return readDouble(); }
double QvDbXrecDxfFiler::readDouble() { return current().getDouble(); }
// Points and vectors of two dimensions are held as three-dimensional ones; z is dropped here and
// written as 0 by writePoint2d and writeVector2d.
QvGePoint2d QvDbXrecDxfFiler::readPoint2d() {
  const QvGePoint3d point = readPoint3d();
  return QvGePoint2d(point.x, point.y);
}
QvGePoint3d QvDbXrecDxfFiler::readPoint3d() { return current().getPoint3d(); }
QvGeVector2d QvDbXrecDxfFiler::readVector2d() {
  const QvGePoint3d point = readPoint3d();
  return QvGeVector2d(point.x, point.y);
}
QvGeVector3d QvDbXrecDxfFiler::readVector3d() {
  const QvGePoint3d point = readPoint3d();
  return QvGeVector3d(point.x, point.y, point.z);
}
QvGeScale3d QvDbXrecDxfFiler::readScale3d() {
  const QvGePoint3d point = readPoint3d();
  return QvGeScale3d(point.x, point.y, point.z);
}
void QvDbXrecDxfFiler::readBinaryChunk(QvBinaryData& value) { value = current().getBinaryChunk(); }

// ---- writing

void QvDbXrecDxfFiler::append(const QvResBufPtr& item) { xrecord_->appendItems(item.get()); }

namespace {

// Makes a buffer of the code and lets set fill in the value, so each writer differs only in the
// setter it calls.
template <class Set>
QvResBufPtr itemOf(int code, Set set) {
  QvResBufPtr item = QvResBuf::create(code);
  set(*item);
  return item;
}

// Two bytes for the group code, which is why putInPlace takes none above 0xFFFF, and eight for the
// widest value put in place, a real.
constexpr std::size_t kWidestItem = 2 + 8;
constexpr std::size_t kFirstRoom = 64;

// A value under a code of kind (or of also) goes into the xrecord's items as put appends it,
// with no result buffer between: the bytes a buffer of the code holding the value gives. False,
// with nothing done, for any other code (outside 0 to 65,535 or of another kind): its buffer
// makes the error.
template <class Put>
bool putInPlace(QvDbXrecord& xrecord, int code, QvDxfValueKind kind, QvDxfValueKind also, Put&& put) {
  const QvDxfValueKind codeKind = qvDxfValueKind(code);
  // Tested before write access is asked for or any byte changes, so the caller can still take the
  // buffer way after a false.
  if (code < 0 || code > 0xFFFF || (codeKind != kind && codeKind != also)) return false;
  xrecord.requireWriteAccess();
  // With capacity 0 the first value reserves 64 bytes. At size 56 of 64 only 8 are left, fewer
  // than the 10 needed, so the next reserve asks for 128.
  QvXrecordBytes& items = xrecord.xrecordImpl()->changeItems();
  // Room for the code and the widest value: 64 bytes at first, then in doubling steps, so an
  // xrecord filled value by value starts without a run of small regrowths.
  if (items.capacity() - items.size() < kWidestItem) items.reserve(std::max(kFirstRoom, 2 * items.capacity()));
  put(items);
  return true;
}

// For values that fit one kind of code: the kind is passed twice, so the second comparison adds
// nothing.
template <class Put>
bool putInPlace(QvDbXrecord& xrecord, int code, QvDxfValueKind kind, Put&& put) {
  return putInPlace(xrecord, code, kind, kind, put);
}

}  // namespace

void QvDbXrecDxfFiler::writeName(int code, const QvString& name) { writeString(code, name); }
void QvDbXrecDxfFiler::writeString(int code, const QvString& value) {
  append(itemOf(code, [&](QvResBuf& item) { item.setString(value); }));
}
void QvDbXrecDxfFiler::writeBool(int code, bool value) {
  // After a true the value is already in the items, so the return is needed: falling through to
  // append would store it twice. The other in-place writers follow the same pattern.
  if (putInPlace(*xrecord_, code, kQvDxfBool, [&](QvXrecordBytes& items) { qvXrecordAppendBool(items, code, value); }))
    return;
  append(itemOf(code, [&](QvResBuf& item) { item.setBool(value); }));
}
void QvDbXrecDxfFiler::writeInt8(int code, std::int8_t value) {
  append(itemOf(code, [&](QvResBuf& item) { item.setInt8(value); }));
}
void QvDbXrecDxfFiler::writeUInt8(int code, std::uint8_t value) { writeInt8(code, std::int8_t(value)); }
void QvDbXrecDxfFiler::writeInt16(int code, std::int16_t value) {
  if (putInPlace(*xrecord_, code, kQvDxfInt16, [&](QvXrecordBytes& items) { qvXrecordAppendInt16(items, code, value); }))
    return;
  append(itemOf(code, [&](QvResBuf& item) { item.setInt16(value); }));
}
// The bits are kept through the signed writer: 40,000 is stored as -25,536, and readUInt16 turns
// it back into 40,000.
void QvDbXrecDxfFiler::writeUInt16(int code, std::uint16_t value) { writeInt16(code, std::int16_t(value)); }
void QvDbXrecDxfFiler::writeInt32(int code, std::int32_t value) {
  if (putInPlace(*xrecord_, code, kQvDxfInt32, [&](QvXrecordBytes& items) { qvXrecordAppendInt32(items, code, value); }))
    return;
  append(itemOf(code, [&](QvResBuf& item) { item.setInt32(value); }));
}
void QvDbXrecDxfFiler::writeUInt32(int code, std::uint32_t value) { writeInt32(code, std::int32_t(value)); }
void QvDbXrecDxfFiler::writeInt64(int code, std::int64_t value) {
  append(itemOf(code, [&](QvResBuf& item) { item.setInt64(value); }));
}
void QvDbXrecDxfFiler::writeUInt64(int code, std::uint64_t value) { writeInt64(code, std::int64_t(value)); }
void QvDbXrecDxfFiler::writeHandle(int code, QvDbHandle value) {
  append(itemOf(code, [&](QvResBuf& item) { item.setHandle(value); }));
}
void QvDbXrecDxfFiler::writeObjectId(int code, QvDbObjectId id) {
  append(itemOf(code, [&](QvResBuf& item) { item.setObjectId(id); }));
}
void QvDbXrecDxfFiler::writeAngle(int code, double radians, int precision) { writeDouble(code, radians, precision); }
// The precision is ignored, since the value is stored as a binary real and not as text. Angle
// codes are accepted beside real ones because writeAngle comes through here.
void QvDbXrecDxfFiler::writeDouble(int code, double value, int) {
  if (putInPlace(*xrecord_, code, kQvDxfReal, kQvDxfAngle,
                 [&](QvXrecordBytes& items) { qvXrecordAppendReal(items, code, value); }))
    return;
  append(itemOf(code, [&](QvResBuf& item) { item.setDouble(value); }));
}
void QvDbXrecDxfFiler::writePoint2d(int code, const QvGePoint2d& value, int precision) {
  writePoint3d(code, QvGePoint3d(value.x, value.y, 0.0), precision);
}
void QvDbXrecDxfFiler::writePoint3d(int code, const QvGePoint3d& value, int) {
  append(itemOf(code, [&](QvResBuf& item) { item.setPoint3d(value); }));
}
void QvDbXrecDxfFiler::writeVector2d(int code, const QvGeVector2d& value, int precision) {
  writePoint3d(code, QvGePoint3d(value.x, value.y, 0.0), precision);
}
void QvDbXrecDxfFiler::writeVector3d(int code, const QvGeVector3d& value, int precision) {
  writePoint3d(code, QvGePoint3d(value.x, value.y, value.z), precision);
}
void QvDbXrecDxfFiler::writeScale3d(int code, const QvGeScale3d& value, int precision) {
  writePoint3d(code, QvGePoint3d(value.sx, value.sy, value.sz), precision);
}
// The bytes are copied into a chunk of their own before the item is made. With length 0 data is
// not read and an empty chunk is appended.
void QvDbXrecDxfFiler::writeBinaryChunk(int code, const std::uint8_t* data, std::uint32_t length) {
  QvBinaryData chunk;
  for (std::uint32_t i = 0; i < length; ++i) chunk.append(data[i]);
  append(itemOf(code, [&](QvResBuf& item) { item.setBinaryChunk(chunk); }));
}
