// The circle: a centre, a radius and the plane of its normal, with a thickness along the
// normal. The centre is kept in world coordinates; files keep it in the object coordinate
// system of the normal. Its parameter is the angle in that system, from 0 to 2π. The arc's
// record (arc.h) is the circle's with two angles.
#pragma once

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

  // The fields after the entity part (DWG: every version alike; a radius read that is not 0 or
  // above is stored as 0). record is the entity being read.
  virtual void writeDwgData(QvDbDwgFiler* filer) const;
  virtual void readDwgData(QvDbObject* record, QvDbDwgFiler* filer);
  // DXF: "AcDbCircle" with 39, 10, 40, 210; the arc adds "AcDbArc" with 50, 51.
  virtual void writeDxfData(QvDbObject* record, QvDbDxfFiler* filer);
  virtual void readDxfData(QvDbObject* record, QvDbDxfFiler* filer);
  // R12 DXF: 39, 10 (2D up to AC1004), 40, the arc's 50 and 51, then 210 after AC1004. The
  // reader takes the coordinates one group at a time, with 38 an elevation for a centre read
  // without z.
  void writeDxfR12Data(QvDbObject* record, QvDbDxfFiler* filer);
  void readDxfR12Data(QvDbObject* record, QvDbDxfFiler* filer);

  // The point at an angle of the object coordinate system.
  QvGePoint3d pointAtAngle(double angle) const;

  double radius = 0.0;
  QvGePoint3d center;

 protected:
  // The arc's angles: none for the circle.
  virtual void writeDxfR12Angles(QvDbObject*, QvDbDxfFiler*) {}
  virtual bool readDxfR12Angle(QvDbDxfFiler*, int) { return false; }
};

// The circle's rows (the arc's record files them too).
const QvFieldRows<QvDbCircleImpl>& qvCircleFields();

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

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
  QvResultCode readDxfR12Fields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfR12Fields(QvDbDxfFiler* filer) const override;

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

// The shared steps of the circle's and the arc's filing: the entity part, then the record's
// own data.
QvResultCode qvCircularReadDwg(QvDbEntity* entity, QvDbCircleImpl& impl, QvDbDwgFiler* filer);
QvResultCode qvCircularWriteDwg(const QvDbEntity* entity, const QvDbCircleImpl& impl, QvDbDwgFiler* filer);
QvResultCode qvCircularReadDxf(QvDbEntity* entity, QvDbCircleImpl& impl, QvDbDxfFiler* filer);
QvResultCode qvCircularWriteDxf(const QvDbEntity* entity, QvDbCircleImpl& impl, QvDbDxfFiler* filer);
QvResultCode qvCircularReadDxfR12(QvDbEntity* entity, QvDbCircleImpl& impl, QvDbDxfFiler* filer);
QvResultCode qvCircularWriteDxfR12(const QvDbEntity* entity, QvDbCircleImpl& impl, QvDbDxfFiler* filer);
// The plane of the circle's centre: the extents of the whole circle (its thickness included).
QvGeExtents3d qvCircleExtents(const QvDbCircleImpl& impl);
