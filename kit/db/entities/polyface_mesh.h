// The polyface mesh: faces over a shared list of vertices. The mesh owns its vertices first,
// then its face records, then a sequence end; each face record names up to four vertices by
// their 1-based place in the vertex list, a negative number making the edge that starts there
// invisible, 0 ending the face.
#pragma once

#include <array>

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/polyline_base.h"
#include "kit/db/entities/vertex_3d.h"

class QvDbPolyFaceMeshVertexImpl : public QvDb3dPolylineVertexImpl {
 public:
  QvDbPolyFaceMeshVertexImpl() : QvDb3dPolylineVertexImpl(192) {}
};

class QvDbPolyFaceMeshVertex : public QvDbPositionVertex {
  QV_RX_DECLARE_MEMBERS(QvDbPolyFaceMeshVertex)

  explicit QvDbPolyFaceMeshVertex(QvDbPolyFaceMeshVertexImpl* impl) : QvDbPositionVertex(impl) {}
  static QvRxObject* constructInstance();
  // Erasing a vertex of a mesh that has faces: 116; otherwise the mesh's vertex count follows
  // (63 for an owner that is no polyface mesh).
  QvResultCode checkErase(bool erasing) const override;
};

class QvDbFaceRecordImpl : public QvDbEntityImpl {
 public:
  // The owner's colour, material and shadow settings, taken before a save.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;

  std::array<std::int16_t, 4> indices{};
};

const QvFieldRows<QvDbFaceRecordImpl>& qvFaceRecordFields();

class QvDbFaceRecord : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbFaceRecord)

  explicit QvDbFaceRecord(QvDbFaceRecordImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbFaceRecordImpl* faceImpl() const { return static_cast<QvDbFaceRecordImpl*>(impl()); }

  // Places 0 to 3 (28 otherwise).
  std::int16_t vertexAt(int place) const;
  void setVertexAt(int place, std::int16_t index);
  void makeEdgeInvisibleAt(int place);

  // The mesh's face count follows (0).
  QvResultCode checkErase(bool erasing) const override;
  // DWG: the four indices. DXF: "AcDbFaceRecord" with 10 (0, 0, 0), 70 = 128, 71-73 always
  // and 74 unless 0; R12: 71-74 unless 0.
  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;
  // 35: a face record has no extents of its own.
  QvResultCode computeExtents(QvGeExtents3d& extents) const override;
};

class QvDbPolyFaceMeshImpl : public QvPolylineBaseImpl {
 public:
  bool takesVertexClass(const QvRxClass* cls) const override;
  // The base audit, then vertices after faces, face records naming vertices beyond those
  // before them (both removed when fixing), the stored counts (updated) and a mesh without a
  // valid face (erased).
  void audit(QvDbObject* object, QvAuditInfo* info) override;

  std::int16_t vertexCount = 0;
  std::int16_t faceCount = 0;
};

const QvFieldRows<QvDbPolyFaceMeshImpl>& qvPolyFaceMeshFields();

class QvDbPolyFaceMesh : public QvDbHeavyPolyline<QvDbEntity> {
  QV_RX_DECLARE_MEMBERS(QvDbPolyFaceMesh)

  explicit QvDbPolyFaceMesh(QvDbPolyFaceMeshImpl* impl) : QvDbHeavyPolyline<QvDbEntity>(impl) {}
  static QvRxObject* constructInstance();
  QvDbPolyFaceMeshImpl* meshImpl() const { return static_cast<QvDbPolyFaceMeshImpl*>(impl()); }

  std::int16_t numVertices() const;
  std::int16_t numFaces() const;
  // 71 once the mesh has a face.
  QvDbObjectId appendVertex(QvDbPolyFaceMeshVertex* vertex);
  QvDbObjectId appendFaceRecord(QvDbFaceRecord* face);

  // DWG: the vertex and face counts, the list and its sequence end. DXF: "AcDbPolyFaceMesh"
  // with 66, 10 (0, 0, 0), 70 (with 64), 210, 71, 72, 75.
  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;

  // Every vertex by any matrix (face records left alone), then the extended data.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // The box of the vertices (empty for none); 0.
  QvResultCode computeExtents(QvGeExtents3d& extents) const override;
  // A shell of the vertices and the face records in the continuous linetype: a negative index
  // hides its edge (unless SPLFRAME is on); each face keeps its record's colour, layer and
  // visibility. Fewer than three vertices, no face, or a face naming a vertex the mesh lacks
  // draw nothing.
  bool drawWorld(QvGiWorldDraw* draw) const override;
  // A 3D face per face record of a nonzero first index, with the record's properties: its
  // corners the vertices named (the last repeated up to four), an edge hidden by a negative
  // index; 28 for a vertex the mesh does not have.
  QvResultCode explode(QvArray<QvRxObjectPtr>& pieces) const override;
};

using QvDbPolyFaceMeshPtr = QvSmartPtr<QvDbPolyFaceMesh>;
using QvDbPolyFaceMeshVertexPtr = QvSmartPtr<QvDbPolyFaceMeshVertex>;
using QvDbFaceRecordPtr = QvSmartPtr<QvDbFaceRecord>;
