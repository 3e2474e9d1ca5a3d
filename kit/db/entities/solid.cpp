#include "kit/db/entities/solid.h"

#include <cmath>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/dxf_r12_record.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

// Registered as plain entities: a solid is not a trace for casts, only in its code.
QV_RX_DEFINE_MEMBERS(QvDbTrace, QvDbEntity, QvDbTrace::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbTrace, QvDbTraceImpl)
QV_RX_DEFINE_MEMBERS(QvDbSolid, QvDbEntity, QvDbSolid::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbSolid, QvDbSolidImpl)

namespace {

using Impl = QvDbTraceImpl;
using Context = QvFieldContext<Impl>;

constexpr double kZeroLength = 1e-10;
constexpr int kNormalPrecision = 16;
constexpr unsigned kCorners = 4;
const char16_t kTraceMarker[] = u"AcDbTrace";

// The oldest R12 versions write the stored corners as they stand, in 2D at corner 0's z (the
// elevation); the others write them in the object coordinate system.
bool flatR12(const Context& context, const QvDbDxfFiler* filer) {
  return context.r12 && qvDxfR12WritesFlatPoints(filer);
}

// DWG: the elevation (corner 0's z in the plane) and the four corners in 2D.
void writeDwgCorners(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeDouble(impl.cornerInPlane(0).z);
  for (unsigned i = 0; i < kCorners; ++i) {
    const QvGePoint3d corner = impl.cornerInPlane(i);
    filer->writePoint2d(QvGePoint2d(corner.x, corner.y));
  }
}
void readDwgCorners(Context& context, QvDbDwgFiler* filer) {
  const double elevation = filer->readDouble();
  for (QvGePoint3d& corner : context.impl.corners) {
    const QvGePoint2d read = filer->readPoint2d();
    corner = QvGePoint3d(read.x, read.y, elevation);
  }
}

template <unsigned index>
void writeDxfCorner(const Context& context, QvDbDxfFiler* filer, int group) {
  const QvGePoint3d& stored = context.impl.corners[index];
  if (flatR12(context, filer)) {
    filer->writePoint2d(group, QvGePoint2d(stored.x, stored.y));
  } else {
    filer->writePoint3d(group, context.impl.cornerInPlane(index));
  }
}
// Every corner lies at corner 0's elevation.
template <unsigned index>
bool readDxfCorner(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  QvGePoint3d& corner = context.impl.corners[index];
  corner = filer->readPoint3d();
  if (index != 0) corner.z = context.impl.corners[0].z;
  return true;
}
void writeElevation(const Context& context, QvDbDxfFiler* filer, int group) {
  if (flatR12(context, filer)) filer->writeDoubleOpt(group, context.impl.corners[0].z, 0.0);
}
void cornersToWorld(Context& context, QvDbFiler*) { context.impl.cornersToWorld(); }

// The row of corner index: DXF group 10 + index, filed in DWG with the others.
template <unsigned index>
constexpr QvFieldRow<Impl> cornerRow(const char* member) {
  return {.member = member,
          .dxf = 10 + int(index),
          .inR12 = true,
          .dump = 1 + int(index),
          .hand = {.writeDxf = writeDxfCorner<index>, .readDxf = readDxfCorner<index>}};
}

// DXF order: the corners, thickness, normal (the R12 form: thickness, then the elevation and
// the corners in 2D or the corners and the normal). DWG order: thickness, elevation and
// corners, extrusion.
QV_FIELD_ROWS_BEGIN(QvDbTraceImpl)
    {.member = "elevation", .dxf = 38, .inR12 = true, .hand = {.writeDxf = writeElevation}},
    cornerRow<0>("corner0"),
    cornerRow<1>("corner1"),
    cornerRow<2>("corner2"),
    cornerRow<3>("corner3"),
    {.member = "corners", .dwg = kQvDwgPlain, .dwgPlace = 2,
     .hand = {.writeDwg = writeDwgCorners, .readDwg = readDwgCorners}},
    {QV_MEMBER_STORED(thicknessValue, storeThickness), .type = QvFieldType::kThickness, .dxf = 39,
     .dxfWrite = QvDxfWrite::kUnlessDefault, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 1,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(normal), .type = QvFieldType::kNormal, .dxf = 210, .digits = kNormalPrecision, .flatInR12 = true,
     .dwg = kQvDwgExtrusion, .dwgPlace = 3, .hand = {.writeDxf = qvWriteNormalRow<Impl>}},
QV_FIELD_ROWS_END_AFTER(kTraceFields, cornersToWorld)

// The R12 form's corners in the plane of the normal, at the elevation when there is one.
void placeR12Corners(Context& context, const QvDxfR12Coordinates& read, QvDbDxfFiler* filer) {
  Impl& impl = context.impl;
  impl.normal = read.normalOr(impl.normal, filer->auditRecord(), context.recordId());
  for (unsigned i = 0; i < kCorners; ++i) {
    impl.corners[i] = read.point(int(i));
    if (read.hasElevation()) impl.corners[i].z = read.elevation;
  }
  impl.cornersToWorld();
}

const QvRowFiling<Impl> kTraceFiling{
    .rows = kTraceFields,
    .marker = kTraceMarker,
    .others = qvReadEntityGroup<Impl>,
    .r12Order = {"thicknessValue", "elevation", "corner0", "corner1", "corner2", "corner3", "normal"},
    .readDxfR12By = qvReadDxfR12Rows<Impl, placeR12Corners>};

}  // namespace

const QvFieldRows<QvDbTraceImpl>& qvTraceFields() { return kTraceFields; }

// ---- the record

QvResultCode QvDbTraceImpl::transformGeometry(const QvGeTransform3d& matrix) {
  QvDb2dEntityImpl::transformGeometry(matrix);
  for (QvGePoint3d& corner : corners) corner.applyTransform(matrix);
  return eQvOk;
}

QvGePoint3d QvDbTraceImpl::cornerInPlane(unsigned index) const {
  if (index >= kCorners) qvRaiseInvalidIndex();
  return worldToPlane(corners[index]);
}

void QvDbTraceImpl::cornersToWorld() {
  for (QvGePoint3d& corner : corners) corner = planeToWorld(corner);
}

// ---- access

QvGePoint3d QvDbTrace::pointAt(unsigned index) const {
  requireReadAccess();
  if (index >= kCorners) qvRaiseInvalidIndex();
  return traceImpl()->corners[index];
}
void QvDbTrace::assignPointAt(unsigned index, const QvGePoint3d& point) {
  if (index >= kCorners) qvRaiseInvalidIndex();
  qvRequireFinitePoint(point);
  requireWriteAccess();
  traceImpl()->corners[index] = point;
}
QV_ROW_GETTER(QvDbTrace, QvDbTraceImpl, traceImpl, normal, normal)
void QvDbTrace::assignNormal(const QvGeVector3d& normal) {
  requireWriteAccess();
  traceImpl()->assignNormal(normal);
}
QV_ROW_GETTER(QvDbTrace, QvDbTraceImpl, traceImpl, thicknessValue, thickness)
QV_ROW_SETTER(QvDbTrace, QvDbTraceImpl, traceImpl, kTraceFields, thicknessValue, assignThickness)

QvResultCode QvDbTrace::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  const QvResultCode code = traceImpl()->transformGeometry(matrix);
  if (code == eQvOk) transformXData(matrix);
  return code;
}

QvResultCode QvDbTrace::computeExtents(QvGeExtents3d& extents) const {
  requireReadAccess();
  const QvDbTraceImpl& impl = *traceImpl();
  extents = QvGeExtents3d(QvGePoint3d(1e20, 1e20, 1e20), QvGePoint3d(-1e20, -1e20, -1e20));
  const QvGeVector3d shift = impl.normal * impl.thicknessValue;
  for (const QvGePoint3d& corner : impl.corners) {
    extents.addPoint(corner);
    if (std::abs(impl.thicknessValue) > kZeroLength) extents.addPoint(corner + shift);
  }
  return eQvOk;
}

// ---- filing

QV_ROW_FILING(QvDbTrace, QvDbEntity, traceImpl, kTraceFiling)
QV_ROW_FILING_R12(QvDbTrace, QvDbEntity, traceImpl, kTraceFiling)

