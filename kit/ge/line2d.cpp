/*
 * Does the geometry of straight 2D curves on one shared representation, two points from which the
 * direction is derived on demand. The linear base class works on the infinite carrier line: it
 * projects points to parameters, evaluates parameters to points and solves crossings. The derived
 * classes supply the extent through getInterval, hasStartPoint and hasEndPoint, and isOnExtent
 * combines these to decide whether a carrier result belongs to the curve. Parameters are measured
 * in multiples of the direction, so its length sets their scale.
 */
#include "kit/ge/line2d.h"

#include <cmath>

#include "kit/ge/geometry_error.h"

// QvGeLinearEnt2d

QvGeLinearEnt2d& QvGeLinearEnt2d::applyTransform(const QvGeTransform2d& m) {
  // Moving both points carries the direction along, since it is never stored.
  base_.applyTransform(m);
  second_.applyTransform(m);
  return *this;
}

bool QvGeLinearEnt2d::containsPoint(const QvGePoint2d& point, const QvGeTolerance& tol) const {
  const QvGeVector2d d = direction(), v = point - base_;
  const double length = d.magnitude();
  // Equal points give no direction, and the division below would be by zero.
  if (length == 0.0) return point.isWithinTolerance(base_, tol);
  // The dot product with the perpendicular is the distance times the length: from (0, 0) to (4,
  // 0), point (2, 1) gives 4 / 4 = 1.
  return std::fabs(v.dot(d.perpendicularLeft())) / length <= tol.equalPoint;
}

void QvGeLinearEnt2d::getIntervalAndEnds(QvGeInterval& interval, QvGePoint2d& start,
                                         QvGePoint2d& end) const {
  getInterval(interval);
  // These are the points at parameters 0 and 1 for every kind; on a line or ray the second is not
  // a limit of the curve.
  start = base_;
  end = second_;
}

// The point at parameter t is afterwards found at 1 - t.
QvGeLinearEnt2d& QvGeLinearEnt2d::reverseParameter() {
  std::swap(base_, second_);
  return *this;
}

// Projects onto the direction: base (1, 0), second (3, 0) and point (4, 5) give 6 / 4 = 1.5. The
// two points must differ, else this is 0 / 0.
double QvGeLinearEnt2d::parameterOf(const QvGePoint2d& point, const QvGeTolerance&) const {
  const QvGeVector2d d = direction();
  return (point - base_).dot(d) / d.dot(d);
}

bool QvGeLinearEnt2d::isLinear(QvGeLine2d& line, const QvGeTolerance&) const {
  line.set(base_, second_);
  return true;
}

QvGePoint2d QvGeLinearEnt2d::evaluatePoint(double parameter) const {
  return base_ + direction() * parameter;
}

void QvGeLinearEnt2d::addSamplePoints(double from, double to, double, QvGePoint2dArray& points,
                                      QvGeDoubleArray* params) const {
  // A straight curve needs no points between its ends.
  points.append(evaluatePoint(from));
  points.append(evaluatePoint(to));
  if (params == nullptr) return;
  params->append(from);
  params->append(to);
}

// Solves base + t d1 = other base + s d2 for t by crossing both sides with d2, which removes s.
// With d1 = (2, 0), d2 = (0, 1) and offset (1, -1), cross is -2 and t is -1 / -2 = 0.5. When cross
// is 0, t is infinite or not a number, so callers must test cross before using it.
bool QvGeLinearEnt2d::crossingParameter(const QvGeLinearEnt2d& other, double& t,
                                        double& cross) const {
  const QvGeVector2d d1 = direction(), d2 = other.direction();
  cross = d1.y * d2.x - d1.x * d2.y;
  const QvGeVector2d offset = other.base_ - base_;
  t = (offset.y * d2.x - offset.x * d2.y) / cross;
  return cross != 0.0;
}

bool QvGeLinearEnt2d::intersectWith(const QvGeLinearEnt2d& other, QvGePoint2d& point,
                                    const QvGeTolerance& tol) const {
  const double e = tol.equalVector;
  double t = 0.0, cross = 0.0;
  crossingParameter(other, t, cross);
  const double sizes = direction().magnitudeSquared() * other.direction().magnitudeSquared();
  // cross squared equals sizes times the squared sine of the angle, so this compares the sine with
  // e without square roots or dependence on either length.
  if (!(e * e * sizes < cross * cross)) return false;  // parallel (or not a number)
  point = evaluatePoint(t);
  return isOnExtent(point, tol) && other.isOnExtent(point, tol);
}

bool QvGeLinearEnt2d::overlapsWith(const QvGeLinearEnt2d&, QvGeLinearEnt2d*&,
                                   const QvGeTolerance&) const {
  notImplemented();
  return false;
}

bool QvGeLinearEnt2d::isParallelWith(const QvGeLinearEnt2d& other, const QvGeTolerance& tol) const {
  int status1 = 0, status2 = 0;
  QvGeVector2d u1 = direction(), u2 = other.direction();
  u1.normalizeWithStatus(tol, status1);
  u2.normalizeWithStatus(tol, status2);
  // Without a unit vector for both, the differences below would say nothing about the angle.
  if (status1 != 0 || status2 != 0) {
    qvGeErrorHandler(eQvInvalidInput);
    return false;
  }
  // The sum catches opposite directions: (1, 0) and (-1, 0) differ by 2 but add up to 0.
  return (u1 - u2).magnitude() <= tol.equalVector || (u1 + u2).magnitude() <= tol.equalVector;
}

bool QvGeLinearEnt2d::isPerpendicularWith(const QvGeLinearEnt2d& other,
                                          const QvGeTolerance& tol) const {
  const QvGeVector2d d1 = direction(), d2 = other.direction();
  // A zero direction makes this 0 / 0, and the comparison is then false.
  return std::fabs(d1.dot(d2)) / (d1.magnitude() * d2.magnitude()) <= tol.equalVector;
}

bool QvGeLinearEnt2d::isAlignedWith(const QvGeLinearEnt2d& other, const QvGeTolerance& tol) const {
  return isParallelWith(other, tol);
}

QvGeLine2d& QvGeLinearEnt2d::perpendicularLineThrough(const QvGePoint2d& point,
                                                      QvGeLine2d& line) const {
  const QvGeVector2d d = direction();
  // The new line has its parameter 0 at point and keeps the length of this direction: (1, 0) gives
  // (0, -1).
  return line.set(point, point + QvGeVector2d(d.y, -d.x));
}

QvGeVector2d QvGeLinearEnt2d::unitDirection() const {
  QvGeVector2d d = direction();
  d.normalizeReturningLength();
  return d;
}

QvGeLine2d& QvGeLinearEnt2d::toLine(QvGeLine2d& line) const { return line.set(base_, second_); }

bool QvGeLinearEnt2d::isOnExtent(const QvGePoint2d& point, const QvGeTolerance& tol) const {
  // Zero tolerance keeps the parameter test exact, because slack there would scale with length:
  // 0.01 on a segment 100 long is a distance of 1. Nearness to an end is judged below as a true
  // distance instead. This relies on getInterval leaving the tolerance alone.
  QvGeInterval range(0.0);
  getInterval(range);
  if (range.containsValue(parameterOf(point, tol))) return true;
  QvGePoint2d end;
  if (hasStartPoint(end) && end.isWithinTolerance(point, tol)) return true;
  return hasEndPoint(end) && end.isWithinTolerance(point, tol);
}

// QvGeLine2d

void QvGeLine2d::getInterval(QvGeInterval& interval) const { interval.makeUnbounded(); }

double QvGeLine2d::distanceToPoint(const QvGePoint2d& point, const QvGeTolerance& tol) const {
  // The foot needs no clamping, as the line has no ends.
  return point.distance(evaluatePoint(parameterOf(point, tol)));
}

QvGeLine2d& QvGeLine2d::set(const QvGePoint2d& point, const QvGePoint2d& second) {
  base_ = point;
  second_ = second;
  return *this;
}

QvGeLine2d& QvGeLine2d::set(const QvGePoint2d& point, const QvGeVector2d& direction) {
  return set(point, point + direction);
}

const QvGeLine2d& QvGeLine2d::xAxisLine() {
  // Built once, on the first call, and shared by reference afterwards.
  static const QvGeLine2d line(qvGeOrigin2d, qvGeXAxis2d);
  return line;
}

const QvGeLine2d& QvGeLine2d::yAxisLine() {
  static const QvGeLine2d line(qvGeOrigin2d, qvGeYAxis2d);
  return line;
}

// QvGeRay2d

void QvGeRay2d::getInterval(QvGeInterval& interval) const {
  // Opening both ends first matters, since setLower would leave an upper bound the caller's
  // interval already had.
  interval.makeUnbounded();
  interval.setLower(0.0);
}

bool QvGeRay2d::hasStartPoint(QvGePoint2d& start) const {
  start = base_;
  return true;
}

bool QvGeRay2d::intersectWith(const QvGeLinearEnt2d& other, QvGePoint2d& point,
                              const QvGeTolerance& tol) const {
  double t = 0.0, cross = 0.0;
  crossingParameter(other, t, cross);
  if (!(tol.equalVector * direction().magnitudeSquared() < std::fabs(cross))) return false;
  // This comes before isOnExtent, so a crossing behind the start is refused even when it lies
  // within equalPoint of it.
  if (t < 0.0) return false;
  point = evaluatePoint(t);
  return isOnExtent(point, tol) && other.isOnExtent(point, tol);
}

QvGeRay2d& QvGeRay2d::set(const QvGePoint2d& point, const QvGePoint2d& second) {
  base_ = point;
  second_ = second;
  return *this;
}

QvGeRay2d& QvGeRay2d::set(const QvGePoint2d& point, const QvGeVector2d& direction) {
  return set(point, point + direction);
}

// QvGeLineSeg2d

bool QvGeLineSeg2d::equalsWithin(const QvGeEntity2d& other, const QvGeTolerance& tol) const {
  // The cast below is valid only once the kinds match.
  if (other.kind() != kind()) return false;
  const auto& segment = static_cast<const QvGeLineSeg2d&>(other);
  return segment.startPoint().isWithinTolerance(startPoint(), tol) &&
         segment.endPoint().isWithinTolerance(endPoint(), tol);
}

bool QvGeLineSeg2d::containsPoint(const QvGePoint2d& point, const QvGeTolerance& tol) const {
  if (!QvGeLinearEnt2d::containsPoint(point, tol)) return false;
  // The ends are tested first because the product below is 0 at an exact end and positive just
  // beyond it.
  if (point.isWithinTolerance(base_, tol) || point.isWithinTolerance(second_, tol)) return true;
  // The vectors to the two ends oppose each other only between them: on (0, 0) to (4, 0), point
  // (1, 0) gives -3 and (5, 0) gives 5.
  return (point - base_).dot(point - second_) < 0.0;
}

void QvGeLineSeg2d::getInterval(QvGeInterval& interval) const { interval.setBounds(0.0, 1.0); }

bool QvGeLineSeg2d::isParameterOnCurve(double parameter, const QvGeTolerance& tol) const {
  // The tolerance widens the parameter range itself, not a distance.
  return parameter >= -tol.equalPoint && parameter <= 1.0 + tol.equalPoint;
}

double QvGeLineSeg2d::totalLength(double) const { return direction().magnitude(); }

double QvGeLineSeg2d::lengthBetween(double from, double to, double) const {
  // Equal parameter steps cover equal lengths, so the result is exact and needs no approximation
  // tolerance.
  return (direction() * (to - from)).magnitude();
}

bool QvGeLineSeg2d::hasStartPoint(QvGePoint2d& start) const {
  start = base_;
  return true;
}

bool QvGeLineSeg2d::hasEndPoint(QvGePoint2d& end) const {
  end = second_;
  return true;
}

QvGeLineSeg2d& QvGeLineSeg2d::unsupportedFourArgs(const QvGeCurve2d&, double, double, double) {
  notImplemented();
  return *this;
}

QvGeLineSeg2d& QvGeLineSeg2d::unsupportedFiveArgs(const QvGeCurve2d&, const QvGeCurve2d&, double,
                                                  double, double) {
  notImplemented();
  return *this;
}

QvGeLineSeg2d& QvGeLineSeg2d::set(const QvGePoint2d& start, const QvGePoint2d& end) {
  base_ = start;
  second_ = end;
  return *this;
}

QvGeLineSeg2d& QvGeLineSeg2d::setPointVector(const QvGePoint2d& point, const QvGeVector2d& vector) {
  // Goes through the virtual set, so an override of it also takes effect here.
  return set(point, point + vector);
}

void QvGeLineSeg2d::unsupportedOneArg(const QvGeLine2d&) const { notImplemented(); }
