// The base of every curve entity: parameters, points and distances along the curve, their
// derivatives and its area. The base answers what needs no concrete curve (distances and points
// through the parameter, a closed check by the end points); what only a concrete curve can say
// answers 3 (not implemented yet) and leaves the out-argument as it was.
#pragma once

#include "kit/db/entities/entity.h"
#include "kit/ge/point3d.h"
#include "kit/rx/shared_array.h"

class QvDbCurve;

class QvDbCurveImpl : public QvDbEntityImpl {};

// The curve protocol extension a client attaches to curve classes: eleven operations, each
// given the curve first, that the curve forwards to it (the kit attaches none). Operation 6
// splits the curve at parameters into new curves; the others take an argument object of the
// extension's own definition (null for none).
class QvDbCurvePE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbCurvePE)
  virtual QvResultCode operation1(QvDbCurve* curve, QvRxObject* arguments) = 0;
  virtual QvResultCode operation2(QvDbCurve* curve, QvRxObject* arguments) = 0;
  virtual QvResultCode operation3(QvDbCurve* curve, QvRxObject* arguments) = 0;
  virtual QvResultCode operation4(QvDbCurve* curve, QvRxObject* arguments) = 0;
  virtual QvResultCode operation5(QvDbCurve* curve, QvRxObject* arguments) = 0;
  virtual QvResultCode splitAtParameters(QvDbCurve* curve, const QvArray<double>& parameters,
                                         QvArray<QvRxObjectPtr>& pieces) = 0;
  virtual QvResultCode operation7(QvDbCurve* curve, QvRxObject* arguments) = 0;
  virtual QvResultCode operation8(QvDbCurve* curve, QvRxObject* arguments) = 0;
  virtual QvResultCode operation9(QvDbCurve* curve, QvRxObject* arguments) = 0;
  virtual QvResultCode operation10(QvDbCurve* curve, QvRxObject* arguments) = 0;
  virtual QvResultCode operation11(QvDbCurve* curve, QvRxObject* arguments) = 0;
};
using QvDbCurvePEPtr = QvSmartPtr<QvDbCurvePE>;

// The curve protocol extension curve answers (its class's or an ancestor's); null for none or
// a null curve.
QvDbCurvePEPtr qvQueryCurvePE(const QvDbCurve* curve);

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
  // Forwarded to the curve protocol extension (its operation named at each), with this curve
  // first; 3 without one.
  virtual QvResultCode curvePeOperation4(QvRxObject* arguments);   // 10
  virtual QvResultCode curvePeOperation3(QvRxObject* arguments);   // 11
  virtual QvResultCode curvePeOperation1(QvRxObject* arguments);   // 9
  virtual QvResultCode curvePeOperation2(QvRxObject* arguments);   // 7
  virtual QvResultCode curvePeOperation2b(QvRxObject* arguments);  // 8
  virtual QvResultCode curvePeOperation2c(QvRxObject* arguments);  // 1
  virtual QvResultCode curvePeOperation3b(QvRxObject* arguments);  // 2
  virtual QvResultCode curvePeOperation3c(QvRxObject* arguments);  // 3
  virtual QvResultCode curvePeOperation4b(QvRxObject* arguments);  // 4
  virtual QvResultCode curvePeOperation2d(QvRxObject* arguments);  // 5
  // The curve split at parameters into new curves appended to pieces (6).
  virtual QvResultCode splitAtParameters(const QvArray<double>& parameters, QvArray<QvRxObjectPtr>& pieces);
  // Nothing in the base.
  virtual void reverseDirection() {}
};
