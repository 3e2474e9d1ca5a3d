#include "kit/db/dwg/dwg_file_stream.h"

void QvDwgFileStream::initFor(const QvArray<std::uint8_t>* bytes, const QvDwgFileFacts& facts) {
  facts_ = facts;
  init(bytes);
}

void QvDwgFileStream::attachBitsFor(const QvDwgBitArray* bits, const QvDwgFileFacts& facts) {
  facts_ = facts;
  attachBits(bits);
}

void QvDwgFileStream::attachBufferFor(QvArray<std::uint8_t>* bytes, const QvDwgFileFacts& facts) {
  facts_ = facts;
  attachBuffer(bytes);
}

std::uint64_t QvDwgFileStream::readReferenceHandle(QvDwgReferenceKind* kind) {
  std::uint64_t handle = 0;
  const std::uint8_t first = readHandleWithCode(handle);
  if (kind != nullptr) *kind = QvDwgReferenceKind((first >> 4) & 3);
  return handle;
}

int QvDwgFileStream::codeOfKind(QvDwgReferenceKind kind) {
  switch (kind) {
    case kQvDwgSoftOwner:
      return 2;
    case kQvDwgHardOwner:
      return 3;
    case kQvDwgHardPointer:
      return 5;
    default:
      return 4;
  }
}

void QvDwgFileStream::writeReferenceHandle(QvDwgReferenceKind kind, std::uint64_t handle) {
  writeHandleWithCode(codeOfKind(kind), handle);
  if ((kind == kQvDwgSoftOwner || kind == kQvDwgHardOwner) && handle != 0)
    noteReference(handle, kQvDwgHardOwner);
}
