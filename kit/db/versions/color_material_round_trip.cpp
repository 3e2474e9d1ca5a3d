#include "kit/db/versions/color_material_round_trip.h"

#include "kit/db/core/database/database.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/rx/rx_members.h"

namespace {

struct Recorded {
  const char16_t* record;      // entry of the round-trip dictionary
  const char16_t* dictionary;  // entry of the named-object dictionary
  QvDbObjectId (QvDbDatabase::*id)(bool create);
};

constexpr Recorded kRecorded[] = {{u"COLORDICT", u"ACAD_COLOR", &QvDbDatabase::colorDictionaryId},
                                  {u"MATERIALDICT", u"ACAD_MATERIAL", &QvDbDatabase::materialDictionaryId}};


QvDbDictionaryPtr openRoundTripDictionary(QvDbDictionary& named) {
  return QvDbDictionaryPtr::cast(named.openEntry(kQvHeaderRoundTripName, kQvDbForWrite).get());
}

// The id of the dictionary when it opens (a null or erased one does not).
QvDbObjectId existing(QvDbDatabase& database, const Recorded& recorded) {
  const QvDbObjectId id = (database.*recorded.id)(false);
  return id.openObject(kQvDbForRead) ? id : QvDbObjectId();
}

void record(QvDbDictionary& roundTrip, const QvString& name, QvDbXrecord* xrecord, QvDbObjectId id) {
  roundTrip.putEntry(name, xrecord);
  QvResBufPtr item = QvResBuf::create(kQvRoundTripHardPointer);
  item->setObjectId(id);
  xrecord->assignData(item.get());
}

// An empty dictionary under the handle the record holds, listed in named under name. A record
// without items means nothing and is passed over.
void restore(QvDbDatabase& database, QvDbDictionary& named, QvDbDictionary& roundTrip, const Recorded& recorded) {
  const QvDbXrecordPtr xrecord = QvDbXrecordPtr::cast(roundTrip.openEntry(recorded.record, kQvDbForWrite).get());
  if (!xrecord) return;
  const QvResBufPtr items = xrecord->dataAsResBufChain();
  if (!items) return;
  QvDbDictionaryPtr dictionary = QvDbDictionary::newInstance();
  database.addObject(dictionary.get(), named.objectId(), items->getHandle());
  named.putEntry(recorded.dictionary, dictionary.get());
  xrecord->erase(true);
}

// Whether the round-trip dictionary holds nothing but the two records: header entries of an
// R13 or R14 file that its read did not reach (or a newer file kept) stay as the file had them.
bool holdsOnlyTheseRecords(const QvDbDictionary& roundTrip) {
  for (QvDbDictionaryIteratorPtr entries = roundTrip.createIterator(); !entries->done(); entries->next()) {
    const QvString name = entries->name();
    if (name != kRecorded[0].record && name != kRecorded[1].record) return false;
  }
  return true;
}

}  // namespace

QvDbXrecordPtr qvNewRoundTripXrecord() {
  return QvDbXrecordPtr::cast(QvRxObjectPtr::adopt(qvCreateFromClassSlot(QvDbXrecord::descriptorSlot())).get());
}

void qvSaveColorMaterialRoundTrip(QvDbDatabase& database, QvDbDictionary& named) {
  QvDbDictionaryPtr roundTrip = openRoundTripDictionary(named);
  if (roundTrip)
    for (const Recorded& recorded : kRecorded)
      if (const QvDbObjectId stale = roundTrip->removeByName(recorded.record); !stale.isNull())
        if (QvDbObjectPtr object = stale.openObject(kQvDbForWrite)) object->erase(true);
  QvDbObjectId ids[2] = {existing(database, kRecorded[0]), existing(database, kRecorded[1])};
  if (ids[0].isNull() && ids[1].isNull()) return;
  QvDbXrecordPtr records[2] = {qvNewRoundTripXrecord(), qvNewRoundTripXrecord()};
  if (!records[0] || !records[1]) return;
  if (!roundTrip) {
    roundTrip = QvDbDictionary::newInstance();
    named.upgradeToWrite();
    named.putEntry(kQvHeaderRoundTripName, roundTrip.get());
  }
  for (int i = 0; i < 2; ++i)
    if (!ids[i].isNull()) record(*roundTrip, kRecorded[i].record, records[i].get(), ids[i]);
}

void qvLoadColorMaterialRoundTrip(QvDbDatabase& database, QvDbDictionary& named) {
  QvDbDictionaryPtr roundTrip = openRoundTripDictionary(named);
  if (!roundTrip) return;
  named.upgradeToWrite();
  for (const Recorded& recorded : kRecorded)
    if (!named.hasName(recorded.dictionary)) restore(database, named, *roundTrip, recorded);
  if (!holdsOnlyTheseRecords(*roundTrip)) return;
  // The records left (their dictionaries were there) go with the dictionary.
  for (const Recorded& recorded : kRecorded)
    if (const QvDbObjectId left = roundTrip->removeByName(recorded.record); !left.isNull())
      if (QvDbObjectPtr object = left.openObject(kQvDbForWrite)) object->erase(true);
  roundTrip->erase(true);
}
