#include "kit/db/entities/point.h"

#include <cmath>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/field_rows.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/rx/result_codes.h"

QV_RX_DEFINE_MEMBERS(QvDbPoint, QvDbEntity, QvDbPoint::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbPoint, QvDbPointImpl)

namespace {

using Impl = QvDbPointImpl;
using Context = QvFieldContext<Impl>;

constexpr double kZeroLength = 1e-10;
constexpr int kPositionGroup = 10;
constexpr int kThicknessGroup = 39;
constexpr int kAngleGroup = 50;
constexpr int kNormalGroup = 210;
const char16_t kPointMarker[] = u"AcDbPoint";
const QvFieldHand<Impl> kNoHand{};
const QvGeVector3d kUnitX{1.0, 0.0, 0.0};
const QvGeVector3d kUnitZ{0.0, 0.0, 1.0};

void writePosition(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writePoint3d(group, context.impl.position);
}
bool readPosition(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.position = filer->readPoint3d();
  return true;
}

const QvFieldHand<Impl> kPositionHand{nullptr, nullptr, writePosition, readPosition};
const QvFieldHand<Impl> kNormalHand{nullptr, nullptr, qvWriteNormalRow<Impl>, qvReadNormalRow<Impl>};

QV_FIELD_ROWS_BEGIN(QvDbPointImpl)
#define QV_FIELD QV_FIELD_ROW
#define QV_FIELD_HAND QV_FIELD_HAND_ROW
#include "kit/db/entities/point_fields.def"
QV_FIELD_ROWS_END(kPointFields)

}  // namespace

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

QvGePoint3d QvDbPoint::position() const {
  requireReadAccess();
  return pointImpl()->position;
}
void QvDbPoint::assignPosition(const QvGePoint3d& position) {
  qvRequireFinitePoint(position);
  requireWriteAccess();
  pointImpl()->position = position;
}
QvGeVector3d QvDbPoint::normal() const {
  requireReadAccess();
  return pointImpl()->normal;
}
void QvDbPoint::assignNormal(const QvGeVector3d& normal) {
  requireWriteAccess();
  pointImpl()->assignNormal(normal);
}
double QvDbPoint::thickness() const {
  requireReadAccess();
  return pointImpl()->thicknessValue;
}
void QvDbPoint::assignThickness(double thickness) {
  qvRequireFiniteValue(thickness);
  requireWriteAccess();
  pointImpl()->storeThickness(thickness);
}
double QvDbPoint::xAxisAngle() const {
  requireReadAccess();
  return pointImpl()->xAxisAngle;
}
void QvDbPoint::assignXAxisAngle(double angle) {
  qvRequireFiniteValue(angle);
  requireWriteAccess();
  pointImpl()->xAxisAngle = angle;
}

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

QvResultCode QvDbPoint::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  const QvDbPointImpl& impl = *pointImpl();
  filer->writePoint3d(impl.position);
  qvDwgWriteThickness(filer, impl.thicknessValue);
  qvDwgWriteExtrusion(filer, impl.normal);
  filer->writeDouble(impl.xAxisAngle);
  return eQvOk;
}

QvResultCode QvDbPoint::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  QvDbPointImpl& impl = *pointImpl();
  impl.position = filer->readPoint3d();
  impl.storeThickness(qvDwgReadThickness(filer));
  impl.normal = qvAuditNormalVector(qvDwgReadExtrusion(filer), filer->auditRecord(), objectId());
  impl.xAxisAngle = filer->readDouble();
  return eQvOk;
}

QvResultCode QvDbPoint::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  filer->writeSubclassMarker(kPointMarker);
  kPointFields.writeDxf(Context{*pointImpl(), const_cast<QvDbPoint*>(this), false}, filer);
  return eQvOk;
}

QvResultCode QvDbPoint::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kPointMarker)) return eQvOk;
  Context context{*pointImpl(), this, false};
  QvFieldContext<QvDbEntityImpl> common{*pointImpl(), this, false};
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (!kPointFields.readDxf(context, filer, code) && !qvEntityFields().readDxf(common, filer, code))
      qvSkipDxfGroup(filer);
  }
  return eQvOk;
}

// The R12 form: 39, the position (with its z whatever the version), 50 and the normal.
QvResultCode QvDbPoint::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfR12Fields(filer); code != eQvOk) return code;
  const QvDbPointImpl& impl = *pointImpl();
  filer->writeDoubleOpt(kThicknessGroup, impl.thicknessValue, 0.0);
  filer->writePoint3d(kPositionGroup, impl.position);
  filer->writeAngleOpt(kAngleGroup, impl.xAxisAngle, 0.0);
  qvDxfWriteNormal(filer, kNormalGroup, impl.normal);
  return eQvOk;
}

QvResultCode QvDbPoint::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  QvDbPointImpl& impl = *pointImpl();
  QvDxfR12Coordinates coordinates;
  Context own{impl, this, true};
  QvFieldContext<QvDbEntityImpl> common{impl, this, true};
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    if (!coordinates.take(filer, code) && !kPointFields.readDxf(own, filer, code) &&
        !qvEntityFields().readDxf(common, filer, code))
      qvSkipDxfGroup(filer);
  }
  impl.normal = coordinates.normalOr(impl.normal, filer->auditRecord(), objectId());
  impl.position = coordinates.point(0);
  if (coordinates.hasElevation() && !coordinates.zRead[0]) impl.position.z = coordinates.elevation;
  return eQvOk;
}
