// The heavy 2D polyline: a chain of 2D vertex entities in the plane of its normal at one
// elevation, with default widths for vertices that carry none, a thickness, and curve or
// spline fitting whose generated vertices are further entities of the list.
#pragma once

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/db/entities/polyline_base.h"

class QvDb2dVertex;

class QvDb2dPolylineImpl : public QvPolylineBaseImpl, public QvDb2dEntityImpl {
 public:
  bool takesVertexClass(const QvRxClass* cls) const override;
  double thickness() const override { return thicknessValue; }
  void storeThickness(double value) override { thicknessValue = value; }
  // The base audit, then fewer than two vertices (made when fixing).
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // The base's step; then a polyline of an R14 or older file, simple or curve-fit, becomes a
  // lightweight polyline under its id when the host's PLINETYPE is 2 (its vertices erased).
  void convertForVersion(QvDbObject* object, int context, int version) override;
  // Vertices read without widths (negative) take the defaults.
  void resolveVertexWidths();

  double defaultStartWidth = 0.0;
  double defaultEndWidth = 0.0;
  double elevation = 0.0;
};

const QvFieldRows<QvDb2dPolylineImpl>& qv2dPolylineFields();

class QvDb2dPolyline : public QvDbHeavyPolyline<QvDbCurve> {
  QV_RX_DECLARE_MEMBERS(QvDb2dPolyline)

  explicit QvDb2dPolyline(QvDb2dPolylineImpl* impl) : QvDbHeavyPolyline<QvDbCurve>(impl) {}
  static QvRxObject* constructInstance();
  QvDb2dPolylineImpl* polylineImpl() const { return static_cast<QvDb2dPolylineImpl*>(impl()); }

  // 1 curve-fit, 2 quadratic and 3 cubic B-spline fit, 0 simple.
  int curveKind() const;
  // Sets the flags and the curve type of a kind (other kinds change nothing); the vertices
  // are not fitted again.
  void assignCurveKind(int kind);
  bool isClosedCurve() const override;
  void markClosed();
  void markOpen();
  bool plinegen() const;
  void assignPlinegen(bool on);
  std::uint16_t flags() const;
  std::int16_t curveType() const;
  double elevation() const;
  void assignElevation(double elevation);
  double defaultStartWidth() const;
  double defaultEndWidth() const;
  void assignDefaultWidths(double startWidth, double endWidth);
  double thickness() const;
  void assignThickness(double thickness);
  QvGeVector3d normal() const;
  // 5 for a vector too short to normalise.
  void assignNormal(const QvGeVector3d& normal);
  // The vertex's (x, y) at the elevation, in world coordinates.
  QvGePoint3d worldPointOfVertex(const QvDb2dVertex& vertex) const;

  // DWG: flags, curve type, default widths, thickness, elevation, normal, the vertex list and
  // its sequence end. DXF: "AcDb2dPolyline" with 66, 10 (0, 0, elevation), 39, 70, 40, 41,
  // 71-74, 210, 75; R12 the same groups by version.
  QV_ROW_FILING_OVERRIDES;
  QvResultCode readDxf(QvDbDxfFiler* filer) override;
  QV_ROW_FILING_R12_OVERRIDES;

  bool liesInPlane() const override { return true; }
  // A matrix that scales uniformly and keeps right angles: the normal and thickness, the
  // elevation and every vertex (positions in the new plane, widths scaled, bulges turned by a
  // mirror); 137 for other matrices, nothing changed.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // The chain through a lightweight polyline made from this one (widths, arcs and linetype as
  // it draws them); with SPLFRAME on, a spline-fit polyline adds the frame of its control
  // points in the continuous linetype.
  bool drawWorld(QvGiWorldDraw* draw) const override;
  // A line or arc per segment between the vertices that are no control points (a lone vertex:
  // one line of no length), with the polyline's properties, normal and thickness; widths and
  // fitting are not carried. 147 without such a vertex.
  QvResultCode explode(QvArray<QvRxObjectPtr>& pieces) const override;
};

using QvDb2dPolylinePtr = QvSmartPtr<QvDb2dPolyline>;
