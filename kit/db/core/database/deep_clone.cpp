#include "kit/db/core/database/deep_clone.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/clone_filers.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

namespace {

QvDbDatabase* databaseOf(QvDbObjectId id) { return id.stub() != nullptr ? id.stub()->database() : nullptr; }

// The new owner of a copy: its owner when that lives in the destination, else the copy of it.
QvDbObjectId newOwnerOf(QvDbObjectId owner, const QvDbIdMapping& mapping) {
  QvDbDatabase* destination = mapping.destinationDatabase();
  if (databaseOf(owner) != destination) {
    QvDbIdMappingPair pair{owner};
    if (!mapping.lookup(pair)) qvRaise(eQvInvalidOwnerObject);
    owner = pair.value;
  }
  if (owner.isNull() || databaseOf(owner) != destination) qvRaise(eQvInvalidOwnerObject);
  return owner;
}

// Each copy not yet in its owner is handed to it; a copy the owner did not keep (the pair now
// names another object) goes to discarded.
void attachClonesToOwners(QvDbIdMapping& mapping, std::vector<QvDbObjectPtr>& discarded) {
  for (QvDbIdMapping::Iterator it = mapping.pairs(); !it.atEnd(); it.advance()) {
    QvDbIdMappingPair pair = it.currentPair();
    if (!pair.cloned || pair.ownerTranslated || pair.value.isNull()) continue;
    QvDbObjectPtr copy = pair.value.safeOpenObject(kQvDbForWrite);
    QvDbObjectPtr owner = newOwnerOf(copy->ownerId(), mapping).safeOpenObject(kQvDbForWrite);
    copy->addCloneToOwner(owner.get(), mapping);
    mapping.lookup(pair);
    if (pair.value != copy->objectId()) {
      discarded.push_back(copy);
      QvDbObjectPtr kept = pair.value.openObject(kQvDbForRead);
      if (!kept || !kept->isNewFlag1()) pair.cloned = false;
    }
    pair.ownerTranslated = true;
    mapping.assign(pair);
  }
}

// The owner step and the translation of every copy; copies their owners did not keep are
// translated too (their references let go) and leave the database for good.
void finishClone(QvDbIdMapping& mapping) {
  std::vector<QvDbObjectPtr> discarded;
  attachClonesToOwners(mapping, discarded);
  QvStaticRxObject<QvDbXlateFiler> filer(mapping);
  filer.translateMapping();
  while (!discarded.empty()) {
    QvDbObjectPtr copy = std::move(discarded.back());
    discarded.pop_back();
    filer.translateObject(copy.get());
    copy->impl()->stub()->markErasedPermanently();
  }
}

// Clones each object of ids into owner through clone, inside a transaction of the destination
// that a failure aborts.
template <class Clone>
void cloneInTransaction(const std::vector<QvDbObjectId>& ids, QvDbObjectId owner, QvDbIdMapping& mapping,
                        Clone clone) {
  QvDbDatabase& destination = *mapping.destinationDatabase();
  destination.startTransaction();
  try {
    for (const QvDbObjectId& id : ids) {
      QvDbObjectPtr object = id.openObject(kQvDbForRead);
      if (!object) continue;
      clone(*object);
      QvDbIdMappingPair pair{id};
      if (mapping.lookup(pair) && pair.cloned && !pair.value.isNull())
        QvDbObjectPtr(pair.value.safeOpenObject(kQvDbForWrite))->setOwnerId(owner);
    }
    finishClone(mapping);
  } catch (...) {
    destination.abortTransaction();
    throw;
  }
  destination.endTransaction();
}

}  // namespace

QvDbObjectPtr qvDeepCloneObject(const QvDbObject& object, QvDbIdMapping& mapping) {
  QV_NOT_BUILT_NOOP("object overrules: with overruling off the object itself is asked");
  QvDbObjectPtr clone;
  object.cloneDeep(nullptr, clone, mapping, true);
  return clone;
}

QvDbObjectPtr qvWblockCloneObject(const QvDbObject& object, QvDbIdMapping& mapping) {
  QV_NOT_BUILT_NOOP("object overrules: with overruling off the object itself is asked");
  QvDbObjectPtr clone;
  object.cloneForWblock(nullptr, clone, mapping, true);
  return clone;
}

void qvDeepCloneObjects(QvDbDatabase& database, const std::vector<QvDbObjectId>& ids, QvDbObjectId owner,
                        QvDbIdMapping& mapping) {
  if (owner.isNull()) qvRaise(eQvOwnerNotSet);
  if (databaseOf(owner) != &database) qvRaise(eQvWrongDatabase);
  if (mapping.originDatabase() != nullptr && mapping.originDatabase() != &database) qvRaise(eQvWrongDatabase);
  if (ids.empty()) return;
  mapping.setOriginDatabase(&database);
  mapping.setDestinationDatabase(&database);
  cloneInTransaction(ids, owner, mapping, [&](const QvDbObject& object) { qvDeepCloneObject(object, mapping); });
}

void qvWblockCloneObjects(QvDbDatabase& database, const std::vector<QvDbObjectId>& ids, QvDbObjectId owner,
                          QvDbIdMapping& mapping, int duplicatePolicy) {
  if (owner.isNull()) qvRaise(eQvOwnerNotSet);
  QvDbDatabase* destination = databaseOf(owner);
  if (mapping.originDatabase() != nullptr && mapping.destinationDatabase() != destination) qvRaise(eQvWrongDatabase);
  if (destination == nullptr) qvRaise(eQvNoDatabase);
  if (duplicatePolicy < 0 || duplicatePolicy >= 6) qvRaise(eQvInvalidInput);
  if (ids.empty()) return;
  if (mapping.originDatabase() == nullptr) {
    if (mapping.cloneContext() == kQvCloneDeep) mapping.setCloneContext(kQvCloneWblock);
    mapping.setDuplicateRecordPolicy(duplicatePolicy);
    mapping.setOriginDatabase(&database);
  }
  mapping.setDestinationDatabase(destination);
  QV_NOT_BUILT_NOOP("the standard records of the source mapped onto the destination's");
  cloneInTransaction(ids, owner, mapping, [&](const QvDbObject& object) {
    QvDbIdMappingPair ownerPair{object.ownerId()};
    if (!ownerPair.key.isNull() && !mapping.lookup(ownerPair)) mapping.assign({ownerPair.key, owner, false, true});
    qvWblockCloneObject(object, mapping);
  });
}
