// Entities moved between block records, and the undo records of such moves.
#include <algorithm>
#include <vector>

#include "kit/db/blocks/block_markers.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/filers/undo_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_undo.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_messages.h"

namespace {

// One entity to move and the block record it leaves, both open for write.
struct EntityMove {
  QvSmartPtr<QvDbEntity> entity;
  QvSmartPtr<QvDbBlockTableRecord> from;
};

QvResultCode openMove(QvDbObjectId id, const QvDbDatabase* database, EntityMove& move) {
  QvDbObjectPtr object;
  const QvResultCode opened = id.openObjectWithResult(object, kQvDbForWrite);
  if (opened != eQvOk) return opened;
  move.entity = QvSmartPtr<QvDbEntity>::cast(object.get());
  if (!move.entity) return eQvNotAnEntityToMove;
  if (!move.entity->isWriteEnabled()) return eQvNotOpenForWrite;
  if (move.entity->database() == nullptr) return eQvNoDatabase;
  if (move.entity->database() != database) return eQvWrongDatabase;
  if (QvSmartPtr<QvDbViewport>::cast(object.get()) || QvSmartPtr<QvDbBlockBegin>::cast(object.get()) ||
      QvSmartPtr<QvDbBlockEnd>::cast(object.get()))
    return eQvIllegalEntityType;
  QvDbObjectPtr owner;
  if (move.entity->ownerId().openObjectWithResult(owner, kQvDbForWrite) != eQvOk) return eQvNotInBlock;
  move.from = QvSmartPtr<QvDbBlockTableRecord>::cast(owner.get());
  return move.from ? eQvOk : eQvNotInBlock;
}

// The draw orders of the blocks entities left (each once, in address order), then of the block
// they went to.
void flushDrawOrders(std::vector<QvDbBlockTableRecord*> left, QvDbBlockTableRecord& to) {
  std::sort(left.begin(), left.end());
  left.erase(std::unique(left.begin(), left.end()), left.end());
  for (QvDbBlockTableRecord* from : left) qvFlushDrawOrder(*from);
  qvFlushDrawOrder(to);
}

}  // namespace

// The record of a move into this record (opcode 3): the pairs of each entity's former block
// and the entity; its replay moves them back and records the opposite (4).
constexpr std::int16_t kQvBlockMoveInOpcode = 3;
constexpr std::int16_t kQvBlockMoveOutOpcode = 4;

static void recordMove(QvDbBlockTableRecord& record, std::int16_t opcode,
                       const std::vector<std::pair<QvDbObjectId, QvDbObjectId>>& pairs) {
  // A record of its own: a whole record of the block taken earlier in the step keeps no list.
  qvRequireOwnUndoRecord(record);
  QvDbUndoFiler* undo = record.operationUndoFiler();
  if (undo == nullptr) return;
  undo->writeClassTag(QvDbBlockTableRecord::staticClass());
  undo->writeInt16(opcode);
  undo->writeInt32(std::int32_t(pairs.size()));
  for (const auto& [from, entity] : pairs) {
    undo->writeHardPointer(from);
    undo->writeHardPointer(entity);
  }
}

QvResultCode QvDbBlockTableRecord::takeEntities(const std::vector<QvDbObjectId>& ids) {
  requireWriteAccess();
  if (!isResidentId() || database() == nullptr) return eQvBlockRecordNotResident;
  std::vector<EntityMove> moves(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (const QvResultCode refused = openMove(ids[i], database(), moves[i]); refused != eQvOk) return refused;
  std::vector<std::pair<QvDbObjectId, QvDbObjectId>> pairs;
  for (const EntityMove& move : moves) pairs.emplace_back(move.from->objectId(), move.entity->objectId());
  recordMove(*this, kQvBlockMoveInOpcode, pairs);
  for (EntityMove& move : moves) {
    move.from->blockImpl()->entities.removeId(move.entity->objectId());
    move.entity->setOwnerId(objectId());
    appendEntity(move.entity.get());
  }
  std::vector<QvDbBlockTableRecord*> left;
  for (const EntityMove& move : moves) left.push_back(move.from.get());
  flushDrawOrders(left, *this);
  return eQvOk;
}

// Replays a move record of opcode; false for another opcode.
bool qvReplayBlockMove(QvDbBlockTableRecord& record, std::int16_t opcode, QvDbDwgFiler& filer) {
  if (opcode != kQvBlockMoveInOpcode && opcode != kQvBlockMoveOutOpcode) return false;
  const std::int32_t count = filer.readInt32();
  std::vector<std::pair<QvDbObjectId, QvDbObjectId>> pairs;
  for (std::int32_t i = 0; i < count; ++i) {
    const QvDbObjectId from = filer.readHardPointer();
    pairs.emplace_back(from, filer.readHardPointer());
  }
  if (opcode == kQvBlockMoveOutOpcode) {
    std::vector<QvDbObjectId> ids;
    for (const auto& pair : pairs) ids.push_back(pair.second);
    record.takeEntities(ids);
    return true;
  }
  recordMove(record, kQvBlockMoveOutOpcode, pairs);
  std::vector<QvSmartPtr<QvDbBlockTableRecord>> backs;
  for (const auto& [from, id] : pairs) {
    QvSmartPtr<QvDbBlockTableRecord> back(from.safeOpenObject(kQvDbForWrite, true).get());
    QvSmartPtr<QvDbEntity> entity(id.safeOpenObject(kQvDbForWrite, true).get());
    record.blockImpl()->entities.removeId(id);
    entity->setOwnerId(from);
    back->appendEntity(entity.get());
    backs.push_back(back);
  }
  // The block the entities leave now, then the blocks they went back to.
  qvFlushDrawOrder(record);
  std::vector<QvDbBlockTableRecord*> to;
  for (const auto& back : backs) to.push_back(back.get());
  std::sort(to.begin(), to.end());
  to.erase(std::unique(to.begin(), to.end()), to.end());
  for (QvDbBlockTableRecord* back : to) qvFlushDrawOrder(*back);
  return true;
}

bool QvDbBlockTableRecord::hasReferences() const {
  requireReadAccess();
  QvDbDatabase* db = database();
  if (db != nullptr && db->fileController() != nullptr && db->originalFileVersion() <= kQvDwgVersionR14)
    db->closeFileController();
  for (const QvDbObjectId& id : blockImpl()->referenceIds)
    if (!id.isNull()) return true;
  return false;
}

QvGePoint3d QvDbBlockTableRecord::storedPoint() const {
  requireReadAccess();
  return blockImpl()->origin;
}
