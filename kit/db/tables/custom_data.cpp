/*
 * Files lists of keyed values, as a count and pairs in DWG and as a marked block driven by field
 * rows in DXF. The DXF row functions share a DataMap: the count sets the limit, a key fills the
 * entry at the cursor, and its value moves the cursor on. The count must therefore come before the
 * keys, and each key before its value. Single values are filed by their own field methods.
 */
#include "kit/db/tables/custom_data.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/tables/table_rows.h"

namespace {

const char16_t kMapBegin[] = u"DATAMAP_BEGIN";
const char16_t kMapEnd[] = u"DATAMAP_END";
const char16_t kMapValue[] = u"DATAMAP_VALUE";

// The map being read: the entries and the cursor on them.
struct DataMap {
  QvCustomDataEntries& entries;
  // Stays 0 until the count has been read, so a key that comes earlier is already beyond the
  // limit.
  std::size_t announced = 0;
  std::size_t cursor = 0;
};
using MapContext = QvFieldContext<DataMap>;

// The DXF reading adds entries nowhere else, so the list grows through this call, held to the
// announced count.
QvCustomDataEntry& currentEntry(DataMap& map) { return qvTableEntryWithin(map.entries, map.cursor, map.announced); }

void writeCount(const MapContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.entries.size()));
}
bool readCount(MapContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const std::int32_t count = filer->readInt32();
  // Without this check -1 would turn into the largest size_t and the limit would stop nothing.
  if (count < 0) throw QvError_InvalidIndex();
  context.impl.announced = std::size_t(count);
  context.impl.entries.clear();
  return true;
}

// Declared ahead because writeEntries needs the group of the "value" row, while the table of rows
// itself refers to writeEntries.
int valueGroup();
// Keys and values alternate in the file, so this one writer gives both, and the value row has a
// reader only.
void writeEntries(const MapContext& context, QvDbDxfFiler* filer, int group) {
  for (const QvCustomDataEntry& entry : context.impl.entries) {
    filer->writeString(group, entry.key);
    filer->writeString(valueGroup(), QvString(kMapValue));
    qvWriteValueDxf(entry.value, filer);
  }
}
bool readKey(MapContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const QvString key = filer->readStringValue();
  // The cursor stays here until the value comes. With a count of 2, the first key fills entry 0,
  // its value moves the cursor to 1, the second pair moves it to 2, and a third key fails.
  currentEntry(context.impl).key = key;
  return true;
}
bool readValue(MapContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // Other text in this group is consumed without moving the cursor.
  if (filer->readStringValue() != kMapValue) return true;
  QvCustomDataEntry& entry = currentEntry(context.impl);
  entry.value = qvReadValueDxf(filer);
  ++context.impl.cursor;
  return true;
}

// The rows stand in the order of the block: begin marker, count, pairs, end marker.
QV_FIELD_ROWS_BEGIN(DataMap)
    {.member = "begin", .dxf = 1, .hand = {.writeDxf = qvWriteTableMarker<kMapBegin, DataMap>}},
    {.member = "count", .dxf = 90, .hand = {.writeDxf = writeCount, .readDxf = readCount}},
    {.member = "key", .dxf = 300, .hand = {.writeDxf = writeEntries, .readDxf = readKey}},
    {.member = "value", .dxf = 301, .hand = {.readDxf = readValue}},
    {.member = "end", .dxf = 309, .hand = {.writeDxf = qvWriteTableMarker<kMapEnd, DataMap>}},
QV_FIELD_ROWS_END(kDataMapRows)

int valueGroup() { return qvTableRowGroup(kDataMapRows, "value"); }

}  // namespace

// The pointer leads into the vector, so it holds only until the list is changed.
const QvCustomDataEntry* qvFindCustomData(const QvCustomDataEntries& entries, const QvString& key) {
  for (const QvCustomDataEntry& entry : entries)
    if (entry.key == key) return &entry;
  return nullptr;
}

void qvWriteCustomDataDwg(const QvCustomDataEntries& entries, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(entries.size()));
  for (const QvCustomDataEntry& entry : entries) {
    filer->writeString(entry.key);
    qvWriteValueDwg(entry.value, filer);
  }
}

void qvReadCustomDataDwg(QvCustomDataEntries& entries, QvDbDwgFiler* filer) {
  // Read before the list is cleared, so a count that is refused leaves the old entries in place.
  const std::int32_t count = qvReadTableDwgCount(filer);
  entries.clear();
  for (std::int32_t i = 0; i < count; ++i) {
    // The entry is added before it is filled; an error partway leaves the earlier entries and this
    // incomplete one in the list.
    QvCustomDataEntry& entry = entries.emplace_back();
    entry.key = filer->readString();
    entry.value = qvReadValueDwg(filer);
  }
}

void qvWriteCustomDataMap(const QvCustomDataEntries& entries, QvDbDxfFiler* filer) {
  // DataMap serves reading too and so needs a reference that can change the list; the writers only
  // read through it.
  DataMap map{const_cast<QvCustomDataEntries&>(entries)};
  qvWriteTableBlock(kDataMapRows, map, filer);
}

void qvReadCustomDataMap(QvCustomDataEntries& entries, QvDbDxfFiler* filer) {
  // Cleared before the block is looked for, so a file without the map gives an empty list and not
  // the old one.
  entries.clear();
  DataMap map{entries};
  if (qvEnterTableBlock(kDataMapRows, filer, kMapBegin)) qvReadTableBlock(kDataMapRows, map, filer, kMapEnd);
}

void qvWriteValueDwg(const QvValuePtr& value, QvDbDwgFiler* filer) {
  if (value.get() != nullptr) {
    value->writeDwgFields(filer);
    return;
  }
  qvNewValue()->writeDwgFields(filer);
}

QvValuePtr qvReadValueDwg(QvDbDwgFiler* filer) {
  QvValuePtr value = qvNewValue();
  // A nonzero result is raised as an error, so the caller does not receive a partly read value.
  if (QvResultCode result = value->readDwgFields(filer)) qvRaise(result);
  return value;
}

void qvWriteValueDxf(const QvValuePtr& value, QvDbDxfFiler* filer) {
  if (value.get() != nullptr) {
    value->writeDxfFields(filer);
    return;
  }
  qvNewValue()->writeDxfFields(filer);
}

QvValuePtr qvReadValueDxf(QvDbDxfFiler* filer) {
  QvValuePtr value = qvNewValue();
  if (QvResultCode result = value->readDxfFields(filer)) qvRaise(result);
  return value;
}
