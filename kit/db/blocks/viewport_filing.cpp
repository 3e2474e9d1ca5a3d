// The viewport's own part of a DWG record in every version the kit reads and writes, of a DXF
// record of R13 and later, and of an R12 record: one list of rows.
#include <algorithm>
#include <cstdint>

#include "kit/db/blocks/block_messages.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

using Impl = QvDbViewportImpl;
using Context = QvFieldContext<Impl>;

// The parts of the record by version: up to R14 the rectangle alone (R13 DXF opens it with
// the status too); after R14 the view, snap, grid, frozen layers and UCS; after R2000 the
// shade-plot mode; after R2004 the grid major and the render links. Version 26 files no snap
// angle and base in DWG.
constexpr QvFieldVersions kUpToR13{-1, kQvDwgVersionR13};
constexpr QvFieldVersions kUpToR14{-1, kQvDwgVersionR14};
constexpr QvFieldVersions kAboveR14{kQvDwgVersionR14};
constexpr QvFieldVersions kR2000Versions{kQvDwgVersionR14, kQvDwgVersionR2000};  // above R14 up to R2000
constexpr QvFieldVersions kAboveR2000{kQvDwgVersionR2000};
constexpr QvFieldVersions kAboveR2004{kQvDwgVersionR2004};
constexpr QvFieldVersions kBeforeSnapGap{kQvDwgVersionR14, kQvDwgVersionR2004};
constexpr QvFieldVersions kAfterSnapGap{kQvDwgVersionR2007Early};
constexpr std::uint8_t kLastRenderMode = 6;
constexpr std::uint32_t kFrozenSlice = 65535;
constexpr int kUcsDigits = 16;
const char16_t kViewportMarker[] = u"AcDbViewport";

const QvDbViewport& viewportOf(const Context& context) { return *static_cast<const QvDbViewport*>(context.record); }

// The header record goes only with viewports of the current paper space block (into a file;
// other filers take it as it is).
QvDbObjectId headerRecordToWrite(const Impl& impl) {
  QvDbDatabase* database = impl.database();
  if (database == nullptr) return QvDbObjectId();
  try {
    return impl.ownerIdOfStub() == database->paperSpaceId() ? impl.vxRecord : QvDbObjectId();
  } catch (const QvError&) {
    return QvDbObjectId();
  }
}
void writeDwgHeaderRecord(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeHardPointer(filer->filerKind() == kQvFileFiler ? headerRecordToWrite(impl) : impl.vxRecord);
}

// The frozen layers: a count and the references in DWG (a file leaves erased layers out and
// drops null ones read), a group per live layer in DXF (null ones read are dropped).
template <QvDbReferenceType kind>
void writeDwgFrozenLayers(Impl& impl, QvDbDwgFiler* filer) {
  std::vector<QvDbObjectId> written;
  for (const QvDbObjectId& layer : impl.frozenLayers)
    if (filer->filerKind() != kQvFileFiler || !layer.isErased()) written.push_back(layer);
  filer->writeInt32(std::int32_t(written.size()));
  for (const QvDbObjectId& layer : written) {
    if (kind == kQvSoftPointerRef)
      filer->writeSoftPointer(layer);
    else
      filer->writeHardPointer(layer);
  }
}
// A count larger than the units left (each reference takes at least one) is damage (83);
// the list grows in slices.
template <QvDbReferenceType kind>
void readDwgFrozenLayers(Context& context, QvDbDwgFiler* filer) {
  std::vector<QvDbObjectId>& layers = context.impl.frozenLayers;
  const std::int32_t count = filer->readInt32();
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  const bool file = filer->filerKind() == kQvFileFiler;
  for (std::int32_t at = 0; at < count; ++at) {
    if (layers.size() == layers.capacity())
      layers.reserve(layers.size() + std::min<std::size_t>(kFrozenSlice, std::size_t(count - at)));
    const QvDbObjectId layer = kind == kQvSoftPointerRef ? filer->readSoftPointer() : filer->readHardPointer();
    if (!file || !layer.isNull()) layers.push_back(layer);
  }
}
void writeDxfFrozenLayers(const Context& context, QvDbDxfFiler* filer, int group) {
  for (const QvDbObjectId& layer : context.impl.frozenLayers)
    if (!layer.isErased()) filer->writeObjectId(group, layer);
}
bool readDxfFrozenLayer(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  if (const QvDbObjectId layer = filer->readObjectId(); !layer.isNull()) context.impl.frozenLayers.push_back(layer);
  return true;
}

// A viewport in a paper layout's block that no layout holds (a further layout an R12 file keeps
// as a block) has no layout to give its status and number.
bool standsInNoLayout(const QvDbViewport& viewport) {
  return !qvLayoutOfViewport(viewport) && qvIsPaperLayoutBlockName(qvRecordNameOfId(viewport.ownerId()));
}

// The status and number DXF gives are the layout's (read, they are kept as loaded); a viewport
// standing in no layout gives those it was read with (0 when it was not read from DXF).
std::int16_t statusToFile(const Context& context) {
  const QvDbViewport& viewport = viewportOf(context);
  return standsInNoLayout(viewport) ? std::max<std::int16_t>(context.impl.loadedStatus, 0) : viewport.viewportStatus();
}
std::int16_t numberToFile(const Context& context) {
  const QvDbViewport& viewport = viewportOf(context);
  return standsInNoLayout(viewport) ? std::max<std::int16_t>(context.impl.loadedNumber, 0) : viewport.number();
}
void writeDxfStatus(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt16(group, statusToFile(context));
}
void writeDxfStatusUnlessOff(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt16Opt(group, statusToFile(context), 0);
}
void writeDxfNumber(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt16(group, numberToFile(context));
}

// The spacings are 2D vectors, written as points in DXF.
template <QvGeVector2d Impl::*spacing>
void writeDxfSpacing(const Context& context, QvDbDxfFiler* filer, int group) {
  const QvGeVector2d& value = context.impl.*spacing;
  filer->writePoint2d(group, QvGePoint2d(value.x, value.y));
}

// A render mode read above the last is taken as 0.
QvFieldValue renderModeOf(Impl& impl) { return qvFieldValueOf(impl.renderMode); }
void storeRenderMode(Context& context, QvFieldValue value, const QvDbFiler*) {
  const std::uint32_t mode = std::uint32_t(value.integer);
  context.impl.renderMode = mode > kLastRenderMode ? 0 : std::uint8_t(mode);
}

// A rectangle read with damaged values is reset and reported.
void resetDamagedRectangle(Context& context, QvDbFiler* filer) {
  const int reset = context.impl.resetDamagedRectangle();
  QvAuditInfo* info = filer->auditRecord();
  if (reset == 0 || info == nullptr) return;
  const QvDbViewport& viewport = viewportOf(context);
  QvDbHostAppServices* services = viewport.database() != nullptr ? viewport.database()->appServices() : nullptr;
  info->countErrorsFound(reset);
  info->countErrorsFixed(reset);
  info->printObjectError(&viewport, qvAuditMessage(services, eQvBorderWidthText, 0.0),
                         qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvSetToRealText, 1.0));
}

// DXF order as listed (the R12 form: the rectangle, the status and the number); DWG order:
// the place column.
QV_FIELD_ROWS_BEGIN(Impl)
    {QV_MEMBER(loadedStatus), .type = QvFieldType::kInt16, .dxf = 68, .dxfVersions = kUpToR13,
     .hand = {.writeDxf = writeDxfStatus}},
    {QV_MEMBER(center), .type = QvFieldType::kPoint3d, .dxf = 10, .inR12 = true, .flatInR12 = true, .dwg = kQvDwgPlain,
     .dwgPlace = 1},
    {QV_MEMBER(width), .type = QvFieldType::kReal, .dxf = 40, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 2},
    {QV_MEMBER(height), .type = QvFieldType::kReal, .dxf = 41, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 3},
    {QV_MEMBER(loadedStatus), .type = QvFieldType::kInt16, .dxf = 68, .dxfVersions = kUpToR14, .inR12 = true,
     .hand = {.writeDxf = writeDxfStatus}},
    {QV_MEMBER(loadedStatus), .type = QvFieldType::kInt16, .dxf = 68, .dxfVersions = kAboveR14,
     .hand = {.writeDxf = writeDxfStatusUnlessOff}},
    {QV_MEMBER(loadedNumber), .type = QvFieldType::kInt16, .dxf = 69, .inR12 = true,
     .hand = {.writeDxf = writeDxfNumber}},
    {QV_MEMBER(vxRecord), .type = QvFieldType::kId, .dwg = kQvDwgPlain, .dwgVersions = kUpToR14, .dwgPlace = 4,
     .hand = {.writeDwg = writeDwgHeaderRecord}},
    {QV_MEMBER(viewCenter), .type = QvFieldType::kPoint2d, .dxf = 12, .dxfVersions = kAboveR14, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR14, .dwgPlace = 13},
    {QV_MEMBER(snapBase), .type = QvFieldType::kPoint2d, .dxf = 13, .dxfVersions = kAboveR14, .dwg = kQvDwgPlain,
     .dwgVersions = kBeforeSnapGap, .dwgPlace = 14},
    {QV_MEMBER(snapBase), .type = QvFieldType::kPoint2d, .dwg = kQvDwgPlain, .dwgVersions = kAfterSnapGap,
     .dwgPlace = 14},
    {QV_MEMBER(snapSpacing), .type = QvFieldType::kVector2d, .dxf = 14, .dxfVersions = kAboveR14, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR14, .dwgPlace = 15, .hand = {.writeDxf = writeDxfSpacing<&Impl::snapSpacing>}},
    {QV_MEMBER(gridSpacing), .type = QvFieldType::kVector2d, .dxf = 15, .dxfVersions = kAboveR14, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR14, .dwgPlace = 16, .hand = {.writeDxf = writeDxfSpacing<&Impl::gridSpacing>}},
    {QV_MEMBER(viewDirection), .type = QvFieldType::kVector3d, .dxf = 16, .dxfVersions = kAboveR14,
     .dwg = kQvDwgPlain, .dwgVersions = kAboveR14, .dwgPlace = 6},
    {QV_MEMBER(viewTarget), .type = QvFieldType::kPoint3d, .dxf = 17, .dxfVersions = kAboveR14, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR14, .dwgPlace = 5},
    {QV_MEMBER(lensLength), .type = QvFieldType::kReal, .dxf = 42, .dxfVersions = kAboveR14, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR14, .dwgPlace = 9},
    {QV_MEMBER(frontClip), .type = QvFieldType::kReal, .dxf = 43, .dxfVersions = kAboveR14, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR14, .dwgPlace = 10},
    {QV_MEMBER(backClip), .type = QvFieldType::kReal, .dxf = 44, .dxfVersions = kAboveR14, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR14, .dwgPlace = 11},
    {QV_MEMBER(viewHeight), .type = QvFieldType::kReal, .dxf = 45, .dxfVersions = kAboveR14, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR14, .dwgPlace = 8},
    {QV_MEMBER(snapAngle), .type = QvFieldType::kAngle, .dxf = 50, .dxfVersions = kAboveR14, .dwg = kQvDwgPlain,
     .dwgVersions = kBeforeSnapGap, .dwgPlace = 12},
    {QV_MEMBER(snapAngle), .type = QvFieldType::kAngle, .dwg = kQvDwgPlain, .dwgVersions = kAfterSnapGap,
     .dwgPlace = 12},
    {QV_MEMBER(twistAngle), .type = QvFieldType::kAngle, .dxf = 51, .dxfVersions = kAboveR14, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR14, .dwgPlace = 7},
    {QV_MEMBER(circleZoomPercent), .type = QvFieldType::kInt16, .dxf = 72, .dxfVersions = kAboveR14,
     .dwg = kQvDwgPlain, .dwgVersions = kAboveR14, .dwgPlace = 17},
    {.member = "frozenLayers", .dxf = 341, .dxfVersions = kR2000Versions, .dwg = kQvDwgPlain,
     .dwgVersions = kR2000Versions, .dwgPlace = 19,
     .hand = {writeDwgFrozenLayers<kQvHardPointerRef>, readDwgFrozenLayers<kQvHardPointerRef>, writeDxfFrozenLayers,
              readDxfFrozenLayer}},
    {.member = "frozenLayers", .dxf = 331, .dxfVersions = kAboveR2000, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR2000, .dwgPlace = 19,
     .hand = {writeDwgFrozenLayers<kQvSoftPointerRef>, readDwgFrozenLayers<kQvSoftPointerRef>, writeDxfFrozenLayers,
              readDxfFrozenLayer}},
    {QV_MEMBER(flags), .type = QvFieldType::kInt32, .dxf = 90, .dxfVersions = kAboveR14, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR14, .dwgPlace = 24},
    {QV_MEMBER(clipEntity), .type = QvFieldType::kId, .dxf = 340, .dxfVersions = kAboveR14,
     .dxfWrite = QvDxfWrite::kUnlessDefault, .dwg = kQvDwgPlain, .dwgVersions = kAboveR14, .dwgPlace = 20},
    {QV_MEMBER(vxRecord), .type = QvFieldType::kId, .dwg = kQvDwgPlain, .dwgVersions = kR2000Versions, .dwgPlace = 21,
     .hand = {.writeDwg = writeDwgHeaderRecord}},
    {QV_MEMBER(plotStyleSheet), .type = QvFieldType::kText, .dxf = 1, .dxfVersions = kAboveR14, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR14, .dwgPlace = 25},
    {.member = "renderMode", .get = renderModeOf, .set = storeRenderMode, .type = QvFieldType::kUInt8, .dxf = 281,
     .dxfVersions = kAboveR14, .dwg = kQvDwgPlain, .dwgVersions = kAboveR14, .dwgPlace = 26},
    {QV_MEMBER(ucsPerViewport), .type = QvFieldType::kInt16, .dxf = 71, .dxfVersions = kAboveR14, .dwg = kQvDwgFlag,
     .dwgVersions = kAboveR14, .dwgPlace = 28},
    {QV_MEMBER(ucsIconAtUcsOrigin), .type = QvFieldType::kInt16, .dxf = 74, .dxfVersions = kAboveR14,
     .dwg = kQvDwgFlag, .dwgVersions = kAboveR14, .dwgPlace = 27},
    {QV_MEMBER(ucsOrigin), .type = QvFieldType::kPoint3d, .dxf = 110, .dxfVersions = kAboveR14, .digits = kUcsDigits,
     .dwg = kQvDwgPlain, .dwgVersions = kAboveR14, .dwgPlace = 29},
    {QV_MEMBER(ucsXAxis), .type = QvFieldType::kVector3d, .dxf = 111, .dxfVersions = kAboveR14,
     .digits = kUcsDigits, .dwg = kQvDwgPlain, .dwgVersions = kAboveR14, .dwgPlace = 30},
    {QV_MEMBER(ucsYAxis), .type = QvFieldType::kVector3d, .dxf = 112, .dxfVersions = kAboveR14,
     .digits = kUcsDigits, .dwg = kQvDwgPlain, .dwgVersions = kAboveR14, .dwgPlace = 31},
    {QV_MEMBER(namedUcs), .type = QvFieldType::kId, .dxf = 345, .dxfVersions = kAboveR14,
     .dxfWrite = QvDxfWrite::kUnlessDefault, .dwg = kQvDwgPlain, .dwgVersions = kAboveR14, .dwgPlace = 22},
    {QV_MEMBER(baseUcs), .type = QvFieldType::kId, .dxf = 346, .dxfVersions = kAboveR14,
     .dxfWrite = QvDxfWrite::kUnlessDefault, .dwg = kQvDwgPlain, .dwgVersions = kAboveR14, .dwgPlace = 23},
    {QV_MEMBER(ucsOrthoType), .type = QvFieldType::kInt16, .dxf = 79, .dxfVersions = kAboveR14, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR14, .dwgPlace = 33},
    {QV_MEMBER(ucsElevation), .type = QvFieldType::kReal, .dxf = 146, .dxfVersions = kAboveR14,
     .digits = kUcsDigits, .dwg = kQvDwgPlain, .dwgVersions = kAboveR14, .dwgPlace = 32},
    {QV_MEMBER(shadePlotMode), .type = QvFieldType::kInt16, .dxf = 170, .dxfVersions = kAboveR2000,
     .dwg = kQvDwgPlain, .dwgVersions = kAboveR2000, .dwgPlace = 34},
    {QV_MEMBER(gridMajor), .type = QvFieldType::kInt16, .dxf = 61, .dxfVersions = kAboveR2004, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR2004, .dwgPlace = 18},
    {QV_MEMBER(background), .type = QvFieldType::kId, .reference = kQvSoftPointerRef, .dxf = 332,
     .dxfVersions = kAboveR2004, .dxfWrite = QvDxfWrite::kUnlessDefault, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR2004, .dwgPlace = 35},
    {QV_MEMBER(shadePlotObject), .type = QvFieldType::kId, .reference = kQvSoftPointerRef, .dxf = 333,
     .dxfVersions = kAboveR2004, .dxfWrite = QvDxfWrite::kUnlessDefault, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR2004, .dwgPlace = 37},
    {QV_MEMBER(visualStyle), .type = QvFieldType::kId, .dxf = 348, .dxfVersions = kAboveR2004,
     .dxfWrite = QvDxfWrite::kUnlessDefault, .dwg = kQvDwgPlain, .dwgVersions = kAboveR2004, .dwgPlace = 36},
    {QV_MEMBER(defaultLighting), .type = QvFieldType::kBool, .dxf = 292, .dxfVersions = kAboveR2004,
     .dwg = kQvDwgPlain, .dwgVersions = kAboveR2004, .dwgPlace = 38},
    {QV_MEMBER(defaultLightingType), .type = QvFieldType::kUInt8, .dxf = 282, .dxfVersions = kAboveR2004,
     .dwg = kQvDwgPlain, .dwgVersions = kAboveR2004, .dwgPlace = 39},
    {QV_MEMBER(brightness), .type = QvFieldType::kReal, .dxf = 141, .dxfVersions = kAboveR2004, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR2004, .dwgPlace = 40},
    {QV_MEMBER(contrast), .type = QvFieldType::kReal, .dxf = 142, .dxfVersions = kAboveR2004, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR2004, .dwgPlace = 41},
    {QV_MEMBER(ambientLight), .type = QvFieldType::kColour, .dxf = 63, .dxfVersions = kAboveR2004,
     .dwg = kQvDwgPlain, .dwgVersions = kAboveR2004, .dwgPlace = 42},
    {QV_MEMBER(sun), .type = QvFieldType::kId, .reference = kQvHardOwnerRef, .dxf = 361, .dxfVersions = kAboveR2004,
     .dxfWrite = QvDxfWrite::kUnlessDefault, .dwg = kQvDwgPlain, .dwgVersions = kAboveR2004, .dwgPlace = 43},
QV_FIELD_ROWS_END_AFTER(kViewportFields, resetDamagedRectangle)

// A DWG reading starts without frozen layers; a DXF reading also with the loaded status and
// number unknown.
void startDwgRead(Context& context) { context.impl.frozenLayers.clear(); }
void startDxfRead(Context& context) {
  context.impl.frozenLayers.clear();
  context.impl.loadedStatus = -1;
  context.impl.loadedNumber = -1;
}

// An R12 record holds the entity's groups and the viewport's in one run (any group of the
// viewport is taken, whatever its form); the view travels in its extended data, taken after
// the load.
QvResultCode readDxfR12Record(const QvFieldRows<Impl>& rows, Context& r12, QvDbDxfFiler* filer) {
  QvFieldContext<QvDbEntityImpl> common{r12.impl, r12.record, true};
  Context context{r12.impl, r12.record, false};
  startDxfRead(context);
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    if (!qvEntityFields().readDxf(common, filer, code) && !rows.readDxf(context, filer, code)) qvSkipDxfGroup(filer);
  }
  rows.finishRead(context, filer);
  return eQvOk;
}

const QvRowFiling<Impl> kViewportFiling{
    .rows = kViewportFields,
    .marker = kViewportMarker,
    .startDwg = startDwgRead,
    .startDxf = startDxfRead,
    .readDxfR12By = readDxfR12Record};

}  // namespace

int qvViewportGroupOf(const char* member) { return qvRowGroupOf(kViewportFields, member); }

QV_ROW_FILING(QvDbViewport, QvDbEntity, viewportImpl, kViewportFiling)
// The R12 record: the entity's groups, then the viewport's centre, size, status and number (the
// R12 DWG writer takes its record from these groups); the view travels in the extended data
// the save step gave it.
QV_ROW_FILING_R12(QvDbViewport, QvDbEntity, viewportImpl, kViewportFiling)
