// QvGeCurve2d: the base of the parametric 2D curves. Its virtual operations, in this order,
// are what every 2D curve answers; the base reports most as not implemented (code 3 through
// the geometry error hook, the fallback in brackets when the hook returns), computes a few from
// the curve's other operations (containment, closedness, lengths, parameter at a length) and
// funnels sampling into addSamplePoints, which each concrete curve supplies.
#pragma once

#include "kit/ge/bound_block2d.h"
#include "kit/ge/interval.h"
#include "kit/rx/shared_array.h"

class QvGeLine2d;
class QvGePointOnCurve2d;

using QvGePoint2dArray = QvArray<QvGePoint2d>;
using QvGeDoubleArray = QvArray<double>;

class QvGeCurve2d : public QvGeEntity2d {
 public:
  bool isOfKind(QvGeEntityKind k) const override {
    return k == kCurve2d || QvGeEntity2d::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kCurve2d; }
  // containsPointWithParam with a scratch parameter.
  bool containsPoint(const QvGePoint2d& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;

  // Not implemented here (nothing written; this; false; this; 0; 0).
  virtual void getIntervalAndEnds(QvGeInterval& interval, QvGePoint2d& start,
                                  QvGePoint2d& end) const;
  virtual void getInterval(QvGeInterval& interval) const;
  virtual QvGeCurve2d& reverseParameter();
  virtual bool setInterval(const QvGeInterval& interval);
  virtual QvGeCurve2d& resetInterval();
  virtual double distanceToCurve(const QvGeCurve2d& other,
                                 const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual double distanceToPoint(const QvGePoint2d& point,
                                 const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Closest points come from point-on-curve objects, which this library does not hold yet:
  // these report (the origin, nothing written).
  virtual QvGePoint2d closestPointToCurve(const QvGeCurve2d& other, QvGePoint2d& pointOnOther,
                                          const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual QvGePoint2d closestPointTo(const QvGePoint2d& point,
                                     const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Not implemented here (nothing written; false).
  virtual void getClosestPointsToCurve(const QvGeCurve2d& other, QvGePointOnCurve2d& onThis,
                                       QvGePointOnCurve2d& onOther,
                                       const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual void getClosestPointTo(const QvGePoint2d& point, QvGePointOnCurve2d& onThis,
                                 const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual bool getNormalPoint(const QvGePoint2d& point, QvGePointOnCurve2d& onThis,
                              const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual bool isParameterOnCurve(double parameter,
                                  const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // parameter = parameterOf(point) under the default tolerance, kept whatever the answer;
  // true at a start or end point within tol, else when the parameter is on the curve and its
  // point lies within tol.
  virtual bool containsPointWithParam(const QvGePoint2d& point, double& parameter,
                                      const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual double parameterOf(const QvGePoint2d& point,
                             const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual void offsetCurvesTrimmed(double distance, QvArray<QvGeCurve2d*>& curves,
                                   int extensionType = 0,
                                   const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Both ends exist and coincide within tol.
  virtual bool isClosed(const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual bool isPeriodic(double& period) const;
  // The answer of the polyline of the curve's samples at equalPoint.
  virtual bool isLinear(QvGeLine2d& line, const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // lengthBetween over the interval; reports (0) when it is not bounded.
  virtual double totalLength(double approxTolerance = 0.0) const;
  // The sum of the chords of samplePoints(from, to, 0).
  virtual double lengthBetween(double from, double to, double approxTolerance = 0.0) const;
  // The parameter at an arc length from the datum, interpolated in the chord that passes it;
  // past the end the upper bound (forward) or, more than tol past the start, code 5 and the
  // lower bound (backward).
  virtual double paramAtLength(double datum, double length, bool forward = true,
                               double approxTolerance = 0.0) const;
  // The answer of the polyline of the curve's samples at equalPoint, parameters closer than
  // equalPoint taken as one (a full turn of a closed curve: the whole polygon).
  virtual bool areaBetween(double start, double end, double& area,
                           const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Not implemented here (false; false; nothing; false; nothing; nothing; default blocks;
  // false; false; the origin).
  virtual bool isDegenerateKind(QvGeEntityKind& degenerateKind,
                                const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual bool isDegenerateEntity(QvGeEntity2d*& degenerateEntity,
                                  const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual void splitAt(double parameter, QvGeCurve2d*& first, QvGeCurve2d*& second) const;
  virtual bool explode(QvArray<QvGeCurve2d*>& curves, QvArray<int>& newlyMade,
                       const QvGeInterval* range = nullptr) const;
  virtual void localClosestPointsToCurve(const QvGeCurve2d& other, QvGePointOnCurve2d& onThis,
                                         QvGePointOnCurve2d& onOther,
                                         const QvGeInterval* rangeThis = nullptr,
                                         const QvGeInterval* rangeOther = nullptr,
                                         const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual void localClosestPointTo(const QvGePoint2d& point, QvGePointOnCurve2d& onThis,
                                   const QvGeInterval* range = nullptr,
                                   const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual QvGeBoundBlock2d boundingBlockOverRange(const QvGeInterval& range) const;
  virtual QvGeBoundBlock2d boundingBlock() const;
  virtual QvGeBoundBlock2d axisAlignedBlockOverRange(const QvGeInterval& range) const;
  virtual QvGeBoundBlock2d axisAlignedBlock() const;
  virtual bool hasStartPoint(QvGePoint2d& start) const;
  virtual bool hasEndPoint(QvGePoint2d& end) const;
  // The point at the parameter and its first count derivatives.
  virtual QvGePoint2d evaluateDerivatives(double parameter, int count,
                                          QvArray<QvGeVector2d>& derivatives) const;
  virtual QvGePoint2d evaluatePoint(double parameter) const;

  // Sampling: the clearing forms empty their outputs first; all end in addSamplePoints.
  virtual void samplePoints(double from, double to, double approxTolerance,
                            QvGePoint2dArray& points, QvGeDoubleArray* params = nullptr) const;
  virtual void samplePointsByCountNoParams(int count, QvGePoint2dArray& points) const;
  virtual void samplePointsWithParams(double from, double to, double approxTolerance,
                                      QvGePoint2dArray& points, QvGeDoubleArray& params) const;
  // count points evenly spaced over the bounded interval, the last left out on a closed
  // curve; nothing for count < 2 or an unbounded interval.
  virtual void appendSamplePointsByCount(int count, QvGePoint2dArray& points) const;
  // Appends points from `from` to `to` whose chords stay within approxTolerance of the curve
  // (at most 0: the kind's own density), with their parameters when params is given.
  virtual void addSamplePoints(double from, double to, double approxTolerance,
                               QvGePoint2dArray& points, QvGeDoubleArray* params) const = 0;

 protected:
  QvGeCurve2d() = default;
  QvGeCurve2d(const QvGeCurve2d&) = default;
  QvGeCurve2d& operator=(const QvGeCurve2d&) = default;
  // The interval read into a fresh one of tolerance 1e-12.
  QvGeInterval interval() const;
};
