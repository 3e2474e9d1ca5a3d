// The straight line segment: two points in world coordinates, a thickness along its normal.
// Its parameter is the distance from the start point.
#pragma once

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/curve.h"
#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"

class QvDbLineImpl : public QvDbCurveImpl {
 public:
  double thickness() const override { return thicknessValue; }
  void storeThickness(double value) override { thicknessValue = value; }
  // Transforms both points; the thickness scales with the normal's length, which is kept unit
  // (a normal flattened to nothing keeps the old one).
  QvResultCode transformGeometry(const QvGeTransform3d& matrix);

  QvGeVector3d normal{0.0, 0.0, 1.0};
  double thicknessValue = 0.0;
  QvGePoint3d start;
  QvGePoint3d end;
};

// The line's rows.
template <class Impl>
class QvFieldRows;
const QvFieldRows<QvDbLineImpl>& qvLineFields();

class QvDbLine : public QvDbCurve {
  QV_RX_DECLARE_MEMBERS(QvDbLine)

  explicit QvDbLine(QvDbLineImpl* impl) : QvDbCurve(impl) {}
  static QvRxObject* constructInstance();
  QvDbLineImpl* lineImpl() const { return static_cast<QvDbLineImpl*>(impl()); }

  QvGePoint3d startPoint() const;
  QvGePoint3d endPoint() const;
  void assignStartPoint(const QvGePoint3d& point);
  void assignEndPoint(const QvGePoint3d& point);
  QvGeVector3d normal() const;
  void assignNormal(const QvGeVector3d& normal);
  double thickness() const;
  void assignThickness(double thickness);

  // DWG: the compact points of R2000 and later file streams, or two points; the thickness and
  // the extrusion in their compact forms; the normal read is audited. DXF: "AcDbLine" with 39,
  // 10, 11, 210; R12 also 38 (an elevation for points read without z).
  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;

  bool liesInPlane() const override { return true; }
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // Both ends, and their copies moved along the thickness.
  QvResultCode computeExtents(QvGeExtents3d& extents) const override;
  bool drawWorld(QvGiWorldDraw* draw) const override;

  bool isClosedCurve() const override { return false; }
  QvResultCode startParameter(double& parameter) const override;
  QvResultCode endParameter(double& parameter) const override;
  QvResultCode startPoint(QvGePoint3d& point) const override;
  QvResultCode endPoint(QvGePoint3d& point) const override;
  // Written before the range test: 5 outside [-1e-10, length + 1e-10].
  QvResultCode pointAtParameter(double parameter, QvGePoint3d& point) const override;
  // 5 for a point off the segment.
  QvResultCode parameterAtPoint(const QvGePoint3d& point, double& parameter) const override;
  // 5 outside [0, length], without tolerance.
  QvResultCode distanceAtParameter(double parameter, double& distance) const override;
  QvResultCode parameterAtDistance(double distance, double& parameter) const override;
  QvResultCode firstDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const override;
  QvResultCode secondDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const override;
  QvResultCode area(double& value) const override;
};
