/*
 * Writes the undo records of merges and unmerges and replays them through the installed hooks. A
 * record holds the block record's state from before the operation, and replaying it compares that
 * with the present state to choose between merging, unmerging and just restoring the bit.
 * Replaying records the opposite operation in turn, which is what lets it be reversed again.
 */
#include "kit/db/core/database/database_merges.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/undo_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

QvDbMergeHooks hooks;

const QvDbMergeHooks& installedHooks() {
  // One missing hook counts as none installed, so callers may use all five unchecked.
  if (hooks.merge == nullptr || hooks.unmerge == nullptr || hooks.holdsObject == nullptr ||
      hooks.flagBit1 == nullptr || hooks.setFlagBit1 == nullptr)
    qvRaise(eQvNotInitializedYet);
  return hooks;
}

// The fields after the opcode are id, held, bit; qvReplayMergeUndo reads them in this order, so
// both must change together.
void recordMergeState(const QvDbObject& blockRecord, std::int16_t opcode) {
  const QvDbMergeHooks& use = installedHooks();
  QvDbDatabase* database = blockRecord.database();
  if (database == nullptr) qvRaise(eQvNoDatabase);
  const bool held = use.holdsObject(blockRecord);
  const bool bit = use.flagBit1(blockRecord);
  database->requireWriteAccess(false, true);
  QvDbUndoFiler* undo = database->undoFilerIfRecording();
  if (undo == nullptr) return;
  undo->writeClassTag(QvDbDatabase::staticClass());
  undo->writeInt16(opcode);
  undo->writeSoftPointer(blockRecord.objectId());
  undo->writeBoolean(held);
  undo->writeBoolean(bit);
}

}  // namespace

QvDbMergeHooks& qvDbMergeHooks() { return hooks; }

void QvDbDatabase::recordMergeUndo(const QvDbObject& blockRecord) { recordMergeState(blockRecord, kQvMergeUndoOpcode); }

void QvDbDatabase::recordUnmergeUndo(const QvDbObject& blockRecord) {
  recordMergeState(blockRecord, kQvUnmergeUndoOpcode);
}

void QvDbDatabase::clearStubMarks() {
  QvDbDatabaseImpl& state = *databaseImpl();
  // Recorded first, because the next line lets go of the mapping the record is made from.
  if (state.idMappingInUse) recordIdMappingUndo(*state.idMappingInUse);
  setIdMappingInUse(nullptr);
#define QV_STANDARD_RECORD(getter, table, name) state.getter##Cache = QvDbObjectId();
#include "kit/db/core/database/standard_records.def"
#undef QV_STANDARD_RECORD
  state.byLayerMaterialCache = QvDbObjectId();
  state.byBlockMaterialCache = QvDbObjectId();
  state.globalMaterialCache = QvDbObjectId();
  state.standardTextStyleCache = QvDbObjectId();
  state.standardDimStyleCache = QvDbObjectId();
  state.mlineStyleDictionaryIdCache = QvDbObjectId();
}

void qvReplayMergeUndo(QvDbDatabase& database, std::int16_t opcode, QvDbDwgFiler& filer) {
  const QvDbObjectId id = filer.readSoftPointer();
  // The whole record is read before anything can raise over hooks or the open.
  const bool held = filer.readBoolean();
  const bool bit = filer.readBoolean();
  const QvDbMergeHooks& use = installedHooks();
  QvDbObjectPtr record = id.safeOpenObject(kQvDbForWrite);
  const bool merge = opcode == kQvMergeUndoOpcode;
  // The record's own answers also refuse (63) an object that is no block record.
  const bool bitNow = use.flagBit1(*record);
  if (merge && !held) {
    use.unmerge(*record);
    // Asks for the bit afresh, as unmerging may have changed it since bitNow was read.
    if (use.flagBit1(*record) != bit) use.setFlagBit1(*record, bit);
    return;
  }
  if (!merge && held) {
    use.merge(*record);
    return;
  }
  // The undo record must precede setFlagBit1, since it stores the present bit: with bit false and
  // bitNow true, it keeps true and the bit is then cleared.
  if (bitNow == bit) return;
  if (merge)
    database.recordUnmergeUndo(*record);
  else
    database.recordMergeUndo(*record);
  use.setFlagBit1(*record, bit);
}
