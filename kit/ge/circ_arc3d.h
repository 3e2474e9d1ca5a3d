// QvGeCircArc3d: a piece of a circle in space (or the whole of it), the point at angle t
// being center + radius (cos t R + sin t (normal x R)) for the reference vector R. Its
// sampling and its box go through an elliptic arc made from it; its length is exact.
#pragma once

#include "kit/ge/curve3d.h"
#include "kit/ge/extents3d.h"
#include "kit/ge/line3d.h"
#include "kit/ge/plane.h"

class QvGeCircArc3d : public QvGeCurve3d {
 public:
  // The unit circle in the XY plane.
  QvGeCircArc3d() = default;
  QvGeCircArc3d(const QvGePoint3d& center, const QvGeVector3d& normal, double radius);
  QvGeCircArc3d(const QvGePoint3d& center, const QvGeVector3d& normal,
                const QvGeVector3d& reference, double radius, double startAngle, double endAngle);
  // The arc from the first point through the second to the third (setByThreePoints).
  QvGeCircArc3d(const QvGePoint3d& start, const QvGePoint3d& onArc, const QvGePoint3d& end);

  bool isOfKind(QvGeEntityKind k) const override {
    return k == kCircArc3d || QvGeCurve3d::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kCircArc3d; }
  // The radius scaled by the transform's longest axis (a circle stays a circle); a mirroring
  // turns the normal round. A sweep that is a whole number of turns (0 included) becomes the
  // whole circle.
  QvGeCircArc3d& applyTransform(const QvGeTransform3d& m) override;
  bool containsPoint(const QvGePoint3d& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  void getInterval(QvGeInterval& interval) const override;
  // Normal and reference negated, angles pi - end .. pi - start.
  QvGeCircArc3d& reverseParameter() override;
  bool setInterval(const QvGeInterval& interval) override;
  QvGeBoundBlock3d axisAlignedBlock() const override;
  // The angle of the point about the normal from the reference, moved by whole turns towards
  // the arc (1e-10 of slack); 0 for a point on the axis.
  double parameterOf(const QvGePoint3d& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  bool isClosed(const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  bool isPlanar(QvGePlane& plane, const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  bool isLinear(QvGeLine3d& line, const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // (to - from) radius, signed.
  double lengthBetween(double from, double to, double approxTolerance = 0.0) const override;
  double paramAtLength(double datum, double length, bool forward = true,
                       double approxTolerance = 0.0) const override;
  bool hasStartPoint(QvGePoint3d& start) const override;
  bool hasEndPoint(QvGePoint3d& end) const override;
  QvGePoint3d evaluatePoint(double parameter) const override;
  QvGePoint3d evaluateDerivatives(double parameter, int count,
                                  QvArray<QvGeVector3d>& derivatives) const override;
  // As the elliptic arc made from this one.
  void addSamplePoints(double from, double to, double approxTolerance, QvGePoint3dArray& points,
                       QvGeDoubleArray* params) const override;

  // The tangent line at a point on the circle (within equalPoint): status 10, else 9 for a
  // point outside and 11 inside (false, line untouched).
  virtual bool tangentWithStatus(const QvGePoint3d& point, QvGeLine3d& line,
                                 const QvGeTolerance& tol, int& status) const;
  virtual bool tangent(const QvGePoint3d& point, QvGeLine3d& line,
                       const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual void getPlane(QvGePlane& plane) const;
  virtual bool isInside(const QvGePoint3d& point,
                        const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual QvGePoint3d center() const { return center_; }
  virtual QvGeVector3d normal() const { return normal_; }
  virtual QvGeVector3d referenceVector() const { return reference_; }
  virtual double radius() const { return radius_; }
  virtual double startAngle() const { return start_; }
  virtual double endAngle() const { return start_ + sweep_; }
  virtual QvGePoint3d startPoint() const;
  virtual QvGePoint3d endPoint() const;
  virtual QvGeCircArc3d& setCenter(const QvGePoint3d& center);
  // Stored as given, not normalised.
  virtual QvGeCircArc3d& setAxes(const QvGeVector3d& normal, const QvGeVector3d& reference);
  virtual QvGeCircArc3d& setRadius(double radius);
  // An end below the start gets one turn added.
  virtual QvGeCircArc3d& setAngles(double startAngle, double endAngle);
  // Status 0, or 8 when the points are collinear or coincide (the arc then as it was).
  virtual QvGeCircArc3d& setThroughPoints(const QvGePoint3d& start, const QvGePoint3d& onArc,
                                          const QvGePoint3d& end, int& status);
  // As above; a status other than 0 reports code 5.
  virtual QvGeCircArc3d& setByThreePoints(const QvGePoint3d& start, const QvGePoint3d& onArc,
                                          const QvGePoint3d& end);
  // Normal and reference made unit (an exactly zero one reports code 5).
  virtual QvGeCircArc3d& set(const QvGePoint3d& center, const QvGeVector3d& normal,
                             const QvGeVector3d& reference, double radius, double startAngle,
                             double endAngle);
  // A whole circle; the reference some perpendicular of the normal.
  virtual QvGeCircArc3d& setCircle(const QvGePoint3d& center, const QvGeVector3d& normal,
                                   double radius);

  // Adds the arc's box to the extents (the center for a radius within 1e-10 of 0).
  void boundingExtents(QvGeExtents3d& extents) const;

  // Where the arc meets a linear entity, another arc or a plane: count points (0, 1 or 2) in
  // p1 then p2, each on both; true when there is one. A tangent gives its point once, an arc
  // lying in the plane or overlapping the other arc gives none.
  bool intersectWithLinear(const QvGeLinearEnt3d& line, int& count, QvGePoint3d& p1, QvGePoint3d& p2,
                           const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  bool intersectWithArc(const QvGeCircArc3d& other, int& count, QvGePoint3d& p1, QvGePoint3d& p2,
                        const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  bool intersectWithPlane(const QvGePlanarEnt& plane, int& count, QvGePoint3d& p1, QvGePoint3d& p2,
                          const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Where the arc and the line seem to cross when seen along the direction: count pairs (0 to
  // 2) of a point of the arc and the point of the line in front of or behind it, as the
  // elliptic arc finds them (all four the origin when not found).
  bool projIntersectWithLinear(const QvGeLinearEnt3d& line, const QvGeVector3d& direction, int& count,
                               QvGePoint3d& arcPoint1, QvGePoint3d& arcPoint2, QvGePoint3d& linePoint1,
                               QvGePoint3d& linePoint2, const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // The point of the arc nearest the plane, with its foot on the plane in onPlane: where the
  // arc crosses the plane, the crossing; else the circle's point nearest the plane when the
  // arc holds it, or the nearer end; the start point for a parallel plane.
  QvGePoint3d closestPointToPlane(const QvGePlanarEnt& plane, QvGePoint3d& onPlane,
                                  const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Where the arc crosses the plane: the points of the line in which the plane meets the arc's
  // own plane that the arc holds, first in p (false, none, when the planes are parallel or the
  // line misses the arc).
  bool closestPointWhereCrossing(const QvGePlanarEnt& plane, QvGePoint3d& p, QvGePoint3d& q,
                                 const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Makes this arc the fillet of radius |radius| between two coplanar curves (arcs or linear
  // entities), running from its tangent point on first to the one on second; the parameters
  // pick among the fillets and come back as those of the tangent points. A fillet that cannot
  // be made (parallel lines, curves in different planes, a radius the curves leave no room
  // for, other kinds) sets success false, reports code 5 through the hook and leaves the arc.
  QvGeCircArc3d& setFillet(const QvGeCurve3d& first, const QvGeCurve3d& second, double radius,
                           double& firstParameter, double& secondParameter, bool& success);

 private:
  QvGePoint3d center_;
  QvGeVector3d normal_{0.0, 0.0, 1.0};
  QvGeVector3d reference_{1.0, 0.0, 0.0};
  double radius_ = 1.0;
  double start_ = 0.0;
  double sweep_ = 6.283185307179586;
};
