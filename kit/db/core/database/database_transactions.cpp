// Transactions, undo marks, undo and redo of a database, and the replay of its own records.
#include <algorithm>
#include <utility>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/database_merges.h"
#include "kit/db/core/database/database_nesting.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/filers/undo_filer.h"
#include "kit/db/core/header/header_undo.h"
#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/object_overrule.h"
#include "kit/db/core/object/object_reactor.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_messages.h"

namespace {

// The database's own opcodes besides the header entries.
constexpr std::int16_t kBracketCloseAfterOffOpcode = -5;
constexpr std::int16_t kBracketCloseOpcode = -4;
constexpr std::int16_t kBracketOpenOpcode = -3;
constexpr std::int16_t kRecordingOffOpcode = -2;
constexpr std::int16_t kRecordingOnOpcode = -1;
constexpr std::int16_t kMarkOpcode = 0;
constexpr std::int16_t kFileVersionOpcode = 1;
constexpr std::int16_t kCurrentLayoutOpcode = 2;
constexpr std::int16_t kLongTransactionOpcode = 9;
constexpr std::int16_t kIdMappingOpcode = 10;
constexpr std::int16_t kStubMarkOpcode = 11;
constexpr std::uint8_t kFilerRecordingOff = 1;
constexpr std::uint8_t kFilerRecordingOn = 2;

using TransactionNotice = void (QvDbTransactionReactor::*)(QvDbDatabase*);

// Tells each transaction reactor still listed at its turn.
void tellTransactionReactors(QvDbDatabase& database, TransactionNotice notice) {
  const QvArray<QvDbTransactionReactor*>& live = database.databaseImpl()->transactionReactors;
  const QvArray<QvDbTransactionReactor*> snapshot = live;
  for (QvDbTransactionReactor* reactor : snapshot) {
    QvArray<QvDbTransactionReactor*>::size_type at = 0;
    if (live.find(reactor, at)) (reactor->*notice)(&database);
  }
}

// Starts an operation entry of the database: its write access with a partial record, then
// the class tag and opcode when records are taken; null when they are not.
QvDbUndoFiler* beginDatabaseRecord(QvDbDatabase& database, std::int16_t opcode) {
  database.requireWriteAccess(false, true);
  QvDbUndoFiler* undo = database.undoFilerIfRecording();
  if (undo == nullptr) return nullptr;
  undo->writeClassTag(QvDbDatabase::staticClass());
  undo->writeInt16(opcode);
  return undo;
}

// The stub marks a recorded pair keeps: the mapping's four and the redirected mark.
constexpr std::uint32_t kRecordedPairMarks = kQvStubMappingBits | kQvStubRedirected;

// In-memory identities (databases, stubs) as the undo stream holds them.
template <class T>
void writeIdentity(QvDbDwgFiler& filer, const T* identity) {
  filer.writeInt64(std::int64_t(reinterpret_cast<std::uintptr_t>(identity)));
}
template <class T>
T* readIdentity(QvDbDwgFiler& filer) {
  return reinterpret_cast<T*>(std::uintptr_t(filer.readInt64()));
}

// The id mapping's fields in order, then each pair (key, value, the key stub's marks), ended
// by a null key.
void qvWriteIdMapping(QvDbDwgFiler& filer, const QvDbIdMapping& mapping) {
  writeIdentity(filer, mapping.destinationDatabase());
  filer.writeInt32(mapping.cloneContext());
  filer.writeInt32(mapping.duplicateRecordPolicy());
  writeIdentity(filer, mapping.originDatabase());
  filer.writeSoftPointer(mapping.prefixRecordId());
  for (QvDbIdMapping::Iterator it = mapping.pairs(); !it.atEnd(); it.advance()) {
    const QvDbIdMappingPair pair = it.currentPair();
    writeIdentity(filer, pair.key.stub());
    writeIdentity(filer, pair.value.stub());
    filer.writeInt32(std::int32_t(pair.key.stub()->flags() & kRecordedPairMarks));
  }
  writeIdentity<QvDbStub>(filer, nullptr);
}

// A new mapping read into holder (the one held before released): the pairs are assigned with
// their two flags, and each key stub takes the recorded redirected mark.
void qvReadIdMapping(QvDbIdMappingPtr& holder, QvDbDwgFiler& filer) {
  holder = QvDbIdMapping::create();
  QvDbIdMapping& mapping = *holder;
  mapping.setDestinationDatabase(readIdentity<QvDbDatabase>(filer));
  mapping.setCloneContext(filer.readInt32());
  mapping.setDuplicateRecordPolicy(filer.readInt32());
  mapping.setOriginDatabase(readIdentity<QvDbDatabase>(filer));
  mapping.setPrefixRecordId(filer.readSoftPointer());
  for (QvDbStub* key = readIdentity<QvDbStub>(filer); key != nullptr; key = readIdentity<QvDbStub>(filer)) {
    QvDbStub* value = readIdentity<QvDbStub>(filer);
    const auto marks = std::uint32_t(filer.readInt32());
    QvDbIdMappingPair pair;
    pair.key = QvDbObjectId(key);
    pair.value = QvDbObjectId(value);
    pair.cloned = (marks & kQvStubMappingCloned) != 0;
    pair.ownerTranslated = (marks & kQvStubMappingOwnerTranslated) != 0;
    mapping.assign(pair);
    if ((marks & kQvStubRedirected) != 0)
      key->setFlags(kQvStubRedirected);
    else
      key->clearFlags(kQvStubRedirected);
  }
}

// The layout current before a switch comes back; with the model layout back, the block that
// was the paper-space block before the switch is again.
void replayCurrentLayout(QvDbDatabase& database, QvDbDwgFiler& filer) {
  const QvDbObjectId layout = filer.readSoftPointer();
  const QvDbObjectId paperSpaceBlock = filer.readSoftPointer();
  database.setCurrentLayoutById(layout);
  if (paperSpaceBlock.isNull() || database.valueTILEMODE() == 0) return;
  if (paperSpaceBlock != database.paperSpaceId()) qvDbServices().layouts->makePaperSpaceBlock(database, paperSpaceBlock);
}

// The recording switches and brackets, each replayed through its inverse.
void replaySwitchRecord(QvDbDatabase& database, std::int16_t opcode) {
  switch (opcode) {
    case kBracketCloseAfterOffOpcode: database.setUndoRecordingOff(true); break;
    case kBracketCloseOpcode: database.recordDatabaseOpcodeMinus3(); break;
    case kBracketOpenOpcode: database.recordDatabaseOpcodeMinus4(); break;
    case kRecordingOffOpcode: database.recordDatabaseOpcodeMinus5(); break;
    case kRecordingOnOpcode: database.databaseImpl()->undoFlags |= kQvUndoPassingMarks; break;
    default: break;  // not used
  }
}

QvDbUndoFiler& undoFilerMade(QvDbDatabase& database) {
  QvDbUndoFilerPtr& held = database.databaseImpl()->undoFiler;
  if (!held) held = QvDbUndoFiler::newForDatabase(&database);
  return *held;
}

// Lowers the depths of every enlisted object (newest first) to below; at the outermost level
// each is closed and let go.
void leaveTransaction(QvDbDatabaseImpl& state, std::int32_t below, bool outermost) {
  for (auto it = state.enlisted.rbegin(); it != state.enlisted.rend(); ++it) {
    (*it)->impl()->lowerUndoDepths(below);
  }
  if (!outermost) return;
  std::vector<QvDbObjectPtr> objects = std::move(state.enlisted);
  state.enlisted.clear();
  // The closes run outside the transaction: an object that changes itself as it closes (a text
  // realigning itself) is not enlisted again into a list nobody empties, which would hold it
  // open for write for good.
  struct OutsideTransaction {
    QvDbDatabaseImpl& state;
    const std::int32_t depth;
    ~OutsideTransaction() { state.transactionDepth = depth; }
  } outside{state, std::exchange(state.transactionDepth, below)};
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    QvDbObject* object = it->get();
    object->impl()->clearState(kQvOpenEnlisted);
    object->closeObject();
    object->impl()->setState(kQvOpenForWrite);
    it->release();
  }
}

// The end of an abort, however its replay ended: the transaction is left and the reactors hear
// of it.
void leaveAbortedTransaction(QvDbDatabase& database, bool outermost) {
  QvDbDatabaseImpl& state = *database.databaseImpl();
  leaveTransaction(state, state.transactionDepth - 1, outermost);
  --state.transactionDepth;
  if (outermost) database.flushPendingCloseNotices();
  tellTransactionReactors(database, &QvDbTransactionReactor::abortedNotice);
}

// Replays filer back to its last undo mark inside a transaction of the database's own; the
// records written meanwhile go into whatever undo filer the database holds.
void replayStep(QvDbDatabase& database, QvDbUndoFiler& filer) {
  QvDbDatabaseImpl& state = *database.databaseImpl();
  state.undoFlags |= kQvUndoReplaying;
  try {
    database.startUndoMark();
    database.startTransaction();
    filer.replayToMark(0);
    database.endTransaction();
  } catch (...) {
    if (state.transactionDepth > 0) database.abortTransaction();
    state.undoFlags &= ~std::uint32_t(kQvUndoReplaying);
    throw;
  }
  state.undoFlags &= ~std::uint32_t(kQvUndoReplaying);
}

}  // namespace

void QvDbDatabase::addTransactionReactor(QvDbTransactionReactor* reactor) {
  databaseImpl_->transactionReactors.append(reactor);
}

void QvDbDatabase::removeTransactionReactor(QvDbTransactionReactor* reactor) {
  QvArray<QvDbTransactionReactor*>& reactors = databaseImpl_->transactionReactors;
  QvArray<QvDbTransactionReactor*>::size_type at = 0;
  if (reactors.find(reactor, at)) reactors.removeAt(at);
}

void QvDbDatabase::queueCloseNotices(QvDbObject& object) {
  // An object replayed from several records is listed once.
  std::list<QvDbObjectId>& pending = databaseImpl_->pendingCloseNotices;
  if (std::find(pending.begin(), pending.end(), object.objectId()) == pending.end())
    pending.push_back(object.objectId());
  object.impl()->clearState(kQvOpenForWrite);
}

void QvDbDatabase::flushPendingCloseNotices() {
  std::list<QvDbObjectId>& pending = databaseImpl_->pendingCloseNotices;
  while (!pending.empty()) {
    const QvDbObjectId id = pending.front();
    QvDbObjectPtr object;
    if (id.openObjectWithResult(object, kQvDbForRead, true) == eQvOk) {
      QvDbObjectImpl* part = object->impl();
      if (part->hasState(kQvOpenChanged)) {
        qvDbOnClose(*object);
        object->sendCloseNotifications();
      }
      part->clearState(kQvOpenForUndo);
    }
    pending.pop_front();
  }
}

void QvDbDatabase::startTransaction() {
  QvDbDatabaseImpl& state = *databaseImpl_;
  flushPendingCloseNotices();
  tellTransactionReactors(*this, &QvDbTransactionReactor::startingNotice);
  ++state.transactionDepth;
  undoFilerMade(*this).startMark(state.transactionDepth);
  tellTransactionReactors(*this, &QvDbTransactionReactor::startedNotice);
}

void QvDbDatabase::endTransaction() {
  QvDbDatabaseImpl& state = *databaseImpl_;
  if (state.transactionDepth == 0) qvRaise(eQvNoActiveTransactions);
  const bool outermost = state.transactionDepth == 1;
  tellTransactionReactors(*this, &QvDbTransactionReactor::endingNotice);
  if (outermost) tellTransactionReactors(*this, &QvDbTransactionReactor::outermostEndingNotice);
  leaveTransaction(state, state.transactionDepth - 1, outermost);
  --state.transactionDepth;
  if (outermost) flushPendingCloseNotices();
  tellTransactionReactors(*this, &QvDbTransactionReactor::endedNotice);
}

void QvDbDatabase::abortTransaction() {
  QvDbDatabaseImpl& state = *databaseImpl_;
  if (state.transactionDepth == 0) qvRaise(eQvNoActiveTransactions);
  tellTransactionReactors(*this, &QvDbTransactionReactor::abortingNotice);
  const bool outermost = state.transactionDepth == 1;
  if (QvDbUndoFiler* undo = undoFiler()) {
    const QvDbUndoFilerPtr held(undo);
    const QvDbNestingRaised quiet(*this);
    struct Aborting {
      std::uint32_t& flags;
      const bool outer;
      ~Aborting() {
        if (outer) flags &= ~std::uint32_t(kQvUndoAborting);
      }
    } aborting{state.undoFlags, (state.undoFlags & kQvUndoAborting) == 0};
    state.undoFlags |= kQvUndoAborting;
    try {
      undo->replayToMark(state.transactionDepth);
    } catch (...) {
      leaveAbortedTransaction(*this, outermost);
      throw;
    }
  }
  leaveAbortedTransaction(*this, outermost);
}

std::int32_t QvDbDatabase::transactionDepth() const { return databaseImpl_->transactionDepth; }

void QvDbDatabase::startUndoMark() {
  if (databaseImpl_->transactionDepth != 0) qvRaise(eQvTransactionIsActive);
  flushPendingCloseNotices();
  undoFilerMade(*this).startMark(0);
  ++databaseImpl_->undoStep;
}

void QvDbDatabase::undo() {
  QvDbDatabaseImpl& state = *databaseImpl_;
  if (state.transactionDepth != 0) qvRaise(eQvTransactionIsActive);
  const QvDbUndoFilerPtr undo = state.undoFiler;
  if (!undo || !undo->hasUndoData() || undo->dropsOuterImages()) qvRaise(eQvUndoNotAvailable);
  const QvDbUndoFilerPtr partner(undo->redoPartner(true));
  struct Restore {
    QvDbDatabase& database;
    const QvDbUndoFilerPtr& undo;
    const QvDbUndoFilerPtr& partner;
    ~Restore() {
      if (partner)
        undo->setRedoPartner(partner.get());
      else
        database.adjustNestingCount(false);
      database.databaseImpl()->undoFiler = undo;
    }
  } restore{*this, undo, partner};
  if (partner)
    state.undoFiler = partner;
  else
    adjustNestingCount(true);
  replayStep(*this, *undo);
}

void QvDbDatabase::redo() {
  QvDbDatabaseImpl& state = *databaseImpl_;
  if (state.transactionDepth != 0) qvRaise(eQvTransactionIsActive);
  const QvDbUndoFilerPtr undo = state.undoFiler;
  const QvDbUndoFilerPtr partner(undo ? undo->redoPartner(false) : nullptr);
  if (!partner || !partner->hasUndoData()) return;
  replayStep(*this, *partner);
  state.undoFiler->setRedoPartner(partner.get());
}

bool QvDbDatabase::hasUndo() const {
  const QvDbUndoFiler* undo = undoFiler();
  return undo != nullptr && undo->isRecording();
}

std::int32_t QvDbDatabase::undoStepCount() const {
  const QvDbUndoFiler* undo = undoFiler();
  return undo != nullptr ? undo->stepCount() : 0;
}

void QvDbDatabase::setUndoRecordingOff(bool off) {
  QvDbDatabaseImpl& state = *databaseImpl_;
  // Replays (of undo, redo or an abort) switch inside their transaction.
  if (state.transactionDepth != 0 && (state.undoFlags & (kQvUndoReplaying | kQvUndoAborting)) == 0)
    qvRaise(eQvTransactionIsActive);
  flushPendingCloseNotices();
  // Switching on, the flag goes first: the record of the switch is itself a record taken.
  if (!off) state.undoFlags &= ~std::uint32_t(kQvUndoRecordingOff);
  if (QvDbUndoFiler* undo = beginDatabaseRecord(*this, off ? kRecordingOffOpcode : kRecordingOnOpcode))
    undo->setRecordingState(off ? kFilerRecordingOff : kFilerRecordingOn);
  if (off) state.undoFlags |= kQvUndoRecordingOff;
}

void QvDbDatabase::recordDatabaseOpcodeMinus3() {
  beginDatabaseRecord(*this, kBracketOpenOpcode);
}

void QvDbDatabase::recordDatabaseOpcodeMinus4() {
  beginDatabaseRecord(*this, kBracketCloseOpcode);
  databaseImpl_->undoFlags &= ~std::uint32_t(kQvUndoBracketOpen);
}

void QvDbDatabase::recordDatabaseOpcodeMinus5() {
  std::uint32_t& flags = databaseImpl_->undoFlags;
  if ((flags & kQvUndoPassingMarks) != 0) {
    flags &= ~std::uint32_t(kQvUndoPassingMarks);
    return;
  }
  // Recording goes on first: the record is itself a record taken.
  flags &= ~std::uint32_t(kQvUndoRecordingOff | kQvUndoBracketOpen);
  beginDatabaseRecord(*this, kBracketCloseAfterOffOpcode);
}

bool QvDbDatabase::isUndoRecordingOff() const {
  return (databaseImpl_->undoFlags & kQvUndoRecordingOff) != 0;
}

void QvDbDatabase::replayUndoRecord(QvDbDwgFiler* filer, const QvRxClass* classTag) {
  if (classTag != QvDbDatabase::staticClass()) {
    QvDbObject::replayUndoRecord(filer, classTag);
    return;
  }
  const std::int16_t opcode = filer->readInt16();
  if (opcode < kMarkOpcode) {
    replaySwitchRecord(*this, opcode);
    return;
  }
  if (opcode == kMarkOpcode) {
    if ((databaseImpl_->undoFlags & kQvUndoPassingMarks) != 0) return;
    const std::int32_t mark = filer->readInt32();
    if (auto* undo = dynamic_cast<QvDbUndoFiler*>(filer)) undo->noteReplayedMark(mark);
    return;
  }
  if (opcode == kFileVersionOpcode) {
    const std::int16_t version = filer->readInt16();
    setFileVersionPair(version, filer->readInt16());
    return;
  }
  if (opcode == kCurrentLayoutOpcode) {
    replayCurrentLayout(*this, *filer);
    return;
  }
  if (opcode == kLongTransactionOpcode) {
    setActiveLongTransaction(filer->readSoftPointer());
    return;
  }
  if (opcode == kIdMappingOpcode) {
    qvReadIdMapping(databaseImpl_->idMappingInUse, *filer);
    recordStubMarkUndo();
    return;
  }
  if (opcode == kQvMergeUndoOpcode || opcode == kQvUnmergeUndoOpcode) {
    qvReplayMergeUndo(*this, opcode, *filer);
    return;
  }
  if (opcode == kStubMarkOpcode) {
    clearStubMarks();
    return;
  }
  qvReplayHeaderUndo(*this, opcode, *filer);  // other opcodes are not used: nothing happens
}

void QvDbDatabase::recordIdMappingUndo(const QvDbIdMapping& mapping) {
  if (QvDbUndoFiler* undo = beginDatabaseRecord(*this, kIdMappingOpcode)) qvWriteIdMapping(*undo, mapping);
}

void QvDbDatabase::recordStubMarkUndo() { beginDatabaseRecord(*this, kStubMarkOpcode); }

QvDbObjectId QvDbDatabase::activeLongTransaction() const { return databaseImpl_->activeLongTransaction; }

void QvDbDatabase::setActiveLongTransaction(QvDbObjectId id) {
  QvDbObjectId& stored = databaseImpl_->activeLongTransaction;
  if (QvDbUndoFiler* undo = beginDatabaseRecord(*this, kLongTransactionOpcode)) undo->writeSoftPointer(stored);
  stored = id;
}

void QvDbDatabase::setFileVersionPair(std::int32_t version, std::int32_t maintenance) {
  QvDbDatabaseImpl& state = *databaseImpl_;
  if (QvDbUndoFiler* undo = beginDatabaseRecord(*this, kFileVersionOpcode)) {
    undo->writeInt16(std::int16_t(state.currentVersion));
    undo->writeInt16(std::int16_t(state.currentMaintenance));
  }
  state.currentVersion = version;
  state.currentMaintenance = maintenance;
}

void QvDbDatabase::recordCurrentLayoutUndo(QvDbObjectId layout, QvDbObjectId paperSpaceBlock) {
  if (QvDbUndoFiler* undo = beginDatabaseRecord(*this, kCurrentLayoutOpcode)) {
    undo->writeSoftPointer(layout);
    undo->writeSoftPointer(paperSpaceBlock);
  }
}
