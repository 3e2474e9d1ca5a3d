// The straight 3D curves: QvGeLinearEnt3d (a base point and a direction, not normalised; the
// point at t is base + t direction), the unbounded QvGeLine3d and the segment QvGeLineSeg3d
// over its interval, [0, 1] unless set. Operations marked "reports" give the not-implemented
// report of the curve base.
#pragma once

#include "kit/ge/curve3d.h"
#include "kit/ge/plane.h"

class QvGeLinearEnt3d : public QvGeCurve3d {
 public:
  bool isOfKind(QvGeEntityKind k) const override {
    return k == kLinearEnt3d || QvGeCurve3d::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kLinearEnt3d; }
  // Base point as a point, direction as a vector.
  QvGeLinearEnt3d& applyTransform(const QvGeTransform3d& m) override;
  // Within equalPoint of the carrier line (a zero direction: of the base point).
  bool containsPoint(const QvGePoint3d& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // The foot on the carrier line, clamped to the bounded ends of the interval; the base point
  // for a zero direction.
  QvGePoint3d closestPointTo(const QvGePoint3d& point,
                             const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // The block spanned by the base point and base + direction.
  QvGeBoundBlock3d axisAlignedBlock() const override;
  // The parameter of the foot on the carrier line; 0 for a zero direction.
  double parameterOf(const QvGePoint3d& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // True: a plane through the base point containing the direction.
  bool isPlanar(QvGePlane& plane, const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // True: the line through the base point along the direction.
  bool isLinear(QvGeLine3d& line, const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // The point and, for count > 0, the direction followed by count - 1 zero vectors.
  QvGePoint3d evaluateDerivatives(double parameter, int count,
                                  QvArray<QvGeVector3d>& derivatives) const override;
  QvGePoint3d evaluatePoint(double parameter) const override;

  // Reports (false).
  virtual bool isOnPlane(const QvGePlane& plane,
                         const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // The planar entity's intersection with this line.
  virtual bool intersectWithPlanar(const QvGePlanarEnt& plane, QvGePoint3d& point,
                                   const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // The crossing of two coplanar, non-parallel lines (true at once when this entity contains
  // the other's base point); a segment also asks that the point lies on it and on another
  // segment.
  virtual bool intersectWith(const QvGeLinearEnt3d& other, QvGePoint3d& point,
                             const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Reports (false).
  virtual bool projIntersectWith(const QvGeLinearEnt3d& other, const QvGeVector3d& direction,
                                 QvGePoint3d& onThis, QvGePoint3d& onOther,
                                 const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Reports (false) but for a segment.
  virtual bool overlapsWith(const QvGeLinearEnt3d& other, QvGeLinearEnt3d*& overlap,
                            const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Reports (false).
  virtual bool isOnLine(const QvGeLinearEnt3d& other,
                        const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // The unit directions are equal or opposite within equalVector (false for a zero one).
  virtual bool isParallelWith(const QvGeLinearEnt3d& other,
                              const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Reports (false).
  virtual bool isParallelToPlane(const QvGePlanarEnt& plane,
                                 const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual bool isPerpendicularWith(const QvGeLinearEnt3d& other,
                                   const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Reports (false).
  virtual bool isPerpendicularToPlane(const QvGePlanarEnt& plane,
                                      const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // The plane through point normal to the direction.
  virtual QvGePlane& perpendicularPlaneThrough(const QvGePoint3d& point, QvGePlane& plane) const;
  virtual QvGePoint3d basePoint() const { return base_; }
  // The direction made unit (as stored when too short to normalise).
  virtual QvGeVector3d unitDirection() const;
  virtual QvGeLine3d& toLine(QvGeLine3d& line) const;

  QvGeVector3d direction() const { return direction_; }

 protected:
  QvGeLinearEnt3d() = default;
  QvGeLinearEnt3d(const QvGePoint3d& base, const QvGeVector3d& direction)
      : base_(base), direction_(direction) {}
  void setBaseAndDirection(const QvGePoint3d& base, const QvGeVector3d& direction);
  // Appends the points at from and to (and the parameters when asked).
  void addEndSamples(double from, double to, QvGePoint3dArray& points,
                     QvGeDoubleArray* params) const;

  QvGePoint3d base_;
  QvGeVector3d direction_;
};

class QvGeLine3d : public QvGeLinearEnt3d {
 public:
  QvGeLine3d() = default;
  QvGeLine3d(const QvGePoint3d& point, const QvGeVector3d& direction);
  QvGeLine3d(const QvGePoint3d& point, const QvGePoint3d& second);

  bool isOfKind(QvGeEntityKind k) const override {
    return k == kLine3d || QvGeLinearEnt3d::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kLine3d; }
  QvGeEntity3d* clone() const override { return new QvGeLine3d(*this); }
  // Within equalPoint of the line (a zero direction reports code 5 from the normalisation).
  bool containsPoint(const QvGePoint3d& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // Unbounded at both ends.
  void getInterval(QvGeInterval& interval) const override;
  bool hasStartPoint(QvGePoint3d&) const override { return false; }
  bool hasEndPoint(QvGePoint3d&) const override { return false; }
  void addSamplePoints(double from, double to, double approxTolerance, QvGePoint3dArray& points,
                       QvGeDoubleArray* params) const override;

  virtual QvGeLine3d& setThroughTwoPoints(const QvGePoint3d& point, const QvGePoint3d& second);
  // A direction of length at most 1e-10 reports 147; the line is stored either way.
  virtual QvGeLine3d& setPointAndDirection(const QvGePoint3d& point, const QvGeVector3d& direction);

  static const QvGeLine3d& xAxisLine();
  static const QvGeLine3d& yAxisLine();
  static const QvGeLine3d& zAxisLine();
};

class QvGeLineSeg3d : public QvGeLinearEnt3d {
 public:
  QvGeLineSeg3d() = default;
  // The source's start and end points over [0, 1], whatever its interval.
  QvGeLineSeg3d(const QvGeLineSeg3d& other);
  QvGeLineSeg3d(const QvGePoint3d& start, const QvGePoint3d& end);
  QvGeLineSeg3d(const QvGePoint3d& start, const QvGeVector3d& direction);
  // Copies base point, direction and interval.
  QvGeLineSeg3d& operator=(const QvGeLineSeg3d& other) = default;

  bool isOfKind(QvGeEntityKind k) const override {
    return k == kLineSeg3d || QvGeLinearEnt3d::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kLineSeg3d; }
  QvGeEntity3d* clone() const override { return new QvGeLineSeg3d(*this); }
  // As the linear entity, the direction only when longer than the default tolerance.
  QvGeLineSeg3d& applyTransform(const QvGeTransform3d& m) override;
  // On the carrier line and at an end or strictly between the ends.
  bool containsPoint(const QvGePoint3d& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  void getIntervalAndEnds(QvGeInterval& interval, QvGePoint3d& start,
                          QvGePoint3d& end) const override;
  void getInterval(QvGeInterval& interval) const override { interval = interval_; }
  // Start and end swap; the interval stays.
  QvGeLineSeg3d& reverseParameter() override;
  bool setInterval(const QvGeInterval& interval) override;
  QvGeLineSeg3d& resetInterval() override;
  // To the foot clamped to [0, 1] (the interval is not consulted).
  double distanceToPoint(const QvGePoint3d& point,
                         const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  double totalLength(double approxTolerance = 0.0) const override;
  // |direction| (to - from), negative when to < from.
  double lengthBetween(double from, double to, double approxTolerance = 0.0) const override;
  double paramAtLength(double datum, double length, bool forward = true,
                       double approxTolerance = 0.0) const override;
  bool hasStartPoint(QvGePoint3d& start) const override;
  bool hasEndPoint(QvGePoint3d& end) const override;
  void addSamplePoints(double from, double to, double approxTolerance, QvGePoint3dArray& points,
                       QvGeDoubleArray* params) const override;
  bool intersectWith(const QvGeLinearEnt3d& other, QvGePoint3d& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // Shares more than a point with the other entity (the further argument is not written).
  bool overlapsWith(const QvGeLinearEnt3d& other, QvGeLinearEnt3d*& overlap,
                    const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // Made unit unless exactly zero.
  QvGeVector3d unitDirection() const override;

  // Report (nothing; the origin).
  virtual void unsupportedOneArg(const QvGePlane& plane) const;
  virtual QvGePoint3d unsupportedPoint(double blend) const;
  virtual QvGePoint3d startPoint() const;
  virtual QvGePoint3d midPoint() const;
  virtual QvGePoint3d endPoint() const;
  // Report (the segment).
  virtual QvGeLineSeg3d& unsupportedFourArgs(const QvGeCurve3d& a, double b, double c, double d);
  virtual QvGeLineSeg3d& unsupportedFiveArgs(const QvGeCurve3d& a, const QvGeCurve3d& b, double c,
                                             double d, double e);
  virtual QvGeLineSeg3d& set(const QvGePoint3d& start, const QvGePoint3d& end);
  // Base point and direction, interval back to [0, 1].
  virtual QvGeLineSeg3d& setPointVector(const QvGePoint3d& point, const QvGeVector3d& vector);

 private:
  QvGeInterval interval_{0.0, 1.0, 1e-12};
};
