// The ids of the standard dictionaries and records a database caches.
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/database/named_lookups.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_members.h"

namespace {

const QvDbNamedLookups& lookups() {
  const QvDbNamedLookups* installed = qvDbServices().namedLookups;
  if (installed == nullptr) QV_MODULE_NOT_STARTED("lookups without the database module");
  return *installed;
}

// A standard dictionary made under name in the database's named-object dictionary.
QvDbObjectId makeStandardDictionary(QvDbDatabase& database, const char16_t* name) {
  const QvDbStandardDictionaryMaker maker = qvDbServices().standardDictionaries;
  if (maker == nullptr) QV_MODULE_NOT_STARTED("standard dictionaries made without the database module");
  return maker(database, QvString(name));
}

// The cached id, or the entry name looked up in container (opened for read; its open's code
// is thrown, or with mayFail the cache is answered) and cached, null when absent; with create
// a missing entry is made in the database's named-object dictionary.
QvDbObjectId lookUpStandardId(QvDbObjectId& cache, QvDbObjectId container, const char16_t* name,
                              bool create, bool mayFail = false) {
  if (!cache.isErased()) return cache;
  QvDbObjectPtr opened;
  if (mayFail) {
    if (container.openObjectWithResult(opened, kQvDbForRead) != 0) return cache;
  } else {
    opened = container.safeOpenObject(kQvDbForRead);
  }
  cache = lookups().entryId(opened.get(), QvString(name));
  if (cache.isNull() && create) {
    opened = QvDbObjectPtr();
    cache = makeStandardDictionary(*container.database(), name);
  }
  return cache;
}

}  // namespace

const QvDbNamedLookups* qvNamedLookups() { return qvDbServices().namedLookups; }

#define QV_STANDARD_DICTIONARY(getter, name, quiet)                                          \
  QvDbObjectId QvDbDatabase::getter(bool create) {                                           \
    return lookUpStandardId(databaseImpl_->getter##Cache, namedObjectsDictionaryId(), name,  \
                            create, quiet);                                                  \
  }
#include "kit/db/core/database/standard_dictionaries.def"
#undef QV_STANDARD_DICTIONARY

#define QV_STANDARD_RECORD(getter, table, name)                                    \
  QvDbObjectId QvDbDatabase::getter() {                                            \
    return lookUpStandardId(databaseImpl_->getter##Cache, table(), name, false); \
  }
#include "kit/db/core/database/standard_records.def"
#undef QV_STANDARD_RECORD

namespace {

// A material of the material dictionary: opened without creating it and without throwing.
QvDbObjectId lookUpMaterial(QvDbObjectId& cache, QvDbDatabase& database, const char16_t* name) {
  if (!cache.isErased()) return cache;
  QvDbObjectId dictionary = database.databaseImpl()->materialDictionaryIdCache;
  if (dictionary.isErased()) return cache;
  return lookUpStandardId(cache, dictionary, name, false, true);
}

}  // namespace

QvDbObjectId QvDbDatabase::byLayerMaterialId() {
  return lookUpMaterial(databaseImpl_->byLayerMaterialCache, *this, u"ByLayer");
}
QvDbObjectId QvDbDatabase::byBlockMaterialId() {
  return lookUpMaterial(databaseImpl_->byBlockMaterialCache, *this, u"ByBlock");
}
QvDbObjectId QvDbDatabase::globalMaterialId() {
  return lookUpMaterial(databaseImpl_->globalMaterialCache, *this, u"Global");
}

QvDbObjectPtr QvDbDatabase::fontTable() {
  QvDbObjectId& kept = databaseImpl_->fontTableId;
  if (!kept.isNull()) return kept.safeOpenObject(kQvDbForWrite);
  QvRxClass* cls = qvFindRegisteredClass(u"AcDbFontTable");
  QvDbObjectPtr table(QvRxObjectPtr::adopt(qvCreateFromClassSlot(cls)));
  if (!table) qvRaise(eQvNotThatKindOfClass);
  kept = addObject(table.get());
  return table;
}

QvDbObjectId QvDbDatabase::paperSpaceId() {
  QvDbObjectPtr table = blockTableId().safeOpenObject(kQvDbForRead);
  return lookups().paperSpaceRecordId(table.get());
}
