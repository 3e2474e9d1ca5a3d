// A table style saved in a file whose form drops its records (DWG before 2010, DXF) keeps what
// that form drops in its extension dictionary: the data and unit types and the formats of its
// row records in a section of the round-trip xrecord (files before 2007), and all its records
// in a cell style map whose use the database's recompose list allows. A load takes the records
// back from them or, without them, gives the records the values the older form stood for. As
// with the other style objects, a load leaves these entries where the file had them and the
// next save rewrites them in place, so that a drawing read and written in its own version
// keeps them under their handles.
#include <algorithm>
#include <utility>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/objects/styles/recompose_list.h"
#include "kit/db/objects/styles/table_style.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/xrec_dxf_filer.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/db/symtab/xrecord_rows.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

using Impl = QvDbTableStyleImpl;
using Record = QvCellStyleRecord;

const char16_t kTypesKey[] = u"ACAD_ROUNDTRIP_PRE2007_TABLESTYLE";
const char16_t kMapKey[] = u"ACAD_ROUNDTRIP_2008_TABLESTYLE_CELLSTYLEMAP";
constexpr std::uint32_t kTitlePropertyFlags = 32768;

// ---- the section of the round-trip xrecord: its key, then per row record (data, title,
// header) the data type, the unit type and the format.

struct RowTypes {
  QvString key{kTypesKey};
  std::int32_t dataDataType = 0, dataUnitType = 0;
  QvString dataFormat;
  std::int32_t titleDataType = 0, titleUnitType = 0;
  QvString titleFormat;
  std::int32_t headerDataType = 0, headerUnitType = 0;
  QvString headerFormat;
};

namespace types {
QV_FIELD_ROWS_BEGIN(RowTypes)
{QV_MEMBER(key), .type = QvFieldType::kText, .dxf = 102},
{QV_MEMBER(dataDataType), .type = QvFieldType::kInt32, .dxf = 90},
{QV_MEMBER(dataUnitType), .type = QvFieldType::kInt32, .dxf = 91},
{QV_MEMBER(dataFormat), .type = QvFieldType::kText, .dxf = 1},
{QV_MEMBER(titleDataType), .type = QvFieldType::kInt32, .dxf = 92},
{QV_MEMBER(titleUnitType), .type = QvFieldType::kInt32, .dxf = 93},
{QV_MEMBER(titleFormat), .type = QvFieldType::kText, .dxf = 2},
{QV_MEMBER(headerDataType), .type = QvFieldType::kInt32, .dxf = 94},
{QV_MEMBER(headerUnitType), .type = QvFieldType::kInt32, .dxf = 95},
{QV_MEMBER(headerFormat), .type = QvFieldType::kText, .dxf = 3},
QV_FIELD_ROWS_END(kTypesRows)
}  // namespace types
using types::kTypesRows;

// The ids of the maps a section of the xrecord names.
struct MapId {
  QvDbObjectId map;
};

namespace map_ids {
QV_FIELD_ROWS_BEGIN(MapId)
{QV_MEMBER(map), .type = QvFieldType::kId, .dxf = 360},
QV_FIELD_ROWS_END(kMapIdRows)
}  // namespace map_ids
using map_ids::kMapIdRows;

int mapIdCode() { return kMapIdRows.rows().front().dxf; }

// The record a row type is bound to; null when none is.
Record* rowRecord(Impl& impl, std::int32_t rowType) {
  const int index = impl.rowRecordIndex(rowType);
  return index >= 0 ? &impl.cellStyles[std::size_t(index)] : nullptr;
}

// The row records' values in and out of the section's layout.
struct TypesSlot {
  std::int32_t rowType;
  std::int32_t RowTypes::*dataType;
  std::int32_t RowTypes::*unitType;
  QvString RowTypes::*format;
};
constexpr TypesSlot kTypesSlots[] = {
    {kQvTableDataRow, &RowTypes::dataDataType, &RowTypes::dataUnitType, &RowTypes::dataFormat},
    {kQvTableTitleRow, &RowTypes::titleDataType, &RowTypes::titleUnitType, &RowTypes::titleFormat},
    {kQvTableHeaderRow, &RowTypes::headerDataType, &RowTypes::headerUnitType, &RowTypes::headerFormat},
};

RowTypes typesOf(Impl& impl) {
  RowTypes types;
  for (const TypesSlot& slot : kTypesSlots) {
    const Record* record = rowRecord(impl, slot.rowType);
    if (record == nullptr) qvRaise(eQvInvalidIndex);
    types.*slot.dataType = record->dataType;
    types.*slot.unitType = record->unitType;
    types.*slot.format = record->formatString;
  }
  return types;
}

// Reads the items from `from` up to the next key into values by rows; other items are passed
// over.
template <class T>
void readItems(const QvRoundTripItems& items, std::size_t from, const QvFieldRows<T>& rows, T& values,
               QvDbDatabase* database) {
  const std::size_t end = items.nextMarker(from);
  std::vector<QvResBufPtr> section(items.items().begin() + std::ptrdiff_t(from),
                                   items.items().begin() + std::ptrdiff_t(end));
  if (section.empty()) return;
  for (std::size_t i = 0; i + 1 < section.size(); ++i) section[i]->setNext(section[i + 1].get());
  section.back()->setNext(nullptr);
  const QvDbXrecordPtr scratch = QvDbXrecord::newInstance();
  qvAssignXrecordItems(scratch.get(), section.front().get());
  QvStaticRxObject<QvDbXrecDxfFiler> in(scratch.get(), database);
  QvFieldContext<T> context{values, nullptr, false};
  while (!in.atSubclassDataEnd()) {
    const int code = in.nextGroupCode();
    if (!rows.readDxf(context, &in, code)) qvSkipDxfGroup(&in);
  }
}

// ---- the cell style map

// The records of a cell style map object; null for any other object.
std::vector<Record>* mapRecords(QvDbObject* object) {
  auto* holder = object != nullptr ? dynamic_cast<QvCellStyleRecordHolder*>(object->impl()) : nullptr;
  return holder != nullptr ? &holder->cellStyleRecords() : nullptr;
}

// The three row records first, then the map's records placed by id.
void takeMapRecords(Impl& impl, const std::vector<Record>& records) {
  impl.cellStyles.resize(3);
  for (const Record& record : records) qvPlaceCellStyleRecord(impl.cellStyles, record);
}

// The records in the order a map lists them, as the 2010 form does: title, header, data, then
// the others.
std::vector<Record> inMapOrder(const Impl& impl) {
  std::vector<Record> records;
  records.reserve(impl.cellStyles.size());
  for (std::size_t at : {std::size_t(1), std::size_t(2), std::size_t(0)})
    if (at < impl.cellStyles.size()) records.push_back(impl.cellStyles[at]);
  for (std::size_t at = 3; at < impl.cellStyles.size(); ++at) records.push_back(impl.cellStyles[at]);
  return records;
}

// The records in the order of a map's records, matched by id (files list them in different
// orders; a map rewritten in place keeps its own), the style's others after them.
std::vector<Record> inOrderOf(const std::vector<Record>& held, const Impl& impl) {
  const std::vector<Record> mine = inMapOrder(impl);
  std::vector<bool> taken(mine.size(), false);
  std::vector<Record> records;
  for (const Record& former : held) {
    for (std::size_t i = 0; i < mine.size(); ++i) {
      if (taken[i] || mine[i].id != former.id) continue;
      records.push_back(mine[i]);
      taken[i] = true;
      break;
    }
  }
  for (std::size_t i = 0; i < mine.size(); ++i)
    if (!taken[i]) records.push_back(mine[i]);
  return records;
}

QvDbDictionaryPtr extensionOf(QvDbObject* object) {
  const QvDbObjectId id = object->extensionDictionary();
  if (id.isErased()) return {};
  return QvDbDictionaryPtr::cast(id.openObject(kQvDbForWrite).get());
}

// ---- saving

// The section of the xrecord, renewed where it stands.
void saveTypes(Impl& impl, QvDbObject* object) {
  RowTypes types = typesOf(impl);
  qvAppendRoundTripItems(object, qvXrecordItemsOfRows(kTypesRows, types, object->database()));
}

// The map entry holding every record: a map the dictionary holds already takes them in place.
void saveMap(Impl& impl, QvDbObject* object) {
  if (QvDbDictionaryPtr extension = extensionOf(object)) {
    const QvDbObjectPtr entry = extension->openEntry(QvString(kMapKey), kQvDbForWrite);
    if (std::vector<Record>* records = mapRecords(entry.get())) {
      entry->requireWriteAccess();
      qvKeepCellStyleRecords(*records, inOrderOf(*records, impl));
      qvAddUniqueIdToResBufChain(impl.database(), object->objectId());
      return;
    }
  }
  const QvDbObjectPtr map = qvCreateCellStyleMap();
  if (!map) return;
  qvKeepCellStyleRecords(*mapRecords(map.get()), inMapOrder(impl));
  object->createExtensionDictionary();
  QvDbDictionaryPtr extension = extensionOf(object);
  if (!extension) qvRaise(eQvNotThatKindOfClass);
  if (const QvDbObjectPtr former = extension->openEntry(QvString(kMapKey), kQvDbForWrite)) {
    extension->removeByName(QvString(kMapKey));
    former->erase();
  }
  extension->putEntry(QvString(kMapKey), map.get());
  qvAddUniqueIdToResBufChain(impl.database(), object->objectId());
}

// What a file of version 2007 or later needs no more: the xrecord's section, and in DWG the
// map with its place in the recompose list.
void dropRoundTrip(QvDbObject* object, bool dropMap) {
  QvRoundTripItems items(object);
  if (const std::size_t at = items.findKey(QvString(kTypesKey)); at != QvRoundTripItems::npos) {
    items.erase(at, items.nextMarker(at + 1) - at);
    items.store();
  }
  if (!dropMap) return;
  if (QvDbDictionaryPtr extension = extensionOf(object)) {
    if (const QvDbObjectPtr map = extension->openEntry(QvString(kMapKey), kQvDbForWrite)) {
      extension->removeByName(QvString(kMapKey));
      map->erase();
    }
  }
  if (QvDbDatabase* database = object->database()) qvRecomposeListRemove(database, object->objectId());
}

// ---- loading

// The first section of the xrecord: the types of the row records, or the ids of maps to take
// the records from (when the list names the style). True when records were taken from a map.
bool restoreFromXrecord(Impl& impl, QvDbObject* object, bool listed) {
  QvRoundTripItems items(object);
  const std::size_t first = items.nextMarker(0);
  if (first >= items.size()) return false;
  const QvString key = items.at(first)->getString();
  if (key == QvString(kTypesKey)) {
    RowTypes types;
    readItems(items, first + 1, kTypesRows, types, object->database());
    // A row bound to no record (its name changed) has nothing to take.
    for (const TypesSlot& slot : kTypesSlots) {
      Record* record = rowRecord(impl, slot.rowType);
      if (record == nullptr) continue;
      record->dataType = types.*slot.dataType;
      record->unitType = types.*slot.unitType;
      record->formatString = types.*slot.format;
    }
    return false;
  }
  if (key != QvString(kMapKey) || !listed) return false;
  for (std::size_t at = first + 1; at < items.nextMarker(first + 1); ++at) {
    const QvResBuf& item = *items.at(at);
    if (item.typeCode() != mapIdCode()) continue;
    const QvDbObjectPtr map = item.getObjectId(object->database()).openObject(kQvDbForRead);
    if (const std::vector<Record>* records = mapRecords(map.get())) takeMapRecords(impl, *records);
  }
  return true;
}

}  // namespace

QvDbObjectPtr qvCreateCellStyleMap() {
  QvRxClass* cls = qvRegisteredClassNamed({u"AcDbCellStyleMap"});
  if (cls == nullptr) qvRaise(eQvNotInitializedYet);
  const QvRxObjectPtr made = QvRxObjectPtr::adopt(cls->createInstance());
  const auto map = QvDbObjectPtr::cast(made.get());
  return mapRecords(map.get()) != nullptr ? map : QvDbObjectPtr();
}

// ---- the style's steps

void QvDbTableStyleImpl::applyMeasurementMargins(QvDbDatabase* database) {
  if (database == nullptr) return;
  const bool metric = database->valueMEASUREMENT() != 0;
  for (std::size_t k = 0; k < tableCellStyle.margins.size(); ++k)
    tableCellStyle.margins[k] = metric ? (k < 4 ? 1.5 : 0.18) : 0.06;
}

void QvDbTableStyleImpl::composeCellStyles() {
  const bool metric = database() != nullptr && database()->valueMEASUREMENT() != 0;
  for (std::int32_t rowType : {kQvTableTitleRow, kQvTableHeaderRow, kQvTableDataRow}) {
    const int index = rowRecordIndex(rowType);
    if (index < 0) continue;
    Record& record = cellStyles[std::size_t(index)];
    if (metric) record.marginsPresent = 1;
    for (std::size_t k = 0; k < record.margins.size(); ++k) record.margins[k] = metric ? (k < 4 ? 1.5 : 0.18) : 0.06;
    if (!record.fillOn) record.fillColor = QvCmColor(kQvColorNone);
  }
  if (const int title = rowRecordIndex(kQvTableTitleRow); title >= 0)
    cellStyles[std::size_t(title)].propertyFlags = kTitlePropertyFlags;
}

void QvDbTableStyleImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbObjectImpl::prepareForSave(object, fileKind, version);
  const bool dxf = fileKind != 0;
  if (version <= kQvDwgVersionR12 || !qvKeepsRoundTripData(database())) return;
  if (version <= kQvDwgVersionR2000 && dxf) {
    if (database() != nullptr) qvRecomposeListRemove(database(), object->objectId());
    return;
  }
  if (version <= kQvDwgVersionR2004) {
    saveTypes(*this, object);
    saveMap(*this, object);
    return;
  }
  // The 2010 DWG form carries every record whole; a 2007 DWG file keeps them in the map, as
  // DXF files of 2007 and later do.
  const bool recordsWhole = !dxf && version > kQvDwgVersionR2007;
  dropRoundTrip(object, recordsWhole);
  if (!recordsWhole) saveMap(*this, object);
}

void QvDbTableStyleImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbObjectImpl::convertForVersion(object, context, version);
  if (isBeingSaved()) return;
  const bool dxf = context != 0;
  // The 2010 form carries every record whole: nothing to restore or compose.
  if (!dxf && version > kQvDwgVersionR2007) return;
  applyMeasurementMargins(database());
  if (!extensionOf(object)) {
    composeCellStyles();
    return;
  }
  const bool listed = qvRecomposeListContains(database(), object->objectId());
  bool restored = restoreFromXrecord(*this, object, listed);
  if (listed && !restored) {
    QvDbDictionaryPtr extension = extensionOf(object);
    const QvDbObjectPtr map = extension->openEntry(QvString(kMapKey), kQvDbForRead);
    if (const std::vector<Record>* records = mapRecords(map.get())) {
      takeMapRecords(*this, *records);
      restored = true;
    }
  }
  if (!restored) composeCellStyles();
}
