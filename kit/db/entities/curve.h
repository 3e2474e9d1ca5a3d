// The base of every curve entity: parameters, points and distances along the curve, their
// derivatives and its area. The base answers what needs no concrete curve (distances and points
// through the parameter, a closed check by the end points); what only a concrete curve can say
// answers 3 (not implemented yet) and leaves the out-argument as it was.
#pragma once

#include "kit/db/entities/entity.h"
#include "kit/ge/point3d.h"

class QvDbCurveImpl : public QvDbEntityImpl {};

class QvDbCurve : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbCurve)

  explicit QvDbCurve(QvDbCurveImpl* impl) : QvDbEntity(impl) {}

  // Whether start and end point are equal within the global tolerance ((0, 0, 0) stands for a
  // point the curve does not give).
  virtual bool isClosedCurve() const;
  virtual bool isPeriodicCurve() const { return false; }
  virtual QvResultCode startParameter(double& parameter) const;
  virtual QvResultCode endParameter(double& parameter) const;
  virtual QvResultCode startPoint(QvGePoint3d& point) const;
  virtual QvResultCode endPoint(QvGePoint3d& point) const;
  virtual QvResultCode pointAtParameter(double parameter, QvGePoint3d& point) const;
  virtual QvResultCode parameterAtPoint(const QvGePoint3d& point, double& parameter) const;
  virtual QvResultCode distanceAtParameter(double parameter, double& distance) const;
  virtual QvResultCode parameterAtDistance(double distance, double& parameter) const;
  // Through the parameter: the first step's failure is answered at once.
  virtual QvResultCode distanceAtPoint(const QvGePoint3d& point, double& distance) const;
  virtual QvResultCode pointAtDistance(double distance, QvGePoint3d& point) const;
  virtual QvResultCode firstDerivativeAtPoint(const QvGePoint3d& point, QvGeVector3d& derivative) const;
  virtual QvResultCode firstDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const;
  virtual QvResultCode secondDerivativeAtPoint(const QvGePoint3d& point, QvGeVector3d& derivative) const;
  virtual QvResultCode secondDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const;
  virtual QvResultCode area(double& value) const;
  // Nothing in the base.
  virtual void reverseDirection() {}
};
