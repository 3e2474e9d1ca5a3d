#include "kit/db/tables/data_link.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/tables/table_rows.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbDataLink, "AcDbDataLink", QvDbObject, QvDbDataLink::constructInstance, kQvDwgVersionR2007, 25, 1152,
                           u"DATALINK", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbDataLink, QvDbDataLinkImpl)

namespace {

using Impl = QvDbDataLinkImpl;
using Context = QvFieldContext<Impl>;

const char16_t kDataLinkMarker[] = u"AcDbDataLink";
const char16_t kCustomDataName[] = u"CUSTOMDATA";
constexpr std::size_t kStampFields = 8;

bool hasCustomData(const Impl& impl) { return (impl.flags & kQvDataLinkHasCustomData) != 0; }

// ---- flags: whole in DWG; in DXF the custom data's own group tells the bit.

void writeDwgFlags(Impl& impl, QvDbDwgFiler* filer) { filer->writeInt32(impl.flags); }
void readDwgFlags(Context& context, QvDbDwgFiler* filer) { context.impl.flags = filer->readInt32(); }
void writeDxfFlags(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, context.impl.flags & ~kQvDataLinkHasCustomData);
}
bool readDxfFlags(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.flags = filer->readInt32();
  return true;
}

// ---- the time stamp: year, month, day, hour, minute, second, millisecond and an unused 0.

std::array<std::int16_t, kStampFields> stampFields(const QvDateTime& stamp) {
  short month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  stamp.calendarDate(month, day, year);
  stamp.timeOfDay(hour, minute, second, millisecond);
  return {year, month, day, hour, minute, second, millisecond, 0};
}
std::array<std::int16_t, kStampFields> zeroStampFields() { return stampFields(QvDateTime()); }
void setStamp(QvDateTime& stamp, const std::array<std::int16_t, kStampFields>& fields) {
  stamp.setCalendarDate(fields[1], fields[2], fields[0]);
  stamp.setTimeOfDay(fields[3], fields[4], fields[5], fields[6]);
}

void writeDwgStamp(Impl& impl, QvDbDwgFiler* filer) {
  for (std::int16_t field : stampFields(impl.timeStamp)) filer->writeInt16(field);
}
// The fields read become the time stamp after the reading (both forms).
void readDwgStamp(Context& context, QvDbDwgFiler* filer) {
  for (std::int16_t& field : context.impl.stampRead) field = filer->readInt16();
}
void writeDxfStamp(const Context& context, QvDbDxfFiler* filer, int group) {
  const std::array<std::int16_t, kStampFields> fields = stampFields(context.impl.timeStamp);
  for (std::size_t i = 0; i < kStampFields; ++i) filer->writeInt16(group + int(i), fields[i]);
}
bool readDxfStamp(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code < group || code >= group + int(kStampFields)) return false;
  context.impl.stampRead[std::size_t(code - group)] = filer->readInt16();
  return true;
}

// ---- references: a count and soft pointers in DWG; in DXF each 330 adds one, whatever 94 says.

void writeDwgIds(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(impl.objectIds.size()));
  for (const QvDbObjectId& id : impl.objectIds) filer->writeSoftPointer(id);
}
void readDwgIds(Context& context, QvDbDwgFiler* filer) {
  std::vector<QvDbObjectId>& ids = context.impl.objectIds;
  ids.clear();
  for (std::int32_t i = qvReadTableDwgCount(filer); i > 0; --i) ids.push_back(filer->readSoftPointer());
}
int idGroup();
void writeDxfIds(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.objectIds.size()));
  for (const QvDbObjectId& id : context.impl.objectIds) filer->writeObjectId(idGroup(), id);
}
bool dropDxfCount(Context&, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  filer->readInt32();
  return true;
}
bool readDxfId(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.objectIds.push_back(filer->readObjectId());
  return true;
}

// ---- custom data: only with the flag; in DXF under its name, which sets the flag.

void writeDwgCustomData(Impl& impl, QvDbDwgFiler* filer) {
  if (hasCustomData(impl)) qvWriteCustomDataDwg(impl.customEntries, filer);
}
void readDwgCustomData(Context& context, QvDbDwgFiler* filer) {
  if (hasCustomData(context.impl)) qvReadCustomDataDwg(context.impl.customEntries, filer);
}
void writeDxfCustomData(const Context& context, QvDbDxfFiler* filer, int group) {
  if (!hasCustomData(context.impl)) return;
  filer->writeString(group, QvString(kCustomDataName));
  qvWriteCustomDataMap(context.impl.customEntries, filer);
}
bool readDxfCustomData(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  if (filer->readStringValue() != kCustomDataName) return true;
  qvReadCustomDataMap(context.impl.customEntries, filer);
  context.impl.flags |= kQvDataLinkHasCustomData;
  return true;
}

void stampAfterDxf(Context& context, QvDbFiler*) { setStamp(context.impl.timeStamp, context.impl.stampRead); }

QV_FIELD_ROWS_BEGIN(QvDbDataLinkImpl)
    {QV_MEMBER(text1), .type = QvFieldType::kText, .dxf = 1, .dwg = kQvDwgPlain, .dwgPlace = 1},
    {QV_MEMBER(text300), .type = QvFieldType::kText, .dxf = 300, .dwg = kQvDwgPlain, .dwgPlace = 2},
    {QV_MEMBER(text301), .type = QvFieldType::kText, .dxf = 301, .dwg = kQvDwgPlain, .dwgPlace = 3},
    {QV_MEMBER(text302), .type = QvFieldType::kText, .dxf = 302, .dwg = kQvDwgPlain, .dwgPlace = 4},
    {.member = "flags", .dxf = 90, .dwg = kQvDwgPlain, .dwgPlace = 5,
     .hand = {.writeDwg = writeDwgFlags, .readDwg = readDwgFlags, .writeDxf = writeDxfFlags, .readDxf = readDxfFlags}},
    {QV_MEMBER(value91), .type = QvFieldType::kInt32, .dxf = 91, .dwg = kQvDwgPlain, .dwgPlace = 6},
    {QV_MEMBER(value92), .type = QvFieldType::kInt32, .dxf = 92, .dwg = kQvDwgPlain, .dwgPlace = 7},
    {.member = "timeStamp", .dxf = 170, .dwg = kQvDwgPlain, .dwgPlace = 8,
     .hand = {.writeDwg = writeDwgStamp, .readDwg = readDwgStamp, .writeDxf = writeDxfStamp, .readDxf = readDxfStamp}},
    {QV_MEMBER(value93), .type = QvFieldType::kInt32, .dxf = 93, .dwg = kQvDwgPlain, .dwgPlace = 9},
    {QV_MEMBER(text304), .type = QvFieldType::kText, .dxf = 304, .dwg = kQvDwgPlain, .dwgPlace = 10},
    {.member = "objectIds", .dxf = 94, .dwg = kQvDwgPlain, .dwgPlace = 11,
     .hand = {.writeDwg = writeDwgIds, .readDwg = readDwgIds, .writeDxf = writeDxfIds, .readDxf = dropDxfCount}},
    {.member = "objectId", .dxf = 330, .hand = {.readDxf = readDxfId}},
    {QV_MEMBER(hardObjectId), .type = QvFieldType::kId, .reference = kQvHardOwnerRef, .dxf = 360, .dwg = kQvDwgPlain,
     .dwgPlace = 12},
    {.member = "customEntries", .dxf = 305, .dwg = kQvDwgPlain, .dwgPlace = 13,
     .hand = {.writeDwg = writeDwgCustomData, .readDwg = readDwgCustomData, .writeDxf = writeDxfCustomData,
              .readDxf = readDxfCustomData}},
QV_FIELD_ROWS_END_AFTER(kDataLinkRows, stampAfterDxf)

// A DXF reading reads the lists anew.
void startDxf(Context& context) {
  context.impl.objectIds.clear();
  context.impl.customEntries.clear();
  context.impl.stampRead = zeroStampFields();
}

const QvRowFiling<Impl> kDataLinkFiling{.rows = kDataLinkRows, .marker = kDataLinkMarker, .startDxf = startDxf};

int idGroup() { return qvTableRowGroup(kDataLinkRows, "objectId"); }

}  // namespace

QV_ROW_FILING(QvDbDataLink, QvDbObject, dataLinkImpl, kDataLinkFiling)

// ---- saving

void QvDbDataLinkImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  if (qvDropsNewerObjectInSave(object->database(), version)) {
    object->erase(true);
    return;
  }
  QvDbObjectImpl::prepareForSave(object, fileKind, version);
}
