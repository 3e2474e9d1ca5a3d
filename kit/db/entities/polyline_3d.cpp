#include "kit/db/entities/polyline_3d.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/entities/vertex_3d.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(QvDb3dPolyline, QvDbCurve, QvDb3dPolyline::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDb3dPolyline, QvDb3dPolylineImpl)
QV_RX_DEFINE_MEMBERS(QvDbPolygonMesh, QvDbEntity, QvDbPolygonMesh::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbPolygonMesh, QvDbPolygonMeshImpl)

namespace {

using Base = QvPolylineBaseImpl;

const char16_t k3dMarker[] = u"AcDb3dPolyline";
const char16_t kMeshMarker[] = u"AcDbPolygonMesh";
constexpr int kNormalGroup = 210;
constexpr int kThicknessGroup = 39;
constexpr int kLastFlatVersion = 11;
constexpr int kFirstCountsVersion = 12;
constexpr std::int16_t kQuadratic = 5;
constexpr std::int16_t kCubic = 6;
constexpr std::uint8_t kQuadraticByte = 1;
constexpr std::uint8_t kCubicByte = 2;
const QvGeVector3d kUnitZ{0.0, 0.0, 1.0};
constexpr int kNormalPrecision = 16;

// Groups a polyline record reads and drops: 40, 41 and 210 besides the counts and 66.
bool readDroppedGroup(QvDbDxfFiler* filer, int code) {
  if (qvReadDroppedHeavyGroup(filer, code)) return true;
  if (code == QvHeavyGroups::kStartWidth || code == QvHeavyGroups::kEndWidth) {
    filer->readDouble();
    return true;
  }
  if (code == kNormalGroup) {
    filer->readVector3d();
    return true;
  }
  return false;
}

// 70 and 75 into the record; false for other groups.
bool readFlagGroup(Base& impl, QvDbDxfFiler* filer, int code) {
  if (code == QvHeavyGroups::kFlags) impl.flags = std::uint16_t(filer->readInt16());
  else if (code == QvHeavyGroups::kCurveType) impl.curveType = filer->readInt16();
  else return false;
  return true;
}

// 71-74 of a mesh into its counts; false for other groups.
bool readMeshCount(QvDbPolygonMeshImpl& impl, QvDbDxfFiler* filer, int code) {
  std::int16_t* const counts[] = {&impl.rowCount, &impl.columnCount, &impl.rowDensity, &impl.columnDensity};
  if (code < QvHeavyGroups::kFirstCount || code > QvHeavyGroups::kLastCount) return false;
  *counts[code - QvHeavyGroups::kFirstCount] = filer->readInt16();
  return true;
}

void writeMeshCounts(const QvDbPolygonMeshImpl& impl, QvDbDxfFiler* filer) {
  const std::int16_t counts[] = {impl.rowCount, impl.columnCount, impl.rowDensity, impl.columnDensity};
  for (int i = 0; i < 4; ++i) filer->writeInt16Opt(QvHeavyGroups::kFirstCount + i, counts[i], 0);
  filer->writeInt16Opt(QvHeavyGroups::kCurveType, impl.curveType, 0);
}

// The own groups of a record until its subclass data (DXF) or the record (R12) ends.
template <class Take>
void readGroups(QvDbEntity& entity, QvDbDxfFiler* filer, bool r12, Take take) {
  QvFieldContext<QvDbEntityImpl> common{*entity.entityImpl(), &entity, r12};
  auto more = [&] { return r12 ? !filer->atObjectEnd() && !filer->atExtendedData() : !filer->atSubclassDataEnd(); };
  while (more()) {
    const int code = filer->nextGroupCode();
    if (!take(code) && !qvEntityFields().readDxf(common, filer, code)) qvSkipDxfGroup(filer);
  }
}

}  // namespace

// ---- 3D polyline

bool QvDb3dPolylineImpl::takesVertexClass(const QvRxClass* cls) const {
  return cls != nullptr && cls->isDescendantOf(QvDb3dPolylineVertex::staticClass());
}

void QvDb3dPolylineImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvPolylineBaseImpl::audit(object, info);
  qvAuditTwoVertices(*static_cast<QvDbEntity*>(object), *this, info, [](const QvDbEntity* first) {
    QvDb3dPolylineVertexPtr made = QvDb3dPolylineVertex::newInstance();
    if (auto* vertex = dynamic_cast<const QvDb3dPolylineVertex*>(first)) made->assignPosition(vertex->position());
    return QvSmartPtr<QvDbEntity>(made);
  });
}

int QvDb3dPolyline::curveKind() const {
  requireReadAccess();
  const Base& impl = *heavyImpl();
  if (!(impl.flags & Base::kSplineFit)) return 0;
  return impl.curveType == kQuadratic ? 1 : impl.curveType == kCubic ? 2 : 0;
}
std::uint16_t QvDb3dPolyline::flags() const {
  requireReadAccess();
  return heavyImpl()->flags;
}
void QvDb3dPolyline::assignFlags(std::uint16_t flags) {
  requireWriteAccess();
  heavyImpl()->flags = flags;
}
std::int16_t QvDb3dPolyline::curveType() const {
  requireReadAccess();
  return heavyImpl()->curveType;
}
void QvDb3dPolyline::assignCurveType(std::int16_t type) {
  requireWriteAccess();
  heavyImpl()->curveType = type;
}
bool QvDb3dPolyline::isClosedCurve() const {
  requireReadAccess();
  return (heavyImpl()->flags & Base::kClosed) != 0;
}
void QvDb3dPolyline::markClosed() {
  requireWriteAccess();
  heavyImpl()->flags |= Base::kClosed;
}
void QvDb3dPolyline::markOpen() {
  requireWriteAccess();
  heavyImpl()->flags &= std::uint16_t(~Base::kClosed);
}

QvResultCode QvDb3dPolyline::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  Base& impl = *heavyImpl();
  const std::uint8_t curve = filer->readUInt8();
  impl.curveType = (curve & kQuadraticByte) ? kQuadratic : (curve & kCubicByte) ? kCubic : 0;
  impl.flags = filer->readUInt8();
  if (impl.curveType != 0) impl.flags |= Base::kSplineFit;
  impl.vertices.readDwgTail(filer);
  return eQvOk;
}

QvResultCode QvDb3dPolyline::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  Base& impl = *heavyImpl();
  filer->writeUInt8(impl.curveType == kQuadratic ? kQuadraticByte : impl.curveType == kCubic ? kCubicByte : 0);
  filer->writeUInt8(std::uint8_t(impl.flags & Base::kClosed));
  impl.vertices.writeDwgTail(filer);
  return eQvOk;
}

QvResultCode QvDb3dPolyline::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (!filer->atSubclassMarker(k3dMarker)) {
    if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
    if (!filer->atSubclassMarker(runtimeClass()->className())) return eQvOk;
  }
  Base& impl = *heavyImpl();
  readGroups(*this, filer, false, [&](int code) { return readFlagGroup(impl, filer, code) || readDroppedGroup(filer, code); });
  return eQvOk;
}

// The groups after the marker (DXF) or the header (R12): 10 is left out up to AC1004, the
// counts, curve type and normal before R12.
static void write3dGroups(const Base& impl, QvDbDxfFiler* filer) {
  const int version = filer->dwgVersion();
  filer->writeInt16(QvHeavyGroups::kEntitiesFollow, 1);
  if (version > kLastFlatVersion) filer->writePoint3d(QvHeavyGroups::kOrigin, QvGePoint3d());
  filer->writeInt16(QvHeavyGroups::kFlags, std::int16_t(impl.flags | Base::k3dPolyline));
  filer->writeDoubleOpt(QvHeavyGroups::kStartWidth, 0.0, 0.0);
  filer->writeDoubleOpt(QvHeavyGroups::kEndWidth, 0.0, 0.0);
  if (version < kFirstCountsVersion) return;
  qvWriteZeroMeshCounts(filer);
  filer->writeInt16Opt(QvHeavyGroups::kCurveType, impl.curveType, 0);
  filer->writeVector3dOpt(kNormalGroup, kUnitZ, kUnitZ, kNormalPrecision);
}

QvResultCode QvDb3dPolyline::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  filer->writeSubclassMarker(k3dMarker);
  write3dGroups(*heavyImpl(), filer);
  return eQvOk;
}

QvResultCode QvDb3dPolyline::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  Base& impl = *heavyImpl();
  readGroups(*this, filer, true, [&](int code) {
    if (code == QvHeavyGroups::kOrigin || code == QvHeavyGroups::kOrigin + 10 || code == QvHeavyGroups::kOrigin + 20 ||
        code == kThicknessGroup) {
      filer->readDouble();
      return true;
    }
    return readFlagGroup(impl, filer, code) || readDroppedGroup(filer, code);
  });
  return eQvOk;
}

QvResultCode QvDb3dPolyline::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfR12Fields(filer); code != eQvOk) return code;
  write3dGroups(*heavyImpl(), filer);
  return eQvOk;
}

QvResultCode QvDb3dPolyline::applyTransform(const QvGeTransform3d& matrix) {
  return qvTransformHeavyVertices(*this, *heavyImpl(), matrix);
}

// ---- polygon mesh

bool QvDbPolygonMeshImpl::takesVertexClass(const QvRxClass* cls) const {
  return cls != nullptr && cls->isDescendantOf(QvDbPolygonMeshVertex::staticClass());
}

namespace {

constexpr int kFitVertexKind = 2;
constexpr std::uint16_t kSmoothed = QvPolylineBaseImpl::kSplineFit;  // a mesh's fit vertices added

// A grid of rows by columns against the vertices counted for it: one error reported, the
// record left alone.
int auditGrid(QvDbObject* mesh, std::int16_t rows, std::int16_t columns, long counted, QvAuditInfo* info) {
  const long expected = long(rows) * long(columns);
  if (expected == counted) return 0;
  QvDbHostAppServices* services = mesh->database() != nullptr ? mesh->database()->appServices() : nullptr;
  info->printObjectError(mesh, qvAuditMessage(services, counted < expected ? eQvTooFewVerticesText : eQvTooManyVerticesText),
                         qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvIgnoredText));
  return 1;
}

}  // namespace

void QvDbPolygonMeshImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvPolylineBaseImpl::audit(object, info);
  long grid = 0, fit = 0;
  for (QvDbObjectIteratorPtr it = vertices.newIterator(); !it->done(); it->step()) {
    QvDbPolygonMeshVertexPtr vertex = QvDbPolygonMeshVertexPtr::cast(it->entity(kQvDbForRead).get());
    if (!vertex) continue;
    if (vertex->vertexKind() == kFitVertexKind)
      ++fit;
    else
      ++grid;
  }
  int errors = auditGrid(object, rowCount, columnCount, grid, info);
  if ((flags & kSmoothed) != 0 && fit != 0) errors += auditGrid(object, rowDensity, columnDensity, fit, info);
  info->countErrorsFound(errors);
}

std::uint16_t QvDbPolygonMesh::flags() const {
  requireReadAccess();
  return meshImpl()->flags;
}
void QvDbPolygonMesh::assignFlags(std::uint16_t flags) {
  requireWriteAccess();
  meshImpl()->flags = flags;
}
std::int16_t QvDbPolygonMesh::surfaceType() const {
  requireReadAccess();
  return meshImpl()->curveType;
}
void QvDbPolygonMesh::assignSurfaceType(std::int16_t type) {
  requireWriteAccess();
  meshImpl()->curveType = type;
}
std::int16_t QvDbPolygonMesh::rowCount() const {
  requireReadAccess();
  return meshImpl()->rowCount;
}
std::int16_t QvDbPolygonMesh::columnCount() const {
  requireReadAccess();
  return meshImpl()->columnCount;
}
void QvDbPolygonMesh::assignRowCount(std::int16_t count) {
  requireWriteAccess();
  meshImpl()->rowCount = count;
}
void QvDbPolygonMesh::assignColumnCount(std::int16_t count) {
  requireWriteAccess();
  meshImpl()->columnCount = count;
}
std::int16_t QvDbPolygonMesh::rowDensity() const {
  requireReadAccess();
  return meshImpl()->rowDensity;
}
std::int16_t QvDbPolygonMesh::columnDensity() const {
  requireReadAccess();
  return meshImpl()->columnDensity;
}
void QvDbPolygonMesh::assignDensities(std::int16_t rows, std::int16_t columns) {
  requireWriteAccess();
  meshImpl()->rowDensity = rows;
  meshImpl()->columnDensity = columns;
}

QvDbObjectId QvDbPolygonMesh::appendMeshVertex(QvDbPolygonMeshVertex* vertex, int kind) {
  requireWriteAccess();
  vertex->assignVertexKind(kind);
  if (kind == 2) meshImpl()->flags |= Base::kSplineFit;
  return meshImpl()->vertices.append(vertex);
}

QvResultCode QvDbPolygonMesh::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  QvDbPolygonMeshImpl& impl = *meshImpl();
  impl.flags = std::uint16_t(filer->readInt16());
  impl.curveType = filer->readInt16();
  for (std::int16_t* count : {&impl.rowCount, &impl.columnCount, &impl.rowDensity, &impl.columnDensity})
    *count = filer->readInt16();
  impl.vertices.readDwgTail(filer);
  return eQvOk;
}

QvResultCode QvDbPolygonMesh::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  QvDbPolygonMeshImpl& impl = *meshImpl();
  filer->writeInt16(std::int16_t(impl.flags));
  filer->writeInt16(impl.curveType);
  for (std::int16_t count : {impl.rowCount, impl.columnCount, impl.rowDensity, impl.columnDensity})
    filer->writeInt16(count);
  impl.vertices.writeDwgTail(filer);
  return eQvOk;
}

QvResultCode QvDbPolygonMesh::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kMeshMarker)) return eQvOk;
  QvDbPolygonMeshImpl& impl = *meshImpl();
  readGroups(*this, filer, false, [&](int code) {
    if (code == QvHeavyGroups::kOrigin) {
      filer->readPoint3d();
      return true;
    }
    return readFlagGroup(impl, filer, code) || readMeshCount(impl, filer, code) || readDroppedGroup(filer, code);
  });
  return eQvOk;
}

QvResultCode QvDbPolygonMesh::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  const QvDbPolygonMeshImpl& impl = *meshImpl();
  filer->writeSubclassMarker(kMeshMarker);
  filer->writeInt16(QvHeavyGroups::kEntitiesFollow, 1);
  filer->writePoint3d(QvHeavyGroups::kOrigin, QvGePoint3d());
  filer->writeInt16(QvHeavyGroups::kFlags, std::int16_t(impl.flags | Base::kPolygonMesh));
  filer->writeVector3dOpt(kNormalGroup, kUnitZ, kUnitZ, kNormalPrecision);
  writeMeshCounts(impl, filer);
  return eQvOk;
}

QvResultCode QvDbPolygonMesh::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  QvDbPolygonMeshImpl& impl = *meshImpl();
  readGroups(*this, filer, true, [&](int code) {
    if (code == QvHeavyGroups::kEntitiesFollow) return false;
    return readFlagGroup(impl, filer, code) || readMeshCount(impl, filer, code) || readDroppedGroup(filer, code);
  });
  return eQvOk;
}

QvResultCode QvDbPolygonMesh::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfR12Fields(filer); code != eQvOk) return code;
  const QvDbPolygonMeshImpl& impl = *meshImpl();
  filer->writeInt16(QvHeavyGroups::kEntitiesFollow, 1);
  if (filer->dwgVersion() > kLastFlatVersion) filer->writePoint3d(QvHeavyGroups::kOrigin, QvGePoint3d());
  filer->writeInt16(QvHeavyGroups::kFlags, std::int16_t(impl.flags | Base::kPolygonMesh));
  writeMeshCounts(impl, filer);
  return eQvOk;
}

QvResultCode QvDbPolygonMesh::applyTransform(const QvGeTransform3d& matrix) {
  return qvTransformHeavyVertices(*this, *meshImpl(), matrix);
}
