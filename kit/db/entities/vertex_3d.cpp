#include "kit/db/entities/vertex_3d.h"

#include <cmath>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/result_codes.h"

QV_RX_DEFINE_MEMBERS(QvDb3dPolylineVertex, QvDbVertex, QvDb3dPolylineVertex::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDb3dPolylineVertex, QvDb3dPolylineVertexImpl)
QV_RX_DEFINE_MEMBERS(QvDbPolygonMeshVertex, QvDbVertex, QvDbPolygonMeshVertex::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbPolygonMeshVertex, QvDbPolygonMeshVertexImpl)

namespace {

constexpr int kPositionGroup = 10;
constexpr int kFlagsGroup = 70;
constexpr int kSpaceGroup = 67;
constexpr std::uint8_t kFitFlag = 8;
constexpr std::uint8_t kControlFlag = 16;

}  // namespace

int QvDb3dPolylineVertexImpl::vertexKind() const {
  if (flags & kControlFlag) return 1;
  return (flags & kFitFlag) ? 2 : 0;
}

void QvDb3dPolylineVertexImpl::assignVertexKind(int kind) {
  flags = std::uint8_t(flags & ~(kFitFlag | kControlFlag));
  if (kind == 1) flags |= kControlFlag;
  else if (kind == 2) flags |= kFitFlag;
  else if (kind != 0) qvRaise(eQvInvalidInput);
}

QvResultCode QvDb3dPolylineVertexImpl::readVertexData(QvDbVertex*, QvDbDxfFiler* filer) {
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == kPositionGroup) position = filer->readPoint3d();
    else if (code == kFlagsGroup) flags = std::uint8_t(filer->readInt16());
    else qvSkipDxfGroup(filer);
  }
  return eQvOk;
}

void QvDb3dPolylineVertexImpl::writeVertexData(const QvDbVertex*, QvDbDxfFiler* filer) const {
  filer->writePoint3d(kPositionGroup, position);
  filer->writeInt16Opt(kFlagsGroup, flags, 0);
}

QvResultCode QvDb3dPolylineVertexImpl::readDwg(QvDbDwgFiler* filer) {
  flags = filer->readUInt8();
  position = filer->readPoint3d();
  return eQvOk;
}

void QvDb3dPolylineVertexImpl::writeDwg(QvDbDwgFiler* filer) const {
  filer->writeUInt8(flags);
  filer->writePoint3d(position);
}

// 67 is dropped: a vertex is in its owner's space.
void QvDb3dPolylineVertexImpl::readDxfR12(QvDbVertex* vertex, QvDbDxfFiler* filer) {
  QvDxfR12Coordinates coordinates;
  coordinates.points[0][0] = position.x;
  coordinates.points[0][1] = position.y;
  coordinates.points[0][2] = position.z;
  QvFieldContext<QvDbEntityImpl> common{*this, vertex, true};
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    if (code == kFlagsGroup) flags = std::uint8_t(filer->readInt16());
    else if (code == kSpaceGroup) qvSkipDxfGroup(filer);
    else if (!coordinates.take(filer, code) && !qvEntityFields().readDxf(common, filer, code)) qvSkipDxfGroup(filer);
  }
  position = coordinates.point(0);
  if (coordinates.hasElevation() && !coordinates.zRead[0]) position.z = coordinates.elevation;
}

void QvDb3dPolylineVertexImpl::writeDxfR12(QvDbDxfFiler* filer) const {
  qvDxfR12WritePoint(filer, kPositionGroup, position);
  filer->writeInt16Opt(kFlagsGroup, flags, 0);
}

QvGePoint3d QvDbPositionVertex::position() const {
  requireReadAccess();
  return positionImpl()->position;
}
void QvDbPositionVertex::assignPosition(const QvGePoint3d& position) {
  qvRequireFinitePoint(position);
  requireWriteAccess();
  positionImpl()->position = position;
}
std::uint8_t QvDbPositionVertex::flags() const {
  requireReadAccess();
  return positionImpl()->flags;
}
void QvDbPositionVertex::assignFlags(std::uint8_t flags) {
  requireWriteAccess();
  positionImpl()->flags = flags;
}
int QvDbPositionVertex::vertexKind() const { return positionImpl()->vertexKind(); }
void QvDbPositionVertex::assignVertexKind(int kind) {
  requireWriteAccess();
  positionImpl()->assignVertexKind(kind);
}

QvResultCode QvDbPositionVertex::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  return positionImpl()->readDwg(filer);
}

QvResultCode QvDbPositionVertex::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  positionImpl()->writeDwg(filer);
  return eQvOk;
}

QvResultCode QvDbPositionVertex::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  positionImpl()->readDxfR12(this, filer);
  return eQvOk;
}

QvResultCode QvDbPositionVertex::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfR12Fields(filer); code != eQvOk) return code;
  positionImpl()->writeDxfR12(filer);
  return eQvOk;
}

QvResultCode QvDbPositionVertex::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  positionImpl()->position.applyTransform(matrix);
  transformXData(matrix);
  return eQvOk;
}

QvResultCode QvDbPositionVertex::computeExtents(QvGeExtents3d&) const {
  requireReadAccess();
  return eQvInvalidExtents;
}

QvResultCode QvDbPolygonMeshVertex::checkErase(bool) const { return eQvCannotBeErased; }
