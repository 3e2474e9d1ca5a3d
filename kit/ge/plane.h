// Surfaces as far as planes need them, and the unbounded plane. A planar entity holds an
// origin, a u and a v axis, the unit normal (unit u x unit v) and a parameter interval per
// axis; the plane is one with both intervals open.
#pragma once

#include "kit/ge/surface.h"

class QvGePlanarEnt : public QvGeSurface {
 public:
  bool isOfKind(QvGeEntityKind k) const override {
    return k == kPlanarEnt || QvGeSurface::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kPlanarEnt; }
  // The absolute distance of the point from the plane is at most equalPoint.
  bool containsPoint(const QvGePoint3d& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // Along the two axes: (point - origin) . axis / (axis . axis); the tolerance is not used.
  QvGePoint2d parameterOf(const QvGePoint3d& point,
                          const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // The stored normal differs from the frame's (unit u x unit v).
  bool isNormalReversed() const override;
  // Negates the stored normal (the base's flag is not used).
  QvGePlanarEnt& reverseNormal() override;
  void getEnvelope(QvGeInterval& u, QvGeInterval& v) const override;
  QvGePlanarEnt& setEnvelope(const QvGeInterval& u, const QvGeInterval& v);
  bool isClosedInU(const QvGeTolerance& = qvGeDefaultTolerance) const override { return false; }
  bool isClosedInV(const QvGeTolerance& = qvGeDefaultTolerance) const override { return false; }
  // The point with the frame's unit normal; no derivatives (the array is emptied).
  QvGePoint3d evaluateWithNormal(const QvGePoint2d& parameter, int order,
                                 QvArray<QvGeVector3d>& derivatives,
                                 QvGeVector3d& normal) const override;
  // origin + u uAxis + v vAxis.
  QvGePoint3d evaluatePoint(const QvGePoint2d& parameter) const override;
  // The orthogonal projection of point onto the plane; always true.
  bool projectPoint(const QvGePoint3d& point, QvGePoint3d& projected) const override;
  QvGePoint3d projectPoint(const QvGePoint3d& point) const;
  // (point - origin) . normal.
  double signedDistanceTo(const QvGePoint3d& point) const;
  // Where the line through point along direction meets the plane; false when the direction
  // is zero or parallel to the plane within equalVector.
  bool intersectWithLine(const QvGePoint3d& point, const QvGeVector3d& direction,
                         QvGePoint3d& crossing,
                         const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // The normals are parallel and the other's origin lies on this plane, within tol.
  bool isCoplanarWith(const QvGePlanarEnt& other,
                      const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // The coordinate system as stored.
  void getCoordSystem(QvGePoint3d& origin, QvGeVector3d& uAxis, QvGeVector3d& vAxis) const;
  QvGePoint3d pointOnPlane() const { return origin_; }
  QvGeVector3d normal() const { return normal_; }
  // a x + b y + c z + d = 0: (a, b, c) the normal, d = -normal . origin.
  void getCoefficients(double& a, double& b, double& c, double& d) const;

 protected:
  QvGePlanarEnt() = default;
  // Origin and axes stored unchanged; the normal from their unit copies (code 5 for a zero
  // axis, which leaves the plane as it was).
  void setFrame(const QvGePoint3d& origin, const QvGeVector3d& uAxis, const QvGeVector3d& vAxis);
  // The plane through point with that normal (code 5 for a zero normal, plane unchanged).
  void setPointAndNormal(const QvGePoint3d& point, const QvGeVector3d& normal);

 private:
  // The unit vector of unit u x unit v (as computed when an axis is too short).
  QvGeVector3d frameNormal() const;

  QvGePoint3d origin_;
  QvGeVector3d uAxis_, vAxis_, normal_;
  QvGeInterval uInterval_{1e-12}, vInterval_{1e-12};
};

class QvGePlane : public QvGePlanarEnt {
 public:
  // A copy of the XY plane.
  QvGePlane();
  QvGePlane(const QvGePoint3d& point, const QvGeVector3d& normal);
  QvGePlane(const QvGePoint3d& p1, const QvGePoint3d& p2, const QvGePoint3d& p3);
  QvGePlane(const QvGePoint3d& origin, const QvGeVector3d& uAxis, const QvGeVector3d& vAxis);

  bool isOfKind(QvGeEntityKind k) const override {
    return k == kPlane || QvGePlanarEnt::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kPlane; }
  QvGeEntity3d* clone() const override { return new QvGePlane(*this); }

  // Not implemented: false.
  virtual bool unsupportedOperation(double a, double b, double c) const;
  QvGePlane& setOriginAndAxes(const QvGePoint3d& origin, const QvGeVector3d& uAxis,
                              const QvGeVector3d& vAxis);
  // The plane a x + b y + c z + d = 0 (code 5 when a, b and c are all 0).
  QvGePlane& setCoefficients(double a, double b, double c, double d);
  // Origin p2, u axis p1 - p2, v axis p3 - p2 (code 5 for coincident points).
  QvGePlane& setThroughPoints(const QvGePoint3d& p1, const QvGePoint3d& p2,
                              const QvGePoint3d& p3);
  QvGePlane& setPointNormal(const QvGePoint3d& point, const QvGeVector3d& normal);
};

// The coordinate planes: XY (u x, v y), YZ (u y, v z), ZX (u z, v x). Mirroring in one of
// these objects (the same object, not an equal plane) flips one coordinate exactly.
const QvGePlane& qvGePlaneXY();
const QvGePlane& qvGePlaneYZ();
const QvGePlane& qvGePlaneZX();
