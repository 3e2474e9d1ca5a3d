#include "kit/db/entities/polyface_mesh.h"

#include <cstdlib>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(QvDbPolyFaceMeshVertex, QvDbVertex, QvDbPolyFaceMeshVertex::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbPolyFaceMeshVertex, QvDbPolyFaceMeshVertexImpl)
QV_RX_DEFINE_MEMBERS(QvDbFaceRecord, QvDbEntity, QvDbFaceRecord::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbFaceRecord, QvDbFaceRecordImpl)
QV_RX_DEFINE_MEMBERS(QvDbPolyFaceMesh, QvDbEntity, QvDbPolyFaceMesh::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbPolyFaceMesh, QvDbPolyFaceMeshImpl)

namespace {

using Base = QvPolylineBaseImpl;

const char16_t kMeshMarker[] = u"AcDbPolyFaceMesh";
const char16_t kVertexMarker[] = u"AcDbVertex";
const char16_t kFaceMarker[] = u"AcDbFaceRecord";
constexpr int kVertexCountGroup = 71;
constexpr int kFaceCountGroup = 72;
constexpr int kFirstIndexGroup = 71;
constexpr int kLastIndexGroup = 74;
constexpr int kSpaceGroup = 67;
constexpr int kNormalGroup = 210;
constexpr int kNormalPrecision = 16;
constexpr int kLastFlatVersion = 11;
constexpr std::int16_t kFaceRecordFlags = 128;
const QvGeVector3d kUnitZ{0.0, 0.0, 1.0};

QvDbHostAppServices* servicesOf(const QvDbObjectImpl& impl) {
  return impl.database() != nullptr ? impl.database()->appServices() : nullptr;
}

// The owning mesh opened for write (erased ones too); null when the owner is none.
QvDbPolyFaceMeshPtr openOwnerMesh(const QvDbEntity& member) {
  QvDbObjectPtr owner;
  if (member.ownerId().isNull() || member.ownerId().openObjectWithResult(owner, kQvDbForWrite, true) != 0) return nullptr;
  return QvDbPolyFaceMeshPtr::cast(owner.get());
}

bool readFaceIndex(QvDbFaceRecordImpl& impl, QvDbDxfFiler* filer, int code) {
  if (code < kFirstIndexGroup || code > kLastIndexGroup) return false;
  impl.indices[std::size_t(code - kFirstIndexGroup)] = filer->readInt16();
  return true;
}

// 40, 41, 73, 74 and 210 read and dropped; 70, 71, 72, 75 into the mesh.
bool readMeshGroup(QvDbPolyFaceMeshImpl& impl, QvDbDxfFiler* filer, int code) {
  switch (code) {
    case QvHeavyGroups::kStartWidth:
    case QvHeavyGroups::kEndWidth: filer->readDouble(); return true;
    case QvHeavyGroups::kFlags: impl.flags = std::uint16_t(filer->readInt16()); return true;
    case kVertexCountGroup: impl.vertexCount = filer->readInt16(); return true;
    case kFaceCountGroup: impl.faceCount = filer->readInt16(); return true;
    case 73:
    case 74: filer->readInt16(); return true;
    case QvHeavyGroups::kCurveType: impl.curveType = filer->readInt16(); return true;
    case kNormalGroup: filer->readVector3d(); return true;
    default: return false;
  }
}

void readMeshGroups(QvDbPolyFaceMesh& mesh, QvDbDxfFiler* filer, bool r12) {
  QvDbPolyFaceMeshImpl& impl = *mesh.meshImpl();
  QvFieldContext<QvDbEntityImpl> common{impl, &mesh, r12};
  auto more = [&] { return r12 ? !filer->atObjectEnd() && !filer->atExtendedData() : !filer->atSubclassDataEnd(); };
  while (more()) {
    const int code = filer->nextGroupCode();
    if (!r12 && (code == QvHeavyGroups::kEntitiesFollow || code == QvHeavyGroups::kOrigin)) qvSkipDxfGroup(filer);
    else if (!readMeshGroup(impl, filer, code) && !qvEntityFields().readDxf(common, filer, code)) qvSkipDxfGroup(filer);
  }
}

}  // namespace

// ---- vertex

QvResultCode QvDbPolyFaceMeshVertex::checkErase(bool erasing) const {
  QvDbObjectPtr owner;
  if (ownerId().isNull() || ownerId().openObjectWithResult(owner, kQvDbForWrite, true) != 0) return eQvOk;
  QvDbPolyFaceMeshPtr mesh = QvDbPolyFaceMeshPtr::cast(owner.get());
  if (!mesh) qvRaise(eQvNotThatKindOfClass);
  QvDbPolyFaceMeshImpl& impl = *mesh->meshImpl();
  if (erasing && impl.faceCount != 0) return eQvCannotBeErased;
  impl.vertexCount = std::int16_t(impl.vertexCount + (erasing ? -1 : 1));
  return eQvOk;
}

// ---- face record

void QvDbFaceRecordImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbEntityImpl::prepareForSave(object, fileKind, version);
  QvDbPolyFaceMeshPtr mesh = openOwnerMesh(*static_cast<QvDbEntity*>(object));
  if (!mesh) return;
  const QvDbEntityImpl& owner = *mesh->entityImpl();
  constexpr std::uint8_t kCopied =
      QvDbEntityImpl::kMaterialKindMask | QvDbEntityImpl::kNoCastShadows | QvDbEntityImpl::kNoReceiveShadows;
  colorWord = owner.colorWord;
  storedMaterialId = owner.storedMaterialId;
  propertyFlags = std::uint8_t((propertyFlags & ~kCopied) | (owner.propertyFlags & kCopied));
}

std::int16_t QvDbFaceRecord::vertexAt(int place) const {
  requireReadAccess();
  if (place < 0 || place > 3) qvRaise(eQvInvalidIndex);
  return faceImpl()->indices[std::size_t(place)];
}
void QvDbFaceRecord::setVertexAt(int place, std::int16_t index) {
  if (place < 0 || place > 3) qvRaise(eQvInvalidIndex);
  requireWriteAccess();
  faceImpl()->indices[std::size_t(place)] = index;
}
void QvDbFaceRecord::makeEdgeInvisibleAt(int place) {
  if (place < 0 || place > 3) qvRaise(eQvInvalidIndex);
  requireWriteAccess();
  std::int16_t& index = faceImpl()->indices[std::size_t(place)];
  if (index > 0) index = std::int16_t(-index);
}

QvResultCode QvDbFaceRecord::checkErase(bool erasing) const {
  if (QvDbPolyFaceMeshPtr mesh = openOwnerMesh(*this)) {
    QvDbPolyFaceMeshImpl& impl = *mesh->meshImpl();
    impl.faceCount = std::int16_t(impl.faceCount + (erasing ? -1 : 1));
  }
  return eQvOk;
}

QvResultCode QvDbFaceRecord::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  for (std::int16_t& index : faceImpl()->indices) index = filer->readInt16();
  return eQvOk;
}

QvResultCode QvDbFaceRecord::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  for (std::int16_t index : faceImpl()->indices) filer->writeInt16(index);
  return eQvOk;
}

QvResultCode QvDbFaceRecord::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  filer->atSubclassMarker(kVertexMarker);
  if (!filer->atSubclassMarker(kFaceMarker)) return eQvOk;
  QvDbFaceRecordImpl& impl = *faceImpl();
  QvFieldContext<QvDbEntityImpl> common{impl, this, false};
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == QvHeavyGroups::kOrigin) filer->readPoint3d();
    else if (code == QvHeavyGroups::kFlags) filer->readInt16();
    else if (!readFaceIndex(impl, filer, code) && !qvEntityFields().readDxf(common, filer, code)) qvSkipDxfGroup(filer);
  }
  return eQvOk;
}

QvResultCode QvDbFaceRecord::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  const QvDbFaceRecordImpl& impl = *faceImpl();
  filer->writeSubclassMarker(kFaceMarker);
  if (filer->dwgVersion() > kLastFlatVersion) filer->writePoint3d(QvHeavyGroups::kOrigin, QvGePoint3d());
  else filer->writePoint2d(QvHeavyGroups::kOrigin, QvGePoint2d());
  filer->writeInt16(QvHeavyGroups::kFlags, kFaceRecordFlags);
  for (std::size_t i = 0; i < 3; ++i) filer->writeInt16(kFirstIndexGroup + int(i), impl.indices[i]);
  filer->writeInt16Opt(kLastIndexGroup, impl.indices[3], 0);
  return eQvOk;
}

QvResultCode QvDbFaceRecord::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  QvDbFaceRecordImpl& impl = *faceImpl();
  QvFieldContext<QvDbEntityImpl> common{impl, this, true};
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    if (code == kSpaceGroup) qvSkipDxfGroup(filer);
    else if (!readFaceIndex(impl, filer, code) && !qvEntityFields().readDxf(common, filer, code)) qvSkipDxfGroup(filer);
  }
  return eQvOk;
}

QvResultCode QvDbFaceRecord::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfR12Fields(filer); code != eQvOk) return code;
  const QvDbFaceRecordImpl& impl = *faceImpl();
  filer->writePoint3d(QvHeavyGroups::kOrigin, QvGePoint3d());
  filer->writeInt16(QvHeavyGroups::kFlags, kFaceRecordFlags);
  for (std::size_t i = 0; i < 4; ++i) filer->writeInt16Opt(kFirstIndexGroup + int(i), impl.indices[i], 0);
  return eQvOk;
}

QvResultCode QvDbFaceRecord::computeExtents(QvGeExtents3d&) const {
  requireReadAccess();
  return eQvInvalidExtents;
}

// ---- mesh

bool QvDbPolyFaceMeshImpl::takesVertexClass(const QvRxClass* cls) const {
  return cls != nullptr &&
         (cls->isDescendantOf(QvDbPolyFaceMeshVertex::staticClass()) || cls->isDescendantOf(QvDbFaceRecord::staticClass()));
}

namespace {

// One member the audit removes: reported on the mesh naming the member; when fixing taken out
// of the list and erased (a vertex leaves its owner first, which refuses erasing a vertex of
// a mesh with faces).
void removeMember(QvDbObject* mesh, QvPolylineVertices& list, QvDbEntity& member, QvResultCode reason,
                  QvAuditInfo* info, QvDbHostAppServices* services) {
  info->countErrorsFound(1);
  info->printObjectError(mesh, qvAuditMessage(services, eQvEntryObjectText, qvAuditObjectText(&member)),
                         qvAuditMessage(services, reason), qvAuditMessage(services, eQvRemovedText));
  if (!info->shouldFixErrors()) return;
  member.upgradeToWrite();
  if (dynamic_cast<QvDbPolyFaceMeshVertex*>(&member) != nullptr) {
    list.removeId(member.objectId());
    member.setOwnerId(QvDbObjectId());
  }
  if (member.erase(true) == eQvOk) info->countErrorsFixed(1);
}

// A stored count that differs from the counted one: reported, updated when fixing.
void auditCount(QvDbObject* mesh, std::int16_t& stored, int counted, QvResultCode name, QvAuditInfo* info,
                QvDbHostAppServices* services) {
  if (stored == counted) return;
  info->countErrorsFound(1);
  info->printObjectError(mesh, qvAuditMessage(services, name), qvAuditMessage(services, eQvInvalidText),
                         qvAuditMessage(services, eQvUpdatedText));
  if (!info->shouldFixErrors()) return;
  stored = std::int16_t(counted);
  info->countErrorsFixed(1);
}

}  // namespace

void QvDbPolyFaceMeshImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvPolylineBaseImpl::audit(object, info);
  QvDbHostAppServices* services = servicesOf(*this);
  int vertices = 0;
  int faces = 0;
  const std::vector<QvDbObjectId> members = this->vertices.ids();
  for (QvDbObjectId id : members) {
    QvDbObjectPtr opened;
    if (id.isErased() || id.openObjectWithResult(opened, kQvDbForRead) != 0) continue;
    if (auto* vertex = dynamic_cast<QvDbPolyFaceMeshVertex*>(opened.get())) {
      if (faces == 0) ++vertices;
      else removeMember(object, this->vertices, *vertex, eQvPolyfaceVertexAfterFaceText, info, services);
    } else if (auto* face = dynamic_cast<QvDbFaceRecord*>(opened.get())) {
      bool valid = true;
      for (std::int16_t index : face->faceImpl()->indices) valid = valid && std::abs(int(index)) <= vertices;
      if (valid) ++faces;
      else removeMember(object, this->vertices, *face, eQvInvalidVertexIndexText, info, services);
    }
  }
  // Erasing members moved the counts as they went: compare against what is left.
  auditCount(object, vertexCount, vertices, eQvPolyfaceVertexCountText, info, services);
  auditCount(object, faceCount, faces, eQvPolyfaceFaceCountText, info, services);
  if (faces != 0) return;
  info->countErrorsFound(1);
  info->printObjectError(object, qvAuditMessage(services, eQvPolyfaceNoValidFacesText),
                         qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvRemovedText));
  if (info->shouldFixErrors() && object->erase(true) == eQvOk) info->countErrorsFixed(1);
}

std::int16_t QvDbPolyFaceMesh::numVertices() const {
  requireReadAccess();
  return meshImpl()->vertexCount;
}
std::int16_t QvDbPolyFaceMesh::numFaces() const {
  requireReadAccess();
  return meshImpl()->faceCount;
}

QvDbObjectId QvDbPolyFaceMesh::appendVertex(QvDbPolyFaceMeshVertex* vertex) {
  requireWriteAccess();
  QvDbPolyFaceMeshImpl& impl = *meshImpl();
  if (impl.faceCount != 0) qvRaise(eQvPolyfaceVertexAfterFace);
  const QvDbObjectId id = impl.vertices.append(vertex);
  ++impl.vertexCount;
  return id;
}

QvDbObjectId QvDbPolyFaceMesh::appendFaceRecord(QvDbFaceRecord* face) {
  requireWriteAccess();
  QvDbPolyFaceMeshImpl& impl = *meshImpl();
  const QvDbObjectId id = impl.vertices.append(face);
  ++impl.faceCount;
  return id;
}

QvResultCode QvDbPolyFaceMesh::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  QvDbPolyFaceMeshImpl& impl = *meshImpl();
  impl.vertexCount = filer->readInt16();
  impl.faceCount = filer->readInt16();
  impl.vertices.readDwgTail(filer);
  return eQvOk;
}

QvResultCode QvDbPolyFaceMesh::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  QvDbPolyFaceMeshImpl& impl = *meshImpl();
  filer->writeInt16(impl.vertexCount);
  filer->writeInt16(impl.faceCount);
  impl.vertices.writeDwgTail(filer);
  return eQvOk;
}

QvResultCode QvDbPolyFaceMesh::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kMeshMarker)) return eQvOk;
  readMeshGroups(*this, filer, false);
  return eQvOk;
}

// The groups after the marker (DXF) or the header (R12); the normal and the surface type only
// in DXF.
static void writeMeshGroups(const QvDbPolyFaceMeshImpl& impl, QvDbDxfFiler* filer, bool r12) {
  filer->writeInt16(QvHeavyGroups::kEntitiesFollow, 1);
  const bool flat = filer->dwgVersion() <= kLastFlatVersion;
  if (!flat) filer->writePoint3d(QvHeavyGroups::kOrigin, QvGePoint3d());
  filer->writeInt16(QvHeavyGroups::kFlags, std::int16_t(impl.flags | Base::kPolyFaceMesh));
  if (!r12) {
    filer->writeVector3dOpt(kNormalGroup, kUnitZ, kUnitZ, kNormalPrecision);
    if (flat) return;
  }
  filer->writeInt16Opt(kVertexCountGroup, impl.vertexCount, 0);
  filer->writeInt16Opt(kFaceCountGroup, impl.faceCount, 0);
  if (!r12) filer->writeInt16Opt(QvHeavyGroups::kCurveType, impl.curveType, 0);
}

QvResultCode QvDbPolyFaceMesh::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  filer->writeSubclassMarker(kMeshMarker);
  writeMeshGroups(*meshImpl(), filer, false);
  return eQvOk;
}

QvResultCode QvDbPolyFaceMesh::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  readMeshGroups(*this, filer, true);
  return eQvOk;
}

QvResultCode QvDbPolyFaceMesh::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfR12Fields(filer); code != eQvOk) return code;
  writeMeshGroups(*meshImpl(), filer, true);
  return eQvOk;
}

QvResultCode QvDbPolyFaceMesh::applyTransform(const QvGeTransform3d& matrix) {
  return qvTransformHeavyVertices(*this, *meshImpl(), matrix);
}

QvResultCode QvDbPolyFaceMesh::computeExtents(QvGeExtents3d& extents) const {
  requireReadAccess();
  extents = QvGeExtents3d();
  for (QvDbObjectId id : meshImpl()->vertices.ids()) {
    QvDbObjectPtr opened;
    if (id.isErased() || id.openObjectWithResult(opened, kQvDbForRead) != 0) continue;
    if (auto* vertex = dynamic_cast<QvDbPolyFaceMeshVertex*>(opened.get())) extents.addPoint(vertex->position());
  }
  return eQvOk;
}
