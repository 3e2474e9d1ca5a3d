// Points named through another object: a curve and a parameter, or a surface and a (u, v)
// pair. The curves' closest-point queries answer through them. They hold no coordinates of
// their own: every query evaluates the curve or surface as it is then, and the object they
// refer to is neither owned nor copied (its owner keeps it alive while the point is used).
#pragma once

#include "kit/ge/entity2d.h"
#include "kit/ge/entity3d.h"
#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"

class QvGeCurve2d;
class QvGeCurve3d;
class QvGeSurface;

// A point as a geometry object; the base evaluates nothing (code 3, the zero point).
class QvGePointEnt3d : public QvGeEntity3d {
 public:
  bool isOfKind(QvGeEntityKind k) const override { return k == kPointEnt3d || QvGeEntity3d::isOfKind(k); }
  QvGeEntityKind kind() const override { return kPointEnt3d; }
  virtual QvGePoint3d point3d() const;
  QvGePoint3d asPoint3d() const { return point3d(); }
};

class QvGePointEnt2d : public QvGeEntity2d {
 public:
  bool isOfKind(QvGeEntityKind k) const override { return k == kPointEnt2d || QvGeEntity2d::isOfKind(k); }
  QvGeEntityKind kind() const override { return kPointEnt2d; }
  virtual QvGePoint2d point2d() const;
};

// The point of a curve at a parameter. point() of an object bound to no curve reports code
// 254 and gives the zero point.
class QvGePointOnCurve3d : public QvGePointEnt3d {
 public:
  QvGePointOnCurve3d() = default;
  QvGePointOnCurve3d(const QvGeCurve3d* curve, double parameter) : curve_(curve), parameter_(parameter) {}
  bool isOfKind(QvGeEntityKind k) const override { return k == kPointOnCurve3d || QvGePointEnt3d::isOfKind(k); }
  QvGeEntityKind kind() const override { return kPointOnCurve3d; }
  QvGeEntity3d* clone() const override { return new QvGePointOnCurve3d(*this); }
  QvGePoint3d point3d() const override { return point(); }

  const QvGeCurve3d* curve() const { return curve_; }
  double parameter() const { return parameter_; }
  QvGePoint3d point() const;
  // These store what they are given first.
  QvGePoint3d point(double parameter);
  QvGePoint3d point(const QvGeCurve3d& curve, double parameter);
  QvGePointOnCurve3d& setCurve(const QvGeCurve3d* curve);
  QvGePointOnCurve3d& setParameter(double parameter);

 private:
  const QvGeCurve3d* curve_ = nullptr;
  double parameter_ = 0.0;
};

// The 2D twin; its point2d() is not implemented (code 3), point() evaluates.
class QvGePointOnCurve2d : public QvGePointEnt2d {
 public:
  QvGePointOnCurve2d() = default;
  QvGePointOnCurve2d(const QvGeCurve2d* curve, double parameter) : curve_(curve), parameter_(parameter) {}
  bool isOfKind(QvGeEntityKind k) const override { return k == kPointOnCurve2d || QvGePointEnt2d::isOfKind(k); }
  QvGeEntityKind kind() const override { return kPointOnCurve2d; }
  QvGeEntity2d* clone() const override { return new QvGePointOnCurve2d(*this); }

  const QvGeCurve2d* curve() const { return curve_; }
  double parameter() const { return parameter_; }
  QvGePoint2d point() const;
  QvGePoint2d point(double parameter);
  QvGePoint2d point(const QvGeCurve2d& curve, double parameter);
  QvGePointOnCurve2d& setCurve(const QvGeCurve2d* curve);
  QvGePointOnCurve2d& setParameter(double parameter);

 private:
  const QvGeCurve2d* curve_ = nullptr;
  double parameter_ = 0.0;
};

// The point of a surface at (u, v); clone() is not implemented (code 3, null).
class QvGePointOnSurface : public QvGePointEnt3d {
 public:
  QvGePointOnSurface() = default;
  QvGePointOnSurface(const QvGeSurface* surface, const QvGePoint2d& parameter)
      : surface_(surface), parameter_(parameter) {}
  bool isOfKind(QvGeEntityKind k) const override { return k == kPointOnSurface || QvGePointEnt3d::isOfKind(k); }
  QvGeEntityKind kind() const override { return kPointOnSurface; }
  QvGePoint3d point3d() const override { return point(); }

  const QvGeSurface* surface() const { return surface_; }
  const QvGePoint2d& parameter() const { return parameter_; }
  QvGePoint3d point() const;
  QvGePoint3d point(const QvGePoint2d& parameter);
  QvGePoint3d point(const QvGeSurface& surface, const QvGePoint2d& parameter);
  QvGePointOnSurface& setSurface(const QvGeSurface* surface);
  QvGePointOnSurface& setParameter(const QvGePoint2d& parameter);

 private:
  const QvGeSurface* surface_ = nullptr;
  QvGePoint2d parameter_;
};
