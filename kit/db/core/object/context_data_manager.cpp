/*
 * Holds an object's per-context data in memory as named sets and files them in nested
 * dictionaries: the object's extension dictionary holds the manager dictionary, which holds one
 * dictionary per set, which holds the data. loadFromObject copies filed data into the sets, and
 * saveToObject writes the sets back, making missing dictionaries on the way. Each entry pairs the
 * data in memory with the id of its filed resident; a null id means it has not been filed yet. A
 * null managerDictionaryId_ makes the next save prepare the dictionaries and check those ids
 * first.
 */
#include "kit/db/core/object/context_data_manager.h"

#include <vector>

#include "kit/db/core/database/named_lookups.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/extension_dictionary_ops.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/rx_messages.h"

namespace {

// Loading and saving both find the manager dictionary under this key; data already filed would not
// be found under another one.
constinit const QvProgramText kManagerKey = QV_PROGRAM_TEXT("AcDbContextDataManager");
// New data is put under this key whatever its context: loading takes the context from the data
// itself and uses entry keys only to remove entries.
const char16_t kAnonymousKey[] = u"*";

// Raises until both the dictionary operations and the dictionary class are registered, so callers
// use the answer without a null check.
QvDbExtensionDictionaryOps& dictionaryOps() {
  QvDbExtensionDictionaryOps* ops = qvExtensionDictionaryOps();
  if (ops == nullptr || qvDictionaryClass() == nullptr) qvRaise(eQvNotInitializedYet);
  return *ops;
}

// id opened in mode as a dictionary: null when it does not open; 63 for another class.
QvDbObjectPtr openDictionary(QvDbObjectId id, QvDbOpenMode mode, bool throwing = false) {
  QvDbObjectPtr opened;
  if (throwing) {
    opened = id.safeOpenObject(mode);
  } else if (id.isNull() || id.openObjectWithResult(opened, mode) != eQvOk) {
    return QvDbObjectPtr();
  }
  // Checked in both modes: even a caller that accepts null gets a raise for an object of another
  // class, so it is not mistaken for a missing dictionary.
  if (!qvIsKindOf(opened.get(), qvDictionaryClass()))
    qvRaiseNotThatKindOfClass(opened->runtimeClass(), qvDictionaryClass());
  return opened;
}

QvDbObjectId entryOf(const QvDbObject* dictionary, const QvString& name) {
  const QvDbNamedLookups* lookups = qvNamedLookups();
  // Without the look-up service the answer is a null id, the same as for a name that is not there.
  return lookups != nullptr ? lookups->entryId(dictionary, name) : QvDbObjectId();
}

// The dictionary under name in container (open for write), made when missing; its id.
QvDbObjectId dictionaryUnder(QvDbObject* container, const QvString& name) {
  const QvDbObjectId found = entryOf(container, name);
  if (!found.isNull() && openDictionary(found, kQvDbForWrite)) return found;
  const QvDbObjectPtr made(QvRxObjectPtr::adopt(qvDictionaryClass()->createInstance()));
  // The name is there but its object does not open: the dead entry is removed before the new
  // dictionary takes the name.
  if (found.isNull() == false) dictionaryOps().removeEntryNamed(container, name);
  dictionaryOps().putEntry(container, name, made.get());
  return made->objectId();
}

// The data written over resident, which keeps the reactors of its own place: data held in a
// set is a copy, and the reactors it carries are those of the object it was taken from (the
// data of another entity's dictionary, when an entity was made from copies).
void assignKeepingReactors(QvDbObject& resident, const QvDbObject& data) {
  // Copied before assignFrom, which would otherwise replace the list that has to be put back.
  const QvArray<QvDbObjectId> own = resident.impl()->persistentReactors();
  resident.assignFrom(&data);
  resident.impl()->persistentReactors() = own;
}

}  // namespace

// ---- a set

void QvDbContextDataSet::addContextData(QvDbObject* object) {
  if (object == nullptr) return;
  QvDbObjectContextData* data = QvDbObjectContextData::castOrThrow(object);
  const QvDbObjectContext* context = data->contextObject();
  if (context == nullptr) return;
  Entry entry;
  // Data that already has an id stays with its owner: the set takes a duplicate and remembers the
  // id for saving. Data without an id is held itself, so later changes the caller makes to it show
  // in the set.
  if (!data->objectId().isNull()) {
    entry.dataId = data->objectId();
    entry.data = QvDbObjectContextDataPtr(data->duplicate());
  } else {
    entry.data = QvDbObjectContextDataPtr(data);
  }
  // One entry per context: a second data object for the same context replaces the first, along
  // with its dataId, and the earlier resident is not erased.
  entries_.insert_or_assign(context->uniqueIdentifier(), std::move(entry));
}

QvDbObjectContextDataPtr QvDbContextDataSet::findByContext(const QvDbObjectContext* context) const {
  if (context == nullptr) return QvDbObjectContextDataPtr();
  const auto at = entries_.find(context->uniqueIdentifier());
  return at == entries_.end() ? QvDbObjectContextDataPtr() : at->second.data;
}

bool QvDbContextDataSet::hasContext(const QvDbObjectContext* context) const {
  return context != nullptr && entries_.count(context->uniqueIdentifier()) != 0;
}

QvDbObjectContextDataPtr QvDbContextDataSet::defaultEntry() const {
  for (const auto& [identifier, entry] : entries_)
    if (entry.data->isDefaultEntry()) return entry.data;
  return QvDbObjectContextDataPtr();
}

QvResultCode QvDbContextDataSet::setDefaultContext(const QvDbObjectContext* context) {
  // Tested first, because the loop would clear the default flag of every entry if no identifier
  // matched.
  if (!hasContext(context)) return eQvKeyNotFound;
  for (auto& [identifier, entry] : entries_) entry.data->setDefaultEntry(identifier == context->uniqueIdentifier());
  return eQvOk;
}

void QvDbContextDataSet::eraseResident(QvDbObjectId id) {
  QvDbObjectPtr resident;
  // An id that does not open or a resident already erased is passed over quietly, so callers need
  // not check for either.
  if (id.openObjectWithResult(resident, kQvDbForWrite, true) == eQvOk && !resident->objectId().isErased()) resident->erase();
}

QvResultCode QvDbContextDataSet::removeContext(const QvDbObjectContext* context) {
  if (!hasContext(context)) return eQvKeyNotFound;
  const auto at = entries_.find(context->uniqueIdentifier());
  // Read before the entry goes, since at is invalid after the erase below.
  const bool wasDefault = at->second.data->isDefaultEntry();
  if (!at->second.dataId.isErased()) eraseResident(at->second.dataId);
  entries_.erase(at);
  // Hands the default on to the first entry left in map order: with A the default among A, B and
  // C, removing A makes B the default.
  if (wasDefault && !entries_.empty()) entries_.begin()->second.data->setDefaultEntry(true);
  return eQvOk;
}

void QvDbContextDataSet::clear(bool erase) {
  for (auto at = entries_.begin(); at != entries_.end();) {
    // With erase false the default entry survives; the flag decides only that. Residents of the
    // entries that go are erased in either mode.
    if (!erase && at->second.data->isDefaultEntry()) {
      ++at;
      continue;
    }
    if (!at->second.dataId.isNull()) eraseResident(at->second.dataId);
    at = entries_.erase(at);
  }
}

// ---- the manager

QvDbContextDataSet* QvDbContextDataManager::findSet(const QvString& collectionName) const {
  const auto at = sets_.find(collectionName);
  return at == sets_.end() ? nullptr : at->second.get();
}

QvResultCode QvDbContextDataManager::addSet(std::unique_ptr<QvDbContextDataSet>&& set) {
  // Both refusals come before the move, so on failure the caller still owns the set.
  if (!set) return eQvInvalidInput;
  if (sets_.count(set->collectionName()) != 0) return eQvDuplicateKey;
  const QvString name = set->collectionName();
  sets_.emplace(name, std::move(set));
  return eQvOk;
}

void QvDbContextDataManager::loadFromObject(const QvDbObject* entity) {
  const QvDbObjectPtr extension = openDictionary(entity->extensionDictionary(), kQvDbForRead);
  // With no extension dictionary the sets in memory stay as they are, and so does
  // managerDictionaryId_.
  if (!extension) return;
  managerDictionaryId_ = entryOf(extension.get(), QvString(kManagerKey));
  const QvDbObjectPtr manager = openDictionary(managerDictionaryId_, kQvDbForRead);
  if (!manager) return;
  for (const auto& [name, setId] : dictionaryOps().liveEntries(manager.get())) {
    std::unique_ptr<QvDbContextDataSet> fresh;
    QvDbContextDataSet* set = findSet(name);
    if (set != nullptr) {
      // An existing set is refilled in place, so pointers from findSet stay valid, but entries not
      // yet saved are lost.
      set->entries().clear();
    } else {
      // A new set joins sets_ only once it is filled; a raise on the way leaves no half-read set
      // behind.
      fresh = std::make_unique<QvDbContextDataSet>(name);
      set = fresh.get();
    }
    set->setSetDictionaryId(setId);
    std::vector<QvString> unreadable;
    {
      // Opened for read in a scope of its own, which lets go of it before the same dictionary is
      // opened for write below. Keys of data that does not open are gathered meanwhile and removed
      // afterwards, so loading can change the dictionary.
      const QvDbObjectPtr setDictionary = openDictionary(setId, kQvDbForRead, true);
      for (const auto& [key, dataId] : dictionaryOps().liveEntries(setDictionary.get())) {
        QvDbObjectPtr data;
        if (dataId.openObjectWithResult(data, kQvDbForRead) == eQvOk)
          set->addContextData(data.get());
        else
          unreadable.push_back(key);
      }
    }
    if (!unreadable.empty()) {
      const QvDbObjectPtr setDictionary = openDictionary(setId, kQvDbForWrite, true);
      for (const QvString& key : unreadable) dictionaryOps().removeEntryNamed(setDictionary.get(), key);
    }
    if (fresh) sets_.emplace(name, std::move(fresh));
  }
}

void QvDbContextDataManager::prepareDictionaries(QvDbObject* entity) {
  entity->createExtensionDictionary();
  const QvDbObjectPtr extension = openDictionary(entity->extensionDictionary(), kQvDbForWrite, true);
  managerDictionaryId_ = dictionaryUnder(extension.get(), QvString(kManagerKey));
  const QvDbObjectPtr manager = openDictionary(managerDictionaryId_, kQvDbForWrite, true);
  for (auto& [name, set] : sets_) {
    // Must come before the entries are looked at: their owner is compared with this id.
    set->setSetDictionaryId(dictionaryUnder(manager.get(), name));
    for (auto& [identifier, entry] : set->entries()) {
      QvDbObjectPtr resident;
      if (entry.dataId.isNull()) continue;
      // A resident counts only if it opens, is not erased and is owned by this set's dictionary.
      // An entry still pointing into another entity's dictionary gets a null id, so saveToObject
      // files a new copy instead of writing over the other entity's data.
      if (entry.dataId.openObjectWithResult(resident, kQvDbForWrite, true) != eQvOk || resident->objectId().isErased() ||
          resident->ownerId() != set->setDictionaryId())
        entry.dataId = QvDbObjectId();
    }
  }
}

QvDbObjectId QvDbContextDataManager::ensureSetDictionary(QvDbContextDataSet& set) {
  // A set added after the manager dictionary was made still has a null id and falls through to get
  // its dictionary here.
  if (openDictionary(set.setDictionaryId(), kQvDbForWrite)) return set.setDictionaryId();
  const QvDbObjectPtr manager = openDictionary(managerDictionaryId_, kQvDbForWrite, true);
  set.setSetDictionaryId(dictionaryUnder(manager.get(), set.collectionName()));
  return set.setDictionaryId();
}

QvResultCode QvDbContextDataManager::saveToObject(QvDbObject* entity) {
  // Nothing to file: the entity is not given an extension dictionary for empty contents.
  if (sets_.empty()) return eQvOk;
  if (managerDictionaryId_.isNull()) prepareDictionaries(entity);
  for (auto& [name, set] : sets_) {
    for (auto& [identifier, entry] : set->entries()) {
      if (!entry.dataId.isNull()) {
        QvDbObjectPtr resident;
        // The resident is overwritten only when its class is exactly that of the data in memory.
        if (entry.dataId.openObjectWithResult(resident, kQvDbForWrite) == eQvOk &&
            resident->runtimeClass() == entry.data->runtimeClass())
          assignKeepingReactors(*resident, *entry.data);
        continue;
      }
      // A duplicate is filed, so later changes to the set's own data reach the database only
      // through another save.
      const QvDbObjectPtr made(entry.data->duplicate());
      made->impl()->persistentReactors() = QvArray<QvDbObjectId>();  // a new object reacts to the dictionary taking it
      const QvDbObjectPtr setDictionary = openDictionary(ensureSetDictionary(*set), kQvDbForWrite, true);
      dictionaryOps().putEntry(setDictionary.get(), QvString(kAnonymousKey), made.get());
      // Remembering the id makes the next save write over this resident instead of filing a second
      // copy.
      entry.dataId = made->objectId();
    }
  }
  return eQvOk;
}
