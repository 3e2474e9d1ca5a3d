/*
 * Presents a proxy object's data as DXF groups, with the parts of a group spread over up to three
 * places: codes and plain values in data_, texts in strings_, object ids in the reference list.
 * Each place is read strictly in the order it was written, so a value passed over must still be
 * consumed where it lies. When reading, state_ tells whether the next code is unread, read ahead,
 * or handed out with its value pending; the code tests and the value readers move it on. The
 * writing constructor fixes the other mode, in which each group starts with putCode and
 * finishWriting closes the items.
 */
#include "kit/db/dxf/dxf_proxy_filer.h"

#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/filers/dxf_structure.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/rx/stream_buf.h"

namespace {

constexpr std::uint32_t kLongestChunk = 65535;

}  // namespace

// For reading: dataBits is the end of the data as a position in bits, compared with what
// data_.tell() answers.
QvDbProxyDxfFiler::QvDbProxyDxfFiler(QvDbDatabase* database, int version, QvDbDwgFiler& data,
                                     QvDbDwgFiler& strings, std::vector<QvDbTypedId>* references,
                                     std::uint64_t dataBits)
    : database_(database), version_(version), data_(data), strings_(strings), references_(references),
      dataEnd_(dataBits), state_(State::kReady) {}

// For writing: no method here leaves kWriting, so such a filer never turns into a reading one.
QvDbProxyDxfFiler::QvDbProxyDxfFiler(QvDbDatabase* database, int version, QvDbDwgFiler& data,
                                     QvDbDwgFiler& strings, std::vector<QvDbTypedId>* references)
    : database_(database), version_(version), data_(data), strings_(strings), references_(references),
      state_(State::kWriting) {}

int QvDbProxyDxfFiler::dwgVersion(int* maintenanceRelease) const {
  if (maintenanceRelease != nullptr) *maintenanceRelease = 0;
  return version_;
}

// ---- Reading ----

bool QvDbProxyDxfFiler::atDataEnd() const { return data_.tell() >= dataEnd_; }

// Holds the code in code_ without handing it out, so the end and marker tests can look at it
// repeatedly and nextGroupCode still returns it.
void QvDbProxyDxfFiler::readAhead() {
  code_ = data_.readInt16();
  state_ = State::kCodeAhead;
}

// Hands out the next code, first passing over a value the caller left unread. At the end of the
// data this raises, where atSubclassDataEnd and atObjectEnd answer true, so loops should ask one
// of those first.
int QvDbProxyDxfFiler::nextGroupCode() {
  if (state_ == State::kWriting) qvRaise(eQvNotApplicable);
  if (state_ == State::kValuePending) skipValue();
  if (state_ == State::kReady) {
    if (atDataEnd()) qvRaise(eQvBadDxfSequence);  // the items end without their end code
    readAhead();
  }
  // The position just after the code, where a value in data_ starts; readString replaces it with
  // the text's start in strings_.
  saved_ = data_.tell();
  savedInData_ = true;
  state_ = State::kValuePending;
  return code_;
}

// Makes the group just handed out come again: code_ still holds its code, so only the saved stream
// position is restored, in strings_ after a text and in data_ otherwise.
void QvDbProxyDxfFiler::pushBackItem() {
  if (state_ == State::kWriting) qvRaise(eQvNotApplicable);
  state_ = State::kCodeAhead;
  if (savedInData_) data_.seek(std::int64_t(saved_), kQvSeekFromStart);
  else strings_.seek(std::int64_t(saved_), kQvSeekFromStart);
}

// The gate of the value readers: one value per code handed out. A second read for the same code,
// or a read after a test has only looked ahead, raises eQvBadDxfSequence.
void QvDbProxyDxfFiler::takeValue() {
  if (state_ != State::kValuePending) qvRaise(eQvBadDxfSequence);
  state_ = State::kReady;
}

// Passes over a value by really reading it, since its kind alone tells how much to consume and
// from which place.
void QvDbProxyDxfFiler::skipValue() {
  switch (qvDxfValueKind(code_)) {
    case kQvDxfNoValue: return takeValue();
    case kQvDxfBool: readBool(); return;
    case kQvDxfInt8: readInt8(); return;
    case kQvDxfInt16: readInt16(); return;
    case kQvDxfInt32: readInt32(); return;
    case kQvDxfInt64: readInt64(); return;
    case kQvDxfReal:
    case kQvDxfAngle: readDouble(); return;
    case kQvDxfPoint: readPoint3d(); return;
    case kQvDxfBinaryChunk: {
      QvBinaryData bytes;
      readBinaryChunk(bytes);
      return;
    }
    default: break;
  }
  // An id takes nothing from data_; reading it moves the list's index, which keeps later ids with
  // their own codes.
  if (qvIsReferenceKind(qvDxfValueKind(code_))) {
    readObjectId();
    return;
  }
  QvString text;
  readString(text);
}

// With the data at their end the answers are those of an object's end.
bool QvDbProxyDxfFiler::atSubclassDataEnd() {
  // A pending value has to go first, or its bits would be read as the next code. The code found
  // stays ahead, so asking again gives the same answer.
  if (state_ == State::kValuePending) skipValue();
  if (state_ == State::kReady && atDataEnd()) return true;
  if (state_ == State::kReady) readAhead();
  return code_ == kQvDxfRecordStart || code_ == kQvDxfSubclassMarker || code_ == kQvDxfExtendedData;
}

bool QvDbProxyDxfFiler::atObjectEnd() {
  if (state_ == State::kValuePending) skipValue();
  if (state_ == State::kReady && atDataEnd()) return true;
  if (state_ == State::kReady) readAhead();
  return code_ == kQvDxfRecordStart;
}

bool QvDbProxyDxfFiler::atExtendedData() {
  if (state_ == State::kValuePending) skipValue();
  if (state_ == State::kReady && atDataEnd()) return false;
  if (state_ == State::kReady) readAhead();
  return code_ == kQvDxfExtendedData;
}

// A marker of another name stays pending, its text unread.
bool QvDbProxyDxfFiler::atSubclassMarker(const QvString& name) {
  if (state_ == State::kValuePending) skipValue();
  if (state_ == State::kReady && atDataEnd()) return false;
  if (state_ == State::kReady) readAhead();
  if (code_ != kQvDxfSubclassMarker) return false;
  const std::uint64_t before = strings_.tell();
  // On a match the marker is used up, code and text, and the next code is the first of the
  // subclass. Otherwise the text is rewound and the code stays ahead, so another name can be
  // tried.
  if (strings_.readString() == name) {
    state_ = State::kReady;
    return true;
  }
  strings_.seek(std::int64_t(before), kQvSeekFromStart);
  return false;
}

void QvDbProxyDxfFiler::readString(QvString& value) {
  takeValue();
  saved_ = strings_.tell();
  savedInData_ = false;
  value = strings_.readString();
}

// Bools and 8-bit values fill a whole 16-bit value, as the writers store them. Unsigned values
// travel as signed ones of the same width: 65535 is stored as -1 and the cast here restores it.
bool QvDbProxyDxfFiler::readBool() { return readInt16() != 0; }
std::int8_t QvDbProxyDxfFiler::readInt8() { return std::int8_t(readInt16()); }
std::uint8_t QvDbProxyDxfFiler::readUInt8() { return std::uint8_t(readInt16()); }
std::uint16_t QvDbProxyDxfFiler::readUInt16() { return std::uint16_t(readInt16()); }
std::uint32_t QvDbProxyDxfFiler::readUInt32() { return std::uint32_t(readInt32()); }
std::uint64_t QvDbProxyDxfFiler::readUInt64() { return std::uint64_t(readInt64()); }

std::int16_t QvDbProxyDxfFiler::readInt16() {
  takeValue();
  return data_.readInt16();
}

std::int32_t QvDbProxyDxfFiler::readInt32() {
  takeValue();
  return data_.readInt32();
}

std::int64_t QvDbProxyDxfFiler::readInt64() {
  takeValue();
  return data_.readInt64();
}

QvDbHandle QvDbProxyDxfFiler::readHandle() {
  takeValue();
  return data_.readHandle();
}

// The next id of the reference list: 28 past its end.
QvDbObjectId QvDbProxyDxfFiler::readObjectId() {
  // Ids come back in the order writeObjectId added them; a filer without a list raises as one past
  // its end does.
  takeValue();
  if (references_ == nullptr || referenceIndex_ >= references_->size()) qvRaise(eQvInvalidIndex);
  return (*references_)[referenceIndex_++].id;
}

double QvDbProxyDxfFiler::readAngle() { return readDouble(); }

double QvDbProxyDxfFiler::readDouble() {
  takeValue();
  return data_.readDouble();
}

QvGePoint3d QvDbProxyDxfFiler::readPoint3d() {
  takeValue();
  return data_.readPoint3d();
}

// Points and vectors of two coordinates are stored with a third of 0, which must be read along
// with them.
QvGePoint2d QvDbProxyDxfFiler::readPoint2d() {
  const QvGePoint3d point = readPoint3d();
  return QvGePoint2d(point.x, point.y);
}

QvGeVector3d QvDbProxyDxfFiler::readVector3d() {
  const QvGePoint3d point = readPoint3d();
  return QvGeVector3d(point.x, point.y, point.z);
}

QvGeVector2d QvDbProxyDxfFiler::readVector2d() {
  const QvGePoint3d point = readPoint3d();
  return QvGeVector2d(point.x, point.y);
}

QvGeScale3d QvDbProxyDxfFiler::readScale3d() {
  takeValue();
  return data_.readScale3d();
}

// The length is checked against the bits left before the buffer is sized (83).
void QvDbProxyDxfFiler::readBinaryChunk(QvBinaryData& value) {
  takeValue();
  const auto length = std::uint16_t(data_.readInt16());
  const std::uint64_t position = data_.tell();
  // The position is tested first because the unsigned subtraction would wrap past the end. With
  // 100 bits left, 12 bytes (96 bits) pass and 13 (104 bits) are refused.
  if (position > dataEnd_ || std::uint64_t(length) * 8 > dataEnd_ - position) qvRaise(eQvObjectImproperlyRead);
  value.resize(length);
  if (length != 0) data_.readBytes(value.mutableData(), length);
}

// ---- Writing ----

void QvDbProxyDxfFiler::putCode(int code) {
  if (state_ != State::kWriting) qvRaise(eQvNotApplicable);
  data_.writeInt16(std::int16_t(code));
}

// Puts the end code alone, with no value after it; atObjectEnd and atSubclassDataEnd stop there.
// Call it after the last group.
void QvDbProxyDxfFiler::finishWriting() { putCode(kQvDxfRecordStart); }

void QvDbProxyDxfFiler::writeName(int code, const QvString& name) { writeString(code, name); }

void QvDbProxyDxfFiler::writeString(int code, const QvString& value) {
  putCode(code);
  strings_.writeString(value);
}

void QvDbProxyDxfFiler::writeBool(int code, bool value) { writeInt16(code, value ? 1 : 0); }
void QvDbProxyDxfFiler::writeInt8(int code, std::int8_t value) { writeInt16(code, value); }
void QvDbProxyDxfFiler::writeUInt8(int code, std::uint8_t value) { writeInt16(code, value); }
void QvDbProxyDxfFiler::writeUInt16(int code, std::uint16_t value) { writeInt16(code, std::int16_t(value)); }
void QvDbProxyDxfFiler::writeUInt32(int code, std::uint32_t value) { writeInt32(code, std::int32_t(value)); }
void QvDbProxyDxfFiler::writeUInt64(int code, std::uint64_t value) { writeInt64(code, std::int64_t(value)); }

void QvDbProxyDxfFiler::writeInt16(int code, std::int16_t value) {
  putCode(code);
  data_.writeInt16(value);
}

void QvDbProxyDxfFiler::writeInt32(int code, std::int32_t value) {
  putCode(code);
  data_.writeInt32(value);
}

void QvDbProxyDxfFiler::writeInt64(int code, std::int64_t value) {
  putCode(code);
  data_.writeInt64(value);
}

void QvDbProxyDxfFiler::writeHandle(int code, QvDbHandle value) {
  putCode(code);
  data_.writeHandle(value);
}

// The id goes to the reference list, of the kind its code's value kind tells: soft pointer 0,
// hard pointer 1, soft owner 2, hard owner 3 (a reference of no kind counts as soft pointer).
void QvDbProxyDxfFiler::writeObjectId(int code, QvDbObjectId id) {
  putCode(code);
  // Without a list the code alone is written and the id is dropped.
  if (references_ == nullptr) return;
  const QvDxfValueKind kind = qvDxfValueKind(code);
  const bool typed = kind >= kQvDxfSoftPointer && kind <= kQvDxfHardOwner;
  // The subtraction relies on the four reference kinds being consecutive, from soft pointer to
  // hard owner.
  references_->push_back({id, typed ? kind - kQvDxfSoftPointer : 0});
}

void QvDbProxyDxfFiler::writeAngle(int code, double radians, int precision) {
  writeDouble(code, radians, precision);
}

// The precision has no effect here or in the point writers, since the value is stored as a binary
// double and not as digits.
void QvDbProxyDxfFiler::writeDouble(int code, double value, int) {
  putCode(code);
  data_.writeDouble(value);
}

void QvDbProxyDxfFiler::writePoint3d(int code, const QvGePoint3d& value, int) {
  putCode(code);
  data_.writePoint3d(value);
}

void QvDbProxyDxfFiler::writePoint2d(int code, const QvGePoint2d& value, int precision) {
  writePoint3d(code, QvGePoint3d(value.x, value.y, 0.0), precision);
}

void QvDbProxyDxfFiler::writeVector3d(int code, const QvGeVector3d& value, int precision) {
  writePoint3d(code, QvGePoint3d(value.x, value.y, value.z), precision);
}

void QvDbProxyDxfFiler::writeVector2d(int code, const QvGeVector2d& value, int precision) {
  writePoint3d(code, QvGePoint3d(value.x, value.y, 0.0), precision);
}

// A scale goes through the data filer's own scale calls, so it must be read with readScale3d and
// not as a point.
void QvDbProxyDxfFiler::writeScale3d(int code, const QvGeScale3d& value, int) {
  putCode(code);
  data_.writeScale3d(value);
}

// A chunk's length is a 16-bit value: a longer one is refused (5).
void QvDbProxyDxfFiler::writeBinaryChunk(int code, const std::uint8_t* data, std::uint32_t length) {
  // Checked before the code is put, so a refused chunk leaves no code without a value behind.
  if (length > kLongestChunk) qvRaise(eQvInvalidInput);
  putCode(code);
  // A length of 40000 is stored as -25536, and readBinaryChunk casts it back to 40000.
  data_.writeInt16(std::int16_t(std::uint16_t(length)));
  if (length != 0) data_.writeBytes(data, length);
}
