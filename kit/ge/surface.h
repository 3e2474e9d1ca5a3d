// QvGeSurface: the base of the parametric surfaces, mapping a parameter pair (u, v) to a point.
// Its virtual operations, in this order, are what every surface answers; the base reports them
// as not implemented (code 3 through the geometry error hook, the fallback named at each when
// the hook returns). It holds the normal-reversed flag, which each kind reads in its own way.
#pragma once

#include "kit/ge/entity3d.h"
#include "kit/ge/interval.h"
#include "kit/ge/point2d.h"
#include "kit/rx/shared_array.h"

class QvGeSurface : public QvGeEntity3d {
 public:
  bool isOfKind(QvGeEntityKind k) const override {
    return k == kSurface || QvGeEntity3d::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kSurface; }

  // The parameter pair of a point on the surface ((0, 0)).
  virtual QvGePoint2d parameterOf(const QvGePoint3d& point,
                                  const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Whether the point lies on the surface, with its parameter pair (false).
  virtual bool containsPointWithParam(const QvGePoint3d& point, QvGePoint2d& parameter,
                                      const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // The distance of the point from the surface (0).
  virtual double distanceTo(const QvGePoint3d& point,
                            const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual bool isNormalReversed() const { return normalReversed_; }
  // Toggles the normal-reversed flag.
  virtual QvGeSurface& reverseNormal();
  // The parameter ranges in u and in v (nothing written).
  virtual void getEnvelope(QvGeInterval& u, QvGeInterval& v) const;
  virtual bool isClosedInU(const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual bool isClosedInV(const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // The point at the parameter pair with its unit normal (the origin); derivatives holds the
  // derivatives up to order where a kind gives them.
  virtual QvGePoint3d evaluateWithNormal(const QvGePoint2d& parameter, int order,
                                         QvArray<QvGeVector3d>& derivatives,
                                         QvGeVector3d& normal) const;
  // The point with its derivatives up to order (the origin).
  virtual QvGePoint3d evaluateDerivatives(const QvGePoint2d& parameter, int order,
                                          QvArray<QvGeVector3d>& derivatives) const;
  // The point at the parameter pair (the origin).
  virtual QvGePoint3d evaluatePoint(const QvGePoint2d& parameter) const;
  // The orthogonal projection of the point onto the surface (false, nothing written).
  virtual bool projectPoint(const QvGePoint3d& point, QvGePoint3d& projected) const;

 private:
  bool normalReversed_ = false;
};

// Shared by the kinds of revolution: whether an angle range covers a whole turn.
inline constexpr double kQvGeFullTurn = 6.283185307179586;
