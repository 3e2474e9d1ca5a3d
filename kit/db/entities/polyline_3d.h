// The heavy 3D polyline: straight segments through 3D vertex entities anywhere in space,
// optionally spline-fitted (the list then holds the control points and the fitted vertices).
// The polygon mesh: an M by N grid of mesh vertices, open or closed in either direction, with
// an optional smoothed surface whose fit vertices are further entities of the list.
#pragma once

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/polyline_base.h"

class QvDb3dPolylineImpl : public QvPolylineBaseImpl {
 public:
  bool takesVertexClass(const QvRxClass* cls) const override;
  // The base audit, then fewer than two vertices (made when fixing).
  void audit(QvDbObject* object, QvAuditInfo* info) override;
};

const QvFieldRows<QvDb3dPolylineImpl>& qv3dPolylineFields();

class QvDb3dPolyline : public QvDbHeavyPolyline<QvDbCurve> {
  QV_RX_DECLARE_MEMBERS(QvDb3dPolyline)

  explicit QvDb3dPolyline(QvDb3dPolylineImpl* impl) : QvDbHeavyPolyline<QvDbCurve>(impl) {}
  static QvRxObject* constructInstance();
  QvDb3dPolylineImpl* polylineImpl() const { return static_cast<QvDb3dPolylineImpl*>(impl()); }

  // With flag 4: 1 quadratic (curve type 5), 2 cubic (6), else 0; 0 without it.
  int curveKind() const;
  std::uint16_t flags() const;
  void assignFlags(std::uint16_t flags);
  std::int16_t curveType() const;
  void assignCurveType(std::int16_t type);
  bool isClosedCurve() const override;
  void markClosed();
  void markOpen();

  // DWG: the curve byte (1 quadratic, 2 cubic), the closed bit as a byte, the vertex list and
  // its sequence end. DXF: "AcDb3dPolyline" with 66, 10 (0, 0, 0), 70 (with 8), 40, 41 and from
  // R12 on 71-75 and 210.
  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;

  // Every vertex by any matrix, then the extended data.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // In the continuous linetype: the fit vertices as one chain, then the other vertices as the
  // frame (a simple polyline always, a spline-fit one while SPLFRAME is on).
  bool drawWorld(QvGiWorldDraw* draw) const override;
  // A line per segment between the vertices that are no control points, with the polyline's
  // properties; 147 without such a vertex.
  QvResultCode explode(QvArray<QvRxObjectPtr>& pieces) const override;
};

class QvDbPolygonMeshImpl : public QvPolylineBaseImpl {
 public:
  QvDbPolygonMeshImpl() { flags = kPolygonMesh; }
  bool takesVertexClass(const QvRxClass* cls) const override;
  // The base audit, then the grid against the vertices: M by N plain or control vertices and,
  // for a smoothed surface that has fit vertices, M density by N density of them. A grid that
  // disagrees is reported and kept as it is (drawing takes the rows there are).
  void audit(QvDbObject* object, QvAuditInfo* info) override;

  std::int16_t rowCount = 0;
  std::int16_t columnCount = 0;
  std::int16_t rowDensity = 0;
  std::int16_t columnDensity = 0;
};

const QvFieldRows<QvDbPolygonMeshImpl>& qvPolygonMeshFields();

class QvDbPolygonMeshVertex;

class QvDbPolygonMesh : public QvDbHeavyPolyline<QvDbEntity> {
  QV_RX_DECLARE_MEMBERS(QvDbPolygonMesh)

  explicit QvDbPolygonMesh(QvDbPolygonMeshImpl* impl) : QvDbHeavyPolyline<QvDbEntity>(impl) {}
  static QvRxObject* constructInstance();
  QvDbPolygonMeshImpl* meshImpl() const { return static_cast<QvDbPolygonMeshImpl*>(impl()); }

  std::uint16_t flags() const;
  void assignFlags(std::uint16_t flags);
  std::int16_t surfaceType() const;
  void assignSurfaceType(std::int16_t type);
  std::int16_t rowCount() const;
  std::int16_t columnCount() const;
  void assignRowCount(std::int16_t count);
  void assignColumnCount(std::int16_t count);
  std::int16_t rowDensity() const;
  std::int16_t columnDensity() const;
  void assignDensities(std::int16_t rows, std::int16_t columns);
  // Sets the vertex's kind (5 for kinds other than 0, 1, 2); kind 2 marks the mesh smoothed.
  QvDbObjectId appendMeshVertex(QvDbPolygonMeshVertex* vertex, int kind = 0);

  // DWG: flags, surface type, M and N counts and densities, the vertex list and its sequence
  // end. DXF: "AcDbPolygonMesh" with 66, 10 (0, 0, 0), 70 (with 16), 210, 71-75.
  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;

  // Every vertex by any matrix, then the extended data.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // A mesh of the vertex grid in the continuous linetype: the smoothed surface's fit vertices
  // (its control vertices while SPLFRAME is on) when it has them, else the plain ones. Rows the
  // vertices do not reach are dropped; a short last row is filled with points whose faces are
  // hidden; fewer than two rows or columns draw nothing.
  bool drawWorld(QvGiWorldDraw* draw) const override;
  // A 3D face per face of that grid, those reaching filler points left out; 147 when there
  // is no grid of two rows and columns.
  QvResultCode explode(QvArray<QvRxObjectPtr>& pieces) const override;
};

using QvDb3dPolylinePtr = QvSmartPtr<QvDb3dPolyline>;
using QvDbPolygonMeshPtr = QvSmartPtr<QvDbPolygonMesh>;
