// Transactions, undo marks, undo and redo of a database, and the replay of its own records.
#include <utility>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/database_nesting.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/filers/undo_filer.h"
#include "kit/db/core/header/header_undo.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

namespace {

// The database's own opcodes besides the header entries.
constexpr std::int16_t kMarkOpcode = 0;
constexpr std::int16_t kFileVersionOpcode = 1;
constexpr std::int16_t kCurrentLayoutOpcode = 2;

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

// The layout current before a switch comes back; with the model layout back, the block that
// was the paper-space block before the switch is again.
void replayCurrentLayout(QvDbDatabase& database, QvDbDwgFiler& filer) {
  const QvDbObjectId layout = filer.readSoftPointer();
  const QvDbObjectId paperSpaceBlock = filer.readSoftPointer();
  database.setCurrentLayoutById(layout);
  if (paperSpaceBlock.isNull() || database.valueTILEMODE() == 0) return;
  if (paperSpaceBlock != database.paperSpaceId()) qvDbServices().layouts->makePaperSpaceBlock(database, paperSpaceBlock);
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

void QvDbDatabase::startTransaction() {
  QvDbDatabaseImpl& state = *databaseImpl_;
  ++state.transactionDepth;
  undoFilerMade(*this).startMark(state.transactionDepth);
}

void QvDbDatabase::endTransaction() {
  QvDbDatabaseImpl& state = *databaseImpl_;
  if (state.transactionDepth == 0) qvRaise(eQvNoActiveTransactions);
  leaveTransaction(state, state.transactionDepth - 1, state.transactionDepth == 1);
  --state.transactionDepth;
}

void QvDbDatabase::abortTransaction() {
  QvDbDatabaseImpl& state = *databaseImpl_;
  if (state.transactionDepth == 0) qvRaise(eQvNoActiveTransactions);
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
      leaveTransaction(state, state.transactionDepth - 1, state.transactionDepth == 1);
      --state.transactionDepth;
      throw;
    }
  }
  leaveTransaction(state, state.transactionDepth - 1, state.transactionDepth == 1);
  --state.transactionDepth;
}

std::int32_t QvDbDatabase::transactionDepth() const { return databaseImpl_->transactionDepth; }

void QvDbDatabase::startUndoMark() {
  if (databaseImpl_->transactionDepth != 0) qvRaise(eQvTransactionIsActive);
  undoFilerMade(*this).startMark(0);
  ++databaseImpl_->undoStep;
}

void QvDbDatabase::undo() {
  QvDbDatabaseImpl& state = *databaseImpl_;
  if (state.transactionDepth != 0) qvRaise(eQvTransactionIsActive);
  const QvDbUndoFilerPtr undo = state.undoFiler;
  if (!undo || !undo->hasUndoData()) qvRaise(eQvUndoNotAvailable);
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
  if (state.transactionDepth != 0 && (state.undoFlags & kQvUndoReplaying) == 0)
    qvRaise(eQvTransactionIsActive);
  if (off)
    state.undoFlags |= kQvUndoRecordingOff;
  else
    state.undoFlags &= ~std::uint32_t(kQvUndoRecordingOff);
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
  if (opcode == kMarkOpcode) {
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
  qvReplayHeaderUndo(*this, opcode, *filer);  // other opcodes are not used: nothing happens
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
