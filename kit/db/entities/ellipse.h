// The ellipse: a full ellipse or an elliptical arc in any plane, given by its centre, the
// vector to the end of its major axis, its normal, the ratio of its minor radius to its major
// radius and a range of parameters. The point at parameter t is centre + major·cos t +
// minor·sin t, the minor axis being ratio·(normal × major). Files hold the parameters; the
// angles of the setters are the polar angles of the end points, measured from the major axis
// counter-clockwise about the normal.
#pragma once

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/curve.h"
#include "kit/ge/vector3d.h"

class QvDbEllipseImpl : public QvDbCurveImpl {
 public:
  // The entity's step; for R12 and older the pieces it explodes into there take its place.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // The entity audit, then a zero major radius, a ratio outside [1e-6, 1] and an empty range
  // of parameters: each reported, and the ellipse erased when fixing.
  void audit(QvDbObject* object, QvAuditInfo* info) override;

  QvGeVector3d minorAxis() const;
  QvGePoint3d pointAt(double parameter) const;
  // Mends a geometry just read from a file: 5 (thrown) for a zero major axis; a normal not
  // perpendicular to the major axis is replaced by its perpendicular part (reported on info).
  void mendRead(QvAuditInfo* info, const QvDbObject* object);

  QvGePoint3d center;
  QvGeVector3d majorAxis{1.0, 0.0, 0.0};
  QvGeVector3d normal{0.0, 0.0, 1.0};
  double radiusRatio = 1.0;
  double startParameter = 0.0;
  double endParameter = 6.283185307179586;
};

// The ellipse's rows.
template <class Impl>
class QvFieldRows;
const QvFieldRows<QvDbEllipseImpl>& qvEllipseFields();

class QvDbEllipse : public QvDbCurve {
  QV_RX_DECLARE_MEMBERS(QvDbEllipse)

  explicit QvDbEllipse(QvDbEllipseImpl* impl) : QvDbCurve(impl) {}
  static QvRxObject* constructInstance();
  QvDbEllipseImpl* ellipseImpl() const { return static_cast<QvDbEllipseImpl*>(impl()); }
  bool drawWorld(QvGiWorldDraw* draw) const override;

  // 5 (thrown) for a ratio outside [1e-6, 1.0000000001], a normal or major axis too short, a
  // major axis not perpendicular to the normal, or angles less than 1e-6 apart (a full ellipse
  // is 0 to 2π), and for values that are not finite.
  void set(const QvGePoint3d& center, const QvGeVector3d& normal, const QvGeVector3d& majorAxis, double radiusRatio,
           double startAngle = 0.0, double endAngle = 6.283185307179586);
  void get(QvGePoint3d& center, QvGeVector3d& normal, QvGeVector3d& majorAxis, double& radiusRatio,
           double& startAngle, double& endAngle) const;
  QvGePoint3d center() const;
  QvGeVector3d normal() const;
  QvGeVector3d majorAxis() const;
  QvGeVector3d minorAxis() const;
  double radiusRatio() const;
  double startAngle() const;
  double endAngle() const;

  // DWG: centre, major axis, normal, ratio, start and end parameter, every version alike. DXF
  // (after R12 only): "AcDbEllipse" with 10, 11, 210, 40, 41, 42.
  QV_ROW_FILING_OVERRIDES;

  bool liesInPlane() const override { return true; }
  // Any matrix: the axes become the principal axes of the image, the parameters follow the end
  // points; 5 (thrown) when the matrix flattens both axes.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // The box of the curve itself (its extremes along each axis and its ends); 35 for none.
  QvResultCode computeExtents(QvGeExtents3d& extents) const override;

  // Closed when the range is a whole turn.
  bool isClosedCurve() const override;
  bool isPeriodicCurve() const override { return true; }
  QvResultCode startParameter(double& parameter) const override;
  QvResultCode endParameter(double& parameter) const override;
  QvResultCode startPoint(QvGePoint3d& point) const override;
  QvResultCode endPoint(QvGePoint3d& point) const override;
  QvResultCode pointAtParameter(double parameter, QvGePoint3d& point) const override;
  QvResultCode firstDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const override;
  QvResultCode secondDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const override;
  // π·a·b for a closed ellipse, 0 for an arc.
  QvResultCode area(double& value) const override;
};

using QvDbEllipsePtr = QvSmartPtr<QvDbEllipse>;
