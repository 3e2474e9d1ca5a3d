/*
 * Holds the state of one reference edit and lets undo and redo carry it back and forth. One shared
 * table names the current transaction per database and listens for databases being destroyed,
 * because id mappings keep their pairs in the databases' stubs. Locking and hiding at check-out
 * are matched by unlocking and showing again, steered by the work set's flags. Plain fields reach
 * the undo filer through the field rows, while the id mapping travels in separate records;
 * replaying one writes its opposite, so undo and redo alternate.
 */
#include "kit/db/xref/long_transaction.h"

#include <map>
#include <set>
#include <string>

#include "kit/db/blocks/block_xref_mapping.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/filers/undo_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_reactor.h"
#include "kit/db/core/object/object_undo.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/entity.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbLongTransaction, QvDbObject, QvDbLongTransaction::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbLongTransaction, QvDbLongTransactionImpl)

namespace {

// The opcodes of the undo records: of a check-in or an abort (with the mapping) and its
// redo's record, of a check-out and its redo's record (with the mapping).
constexpr std::int16_t kUndoWithMapping = 0;
constexpr std::int16_t kRedoWithMapping = 1;
constexpr std::int16_t kUndoCheckOut = 2;
constexpr std::int16_t kRedoCheckOut = 3;
// The long transaction in progress replaced (its id follows).
constexpr std::int16_t kCurrentReplaced = 4;

// The long transaction in progress of each database that had one. When a database goes, its
// entry goes, and the edits of it or from it let their id mappings go (their pairs live in
// the stubs of both databases).
class CurrentTransactions : public QvDbDatabaseReactor {
 public:
  std::map<const QvDbDatabase*, QvDbObjectId> current;
  std::set<const QvDbDatabase*> heard;

  // insert reports true only for a pointer not yet in heard, so repeated edits of one database add
  // the reactor once. A null database is skipped.
  void listenTo(QvDbDatabase* database) {
    if (database != nullptr && heard.insert(database).second) database->addReactor(this);
  }
  void databaseDestroying(QvDbDatabase* database) override {
    for (const auto& [edited, id] : current) {
      if (id.isErased()) continue;
      QvDbLongTransactionPtr transaction = QvDbLongTransactionPtr::cast(id.openObject(kQvDbForRead).get());
      if (!transaction) continue;
      QvDbLongTransactionImpl& impl = *transaction->transactionImpl();
      // The database going away may be either side of an edit, so the entries of other databases
      // are checked for an origin in it as well.
      if (edited == database || impl.originBlockId.stubDatabase() == database) impl.mapping.release();
    }
    current.erase(database);
    // Without this, a later database at the same address would count as heard already and get no
    // reactor.
    heard.erase(database);
  }
};

CurrentTransactions& currentTransactions() {
  static QvStaticRxObject<CurrentTransactions> transactions;
  return transactions;
}

// How a record replays: whether it carries the mapping to put back (else the mapping is let
// go), whether the origin's step is undone (else redone), and the record the replay writes.
struct Replay {
  bool carriesMapping;
  bool undoesOrigin;
  std::int16_t answer;
};
// Indexed by opcode, so the rows must stay in the order of the constants 0 to 3; kCurrentReplaced
// has no row. A check-in writes 0, its undo answers with 1 and the redo with 0 again; a check-out
// goes 2, 3, 2.
constexpr Replay kReplays[] = {
    {true, true, kRedoWithMapping},
    {false, false, kUndoWithMapping},
    {false, true, kRedoCheckOut},
    {true, false, kUndoCheckOut},
};

// Writes class tag, opcode, origin step and, if the opcode's row carries one, the mapping;
// replayUndoRecord reads in this same order, so the two must change together. Without an undo
// filer nothing is written.
void writeMappingRecord(QvDbLongTransaction& transaction, std::int16_t opcode, bool originStep) {
  qvRequireOwnUndoRecord(transaction);
  QvDbUndoFiler* undo = transaction.operationUndoFiler();
  if (undo == nullptr) return;
  undo->writeClassTag(QvDbLongTransaction::staticClass());
  undo->writeInt16(opcode);
  undo->writeBoolean(originStep);
  if (kReplays[opcode].carriesMapping)
    qvWriteIdMappingCopy(*undo, qvCopyIdMapping(transaction.transactionImpl()->mapping.get()));
}

// Raises for an object that is no entity, so callers use the result without a test.
QvDbEntityPtr openEntity(QvDbObjectId id) {
  QvDbEntityPtr entity = QvDbEntityPtr::cast(id.safeOpenObject(kQvDbForWrite).get());
  if (!entity) qvRaise(eQvNotThatKindOfClass);
  return entity;
}

}  // namespace

QvDbObjectId qvCurrentLongTransaction(const QvDbDatabase* database) {
  const auto& current = currentTransactions().current;
  const auto found = current.find(database);
  // The entry of an erased transaction stays in the table, so erasure is tested at each lookup.
  return found != current.end() && !found->second.isErased() ? found->second : QvDbObjectId();
}

void qvSetCurrentLongTransaction(QvDbLongTransaction& recorder, QvDbObjectId id) {
  QvDbDatabase* database = recorder.database();
  if (database == nullptr) qvRaise(eQvNoDatabase);
  CurrentTransactions& transactions = currentTransactions();
  // try_emplace keeps an id already there and gives a new database a null one, so the record below
  // has a previous value even at the first edit.
  const auto entry = transactions.current.try_emplace(database).first;
  transactions.listenTo(database);
  transactions.listenTo(recorder.transactionImpl()->originBlockId.stubDatabase());
  qvRequireOwnUndoRecord(recorder);
  if (QvDbUndoFiler* undo = recorder.operationUndoFiler()) {
    undo->writeClassTag(QvDbLongTransaction::staticClass());
    undo->writeInt16(kCurrentReplaced);
    undo->writeSoftPointer(entry->second);
  }
  // Replaced only after the record took the old id. With A current, setting B records A; the undo
  // comes back through this function, sets A and records B for the redo.
  entry->second = id;
}

// Flags 0x21 asked with 0x01 and without 0x20 give false, as the excluded bit is set; flags 0x01
// give true. A key outside the work set gives false.
bool QvDbLongTransactionImpl::holds(QvDbObjectId key, std::uint8_t with, std::uint8_t without) const {
  const auto found = workSet.find(key);
  return found != workSet.end() && (found->second & with) == with && (found->second & without) == 0;
}

void QvDbLongTransactionImpl::lockEditedReference(QvDbObjectId reference) {
  lockReferenceId = reference;
  if (!reference.isNull()) {
    QvDbEntityPtr entity = openEntity(reference);
    // Read before the reference moves, since unlockEditedReference puts it back from this field.
    lockReferenceLayerId = entity->layerId();
    QvDbSymbolTablePtr layers(database()->layerTableId().safeOpenObject(kQvDbForWrite));
    const QvString base = qvConcat(entity->layerName(), u"-RefEdit");
    QvString name;
    // Each try starts from base again, so the digits don't pile up. For layer WALLS with
    // WALLS-RefEdit0 taken, the second try gives WALLS-RefEdit1.
    for (int n = 0;; ++n) {
      name = base;
      name.appendNarrowText(std::to_string(n).c_str());
      if (!layers->hasRecordName(name)) break;
    }
    QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
    layer->setRecordName(name);
    layer->setIsLocked(true);
    entity->assignLayerId(layers->addRecord(layer.get()));
  }
  // Outside the test above: an edit without a reference to lock hides its sources too.
  hideSourceEntities();
}

void QvDbLongTransactionImpl::hideSourceEntities() {
  if (!mapping) return;
  for (QvDbIdMapping::Iterator it = mapping->pairs(); !it.atEnd(); it.advance()) {
    const QvDbIdMappingPair pair = it.currentPair();
    // The key is the source, the value its clone. Clones that only came along with the chosen
    // entities have flags 0, so their sources are left alone.
    if (holds(pair.value, kQvWorkSetPrimary)) openEntity(pair.key)->assignVisibility(1);
  }
}

void QvDbLongTransactionImpl::showSourceEntities() {
  if (!mapping) return;
  for (QvDbIdMapping::Iterator it = mapping->pairs(); !it.atEnd(); it.advance()) {
    const QvDbIdMappingPair pair = it.currentPair();
    if (holds(pair.value, kQvWorkSetPrimary, kQvWorkSetWasInvisible)) openEntity(pair.key)->assignVisibility(0);
  }
}

void QvDbLongTransactionImpl::unlockEditedReference() {
  if (lockReferenceId.isNull() || lockReferenceId.isErased()) return;
  QvDbEntityPtr entity = openEntity(lockReferenceId);
  // No field keeps the new layer's id, so it is taken from the reference before that goes back to
  // its old layer.
  const QvDbObjectId refEditLayer = entity->layerId();
  if (!refEditLayer.isNull() && !refEditLayer.isErased()) refEditLayer.safeOpenObject(kQvDbForWrite)->erase(true);
  entity->assignLayerId(lockReferenceLayerId);
}

void QvDbLongTransactionImpl::eraseWorkSet() {
  for (const auto& [id, flags] : workSet) {
    if ((flags & kQvWorkSetKept) != 0) continue;
    QvDbObjectPtr member = id.safeOpenObject(kQvDbForWrite, true);
    // A member may have been erased during the edit already; the test spares it a second erase.
    if (!id.isErased()) member->erase(true);
  }
}

// Call this while the mapping still holds the check-out's pairs: a check-in replaces it
// afterwards, and erasing the transaction drops it.
void QvDbLongTransactionImpl::recordUndoWithMapping(QvDbLongTransaction& transaction, bool originStep) {
  writeMappingRecord(transaction, kUndoWithMapping, originStep);
}

// The mapping is still empty at this point and opcode 2 carries none; the pairs are first saved in
// the answer that an undo writes.
void QvDbLongTransactionImpl::recordCheckOutUndo(QvDbLongTransaction& transaction, bool originStep) {
  writeMappingRecord(transaction, kUndoCheckOut, originStep);
}

void QvDbLongTransaction::replayUndoRecord(QvDbDwgFiler* filer, const QvRxClass* classTag) {
  if (classTag != QvDbLongTransaction::staticClass()) {
    QvDbObject::replayUndoRecord(filer, classTag);
    return;
  }
  const std::int16_t opcode = filer->readInt16();
  if (opcode == kCurrentReplaced) {
    // The call writes the answering record itself.
    qvSetCurrentLongTransaction(*this, filer->readSoftPointer());
    return;
  }
  // Keeps the opcode within kReplays before it serves as an index; any other value is ignored.
  if (opcode < kUndoWithMapping || opcode > kRedoCheckOut) return;
  const Replay& replay = kReplays[opcode];
  const bool originStep = filer->readBoolean();
  QvDbLongTransactionImpl& impl = *transactionImpl();
  QvDbDatabase* origin = impl.originBlockId.database();
  // The origin is stepped separately only when it is another database that can still be reached;
  // within one database the undo now running covers both blocks.
  const bool inOrigin = originStep && origin != nullptr && origin != database();
  if (replay.carriesMapping) {
    const QvDbIdMappingCopy copy = qvReadIdMappingCopy(*filer);
    // The origin is brought to the state the pairs belong to before they are put back, the reverse
    // of the order used when the mapping is let go.
    if (inOrigin) replay.undoesOrigin ? origin->undo() : origin->redo();
    // Released first because the new mapping is built before the assignment drops the old one, and
    // both would otherwise have pairs in the same stubs.
    impl.mapping.release();
    impl.mapping = qvMakeIdMapping(copy, origin, database());
    writeMappingRecord(*this, replay.answer, originStep);
    return;
  }
  // The record answering this one keeps the mapping, which goes before the origin's step.
  writeMappingRecord(*this, replay.answer, originStep);
  impl.mapping.release();
  if (inOrigin) replay.undoesOrigin ? origin->undo() : origin->redo();
}

QvResultCode QvDbLongTransaction::checkErase(bool erasing) const {
  // Only the erase drops the mapping. Unerasing doesn't bring it back; that is left to the replay
  // of a record that carries it.
  if (erasing) transactionImpl()->mapping = nullptr;
  return eQvOk;
}

namespace {

using Impl = QvDbLongTransactionImpl;
using Context = QvFieldContext<Impl>;

// The work set: its count, then each member with its flags.
void writeDwgWorkSet(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(impl.workSet.size()));
  for (const auto& [id, flags] : impl.workSet) {
    filer->writeSoftPointer(id);
    filer->writeUInt8(flags);
  }
}
void readDwgWorkSet(Context& context, QvDbDwgFiler* filer) {
  const std::int32_t count = filer->readInt32();
  // The set is replaced as a whole, so members added after the record was written don't survive
  // the undo.
  context.impl.workSet.clear();
  for (std::int32_t n = 0; n < count; ++n) {
    // Read in a statement of its own: in an assignment the right side is evaluated first, which
    // would take the flags before the id.
    const QvDbObjectId id = filer->readSoftPointer();
    context.impl.workSet[id] = filer->readUInt8();
  }
}

QV_FIELD_ROWS_BEGIN(QvDbLongTransactionImpl)
    {.member = "workSet", .dwg = kQvDwgPlain, .hand = {.writeDwg = writeDwgWorkSet, .readDwg = readDwgWorkSet}},
    {QV_MEMBER(originBlockId), .type = QvFieldType::kId, .reference = kQvSoftPointerRef, .dwg = kQvDwgPlain},
    {QV_MEMBER(destinationBlockId), .type = QvFieldType::kId, .reference = kQvSoftPointerRef, .dwg = kQvDwgPlain},
    {QV_MEMBER(lockReferenceId), .type = QvFieldType::kId, .reference = kQvSoftPointerRef, .dwg = kQvDwgPlain},
    {QV_MEMBER(lockReferenceLayerId), .type = QvFieldType::kId, .reference = kQvSoftPointerRef, .dwg = kQvDwgPlain},
    {QV_MEMBER(kind), .type = QvFieldType::kInt32, .dwg = kQvDwgPlain},
QV_FIELD_ROWS_END(kTransactionFields)

// Only the undo filer carries the transaction's own part.
const QvRowFiling<Impl> kTransactionFiling{
    .rows = kTransactionFields,
    .filesDwg = [](const QvDbDwgFiler* filer) { return filer->filerKind() == kQvUndoFiler; },
    .checksAccess = true};

}  // namespace

// For other filers the rows are skipped, leaving the work set empty, the ids null and kind 0 in a
// newly loaded object. The mapping has no row, as the opcode records carry it.
QV_ROW_FILING_DWG(QvDbLongTransaction, QvDbObject, transactionImpl, kTransactionFiling)
