// QvGeCurve3d: the base of the parametric 3D curves. Its virtual operations, in this order,
// are what every curve answers; the base reports most of them as not implemented (code 3
// through the geometry error hook, the fallback in brackets when the hook returns), computes a
// few from the curve's other operations (closest point, length, parameter at a length,
// containment) and funnels every sampling operation into addSamplePoints, which each concrete
// curve supplies.
#pragma once

#include "kit/ge/bound_block3d.h"
#include "kit/ge/interval.h"
#include "kit/rx/shared_array.h"

class QvGeLine3d;
class QvGePointOnCurve3d;

using QvGePoint3dArray = QvArray<QvGePoint3d>;
using QvGeDoubleArray = QvArray<double>;

class QvGeCurve3d : public QvGeEntity3d {
 public:
  bool isOfKind(QvGeEntityKind k) const override {
    return k == kCurve3d || QvGeEntity3d::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kCurve3d; }
  // containsPointWithParam with a scratch parameter.
  bool containsPoint(const QvGePoint3d& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;

  // Not implemented here (nothing written; this; false; this; 0).
  virtual void getIntervalAndEnds(QvGeInterval& interval, QvGePoint3d& start,
                                  QvGePoint3d& end) const;
  virtual void getInterval(QvGeInterval& interval) const;
  virtual QvGeCurve3d& reverseParameter();
  virtual bool setInterval(const QvGeInterval& interval);
  virtual QvGeCurve3d& resetInterval();
  virtual double distanceToCurve(const QvGeCurve3d& other,
                                 const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // The distance to closestPointTo.
  virtual double distanceToPoint(const QvGePoint3d& point,
                                 const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // The closest points come from point-on-curve objects, which this library does not hold
  // yet: these report (the origin, nothing written).
  virtual QvGePoint3d closestPointToCurve(const QvGeCurve3d& other, QvGePoint3d& pointOnOther,
                                          const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Sampled over the bounded interval: the nearest point of the chords. An unbounded interval
  // reports (the origin); sampling to no point reports 147 (the origin); one sample answers
  // that sample.
  virtual QvGePoint3d closestPointTo(const QvGePoint3d& point,
                                     const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Not implemented here (nothing written, the origin, false, a default block, null...).
  virtual void getClosestPointsToCurve(const QvGeCurve3d& other, QvGePointOnCurve3d& onThis,
                                       QvGePointOnCurve3d& onOther,
                                       const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual void getClosestPointTo(const QvGePoint3d& point, QvGePointOnCurve3d& onThis,
                                 const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual QvGePoint3d projClosestPointToCurve(
      const QvGeCurve3d& other, const QvGeVector3d& direction, QvGePoint3d& pointOnOther,
      const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual QvGePoint3d projClosestPointTo(const QvGePoint3d& point, const QvGeVector3d& direction,
                                         const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual void getProjClosestPointsToCurve(const QvGeCurve3d& other, const QvGeVector3d& direction,
                                           QvGePointOnCurve3d& onThis, QvGePointOnCurve3d& onOther,
                                           const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual void getProjClosestPointTo(const QvGePoint3d& point, const QvGeVector3d& direction,
                                     QvGePointOnCurve3d& onThis,
                                     const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual bool getNormalPoint(const QvGePoint3d& point, QvGePointOnCurve3d& onThis,
                              const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual QvGeBoundBlock3d boundingBlockOverRange(const QvGeInterval& range) const;
  virtual QvGeBoundBlock3d boundingBlock() const;
  virtual QvGeBoundBlock3d axisAlignedBlockOverRange(const QvGeInterval& range) const;
  // The block of the approximating polyline (samples at the kind's own density).
  virtual QvGeBoundBlock3d axisAlignedBlock() const;
  virtual QvGeEntity3d* projectOnto(const QvGePlane& plane, const QvGeVector3d& direction,
                                    const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual QvGeEntity3d* orthoProjectOnto(const QvGePlane& plane,
                                         const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual bool isParameterOnCurve(double parameter,
                                  const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // parameter = parameterOf(point) under the default tolerance, kept whatever the answer;
  // true at a start or end point within tol, else when the parameter is on the curve and its
  // point lies within tol.
  virtual bool containsPointWithParam(const QvGePoint3d& point, double& parameter,
                                      const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual double parameterOf(const QvGePoint3d& point,
                             const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual void offsetCurvesTrimmed(double distance, const QvGeVector3d& planeNormal,
                                   QvArray<QvGeCurve3d*>& curves,
                                   const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Both ends exist and coincide within tol.
  virtual bool isClosed(const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Asked of the polyline of samples at the tolerance's equalPoint.
  virtual bool isPlanar(QvGePlane& plane, const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual bool isLinear(QvGeLine3d& line, const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Both curves planar in coplanar planes; the plane written only then.
  virtual bool isCoplanarWith(const QvGeCurve3d& other, QvGePlane& plane,
                              const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual bool isPeriodic(double& period) const;
  // lengthBetween over the interval; an unbounded one reports and goes on with its bounds.
  virtual double totalLength(double approxTolerance = 0.0) const;
  // The sum of the chords of samplePoints(from, to, 0).
  virtual double lengthBetween(double from, double to, double approxTolerance = 0.0) const;
  // The parameter at an arc length from the datum, interpolated in the chord that passes it;
  // past the end the upper bound (forward) or, more than approxTolerance past the start,
  // code 5 and the lower bound (backward).
  virtual double paramAtLength(double datum, double length, bool forward = true,
                               double approxTolerance = 0.0) const;
  // The area between the curve piece and its chord, from the polyline of samples at the
  // tolerance's equalPoint (the parameters carried over by the points); false when not planar.
  virtual bool areaBetween(double start, double end, double& area,
                           const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual bool isDegenerateKind(QvGeEntityKind& degenerateKind,
                                const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual bool isDegenerateEntity(QvGeEntity3d*& degenerateEntity,
                                  const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual void splitAt(double parameter, QvGeCurve3d*& first, QvGeCurve3d*& second) const;
  virtual bool explode(QvArray<QvGeCurve3d*>& curves, QvArray<int>& newlyMade,
                       const QvGeInterval* range = nullptr) const;
  virtual void localClosestPointsToCurve(const QvGeCurve3d& other, QvGePointOnCurve3d& onThis,
                                         QvGePointOnCurve3d& onOther,
                                         const QvGeInterval* rangeThis = nullptr,
                                         const QvGeInterval* rangeOther = nullptr,
                                         const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual void localClosestPointTo(const QvGePoint3d& point, QvGePointOnCurve3d& onThis,
                                   const QvGeInterval* range = nullptr,
                                   const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual bool hasStartPoint(QvGePoint3d& start) const;
  virtual bool hasEndPoint(QvGePoint3d& end) const;
  // The point at the parameter and its first count derivatives.
  virtual QvGePoint3d evaluateDerivatives(double parameter, int count,
                                          QvArray<QvGeVector3d>& derivatives) const;
  virtual QvGePoint3d evaluatePoint(double parameter) const;

  // Sampling: the clearing forms empty their outputs first; every form ends in
  // addSamplePoints. A range that is not bounded (the interval when range is null) samples
  // nothing and leaves the outputs untouched.
  virtual void samplePointsOverRange(const QvGeInterval* range, double approxTolerance,
                                     QvGePoint3dArray& points, QvGeDoubleArray* params) const;
  virtual void samplePoints(double from, double to, double approxTolerance,
                            QvGePoint3dArray& points, QvGeDoubleArray* params = nullptr) const;
  virtual void samplePointsByCount(int count, QvGePoint3dArray& points,
                                   QvGeDoubleArray& params) const;
  virtual void samplePointsByCountNoParams(int count, QvGePoint3dArray& points) const;
  virtual void samplePointsWithOption(double from, double to, double approxTolerance,
                                      QvGePoint3dArray& points, QvGeDoubleArray& params,
                                      int unused) const;
  virtual void appendSamplePointsOverRange(const QvGeInterval* range, double approxTolerance,
                                           QvGePoint3dArray& points, QvGeDoubleArray* params) const;
  // count points evenly spaced over the bounded interval, the last left out on a closed
  // curve; nothing for count <= 0 or an unbounded interval.
  virtual void appendSamplePointsByCount(int count, QvGePoint3dArray& points,
                                         QvGeDoubleArray* params = nullptr) const;
  // Appends points from `from` to `to` whose chords stay within approxTolerance of the curve
  // (0: the kind's own density), with their parameters when params is given.
  virtual void addSamplePoints(double from, double to, double approxTolerance,
                               QvGePoint3dArray& points, QvGeDoubleArray* params) const = 0;

 protected:
  QvGeCurve3d() = default;
  QvGeCurve3d(const QvGeCurve3d&) = default;
  QvGeCurve3d& operator=(const QvGeCurve3d&) = default;
  // The interval read into a fresh one of tolerance 1e-12.
  QvGeInterval interval() const;
};
