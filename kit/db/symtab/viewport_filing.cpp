// The DWG, DXF and R12 DXF forms of a viewport record: the abstract view record's part, then
// the viewport's rows.
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/symtab/record_rows.h"
#include "kit/db/symtab/view_rows.h"
#include "kit/db/symtab/viewport_table_record.h"

namespace {

using Impl = QvDbViewportTableRecordImpl;
using Context = QvFieldContext<Impl>;

constexpr QvFieldVersions kAboveR14{kQvDwgVersionR14};
constexpr QvFieldVersions kAboveR2004{kQvDwgVersionR2004};
// Version 26 files no snap angle and base.
constexpr QvFieldVersions kBeforeSnapGap{-1, kQvDwgVersionR2004};
constexpr QvFieldVersions kAfterSnapGap{kQvDwgVersionR2007Early};
constexpr int kVectorDigits = 16;
constexpr std::int16_t kIconOnBit = 1;
constexpr std::int16_t kIconAtOriginBit = 2;
constexpr std::int16_t kIconFlag4Bit = 4;

// The icon's bits: the fourth not in the R12 form.
void writeDxfIcon(const Context& context, QvDbDxfFiler* filer, int group) {
  const Impl& impl = context.impl;
  filer->writeInt16(group, std::int16_t((impl.iconOn ? kIconOnBit : 0) | (impl.iconAtOrigin ? kIconAtOriginBit : 0) |
                                        (!context.r12 && impl.iconFlag4 ? kIconFlag4Bit : 0)));
}
bool readDxfIcon(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const std::int16_t bits = filer->readInt16();
  context.impl.iconOn = (bits & kIconOnBit) != 0;
  context.impl.iconAtOrigin = (bits & kIconAtOriginBit) != 0;
  if (!context.r12) context.impl.iconFlag4 = (bits & kIconFlag4Bit) != 0;
  return true;
}

// The width as a share of the height.
void writeDxfWidth(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeDouble(group, context.impl.width / context.impl.height);
}
bool readDxfWidth(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.width = filer->readDouble() * context.impl.height;
  return true;
}

// The base only of an orthographic UCS.
void writeDxfBase(const Context& context, QvDbDxfFiler* filer, int group) {
  if (context.impl.orthoType != 0) filer->writeObjectIdOpt(group, context.impl.baseUcsId);
}

// A byte group.
void writeDxfLightingType(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeUInt8(group, context.impl.defaultLightingType);
}
bool readDxfLightingType(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.defaultLightingType = filer->readUInt8();
  return true;
}

// The UCS-follow bit of the view mode, a flag in DWG.
void writeDwgUcsFollow(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeBoolean((impl.viewMode & QvAbstractViewData::kUcsFollow) != 0);
}
void readDwgUcsFollow(Context& context, QvDbDwgFiler* filer) {
  context.impl.setViewModeBit(QvAbstractViewData::kUcsFollow, filer->readBoolean());
}

// The saved UCS, the view records' DWG rows.
void writeDwgUcs(Impl& impl, QvDbDwgFiler* filer) { qvViewUcsFields().writeDwg(impl, filer); }
void readDwgUcs(Context& context, QvDbDwgFiler* filer) {
  QvFieldContext<QvDbAbstractViewTableRecordImpl> ucs{context.impl, context.record, false};
  qvViewUcsFields().readDwg(ucs, filer);
}

// The corners read are checked together.
void validateCorners(Context& context, QvDbFiler* filer) {
  qvValidateViewportCorners(static_cast<QvDbViewportTableRecord*>(context.record), filer);
}

}  // namespace

// A flag filed as a 16-bit group (a DWG flag in a row of its own), set only by 1.
#define QV_VPORT_SWITCH(NAME)                                                               \
  .member = #NAME, .get = [](Impl& impl) { return qvFieldValueOf(std::int16_t(impl.NAME ? 1 : 0)); }, \
  .set = [](Context& context, QvFieldValue value, const QvDbFiler*) { context.impl.NAME = value.integer == 1; }, \
  .type = QvFieldType::kInt16

namespace {

// DXF order after the record base, both forms: corners, centre, snap base and spacing, grid
// spacing, direction, target, height, width, lens, clip distances, snap angle, twist, view
// mode, circle sides, fast zoom, icon, snap, grid, isometric snap, isopair; from R2000 the
// render mode and the UCS; above R2004 background, visual style, grid, lighting and sun.
// Groups 68 and 69 are read and never written. DWG order after the abstract record's part:
// the place column.
QV_FIELD_ROWS_BEGIN(Impl)
    QV_RECORD_HANDLE_ROW(1),
    QV_RECORD_NAME_ROW,
    QV_RECORD_FLAGS_ROW(7),
    {QV_MEMBER(lowerLeft), .type = QvFieldType::kPoint2d, .dxf = 10, .inR12 = true, .dwg = kQvDwgPlain,
     .dwgPlace = 1, .dump = 2},
    {QV_MEMBER(upperRight), .type = QvFieldType::kPoint2d, .dxf = 11, .inR12 = true, .dwg = kQvDwgPlain,
     .dwgPlace = 2, .dump = 3},
    {QV_MEMBER(centre), .type = QvFieldType::kPoint2d, .dxf = 12, .inR12 = true, .dump = 4},
    {QV_MEMBER(snapBase), .type = QvFieldType::kPoint2d, .dxf = 13, .inR12 = true, .dwg = kQvDwgPlain,
     .dwgVersions = kBeforeSnapGap, .dwgPlace = 14},
    {QV_MEMBER(snapSpacing), .type = QvFieldType::kPoint2d, .dxf = 14, .inR12 = true, .dwg = kQvDwgPlain,
     .dwgPlace = 15},
    {QV_MEMBER(gridSpacing), .type = QvFieldType::kPoint2d, .dxf = 15, .inR12 = true, .dwg = kQvDwgPlain,
     .dwgPlace = 9},
    {QV_MEMBER(direction), .type = QvFieldType::kVector3d, .dxf = 16, .inR12 = true},
    {QV_MEMBER(target), .type = QvFieldType::kPoint3d, .dxf = 17, .inR12 = true},
    {QV_MEMBER(height), .type = QvFieldType::kReal, .dxf = 40, .inR12 = true, .dump = 5},
    {QV_MEMBER(width), .type = QvFieldType::kReal, .dxf = 41, .inR12 = true, .dump = 6,
     .hand = {.writeDxf = writeDxfWidth, .readDxf = readDxfWidth}},
    {QV_MEMBER(lensLength), .type = QvFieldType::kReal, .dxf = 42, .inR12 = true},
    {QV_MEMBER(frontClip), .type = QvFieldType::kReal, .dxf = 43, .inR12 = true},
    {QV_MEMBER(backClip), .type = QvFieldType::kReal, .dxf = 44, .inR12 = true},
    {QV_MEMBER(snapAngle), .type = QvFieldType::kAngle, .dxf = 50, .inR12 = true, .dwg = kQvDwgPlain,
     .dwgVersions = kBeforeSnapGap, .dwgPlace = 13},
    {QV_MEMBER(twist), .type = QvFieldType::kAngle, .dxf = 51, .inR12 = true},
    QV_VIEW_MODE_ROW(71, kQvEveryVersion),
    {QV_MEMBER(circleSides), .type = QvFieldType::kInt16, .dxf = 72, .inR12 = true, .dwg = kQvDwgPlain,
     .dwgPlace = 4},
    {QV_VPORT_SWITCH(fastZoom), .dxf = 73, .inR12 = true},
    {.member = "icon", .dxf = 74, .inR12 = true, .hand = {.writeDxf = writeDxfIcon, .readDxf = readDxfIcon}},
    {QV_VPORT_SWITCH(snapOn), .dxf = 75, .inR12 = true},
    {QV_VPORT_SWITCH(gridOn), .dxf = 76, .inR12 = true},
    {QV_VPORT_SWITCH(isometricSnap), .dxf = 77, .inR12 = true},
    {QV_MEMBER(snapIsopair), .type = QvFieldType::kInt16, .dxf = 78, .inR12 = true, .dwg = kQvDwgPlain,
     .dwgPlace = 12},
    {QV_MEMBER(group68), .type = QvFieldType::kInt16, .dxf = 68, .dxfVersions = kQvNoVersion, .inR12 = true},
    {QV_MEMBER(group69), .type = QvFieldType::kInt16, .dxf = 69, .dxfVersions = kQvNoVersion, .inR12 = true},
    QV_RENDER_MODE_ROW(281, kAboveR14),
    {QV_VPORT_SWITCH(ucsSaved), .dxf = 65, .dxfVersions = kAboveR14},
    {QV_MEMBER(origin), .type = QvFieldType::kPoint3d, .dxf = 110, .dxfVersions = kAboveR14, .digits = kVectorDigits,
     .dwg = kQvDwgPlain, .dwgVersions = kAboveR14, .dwgPlace = 18,
     .hand = {.writeDwg = writeDwgUcs, .readDwg = readDwgUcs}},
    {QV_MEMBER(xAxis), .type = QvFieldType::kVector3d, .dxf = 111, .dxfVersions = kAboveR14, .digits = kVectorDigits},
    {QV_MEMBER(yAxis), .type = QvFieldType::kVector3d, .dxf = 112, .dxfVersions = kAboveR14, .digits = kVectorDigits},
    {QV_MEMBER(namedUcsId), .type = QvFieldType::kId, .dxf = 345, .dxfVersions = kAboveR14,
     .dxfWrite = QvDxfWrite::kUnlessDefault},
    {QV_MEMBER(baseUcsId), .type = QvFieldType::kId, .dxf = 346, .dxfVersions = kAboveR14,
     .hand = {.writeDxf = writeDxfBase}},
    {QV_MEMBER(orthoType), .type = QvFieldType::kInt16, .dxf = 79, .dxfVersions = kAboveR14},
    {QV_MEMBER(elevation), .type = QvFieldType::kReal, .dxf = 146, .dxfVersions = kAboveR14},
    {QV_MEMBER(backgroundId), .type = QvFieldType::kId, .dxf = 332, .dxfVersions = kAboveR2004,
     .dxfWrite = QvDxfWrite::kUnlessDefault},
    {QV_MEMBER(visualStyleId), .type = QvFieldType::kId, .dxf = 348, .dxfVersions = kAboveR2004,
     .dxfWrite = QvDxfWrite::kUnlessDefault},
    {QV_MEMBER(gridFlags), .type = QvFieldType::kInt16, .dxf = 60, .dxfVersions = kAboveR2004, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR2004, .dwgPlace = 19},
    {QV_MEMBER(gridMajor), .type = QvFieldType::kInt16, .dxf = 61, .dxfVersions = kAboveR2004, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR2004, .dwgPlace = 20},
    {QV_MEMBER(defaultLightingOn), .type = QvFieldType::kBool, .dxf = 292, .dxfVersions = kAboveR2004},
    {QV_MEMBER(defaultLightingType), .type = QvFieldType::kUInt8, .dxf = 282, .dxfVersions = kAboveR2004,
     .hand = {.writeDxf = writeDxfLightingType, .readDxf = readDxfLightingType}},
    {QV_MEMBER(brightness), .type = QvFieldType::kReal, .dxf = 141, .dxfVersions = kAboveR2004},
    {QV_MEMBER(contrast), .type = QvFieldType::kReal, .dxf = 142, .dxfVersions = kAboveR2004},
    {QV_MEMBER(ambientColor), .type = QvFieldType::kColour, .dxf = 63, .dxfVersions = kAboveR2004},
    {QV_MEMBER(sunId), .type = QvFieldType::kId, .dxf = 361, .dxfVersions = kAboveR2004,
     .dxfWrite = QvDxfWrite::kUnlessDefault},
    // DWG items of their own: the flags DXF files as 16-bit groups, the snap angle and base after
    // version 26.
    {.member = "ucsFollow", .dwg = kQvDwgPlain, .dwgPlace = 3,
     .hand = {.writeDwg = writeDwgUcsFollow, .readDwg = readDwgUcsFollow}},
    {QV_MEMBER(fastZoom), .type = QvFieldType::kBool, .dwg = kQvDwgPlain, .dwgPlace = 5},
    {QV_MEMBER(iconOn), .type = QvFieldType::kBool, .dwg = kQvDwgPlain, .dwgPlace = 6},
    {QV_MEMBER(iconAtOrigin), .type = QvFieldType::kBool, .dwg = kQvDwgPlain, .dwgPlace = 7},
    {QV_MEMBER(gridOn), .type = QvFieldType::kBool, .dwg = kQvDwgPlain, .dwgPlace = 8},
    {QV_MEMBER(snapOn), .type = QvFieldType::kBool, .dwg = kQvDwgPlain, .dwgPlace = 10},
    {QV_MEMBER(isometricSnap), .type = QvFieldType::kBool, .dwg = kQvDwgPlain, .dwgPlace = 11},
    {QV_MEMBER(snapAngle), .type = QvFieldType::kReal, .dwg = kQvDwgPlain, .dwgVersions = kAfterSnapGap,
     .dwgPlace = 13},
    {QV_MEMBER(snapBase), .type = QvFieldType::kPoint2d, .dwg = kQvDwgPlain, .dwgVersions = kAfterSnapGap,
     .dwgPlace = 14},
    {QV_MEMBER(iconFlag4), .type = QvFieldType::kBool, .dwg = kQvDwgPlain, .dwgVersions = kAboveR14, .dwgPlace = 16},
    {QV_MEMBER(ucsSaved), .type = QvFieldType::kBool, .dwg = kQvDwgPlain, .dwgVersions = kAboveR14, .dwgPlace = 17},
QV_FIELD_ROWS_END_AFTER(kViewportFields, validateCorners)

// The R12 form: the rows' groups up to the record's end or its extended data, from a UCS not
// saved, then the after-read step.
QvResultCode readDxfR12(const QvFieldRows<Impl>& rows, Context& context, QvDbDxfFiler* filer) {
  context.impl.ucsSaved = false;
  while (!filer->atObjectEnd() && !filer->atExtendedData()) rows.readDxf(context, filer, filer->nextGroupCode());
  rows.finishRead(context, filer);
  return eQvOk;
}

// The symbol table record's part writes the marker (and checks a writing's access); the DXF
// groups of the abstract view are this record's rows.
const QvRowFiling<Impl> kViewportFiling{.rows = kViewportFields,
                                        .marker = u"AcDbViewportTableRecord",
                                        .writesMarker = false,
                                        .readDxfR12By = readDxfR12};

}  // namespace

#undef QV_VPORT_SWITCH

const QvFieldRows<QvDbViewportTableRecordImpl>& qvViewportFields() { return kViewportFields; }

QV_ROW_FILING_DWG(QvDbViewportTableRecord, QvDbAbstractViewTableRecord, viewportImpl, kViewportFiling)
QV_ROW_FILING_DXF(QvDbViewportTableRecord, QvDbSymbolTableRecord, viewportImpl, kViewportFiling)

QV_ROW_FILING_R12(QvDbViewportTableRecord, QvDbSymbolTableRecord, viewportImpl, kViewportFiling)
