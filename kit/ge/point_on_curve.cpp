/*
 * Evaluates points that are known only as a curve or surface plus a parameter. Each point()
 * without arguments goes through one helper that checks the binding first; the overloads with
 * arguments store them and then take that same path. The stored binding and parameter are
 * therefore the only state, and a query with arguments changes what later plain queries answer.
 */
#include "kit/ge/point_on_curve.h"

#include "kit/ge/curve2d.h"
#include "kit/ge/curve3d.h"
#include "kit/ge/geometry_error.h"
#include "kit/ge/surface.h"

namespace {

// The point of the object bound, or the not-initialised report and the fallback.
template <class Point, class Bound, class Evaluate>
Point evaluateBound(const Bound* bound, Evaluate evaluate) {
  // The setters accept null, so the binding is checked at every evaluation and not when it is
  // stored. Point() is reached only if the error hook returns.
  if (bound == nullptr) {
    qvGeErrorHandler(eQvNotInitializedYet);
    return Point();
  }
  return evaluate(*bound);
}

}  // namespace

QvGePoint3d QvGePointEnt3d::point3d() const {
  // Reached when a derived class does not override point3d(); the curve and surface points do, and
  // forward to point().
  notImplemented();
  return QvGePoint3d();
}

QvGePoint2d QvGePointEnt2d::point2d() const {
  notImplemented();
  return QvGePoint2d();
}

// ---- on a 3D curve

QvGePoint3d QvGePointOnCurve3d::point() const {
  return evaluateBound<QvGePoint3d>(curve_, [this](const QvGeCurve3d& c) { return c.evaluatePoint(parameter_); });
}

QvGePoint3d QvGePointOnCurve3d::point(double parameter) {
  // The store must come before the call, since point() reads the member and not the argument.
  parameter_ = parameter;
  return point();
}

QvGePoint3d QvGePointOnCurve3d::point(const QvGeCurve3d& curve, double parameter) {
  // Only the address is kept, so a temporary curve would leave the object dangling after the call.
  curve_ = &curve;
  return point(parameter);
}

QvGePointOnCurve3d& QvGePointOnCurve3d::setCurve(const QvGeCurve3d* curve) {
  // The parameter is kept as it was, so it must also make sense on the new curve.
  curve_ = curve;
  return *this;
}

QvGePointOnCurve3d& QvGePointOnCurve3d::setParameter(double parameter) {
  parameter_ = parameter;
  return *this;
}

// ---- on a 2D curve

QvGePoint2d QvGePointOnCurve2d::point() const {
  return evaluateBound<QvGePoint2d>(curve_, [this](const QvGeCurve2d& c) { return c.evaluatePoint(parameter_); });
}

QvGePoint2d QvGePointOnCurve2d::point(double parameter) {
  parameter_ = parameter;
  return point();
}

QvGePoint2d QvGePointOnCurve2d::point(const QvGeCurve2d& curve, double parameter) {
  curve_ = &curve;
  return point(parameter);
}

QvGePointOnCurve2d& QvGePointOnCurve2d::setCurve(const QvGeCurve2d* curve) {
  curve_ = curve;
  return *this;
}

QvGePointOnCurve2d& QvGePointOnCurve2d::setParameter(double parameter) {
  parameter_ = parameter;
  return *this;
}

// ---- on a surface

QvGePoint3d QvGePointOnSurface::point() const {
  return evaluateBound<QvGePoint3d>(surface_, [this](const QvGeSurface& s) { return s.evaluatePoint(parameter_); });
}

QvGePoint3d QvGePointOnSurface::point(const QvGePoint2d& parameter) {
  parameter_ = parameter;
  return point();
}

QvGePoint3d QvGePointOnSurface::point(const QvGeSurface& surface, const QvGePoint2d& parameter) {
  // The binding outlasts this query: a later point(parameter) evaluates the same surface.
  surface_ = &surface;
  return point(parameter);
}

QvGePointOnSurface& QvGePointOnSurface::setSurface(const QvGeSurface* surface) {
  surface_ = surface;
  return *this;
}

QvGePointOnSurface& QvGePointOnSurface::setParameter(const QvGePoint2d& parameter) {
  parameter_ = parameter;
  return *this;
}
