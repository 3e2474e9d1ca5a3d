/*
 * Keeps, for one database at a time, a map from each watched block to the entities noted in it.
 * The noter turns a database notice into a note filed under the entity's owner, and an index
 * update reads the notes through an iterator and then empties them. Watching must come first,
 * because a note for an unwatched block is dropped.
 */
#include "kit/db/objects/block_change_iterator.h"

#include <unordered_map>
#include <unordered_set>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/entities/entity.h"

QV_RX_DEFINE_MEMBERS(QvDbBlockChangeIteratorImpl, QvRxObject, nullptr)

namespace {

// The entities of one watched block noted since its last update, each once.
struct BlockChanges {
  // The vector keeps the order of noting and the set turns repeats away: noting A, B, A leaves A,
  // B.
  std::vector<QvDbObjectId> ids;
  std::unordered_set<const QvDbStub*> listed;
};

// The watched blocks of one database, by the block's stub; the database holds them.
class WatchedBlocks : public QvRxObject {
 public:
  std::unordered_map<const QvDbStub*, BlockChanges> blocks;
};

WatchedBlocks* watchedBlocksOf(const QvDbDatabase* database) {
  if (database == nullptr) return nullptr;
  // The cast is unchecked, so this slot may hold nothing but a WatchedBlocks. It is null until the
  // first block of the database is watched.
  return static_cast<WatchedBlocks*>(database->databaseImpl()->watchedBlocks.get());
}

// Null means not watched; a watched block without changes gives an empty list instead. Watching
// further blocks leaves the pointer valid, since an unordered_map does not move its elements.
BlockChanges* changesOf(QvDbObjectId block) {
  if (block.isNull()) return nullptr;
  WatchedBlocks* watched = watchedBlocksOf(block.database());
  if (watched == nullptr) return nullptr;
  const auto found = watched->blocks.find(block.stub());
  return found == watched->blocks.end() ? nullptr : &found->second;
}

}  // namespace

void qvWatchBlockChanges(QvDbObjectId block) {
  QvDbDatabase* database = block.database();
  if (database == nullptr) return;
  QvDbBlockChangeNoter::attachTo(*database);
  QvRxObjectPtr& held = database->databaseImpl()->watchedBlocks;
  if (held.isNull()) held = QvRxObjectPtr::adopt(new QvRxObjectImpl<WatchedBlocks>());
  // Watching a block again keeps the notes it already has, as try_emplace does not replace an
  // entry.
  watchedBlocksOf(database)->blocks.try_emplace(block.stub());
}

bool qvIsBlockWatched(QvDbObjectId block) { return changesOf(block) != nullptr; }

void qvNoteChangedEntity(QvDbObjectId block, QvDbObjectId entity) {
  BlockChanges* changes = changesOf(block);
  if (changes == nullptr || entity.isNull() || !changes->listed.insert(entity.stub()).second) return;
  changes->ids.push_back(entity);
}

bool qvHasChangedEntities(QvDbObjectId block) {
  const BlockChanges* changes = changesOf(block);
  return changes != nullptr && !changes->ids.empty();
}

void qvForgetChangedEntities(QvDbObjectId block) {
  // Both the vector and the set are emptied, otherwise an entity changed again would be refused as
  // already listed. The map entry stays, so the block is still watched.
  if (BlockChanges* changes = changesOf(block)) *changes = BlockChanges();
}

// ---- the iterator

const std::vector<QvDbObjectId>& QvDbBlockChangeIteratorImpl::changedIds() {
  // The list is copied at the first call, not when the iterator is made, so emptying the block's
  // list afterwards does not disturb the walk. An unwatched block gives an empty walk for good,
  // even if it is watched later.
  if (!taken_) {
    if (const BlockChanges* changes = changesOf(block_)) walking_ = changes->ids;
    taken_ = true;
  }
  return walking_;
}

QvDbBlockChangeIteratorPtr qvNewBlockChangeIterator(QvDbObjectId block) {
  QvDbBlockChangeIteratorPtr made = QvRxObjectImpl<QvDbBlockChangeIteratorImpl>::createObject();
  made->attach(block);
  return made;
}

// ---- the noter

QvDbBlockChangeNoter& QvDbBlockChangeNoter::instance() {
  static QvDbBlockChangeNoter noter;
  return noter;
}

void QvDbBlockChangeNoter::attachTo(QvDbDatabase& database) {
  QvArray<QvDbDatabaseReactor*>::size_type at = 0;
  if (!database.reactors().find(&instance(), at)) database.addReactor(&instance());
}

void QvDbBlockChangeNoter::note(const QvDbObject* object) {
  // Layers, dictionaries and other objects that are not entities stop here, and so does a null
  // object.
  if (dynamic_cast<const QvDbEntity*>(object) == nullptr) return;
  const QvDbObjectId entity = object->objectId();
  if (entity.isNull()) return;
  qvNoteChangedEntity(entity.stub()->ownerId(), entity);
}
