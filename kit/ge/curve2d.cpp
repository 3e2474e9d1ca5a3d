/*
 * Supplies the default behaviour of 2D curves: some operations only report and return a neutral
 * value, others are worked out from the curve's own virtual methods. Lengths, linearity and areas
 * rest on sampled points, while closedness rests on the two end points. Sampling by tolerance goes
 * through samplePoints to the curve's addSamplePoints; sampling by count evaluates points directly
 * and needs a bounded interval. A concrete curve that overrides getInterval, the end points,
 * evaluateDerivatives and addSamplePoints therefore gets many of the derived answers without
 * further code.
 */
#include "kit/ge/curve2d.h"

#include <cmath>

#include "kit/ge/curve_defaults.h"
#include "kit/ge/polyline2d.h"

QvGeInterval QvGeCurve2d::interval() const {
  // Starts as an open interval, so if getInterval writes nothing the callers see an unbounded
  // range and take their early exits.
  QvGeInterval range(1e-12);
  getInterval(range);
  return range;
}

// Goes through the virtual method, so a curve that overrides containsPointWithParam changes this
// answer too.
bool QvGeCurve2d::containsPoint(const QvGePoint2d& point, const QvGeTolerance& tol) const {
  double scratch = 0.0;
  return containsPointWithParam(point, scratch, tol);
}

void QvGeCurve2d::getIntervalAndEnds(QvGeInterval&, QvGePoint2d&, QvGePoint2d&) const {
  notImplemented();
}

void QvGeCurve2d::getInterval(QvGeInterval&) const { notImplemented(); }

QvGeCurve2d& QvGeCurve2d::reverseParameter() {
  notImplemented();
  return *this;
}

bool QvGeCurve2d::setInterval(const QvGeInterval&) {
  notImplemented();
  return false;
}

QvGeCurve2d& QvGeCurve2d::resetInterval() {
  notImplemented();
  return *this;
}

double QvGeCurve2d::distanceToCurve(const QvGeCurve2d&, const QvGeTolerance&) const {
  // The 0 returned after the report is also a valid distance, so a caller cannot tell failure from
  // contact by the value alone.
  notImplemented();
  return 0.0;
}

double QvGeCurve2d::distanceToPoint(const QvGePoint2d&, const QvGeTolerance&) const {
  notImplemented();
  return 0.0;
}

QvGePoint2d QvGeCurve2d::closestPointToCurve(const QvGeCurve2d&, QvGePoint2d&,
                                             const QvGeTolerance&) const {
  // pointOnOther is not written, and the origin returned is only a placeholder.
  notImplemented();
  return qvGeOrigin2d;
}

QvGePoint2d QvGeCurve2d::closestPointTo(const QvGePoint2d&, const QvGeTolerance&) const {
  notImplemented();
  return qvGeOrigin2d;
}

void QvGeCurve2d::getClosestPointsToCurve(const QvGeCurve2d&, QvGePointOnCurve2d&,
                                          QvGePointOnCurve2d&, const QvGeTolerance&) const {
  notImplemented();
}

void QvGeCurve2d::getClosestPointTo(const QvGePoint2d&, QvGePointOnCurve2d&,
                                    const QvGeTolerance&) const {
  notImplemented();
}

bool QvGeCurve2d::getNormalPoint(const QvGePoint2d&, QvGePointOnCurve2d&,
                                 const QvGeTolerance&) const {
  notImplemented();
  return false;
}

bool QvGeCurve2d::isParameterOnCurve(double, const QvGeTolerance&) const {
  notImplemented();
  return false;
}

bool QvGeCurve2d::containsPointWithParam(const QvGePoint2d& point, double& parameter,
                                         const QvGeTolerance& tol) const {
  // The containment test is shared code; the lambda supplies the comparison of 2D points under the
  // caller's tolerance.
  return qvGeCurveContainsPoint(
      *this, point, parameter, tol,
      [&](const QvGePoint2d& a, const QvGePoint2d& b) { return a.isWithinTolerance(b, tol); });
}

double QvGeCurve2d::parameterOf(const QvGePoint2d&, const QvGeTolerance&) const {
  notImplemented();
  return 0.0;
}

void QvGeCurve2d::offsetCurvesTrimmed(double, QvArray<QvGeCurve2d*>&, int,
                                      const QvGeTolerance&) const {
  notImplemented();
}

bool QvGeCurve2d::isClosed(const QvGeTolerance& tol) const {
  QvGePoint2d start, end;
  // Evaluation stops at the first missing end, so a curve without a start or an end point counts
  // as not closed and the unset points are never compared.
  return hasStartPoint(start) && hasEndPoint(end) && start.isWithinTolerance(end, tol);
}

bool QvGeCurve2d::isPeriodic(double&) const {
  notImplemented();
  return false;
}

bool QvGeCurve2d::isLinear(QvGeLine2d& line, const QvGeTolerance& tol) const {
  // The polyline is a temporary built from this curve, with equalPoint as its sampling tolerance;
  // tol then serves again for the straightness test.
  return QvGePolyline2d(*this, tol.equalPoint).isLinear(line, tol);
}

double QvGeCurve2d::totalLength(double approxTolerance) const {
  const QvGeInterval range = interval();
  // An open interval has no ends to sample between.
  if (!range.isBounded()) {
    notImplemented();
    return 0.0;
  }
  return lengthBetween(range.lowerBound(), range.upperBound(), approxTolerance);
}

double QvGeCurve2d::lengthBetween(double from, double to, double) const {
  QvGePoint2dArray points;
  // The caller's tolerance is not used: 0 asks for the curve's own density. With samples on the
  // curve, the chord sum is at most the true length and nears it as the sampling gets denser.
  samplePoints(from, to, 0.0, points);
  return qvGeChordLength(points);
}

double QvGeCurve2d::paramAtLength(double datum, double length, bool forward,
                                  double approxTolerance) const {
  // The interval is passed along because the search must stop at the curve's ends.
  return qvGeCurveParamAtLength(*this, interval(), datum, length, forward, approxTolerance);
}

bool QvGeCurve2d::areaBetween(double start, double end, double& area,
                              const QvGeTolerance& tol) const {
  // Built from the whole curve, not from the part between start and end; the parameters select the
  // part later.
  const QvGePolyline2d chain(*this, tol.equalPoint);
  const double e = tol.equalPoint;
  if (std::fabs(start - end) <= e) {
    // Makes nearly equal parameters exactly equal, so that rounding cannot leave a tiny span
    // between them.
    end = start;
  } else if (isClosed(tol)) {
    const QvGeInterval range = interval();
    // On a closed curve the upper end is the same point as the lower one, so an end at or past it
    // is first pulled to the upper bound and then moved to the lower. Over [0, 10] with e = 0.01,
    // an end of 9.995 or 12 becomes 10 and then 0. A start of 0.004 also becomes 0, so the pair
    // 0.004 and 9.995 turns into one parameter, a full turn, and the pair 3 and 10 into 3 and 0, a
    // span reaching the seam.
    if (end > range.upperBound() - e) end = range.upperBound();
    if (std::fabs(end - range.upperBound()) < e) end = range.lowerBound();
    if (std::fabs(start - range.lowerBound()) < e) start = range.lowerBound();
  }
  return chain.areaBetween(start, end, area, tol);
}

bool QvGeCurve2d::isDegenerateKind(QvGeEntityKind&, const QvGeTolerance&) const {
  notImplemented();
  return false;
}

bool QvGeCurve2d::isDegenerateEntity(QvGeEntity2d*&, const QvGeTolerance&) const {
  notImplemented();
  return false;
}

// Neither pointer is written, so a caller that may reach this default must initialise both.
void QvGeCurve2d::splitAt(double, QvGeCurve2d*&, QvGeCurve2d*&) const { notImplemented(); }

bool QvGeCurve2d::explode(QvArray<QvGeCurve2d*>&, QvArray<int>&, const QvGeInterval*) const {
  notImplemented();
  return false;
}

void QvGeCurve2d::localClosestPointsToCurve(const QvGeCurve2d&, QvGePointOnCurve2d&,
                                            QvGePointOnCurve2d&, const QvGeInterval*,
                                            const QvGeInterval*, const QvGeTolerance&) const {
  notImplemented();
}

void QvGeCurve2d::localClosestPointTo(const QvGePoint2d&, QvGePointOnCurve2d&, const QvGeInterval*,
                                      const QvGeTolerance&) const {
  notImplemented();
}

QvGeBoundBlock2d QvGeCurve2d::boundingBlockOverRange(const QvGeInterval&) const {
  notImplemented();
  return QvGeBoundBlock2d();
}

QvGeBoundBlock2d QvGeCurve2d::boundingBlock() const {
  notImplemented();
  return QvGeBoundBlock2d();
}

QvGeBoundBlock2d QvGeCurve2d::axisAlignedBlockOverRange(const QvGeInterval&) const {
  notImplemented();
  return QvGeBoundBlock2d();
}

QvGeBoundBlock2d QvGeCurve2d::axisAlignedBlock() const {
  notImplemented();
  return QvGeBoundBlock2d();
}

bool QvGeCurve2d::hasStartPoint(QvGePoint2d&) const {
  notImplemented();
  return false;
}

bool QvGeCurve2d::hasEndPoint(QvGePoint2d&) const {
  notImplemented();
  return false;
}

QvGePoint2d QvGeCurve2d::evaluateDerivatives(double, int, QvArray<QvGeVector2d>&) const {
  notImplemented();
  return qvGeOrigin2d;
}

QvGePoint2d QvGeCurve2d::evaluatePoint(double parameter) const {
  QvArray<QvGeVector2d> scratch;
  // Asks for no derivatives, so a curve that overrides only evaluateDerivatives can still be
  // evaluated here.
  return evaluateDerivatives(parameter, 0, scratch);
}

void QvGeCurve2d::samplePoints(double from, double to, double approxTolerance,
                               QvGePoint2dArray& points, QvGeDoubleArray* params) const {
  // Emptied first because addSamplePoints appends; without this a reused array would keep its old
  // points and lengthBetween would count their chords.
  points.resize(0);
  if (params != nullptr) params->resize(0);
  addSamplePoints(from, to, approxTolerance, points, params);
}

void QvGeCurve2d::samplePointsByCountNoParams(int count, QvGePoint2dArray& points) const {
  points.resize(0);
  appendSamplePointsByCount(count, points);
}

void QvGeCurve2d::samplePointsWithParams(double from, double to, double approxTolerance,
                                         QvGePoint2dArray& points, QvGeDoubleArray& params) const {
  // Passes the address of a reference, so the parameters are always collected on this path.
  samplePoints(from, to, approxTolerance, points, &params);
}

void QvGeCurve2d::appendSamplePointsByCount(int count, QvGePoint2dArray& points) const {
  const QvGeInterval range = interval();
  // A count of 1 would divide by zero in the step below. Points already in the array stay
  // untouched.
  if (!range.isBounded() || count <= 1) return;
  const double step = range.length() / (count - 1);
  double t = range.lowerBound();
  points.append(evaluatePoint(t));
  // Adds the inner points only. For count 5 over [0, 8] the step is 2: the start gives 0, this
  // loop 2, 4 and 6, and the end 8 is left to the last line. With count 2 it does not run.
  for (int i = 0; i < count - 2; ++i) points.append(evaluatePoint(t += step));
  // Uses the upper bound itself rather than the summed t, so rounding in the steps cannot shift
  // the end. A closed curve skips it, as it would repeat the first point, and so yields count - 1
  // points.
  if (!isClosed(qvGeDefaultTolerance)) points.append(evaluatePoint(range.upperBound()));
}
