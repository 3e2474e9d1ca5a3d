/*
 * Gives curve entities their default answers and the way to an attached protocol extension.
 * Combined lookups, such as the distance at a point, chain two virtual calls through the
 * parameter, so a curve class that overrides the parameter methods gets them as well. The other
 * geometric questions answer that they are not implemented, and operations such as splitting go to
 * the extension, which is looked up afresh for each call.
 */
#include "kit/db/entities/curve.h"

#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/ge/tolerance.h"
#include "kit/rx/common_messages.h"

// Registered under its drawing class name, the parent of every curve class.
QV_RX_DEFINE_MEMBERS_NAMED(QvDbCurve, "AcDbCurve", QvDbEntity, qvNullCreationFunction, kQvDwgVersionR13, 0, 0)
QV_RX_DEFINE_MEMBERS(QvDbCurvePE, QvRxObject, nullptr)

QvDbCurvePEPtr qvQueryCurvePE(const QvDbCurve* curve) {
  // Without a class object for the extension there is nothing to look up, so this is tested before
  // the curve is queried with it.
  if (curve == nullptr || QvDbCurvePE::staticClass() == nullptr) return QvDbCurvePEPtr();
  return QvDbCurvePEPtr::adopt(static_cast<QvDbCurvePE*>(curve->queryProtocol(QvDbCurvePE::staticClass())));
}

namespace {

using CurveOperation = QvResultCode (QvDbCurvePE::*)(QvDbCurve*, QvRxObject*);

QvResultCode forward(QvDbCurve* curve, CurveOperation operation, QvRxObject* arguments) {
  // The smart pointer holds the extension until the call through the member pointer has returned.
  const QvDbCurvePEPtr extension = qvQueryCurvePE(curve);
  if (!extension) return eQvNotImplementedYet;
  return (extension.get()->*operation)(curve, arguments);
}

}  // namespace

// The pairing does not follow the numbers in the names: curvePeOperation4 reaches operation10,
// while curvePeOperation4b reaches operation4. Check both sides when changing a line here.
QvResultCode QvDbCurve::curvePeOperation4(QvRxObject* a) { return forward(this, &QvDbCurvePE::operation10, a); }
QvResultCode QvDbCurve::curvePeOperation3(QvRxObject* a) { return forward(this, &QvDbCurvePE::operation11, a); }
QvResultCode QvDbCurve::curvePeOperation1(QvRxObject* a) { return forward(this, &QvDbCurvePE::operation9, a); }
QvResultCode QvDbCurve::curvePeOperation2(QvRxObject* a) { return forward(this, &QvDbCurvePE::operation7, a); }
QvResultCode QvDbCurve::curvePeOperation2b(QvRxObject* a) { return forward(this, &QvDbCurvePE::operation8, a); }
QvResultCode QvDbCurve::curvePeOperation2c(QvRxObject* a) { return forward(this, &QvDbCurvePE::operation1, a); }
QvResultCode QvDbCurve::curvePeOperation3b(QvRxObject* a) { return forward(this, &QvDbCurvePE::operation2, a); }
QvResultCode QvDbCurve::curvePeOperation3c(QvRxObject* a) { return forward(this, &QvDbCurvePE::operation3, a); }
QvResultCode QvDbCurve::curvePeOperation4b(QvRxObject* a) { return forward(this, &QvDbCurvePE::operation4, a); }
QvResultCode QvDbCurve::curvePeOperation2d(QvRxObject* a) { return forward(this, &QvDbCurvePE::operation5, a); }

QvResultCode QvDbCurve::splitAtParameters(const QvArray<double>& parameters, QvArray<QvRxObjectPtr>& pieces) {
  const QvDbCurvePEPtr extension = qvQueryCurvePE(this);
  // The arguments differ from those of the other operations, so forward cannot carry this call;
  // without an extension pieces is left as it was.
  if (!extension) return eQvNotImplementedYet;
  return extension->splitAtParameters(this, parameters, pieces);
}

bool QvDbCurve::isClosedCurve() const {
  QvGePoint3d start, end;
  // The answer codes are not read: a curve that gives neither point compares (0, 0, 0) with itself
  // and counts as closed.
  startPoint(start);
  endPoint(end);
  return start.equalsWithin(end, qvGeDefaultTolerance);
}

// These are not pure, so a curve class overrides only what it can answer; the methods below that
// go through the parameter pass the code on.
QvResultCode QvDbCurve::startParameter(double&) const { return eQvNotImplementedYet; }
QvResultCode QvDbCurve::endParameter(double&) const { return eQvNotImplementedYet; }
QvResultCode QvDbCurve::startPoint(QvGePoint3d&) const { return eQvNotImplementedYet; }
QvResultCode QvDbCurve::endPoint(QvGePoint3d&) const { return eQvNotImplementedYet; }
QvResultCode QvDbCurve::pointAtParameter(double, QvGePoint3d&) const { return eQvNotImplementedYet; }
QvResultCode QvDbCurve::parameterAtPoint(const QvGePoint3d&, double&) const { return eQvNotImplementedYet; }
QvResultCode QvDbCurve::distanceAtParameter(double, double&) const { return eQvNotImplementedYet; }
QvResultCode QvDbCurve::parameterAtDistance(double, double&) const { return eQvNotImplementedYet; }
QvResultCode QvDbCurve::firstDerivativeAtParameter(double, QvGeVector3d&) const { return eQvNotImplementedYet; }
QvResultCode QvDbCurve::secondDerivativeAtParameter(double, QvGeVector3d&) const { return eQvNotImplementedYet; }
QvResultCode QvDbCurve::area(double&) const { return eQvNotImplementedYet; }

QvResultCode QvDbCurve::distanceAtPoint(const QvGePoint3d& point, double& distance) const {
  double parameter = 0.0;
  // Relies on eQvOk being 0, so that any other code tests true and is returned. On a circle of
  // radius 2, the point a quarter turn on gives parameter π/2 and then distance π.
  if (const QvResultCode code = parameterAtPoint(point, parameter)) return code;
  return distanceAtParameter(parameter, distance);
}

QvResultCode QvDbCurve::pointAtDistance(double distance, QvGePoint3d& point) const {
  double parameter = 0.0;
  if (const QvResultCode code = parameterAtDistance(distance, parameter)) return code;
  return pointAtParameter(parameter, point);
}

QvResultCode QvDbCurve::firstDerivativeAtPoint(const QvGePoint3d& point, QvGeVector3d& derivative) const {
  double parameter = 0.0;
  if (const QvResultCode code = parameterAtPoint(point, parameter)) return code;
  return firstDerivativeAtParameter(parameter, derivative);
}

QvResultCode QvDbCurve::secondDerivativeAtPoint(const QvGePoint3d& point, QvGeVector3d& derivative) const {
  double parameter = 0.0;
  // The derivative belongs to the parameter, not to the point itself. For a circle of radius 2
  // about the origin in the XY plane, (5, 0, 0) gives parameter 0 and so (-2, 0, 0).
  if (const QvResultCode code = parameterAtPoint(point, parameter)) return code;
  return secondDerivativeAtParameter(parameter, derivative);
}
