// The vertices that hold a position in world coordinates and a flags byte: the vertex of a 3D
// polyline and the vertex of a polygon mesh (whose records are the same). Flags: 8 a vertex
// made by fitting, 16 a control point of the spline frame, 32 a 3D polyline vertex, 64 a
// polygon-mesh vertex.
#pragma once

#include <cstdint>

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/vertex.h"
#include "kit/ge/point3d.h"

class QvDb3dPolylineVertexImpl : public QvDbVertexImpl {
 public:
  explicit QvDb3dPolylineVertexImpl(std::uint8_t startFlags = 32) : flags(startFlags) {}
  // 10 and 70; written: 10, then 70 unless 0.
  QvResultCode readVertexData(QvDbVertex* vertex, QvDbDxfFiler* filer) override;
  void writeVertexData(const QvDbVertex* vertex, QvDbDxfFiler* filer) const override;

  // The kind read from the flags: 1 control point, 2 fit vertex, 0 otherwise.
  int vertexKind() const;
  // Clears the fit and control bits and sets the kind's (kinds 0, 1, 2; 5 for others, the bits
  // already cleared).
  void assignVertexKind(int kind);

  std::uint8_t flags;
  QvGePoint3d position;
};

// The rows of the position and flags, which the vertex classes over this record share.
const QvFieldRows<QvDb3dPolylineVertexImpl>& qvPositionVertexFields();

class QvDbPolygonMeshVertexImpl : public QvDb3dPolylineVertexImpl {
 public:
  QvDbPolygonMeshVertexImpl() : QvDb3dPolylineVertexImpl(64) {}
};

// What the two classes share, over the implementation they are given.
class QvDbPositionVertex : public QvDbVertex {
 public:
  explicit QvDbPositionVertex(QvDb3dPolylineVertexImpl* impl) : QvDbVertex(impl) {}
  QvDb3dPolylineVertexImpl* positionImpl() const { return static_cast<QvDb3dPolylineVertexImpl*>(impl()); }

  // Setters take finite values only (5 otherwise).
  QvGePoint3d position() const;
  void assignPosition(const QvGePoint3d& position);
  std::uint8_t flags() const;
  void assignFlags(std::uint8_t flags);
  int vertexKind() const;
  void assignVertexKind(int kind);

  // DWG: flags as a raw byte, the position. R12: 10 (without z up to AC1004), 70 unless 0; read
  // with 38 an elevation standing for a z that is not given.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QV_ROW_FILING_R12_OVERRIDES;

  // The position as a point, then the extended data; any matrix.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // 35: a vertex has no extents of its own.
  QvResultCode computeExtents(QvGeExtents3d& extents) const override;
};

class QvDb3dPolylineVertex : public QvDbPositionVertex {
  QV_RX_DECLARE_MEMBERS(QvDb3dPolylineVertex)

  explicit QvDb3dPolylineVertex(QvDb3dPolylineVertexImpl* impl) : QvDbPositionVertex(impl) {}
  static QvRxObject* constructInstance();
};

class QvDbPolygonMeshVertex : public QvDbPositionVertex {
  QV_RX_DECLARE_MEMBERS(QvDbPolygonMeshVertex)

  explicit QvDbPolygonMeshVertex(QvDbPolygonMeshVertexImpl* impl) : QvDbPositionVertex(impl) {}
  static QvRxObject* constructInstance();
  // 116 for erasing and unerasing: a mesh vertex goes only with its mesh.
  QvResultCode checkErase(bool erasing) const override;
};

using QvDb3dPolylineVertexPtr = QvSmartPtr<QvDb3dPolylineVertex>;
using QvDbPolygonMeshVertexPtr = QvSmartPtr<QvDbPolygonMeshVertex>;
