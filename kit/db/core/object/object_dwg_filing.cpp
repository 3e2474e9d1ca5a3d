// The common part of every object's DWG record (owner, persistent reactors, extension
// dictionary, by filer kind), the whole record with its extended data, and copying one object
// onto another through an in-memory copy filer.
#include <algorithm>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/database/symbol_lookup_ops.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/xdata/xdata_block.h"
#include "kit/db/core/xdata/res_buf_dwg.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/stream_buf.h"
#include "kit/db/core/object/core_messages.h"

namespace {

// Reactor ids are read in chunks of this many, the array growing only by what was read.
constexpr std::uint32_t kReactorChunk = 0xFFFF;
constexpr std::uint8_t kUndoErasedFlag = 0x01;
constexpr std::uint8_t kUndoEraseUndoneFlag = 0x02;
// The size limit of one application's data arriving as result buffers.
constexpr std::uint32_t kResBufXDataLimit = 65535;

bool passesXDataAsResBufs(int kind) {
  return kind == kQvIdXlateFiler || kind == kQvIdFiler || kind == 8;
}

// kind is the filer's kind.
void writeReactors(QvDbDwgFiler* filer, int kind, const QvArray<QvDbObjectId>& reactors) {
  if (kind != kQvFileFiler) {
    filer->writeInt32(std::int32_t(reactors.length()));
    for (const QvDbObjectId& id : reactors) filer->writeSoftPointer(id);
    return;
  }
  std::int32_t written = 0;
  for (const QvDbObjectId& id : reactors) {
    if (id.isErased()) continue;
    filer->writeSoftPointer(id);
    ++written;
  }
  filer->writeInt32(written);
}

// The one reactor a file's record names, read into the emptied list: in the buffer of the list
// of the record read before when that named the same (the entries of a dictionary name it,
// each in its own record); a null id leaves the list empty.
void readSoleReactor(QvDbDwgFiler* filer, QvArray<QvDbObjectId>& reactors) {
  const QvDbObjectId id = filer->readSoftPointer();
  if (id.isNull()) return;
  QvDbFilerController* controller = filer->controller();
  if (controller == nullptr) return reactors.append(id);
  QvArray<QvDbObjectId>& last = controller->lastSoleReactor();
  if (last.isEmpty() || last[0] != id) {
    last = QvArray<QvDbObjectId>(1);
    last.append(id);
  }
  reactors = last;
}

// A damaged count never reserves room for ids that are not there: the array grows chunk by
// chunk as ids are read, and the filer's end-of-data error ends a count that runs too long.
// kind is the filer's kind.
void readReactors(QvDbDwgFiler* filer, int kind, QvArray<QvDbObjectId>& reactors) {
  const bool file = kind == kQvFileFiler;
  const auto count = std::uint32_t(filer->readInt32());
  reactors.resize(0);
  if (file && count == 1) return readSoleReactor(filer, reactors);
  for (std::uint32_t done = 0; done < count;) {
    const std::uint32_t chunk = std::min(kReactorChunk, count - done);
    reactors.reserve(reactors.length() + chunk);
    for (std::uint32_t i = 0; i < chunk; ++i) {
      const QvDbObjectId id = filer->readSoftPointer();
      if (!file || !id.isNull()) reactors.append(id);
    }
    done += chunk;
  }
}

void writeExtensionDictionary(QvDbDwgFiler* filer, QvDbObjectId dictionary) {
  if (filer->filingVersion() < kQvDwgVersionR2004Early) {
    filer->writeHardOwner(dictionary);
    return;
  }
  const bool none = dictionary.isErased();
  filer->writeBoolean(none);
  if (!none) filer->writeHardOwner(dictionary);
}

// A record saying it has none keeps the one the object holds, but for an undo record: the
// object had no extension dictionary then, so the one it was given since is taken back. kind
// is the filer's kind.
void readExtensionDictionary(QvDbDwgFiler* filer, int kind, QvDbObjectId& dictionary) {
  if (filer->filingVersion() >= kQvDwgVersionR2004Early && filer->readBoolean()) {
    if (kind == kQvUndoFiler) dictionary = QvDbObjectId();
    return;
  }
  dictionary = filer->readHardOwner();
}

}  // namespace

QvResultCode QvDbObject::writeDwgFields(QvDbDwgFiler* filer) const {
  writeDwgObjectPart(filer, true);
  return eQvOk;
}

void QvDbObject::writeDwgObjectPart(QvDbDwgFiler* filer, bool withOwner) const {
  requireReadAccess();
  const int kind = filer->filerKind();
  const QvDbObjectId owner = impl_->ownerIdOfStub();
  if (kind == kQvUndoFiler) {
    std::uint8_t flags = 0;
    if (!impl_->id_.isNull() && impl_->id_.isErased()) flags |= kUndoErasedFlag;
    if (impl_->hasState(kQvOpenEraseUndone)) flags |= kUndoEraseUndoneFlag;
    filer->writeUInt8(flags);
  }
  if (kind == kQvWblockCloneFiler)
    filer->writeHardPointer(owner);
  else if (kind != kQvCopyFiler && withOwner)
    filer->writeSoftPointer(owner);
  writeReactors(filer, kind, impl_->persistentReactors_);
  writeExtensionDictionary(filer, impl_->extensionDictionary_);
}

QvResultCode QvDbObject::readDwgFields(QvDbDwgFiler* filer) {
  readDwgObjectPart(filer, true);
  return eQvOk;
}

void QvDbObject::readDwgObjectPart(QvDbDwgFiler* filer, bool withOwner) {
  requireWriteAccess(true, true);
  const int kind = filer->filerKind();
  if (kind == kQvUndoFiler) {
    const std::uint8_t flags = filer->readUInt8();
    erase((flags & kUndoErasedFlag) != 0);
    if (flags & kUndoEraseUndoneFlag) impl_->setState(kQvOpenEraseUndone);
  }
  if (kind != kQvCopyFiler && (withOwner || kind != kQvFileFiler)) readOwner(filer, kind);
  readReactors(filer, kind, impl_->persistentReactors_);
  readExtensionDictionary(filer, kind, impl_->extensionDictionary_);
}

// The owner goes into the stub when it is not null. A file record without one, for an object
// of a database read outside a recovery run, is handed to the controller to find its owner.
void QvDbObject::readOwner(QvDbDwgFiler* filer, int kind) {
  const QvDbObjectId owner =
      kind == kQvWblockCloneFiler ? filer->readHardPointer() : filer->readSoftPointer();
  if (!owner.isNull()) {
    if (impl_->stub() != nullptr) impl_->setOwnerIdOfStub(owner);
    return;
  }
  QvDbFilerController* controller = filer->controller();
  if (kind != kQvFileFiler || controller == nullptr || controller->auditRecord() != nullptr)
    return;
  const QvDbDatabase* database = impl_->database_;
  if (impl_->stub() != nullptr && impl_->ownerIdOfStub().isNull() && database != nullptr &&
      !database->impl()->objectId().isNull())
    controller->ownerRepairIds().push_back(impl_->id_);
}

void QvDbObject::writeDwgRecord(QvDbDwgFiler* filer) const {
  requireReadAccess();
  writeDwgFields(filer);
  const bool follows = filer->followsReferences();
  const int kind = filer->filerKind();
  if (!passesXDataAsResBufs(kind)) {
    // The application records go as hard pointers and the layers the items name are noted,
    // so that a wblock clone takes them along.
    impl_->writeDwgXData(const_cast<QvDbObject*>(this), filer);
    return;
  }
  // A translation writes in the source's terms: a copy's layer items still hold the handles
  // of the source's layers, which go out as their names.
  QvDbDatabase* terms = kind == kQvIdXlateFiler && filer->database() != nullptr ? filer->database() : impl_->database_;
  const QvResBufPtr chain = impl_->xdata_ ? impl_->xdata_->toResBuf(QvString(), false, terms) : QvResBufPtr();
  for (const QvResBuf* buffer = chain.get(); buffer; buffer = buffer->next().get()) {
    if (follows && buffer->typeCode() == kQvXDataAppName) {
      const QvDbObjectId application = qvRegAppIdOfName(impl_->database_, buffer->getString());
      if (!application.isNull()) filer->noteReference(application, kQvHardPointerRef);
    }
    qvWriteResBufToDwg(filer, buffer);
  }
  const QvResBufPtr end = QvResBuf::create(kQvResBufEntityId);
  qvWriteResBufToDwg(filer, end.get());
}

void QvDbObject::readDwgRecord(QvDbDwgFiler* filer) {
  requireWriteAccess(true, true);
  readDwgFields(filer);
  const int kind = filer->filerKind();
  if (kind > kQvWblockCloneFiler) return;
  if (!passesXDataAsResBufs(kind)) {
    impl_->readDwgXData(this, filer);
    return;
  }
  impl_->clearXData();
  QvResBufPtr head;
  QvResBuf* tail = nullptr;
  for (QvResBufPtr buffer = qvReadResBufFromDwg(filer); buffer->typeCode() != kQvResBufEntityId;
       buffer = qvReadResBufFromDwg(filer)) {
    if (tail == nullptr)
      head = buffer;
    else
      tail->setNext(buffer.get());
    tail = buffer.get();
  }
  if (head) impl_->setXDataFromResBuf(head.get(), false, kResBufXDataLimit);
}

QvDbObjectId QvDbObject::extensionDictionary() const {
  requireReadAccess();
  return impl_->extensionDictionary_.isErased() ? QvDbObjectId() : impl_->extensionDictionary_;
}

void QvDbObject::assignFrom(const QvRxObject* other) {
  if (other == nullptr) qvRaise(eQvNullObjectPointer);
  const QvSmartPtr<QvDbObject> source = QvSmartPtr<QvDbObject>::cast(other);
  if (!source || source->runtimeClass() != runtimeClass()) qvRaise(eQvWrongObjectType);
  QvDbDatabase* database = source->impl_->database_;
  if (database != nullptr && impl_->database_ != nullptr && impl_->database_ != database)
    qvRaise(eQvWrongDatabase);
  if (database != nullptr && impl_->database_ == nullptr) impl_->database_ = database;
  QvStaticRxObject<QvDbDwgCopyFilerForClone> filer;
  source->writeRecordForCopy(&filer);
  readRecordFromCopy(&filer);
  sendCopyNotices(source.get());
}

void QvDbObject::writeRecordForCopy(QvDbDwgCopyFiler* filer) const {
  filer->setDatabase(impl_->database_);
  writeDwgRecord(filer);
}

void QvDbObject::readRecordFromCopy(QvDbDwgCopyFiler* filer) {
  filer->seek(0, kQvSeekFromStart);
  readDwgRecord(filer);
}
