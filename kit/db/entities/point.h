// The point entity: a position in world coordinates (files keep it so too), with a normal, a
// thickness and the angle of its symbol's x axis in the plane of the normal.
#pragma once

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/entity_2d.h"

class QvGiGeometry;

class QvDbPointImpl : public QvDbEntityImpl, public QvDb2dEntityImpl {
 public:
  double thickness() const override { return thicknessValue; }
  void storeThickness(double value) override { thicknessValue = value; }
  // The position, the normal and thickness, and the x-axis angle turned into the new plane.
  QvResultCode transformGeometry(const QvGeTransform3d& matrix) override;
  // The symbol of the display mode, size across, in the point's frame: its plane, turned by
  // the x-axis angle.
  void drawPointSymbol(QvGiGeometry& geometry, double size, std::int32_t mode) const;

  QvGePoint3d position;
  double xAxisAngle = 0.0;
};

// The point's rows.
const QvFieldRows<QvDbPointImpl>& qvPointFields();

class QvDbPoint : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbPoint)

  explicit QvDbPoint(QvDbPointImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbPointImpl* pointImpl() const { return static_cast<QvDbPointImpl*>(impl()); }

  // Setters take finite values only (5 otherwise).
  QvGePoint3d position() const;
  void assignPosition(const QvGePoint3d& position);
  QvGeVector3d normal() const;
  void assignNormal(const QvGeVector3d& normal);
  double thickness() const;
  void assignThickness(double thickness);
  double xAxisAngle() const;
  void assignXAxisAngle(double angle);

  // DWG: position, thickness, extrusion, angle. DXF: "AcDbPoint" with 10, 39, 210, 50. R12:
  // 39, 10 (always with z), 50, 210, and 38 an elevation for a position read without z.
  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;

  bool liesInPlane() const override { return true; }
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // The position, and its copy along the thickness.
  QvResultCode computeExtents(QvGeExtents3d& extents) const override;
  // By PDMODE and PDSIZE of the drawing; see point_drawing.cpp.
  bool drawWorld(QvGiWorldDraw* draw) const override;
  void drawViewport(QvGiViewportDraw* draw) const override;
};

using QvDbPointPtr = QvSmartPtr<QvDbPoint>;
