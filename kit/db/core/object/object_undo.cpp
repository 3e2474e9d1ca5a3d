// Undo recording of an object: the write-access gate that decides what is recorded, the
// operation records of the object base and their replay.
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/filers/id_filer.h"
#include "kit/db/core/filers/undo_filer.h"
#include "kit/db/core/filers/undo_xlate_filer.h"
#include "kit/db/core/object/object_undo.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/owned_entities.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/db/core/object/core_messages.h"

namespace {

// The opcodes of the object base's records: the value is what the replay applies.
enum ObjectUndoOpcode : std::int16_t {
  kUndoUnerase = 0,
  kUndoErase = 1,
  kUndoEraseAgainAdded = 2,
  kUndoUneraseAgainAdded = 3,
  kUndoRestoreReplaced = 4,
  kUndoExchangeIds = 5,
  kUndoExchangeIdsXData = 6,
  kUndoExchangeIdsExtDict = 7,
  kUndoExchangeIdsBoth = 8,
  kUndoTransactionDepths = 9,
  kUndoReferenceMap = 10,
};

// The object's references passed through the map of the record (pairs of ids ended by a null
// id); the inverse map is recorded first, so the replay can itself be undone.
void replayReferenceMap(QvDbObject& object, QvDbDwgFiler& filer) {
  QvStaticRxObject<QvDbUndoXlateFiler> translating(object.database());
  for (QvDbObjectId from = filer.readSoftPointer(); !from.isNull(); from = filer.readSoftPointer())
    translating.addPair(from, filer.readSoftPointer());
  qvRequireOwnUndoRecord(object);
  if (QvDbUndoFiler* undo = object.operationUndoFiler()) {
    qvBeginRefMapUndoRecord(undo);
    for (const auto& [from, to] : translating.pairs()) {
      undo->writeSoftPointer(to);
      undo->writeSoftPointer(from);
    }
    undo->writeSoftPointer(QvDbObjectId());
  }
  QvDbObjectImpl* part = object.impl();
  const bool graphicsModified = part->hasState(kQvOpenGraphicsModified);
  object.writeDwgRecord(&translating);
  translating.seek(0, kQvSeekFromStart);
  object.readDwgRecord(&translating);
  if (graphicsModified)
    part->setState(kQvOpenGraphicsModified);
  else
    part->clearState(kQvOpenGraphicsModified);
}

// The undo filer changes are recorded in now: held, not disabled (the database's nesting) or
// switched off, and, outside transactions, started by an undo mark.
QvDbUndoFiler* recordingFiler(QvDbDatabase* database, std::int32_t depth) {
  QvDbDatabaseImpl& state = *database->databaseImpl();
  QvDbUndoFiler* undo = state.undoFiler.get();
  if (undo == nullptr || database->impl()->nestingCount() != 0) return nullptr;
  if ((state.undoFlags & kQvUndoRecordingOff) != 0) return nullptr;
  if (depth == 0 && !undo->isRecording()) return nullptr;
  return undo;
}

}  // namespace

void QvDbObject::requireWriteAccess(bool fullUndo, bool notify) {
  if (!impl_->hasState(kQvOpenForWrite)) qvRaise(eQvNotOpenForWrite);
  if (impl_->id_.isNull()) return;
  if (notify && !impl_->hasState(kQvOpenChanged)) {
    impl_->setUndoRecorded(true);
    notifyOpenedForChange();
  }
  QvDbDatabase* database = impl_->database_;
  if (database == nullptr) return;
  QvDbDatabaseImpl& state = *database->databaseImpl();
  const std::int32_t depth = state.transactionDepth;
  QvDbUndoFiler* undo = recordingFiler(database, depth);
  if (notify) {
    // Outside transactions a change enlists nothing and records no depths: it marks depth 0.
    if (depth != 0)
      noteTransactionChange(database, depth);
    else if (impl_->transactionMarkDepth_ < 0)
      impl_->transactionMarkDepth_ = 0;
  }
  const bool due = undo != nullptr && impl_->nestingCount_ == 0 &&
                   ((state.undoFlags & kQvUndoRecordAgain) != 0 || impl_->fullRecordDepth_ < depth ||
                    impl_->fullRecordStep_ != state.undoStep);
  if (!due) {
    state.undoFlags &= ~std::uint32_t(kQvUndoPartialOpen);
    return;
  }
  if (!notify) {
    state.undoFlags |= kQvUndoPartialOpen;
    return;
  }
  if (fullUndo)
    state.undoFlags &= ~std::uint32_t(kQvUndoPartialOpen);
  else
    state.undoFlags |= kQvUndoPartialOpen;
  undo->beginObjectRecord(this, fullUndo);
  if (fullUndo) {
    impl_->fullRecordDepth_ = depth;
    impl_->fullRecordStep_ = state.undoStep;
  }
  state.undoFlags &= ~std::uint32_t(kQvUndoRecordAgain);
}

// Inside a transaction the object is enlisted once (held open until the outermost end) and its
// depths are recorded when it first changes at a deeper level.
void QvDbObject::noteTransactionChange(QvDbDatabase* database, std::int32_t depth) {
  if (!impl_->hasState(kQvOpenEnlisted) && depth != 0) {
    database->databaseImpl()->enlisted.emplace_back(this);
    impl_->setState(kQvOpenEnlisted);
    recordTransactionDepths();
    impl_->transactionMarkDepth_ = depth;
  } else if (impl_->transactionMarkDepth_ < depth) {
    if (depth > 0) recordTransactionDepths();
    impl_->transactionMarkDepth_ = depth;
  }
}

QvDbUndoFiler* QvDbObject::operationUndoFiler() const {
  if (!impl_->hasState(kQvOpenForWrite)) qvRaise(eQvNotOpenForWrite);
  if (impl_->id_.isNull() || impl_->nestingCount_ != 0 || impl_->database_ == nullptr)
    return nullptr;
  return impl_->database_->undoFilerIfRecording();
}

void QvDbObject::beginOperationRecord(QvDbUndoFiler* undo, std::int16_t opcode) const {
  undo->writeClassTag(QvDbObject::staticClass());
  undo->writeInt16(opcode);
}

void QvDbObject::recordTransactionDepths() {
  QvDbDatabase* database = impl_->database_;
  // Nothing while the database records nothing: an abort replays its own filer meanwhile, and a
  // record written there would move the replay off the record it reads.
  QvDbUndoFiler* undo =
      database != nullptr ? recordingFiler(database, database->databaseImpl()->transactionDepth) : nullptr;
  if (undo == nullptr || impl_->id_.isNull()) return;
  undo->beginObjectRecord(this, false);
  beginOperationRecord(undo, kUndoTransactionDepths);
  undo->writeInt32(impl_->transactionMarkDepth_);
  undo->writeInt32(impl_->fullRecordDepth_);
}

void QvDbObject::recordEraseUndo(bool erasing) {
  QvDbUndoFiler* undo = operationUndoFiler();
  if (undo == nullptr) return;
  const bool again = impl_->hasState(kQvOpenEraseUndone);
  const ObjectUndoOpcode opcode = erasing ? (again ? kUndoUneraseAgainAdded : kUndoUnerase)
                                          : (again ? kUndoEraseAgainAdded : kUndoErase);
  beginOperationRecord(undo, opcode);
}

namespace {

// Makes the recorded object again and hands it the id of current (which records the hand-over
// in turn, for redo); what its fields own is owned by it again.
void restoreReplaced(QvDbObject& current, QvDbDwgFiler* filer) {
  auto* undo = dynamic_cast<QvDbUndoFiler*>(filer);
  if (undo == nullptr) qvRaise(eQvNotThatKindOfClass);
  const QvRxClass* cls = undo->readClassTag();  // written by this process: a live descriptor
  const QvRxObjectPtr made = QvRxObjectPtr::adopt(cls != nullptr ? cls->createInstance() : nullptr);
  QvDbObjectPtr restored = QvDbObjectPtr::cast(made.get());
  if (!restored) qvRaise(eQvNotThatKindOfClass);
  if (QvProxyClassLink* proxy = restored->impl()->proxyStuff())
    proxy->setOriginalClass(const_cast<QvRxClass*>(undo->readClassTag()));
  current.transferIdentityTo(restored.get(), false, false);
  restored->readDwgRecord(filer);
  if (QvOwnedEntities* entities = restored->impl()->entityContainer()) entities->readUndoData(filer);
  QvStaticRxObject<QvOwnerIdUpdateFiler> owning(restored->objectId());
  restored->writeDwgFields(&owning);
}

}  // namespace

void QvDbObject::replayUndoRecord(QvDbDwgFiler* filer, const QvRxClass* classTag) {
  if (classTag != QvDbObject::staticClass()) qvRaise(eQvNotThatKindOfClass);
  const std::int16_t opcode = filer->readInt16();
  switch (opcode) {
    case kUndoUnerase:
    case kUndoErase:
      erase(opcode == kUndoErase);
      break;
    case kUndoEraseAgainAdded:
    case kUndoUneraseAgainAdded:
      impl_->setState(kQvOpenEraseUndone);
      if (erase(opcode == kUndoEraseAgainAdded) != eQvOk && opcode == kUndoEraseAgainAdded) {
        // An object that is never erased alone (a sequence end) still goes when its add is
        // undone: its handle is given back below, and a live object must not keep it.
        requireWriteAccess(false, true);
        recordEraseUndo(true);
        impl_->setErasedBit(true);
      }
      replayHandleOfAdd(opcode == kUndoEraseAgainAdded);
      break;
    case kUndoRestoreReplaced:
      restoreReplaced(*this, filer);
      break;
    case kUndoExchangeIds:
    case kUndoExchangeIdsXData:
    case kUndoExchangeIdsExtDict:
    case kUndoExchangeIdsBoth: {
      const QvDbObjectId other = filer->readSoftPointer();
      exchangeIdentityWith(other, opcode == kUndoExchangeIdsXData || opcode == kUndoExchangeIdsBoth,
                           opcode == kUndoExchangeIdsExtDict || opcode == kUndoExchangeIdsBoth);
      break;
    }
    case kUndoTransactionDepths: {
      const std::int32_t markDepth = filer->readInt32();
      const std::int32_t fullDepth = filer->readInt32();
      if ((impl_->database_->databaseImpl()->undoFlags & kQvUndoReplaying) == 0) {
        impl_->transactionMarkDepth_ = markDepth;
        impl_->fullRecordDepth_ = fullDepth;
      }
      break;
    }
    case kUndoReferenceMap:
      replayReferenceMap(*this, *filer);
      break;
    default:  // other opcodes mean nothing
      break;
  }
}

// An undone add gives the object's handle back; a redone add, or any unerase, takes it again
// (nothing else may take the handle while its object is back).
void QvDbObject::replayHandleOfAdd(bool undone) {
  QvDbStub* stub = impl_->id_.stub();
  if (stub == nullptr || impl_->database_ == nullptr) return;
  QvDbDatabaseImpl& state = *impl_->database_->databaseImpl();
  if (undone)
    state.giveHandleBack(stub);
  else
    state.takeHandleAgain(stub);
}

// The record an added object leaves: undoing the add erases it again.
void QvDbObject::recordAddUndo() {
  if (QvDbUndoFiler* undo = operationUndoFiler()) beginOperationRecord(undo, kUndoEraseAgainAdded);
}

void QvDbObject::recordExchangeUndo(QvDbObjectId otherId, bool swapXData, bool swapExtDict) {
  QvDbUndoFiler* undo = operationUndoFiler();
  if (undo == nullptr) return;
  const ObjectUndoOpcode opcode = swapXData ? (swapExtDict ? kUndoExchangeIdsBoth : kUndoExchangeIdsXData)
                                            : (swapExtDict ? kUndoExchangeIdsExtDict : kUndoExchangeIds);
  beginOperationRecord(undo, opcode);
  undo->writeSoftPointer(otherId);
}

void qvBeginRefMapUndoRecord(QvDbUndoFiler* undo) {
  undo->writeClassTag(QvDbObject::staticClass());
  undo->writeInt16(kUndoReferenceMap);
}

void qvRequireOwnUndoRecord(QvDbObject& object) {
  QvDbDatabase* database = object.impl()->database();
  if (database == nullptr) {
    object.requireWriteAccess(false, true);
    return;
  }
  // The flag goes back to what it was however the access ends.
  struct RecordAgain {
    std::uint32_t& flags;
    const std::uint32_t before = flags;
    ~RecordAgain() { flags = (flags & ~std::uint32_t(kQvUndoRecordAgain)) | (before & kQvUndoRecordAgain); }
  } recordAgain{database->databaseImpl()->undoFlags};
  recordAgain.flags |= kQvUndoRecordAgain;
  object.requireWriteAccess(false, true);
}

// The object handed its id away: the record keeps its class and whole state, so that replay
// makes it again under the id.
void qvRecordHandOverUndo(const QvDbObject& object) {
  QvDbUndoFiler* undo = object.operationUndoFiler();
  if (undo == nullptr) return;
  undo->writeClassTag(QvDbObject::staticClass());
  undo->writeInt16(kUndoRestoreReplaced);
  undo->writeClassTag(object.runtimeClass());
  if (const QvProxyClassLink* proxy = object.impl()->proxyStuff()) undo->writeClassTag(proxy->originalClass());
  object.writeDwgRecord(undo);
  if (QvOwnedEntities* entities = object.impl()->entityContainer()) entities->writeUndoData(undo);
}

