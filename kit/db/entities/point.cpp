#include "kit/db/entities/point.h"

#include <cmath>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/dxf_r12_record.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/rx/common_messages.h"

QV_RX_DEFINE_MEMBERS(QvDbPoint, QvDbEntity, QvDbPoint::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbPoint, QvDbPointImpl)

namespace {

using Impl = QvDbPointImpl;
using Context = QvFieldContext<Impl>;

constexpr double kZeroLength = 1e-10;
constexpr int kNormalPrecision = 16;
const QvGeVector3d kUnitX{1.0, 0.0, 0.0};
const QvGeVector3d kUnitZ{0.0, 0.0, 1.0};

// DXF order: position, thickness, normal, angle; the DWG items in that order too.
QV_FIELD_ROWS_BEGIN(QvDbPointImpl)
    {QV_MEMBER(position), .type = QvFieldType::kPoint3d, .dxf = 10, .dwg = kQvDwgPlain, .dwgPlace = 1, .dump = 1,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER_STORED(thicknessValue, storeThickness), .type = QvFieldType::kThickness, .dxf = 39,
     .dxfWrite = QvDxfWrite::kUnlessDefault, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 2,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(normal), .type = QvFieldType::kNormal, .dxf = 210, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .digits = kNormalPrecision, .dwg = kQvDwgExtrusion, .dwgPlace = 3,
     .byDefault = QvFieldValue::of(QvGeVector3d(0.0, 0.0, 1.0))},
    {QV_MEMBER(xAxisAngle), .type = QvFieldType::kAngle, .dxf = 50, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 4, .accepts = qvFieldIsFinite},
QV_FIELD_ROWS_END(kPointFields)

// The R12 form: 39, the position (with its z whatever the version), 50 and the normal.
// The R12 form's position, its z the elevation when read without one.
void placeR12Position(Context& context, const QvDxfR12Coordinates& read, QvDbDxfFiler* filer) {
  Impl& impl = context.impl;
  impl.normal = read.normalOr(impl.normal, filer->auditRecord(), context.recordId());
  impl.position = read.point(0);
  if (read.hasElevation() && !read.zRead[0]) impl.position.z = read.elevation;
}

const QvRowFiling<Impl> kPointFiling{.rows = kPointFields,
                                     .marker = u"AcDbPoint",
                                     .others = qvReadEntityGroup<Impl>,
                                     .r12Order = {"thicknessValue", "position", "xAxisAngle", "normal"},
                                     .readDxfR12By = qvReadDxfR12Rows<Impl, placeR12Position>};

}  // namespace

const QvFieldRows<QvDbPointImpl>& qvPointFields() { return kPointFields; }

QvResultCode QvDbPointImpl::transformGeometry(const QvGeTransform3d& matrix) {
  position.applyTransform(matrix);
  QvGeVector3d xAxis(std::cos(xAxisAngle), std::sin(xAxisAngle), 0.0);
  xAxis.applyTransform(QvGeTransform3d::planeToWorld(normal));
  QvDb2dEntityImpl::transformGeometry(matrix);
  xAxis.applyTransform(matrix);
  xAxis.applyTransform(QvGeTransform3d::worldToPlane(normal));
  xAxisAngle = kUnitX.angleAroundReference(QvGeVector3d(xAxis.x, xAxis.y, 0.0), kUnitZ);
  return eQvOk;
}

QV_ROW_GETTER(QvDbPoint, QvDbPointImpl, pointImpl, position, position)
QV_ROW_SETTER(QvDbPoint, QvDbPointImpl, pointImpl, kPointFields, position, assignPosition)
QV_ROW_GETTER(QvDbPoint, QvDbPointImpl, pointImpl, normal, normal)
void QvDbPoint::assignNormal(const QvGeVector3d& normal) {
  requireWriteAccess();
  pointImpl()->assignNormal(normal);
}
QV_ROW_GETTER(QvDbPoint, QvDbPointImpl, pointImpl, thicknessValue, thickness)
QV_ROW_SETTER(QvDbPoint, QvDbPointImpl, pointImpl, kPointFields, thicknessValue, assignThickness)
QV_ROW_GETTER(QvDbPoint, QvDbPointImpl, pointImpl, xAxisAngle, xAxisAngle)
QV_ROW_SETTER(QvDbPoint, QvDbPointImpl, pointImpl, kPointFields, xAxisAngle, assignXAxisAngle)

QvResultCode QvDbPoint::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  pointImpl()->transformGeometry(matrix);
  transformXData(matrix);
  return eQvOk;
}

QvResultCode QvDbPoint::computeExtents(QvGeExtents3d& extents) const {
  requireReadAccess();
  const QvDbPointImpl& impl = *pointImpl();
  extents = QvGeExtents3d(impl.position, impl.position);
  if (std::abs(impl.thicknessValue) > kZeroLength) extents.addPoint(impl.position + impl.normal * impl.thicknessValue);
  return eQvOk;
}

QV_ROW_FILING(QvDbPoint, QvDbEntity, pointImpl, kPointFiling)
QV_ROW_FILING_R12(QvDbPoint, QvDbEntity, pointImpl, kPointFiling)

