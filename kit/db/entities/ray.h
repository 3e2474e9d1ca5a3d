// The ray (from a base point along a unit direction) and the construction line (through the
// base point both ways). Both keep the same record and DWG record; their parameter is the
// signed distance from the base point. Neither exists in R12. For callers the construction
// line is no kind of ray: both are curves.
#pragma once

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/curve.h"
#include "kit/ge/vector3d.h"

class QvDbRayImpl : public QvDbCurveImpl {
 public:
  // The entity's step; for R12 and older the pieces it explodes into there take its place.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;

  QvGePoint3d basePoint;
  QvGeVector3d direction{0.0, 0.0, 1.0};
};

class QvDbXlineImpl : public QvDbRayImpl {};

// The rows of the ray and the construction line.
template <class Impl>
class QvFieldRows;
const QvFieldRows<QvDbRayImpl>& qvRayFields();

class QvDbRay : public QvDbCurve {
  QV_RX_DECLARE_MEMBERS(QvDbRay)

  explicit QvDbRay(QvDbRayImpl* impl) : QvDbCurve(impl) {}
  static QvRxObject* constructInstance();
  QvDbRayImpl* rayImpl() const { return static_cast<QvDbRayImpl*>(impl()); }

  QvGePoint3d basePoint() const;
  // 5 (thrown) for a point that is not finite.
  void assignBasePoint(const QvGePoint3d& point);
  QvGeVector3d unitDir() const;
  // Stored as a unit vector; 5 (thrown) for one too short or not finite.
  void assignUnitDir(const QvGeVector3d& direction);

  // DWG: the base point and the direction as read. DXF: the subclass marker, 10, 11; nothing
  // for R12 (no such entity there).
  QV_ROW_FILING_OVERRIDES;

  // The ray from the base point through the base point plus the direction; the construction
  // line through both.
  bool drawWorld(QvGiWorldDraw* draw) const override;
  bool liesInPlane() const override { return true; }
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // 35: an endless curve has no extents.
  QvResultCode computeExtents(QvGeExtents3d& extents) const override;

  bool isClosedCurve() const override { return false; }
  QvResultCode startParameter(double& parameter) const override;
  QvResultCode endParameter(double& parameter) const override;
  QvResultCode startPoint(QvGePoint3d& point) const override;
  QvResultCode endPoint(QvGePoint3d& point) const override;
  QvResultCode pointAtParameter(double parameter, QvGePoint3d& point) const override;
  // The parameter from the first coordinate of the direction that is not 0; 5 when the point
  // lies off the curve's way from the base point (the base point itself included).
  QvResultCode parameterAtPoint(const QvGePoint3d& point, double& parameter) const override;
  QvResultCode distanceAtParameter(double parameter, double& distance) const override;
  QvResultCode parameterAtDistance(double distance, double& parameter) const override;
  QvResultCode firstDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const override;
  QvResultCode secondDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const override;
  QvResultCode area(double& value) const override;

  // The construction line's answers: no start, parameters both ways, its own subclass marker.
  virtual bool endless() const { return false; }
  virtual const char16_t* subclassMarker() const;
};

class QvDbXline : public QvDbRay {
  QV_RX_DECLARE_MEMBERS(QvDbXline)

  explicit QvDbXline(QvDbXlineImpl* impl) : QvDbRay(impl) {}
  static QvRxObject* constructInstance();

 protected:
  bool endless() const override { return true; }
  const char16_t* subclassMarker() const override;
};

using QvDbRayPtr = QvSmartPtr<QvDbRay>;
using QvDbXlinePtr = QvSmartPtr<QvDbXline>;
