#include "kit/db/entities/polyline_2d.h"

#include <cmath>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/entities/vertex_2d.h"
#include "kit/rx/result_codes.h"

QV_RX_DEFINE_MEMBERS(QvDb2dPolyline, QvDbCurve, QvDb2dPolyline::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDb2dPolyline, QvDb2dPolylineImpl)

namespace {

using Impl = QvDb2dPolylineImpl;

const char16_t kMarker[] = u"AcDb2dPolyline";
constexpr int kThicknessGroup = 39;
constexpr int kNormalGroup = 210;
constexpr int kLastFlatVersion = 11;
constexpr int kFirstR12ThicknessVersion = 14;
constexpr int kFirstR12CountsVersion = 12;

// The groups the DXF forms share, read into the record; false for others.
bool readPolylineGroup(Impl& impl, QvDbDxfFiler* filer, int code) {
  switch (code) {
    case kThicknessGroup: impl.thicknessValue = filer->readDouble(); return true;
    case QvHeavyGroups::kStartWidth: impl.defaultStartWidth = filer->readDouble(); return true;
    case QvHeavyGroups::kEndWidth: impl.defaultEndWidth = filer->readDouble(); return true;
    case QvHeavyGroups::kFlags: impl.flags = std::uint16_t(filer->readInt16()); return true;
    case QvHeavyGroups::kCurveType: impl.curveType = filer->readInt16(); return true;
    default: return false;
  }
}

void writeWidths(const Impl& impl, QvDbDxfFiler* filer) {
  filer->writeInt16Opt(QvHeavyGroups::kFlags, impl.flags, 0);
  filer->writeDoubleOpt(QvHeavyGroups::kStartWidth, impl.defaultStartWidth, 0.0);
  filer->writeDoubleOpt(QvHeavyGroups::kEndWidth, impl.defaultEndWidth, 0.0);
}

}  // namespace

// ---- the record

bool QvDb2dPolylineImpl::takesVertexClass(const QvRxClass* cls) const {
  return cls != nullptr && cls->isDescendantOf(QvDb2dVertex::staticClass());
}

void QvDb2dPolylineImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvPolylineBaseImpl::audit(object, info);
  qvAuditTwoVertices(*static_cast<QvDbEntity*>(object), *this, info, [](const QvDbEntity* first) {
    QvDb2dVertexPtr made = QvDb2dVertex::newInstance();
    if (auto* vertex = dynamic_cast<const QvDb2dVertex*>(first)) made->assignPosition(vertex->position());
    return QvSmartPtr<QvDbEntity>(made);
  });
}

void QvDb2dPolylineImpl::resolveVertexWidths() {
  vertices.forEachEntity([this](QvDbEntity& entity) {
    auto* vertex = dynamic_cast<QvDb2dVertex*>(&entity);
    if (vertex == nullptr) return;
    QvDb2dVertexImpl& record = *vertex->vertexRecord();
    if (!(record.startWidth >= 0.0)) record.startWidth = defaultStartWidth;
    if (!(record.endWidth >= 0.0)) record.endWidth = defaultEndWidth;
  });
}

// ---- the class

int QvDb2dPolyline::curveKind() const {
  requireReadAccess();
  const Impl& impl = *polylineImpl();
  if (impl.flags & Impl::kCurveFit) return 1;
  if (impl.flags & Impl::kSplineFit) return impl.curveType == 5 ? 2 : 3;
  return 0;
}

void QvDb2dPolyline::assignCurveKind(int kind) {
  requireWriteAccess();
  Impl& impl = *polylineImpl();
  const std::uint16_t others = std::uint16_t(impl.flags & ~(Impl::kCurveFit | Impl::kSplineFit));
  switch (kind) {
    case 0: impl.flags = others; break;
    case 1: impl.flags = others | Impl::kCurveFit; break;
    case 2:
    case 3:
      impl.flags = others | Impl::kSplineFit;
      impl.curveType = kind == 2 ? 5 : 6;
      break;
    default: break;
  }
}

bool QvDb2dPolyline::isClosedCurve() const {
  requireReadAccess();
  return (polylineImpl()->flags & Impl::kClosed) != 0;
}
void QvDb2dPolyline::markClosed() {
  requireWriteAccess();
  polylineImpl()->flags |= Impl::kClosed;
}
void QvDb2dPolyline::markOpen() {
  requireWriteAccess();
  polylineImpl()->flags &= std::uint16_t(~Impl::kClosed);
}
bool QvDb2dPolyline::plinegen() const {
  requireReadAccess();
  return (polylineImpl()->flags & Impl::kPlinegen) != 0;
}
void QvDb2dPolyline::assignPlinegen(bool on) {
  requireWriteAccess();
  Impl& impl = *polylineImpl();
  impl.flags = on ? std::uint16_t(impl.flags | Impl::kPlinegen) : std::uint16_t(impl.flags & ~Impl::kPlinegen);
}
std::uint16_t QvDb2dPolyline::flags() const {
  requireReadAccess();
  return polylineImpl()->flags;
}
std::int16_t QvDb2dPolyline::curveType() const {
  requireReadAccess();
  return polylineImpl()->curveType;
}
double QvDb2dPolyline::elevation() const {
  requireReadAccess();
  return polylineImpl()->elevation;
}
void QvDb2dPolyline::assignElevation(double elevation) {
  qvRequireFiniteValue(elevation);
  requireWriteAccess();
  polylineImpl()->elevation = elevation;
}
double QvDb2dPolyline::defaultStartWidth() const {
  requireReadAccess();
  return polylineImpl()->defaultStartWidth;
}
double QvDb2dPolyline::defaultEndWidth() const {
  requireReadAccess();
  return polylineImpl()->defaultEndWidth;
}
void QvDb2dPolyline::assignDefaultWidths(double startWidth, double endWidth) {
  qvRequireFiniteValue(startWidth);
  qvRequireFiniteValue(endWidth);
  requireWriteAccess();
  polylineImpl()->defaultStartWidth = startWidth;
  polylineImpl()->defaultEndWidth = endWidth;
}
double QvDb2dPolyline::thickness() const {
  requireReadAccess();
  return polylineImpl()->thicknessValue;
}
void QvDb2dPolyline::assignThickness(double thickness) {
  qvRequireFiniteValue(thickness);
  requireWriteAccess();
  polylineImpl()->thicknessValue = thickness;
}
QvGeVector3d QvDb2dPolyline::normal() const {
  requireReadAccess();
  return polylineImpl()->normal;
}
void QvDb2dPolyline::assignNormal(const QvGeVector3d& normal) {
  requireWriteAccess();
  polylineImpl()->QvDb2dEntityImpl::assignNormal(normal);
}

QvGePoint3d QvDb2dPolyline::worldPointOfVertex(const QvDb2dVertex& vertex) const {
  requireReadAccess();
  const QvGePoint3d position = vertex.position();
  return polylineImpl()->planeToWorld(QvGePoint3d(position.x, position.y, polylineImpl()->elevation));
}

// ---- filing

QvResultCode QvDb2dPolyline::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  Impl& impl = *polylineImpl();
  impl.flags = std::uint16_t(filer->readInt16());
  impl.curveType = filer->readInt16();
  impl.defaultStartWidth = filer->readDouble();
  impl.defaultEndWidth = filer->readDouble();
  impl.thicknessValue = qvDwgReadThickness(filer);
  impl.elevation = filer->readDouble();
  impl.normal = qvAuditNormalVector(qvDwgReadExtrusion(filer), filer->auditRecord(), objectId());
  impl.vertices.readDwgTail(filer);
  return eQvOk;
}

QvResultCode QvDb2dPolyline::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  Impl& impl = *polylineImpl();
  filer->writeInt16(std::int16_t(impl.flags));
  filer->writeInt16(impl.curveType);
  filer->writeDouble(impl.defaultStartWidth);
  filer->writeDouble(impl.defaultEndWidth);
  qvDwgWriteThickness(filer, impl.thicknessValue);
  filer->writeDouble(impl.elevation);
  qvDwgWriteExtrusion(filer, impl.normal);
  impl.vertices.writeDwgTail(filer);
  return eQvOk;
}

QvResultCode QvDb2dPolyline::readDxf(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbHeavyPolyline<QvDbCurve>::readDxf(filer); code != eQvOk) return code;
  polylineImpl()->resolveVertexWidths();
  return eQvOk;
}

QvResultCode QvDb2dPolyline::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kMarker)) return eQvOk;
  Impl& impl = *polylineImpl();
  QvFieldContext<QvDbEntityImpl> common{impl, this, false};
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == QvHeavyGroups::kOrigin) impl.elevation = filer->readPoint3d().z;
    else if (code == kNormalGroup) impl.normal = qvAuditNormalVector(filer->readVector3d(), filer->auditRecord(), objectId());
    else if (!readPolylineGroup(impl, filer, code) && !qvReadDroppedHeavyGroup(filer, code) &&
             !qvEntityFields().readDxf(common, filer, code))
      qvSkipDxfGroup(filer);
  }
  return eQvOk;
}

QvResultCode QvDb2dPolyline::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  const Impl& impl = *polylineImpl();
  filer->writeSubclassMarker(kMarker);
  filer->writeInt16(QvHeavyGroups::kEntitiesFollow, 1);
  filer->writePoint3d(QvHeavyGroups::kOrigin, QvGePoint3d(0.0, 0.0, impl.elevation));
  filer->writeDoubleOpt(kThicknessGroup, impl.thicknessValue, 0.0);
  writeWidths(impl, filer);
  qvWriteZeroMeshCounts(filer);
  qvDxfWriteNormal(filer, kNormalGroup, impl.normal);
  filer->writeInt16Opt(QvHeavyGroups::kCurveType, impl.curveType, 0);
  return eQvOk;
}

QvResultCode QvDb2dPolyline::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  Impl& impl = *polylineImpl();
  QvDxfR12Coordinates coordinates;
  QvFieldContext<QvDbEntityImpl> common{impl, this, true};
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    if (!readPolylineGroup(impl, filer, code) && !qvReadDroppedHeavyGroup(filer, code) &&
        !coordinates.take(filer, code) && !qvEntityFields().readDxf(common, filer, code))
      qvSkipDxfGroup(filer);
  }
  impl.normal = coordinates.normalOr(impl.normal, filer->auditRecord(), objectId());
  if (coordinates.zRead[0]) impl.elevation = coordinates.points[0][2];
  else if (coordinates.hasElevation()) impl.elevation = coordinates.elevation;
  return eQvOk;
}

QvResultCode QvDb2dPolyline::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfR12Fields(filer); code != eQvOk) return code;
  const Impl& impl = *polylineImpl();
  const int version = filer->dwgVersion();
  filer->writeInt16(QvHeavyGroups::kEntitiesFollow, 1);
  if (version > kLastFlatVersion) filer->writePoint3d(QvHeavyGroups::kOrigin, QvGePoint3d(0.0, 0.0, impl.elevation));
  if (version >= kFirstR12ThicknessVersion) filer->writeDoubleOpt(kThicknessGroup, impl.thicknessValue, 0.0);
  writeWidths(impl, filer);
  if (version < kFirstR12CountsVersion) return eQvOk;
  qvWriteZeroMeshCounts(filer);
  qvDxfWriteNormal(filer, kNormalGroup, impl.normal);
  filer->writeInt16Opt(QvHeavyGroups::kCurveType, impl.curveType, 0);
  return eQvOk;
}

// ---- geometry

QvResultCode QvDb2dPolyline::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  if (!matrix.isUniformScaledOrthogonal()) return eQvCannotScaleNonUniformly;
  Impl& impl = *polylineImpl();
  const QvGeTransform3d oldPlane = QvGeTransform3d::planeToWorld(impl.normal);
  impl.QvDb2dEntityImpl::transformGeometry(matrix);
  QvGeTransform3d toNewPlane = QvGeTransform3d::worldToPlane(impl.normal);
  toNewPlane.postMultiplyBy(matrix).postMultiplyBy(oldPlane);
  const double scale = matrix.largestAxisScale();
  const bool mirror = matrix.determinant3() < 0.0;
  QvGePoint3d origin(0.0, 0.0, impl.elevation);
  origin.applyTransform(toNewPlane);
  impl.elevation = origin.z;
  impl.vertices.forEachEntity([&](QvDbEntity& entity) {
    auto* vertex = dynamic_cast<QvDb2dVertex*>(&entity);
    if (vertex == nullptr) return;
    QvDb2dVertexImpl& record = *vertex->vertexRecord();
    const double z = record.position.z;
    record.position.z = 0.0;
    record.transformBy(toNewPlane, scale, mirror);
    record.position.z = z;
  });
  transformXData(matrix);
  return eQvOk;
}
