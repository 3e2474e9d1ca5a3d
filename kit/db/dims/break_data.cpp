/*
 * Files break data and its references in DWG and DXF. Two row tables drive it, one per class; the
 * path of a reference and the list of references do not fit plain rows and go through hand
 * functions hooked into them. The references are filed as nested records inside the break data.
 * DWG puts a count before the ids, names and references, while DXF gives the path a group per
 * entry and recognises a reference by its marker. Write and read functions are pairs and must
 * change together.
 */
#include "kit/db/dims/break_data.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbBreakData, "AcDbBreakData", QvDbObject, QvDbBreakData::constructInstance, kQvDwgVersionR2007Early, 0,
                           1024, u"BREAKDATA", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbBreakData, QvDbBreakDataImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbBreakPointRef, "AcDbBreakPointRef", QvDbObject, QvDbBreakPointRef::constructInstance,
                           kQvDwgVersionR2007Early, 0, 1024, u"BREAKPOINTREF", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbBreakPointRef, QvDbBreakPointRefImpl)

namespace {

using RefImpl = QvDbBreakPointRefImpl;
using RefContext = QvFieldContext<RefImpl>;
using BreakImpl = QvDbBreakDataImpl;
using BreakContext = QvFieldContext<BreakImpl>;
using Type = QvFieldType;

const char16_t kBreakDataMarker[] = u"AcDbBreakData";
const char16_t kRefMarker[] = u"AcDbBreakPointRef";

// A count of records or texts the data part holds: 83 when negative or larger than the units
// left (each entry uses at least one), so that nothing is sized by a damaged count.
std::int32_t readDataCount(QvDbDwgFiler* filer) {
  const std::int32_t count = filer->readInt32();
  // The sign is tested first, so the cast sees no negative number. With 3 units left a count of 3
  // passes and a count of 4 raises.
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  return count;
}

// A reserved 16-bit 0: written so, dropped on reading.
template <class Impl>
QvFieldValue zero(Impl&) {
  // An empty value files as 0, so a re-save writes 0 whatever the reserved item held when it was
  // read.
  return {};
}
// The item keeps a row although its value is unused: reading it moves the filer on to the next
// item.
template <class Impl>
void dropValue(QvFieldContext<Impl>&, QvFieldValue, const QvDbFiler*) {}

// ---- the reference's path: by hand, for DWG files its parts after the ids only when there
// are ids, and DXF repeats a group per id and per name.

void writePathDwg(RefImpl& impl, QvDbDwgFiler* filer) {
  const QvDbSubentityRefPath& path = impl.subentityPath;
  filer->writeInt32(std::int32_t(path.objectIds.size()));
  // For an empty path the count of 0 is all that DWG gets; the type, the index and the names go
  // unwritten. DXF files those from rows of their own, with or without ids.
  if (path.objectIds.empty()) return;
  for (const QvDbObjectId& id : path.objectIds) filer->writeSoftPointer(id);
  filer->writeInt32(path.subentityType);
  filer->writeInt32(path.subentityIndex);
  filer->writeInt32(std::int32_t(path.pathNames.size()));
  for (const QvString& name : path.pathNames) filer->writeString(name);
}
void readPathDwg(RefContext& context, QvDbDwgFiler* filer) {
  QvDbSubentityRefPath& path = context.impl.subentityPath;
  const std::int32_t ids = qvDwgReadIdCount(filer);
  // Must mirror the early return in writePathDwg: after a count of 0 the next item belongs to
  // whatever follows the path, for instance the next reference, and reading on would take its
  // values as type and index.
  if (ids == 0) return;
  for (std::int32_t i = 0; i < ids; ++i) path.objectIds.push_back(filer->readSoftPointer());
  path.subentityType = filer->readInt32();
  path.subentityIndex = filer->readInt32();
  const std::int32_t names = readDataCount(filer);
  for (std::int32_t i = 0; i < names; ++i) path.pathNames.push_back(filer->readString());
}

void writePathIds(const RefContext& context, QvDbDxfFiler* filer, int group) {
  for (const QvDbObjectId& id : context.impl.subentityPath.objectIds) filer->writeObjectId(group, id);
}
// Takes one id per call: false leaves a foreign group to the other rows, true means the group was
// used. Two 331 groups therefore append two ids in file order, and no count is needed.
bool readPathId(RefContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.subentityPath.objectIds.push_back(filer->readObjectId());
  return true;
}
void writePathNames(const RefContext& context, QvDbDxfFiler* filer, int group) {
  for (const QvString& name : context.impl.subentityPath.pathNames) filer->writeString(group, name);
}
bool readPathName(RefContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.subentityPath.pathNames.push_back(filer->readStringValue());
  return true;
}

namespace reference_rows {
// The type, index and names rows have no DWG place because writePathDwg already files them at
// place 6; giving them one would write them twice.
QV_FIELD_ROWS_BEGIN(QvDbBreakPointRefImpl)
    {QV_MEMBER(refCode), .type = Type::kInt16, .dxf = 71, .dwg = kQvDwgPlain, .dwgPlace = 1},
    {.member = "reserved", .get = zero<RefImpl>, .set = dropValue<RefImpl>, .type = Type::kInt16, .dxf = 72,
     .dwg = kQvDwgPlain, .dwgPlace = 2},
    {QV_MEMBER(refIndex), .type = Type::kInt32, .dxf = 91, .dwg = kQvDwgPlain, .dwgPlace = 3},
    {QV_MEMBER(firstPoint), .type = Type::kPoint3d, .dxf = 10, .dwg = kQvDwgPlain, .dwgPlace = 4},
    {QV_MEMBER(secondPoint), .type = Type::kPoint3d, .dxf = 11, .dwg = kQvDwgPlain, .dwgPlace = 5},
    {.member = "subentityPath", .dxf = 331, .dwg = kQvDwgPlain, .dwgPlace = 6,
     .hand = {.writeDwg = writePathDwg, .readDwg = readPathDwg, .writeDxf = writePathIds, .readDxf = readPathId}},
    {QV_MEMBER(subentityPath.subentityType), .type = Type::kInt16, .dxf = 73},
    {QV_MEMBER(subentityPath.subentityIndex), .type = Type::kInt32, .dxf = 92},
    {.member = "pathNames", .dxf = 301, .hand = {.writeDxf = writePathNames, .readDxf = readPathName}},
QV_FIELD_ROWS_END(kRows)
}  // namespace reference_rows

// ---- the break data's references: by hand, each reference's whole record after their count.
// A reference that fails to file raises its code.

void writeRefsDwg(BreakImpl& impl, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(impl.breakPointRefs.size()));
  // Filing a reference reports failure as a code while a hand function returns nothing, so a
  // nonzero code is turned into an exception that stops the outer record.
  for (const QvDbBreakPointRefPtr& ref : impl.breakPointRefs)
    if (const QvResultCode result = ref->writeDwgFields(filer)) qvRaise(result);
}
void readRefsDwg(BreakContext& context, QvDbDwgFiler* filer) {
  const std::int32_t count = readDataCount(filer);
  for (std::int32_t i = 0; i < count; ++i) {
    QvDbBreakPointRefPtr ref = QvDbBreakPointRef::newInstance();
    if (ref.isNull()) qvRaise(eQvNotInitializedYet);
    if (const QvResultCode result = ref->readDwgFields(filer)) qvRaise(result);
    // Added once it has been read whole, so a failing reference does not enter the list.
    context.impl.breakPointRefs.push_back(ref);
  }
}
void writeRefsDxf(const BreakContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.breakPointRefs.size()));
  for (const QvDbBreakPointRefPtr& ref : context.impl.breakPointRefs)
    if (const QvResultCode result = ref->writeDxfFields(filer)) qvRaise(result);
}
// Each reference is read as its marker comes (a count beyond them ends with the last); the
// count sizes nothing.
bool readRefsDxf(BreakContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const std::int32_t count = filer->readInt32();
  // Both conditions are needed: a count of 3 with two markers gives two references, and a count of
  // 1 with two markers reads one.
  for (std::int32_t i = 0; i < count && filer->atSubclassMarker(kRefMarker); ++i) {
    QvDbBreakPointRefPtr ref = QvDbBreakPointRef::newInstance();
    if (ref.isNull()) qvRaise(eQvNotInitializedYet);
    RefContext reading{*ref->refImpl(), ref.get(), false};
    reference_rows::kRows.readDxfSubclass(reading, filer, [](int) { return false; });
    context.impl.breakPointRefs.push_back(ref);
  }
  return true;
}

namespace break_rows {
// The references come last in both formats because their records follow the count directly. In DXF
// each opens with its own marker, so a 70 or 330 after them would no longer belong to the break
// data.
QV_FIELD_ROWS_BEGIN(QvDbBreakDataImpl)
    {.member = "reserved", .get = zero<BreakImpl>, .set = dropValue<BreakImpl>, .type = Type::kInt16, .dxf = 70,
     .dwg = kQvDwgPlain, .dwgPlace = 1},
    {QV_MEMBER(dimensionId), .type = Type::kId, .reference = kQvSoftPointerRef, .dxf = 330, .dwg = kQvDwgPlain,
     .dwgPlace = 2},
    {.member = "breakPointRefs", .dxf = 90, .dwg = kQvDwgPlain, .dwgPlace = 3,
     .hand = {.writeDwg = writeRefsDwg, .readDwg = readRefsDwg, .writeDxf = writeRefsDxf, .readDxf = readRefsDxf}},
QV_FIELD_ROWS_END(kRows)
}  // namespace break_rows

const QvRowFiling<RefImpl> kRefFiling{.rows = reference_rows::kRows, .marker = kRefMarker};

// A reading reads the references anew.
void clearReferences(BreakContext& context) { context.impl.breakPointRefs.clear(); }

// Both formats clear the list before reading, because the read functions append: a second reading
// would otherwise keep the old references beside the new ones.
const QvRowFiling<BreakImpl> kBreakFiling{.rows = break_rows::kRows,
                                          .marker = kBreakDataMarker,
                                          .startDwg = clearReferences,
                                          .startDxf = clearReferences};

}  // namespace

// ---- the break point reference

QV_ROW_FILING(QvDbBreakPointRef, QvDbObject, refImpl, kRefFiling)

// ---- the break data

QV_ROW_FILING(QvDbBreakData, QvDbObject, breakImpl, kBreakFiling)

