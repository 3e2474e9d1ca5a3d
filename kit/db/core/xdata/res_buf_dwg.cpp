/*
 * Files one result buffer as its type code followed by its value, and builds a buffer back from
 * the same form. The reader learns from the code alone what follows, so both directions must sort
 * codes alike: colour first, then whatever filedAsId sends as an id, then the value kind. A case
 * changed on one side only would shift everything read after it.
 */
#include "kit/db/core/xdata/res_buf_dwg.h"

#include <algorithm>

#include "kit/db/core/object/core_messages.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

// Binary chunks are read in pieces of this size, so a false length cannot claim memory the
// stream does not back.
constexpr std::uint32_t kChunkPiece = 65536;

// Handle texts and the reference kind not named here take the default. readReference must keep the
// same pairing, as it has only the kind of the code to go by.
void writeReference(QvDbDwgFiler* filer, QvDxfValueKind kind, QvDbObjectId id) {
  switch (kind) {
    case kQvDxfHardPointer: return filer->writeHardPointer(id);
    case kQvDxfSoftOwner: return filer->writeSoftOwner(id);
    case kQvDxfHardOwner: return filer->writeHardOwner(id);
    default: return filer->writeSoftPointer(id);
  }
}

QvDbObjectId readReference(QvDbDwgFiler* filer, QvDxfValueKind kind) {
  switch (kind) {
    case kQvDxfHardPointer: return filer->readHardPointer();
    case kQvDxfSoftOwner: return filer->readSoftOwner();
    case kQvDxfHardOwner: return filer->readHardOwner();
    default: return filer->readSoftPointer();
  }
}

void writeBinaryChunk(QvDbDwgFiler* filer, const QvBinaryData& bytes) {
  filer->writeInt32(std::int32_t(bytes.length()));
  if (!bytes.isEmpty()) filer->writeBytes(bytes.begin(), bytes.length());
}

QvBinaryData readBinaryChunk(QvDbDwgFiler* filer) {
  // Taken as unsigned, a negative length such as -1 becomes 4294967295 and runs into the end of
  // the data instead of passing for an empty chunk.
  const auto length = std::uint32_t(filer->readInt32());
  QvBinaryData bytes;
  while (bytes.length() < length) {
    const std::uint32_t start = bytes.length();
    // A length of 150000 is read as 65536, 65536 and 18928 bytes; the buffer grows only after the
    // piece before has been read.
    const std::uint32_t piece = std::min(length - start, kChunkPiece);
    bytes.resize(start + piece);
    filer->readBytes(bytes.mutableData() + start, piece);
  }
  return bytes;
}

// Handle texts and typed references travel as ids; a plain reference (kind 13) as its handle.
bool filedAsId(QvDxfValueKind kind) {
  return kind == kQvDxfHandleText || (qvIsReferenceKind(kind) && kind != kQvDxfReference);
}

bool carriesNoValue(int code) { return code >= -6 && code <= 0; }

}  // namespace

void qvWriteResBufToDwg(QvDbDwgFiler* filer, const QvResBuf* resBuf, QvDbDatabase* database) {
  if (resBuf == nullptr) qvRaise(eQvNullObjectPointer);
  const int code = resBuf->typeCode();
  filer->writeInt16(std::int16_t(code));
  // Colour has no value kind of its own, so in the switch below it would fall to the default and
  // lose its value.
  if (code == kQvResBufColor) return resBuf->getColor().writeDwg(filer);
  const QvDxfValueKind kind = qvDxfValueKind(code);
  // A buffer holding an id gives it without any database; the others have their handle looked up,
  // in the filer's database if it has one.
  if (filedAsId(kind))
    return writeReference(filer, kind, resBuf->getObjectId(filer->database() != nullptr ? filer->database() : database));
  switch (kind) {
    case kQvDxfName:
    case kQvDxfText:
    case kQvDxfLayerName: return filer->writeString(resBuf->getString());
    case kQvDxfBool: return filer->writeBoolean(resBuf->getBool());
    case kQvDxfInt8: return filer->writeInt8(resBuf->getInt8());
    case kQvDxfInt16: return filer->writeInt16(resBuf->getInt16());
    case kQvDxfInt32: return filer->writeInt32(resBuf->getInt32());
    case kQvDxfInt64: return filer->writeInt64(resBuf->getInt64());
    case kQvDxfReal:
    case kQvDxfAngle: return filer->writeDouble(resBuf->getDouble());
    case kQvDxfPoint: return filer->writePoint3d(resBuf->getPoint3d());
    case kQvDxfBinaryChunk: return writeBinaryChunk(filer, resBuf->getBinaryChunk());
    case kQvDxfReference: return filer->writeHandle(resBuf->getHandle());
    default: return;
  }
}

QvResBufPtr qvReadResBufFromDwg(QvDbDwgFiler* filer) {
  const int code = filer->readInt16();
  const QvDxfValueKind kind = qvDxfValueKind(code);
  // An unknown code is refused before a buffer is made, as nothing tells how long its value would
  // be. Colour is let through by its code because its kind is no value.
  if (code != kQvResBufColor && kind == kQvDxfNoValue && !carriesNoValue(code))
    qvRaise(eQvInvalidGroupCode);
  QvResBufPtr resBuf = QvResBuf::create(code);
  if (code == kQvResBufColor) {
    QvCmColor color;
    color.readDwg(filer);
    resBuf->setColor(color);
    return resBuf;
  }
  if (filedAsId(kind)) {
    // setObjectId turns the id into what the code stores: hexadecimal text for a handle text, the
    // whole id for the codes that hold one, the bare handle for the rest.
    resBuf->setObjectId(readReference(filer, kind));
    return resBuf;
  }
  switch (kind) {
    case kQvDxfName:
    case kQvDxfText:
    case kQvDxfLayerName: resBuf->setString(filer->readString()); break;
    case kQvDxfBool: resBuf->setBool(filer->readBoolean()); break;
    case kQvDxfInt8: resBuf->setInt8(filer->readInt8()); break;
    case kQvDxfInt16: resBuf->setInt16(filer->readInt16()); break;
    case kQvDxfInt32: resBuf->setInt32(filer->readInt32()); break;
    case kQvDxfInt64: resBuf->setInt64(filer->readInt64()); break;
    case kQvDxfReal:
    case kQvDxfAngle: resBuf->setDouble(filer->readDouble()); break;
    case kQvDxfPoint: resBuf->setPoint3d(filer->readPoint3d()); break;
    case kQvDxfBinaryChunk: resBuf->setBinaryChunk(readBinaryChunk(filer)); break;
    case kQvDxfReference: resBuf->setHandle(filer->readHandle()); break;
    default: break;
  }
  return resBuf;
}
