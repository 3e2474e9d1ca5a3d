/*
 * Gives the group-code contract its shared behaviour. Positioning, precision, look-ahead and item
 * stepping throw until a filer overrides them, and the rest is composed from the virtual readers
 * and writers. Whole items travel through a result buffer, which is filled from the current item
 * and written out by the value kind of its group code. nextGroupCode has to come before a value is
 * read, since the readers take the current item.
 */
#include "kit/db/core/filers/dxf_filer.h"

#include "kit/db/core/filers/dxf_item_reading.h"
#include "kit/db/core/filers/dxf_real_precision.h"

QV_RX_DEFINE_MEMBERS(QvDbDxfFiler, QvDbFiler, nullptr)

void QvDbDxfFiler::seek(std::int64_t, int) { qvRaise(eQvNotApplicable); }
std::uint64_t QvDbDxfFiler::tell() const { qvRaise(eQvNotApplicable); }
int QvDbDxfFiler::precision() const { qvRaise(eQvNotApplicable); }
void QvDbDxfFiler::setPrecision(int) { qvRaise(eQvNotApplicable); }
bool QvDbDxfFiler::atSubclassDataEnd() { qvRaise(eQvNotApplicable); }
bool QvDbDxfFiler::atObjectEnd() { qvRaise(eQvNotApplicable); }
bool QvDbDxfFiler::atExtendedData() { qvRaise(eQvNotApplicable); }
bool QvDbDxfFiler::atSubclassMarker(const QvString&) { qvRaise(eQvNotApplicable); }
// Falls back on the text form, so a filer that overrides atSubclassMarker alone answers both.
bool QvDbDxfFiler::atSubclassMarkerNamed(std::u16string_view name) {
  return atSubclassMarker(QvString(name.data(), int(name.size())));
}
int QvDbDxfFiler::nextGroupCode() { qvRaise(eQvNotApplicable); }
void QvDbDxfFiler::pushBackItem() { qvRaise(eQvNotApplicable); }

void QvDbDxfFiler::readValueInto(QvResBuf* buffer) { qvReadDxfValueInto(*this, *buffer); }

QvResBufPtr QvDbDxfFiler::readResBuf() {
  // The code is fetched first because the call both moves to the item and gives the buffer its
  // type, by which the value is then read.
  QvResBufPtr buffer = QvResBuf::create(nextGroupCode());
  readValueInto(buffer.get());
  return buffer;
}

namespace {

// One item from buffer by its code's value kind, reals at the given precision.
void writeValueOf(QvDbDxfFiler& filer, const QvResBuf* buffer, int precision) {
  const int code = buffer->typeCode();
  // The kind picks the getter as well as the writer, so the buffer has to hold the type of value
  // its code implies. Names go through writeString here, not writeName.
  switch (qvDxfValueKind(code)) {
    case kQvDxfName:
    case kQvDxfText:
    case kQvDxfLayerName:
    case kQvDxfHandleText: filer.writeString(code, buffer->getString()); break;
    case kQvDxfBool: filer.writeBool(code, buffer->getBool()); break;
    case kQvDxfInt8: filer.writeInt8(code, buffer->getInt8()); break;
    case kQvDxfInt16: filer.writeInt16(code, buffer->getInt16()); break;
    case kQvDxfInt32: filer.writeInt32(code, buffer->getInt32()); break;
    case kQvDxfInt64: filer.writeInt64(code, buffer->getInt64()); break;
    case kQvDxfReal: filer.writeDouble(code, buffer->getDouble(), precision); break;
    case kQvDxfAngle: filer.writeAngle(code, buffer->getDouble(), precision); break;
    case kQvDxfPoint: filer.writePoint3d(code, buffer->getPoint3d(), precision); break;
    case kQvDxfBinaryChunk: {
      const QvBinaryData& bytes = buffer->getBinaryChunk();
      // Using writeBinaryItem leaves a filer with limited lines free to split the data: at 127
      // bytes an item, 300 bytes make items of 127, 127 and 46.
      filer.writeBinaryItem(code, bytes.begin(), bytes.length());
      break;
    }
    // One writer serves all reference kinds, as the code passed along already tells them apart.
    // The id is asked for in the database of the filer being written.
    case kQvDxfReference:
    case kQvDxfSoftPointer:
    case kQvDxfHardPointer:
    case kQvDxfSoftOwner:
    case kQvDxfHardOwner: filer.writeObjectId(code, buffer->getObjectId(filer.database())); break;
    // Not even the code is written, so the output holds no item without a value.
    case kQvDxfNoValue: break;
  }
}

}  // namespace

void QvDbDxfFiler::writeResBuf(const QvResBuf* buffer) {
  writeValueOf(*this, buffer, kQvDxfFilerPrecision);
}

void QvDbDxfFiler::writePlainText(int code, std::string_view bytes) {
  writeString(code, QvString::fromPlainAscii(bytes.data(), int(bytes.size())));
}

void QvDbDxfFiler::copyItemFrom(QvDbDxfFiler* source) {
  const int code = source->nextGroupCode();
  // References go across as ids: a handle would need a lookup in the database.
  if (qvIsReferenceKind(qvDxfValueKind(code))) {
    writeObjectId(code, source->readObjectId());
    return;
  }
  QvResBufPtr item = QvResBuf::create(code);
  source->readValueInto(item.get());
  // Copied reals get a precision argument of their own, where writeResBuf leaves the choice to the
  // filer.
  writeValueOf(*this, item.get(), kQvDxfShortestPrecision);
}

QvString QvDbDxfFiler::readStringValue() {
  QvString value;
  readString(value);
  return value;
}

QvString QvDbDxfFiler::readNameValue() {
  QvString name;
  readName(name);
  return name;
}

std::size_t QvDbDxfFiler::appendBinaryChunk(std::vector<std::uint8_t>& bytes) {
  QvBinaryData chunk;
  readBinaryChunk(chunk);
  // Bytes already present are kept, so repeated calls join data that was split over several items;
  // the answer is the size of this chunk, not the total.
  bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  return std::size_t(chunk.length());
}

void QvDbDxfFiler::writeBinaryValue(int code, const QvBinaryData& bytes) {
  // This does not pass through writeBinaryItem, so its splitting and counting of long items do not
  // apply.
  writeBinaryChunk(code, bytes.begin(), bytes.length());
}

void QvDbDxfFiler::writeStringOpt(int code, const QvString& value) {
  if (writesDefaultValues() || !value.isEmpty()) writeString(code, value);
}

void QvDbDxfFiler::writeBoolOpt(int code, bool value, bool defaultValue) {
  if (writesDefaultValues() || value != defaultValue) writeBool(code, value);
}

void QvDbDxfFiler::writeInt8Opt(int code, std::int32_t value, std::int32_t defaultValue) {
  // Only the low byte is written, so only it is compared: 256 against a default of 0 counts as
  // equal and is skipped, and -1 equals 255.
  if (writesDefaultValues() || std::uint8_t(value) != std::uint8_t(defaultValue))
    writeInt8(code, std::int8_t(value));
}

void QvDbDxfFiler::writeUInt8Opt(int code, std::uint32_t value, std::uint32_t defaultValue) {
  if (writesDefaultValues() || std::uint8_t(value) != std::uint8_t(defaultValue))
    writeUInt8(code, std::uint8_t(value));
}

void QvDbDxfFiler::writeInt16Opt(int code, std::int32_t value, std::int32_t defaultValue) {
  // Likewise for the low 16 bits: 65536 matches a default of 0, and -1 matches 65535.
  if (writesDefaultValues() || std::uint16_t(value) != std::uint16_t(defaultValue))
    writeInt16(code, std::int16_t(value));
}

void QvDbDxfFiler::writeUInt16Opt(int code, std::uint32_t value, std::uint32_t defaultValue) {
  if (writesDefaultValues() || std::uint16_t(value) != std::uint16_t(defaultValue))
    writeUInt16(code, std::uint16_t(value));
}

void QvDbDxfFiler::writeInt32Opt(int code, std::int32_t value, std::int32_t defaultValue) {
  if (writesDefaultValues() || value != defaultValue) writeInt32(code, value);
}

void QvDbDxfFiler::writeObjectIdOpt(int code, QvDbObjectId id) {
  if (writesDefaultValues() || !id.isNull()) writeObjectId(code, id);
}

void QvDbDxfFiler::writeAngleOpt(int code, double radians, double defaultValue, int precision) {
  // The radians are compared as given, without reducing them to one turn, so a full turn is
  // written even when the default is 0.
  if (writesDefaultValues() || radians != defaultValue) writeAngle(code, radians, precision);
}

void QvDbDxfFiler::writeDoubleOpt(int code, double value, double defaultValue, int precision) {
  // There is no tolerance here: 1e-12 is written against a default of 0.0. NaN is unequal to
  // everything and so is written too.
  if (writesDefaultValues() || value != defaultValue) writeDouble(code, value, precision);
}

void QvDbDxfFiler::writePoint2dOpt(int code, const QvGePoint2d& value,
                                   const QvGePoint2d& defaultValue, int precision) {
  // The point's own comparison allows a tolerance, so an x off by 1e-11 is skipped, a difference
  // writeDoubleOpt would write.
  if (writesDefaultValues() || value != defaultValue) writePoint2d(code, value, precision);
}

void QvDbDxfFiler::writePoint3dOpt(int code, const QvGePoint3d& value,
                                   const QvGePoint3d& defaultValue, int precision) {
  // The point is judged as a whole: when one coordinate differs, all three are written.
  if (writesDefaultValues() || value != defaultValue) writePoint3d(code, value, precision);
}

void QvDbDxfFiler::writeVector3dOpt(int code, const QvGeVector3d& value,
                                    const QvGeVector3d& defaultValue, int precision) {
  if (writesDefaultValues() || value != defaultValue) writeVector3d(code, value, precision);
}
