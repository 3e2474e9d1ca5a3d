#include "kit/db/versions/r14_header_round_trip.h"

#include <cstdint>
#include <iterator>
#include <vector>

#include "kit/db/blocks/block_messages.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/header/dim_override_values.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/db/symtab/table_index.h"
#include "kit/db/symtab/ucs_table_record.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/versions/color_material_round_trip.h"
#include "kit/db/versions/version_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"

namespace {

constexpr char16_t kDimStyleEntry[] = u"DIMSTYLEDATA";
constexpr char16_t kListName[] = u"DSTYLE";

// The object a handle item names, open for read; null when it names none.
QvDbObjectPtr objectOf(QvDbDatabase& database, const QvResBuf& item) {
  const QvDbObjectId id = database.idFromHandle(item.getHandle(), false);
  return id.isNull() ? QvDbObjectPtr() : id.openObject(kQvDbForRead);
}

// The id of the UCS record a handle item names; null when it names none.
QvDbObjectId ucsRecordOf(QvDbDatabase& database, const QvResBuf& item) {
  const QvDbObjectPtr object = objectOf(database, item);
  return QvSmartPtr<QvDbUCSTableRecord>::cast(object.get()) ? object->objectId() : QvDbObjectId();
}

// A standard dictionary's handle, when the dictionary exists and opens.
bool writeDictionary(QvResBuf& item, QvDbObjectId id) {
  if (id.isNull() || !id.openObject(kQvDbForRead)) return false;
  item.setObjectId(id);
  return true;
}

// The dictionary a handle item names becomes the remembered one in cache.
void rememberDictionary(QvDbDatabase& database, const QvResBuf& item, QvDbObjectId& cache) {
  const QvDbObjectPtr object = objectOf(database, item);
  if (QvDbDictionaryPtr::cast(object.get())) cache = object->objectId();
}

// The lineweight, end cap, join style and five flags in one word.
constexpr int kEndCapsShift = 5;
constexpr int kJoinStyleShift = 7;
constexpr std::int32_t kLineWeightDisplayOff = 1 << 9;
constexpr std::int32_t kXeditOff = 1 << 10;
constexpr std::int32_t kExtendedNames = 1 << 11;
constexpr std::int32_t kPlotStyleMode = 1 << 13;
constexpr std::int32_t kOleStartup = 1 << 14;

std::int32_t packedLineWeightWord(const QvDbDatabase& database) {
  std::int32_t word = qvLineWeightToIndex(database.valueCELWEIGHT()) & 0x1F;
  word |= (database.valueENDCAPS() & 3) << kEndCapsShift;
  word |= (database.valueJOINSTYLE() & 3) << kJoinStyleShift;
  if (database.valueLWDISPLAY() == 0) word |= kLineWeightDisplayOff;
  if (database.valueXEDIT() == 0) word |= kXeditOff;
  if (database.valueEXTNAMES() != 0) word |= kExtendedNames;
  if (database.valuePSTYLEMODE() != 0) word |= kPlotStyleMode;
  if (database.valueOLESTARTUP() != 0) word |= kOleStartup;
  return word;
}

void applyLineWeightWord(QvDbDatabase& database, std::int32_t word) {
  database.assignCELWEIGHT(qvLineWeightFromIndex(std::int8_t(word & 0x1F)));
  database.assignENDCAPS((word >> kEndCapsShift) & 3);
  database.assignJOINSTYLE((word >> kJoinStyleShift) & 3);
  database.assignLWDISPLAY((word & kLineWeightDisplayOff) != 0 ? 0 : 1);
  database.assignXEDIT((word & kXeditOff) != 0 ? 0 : 1);
  database.assignEXTNAMES((word & kExtendedNames) != 0 ? 1 : 0);
  database.databaseImpl()->header.pstylemode = (word & kPlotStyleMode) != 0 ? 1 : 0;
  database.assignOLESTARTUP((word & kOleStartup) != 0 ? 1 : 0);
}

struct Entry {
  const char16_t* name;
  int groupCode;
  // Fills item with the database's value; false leaves the entry out.
  bool (*write)(QvDbDatabase& database, QvResBuf& item);
  void (*apply)(QvDbDatabase& database, const QvResBuf& item);
};

// The 16-bit stacking settings travel zero-extended to 32 bits and come back cut to 16.
#define QV_R14_STACK(NAME)                                                                             \
  {u## #NAME, kQvRoundTripLong,                                                                               \
   [](QvDbDatabase& d, QvResBuf& item) { item.setInt32(std::uint16_t(d.value##NAME())); return true; }, \
   [](QvDbDatabase& d, const QvResBuf& item) { d.assign##NAME(std::int16_t(item.getInt32())); }}
#define QV_R14_VALUE(NAME, CODE, SET, GET)                                                   \
  {u## #NAME, CODE, [](QvDbDatabase& d, QvResBuf& item) { item.SET(d.value##NAME()); return true; }, \
   [](QvDbDatabase& d, const QvResBuf& item) { d.assign##NAME(item.GET()); }}
#define QV_R14_TEXT(NAME) QV_R14_VALUE(NAME, kQvRoundTripText, setString, getString)
#define QV_R14_POINT(NAME) QV_R14_VALUE(NAME, kQvRoundTripPoint, setPoint3d, getPoint3d)
#define QV_R14_DICTIONARY(NAME, GETTER)                                                          \
  {NAME, kQvRoundTripHardPointer, [](QvDbDatabase& d, QvResBuf& item) { return writeDictionary(item, d.GETTER(false)); }, \
   [](QvDbDatabase& d, const QvResBuf& item) { rememberDictionary(d, item, d.databaseImpl()->GETTER##Cache); }}
// A UCS reference the header holds with a setter.
#define QV_R14_UCS_BASE(NAME)                                                                  \
  {u## #NAME, kQvRoundTripHardPointer, [](QvDbDatabase& d, QvResBuf& item) { item.setObjectId(d.value##NAME()); return true; }, \
   [](QvDbDatabase& d, const QvResBuf& item) {                                                 \
     if (const QvDbObjectId id = ucsRecordOf(d, item); !id.isNull()) d.assign##NAME(id);       \
   }}
// An orthographic UCS reference the header holds without a setter.
#define QV_R14_UCS_REF(NAME, FIELD)                                                            \
  {NAME, kQvRoundTripHardPointer,                                                                          \
   [](QvDbDatabase& d, QvResBuf& item) { item.setObjectId(d.databaseImpl()->fileValues.FIELD); return true; }, \
   [](QvDbDatabase& d, const QvResBuf& item) {                                                 \
     if (const QvDbObjectId id = ucsRecordOf(d, item); !id.isNull()) d.databaseImpl()->fileValues.FIELD = id; \
   }}

// The entries in the order they are written.
const Entry kEntries[] = {
    QV_R14_STACK(TSTACKALIGN),
    QV_R14_STACK(TSTACKSIZE),
    QV_R14_TEXT(HYPERLINKBASE),
    QV_R14_TEXT(STYLESHEET),
    QV_R14_DICTIONARY(u"LAYOUTDICT", layoutDictionaryId),
    QV_R14_DICTIONARY(u"PLOTSETDICT", plotSettingsDictionaryId),
    QV_R14_DICTIONARY(u"PLOTSTYLNAMDICT", plotStyleNameDictionaryId),
    {u"LWETCUNION", kQvRoundTripLong,
     [](QvDbDatabase& d, QvResBuf& item) { item.setInt32(packedLineWeightWord(d)); return true; },
     [](QvDbDatabase& d, const QvResBuf& item) { applyLineWeightWord(d, item.getInt32()); }},
    QV_R14_VALUE(INSUNITS, kQvRoundTripLong, setInt32, getInt32),
    QV_R14_VALUE(CEPSNTYPE, kQvRoundTripLong, setInt32, getInt32),
    QV_R14_TEXT(FINGERPRINTGUID),
    QV_R14_TEXT(VERSIONGUID),
    QV_R14_VALUE(PSVPSCALE, kQvRoundTripReal, setDouble, getDouble),
    QV_R14_UCS_REF(u"PUCSORTHOREF", paperUcsOrthoRefId),
    QV_R14_VALUE(PUCSORTHOVIEW, kQvRoundTripShort, setInt16, getInt16),
    QV_R14_UCS_BASE(PUCSBASE),
    QV_R14_POINT(PUCSORGTOP),
    QV_R14_POINT(PUCSORGBOTTOM),
    QV_R14_POINT(PUCSORGLEFT),
    QV_R14_POINT(PUCSORGRIGHT),
    QV_R14_POINT(PUCSORGFRONT),
    QV_R14_POINT(PUCSORGBACK),
    QV_R14_UCS_REF(u"UCSORTHOREF", modelUcsOrthoRefId),
    QV_R14_VALUE(UCSORTHOVIEW, kQvRoundTripShort, setInt16, getInt16),
    QV_R14_UCS_BASE(UCSBASE),
    QV_R14_POINT(UCSORGTOP),
    QV_R14_POINT(UCSORGBOTTOM),
    QV_R14_POINT(UCSORGLEFT),
    QV_R14_POINT(UCSORGRIGHT),
    QV_R14_POINT(UCSORGFRONT),
    QV_R14_POINT(UCSORGBACK),
};

#undef QV_R14_STACK
#undef QV_R14_VALUE
#undef QV_R14_TEXT
#undef QV_R14_POINT
#undef QV_R14_DICTIONARY
#undef QV_R14_UCS_BASE
#undef QV_R14_UCS_REF

// The entries (indexes into kEntries) in the order they are read back: the view before the
// reference in paper space, the references and bases before the origins, UCSORTHOVIEW just
// before UCSORGBACK.
constexpr int kReadOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 14, 13, 15,
                              22, 24, 16, 17, 18, 19, 20, 21, 25, 26, 27, 28, 29, 23, 30};
static_assert(std::size(kReadOrder) == std::size(kEntries));

void putXrecord(QvDbDictionary& roundTrip, const char16_t* name, const QvResBuf* items) {
  QvDbXrecordPtr xrecord = qvNewRoundTripXrecord();
  if (!xrecord) return;
  roundTrip.putEntry(name, xrecord.get());
  xrecord->assignData(items);
}

QvResBufPtr listItem(int code, const char16_t* text) {
  QvResBufPtr item = QvResBuf::create(code);
  item->setString(QvString(text));
  return item;
}

// The dimension variables that differ from the defaults of the drawing's measurement.
void writeDimStyleData(QvDbDatabase& database, QvDbDictionary& roundTrip) {
  QvDimensionInfo defaults;
  defaults.resetDefaults(database.valueMEASUREMENT());
  const QvResBufPtr list = listItem(kQvXDataText, kListName);
  QvResBuf* open = list->setNext(listItem(kQvXDataControl, u"{").get());
  QvResBuf* tail = qvAppendDimDifferences(open, *database.databaseImpl(), defaults, qvPlainValueCodes);
  if (tail == open) return;
  tail->setNext(listItem(kQvXDataControl, u"}").get());
  putXrecord(roundTrip, kDimStyleEntry, list.get());
}

[[noreturn]] void badList() { qvRaise(eQvInvalidDrawing); }

void warn(QvDbDatabase& database, QvResultCode code) {
  if (QvDbHostAppServices* services = database.appServices()) services->warnCode(code);
}

// The "DSTYLE" list: each value stored straight into the header's dimension variables.
void applyDimStyleData(QvDbDatabase& database, const QvResBufPtr& list) {
  if (list->getString() != QvString(kListName)) badList();
  QvResBufPtr at = list->next();
  if (!at || at->typeCode() != kQvXDataControl || at->getString() != QvString(u"{")) badList();
  for (at = at->next();; at = at->next()) {
    if (!at) badList();
    if (at->typeCode() == kQvXDataControl) {
      if (at->getString() != QvString(u"}")) badList();
      return;
    }
    if (at->typeCode() != kQvXDataInt16) badList();
    const int code = at->getInt16();
    at = at->next();
    if (!at) badList();
    try {
      database.databaseImpl()->setDxfValue(code, at.get(), &database);
    } catch (const QvError& error) {
      if (error.code() != eQvInvalidResBuf) throw;
      warn(database, eQvInvalidResBufWithDimStyle);
    }
  }
}

// The "DSTYLE" list leaves out what holds the default of the drawing's measurement, so the
// variables the R13/R14 header has no place for start from those defaults; of them only the
// decimal separator has a metric default of its own.
void startFromMeasurementDefaults(QvDbDatabase& database) {
  QvDimensionInfo defaults;
  defaults.resetDefaults(database.valueMEASUREMENT());
  database.databaseImpl()->dimdsep = defaults.dimdsep;
}

// Takes the entry name out of the round-trip dictionary as qvTakeRoundTripEntry does; one taken
// is noted for the next audit to say.
bool take(QvDbDatabase& database, QvDbDictionary& roundTrip, const QvString& name, int groupCode, QvResBufPtr& items) {
  if (!qvTakeRoundTripEntry(roundTrip, name, groupCode, items)) return false;
  database.databaseImpl()->headerRoundTripTaken.push_back(name);
  return true;
}

void readEntries(QvDbDatabase& database, QvDbDictionary& roundTrip) {
  QvResBufPtr items;
  for (const int index : kReadOrder) {
    const Entry& entry = kEntries[index];
    if (take(database, roundTrip, entry.name, entry.groupCode, items)) entry.apply(database, *items);
  }
  startFromMeasurementDefaults(database);
  if (take(database, roundTrip, kDimStyleEntry, kQvXDataText, items)) applyDimStyleData(database, items);
}

// The entries a dictionary stored before still holds (those its read left) go, the dictionary
// itself going when the new one takes its place.
void eraseEntriesOfStored(QvDbDictionary& named) {
  const QvDbDictionaryPtr stored = QvDbDictionaryPtr::cast(named.openEntry(kQvHeaderRoundTripName, kQvDbForRead).get());
  if (!stored) return;
  std::vector<QvDbObjectId> entries;
  for (QvDbDictionaryIteratorPtr at = stored->createIterator(); !at->done(); at->next()) entries.push_back(at->objectId());
  for (const QvDbObjectId& id : entries)
    if (QvDbObjectPtr entry = id.openObject(kQvDbForWrite)) entry->erase(true);
}

}  // namespace

void qvWriteR14HeaderRoundTrip(QvDbDatabase& database) {
  QvDbDictionaryPtr roundTrip = QvDbDictionary::newInstance();
  QvDbDictionaryPtr named(database.namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
  eraseEntriesOfStored(*named);
  named->putEntry(kQvHeaderRoundTripName, roundTrip.get());
  named.release();
  for (const Entry& entry : kEntries) {
    const QvResBufPtr item = QvResBuf::create(entry.groupCode);
    if (entry.write(database, *item)) putXrecord(*roundTrip, entry.name, item.get());
  }
  writeDimStyleData(database, *roundTrip);
}

void qvReadR14HeaderRoundTrip(QvDbDatabase& database) {
  QvDbDictionaryPtr named(database.namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
  const QvDbObjectPtr stored = named->openEntry(kQvHeaderRoundTripName, kQvDbForWrite);
  named.release();
  if (!stored) return;
  QvDbDictionaryPtr roundTrip = QvDbDictionaryPtr::cast(stored.get());
  if (!roundTrip) throw QvError_NotThatKindOfClass(stored->runtimeClass(), QvDbDictionary::staticClass());
  try {
    readEntries(database, *roundTrip);
  } catch (const QvError&) {
    warn(database, eQvInvalidRoundTripR14Data);
  }
}

bool qvTakeRoundTripEntry(QvDbDictionary& dictionary, const QvString& name, int groupCode, QvResBufPtr& items) {
  const QvDbObjectId id = dictionary.removeByName(name);
  if (id.isNull()) return false;
  const QvDbXrecordPtr xrecord = QvDbXrecordPtr::cast(id.openObject(kQvDbForWrite).get());
  if (!xrecord) return false;
  items = xrecord->dataAsResBufChain();
  if (!items || items->typeCode() != groupCode) qvRaise(eQvInvalidResBuf);
  xrecord->erase(true);
  return true;
}
