// Bringing a layer index up to date from its block's entities: wholly, or from the entities
// that changed since the last time.
#include <unordered_set>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/object_iterator.h"
#include "kit/db/objects/block_change_iterator.h"
#include "kit/db/objects/layer_index.h"
#include "kit/rx/case_mapping.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

bool sameLayerName(const QvString& a, const QvString& b) {
  return qvCompareIgnoringCase(a.c_str(), a.length(), b.c_str(), b.length()) == 0;
}

// The layer of a live entity of block; false for an entity erased or moved out of block.
bool liveLayerOf(QvDbObjectId entity, QvDbObjectId block, QvString& layer) {
  // The owner is read from the stub, so an erased or moved entity is ruled out without being
  // opened.
  if (entity.isErased() || entity.stub()->ownerId() != block) return false;
  QvSmartPtr<QvDbEntity> opened = QvSmartPtr<QvDbEntity>::cast(entity.openObject(kQvDbForRead).get());
  if (!opened) return false;
  layer = opened->layerName();
  return true;
}

QvDbIdBufferPtr openBuffer(QvDbObjectId buffer) {
  return QvDbIdBufferPtr::cast(buffer.openObject(kQvDbForWrite).get());
}

// The index's block; code 4 for an index outside a block's index dictionary.
QvDbObjectId blockOf(const QvDbLayerIndex& index) {
  const QvDbObjectId block = qvIndexedBlockId(index.objectId());
  if (block.isNull()) qvRaise(eQvNotApplicable);
  return block;
}

}  // namespace

// Names match without case, and a layer found later under another spelling keeps the entry's first
// one. The reference returned holds only until the next entry is added, since push_back may move
// the entries.
QvDbLayerIndexEntry& QvDbLayerIndex::entryOf(const QvString& layer) {
  std::vector<QvDbLayerIndexEntry>& entries = layerIndexImpl()->entries;
  for (QvDbLayerIndexEntry& entry : entries)
    if (sameLayerName(entry.name, layer)) return entry;
  QvDbIdBufferPtr buffer = QvDbIdBuffer::newInstance();
  QvDbLayerIndexEntry made;
  made.name = layer;
  made.idBuffer = database()->addObject(buffer.get(), objectId());
  entries.push_back(std::move(made));
  return entries.back();
}

template <class Drop>
void QvDbLayerIndex::dropEntries(Drop drop) {
  // The predicate runs twice for each entry, once to erase its buffer and once to take the entry
  // out, so it must answer the same both times.
  std::vector<QvDbLayerIndexEntry>& entries = layerIndexImpl()->entries;
  for (const QvDbLayerIndexEntry& entry : entries)
    if (drop(entry))
      if (QvDbIdBufferPtr buffer = openBuffer(entry.idBuffer)) buffer->erase(true);
  std::erase_if(entries, drop);
}

void QvDbLayerIndex::rebuildFull() {
  requireWriteAccess();
  const QvDbObjectId block = blockOf(*this);
  // Entities on layers A, b, A and B then give two entries, A and b, each with count 2.
  dropEntries([](const QvDbLayerIndexEntry&) { return true; });
  const QvDbBlockTableRecordPtr record = QvDbBlockTableRecordPtr::cast(block.safeOpenObject(kQvDbForRead).get());
  for (QvDbObjectIteratorPtr it = record->newEntityIterator(); !it->done(); it->step()) {
    QvString layer;
    if (!liveLayerOf(it->objectId(), block, layer)) continue;
    QvDbLayerIndexEntry& entry = entryOf(layer);
    openBuffer(entry.idBuffer)->addId(it->objectId());
    ++entry.count;
  }
  markUpdated();
}

void QvDbLayerIndex::rebuildModified(QvDbBlockChangeIteratorImpl* changes) {
  requireWriteAccess();
  const QvDbObjectId block = blockOf(*this);
  if (changes == nullptr || changes->blockId() != block) qvRaise(eQvInvalidInput);
  const std::vector<QvDbObjectId>& changed = changes->changedIds();
  // Ids are compared by their stubs, so each id of a buffer takes one lookup in this set.
  const std::unordered_set<const QvDbStub*> stubs = [&] {
    std::unordered_set<const QvDbStub*> made;
    for (QvDbObjectId id : changed) made.insert(id.stub());
    return made;
  }();
  // An entity's former layer is not known here, so the changed ids are taken out of every buffer.
  // One moved from layer A to B leaves A here and joins B below; an erased one is not added again.
  // The count is then taken from the buffer itself, whatever it was before.
  for (QvDbLayerIndexEntry& entry : layerIndexImpl()->entries) {
    QvDbIdBufferPtr buffer = openBuffer(entry.idBuffer);
    if (!buffer) continue;
    buffer->removeIdsIf([&](QvDbObjectId id) { return stubs.count(id.stub()) != 0; });
    entry.count = buffer->idCount();
  }
  for (QvDbObjectId id : changed) {
    QvString layer;
    if (!liveLayerOf(id, block, layer)) continue;
    QvDbLayerIndexEntry& entry = entryOf(layer);
    openBuffer(entry.idBuffer)->addId(id);
    ++entry.count;
  }
  // This comes last because a buffer emptied by the first loop may be filled again by the second,
  // and its entry then keeps its place.
  dropEntries([](const QvDbLayerIndexEntry& entry) { return entry.count == 0; });
  markUpdated();
}
