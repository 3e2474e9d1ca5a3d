#include "kit/db/entities/solid.h"

#include <cmath>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

// Registered as plain entities: a solid is not a trace for casts, only in its code.
QV_RX_DEFINE_MEMBERS(QvDbTrace, QvDbEntity, QvDbTrace::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbTrace, QvDbTraceImpl)
QV_RX_DEFINE_MEMBERS(QvDbSolid, QvDbEntity, QvDbSolid::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbSolid, QvDbSolidImpl)

namespace {

constexpr double kZeroLength = 1e-10;
constexpr int kCornerGroup = 10;
constexpr int kThicknessGroup = 39;
constexpr int kElevationGroup = 38;
constexpr int kNormalGroup = 210;
constexpr unsigned kCorners = 4;
const char16_t kTraceMarker[] = u"AcDbTrace";

}  // namespace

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
QvGeVector3d QvDbTrace::normal() const {
  requireReadAccess();
  return traceImpl()->normal;
}
void QvDbTrace::assignNormal(const QvGeVector3d& normal) {
  requireWriteAccess();
  traceImpl()->assignNormal(normal);
}
double QvDbTrace::thickness() const {
  requireReadAccess();
  return traceImpl()->thicknessValue;
}
void QvDbTrace::assignThickness(double thickness) {
  qvRequireFiniteValue(thickness);
  requireWriteAccess();
  traceImpl()->storeThickness(thickness);
}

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

QvResultCode QvDbTrace::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  const QvDbTraceImpl& impl = *traceImpl();
  qvDwgWriteThickness(filer, impl.thicknessValue);
  filer->writeDouble(impl.cornerInPlane(0).z);
  for (unsigned i = 0; i < kCorners; ++i) {
    const QvGePoint3d corner = impl.cornerInPlane(i);
    filer->writePoint2d(QvGePoint2d(corner.x, corner.y));
  }
  qvDwgWriteExtrusion(filer, impl.normal);
  return eQvOk;
}

QvResultCode QvDbTrace::readDwgFields(QvDbDwgFiler* filer) {
  QvDbEntity::readDwgFields(filer);
  QvDbTraceImpl& impl = *traceImpl();
  impl.storeThickness(qvDwgReadThickness(filer));
  const double elevation = filer->readDouble();
  for (QvGePoint3d& corner : impl.corners) {
    const QvGePoint2d read = filer->readPoint2d();
    corner = QvGePoint3d(read.x, read.y, elevation);
  }
  impl.normal = qvAuditNormalVector(qvDwgReadExtrusion(filer), filer->auditRecord(), objectId());
  impl.cornersToWorld();
  return eQvOk;
}

QvResultCode QvDbTrace::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  const QvDbTraceImpl& impl = *traceImpl();
  filer->writeSubclassMarker(kTraceMarker);
  for (unsigned i = 0; i < kCorners; ++i) filer->writePoint3d(kCornerGroup + int(i), impl.cornerInPlane(i));
  filer->writeDoubleOpt(kThicknessGroup, impl.thicknessValue, 0.0);
  qvDxfWriteNormal(filer, kNormalGroup, impl.normal);
  return eQvOk;
}

QvResultCode QvDbTrace::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kTraceMarker)) return eQvOk;
  QvDbTraceImpl& impl = *traceImpl();
  QvFieldContext<QvDbEntityImpl> common{impl, this, false};
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code >= kCornerGroup && code < kCornerGroup + int(kCorners)) {
      QvGePoint3d& corner = impl.corners[unsigned(code - kCornerGroup)];
      corner = filer->readPoint3d();
      // Every corner lies at corner 0's elevation.
      if (code != kCornerGroup) corner.z = impl.corners[0].z;
    } else if (code == kThicknessGroup) {
      impl.storeThickness(filer->readDouble());
    } else if (code == kNormalGroup) {
      impl.normal = qvAuditNormalVector(filer->readVector3d(), filer->auditRecord(), objectId());
    } else if (!qvEntityFields().readDxf(common, filer, code)) {
      qvSkipDxfGroup(filer);
    }
  }
  impl.cornersToWorld();
  return eQvOk;
}

QvResultCode QvDbTrace::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfR12Fields(filer); code != eQvOk) return code;
  const QvDbTraceImpl& impl = *traceImpl();
  filer->writeDoubleOpt(kThicknessGroup, impl.thicknessValue, 0.0);
  if (!qvDxfR12WritesFlatPoints(filer)) {
    for (unsigned i = 0; i < kCorners; ++i) filer->writePoint3d(kCornerGroup + int(i), impl.cornerInPlane(i));
    qvDxfWriteNormal(filer, kNormalGroup, impl.normal);
    return eQvOk;
  }
  // The oldest versions take the stored corners as they stand, at corner 0's z.
  filer->writeDoubleOpt(kElevationGroup, impl.corners[0].z, 0.0);
  for (unsigned i = 0; i < kCorners; ++i)
    filer->writePoint2d(kCornerGroup + int(i), QvGePoint2d(impl.corners[i].x, impl.corners[i].y));
  return eQvOk;
}

QvResultCode QvDbTrace::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  QvDbTraceImpl& impl = *traceImpl();
  QvDxfR12Coordinates coordinates;
  QvFieldContext<QvDbEntityImpl> common{impl, this, true};
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    if (code == kThicknessGroup) {
      impl.storeThickness(filer->readDouble());
    } else if (!coordinates.take(filer, code) && !qvEntityFields().readDxf(common, filer, code)) {
      qvSkipDxfGroup(filer);
    }
  }
  impl.normal = coordinates.normalOr(impl.normal, filer->auditRecord(), objectId());
  for (unsigned i = 0; i < kCorners; ++i) {
    impl.corners[i] = coordinates.point(int(i));
    if (coordinates.hasElevation()) impl.corners[i].z = coordinates.elevation;
  }
  impl.cornersToWorld();
  return eQvOk;
}
