/*
 * Runs two cursors for each record, one for the data fields and one for the references, with the
 * reference stream setting deciding which of them a reference uses. Reading, both look at the same
 * bytes and the stored data size tells where the second begins. Writing, references collect in
 * their own array until appendHandlePart joins it to the data, because the start of the handle
 * part is known only when the data end. Binding comes first in either direction, as it resets the
 * state that the later steps rely on.
 */
#include "kit/db/dwg/dwg_file_split_stream.h"

#include "kit/db/core/object/core_messages.h"
#include "kit/rx/raise.h"

QvDwgFileSplitStream::QvDwgFileSplitStream() { setReferenceStream(&handles_); }

void QvDwgFileSplitStream::initForBytes(const std::uint8_t* data, std::uint32_t size,
                                        const QvDwgFileFacts& facts) {
  QvDwgFileStream::initForBytes(data, size, facts);
  handles_.initForBytes(data, size, facts);
  resetForReading();
}

void QvDwgFileSplitStream::attachBitsFor(const QvDwgBitArray* bits, const QvDwgFileFacts& facts) {
  QvDwgFileStream::attachBitsFor(bits, facts);
  handles_.attachBitsFor(bits, facts);
  resetForReading();
}

void QvDwgFileSplitStream::resetForReading() {
  // Needed on a reused stream: attachBufferFor or setSplit may have left references going into the
  // data stream itself.
  setReferenceStream(&handles_);
  handleBuffer_ = nullptr;
  sizeField_ = -1;
  dataSize_ = 0;
  currentHandle_ = 0;
}

void QvDwgFileSplitStream::attachBufferFor(QvArray<std::uint8_t>* bytes,
                                           const QvDwgFileFacts& facts) {
  QvDwgFileStream::attachBufferFor(bytes, facts);
  setReferenceStream(this);
  // Null tells finishBuffer that references already stand inline and there is no handle part to
  // append.
  handleBuffer_ = nullptr;
  sizeField_ = -1;
}

void QvDwgFileSplitStream::attachBuffersFor(QvArray<std::uint8_t>* data,
                                            QvArray<std::uint8_t>* handles,
                                            const QvDwgFileFacts& facts) {
  QvDwgFileStream::attachBufferFor(data, facts);
  handles_.attachBufferFor(handles, facts);
  writeHandlesInto(handles);
}

void QvDwgFileSplitStream::attachRecycledBuffersFor(QvArray<std::uint8_t>* data,
                                                    QvArray<std::uint8_t>* handles,
                                                    const QvDwgFileFacts& facts) {
  QvDwgFileStream::attachRecycledBufferFor(data, facts);
  handles_.attachRecycledBufferFor(handles, facts);
  writeHandlesInto(handles);
}

void QvDwgFileSplitStream::beginRecord(QvArray<std::uint8_t>* data, QvArray<std::uint8_t>* handles,
                                       const QvDwgFileFacts& facts) {
  // If the handle array refuses after the data array was accepted, the fallback binds both again,
  // so neither is left half prepared.
  if (rewriteFromStartFor(data, facts) && handles_.rewriteFromStartFor(handles, facts)) return writeHandlesInto(handles);
  attachRecycledBuffersFor(data, handles, facts);
}

std::span<const std::uint8_t> QvDwgFileSplitStream::finishRecord() {
  appendHandlePart();
  return leadingBytes(position());
}

// The end is taken before anything is appended, since it is both the stored size and the first bit
// of the handle part. Data ending at bit 1001 store 1001, and the handle bytes follow from that
// bit without alignment. Clearing handleBuffer_ at the end keeps a later finishBuffer from
// appending them twice.
void QvDwgFileSplitStream::appendHandlePart() {
  const std::uint32_t end = position();
  if (sizeField_ >= 0) rewriteRawLong(std::uint32_t(sizeField_), std::int32_t(end));
  dataSize_ = end;
  const std::span<const std::uint8_t> handleBytes = handles_.leadingBytes(handles_.endMark());
  writeBytes(handleBytes.data(), std::uint32_t(handleBytes.size()));
  handleBuffer_ = nullptr;
}

void QvDwgFileSplitStream::writeHandlesInto(QvArray<std::uint8_t>* handles) {
  setReferenceStream(&handles_);
  handleBuffer_ = handles;
  sizeField_ = -1;
}

// Only redirects references; neither cursor moves.
void QvDwgFileSplitStream::setSplit(bool split) {
  setReferenceStream(split ? &handles_ : static_cast<QvDwgStream*>(this));
}

// An end past the array moves neither cursor and sets no bound, yet dataSize_ keeps the value
// given.
bool QvDwgFileSplitStream::boundDataPart(std::uint32_t end) {
  dataSize_ = end;
  if (end > endMark()) return false;
  setEndMark(end);
  handles_.seek(end, 0);
  return true;
}

void QvDwgFileSplitStream::beginObject() {
  // With references inline there is no second part to find, so no size is read.
  if (!isSplit()) return;
  boundDataPart(std::uint32_t(readRawLong()));
}

void QvDwgFileSplitStream::reserveSizeField() {
  // The field's position must be noted before the zero is written, as appendHandlePart goes back
  // to it.
  sizeField_ = position();
  writeRawLong(0);
}

void QvDwgFileSplitStream::finishBuffer() {
  if (isWriting() && handleBuffer_ != nullptr) {
    appendHandlePart();
    handles_.seek(0, 2);
    handles_.finishBuffer();
  }
  QvDwgFileStream::finishBuffer();
}

void QvDwgFileSplitStream::readReferencesLeft(std::vector<QvDbFiledReference>& references) {
  // The padding after the last reference fills the record's last byte at most.
  const std::uint32_t end = referenceStream()->endMark() - referenceStream()->bitsLeft() % 8;
  // Handle fields take whole bytes, so a remainder is padding: with 19 bits left, 19 % 8 = 3 bits
  // are left unread.
  while (referenceStream()->position() < end) {
    QvDbReferenceType kind = kQvSoftPointerRef;
    const QvDbHandle handle = readReferenceHandle(&kind);
    references.push_back({handle, idFromHandle(handle), int(kind)});
  }
}

std::uint64_t QvDwgFileSplitStream::readReferenceHandle(QvDbReferenceType* kind) {
  std::uint64_t value = 0;
  const int code = referenceStream()->readHandleWithCode(value) >> 4;
  // The absolute codes (2 to 5), which nearly every reference has, are told from the relative
  // ones by one comparison: a jump on the code itself is mispredicted at each change of kind.
  if (unsigned(code - 2) <= 3) {
    // The low two bits turn codes 2, 3, 4 and 5 into kinds 2, 3, 0 and 1.
    if (kind != nullptr) *kind = QvDbReferenceType(code & 3);
    return value;
  }
  std::uint64_t handle = 0;
  // Relative codes need setCurrentHandle called after binding, which resets the base to 0. With
  // current handle 0x50, code 12 and value 0x10 give 0x40; codes 6 and 8 ignore the value.
  switch (code) {
    case 6:
      handle = currentHandle_ + 1;
      break;
    case 8:
      handle = currentHandle_ - 1;
      break;
    case 10:
      handle = currentHandle_ + value;
      break;
    case 12:
      handle = currentHandle_ - value;
      break;
    default:
      qvRaise(eQvDwgFileNeedsRecovery);
  }
  if (kind != nullptr) *kind = kQvSoftPointerRef;
  return handle;
}

void QvDwgFileSplitStream::writeRelativeReference(std::uint64_t base, std::uint64_t target) {
  referenceStream()->writeRelativeHandle(base, target);
}

QvDwgStreamPositions QvDwgFileSplitStream::positions() const {
  return QvDwgStreamPositions{position(), -1, referenceStream()->position()};
}

void QvDwgFileSplitStream::setPositions(const QvDwgStreamPositions& positions) {
  seek(positions.data, 0);
  // Without a split the reference stream is this stream, and a second seek would move the data
  // cursor just placed.
  if (isSplit()) referenceStream()->seek(positions.handles, 0);
}
