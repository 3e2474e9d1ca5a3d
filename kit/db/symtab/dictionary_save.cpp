// The dictionary's save and after-load steps: the entries are told too, and for R13 and R14
// targets long names are shortened (kept in the round-trip xrecord and taken back after a
// load) and the hard-ownership flag travels in the "ACAD" extended data.
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/core/object/object_walk.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_impl.h"
#include "kit/db/symtab/dictionary_long_names.h"
#include "kit/db/symtab/round_trip_xrecord.h"

namespace {

// The live entries' names in name order.
std::vector<QvString> namesInNameOrder(const QvDbDictionary* dictionary) {
  std::vector<QvString> names;
  for (QvDbDictionaryIteratorPtr entries = dictionary->createIterator(kQvDictionaryNameOrder);
       !entries->done(); entries->next())
    names.push_back(entries->name());
  return names;
}

void renameAll(QvDbDictionary* dictionary, const QvDbLongNamePairs& pairs, bool toShort) {
  // A rename that fails (the name is taken) leaves the entry under its old name.
  for (const QvDbLongNamePair& pair : pairs)
    if (toShort)
      dictionary->renameEntry(pair.longName, pair.shortName);
    else
      dictionary->renameEntry(pair.shortName, pair.longName);
}

}  // namespace

void QvDbDictionaryImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  // A dictionary reached again (it holds itself, or one of its owners) is prepared once.
  if (version <= kQvDwgVersionR12 || preparedForSave()) return;
  QvDbObjectImpl::prepareForSave(object, fileKind, version);
  auto* dictionary = static_cast<QvDbDictionary*>(object);
  dictionary->requireReadAccess();
  // The live entries in item order, walked by position in the list itself (no iterator made).
  for (std::size_t at = 0; at < items().size(); ++at)
    if (const QvDbObjectId id = items()[at].id; !id.isErased()) prepareForSaveInTurn(id, fileKind, version);
  if (version > kQvDwgVersionR14) return;
  const QvDbLongNamePairs pairs = qvShortDictionaryNames(namesInNameOrder(dictionary));
  if (fileKind == 0 && database() != nullptr && qvKeepsRoundTripData(database()))
    qvKeepRoundTripLongNames(object, pairs);
  renameAll(dictionary, pairs, true);
  if (version <= kQvDwgVersionR13) {
    QvResBufPtr acad = xdataToResBuf(qvDbNameAcad, false);
    if (qvAddTreatAsHard(acad, hardOwnership)) object->setXData(acad.get());
  }
}

void QvDbDictionaryImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbObjectImpl::convertForVersion(object, context, version);
  // Only files of versions that hold short names carry long ones.
  if (!isBeingSaved() && database() != nullptr && version <= kQvDwgVersionR14)
    restoreLongNames(object, qvTakeRoundTripLongNames(object));
}

void QvDbDictionaryImpl::restoreAfterLoad(QvDbObject* object, int argument, int version) {
  auto* dictionary = static_cast<QvDbDictionary*>(object);
  restoreLongNames(object, qvTakeRoundTripLongNames(object));
  if (version > kQvDwgVersionR12 && version <= kQvDwgVersionR13) {
    QvResBufPtr acad = xdataToResBuf(qvDbNameAcad, false);
    bool hard = false;
    if (acad && qvTakeTreatAsHard(acad, hard)) {
      hardOwnership = hard;
      // What is left of the application's data replaces it (the name alone removes it).
      object->setXData(acad.get());
    }
  }
  // Nested dictionaries are restored in turn, each once, however deep or cyclic the nesting.
  for (QvDbDictionaryIteratorPtr entries = dictionary->createIterator(kQvDictionaryItemOrder);
       !entries->done(); entries->next())
    qvWalkInTurn(QvDbObjectWalkKind::kAfterLoad, entries->objectId(), [argument, version](QvDbObjectId next) {
      if (QvDbDictionaryPtr entry = QvDbDictionaryPtr::cast(next.openObject(kQvDbForWrite).get()))
        entry->dictionaryImpl()->restoreAfterLoad(entry.get(), argument, version);
    });
}

void QvDbDictionaryImpl::restoreLongNames(QvDbObject* object, const QvDbLongNamePairs& pairs) {
  renameAll(static_cast<QvDbDictionary*>(object), pairs, false);
}
