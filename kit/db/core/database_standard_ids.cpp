// The ids of the standard dictionaries and records a database caches.
#include "kit/db/core/database.h"
#include "kit/db/core/database_impl.h"
#include "kit/rx/raise.h"

namespace {

// The cached id, or the entry name looked up in container (opened for read; its open's code
// is thrown, or with mayFail the cache is answered). Dictionaries and symbol tables are not
// built yet, so only the open is done.
QvDbObjectId lookUpStandardId(QvDbObjectId& cache, QvDbObjectId container, bool create,
                              bool mayFail = false) {
  if (!cache.isErased()) return cache;
  if (mayFail) {
    QvDbObjectPtr opened;
    if (container.openObjectWithResult(opened, kQvDbForRead) != 0) return cache;
  } else {
    container.safeOpenObject(kQvDbForRead);
  }
  if (create) QV_NOT_BUILT("standard dictionaries made on demand");
  QV_NOT_BUILT("lookups in dictionaries and symbol tables");
}

}  // namespace

#define QV_STANDARD_DICTIONARY(getter, name, quiet)                                        \
  QvDbObjectId QvDbDatabase::getter(bool create) {                                         \
    return lookUpStandardId(databaseImpl_->getter##Cache, namedObjectsDictionaryId(), create, \
                            quiet);                                                        \
  }
#include "kit/db/core/standard_dictionaries.def"
#undef QV_STANDARD_DICTIONARY

#define QV_STANDARD_RECORD(getter, table, name)                              \
  QvDbObjectId QvDbDatabase::getter() {                                      \
    return lookUpStandardId(databaseImpl_->getter##Cache, table(), false); \
  }
#include "kit/db/core/standard_records.def"
#undef QV_STANDARD_RECORD

namespace {

// A material of the material dictionary: opened without creating it and without throwing.
QvDbObjectId lookUpMaterial(QvDbObjectId& cache, QvDbDatabase& database) {
  if (!cache.isErased()) return cache;
  QvDbObjectId dictionary = database.databaseImpl()->materialDictionaryIdCache;
  if (dictionary.isErased()) return cache;
  return lookUpStandardId(cache, dictionary, false, true);
}

}  // namespace

QvDbObjectId QvDbDatabase::byLayerMaterialId() {
  return lookUpMaterial(databaseImpl_->byLayerMaterialCache, *this);
}
QvDbObjectId QvDbDatabase::byBlockMaterialId() {
  return lookUpMaterial(databaseImpl_->byBlockMaterialCache, *this);
}
QvDbObjectId QvDbDatabase::globalMaterialId() {
  return lookUpMaterial(databaseImpl_->globalMaterialCache, *this);
}
