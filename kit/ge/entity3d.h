// QvGeEntity3d: the root of the kit's 3D geometry objects (curves, surfaces, planes, bounding
// blocks). Operations a class does not implement report code 3 through the geometry error
// hook, which by default throws QvError_GeNotImplemted naming the class's kind; the fallback
// named at each operation is what a returning hook gets.
#pragma once

#include "kit/ge/entity_kind.h"
#include "kit/ge/transform3d.h"

class QvGePlane;

class QvGeEntity3d {
 public:
  QvGeEntity3d() = default;
  QvGeEntity3d(const QvGeEntity3d&) = default;
  QvGeEntity3d& operator=(const QvGeEntity3d&) = default;
  virtual ~QvGeEntity3d() = default;

  // Whether this object is of kind k: its own kind or one of its bases'.
  virtual bool isOfKind(QvGeEntityKind k) const { return k == kEntity3d; }
  virtual QvGeEntityKind kind() const { return kEntity3d; }
  // A new copy the caller owns (deleted through this class). Not implemented here: null.
  virtual QvGeEntity3d* clone() const;
  // Not implemented here: false.
  virtual bool equalsWithin(const QvGeEntity3d& other,
                            const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Not implemented here: the object unchanged.
  virtual QvGeEntity3d& applyTransform(const QvGeTransform3d& m);
  // These build the motion's matrix and apply it.
  virtual QvGeEntity3d& translate(const QvGeVector3d& v);
  virtual QvGeEntity3d& rotateAbout(double angle, const QvGeVector3d& axis,
                                    const QvGePoint3d& center = qvGeOrigin3d);
  virtual QvGeEntity3d& mirrorIn(const QvGePlane& plane);
  virtual QvGeEntity3d& scaleAbout(double factor, const QvGePoint3d& center = qvGeOrigin3d);
  // Not implemented here: false.
  virtual bool containsPoint(const QvGePoint3d& point,
                             const QvGeTolerance& tol = qvGeDefaultTolerance) const;

 protected:
  // Reports an operation this object's class does not implement (see qvGeNotImplemented).
  void notImplemented() const;
};
