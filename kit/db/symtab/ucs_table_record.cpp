#include "kit/db/symtab/ucs_table_record.h"

#include <type_traits>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/symtab/record_rows.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(QvDbUCSTableRecord, QvDbSymbolTableRecord, QvDbUCSTableRecord::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbUCSTableRecord, QvDbUCSTableRecordImpl)

namespace {

using Impl = QvDbUCSTableRecordImpl;
using Context = QvFieldContext<Impl>;

constexpr QvFieldVersions kAboveR14{kQvDwgVersionR14};
constexpr int kVectorDigits = 16;
constexpr int kCoordinateStep = 10;

const QvFieldRows<Impl>& ucsFields();

// Versions whose files leave out 79 and 146 at their defaults.
bool leavesOutDefaults(const QvDbDxfFiler* filer) { return filer->dwgVersion() == kQvDwgVersionR13c3 || filer->dwgVersion() == kQvDwgVersionR14; }

// A point or axis: one group, or in the R12 form one group per coordinate (10, 20, 30 and the
// like).
template <class Triple, Triple QvUCSInfo::*member>
bool readTriple(Context& context, QvDbDxfFiler* filer, int group, int code) {
  Triple& value = context.impl.*member;
  if (!context.r12) {
    if (code != group) return false;
    if constexpr (std::is_same_v<Triple, QvGePoint3d>) {
      value = filer->readPoint3d();
    } else {
      value = filer->readVector3d();
    }
    return true;
  }
  const int step = code - group;
  if (step < 0 || step % kCoordinateStep != 0 || step > 2 * kCoordinateStep) return false;
  double* parts[] = {&value.x, &value.y, &value.z};
  *parts[step / kCoordinateStep] = filer->readDouble();
  return true;
}

// The axes in full digits, but in the R12 form.
template <QvGeVector3d QvUCSInfo::*member>
void writeAxis(const Context& context, QvDbDxfFiler* filer, int group) {
  if (context.r12) {
    filer->writeVector3d(group, context.impl.*member);
  } else {
    filer->writeVector3d(group, context.impl.*member, kVectorDigits);
  }
}

void writeOrthoType(const Context& context, QvDbDxfFiler* filer, int group) {
  if (!leavesOutDefaults(filer) || context.impl.orthoType != 0)
    filer->writeInt16(group, std::int16_t(context.impl.orthoType));
}
void writeElevation(const Context& context, QvDbDxfFiler* filer, int group) {
  if (!leavesOutDefaults(filer) || context.impl.elevation != 0.0) filer->writeDouble(group, context.impl.elevation);
}
// The base only of an orthographic UCS.
void writeBase(const Context& context, QvDbDxfFiler* filer, int group) {
  if (context.impl.orthoType != 0) filer->writeObjectId(group, context.impl.baseUcsId);
}

// The orthographic origins: in DWG a count, then type and origin each; in DXF the type (its
// row's group) and the origin (the next row's) each. A count the bits left cannot hold is 83.
void writeDwgOrigins(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeInt16(std::int16_t(impl.orthoOrigins.size()));
  for (const QvUcsOrthoOrigin& entry : impl.orthoOrigins) {
    filer->writeInt16(entry.type);
    filer->writePoint3d(entry.origin);
  }
}
void readDwgOrigins(Context& context, QvDbDwgFiler* filer) {
  const std::int16_t count = filer->readInt16();
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  for (int i = 0; i < count; ++i) {
    QvUcsOrthoOrigin entry;
    entry.type = filer->readInt16();
    entry.origin = filer->readPoint3d();
    context.impl.orthoOrigins.push_back(entry);
  }
}
int originPointGroup() { return qvRowGroupOf(ucsFields(), "orthoOriginPoint"); }
void writeDxfOrigins(const Context& context, QvDbDxfFiler* filer, int group) {
  for (const QvUcsOrthoOrigin& entry : context.impl.orthoOrigins) {
    filer->writeInt16(group, entry.type);
    filer->writePoint3d(originPointGroup(), entry.origin);
  }
}
bool readDxfOriginType(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.orthoOrigins.push_back({filer->readInt16(), QvGePoint3d()});
  return true;
}
// An origin before any type is 28.
bool readDxfOriginPoint(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  if (context.impl.orthoOrigins.empty()) qvRaise(eQvInvalidIndex);
  context.impl.orthoOrigins.back().origin = filer->readPoint3d();
  return true;
}

// DXF order after the record base: origin, axes, orthographic type, elevation, base, origins
// (the R12 form: origin and axes). DWG order: origin, axes; from R2000 elevation, base and
// named UCS, orthographic type, origins. The named UCS is kept in DWG only.
QV_FIELD_ROWS_BEGIN(Impl)
    QV_RECORD_HANDLE_ROW(1),
    QV_RECORD_NAME_ROW,
    QV_RECORD_FLAGS_ROW(5),
    {QV_MEMBER(origin), .type = QvFieldType::kPoint3d, .dxf = 10, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 1,
     .dump = 2, .hand = {.readDxf = readTriple<QvGePoint3d, &QvUCSInfo::origin>}},
    {QV_MEMBER(xAxis), .type = QvFieldType::kVector3d, .dxf = 11, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 2,
     .dump = 3,
     .hand = {.writeDxf = writeAxis<&QvUCSInfo::xAxis>, .readDxf = readTriple<QvGeVector3d, &QvUCSInfo::xAxis>}},
    {QV_MEMBER(yAxis), .type = QvFieldType::kVector3d, .dxf = 12, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 3,
     .dump = 4,
     .hand = {.writeDxf = writeAxis<&QvUCSInfo::yAxis>, .readDxf = readTriple<QvGeVector3d, &QvUCSInfo::yAxis>}},
    {QV_MEMBER(orthoType), .type = QvFieldType::kInt16, .dxf = 79, .dwg = kQvDwgPlain, .dwgVersions = kAboveR14,
     .dwgPlace = 7, .hand = {.writeDxf = writeOrthoType}},
    {QV_MEMBER(elevation), .type = QvFieldType::kReal, .dxf = 146, .dwg = kQvDwgPlain, .dwgVersions = kAboveR14,
     .dwgPlace = 4, .hand = {.writeDxf = writeElevation}},
    {QV_MEMBER(baseUcsId), .type = QvFieldType::kId, .dxf = 346, .dwg = kQvDwgPlain, .dwgVersions = kAboveR14,
     .dwgPlace = 5, .hand = {.writeDxf = writeBase}},
    {QV_MEMBER(namedUcsId), .type = QvFieldType::kId, .dwg = kQvDwgPlain, .dwgVersions = kAboveR14, .dwgPlace = 6},
    // A count and pairs of two groups: hand code.
    {.member = "orthoOrigins", .dxf = 71, .dwg = kQvDwgPlain, .dwgVersions = kAboveR14, .dwgPlace = 8,
     .hand = {.writeDwg = writeDwgOrigins, .readDwg = readDwgOrigins, .writeDxf = writeDxfOrigins,
              .readDxf = readDxfOriginType}},
    {.member = "orthoOriginPoint", .dxf = 13, .dxfVersions = kQvNoVersion, .hand = {.readDxf = readDxfOriginPoint}},
QV_FIELD_ROWS_END(kUcsFields)

// Files before R2000 have no origins: a reading empties them.
void clearOrigins(Context& context) { context.impl.orthoOrigins.clear(); }

// The R12 form: the rows' groups up to the record's end or its extended data, the origins
// emptied first.
QvResultCode readDxfR12(const QvFieldRows<Impl>& rows, Context& context, QvDbDxfFiler* filer) {
  clearOrigins(context);
  while (!filer->atObjectEnd() && !filer->atExtendedData()) rows.readDxf(context, filer, filer->nextGroupCode());
  return eQvOk;
}

// The symbol table record's part writes the marker.
const QvRowFiling<Impl> kUcsFiling{.rows = kUcsFields,
                                   .marker = u"AcDbUCSTableRecord",
                                   .writesMarker = false,
                                   .startDwg = clearOrigins,
                                   .startDxf = clearOrigins,
                                   .readDxfR12By = readDxfR12};

const QvFieldRows<Impl>& ucsFields() { return kUcsFields; }

}  // namespace

const QvFieldRows<QvDbUCSTableRecordImpl>& qvUcsFields() { return kUcsFields; }

QV_ROW_GETTER(QvDbUCSTableRecord, Impl, ucsImpl, origin, origin)
QV_ROW_GETTER(QvDbUCSTableRecord, Impl, ucsImpl, xAxis, xAxis)
QV_ROW_GETTER(QvDbUCSTableRecord, Impl, ucsImpl, yAxis, yAxis)

QvGePoint3d QvDbUCSTableRecord::orthoOrigin(int type) const {
  requireReadAccess();
  for (const QvUcsOrthoOrigin& entry : ucsImpl()->orthoOrigins)
    if (entry.type == type) return entry.origin;
  return ucsImpl()->origin;
}

QV_ROW_FILING(QvDbUCSTableRecord, QvDbSymbolTableRecord, ucsImpl, kUcsFiling)
QV_ROW_FILING_R12(QvDbUCSTableRecord, QvDbSymbolTableRecord, ucsImpl, kUcsFiling)
