/*
 * Gives the surface operations their fallbacks: apart from reverseNormal, each calls
 * notImplemented and, if that returns, answers a neutral value or nothing and leaves its output
 * arguments untouched. A derived kind replaces the ones it supports, as the sphere does for
 * evaluation and envelope.
 */
#include "kit/ge/surface.h"

QvGePoint2d QvGeSurface::parameterOf(const QvGePoint3d&, const QvGeTolerance&) const {
  notImplemented();
  return QvGePoint2d();
}

// The fallback false reads the same as a point off the surface, so the return value alone does not
// tell the two apart.
bool QvGeSurface::containsPointWithParam(const QvGePoint3d&, QvGePoint2d&,
                                         const QvGeTolerance&) const {
  notImplemented();
  return false;
}

double QvGeSurface::distanceTo(const QvGePoint3d&, const QvGeTolerance&) const {
  notImplemented();
  return 0.0;
}

QvGeSurface& QvGeSurface::reverseNormal() {
  normalReversed_ = !normalReversed_;
  return *this;
}

void QvGeSurface::getEnvelope(QvGeInterval&, QvGeInterval&) const { notImplemented(); }

bool QvGeSurface::isClosedInU(const QvGeTolerance&) const {
  notImplemented();
  return false;
}

bool QvGeSurface::isClosedInV(const QvGeTolerance&) const {
  notImplemented();
  return false;
}

QvGePoint3d QvGeSurface::evaluateWithNormal(const QvGePoint2d&, int, QvArray<QvGeVector3d>&,
                                            QvGeVector3d&) const {
  notImplemented();
  return QvGePoint3d();
}

QvGePoint3d QvGeSurface::evaluateDerivatives(const QvGePoint2d&, int,
                                             QvArray<QvGeVector3d>&) const {
  notImplemented();
  return QvGePoint3d();
}

QvGePoint3d QvGeSurface::evaluatePoint(const QvGePoint2d&) const {
  notImplemented();
  return QvGePoint3d();
}

bool QvGeSurface::projectPoint(const QvGePoint3d&, QvGePoint3d&) const {
  notImplemented();
  return false;
}
