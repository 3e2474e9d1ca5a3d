/*
 * Builds a curve's derived answers out of a few primitive operations that concrete curves
 * override: getInterval, evaluateDerivatives, parameterOf, the end points and addSamplePoints.
 * Closest point and length queries turn the curve into a polyline through samplePoints and work on
 * its chords, so their results are approximations. Calls between operations stay virtual, so
 * overriding one primitive changes the queries built on it. The remaining operations report
 * through notImplemented and, if that returns, hand back a neutral value. No state is kept between
 * calls.
 */
#include "kit/ge/curve3d.h"

#include <cmath>
#include <limits>

#include "kit/ge/curve_defaults.h"
#include "kit/ge/ge_messages.h"
#include "kit/ge/line3d.h"

// Goes through the virtual getInterval, so the result is the concrete curve's range. With the base
// getInterval, the range comes back just as it was constructed.
QvGeInterval QvGeCurve3d::interval() const {
  QvGeInterval range(1e-12);
  getInterval(range);
  return range;
}

bool QvGeCurve3d::containsPoint(const QvGePoint3d& point, const QvGeTolerance& tol) const {
  double scratch = 0.0;
  return containsPointWithParam(point, scratch, tol);
}

void QvGeCurve3d::getIntervalAndEnds(QvGeInterval&, QvGePoint3d&, QvGePoint3d&) const {
  notImplemented();
}

// Leaves the argument untouched. The closest point, total length, parameter at a length and
// count-based sampling all read the range through here, so a concrete curve has to override it for
// them to be meaningful.
void QvGeCurve3d::getInterval(QvGeInterval&) const { notImplemented(); }

QvGeCurve3d& QvGeCurve3d::reverseParameter() {
  notImplemented();
  return *this;
}

bool QvGeCurve3d::setInterval(const QvGeInterval&) {
  notImplemented();
  return false;
}

QvGeCurve3d& QvGeCurve3d::resetInterval() {
  notImplemented();
  return *this;
}

double QvGeCurve3d::distanceToCurve(const QvGeCurve3d&, const QvGeTolerance&) const {
  notImplemented();
  return 0.0;
}

// Inherits the accuracy of closestPointTo: in the base that point lies on a chord, not necessarily
// on the curve itself. A curve that overrides closestPointTo with an exact answer gets an exact
// distance here too.
double QvGeCurve3d::distanceToPoint(const QvGePoint3d& point, const QvGeTolerance& tol) const {
  return point.distance(closestPointTo(point, tol));
}

QvGePoint3d QvGeCurve3d::closestPointToCurve(const QvGeCurve3d&, QvGePoint3d&,
                                             const QvGeTolerance&) const {
  notImplemented();
  return qvGeOrigin3d;
}

QvGePoint3d QvGeCurve3d::closestPointTo(const QvGePoint3d& point, const QvGeTolerance& tol) const {
  const QvGeInterval range = interval();
  if (!range.isBounded()) {
    notImplemented();
    return qvGeOrigin3d;
  }
  QvGePoint3dArray points;
  QvGeDoubleArray params;
  // The chords are asked to follow the curve within equalPoint, so a smaller tolerance costs more
  // samples and brings the answer closer to the true curve.
  samplePoints(range.lowerBound(), range.upperBound(), tol.equalPoint, points, &params);
  if (points.isEmpty()) {
    qvGeErrorHandler(eQvGeDegenerateGeometry);
    return qvGeOrigin3d;
  }
  // Starting from the first sample gives a valid answer when there is only one point and the loop
  // below never runs.
  QvGePoint3d best = points[0];
  double bestSquared = std::numeric_limits<double>::max();
  // Each pass clamps the query to one segment, so corners between chords are covered by either
  // neighbour. For chords (0,0,0)-(2,0,0) and (2,0,0)-(2,2,0) and the point (3,1,0), the
  // candidates are (2,0,0) at squared distance 2 and (2,1,0) at 1, and the second wins.
  for (QvGePoint3dArray::size_type i = 1; i < points.length(); ++i) {
    const QvGePoint3d candidate =
        QvGeLineSeg3d(points[i - 1], points[i]).closestPointTo(point, tol);
    const double squared = (candidate - point).lengthSqrd();
    // Squared distances order the same way as distances and save a square root per chord. The
    // strict comparison keeps the earliest chord on a tie, which settles the result where a curve
    // meets itself.
    if (squared < bestSquared) {
      bestSquared = squared;
      best = candidate;
    }
  }
  return best;
}

void QvGeCurve3d::getClosestPointsToCurve(const QvGeCurve3d&, QvGePointOnCurve3d&,
                                          QvGePointOnCurve3d&, const QvGeTolerance&) const {
  notImplemented();
}

void QvGeCurve3d::getClosestPointTo(const QvGePoint3d&, QvGePointOnCurve3d&,
                                    const QvGeTolerance&) const {
  notImplemented();
}

QvGePoint3d QvGeCurve3d::projClosestPointToCurve(const QvGeCurve3d&, const QvGeVector3d&,
                                                 QvGePoint3d&, const QvGeTolerance&) const {
  notImplemented();
  return qvGeOrigin3d;
}

QvGePoint3d QvGeCurve3d::projClosestPointTo(const QvGePoint3d&, const QvGeVector3d&,
                                            const QvGeTolerance&) const {
  notImplemented();
  return qvGeOrigin3d;
}

void QvGeCurve3d::getProjClosestPointsToCurve(const QvGeCurve3d&, const QvGeVector3d&,
                                              QvGePointOnCurve3d&, QvGePointOnCurve3d&,
                                              const QvGeTolerance&) const {
  notImplemented();
}

void QvGeCurve3d::getProjClosestPointTo(const QvGePoint3d&, const QvGeVector3d&,
                                        QvGePointOnCurve3d&, const QvGeTolerance&) const {
  notImplemented();
}

bool QvGeCurve3d::getNormalPoint(const QvGePoint3d&, QvGePointOnCurve3d&,
                                 const QvGeTolerance&) const {
  notImplemented();
  return false;
}

QvGeBoundBlock3d QvGeCurve3d::boundingBlockOverRange(const QvGeInterval&) const {
  notImplemented();
  return QvGeBoundBlock3d();
}

QvGeBoundBlock3d QvGeCurve3d::boundingBlock() const {
  notImplemented();
  return QvGeBoundBlock3d();
}

QvGeBoundBlock3d QvGeCurve3d::axisAlignedBlockOverRange(const QvGeInterval&) const {
  notImplemented();
  return QvGeBoundBlock3d();
}

QvGeBoundBlock3d QvGeCurve3d::axisAlignedBlock() const {
  notImplemented();
  return QvGeBoundBlock3d();
}

QvGeEntity3d* QvGeCurve3d::projectOnto(const QvGePlane&, const QvGeVector3d&,
                                       const QvGeTolerance&) const {
  notImplemented();
  return nullptr;
}

QvGeEntity3d* QvGeCurve3d::orthoProjectOnto(const QvGePlane&, const QvGeTolerance&) const {
  notImplemented();
  return nullptr;
}

bool QvGeCurve3d::isParameterOnCurve(double, const QvGeTolerance&) const {
  notImplemented();
  return false;
}

// The end points are tested before the parameter is checked, so a point within tol of an end is
// accepted even if its computed parameter falls just outside the range. The parameter is still the
// one from parameterOf, not replaced by the bound of the matched end. The lambda supplies the 3D
// comparison that the shared template leaves to its caller.
bool QvGeCurve3d::containsPointWithParam(const QvGePoint3d& point, double& parameter,
                                         const QvGeTolerance& tol) const {
  return qvGeCurveContainsPoint(
      *this, point, parameter, tol,
      [&](const QvGePoint3d& a, const QvGePoint3d& b) { return a.equalsWithin(b, tol); });
}

double QvGeCurve3d::parameterOf(const QvGePoint3d&, const QvGeTolerance&) const {
  notImplemented();
  return 0.0;
}

void QvGeCurve3d::offsetCurvesTrimmed(double, const QvGeVector3d&, QvArray<QvGeCurve3d*>&,
                                      const QvGeTolerance&) const {
  notImplemented();
}

// The tests short-circuit: a curve without a start point is never asked for its end, and the
// points are compared only once both have been filled in.
bool QvGeCurve3d::isClosed(const QvGeTolerance& tol) const {
  QvGePoint3d start, end;
  return hasStartPoint(start) && hasEndPoint(end) && start.equalsWithin(end, tol);
}

bool QvGeCurve3d::isPlanar(QvGePlane&, const QvGeTolerance&) const {
  notImplemented();
  return false;
}

bool QvGeCurve3d::isLinear(QvGeLine3d&, const QvGeTolerance&) const {
  notImplemented();
  return false;
}

bool QvGeCurve3d::isCoplanarWith(const QvGeCurve3d& other, QvGePlane& plane,
                                 const QvGeTolerance& tol) const {
  // Both planes go into locals so that the caller's plane stays unchanged on each failing path. On
  // success it receives this curve's plane, not the other's, which may differ from it within tol.
  QvGePlane mine, theirs;
  if (!isPlanar(mine, tol) || !other.isPlanar(theirs, tol)) return false;
  if (!mine.isCoplanarWith(theirs, tol)) return false;
  plane = mine;
  return true;
}

bool QvGeCurve3d::isPeriodic(double&) const {
  notImplemented();
  return false;
}

double QvGeCurve3d::totalLength(double approxTolerance) const {
  const QvGeInterval range = interval();
  if (!range.isBounded()) notImplemented();
  return lengthBetween(range.lowerBound(), range.upperBound(), approxTolerance);
}

// The tolerance argument is ignored in favour of 0.0, the curve kind's own sampling density.
// Chords cut corners, so the sum does not exceed the true arc length apart from rounding, and
// fewer than two samples give 0.
double QvGeCurve3d::lengthBetween(double from, double to, double) const {
  QvGePoint3dArray points;
  samplePoints(from, to, 0.0, points);
  return qvGeChordLength(points);
}

// Walks the sampled chords until their running sum exceeds length, then interpolates linearly
// inside that chord. With parameters 0, 1, 2, chords of 3 and 4, and length 5 going forward, the
// second chord passes it and the result is 1 + (5 - 3) / 4 = 1.5. A length exactly equal to the
// whole sum does not exceed it, so the bound is returned.
double QvGeCurve3d::paramAtLength(double datum, double length, bool forward,
                                  double approxTolerance) const {
  return qvGeCurveParamAtLength(*this, interval(), datum, length, forward, approxTolerance);
}

bool QvGeCurve3d::areaBetween(double, double, double&, const QvGeTolerance&) const {
  notImplemented();
  return false;
}

bool QvGeCurve3d::isDegenerateKind(QvGeEntityKind&, const QvGeTolerance&) const {
  notImplemented();
  return false;
}

bool QvGeCurve3d::isDegenerateEntity(QvGeEntity3d*&, const QvGeTolerance&) const {
  notImplemented();
  return false;
}

// Neither pointer is assigned, so a caller that continues after the report sees whatever it put
// there.
void QvGeCurve3d::splitAt(double, QvGeCurve3d*&, QvGeCurve3d*&) const { notImplemented(); }

bool QvGeCurve3d::explode(QvArray<QvGeCurve3d*>&, QvArray<int>&, const QvGeInterval*) const {
  notImplemented();
  return false;
}

void QvGeCurve3d::localClosestPointsToCurve(const QvGeCurve3d&, QvGePointOnCurve3d&,
                                            QvGePointOnCurve3d&, const QvGeInterval*,
                                            const QvGeInterval*, const QvGeTolerance&) const {
  notImplemented();
}

void QvGeCurve3d::localClosestPointTo(const QvGePoint3d&, QvGePointOnCurve3d&, const QvGeInterval*,
                                      const QvGeTolerance&) const {
  notImplemented();
}

// The false result makes isClosed answer false and makes containment skip its start test.
bool QvGeCurve3d::hasStartPoint(QvGePoint3d&) const {
  notImplemented();
  return false;
}

bool QvGeCurve3d::hasEndPoint(QvGePoint3d&) const {
  notImplemented();
  return false;
}

QvGePoint3d QvGeCurve3d::evaluateDerivatives(double, int, QvArray<QvGeVector3d>&) const {
  notImplemented();
  return qvGeOrigin3d;
}

// Asks for zero derivatives and discards the array, so a curve that implements evaluateDerivatives
// gets point evaluation with it.
QvGePoint3d QvGeCurve3d::evaluatePoint(double parameter) const {
  QvArray<QvGeVector3d> scratch;
  return evaluateDerivatives(parameter, 0, scratch);
}

void QvGeCurve3d::samplePointsOverRange(const QvGeInterval* range, double approxTolerance,
                                        QvGePoint3dArray& points, QvGeDoubleArray* params) const {
  const QvGeInterval bounds = range != nullptr ? *range : interval();
  // The bounds are checked before samplePoints is called because that call clears the outputs;
  // checking later would lose the caller's existing points.
  if (bounds.isBounded())
    samplePoints(bounds.lowerBound(), bounds.upperBound(), approxTolerance, points, params);
}

// Both arrays are emptied together so that points[i] and params[i] stay paired after the append.
void QvGeCurve3d::samplePoints(double from, double to, double approxTolerance,
                               QvGePoint3dArray& points, QvGeDoubleArray* params) const {
  points.resize(0);
  if (params != nullptr) params->resize(0);
  addSamplePoints(from, to, approxTolerance, points, params);
}

// Clearing happens before the count and the interval are checked, so a count of zero or less, or
// an unbounded interval, leaves both arrays empty instead of untouched.
void QvGeCurve3d::samplePointsByCount(int count, QvGePoint3dArray& points,
                                      QvGeDoubleArray& params) const {
  points.resize(0);
  params.resize(0);
  appendSamplePointsByCount(count, points, &params);
}

void QvGeCurve3d::samplePointsByCountNoParams(int count, QvGePoint3dArray& points) const {
  points.resize(0);
  appendSamplePointsByCount(count, points, nullptr);
}

void QvGeCurve3d::samplePointsWithOption(double from, double to, double approxTolerance,
                                         QvGePoint3dArray& points, QvGeDoubleArray& params,
                                         int) const {
  samplePoints(from, to, approxTolerance, points, &params);
}

void QvGeCurve3d::appendSamplePointsOverRange(const QvGeInterval* range, double approxTolerance,
                                              QvGePoint3dArray& points,
                                              QvGeDoubleArray* params) const {
  const QvGeInterval bounds = range != nullptr ? *range : interval();
  if (bounds.isBounded())
    addSamplePoints(bounds.lowerBound(), bounds.upperBound(), approxTolerance, points, params);
}

// Keeps what the arrays already hold. Over 0 to 10 with count 5 the step is 10 / 4 = 2.5: an open
// curve gets 0, 2.5, 5, 7.5 and 10, while a closed one stops at 7.5 and so adds four points.
void QvGeCurve3d::appendSamplePointsByCount(int count, QvGePoint3dArray& points,
                                            QvGeDoubleArray* params) const {
  const QvGeInterval range = interval();
  if (!range.isBounded() || count <= 0) return;
  auto add = [&](double t) {
    points.append(evaluatePoint(t));
    if (params != nullptr) params->append(t);
  };
  double t = range.lowerBound();
  add(t);
  // Returning here also keeps the division below from having a zero divisor.
  if (count == 1) return;
  const double step = range.length() / (count - 1);
  // Adds only the interior points; a count of 2 has none and skips the loop.
  for (int i = 0; i < count - 2; ++i) add(t += step);
  // The last point uses the exact upper bound, not the accumulated t, so rounding in the repeated
  // additions cannot move the end. On a closed curve it would repeat the first point within the
  // default tolerance.
  if (!isClosed(qvGeDefaultTolerance)) add(range.upperBound());
}
