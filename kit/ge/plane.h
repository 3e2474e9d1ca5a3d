// Surfaces as far as planes need them, and the unbounded plane. A planar entity holds an
// origin, a u and a v axis, the unit normal (unit u x unit v) and a parameter interval per
// axis; the plane is one with both intervals open.
#pragma once

#include "kit/ge/surface.h"

class QvGeLine3d;
class QvGeLinearEnt3d;
class QvGeLineSeg3d;

class QvGePlanarEnt : public QvGeSurface {
 public:
  bool isOfKind(QvGeEntityKind k) const override {
    return k == kPlanarEnt || QvGeSurface::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kPlanarEnt; }
  // The origin as a point, the axes by the matrix's 3x3 part; the normal the unit vector of the
  // new u axis x v axis (so a reversed normal is not kept; code 5 when the axes no longer make
  // a plane, which leaves the plane as it was).
  QvGePlanarEnt& applyTransform(const QvGeTransform3d& m) override;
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
  // Where the linear entity meets the plane: false, nothing written, when its direction is
  // parallel to the plane (|d . normal| within equalPoint); otherwise the crossing of its
  // carrier line is written and the answer is whether the entity itself holds it (a segment
  // or a ray that stops short answers false with the point written).
  bool intersectWithLinear(const QvGeLinearEnt3d& linear, QvGePoint3d& point,
                           const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // The crossing, when there is one, is both answers; otherwise the entity's end nearer the
  // plane (the upper one when they are as near) and its projection onto the plane.
  QvGePoint3d closestPointToLinear(const QvGeLinearEnt3d& linear, QvGePoint3d& onLinear,
                                   const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Planes that cross: a point on both (written and returned). Parallel planes: the other's
  // origin and its projection onto this plane when it lies at least as far from this plane as
  // this origin from the other, else the projection of this origin onto the other and this
  // origin.
  QvGePoint3d closestPointToPlanar(const QvGePlanarEnt& other, QvGePoint3d& onOther,
                                   const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // By the normals and the linear entity's unit direction.
  bool isParallelToPlanar(const QvGePlanarEnt& other, const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  bool isParallelToLinear(const QvGeLinearEnt3d& linear, const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  bool isPerpendicularToPlanar(const QvGePlanarEnt& other, const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  bool isPerpendicularToLinear(const QvGeLinearEnt3d& linear, const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // origin + u axis, origin, origin + v axis.
  void getThreePoints(QvGePoint3d& first, QvGePoint3d& origin, QvGePoint3d& third) const;
  // The origin, the unit u axis and the normal x that axis.
  void getOrthonormalFrame(QvGePoint3d& origin, QvGeVector3d& x, QvGeVector3d& y) const;
  // Where the line through point along direction meets the plane; false, nothing written,
  // when |normal . direction| is below equalVector.
  bool projectAlong(const QvGePoint3d& point, const QvGeVector3d& direction, QvGePoint3d& projected,
                    const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  QvGePoint3d origin() const { return origin_; }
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
  // Reports not implemented (false).
  virtual bool intersectWithBoundedPlane(const QvGePlanarEnt& bounded, QvGeLineSeg3d& segment,
                                         const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // The line both planes hold, along this normal x the other's; false, nothing written, when
  // that cross product is zero within the tolerance (parallel planes).
  virtual bool intersectWithPlane(const QvGePlane& other, QvGeLine3d& line,
                                  const QvGeTolerance& tol = qvGeDefaultTolerance) const;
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
