#include "kit/db/entities/polyface_mesh.h"

#include <cstdlib>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/dxf_r12_record.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(QvDbPolyFaceMeshVertex, QvDbVertex, QvDbPolyFaceMeshVertex::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbPolyFaceMeshVertex, QvDbPolyFaceMeshVertexImpl)
QV_RX_DEFINE_MEMBERS(QvDbFaceRecord, QvDbEntity, QvDbFaceRecord::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbFaceRecord, QvDbFaceRecordImpl)
QV_RX_DEFINE_MEMBERS(QvDbPolyFaceMesh, QvDbEntity, QvDbPolyFaceMesh::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbPolyFaceMesh, QvDbPolyFaceMeshImpl)

namespace {

using Base = QvPolylineBaseImpl;
using FaceImpl = QvDbFaceRecordImpl;
using MeshImpl = QvDbPolyFaceMeshImpl;

const char16_t kMeshMarker[] = u"AcDbPolyFaceMesh";
const char16_t kVertexMarker[] = u"AcDbVertex";
const char16_t kFaceMarker[] = u"AcDbFaceRecord";
constexpr std::int16_t kFaceRecordFlags = 128;

QvDbHostAppServices* servicesOf(const QvDbObjectImpl& impl) {
  return impl.database() != nullptr ? impl.database()->appServices() : nullptr;
}

// The owning mesh opened for write (erased ones too); null when the owner is none.
QvDbPolyFaceMeshPtr openOwnerMesh(const QvDbEntity& member) {
  QvDbObjectPtr owner;
  if (member.ownerId().isNull() || member.ownerId().openObjectWithResult(owner, kQvDbForWrite, true) != 0) return nullptr;
  return QvDbPolyFaceMeshPtr::cast(owner.get());
}

// A face record's origin, (0, 0, 0): 2D in the flat versions, except in the R12 form.
void writeFaceOrigin(const QvFieldContext<FaceImpl>& context, QvDbDxfFiler* filer, int group) {
  if (!context.r12 && filer->dwgVersion() <= kQvDwgVersionR9) filer->writePoint2d(group, QvGePoint2d());
  else filer->writePoint3d(group, QvGePoint3d());
}
// The first three indices are always written outside R12; the fourth only when not 0.
template <std::size_t place>
void writeFaceIndex(const QvFieldContext<FaceImpl>& context, QvDbDxfFiler* filer, int group) {
  const std::int16_t index = context.impl.indices[place];
  if (context.r12 || place == 3) filer->writeInt16Opt(group, index, 0);
  else filer->writeInt16(group, index);
}
// The vertex index at place: DXF group 71 + place, a 16-bit DWG item.
template <std::size_t place>
constexpr QvFieldRow<FaceImpl> faceIndexRow(const char* member) {
  return {.member = member,
          .get = [](FaceImpl& impl) { return qvFieldValueOf(impl.indices[place]); },
          .set = [](QvFieldContext<FaceImpl>& context, QvFieldValue value,
                    const QvDbFiler*) { context.impl.indices[place] = std::int16_t(value.integer); },
          .type = QvFieldType::kInt16,
          .dxf = 71 + int(place),
          .inR12 = true,
          .dwg = kQvDwgPlain,
          .dump = 3 + int(place),
          .hand = {.writeDxf = writeFaceIndex<place>}};
}

// DXF order: the origin and flags (128), both dropped when read, then the four indices; DWG:
// the indices.
namespace face {
QV_FIELD_ROWS_BEGIN(QvDbFaceRecordImpl)
    {.member = "origin", .get = qvHeavyZero<FaceImpl>, .set = qvHeavyDropped<FaceImpl>,
     .type = QvFieldType::kPoint3d, .dxf = 10, .inR12 = true, .dump = 1, .hand = {.writeDxf = writeFaceOrigin}},
    {.member = "flags", .get = [](FaceImpl&) { return QvFieldValue::of(std::int32_t(kFaceRecordFlags)); },
     .set = qvHeavyDropped<FaceImpl>, .type = QvFieldType::kInt16, .dxf = 70, .inR12 = true, .dump = 2},
    faceIndexRow<0>("index0"),
    faceIndexRow<1>("index1"),
    faceIndexRow<2>("index2"),
    faceIndexRow<3>("index3"),
QV_FIELD_ROWS_END(kFaceRecordFields)
}  // namespace face
using face::kFaceRecordFields;

// The surface type is read in R12 too but written only outside it.
void writeSurfaceType(const QvFieldContext<MeshImpl>& context, QvDbDxfFiler* filer, int group) {
  if (!context.r12) filer->writeInt16Opt(group, context.impl.curveType, 0);
}

// DXF order: 66, the origin, flags (with 64), normal (not in R12), the vertex and face counts,
// surface type. DWG order: the counts, the list. Widths, other counts and the normal read are
// dropped.
namespace mesh {
QV_FIELD_ROWS_BEGIN(QvDbPolyFaceMeshImpl)
    qvVerticesFollowRow<MeshImpl>(),
    qvHeavyOriginRow<MeshImpl>(),
    qvHeavyFlagsRow<MeshImpl, Base::kPolyFaceMesh>(),
    qvHeavyNormalRow<MeshImpl>(false),
    {QV_MEMBER(vertexCount), .type = QvFieldType::kInt16, .dxf = 71, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 1, .dump = 4},
    {QV_MEMBER(faceCount), .type = QvFieldType::kInt16, .dxf = 72, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 2, .dump = 5},
    qvHeavyCurveTypeRow<MeshImpl>(kQvEveryVersion, 0, writeSurfaceType),
    qvHeavyVerticesRow<MeshImpl>(3),
QV_FIELD_ROWS_END(kPolyFaceMeshFields)
}  // namespace mesh
using mesh::kPolyFaceMeshFields;

// The R12 form's 67 is passed over: a face record is in its mesh's space.
const QvRowFiling<FaceImpl> kFaceRecordFiling{.rows = kFaceRecordFields,
                                              .marker = kFaceMarker,
                                              .others = qvReadEntityGroup<FaceImpl>,
                                              .checksAccess = true,
                                              .readDxfR12By = qvReadDxfR12Rows<FaceImpl>,
                                              .markerBefore = kVertexMarker};

const QvRowFiling<MeshImpl> kPolyFaceMeshFiling{
    .rows = kPolyFaceMeshFields,
    .marker = kMeshMarker,
    .others = qvReadEntityGroup<MeshImpl>,
    .readDxfR12By = qvReadDxfR12Rows<MeshImpl>};

}  // namespace

const QvFieldRows<QvDbFaceRecordImpl>& qvFaceRecordFields() { return kFaceRecordFields; }
const QvFieldRows<QvDbPolyFaceMeshImpl>& qvPolyFaceMeshFields() { return kPolyFaceMeshFields; }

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

QV_ROW_FILING(QvDbFaceRecord, QvDbEntity, faceImpl, kFaceRecordFiling)
QV_ROW_FILING_R12(QvDbFaceRecord, QvDbEntity, faceImpl, kFaceRecordFiling)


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

QV_ROW_GETTER(QvDbPolyFaceMesh, QvDbPolyFaceMeshImpl, meshImpl, vertexCount, numVertices)
QV_ROW_GETTER(QvDbPolyFaceMesh, QvDbPolyFaceMeshImpl, meshImpl, faceCount, numFaces)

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

QV_ROW_FILING(QvDbPolyFaceMesh, QvDbEntity, meshImpl, kPolyFaceMeshFiling)
QV_ROW_FILING_R12(QvDbPolyFaceMesh, QvDbEntity, meshImpl, kPolyFaceMeshFiling)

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
