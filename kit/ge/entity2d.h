// QvGeEntity2d: the root of the kit's 2D geometry objects (curves, bounding blocks). As in the
// 3D root, operations a class does not implement report code 3 through the geometry error
// hook (by default QvError_GeNotImplemted naming the class's kind) and give the fallback named
// at each operation when the hook returns.
#pragma once

#include "kit/ge/entity_kind.h"
#include "kit/ge/transform2d.h"

class QvGeLine2d;

class QvGeEntity2d {
 public:
  QvGeEntity2d() = default;
  QvGeEntity2d(const QvGeEntity2d&) = default;
  QvGeEntity2d& operator=(const QvGeEntity2d&) = default;
  virtual ~QvGeEntity2d() = default;

  // Whether this object is of kind k: its own kind or one of its bases'.
  virtual bool isOfKind(QvGeEntityKind k) const { return k == kEntity2d; }
  virtual QvGeEntityKind kind() const { return kEntity2d; }
  // A new copy the caller owns (deleted through this class). Not implemented here: null.
  virtual QvGeEntity2d* clone() const;
  // Not implemented here: false.
  virtual bool equalsWithin(const QvGeEntity2d& other,
                            const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Not implemented here: the object unchanged.
  virtual QvGeEntity2d& applyTransform(const QvGeTransform2d& m);
  // These build the motion's matrix and apply it.
  virtual QvGeEntity2d& translate(const QvGeVector2d& v);
  virtual QvGeEntity2d& rotateAbout(double angle, const QvGePoint2d& center = qvGeOrigin2d);
  // The mirroring in the line.
  virtual QvGeEntity2d& mirrorIn(const QvGeLine2d& line);
  virtual QvGeEntity2d& scaleAbout(double factor, const QvGePoint2d& center = qvGeOrigin2d);
  // Not implemented here: false.
  virtual bool containsPoint(const QvGePoint2d& point,
                             const QvGeTolerance& tol = qvGeDefaultTolerance) const;

 protected:
  // Reports an operation this object's class does not implement (see qvGeNotImplemented).
  void notImplemented() const;
};
