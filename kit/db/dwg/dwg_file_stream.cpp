/*
 * Binds the bit stream of an object record to its bytes along with the facts of its file, and
 * turns handle code fields into object ids and back. Binding calls store the facts first, except
 * the rewrite, which stores them once it has succeeded. Id readers go through readReferenceHandle
 * and idFromHandle, both virtual, so a derived stream can replace either step.
 */
#include "kit/db/dwg/dwg_file_stream.h"

#include "kit/db/core/database/database.h"

#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/dwg/dwg_file_controller.h"
#include "kit/rx/raise.h"

int QvDwgFileStream::dwgVersion(int* maintenanceRelease) const {
  // A loader's and a writer's streams hold the version for good: that is looked at first, and
  // alone for them.
  if (!answersFromFacts(facts_)) return facts_.controller->dwgVersion(maintenanceRelease);
  return qvDwgVersionAnswer(facts_.version, facts_.maintenance, maintenanceRelease);
}

QvDbDatabase* QvDwgFileStream::database() const {
  return facts_.versionFixed ? facts_.database : QvDwgStream::database();
}

void QvDwgFileStream::keepFacts(const QvDwgFileFacts& facts) {
  facts_ = facts;
  // 0 stands in for the version while the controller must be asked, as its answer may change
  // between calls.
  holdVersion(answersFromFacts(facts) ? facts.version : 0, facts.maintenance);
}

void QvDwgFileStream::initForBytes(const std::uint8_t* data, std::uint32_t size, const QvDwgFileFacts& facts) {
  keepFacts(facts);
  init(data, size);
}

void QvDwgFileStream::attachBitsFor(const QvDwgBitArray* bits, const QvDwgFileFacts& facts) {
  keepFacts(facts);
  attachBits(bits);
}

void QvDwgFileStream::attachBufferFor(QvArray<std::uint8_t>* bytes, const QvDwgFileFacts& facts) {
  keepFacts(facts);
  attachBuffer(bytes);
}

void QvDwgFileStream::attachRecycledBufferFor(QvArray<std::uint8_t>* bytes, const QvDwgFileFacts& facts) {
  keepFacts(facts);
  attachRecycledBuffer(bytes);
}

bool QvDwgFileStream::rewriteFromStartFor(const QvArray<std::uint8_t>* bytes, const QvDwgFileFacts& facts) {
  // Tried before the facts are kept, so a refusal leaves the earlier facts in force.
  if (!rewriteFromStart(bytes)) return false;
  keepFacts(facts);
  return true;
}

std::uint64_t QvDwgFileStream::readReferenceHandle(QvDbReferenceType* kind) {
  std::uint64_t handle = 0;
  const std::uint8_t first = readHandleWithCode(handle);
  // The code is the high four bits; codes 4, 5, 2 and 3 give kinds 0, 1, 2 and 3. A first byte of
  // 0x51 holds code 5, and 5 & 3 is 1.
  if (kind != nullptr) *kind = QvDbReferenceType((first >> 4) & 3);
  return handle;
}

QvDbObjectId QvDwgFileStream::idFromHandle(QvDbHandle handle) {
  QvDbDatabase* const owner = handle == kQvDbNullHandle ? nullptr : database();
  if (owner == nullptr) return QvDbObjectId();
  const QvDbObjectId id = owner->idFromHandle(handle);
  if (!id.isNull()) return id;
  // A null controller or one of another type casts to null, and the null id is returned.
  auto* dwg = dynamic_cast<QvDwgFileController*>(facts_.controller);
  return dwg != nullptr ? dwg->idOfUnclaimedHandle(handle) : id;
}

QvDbObjectId QvDwgFileStream::readCodedValue(QvDbReferenceType* kind) {
  return idFromHandle(readReferenceHandle(kind));
}

QvDbObjectId QvDwgFileStream::readOwner() {
  const QvDbObjectId id = readCodedValue();
  // Soft owners are noted as hard ones too, since both readers come here and the kind read is
  // dropped.
  noteReference(id, kQvHardOwnerRef);
  return id;
}

void QvDwgFileStream::writeOwner(QvDbReferenceType kind, QvDbObjectId id) {
  const bool kept = !id.isErased();
  writeReferenceHandle(kind, kept ? id.handle() : kQvDbNullHandle);
  if (kept) noteReference(id, kQvHardOwnerRef);
}

void QvDwgFileStream::writeSoftPointer(QvDbObjectId id) {
  writeReferenceHandle(kQvSoftPointerRef, id.handle());
}

void QvDwgFileStream::writeHardPointer(QvDbObjectId id) {
  writeReferenceHandle(kQvHardPointerRef, id.handle());
}
