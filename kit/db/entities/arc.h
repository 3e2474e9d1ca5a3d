// The arc: the circle's record with a start and an end angle, measured in the object
// coordinate system of the normal from its X axis, counter-clockwise about the normal. The arc
// runs from the start angle to the end angle (plus 2π when smaller); its parameter is the
// angle. Not a kind of circle for callers: both are curves.
#pragma once

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/circle.h"

class QvDbArcImpl : public QvDbCircleImpl {
 public:
  // The circle's steps, then the angles of the moved end points in the new plane; a mirroring
  // matrix exchanges them, so that the arc still runs counter-clockwise.
  QvResultCode transformGeometry(const QvGeTransform3d& matrix) override;

  // The end angle brought into [start, start + 2π).
  double endParameter() const;

  double startAngle = 0.0;
  double endAngle = 0.0;

};

// The arc's own rows, after the circle's.
const QvFieldRows<QvDbArcImpl>& qvArcFields();

class QvDbArc : public QvDbCurve {
  QV_RX_DECLARE_MEMBERS(QvDbArc)

  explicit QvDbArc(QvDbArcImpl* impl) : QvDbCurve(impl) {}
  static QvRxObject* constructInstance();
  QvDbArcImpl* arcImpl() const { return static_cast<QvDbArcImpl*>(impl()); }

  // Setters take finite values only (5 otherwise).
  QvGePoint3d center() const;
  void assignCenter(const QvGePoint3d& center);
  double radius() const;
  void assignRadius(double radius);
  QvGeVector3d normal() const;
  void assignNormal(const QvGeVector3d& normal);
  double thickness() const;
  void assignThickness(double thickness);
  double startAngle() const;
  double endAngle() const;
  // A negative angle a becomes fmod(a, 2π) + 2π, one of 2π or more fmod(a, 2π).
  void assignStartAngle(double angle);
  void assignEndAngle(double angle);

  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;

  bool liesInPlane() const override { return true; }
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // The end points and the quadrant points the arc passes, with their copies along the
  // thickness.
  QvResultCode computeExtents(QvGeExtents3d& extents) const override;
  bool drawWorld(QvGiWorldDraw* draw) const override;

  // Never closed, even with a sweep of 2π.
  bool isClosedCurve() const override { return false; }
  QvResultCode startParameter(double& parameter) const override;
  QvResultCode endParameter(double& parameter) const override;
  QvResultCode startPoint(QvGePoint3d& point) const override;
  QvResultCode endPoint(QvGePoint3d& point) const override;
  // 5 outside [start, end].
  QvResultCode pointAtParameter(double parameter, QvGePoint3d& point) const override;
  // 5 for a point off the circle or outside the arc (1e-6 on the parameter).
  QvResultCode parameterAtPoint(const QvGePoint3d& point, double& parameter) const override;
  QvResultCode distanceAtParameter(double parameter, double& distance) const override;
  QvResultCode parameterAtDistance(double distance, double& parameter) const override;
  QvResultCode firstDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const override;
  QvResultCode secondDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const override;
  // The region between the arc and its chord.
  QvResultCode area(double& value) const override;
};

using QvDbArcPtr = QvSmartPtr<QvDbArc>;
