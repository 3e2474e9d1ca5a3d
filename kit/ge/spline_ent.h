// The spline bases of the 2D and 3D spline curves (NURBS curves, the 2D polyline). They hold
// no data; their sixteen spline operations report not implemented (code 3 through the
// geometry error hook, the fallback in brackets when it returns) until a curve supplies them.
#pragma once

#include "kit/ge/curve2d.h"
#include "kit/ge/curve3d.h"
#include "kit/ge/knot_vector.h"

template <typename Curve, typename Point, QvGeEntityKind Kind>
class QvGeSplineEnt : public Curve {
 public:
  bool isOfKind(QvGeEntityKind k) const override { return k == Kind || Curve::isOfKind(k); }
  QvGeEntityKind kind() const override { return Kind; }

  // Each reports (false, 0, an empty knot vector, the origin or the curve itself).
  virtual bool isRational() const { return report(false); }
  virtual int degree() const { return report(0); }
  virtual int order() const { return report(0); }
  virtual int knotCount() const { return report(0); }
  virtual const QvGeKnotVector& knotVector() const;
  virtual int controlPointCount() const { return report(0); }
  virtual int continuityAtKnot(int index, const QvGeTolerance& tol = qvGeDefaultTolerance) const {
    return report(0);
  }
  virtual double startParameter() const { return report(0.0); }
  virtual double endParameter() const { return report(0.0); }
  virtual Point startPoint() const { return report(Point()); }
  virtual Point endPoint() const { return report(Point()); }
  virtual bool hasFitData() const { return report(false); }
  virtual double knotAt(int index) const { return report(0.0); }
  virtual QvGeSplineEnt& setKnotAt(int index, double value) {
    return report<QvGeSplineEnt&>(*this);
  }
  virtual Point controlPointAt(int index) const { return report(Point()); }
  virtual QvGeSplineEnt& setControlPointAt(int index, const Point& point) {
    return report<QvGeSplineEnt&>(*this);
  }

 protected:
  QvGeSplineEnt() = default;
  QvGeSplineEnt(const QvGeSplineEnt&) = default;
  QvGeSplineEnt& operator=(const QvGeSplineEnt&) = default;

 private:
  template <typename T>
  T report(T fallback) const {
    this->notImplemented();
    return fallback;
  }
};

template <typename Curve, typename Point, QvGeEntityKind Kind>
const QvGeKnotVector& QvGeSplineEnt<Curve, Point, Kind>::knotVector() const {
  static const QvGeKnotVector empty;
  this->notImplemented();
  return empty;
}

class QvGeSplineEnt2d : public QvGeSplineEnt<QvGeCurve2d, QvGePoint2d, kSplineEnt2d> {
 protected:
  QvGeSplineEnt2d() = default;
};

class QvGeSplineEnt3d : public QvGeSplineEnt<QvGeCurve3d, QvGePoint3d, kSplineEnt3d> {
 protected:
  QvGeSplineEnt3d() = default;
};
