/*
 * Finds a block's indexes through its extension dictionary and rebuilds each one from the noted
 * changes or wholly. Putting an index creates the dictionaries it needs, while updating only looks
 * them up. An update ends by watching the block with an empty list, which is what allows the next
 * update to work from changes alone.
 */
#include "kit/db/objects/block_indexes.h"

#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/objects/block_change_iterator.h"
#include "kit/db/objects/index.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

const char16_t kIndexDictionaryKey[] = u"ACAD_INDEX";

// The index dictionary in the extension dictionary dictionary, opened in mode; made when
// missing and make is set.
QvDbDictionaryPtr indexDictionary(QvDbObjectId dictionary, QvDbOpenMode mode, bool make) {
  // A null id gives a null result even when make is set, so a caller that wants the dictionary
  // made must first create the extension dictionary.
  if (dictionary.isNull()) return QvDbDictionaryPtr();
  const QvDbDictionaryPtr holder = QvDbDictionaryPtr::cast(dictionary.safeOpenObject(kQvDbForRead).get());
  if (!holder) qvRaise(eQvNotThatKindOfClass);
  QvResultCode status = eQvOk;
  const QvDbObjectId found = holder->lookupId(QvString(kIndexDictionaryKey), &status);
  if (status == eQvOk) return QvDbDictionaryPtr::cast(found.safeOpenObject(mode).get());
  if (!make) return QvDbDictionaryPtr();
  // The holder is opened for reading and upgraded only here, so finding an existing entry takes no
  // write access to it.
  holder->upgradeToWrite();
  QvDbDictionaryPtr made = QvDbDictionary::newInstance();
  holder->putEntry(QvString(kIndexDictionaryKey), made.get());
  return made;
}

// The ids of the indexes of block's index dictionary, in name order.
std::vector<QvDbObjectId> indexIdsOf(QvDbObjectId block) {
  // The ids are copied out so that the index dictionary need not stay open while the indexes are
  // rebuilt.
  std::vector<QvDbObjectId> ids;
  const QvDbObjectPtr record = block.safeOpenObject(kQvDbForRead);
  const QvDbDictionaryPtr indexes = indexDictionary(record->extensionDictionary(), kQvDbForRead, false);
  if (!indexes) return ids;
  for (QvDbDictionaryIteratorPtr it = indexes->createIterator(); !it->done(); it->next()) ids.push_back(it->objectId());
  return ids;
}

}  // namespace

QvDbObjectId qvPutBlockIndex(QvDbObjectId block, const QvString& key, QvDbIndex* index) {
  if (index == nullptr || block.database() == nullptr) qvRaise(eQvInvalidInput);
  const QvDbBlockTableRecordPtr record = QvDbBlockTableRecordPtr::cast(block.safeOpenObject(kQvDbForWrite).get());
  if (!record) qvRaise(eQvInvalidInput);
  // This has to come before the id is read below: with a null id indexDictionary would return
  // null, and putEntry would be called through it.
  record->createExtensionDictionary();
  return indexDictionary(record->extensionDictionary(), kQvDbForWrite, true)->putEntry(key, index);
}

void qvUpdateBlockIndexes(QvDbObjectId block) {
  const std::vector<QvDbObjectId> indexIds = indexIdsOf(block);
  if (indexIds.empty()) return;
  // Asked before the block is watched below. On a first update it is false, so each index is
  // rebuilt wholly even if its stamp is current.
  const bool changesKnown = qvIsBlockWatched(block);
  // One iterator serves all the indexes, so they are rebuilt from the same list.
  const QvDbBlockChangeIteratorPtr changes = qvNewBlockChangeIterator(block);
  for (QvDbObjectId id : indexIds) {
    const QvDbIndexPtr index = QvDbIndexPtr::cast(id.openObject(kQvDbForWrite).get());
    // An entry that cannot be opened as an index is passed over and the others are still updated.
    if (!index) continue;
    if (changesKnown && index->isStampCurrent())
      index->rebuildModified(changes.get());
    else
      index->rebuildFull();
  }
  qvWatchBlockChanges(block);
  // Emptied only after the loop, since each index needs the whole list. An exception from a
  // rebuild leaves the loop early and so keeps the notes for the next update.
  qvForgetChangedEntities(block);
}
