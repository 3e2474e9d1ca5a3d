#include "kit/db/symtab/view_table_record.h"

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/symtab/audit_tally.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/rx_class.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/db/symtab/record_rows.h"
#include "kit/db/symtab/view_rows.h"

QV_RX_DEFINE_MEMBERS(QvDbViewTableRecord, QvDbAbstractViewTableRecord,
                     QvDbViewTableRecord::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbViewTableRecord, QvDbViewTableRecordImpl)

namespace {

using Impl = QvDbViewTableRecordImpl;
using Context = QvFieldContext<Impl>;

constexpr double kPaperSpaceLens = 50.0;
constexpr int kVectorDigits = 16;
constexpr QvFieldVersions kWithTarget{kQvDwgVersionR9};
constexpr QvFieldVersions kWithSun{kQvDwgVersionR2007};
constexpr QvFieldVersions kAboveR14{kQvDwgVersionR14};
constexpr QvFieldVersions kAboveR2004{kQvDwgVersionR2004};

bool hasOddLens(const Impl& impl) {
  return (impl.flags() & Impl::kPaperSpaceView) != 0 && impl.lensLength != kPaperSpaceLens;
}

// The lens a DXF file gets: 50 for a paper-space view, with a warning when it was another.
double lensForDxf(const QvDbViewTableRecord& record) {
  const Impl& impl = *record.namedViewImpl();
  if (!hasOddLens(impl)) return impl.lensLength;
  if (QvDbDatabase* database = record.database(); database != nullptr && database->appServices())
    database->appServices()->warnText(qvAuditMessage(
        database->appServices(), eQvPaperSpaceLensLengthText, impl.name(), impl.lensLength));
  return kPaperSpaceLens;
}

const QvFieldRows<Impl>& viewFields();

void writeLens(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeDouble(group, lensForDxf(*static_cast<const QvDbViewTableRecord*>(context.record)));
}

// The paper-space bit of the flags, a flag of its own in DWG.
void writeDwgPaperSpace(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeBoolean((impl.flags() & Impl::kPaperSpaceView) != 0);
}
void readDwgPaperSpace(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  impl.setFlags(filer->readBoolean() ? std::uint8_t(impl.flags() | Impl::kPaperSpaceView)
                                     : std::uint8_t(impl.flags() & ~Impl::kPaperSpaceView));
}

// The UCS only when saved: in DWG the UCS rows of view records, in DXF the origin (this row's
// group) and then the rows of the rest.
void writeDwgUcs(Impl& impl, QvDbDwgFiler* filer) {
  if (impl.ucsSaved) qvViewUcsFields().writeDwg(impl, filer);
}
void readDwgUcs(Context& context, QvDbDwgFiler* filer) {
  if (!context.impl.ucsSaved) return;
  QvFieldContext<QvDbAbstractViewTableRecordImpl> ucs{context.impl, context.record, false};
  qvViewUcsFields().readDwg(ucs, filer);
}
void writeDxfUcs(const Context& context, QvDbDxfFiler* filer, int group) {
  if (!context.impl.ucsSaved) return;
  filer->writePoint3dOpt(group, context.impl.origin, QvGePoint3d(), kVectorDigits);
  viewFields().writeDxfRows(context, filer, {"xAxis", "yAxis", "orthoType", "elevation", "namedUcsId", "baseUcsId"});
}

// DXF order after the record base: height, centre, width, direction; from version 12 target,
// lens, clip distances, twist, the sun (from 28), the view mode; from R2000 the render mode,
// the UCS-saved flag, above R2004 the camera, background, live section and visual style; the
// UCS when saved (the R12 form: height to view mode). DWG order after the abstract record's
// part: the paper-space bit; from R2000 the UCS-saved flag and the UCS when saved; above
// R2004 camera plottable and live section. Two flags are 16-bit DXF groups: a row for each
// form.
QV_FIELD_ROWS_BEGIN(Impl)
    QV_RECORD_HANDLE_ROW(1),
    QV_RECORD_NAME_ROW,
    QV_RECORD_FLAGS_ROW(5),
    {QV_MEMBER(height), .type = QvFieldType::kReal, .dxf = 40, .inR12 = true, .dump = 3},
    {QV_MEMBER(centre), .type = QvFieldType::kPoint2d, .dxf = 10, .inR12 = true, .dump = 2},
    {QV_MEMBER(width), .type = QvFieldType::kReal, .dxf = 41, .inR12 = true, .dump = 4},
    {QV_MEMBER(direction), .type = QvFieldType::kVector3d, .dxf = 11, .inR12 = true},
    {QV_MEMBER(target), .type = QvFieldType::kPoint3d, .dxf = 12, .dxfVersions = kWithTarget, .inR12 = true},
    {QV_MEMBER(lensLength), .type = QvFieldType::kReal, .dxf = 42, .dxfVersions = kWithTarget, .inR12 = true,
     .hand = {.writeDxf = writeLens}},
    {QV_MEMBER(frontClip), .type = QvFieldType::kReal, .dxf = 43, .dxfVersions = kWithTarget, .inR12 = true},
    {QV_MEMBER(backClip), .type = QvFieldType::kReal, .dxf = 44, .dxfVersions = kWithTarget, .inR12 = true},
    {QV_MEMBER(twist), .type = QvFieldType::kAngle, .dxf = 50, .dxfVersions = kWithTarget, .inR12 = true},
    {QV_MEMBER(sunId), .type = QvFieldType::kId, .dxf = 361, .dxfVersions = kWithSun,
     .dxfWrite = QvDxfWrite::kUnlessDefault},
    QV_VIEW_MODE_ROW(71, kWithTarget),
    QV_RENDER_MODE_ROW(281, kAboveR14),
    {QV_MEMBER(ucsSaved), .type = QvFieldType::kInt16, .dxf = 72, .dxfVersions = kAboveR14},
    {QV_MEMBER(cameraPlottable), .type = QvFieldType::kInt16, .dxf = 73, .dxfVersions = kAboveR2004},
    {QV_MEMBER(backgroundId), .type = QvFieldType::kId, .dxf = 332, .dxfVersions = kAboveR2004,
     .dxfWrite = QvDxfWrite::kUnlessDefault},
    {QV_MEMBER(liveSectionId), .type = QvFieldType::kId, .reference = kQvSoftPointerRef, .dxf = 334,
     .dxfVersions = kAboveR2004, .dxfWrite = QvDxfWrite::kUnlessDefault, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR2004, .dwgPlace = 5},
    {QV_MEMBER(visualStyleId), .type = QvFieldType::kId, .dxf = 348, .dxfVersions = kAboveR2004,
     .dxfWrite = QvDxfWrite::kUnlessDefault},
    {QV_MEMBER(origin), .type = QvFieldType::kPoint3d, .dxf = 110, .dxfVersions = kAboveR14, .dwg = kQvDwgPlain,
     .dwgVersions = kAboveR14, .dwgPlace = 3,
     .hand = {.writeDwg = writeDwgUcs, .readDwg = readDwgUcs, .writeDxf = writeDxfUcs}},
    {QV_MEMBER(xAxis), .type = QvFieldType::kVector3d, .dxf = 111, .dxfVersions = kQvNoVersion,
     .dxfWrite = QvDxfWrite::kUnlessDefault, .digits = kVectorDigits, .byDefault = QvFieldValue::of(QvGeVector3d(0, 0, 0))},
    {QV_MEMBER(yAxis), .type = QvFieldType::kVector3d, .dxf = 112, .dxfVersions = kQvNoVersion,
     .dxfWrite = QvDxfWrite::kUnlessDefault, .digits = kVectorDigits, .byDefault = QvFieldValue::of(QvGeVector3d(0, 0, 0))},
    {QV_MEMBER(orthoType), .type = QvFieldType::kInt16, .dxf = 79, .dxfVersions = kQvNoVersion},
    {QV_MEMBER(elevation), .type = QvFieldType::kReal, .dxf = 146, .dxfVersions = kQvNoVersion},
    {QV_MEMBER(namedUcsId), .type = QvFieldType::kId, .dxf = 345, .dxfVersions = kQvNoVersion,
     .dxfWrite = QvDxfWrite::kUnlessDefault},
    {QV_MEMBER(baseUcsId), .type = QvFieldType::kId, .dxf = 346, .dxfVersions = kQvNoVersion,
     .dxfWrite = QvDxfWrite::kUnlessDefault},
    // DWG items of their own.
    {.member = "paperSpace", .dwg = kQvDwgPlain, .dwgPlace = 1,
     .hand = {.writeDwg = writeDwgPaperSpace, .readDwg = readDwgPaperSpace}},
    {QV_MEMBER(ucsSaved), .type = QvFieldType::kBool, .dwg = kQvDwgPlain, .dwgVersions = kAboveR14, .dwgPlace = 2},
    {QV_MEMBER(cameraPlottable), .type = QvFieldType::kBool, .dwg = kQvDwgPlain, .dwgVersions = kAboveR2004,
     .dwgPlace = 4},
QV_FIELD_ROWS_END(kViewFields)

// The symbol table record's part writes the marker; the DXF groups of the abstract view are
// this record's rows. The R12 form writes the groups from target on whatever its version.
const QvRowFiling<Impl> kViewFiling{.rows = kViewFields,
                                    .marker = u"AcDbViewTableRecord",
                                    .writesMarker = false,
                                    .r12Order = {"height", "centre", "width", "direction", "target", "lensLength",
                                                 "frontClip", "backClip", "twist", "viewMode"}};

const QvFieldRows<Impl>& viewFields() { return kViewFields; }

}  // namespace

void Impl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbAbstractViewTableRecordImpl::audit(object, info);
  if (!hasOddLens(*this)) return;
  QvAuditTally tally(object, info);
  QvDbHostAppServices* services = tally.services();
  tally.report(qvAuditMessage(services, eQvLensLengthText, lensLength),
               qvAuditMessage(services, eQvNotRealText, kPaperSpaceLens),
               qvAuditMessage(services, eQvSetToRealText, kPaperSpaceLens));
  if (tally.fixing()) lensLength = kPaperSpaceLens;
  tally.book();
}

const QvFieldRows<QvDbViewTableRecordImpl>& qvViewFields() { return kViewFields; }

QV_ROW_FILING_DWG(QvDbViewTableRecord, QvDbAbstractViewTableRecord, namedViewImpl, kViewFiling)
QV_ROW_FILING_DXF(QvDbViewTableRecord, QvDbSymbolTableRecord, namedViewImpl, kViewFiling)
QV_ROW_FILING_R12(QvDbViewTableRecord, QvDbSymbolTableRecord, namedViewImpl, kViewFiling)
