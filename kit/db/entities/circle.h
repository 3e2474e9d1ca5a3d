// The circle: a centre, a radius and the plane of its normal, with a thickness along the
// normal. The centre is kept in world coordinates; files keep it in the object coordinate
// system of the normal. Its parameter is the angle in that system, from 0 to 2π. The arc's
// record (arc.h) is the circle's with two angles.
#pragma once

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/curve.h"
#include "kit/db/entities/entity_2d.h"

class QvDbCircleImpl : public QvDbCurveImpl, public QvDb2dEntityImpl {
 public:
  double thickness() const override { return thicknessValue; }
  void storeThickness(double value) override { thicknessValue = value; }
  // The entity's audit, and a radius that is not 0 or above (negative, or not a number):
  // reported, and 0 when fixing.
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // 137 for a matrix that does not keep the circle round (axes of the plane scaled unequally
  // or sheared), nothing changed; else the normal, thickness, centre and radius follow.
  QvResultCode transformGeometry(const QvGeTransform3d& matrix) override;

  // The point at an angle of the object coordinate system.
  QvGePoint3d pointAtAngle(double angle) const;

  double radius = 0.0;
  QvGePoint3d center;

};

// The circle's rows and filing (the arc's record files them first: DWG every version alike,
// a radius read that is not 0 or above stored as 0; DXF "AcDbCircle" with 39, 10, 40, 210),
// and the placing of the coordinates of an R12 record, read one group at a time, with 38 an
// elevation for a centre read without z.
const QvFieldRows<QvDbCircleImpl>& qvCircleFields();
template <class Impl>
struct QvRowFiling;
const QvRowFiling<QvDbCircleImpl>& qvCircleFiling();
void qvPlaceCircleR12(QvFieldContext<QvDbCircleImpl>& context, const QvDxfR12Coordinates& read, QvDbDxfFiler* filer);

class QvDbCircle : public QvDbCurve {
  QV_RX_DECLARE_MEMBERS(QvDbCircle)

  explicit QvDbCircle(QvDbCircleImpl* impl) : QvDbCurve(impl) {}
  static QvRxObject* constructInstance();
  QvDbCircleImpl* circleImpl() const { return static_cast<QvDbCircleImpl*>(impl()); }

  // Setters take finite values only (5 otherwise); the normal is stored as a unit vector (5
  // for one too short).
  QvGePoint3d center() const;
  void assignCenter(const QvGePoint3d& center);
  double radius() const;
  void assignRadius(double radius);
  QvGeVector3d normal() const;
  void assignNormal(const QvGeVector3d& normal);
  double thickness() const;
  void assignThickness(double thickness);

  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;

  bool liesInPlane() const override { return true; }
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  QvResultCode computeExtents(QvGeExtents3d& extents) const override;
  bool drawWorld(QvGiWorldDraw* draw) const override;

  bool isClosedCurve() const override { return true; }
  bool isPeriodicCurve() const override { return true; }
  QvResultCode startParameter(double& parameter) const override;
  QvResultCode endParameter(double& parameter) const override;
  QvResultCode startPoint(QvGePoint3d& point) const override;
  QvResultCode endPoint(QvGePoint3d& point) const override;
  // Any parameter.
  QvResultCode pointAtParameter(double parameter, QvGePoint3d& point) const override;
  // Any point of the plane but the centre (5 off the plane or at the centre).
  QvResultCode parameterAtPoint(const QvGePoint3d& point, double& parameter) const override;
  QvResultCode distanceAtParameter(double parameter, double& distance) const override;
  QvResultCode parameterAtDistance(double distance, double& parameter) const override;
  QvResultCode firstDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const override;
  QvResultCode secondDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const override;
  QvResultCode area(double& value) const override;
};

using QvDbCirclePtr = QvSmartPtr<QvDbCircle>;

// The plane of the circle's centre: the extents of the whole circle (its thickness included).
QvGeExtents3d qvCircleExtents(const QvDbCircleImpl& impl);
