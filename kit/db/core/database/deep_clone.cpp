#include "kit/db/core/database/deep_clone.h"
#include "kit/db/core/object/object_overrule.h"
#include "kit/rx/rx_class.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/named_lookups.h"
#include "kit/db/core/filers/clone_filers.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/editor.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_messages.h"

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

// Whether the copy's source owner is none, or a database (the origin's or the destination's).
bool ownedByNoObject(const QvDbObject& copy, const QvDbIdMapping& mapping) {
  const QvDbObjectId owner = copy.ownerId();
  if (owner.isNull()) return true;
  for (QvDbDatabase* database : {mapping.originDatabase(), mapping.destinationDatabase()})
    if (database != nullptr && owner == database->impl()->objectId()) return true;
  return false;
}


// The database objects move out of: the origin of a move into another database, else none.
QvDbDatabase* movedFrom(const QvDbIdMapping& mapping) {
  QvDbDatabase* origin = mapping.originDatabase();
  if (mapping.cloneContext() != kQvCloneMove || origin == mapping.destinationDatabase()) return nullptr;
  return origin;
}

// Opens the clone's transaction on the destination when the mapping has none open; a move
// opens one on the origin too, so that an abort gives the origin its objects back.
void startClone(QvDbDatabase& source, QvDbIdMapping& mapping) {
  if (mapping.cloneOpen()) return;
  qvFireEvent([&](QvRxEventReactor& reactor) { reactor.cloneStarting(&source, mapping); });
  mapping.destinationDatabase()->startTransaction();
  if (QvDbDatabase* origin = movedFrom(mapping)) origin->startTransaction();
  mapping.setCloneOpen(true);
}

void endClone(QvDbIdMapping& mapping) {
  mapping.setCloneOpen(false);
  if (QvDbDatabase* origin = movedFrom(mapping)) origin->endTransaction();
  mapping.destinationDatabase()->endTransaction();
  qvFireEvent([&](QvRxEventReactor& reactor) { reactor.cloneEnded(mapping); });
}


// Runs step (the copies) and, unless deferred, the translation inside the clone's
// transaction; any failure aborts the transaction and goes on to the caller.
template <class Step>
void runCloneStep(QvDbIdMapping& mapping, bool defer, Step step) {
  try {
    step();
    if (defer) return;
    qvTranslateClones(mapping);
  } catch (...) {
    try {
      qvAbortClone(mapping);
    } catch (...) {  // the first failure is what the caller hears
    }
    throw;
  }
  endClone(mapping);
}

// Clones each object of ids through clone and gives the copies (or the copies made of them
// before) owner as their owner.
template <class Clone>
void cloneEach(const std::vector<QvDbObjectId>& ids, QvDbObjectId owner, QvDbIdMapping& mapping, Clone clone) {
  for (const QvDbObjectId& id : ids) {
    QvDbObjectPtr object = id.openObject(kQvDbForRead);
    if (!object) continue;
    clone(*object);
    QvDbIdMappingPair pair{id};
    if (mapping.lookup(pair) && pair.cloned && !pair.value.isNull())
      QvDbObjectPtr(pair.value.safeOpenObject(kQvDbForWrite))->setOwnerId(owner);
  }
}

// ---- the standard objects of a wblock

class StandardPairs {
 public:
  StandardPairs(QvDbIdMapping& mapping, QvDbDatabase& origin, QvDbDatabase& destination)
      : mapping_(mapping), origin_(origin), destination_(destination) {}

  void map(QvDbObjectId from, QvDbObjectId to) {
    if (!from.isNull()) mapping_.assign({from, to, false, true});
  }
  // A table's pair, then its standard records' (the getters answer only for a table that is).
  template <class Records>
  void mapTable(QvDbObjectId (QvDbDatabase::*table)() const, Records records) {
    if ((origin_.*table)().isNull() || (destination_.*table)().isNull()) return;
    map((origin_.*table)(), (destination_.*table)());
    records();
  }
  template <class Getter>
  void mapRecord(Getter getter) {
    map((origin_.*getter)(), (destination_.*getter)());
  }
  // A record of the origin's table by name onto the destination's of that name (none when the
  // destination lacks it: the record is then copied when something needs it).
  void mapNamed(QvDbObjectId (QvDbDatabase::*table)() const, const char16_t* name) {
    const QvDbNamedLookups* lookups = qvNamedLookups();
    if (lookups == nullptr) return;
    const QvDbObjectId from = entryOf((origin_.*table)(), name, *lookups);
    const QvDbObjectId to = entryOf((destination_.*table)(), name, *lookups);
    if (!to.isNull()) map(from, to);
  }
  // A standard dictionary the origin has onto the destination's (made there with create).
  void mapDictionary(QvDbObjectId (QvDbDatabase::*getter)(bool), bool create) {
    const QvDbObjectId from = (origin_.*getter)(false);
    if (!from.isNull()) map(from, (destination_.*getter)(create));
  }

 private:
  static QvDbObjectId entryOf(QvDbObjectId container, const char16_t* name, const QvDbNamedLookups& lookups) {
    const QvDbObjectPtr opened = container.openObject(kQvDbForRead);
    return opened ? lookups.entryId(opened.get(), QvString(name)) : QvDbObjectId();
  }

  QvDbIdMapping& mapping_;
  QvDbDatabase& origin_;
  QvDbDatabase& destination_;
};

void mapStandardDictionaries(StandardPairs& pairs) {
  pairs.mapDictionary(&QvDbDatabase::groupDictionaryId, true);
  pairs.mapDictionary(&QvDbDatabase::layoutDictionaryId, true);
  pairs.mapDictionary(&QvDbDatabase::plotSettingsDictionaryId, true);
  pairs.mapDictionary(&QvDbDatabase::plotStyleNameDictionaryId, true);
  pairs.mapDictionary(&QvDbDatabase::mlineStyleDictionaryId, true);
  pairs.mapNamed(&QvDbDatabase::namedObjectsDictionaryId, u"ACAD_IMAGE_DICT");
  // Entities name a colour of a colour book by a hard pointer, so the colour comes along with
  // them: a destination without a colour dictionary gets one to take it.
  pairs.mapDictionary(&QvDbDatabase::colorDictionaryId, true);
  // Layers name their material by a hard pointer, so a material comes along with them: a
  // destination without a material dictionary (a drawing of before materials) gets one to
  // take it.
  pairs.mapDictionary(&QvDbDatabase::materialDictionaryId, true);
  pairs.mapDictionary(&QvDbDatabase::tableStyleDictionaryId, false);
  // Multileaders name their style by a hard pointer, so a style comes along with them: a
  // destination without a style dictionary gets one to take it.
  pairs.mapDictionary(&QvDbDatabase::mleaderStyleDictionaryId, true);
  // Scales come along with what refers to them (annotative data in extension dictionaries):
  // a destination without a scale list gets its own, default scales and all, to take them.
  pairs.mapDictionary(&QvDbDatabase::scaleListDictionaryId, true);
}

}  // namespace

void qvAttachClonesToOwners(QvDbIdMapping& mapping, std::vector<QvDbObjectPtr>* discarded) {
  if (discarded != nullptr) discarded->clear();
  for (QvDbIdMapping::Iterator it = mapping.pairs(); !it.atEnd(); it.advance()) {
    QvDbIdMappingPair pair = it.currentPair();
    if (!pair.cloned || pair.ownerTranslated || pair.value.isNull()) continue;
    QvDbObjectPtr copy = pair.value.safeOpenObject(kQvDbForWrite);
    if (ownedByNoObject(*copy, mapping)) {
      // An object no other object owns (the database's own) stays so in the destination.
      copy->setOwnerId(mapping.destinationDatabase()->impl()->objectId());
    } else {
      QvDbObjectPtr owner = newOwnerOf(copy->ownerId(), mapping).safeOpenObject(kQvDbForWrite);
      copy->addCloneToOwner(pair, owner.get(), mapping);
    }
    if (pair.value != copy->objectId()) {
      if (discarded != nullptr) discarded->push_back(copy);
      QvDbObjectPtr kept = pair.value.openObject(kQvDbForRead);
      if (!kept || !kept->isNewFlag1()) pair.cloned = false;
    }
    pair.ownerTranslated = true;
    mapping.assign(pair);
  }
}

void qvTranslateClones(QvDbIdMapping& mapping) {
  qvFireEvent([&](QvRxEventReactor& reactor) { reactor.cloneTranslationStarting(mapping); });
  std::vector<QvDbObjectPtr> discarded;
  qvAttachClonesToOwners(mapping, &discarded);
  QvStaticRxObject<QvDbXlateFiler> filer(mapping);
  filer.translateMapping();
  while (!discarded.empty()) {
    QvDbObjectPtr copy = std::move(discarded.back());
    discarded.pop_back();
    filer.translateObject(copy.get());
    copy->impl()->stub()->markErasedPermanently();
  }
}

void qvMapStandardIds(QvDbIdMapping& mapping) {
  QvDbDatabase* origin = mapping.originDatabase();
  QvDbDatabase* destination = mapping.destinationDatabase();
  if (destination == nullptr || destination == origin) return;
  if (origin == nullptr) qvRaise(eQvNoDatabase);
  QvDbIdMappingPair itself{origin->impl()->objectId()};
  if (!itself.key.isNull() && mapping.lookup(itself) && itself.cloned) return;
  StandardPairs pairs(mapping, *origin, *destination);
  pairs.mapTable(&QvDbDatabase::layerTableId, [&] {
    pairs.mapRecord(&QvDbDatabase::layerZeroId);
    pairs.mapNamed(&QvDbDatabase::layerTableId, u"Defpoints");
  });
  pairs.mapTable(&QvDbDatabase::blockTableId, [&] {
    pairs.mapRecord(&QvDbDatabase::modelSpaceId);
    if (mapping.cloneContext() != kQvCloneWblock) pairs.map(origin->paperSpaceId(), destination->paperSpaceId());
  });
  pairs.mapTable(&QvDbDatabase::linetypeTableId, [&] {
    pairs.mapRecord(&QvDbDatabase::continuousLinetypeId);
    pairs.mapRecord(&QvDbDatabase::byBlockLinetypeId);
    pairs.mapRecord(&QvDbDatabase::byLayerLinetypeId);
  });
  pairs.mapTable(&QvDbDatabase::dimStyleTableId, [] {});
  pairs.mapTable(&QvDbDatabase::regAppTableId, [&] { pairs.mapRecord(&QvDbDatabase::acadRegAppId); });
  pairs.mapTable(&QvDbDatabase::textStyleTableId, [] {});
  pairs.mapTable(&QvDbDatabase::viewTableId, [] {});
  pairs.mapTable(&QvDbDatabase::viewportTableId, [] {});
  pairs.mapTable(&QvDbDatabase::ucsTableId, [] {});
  pairs.mapTable(&QvDbDatabase::namedObjectsDictionaryId, [&] { mapStandardDictionaries(pairs); });
}

QvDbObjectPtr qvDeepCloneObject(const QvDbObject& object, QvDbIdMapping& mapping) {
  QvDbObjectPtr clone;
  if (QvDbObjectOverrule* overrule = qvDbFirstObjectOverrule(object))
    overrule->deepClone(object, nullptr, clone, mapping, true);
  else
    object.cloneDeep(nullptr, clone, mapping, true);
  return clone;
}

QvDbObjectPtr qvWblockCloneObject(const QvDbObject& object, QvDbIdMapping& mapping) {
  QvDbObjectPtr clone;
  if (QvDbObjectOverrule* overrule = qvDbFirstObjectOverrule(object))
    overrule->wblockClone(object, nullptr, clone, mapping, true);
  else
    object.cloneForWblock(nullptr, clone, mapping, true);
  return clone;
}

void qvDeepCloneObjects(QvDbDatabase& database, const std::vector<QvDbObjectId>& ids, QvDbObjectId owner,
                        QvDbIdMapping& mapping, bool defer) {
  if (owner.isNull()) qvRaise(eQvOwnerNotSet);
  if (databaseOf(owner) != &database) qvRaise(eQvWrongDatabase);
  if (mapping.originDatabase() != nullptr && mapping.originDatabase() != &database) qvRaise(eQvWrongDatabase);
  if (ids.empty()) return;
  if (mapping.originDatabase() == nullptr) {
    mapping.setOriginDatabase(&database);
    mapping.setDestinationDatabase(&database);
  }
  startClone(database, mapping);
  runCloneStep(mapping, defer, [&] {
    cloneEach(ids, owner, mapping, [&](const QvDbObject& object) { qvDeepCloneObject(object, mapping); });
  });
}

void qvWblockCloneObjects(QvDbDatabase& database, const std::vector<QvDbObjectId>& ids, QvDbObjectId owner,
                          QvDbIdMapping& mapping, int duplicatePolicy, bool defer) {
  if (owner.isNull()) qvRaise(eQvOwnerNotSet);
  QvDbDatabase* destination = databaseOf(owner);
  if (mapping.originDatabase() != nullptr && mapping.destinationDatabase() != destination) qvRaise(eQvWrongDatabase);
  if (destination == nullptr) qvRaise(eQvNoDatabase);
  if (duplicatePolicy < 0 || duplicatePolicy >= 6) qvRaise(eQvInvalidInput);
  if (ids.empty()) return;
  QvDbDatabase* notedOrigin = mapping.originDatabase();
  if (notedOrigin == nullptr) {
    if (mapping.cloneContext() == kQvCloneDeep) mapping.setCloneContext(kQvCloneWblock);
    mapping.setDuplicateRecordPolicy(duplicatePolicy);
    mapping.setOriginDatabase(&database);
  }
  mapping.setDestinationDatabase(destination);
  startClone(database, mapping);
  runCloneStep(mapping, defer, [&] {
    qvMapStandardIds(mapping);
    if (notedOrigin != nullptr && notedOrigin != &database)
      qvFireEvent([&](QvRxEventReactor& reactor) { reactor.wblockObjectsStarting(&database, mapping); });
    cloneEach(ids, owner, mapping, [&](const QvDbObject& object) {
      QvDbIdMappingPair ownerPair{object.ownerId()};
      if (!ownerPair.key.isNull() && !mapping.lookup(ownerPair)) mapping.assign({ownerPair.key, owner, false, true});
      qvWblockCloneObject(object, mapping);
    });
  });
}

void qvAbortClone(QvDbIdMapping& mapping) {
  if (!mapping.cloneOpen()) return;
  qvFireEvent([&](QvRxEventReactor& reactor) { reactor.cloneAborted(mapping); });
  mapping.setCloneOpen(false);
  if (QvDbDatabase* origin = movedFrom(mapping)) origin->abortTransaction();
  mapping.destinationDatabase()->abortTransaction();
}

void qvFinishClone(QvDbIdMapping& mapping) {
  if (!mapping.cloneOpen()) return;
  runCloneStep(mapping, false, [] {});
}
