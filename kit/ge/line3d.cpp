/*
 * Answers geometric queries on straight curves, in which a parameter t is a multiple of the stored
 * direction and not a distance. The linear entity's methods mostly work on the whole carrier line,
 * and the line and segment classes override those where their extent matters. Because the shared
 * methods call virtual ones such as containsPoint, a base algorithm run on a segment already
 * applies the segment's own tests. A segment gets its ends by evaluating its interval, so base,
 * direction and interval must be changed together to keep the same points.
 */
#include "kit/ge/line3d.h"

#include <algorithm>

#include "kit/ge/ge_messages.h"
#include "kit/ge/geometry_error.h"
#include "kit/ge/line2d.h"

// QvGeLinearEnt3d

QvGeLinearEnt3d& QvGeLinearEnt3d::applyTransform(const QvGeTransform3d& m) {
  base_.applyTransform(m);
  direction_.applyTransform(m);
  return *this;
}

bool QvGeLinearEnt3d::containsPoint(const QvGePoint3d& point, const QvGeTolerance& tol) const {
  // Without a usable direction there is no line to measure from, so the entity counts as its base
  // point.
  if (direction_.isZeroWithin(tol)) return base_.equalsWithin(point, tol);
  if (base_.equalsWithin(point, tol)) return true;
  const QvGeVector3d v = point - base_;
  const double e = tol.equalPoint;
  // The distance to the line is |v x d| / |d|; squaring and multiplying out avoids both the root
  // and the division. With d = (2,0,0) and v = (5,0.1,0) the cross product has squared length
  // 0.04, compared with 4 e², which is a distance of 0.1 against e.
  return v.cross(direction_).lengthSqrd() <= direction_.lengthSqrd() * e * e;
}

QvGePoint3d QvGeLinearEnt3d::closestPointTo(const QvGePoint3d& point,
                                            const QvGeTolerance& tol) const {
  if (direction_.isZeroWithin(tol)) return base_;
  const QvGeInterval range = interval();
  // Dividing by the squared length gives t in units of the direction. For base 0, direction
  // (2,0,0) and point (6,1,0), t = 12 / 4 = 3; over [0, 1] that is above the upper bound, so the
  // result is (2,0,0).
  const double t = (point - base_).dot(direction_) / direction_.lengthSqrd();
  if (range.containsValue(t)) return evaluatePoint(t);
  if (range.isBoundedAbove() && t > range.upperBound()) return evaluatePoint(range.upperBound());
  // Here t is neither in the range nor above it, so it lies below the lower bound.
  return evaluatePoint(range.lowerBound());
}

QvGeBoundBlock3d QvGeLinearEnt3d::axisAlignedBlock() const {
  // The corners are sorted per coordinate because direction components may be negative: base
  // (3,0,1) with direction (-2,5,0) gives the block (1,0,1) to (3,5,1).
  const QvGePoint3d end = base_ + direction_;
  return QvGeBoundBlock3d(
      {std::min(base_.x, end.x), std::min(base_.y, end.y), std::min(base_.z, end.z)},
      {std::max(base_.x, end.x), std::max(base_.y, end.y), std::max(base_.z, end.z)});
}

double QvGeLinearEnt3d::parameterOf(const QvGePoint3d& point, const QvGeTolerance&) const {
  // The default tolerance decides what counts as zero, whatever the caller passes. The result is
  // not clamped to any interval.
  if (direction_.isZeroWithin(qvGeDefaultTolerance)) return 0.0;
  return (point - base_).dot(direction_) / direction_.lengthSqrd();
}

bool QvGeLinearEnt3d::isPlanar(QvGePlane& plane, const QvGeTolerance&) const {
  // Many planes contain a line; the choice of perpendicular picks one, and callers should not
  // count on its orientation about the line.
  plane.setPointNormal(base_, direction_.somePerpendicular());
  return true;
}

bool QvGeLinearEnt3d::isLinear(QvGeLine3d& line, const QvGeTolerance&) const {
  line.setPointAndDirection(base_, direction_);
  return true;
}

QvGePoint3d QvGeLinearEnt3d::evaluateDerivatives(double parameter, int count,
                                                 QvArray<QvGeVector3d>& derivatives) const {
  // For a count of zero or less the caller's array is left as it was. Otherwise it is replaced,
  // with the constant first derivative in front.
  if (count > 0) {
    QvArray<QvGeVector3d> list;
    list.resize(QvArray<QvGeVector3d>::size_type(count));
    list.at(0) = direction_;
    derivatives = list;
  }
  return evaluatePoint(parameter);
}

QvGePoint3d QvGeLinearEnt3d::evaluatePoint(double parameter) const {
  return base_ + direction_ * parameter;
}

bool QvGeLinearEnt3d::isOnPlane(const QvGePlane&, const QvGeTolerance&) const {
  notImplemented();
  return false;
}

bool QvGeLinearEnt3d::intersectWithPlanar(const QvGePlanarEnt& plane, QvGePoint3d& point,
                                          const QvGeTolerance& tol) const {
  return plane.intersectWithLine(base_, direction_, point, tol);
}

bool QvGeLinearEnt3d::intersectWith(const QvGeLinearEnt3d& other, QvGePoint3d& point,
                                    const QvGeTolerance& tol) const {
  // This covers coincident lines, which the parallel test below would otherwise turn away.
  if (containsPoint(other.base_, tol)) {
    point = other.base_;
    return true;
  }
  if (isParallelWith(other, tol)) return false;
  // Needed besides the parallel test, which answers false for a direction it can't normalise; two
  // usable, non-parallel directions are what span the plane below.
  if (direction_.isZeroWithin(tol) || other.direction_.isZeroWithin(tol)) return false;
  const QvGePlane plane(base_, direction_, other.direction_);
  if (!plane.containsPoint(other.base_, tol)) return false;  // skew
  // In the plane's own coordinates both lines have z near 0, so the problem can be solved in 2D by
  // dropping z. The crossing then gets z = 0 and is carried back to world coordinates.
  const QvGeTransform3d toPlane = QvGeTransform3d::worldToPlaneOfPlane(plane);
  auto flat = [&](const QvGeLinearEnt3d& line) {
    QvGePoint3d p = line.base_;
    // The direction is transformed as a vector, so the plane's origin shifts only the base point.
    QvGeVector3d d = line.direction_;
    p.applyTransform(toPlane);
    d.applyTransform(toPlane);
    return QvGeLine2d({p.x, p.y}, QvGeVector2d{d.x, d.y});
  };
  QvGePoint2d crossing;
  if (!flat(*this).intersectWith(flat(other), crossing, tol)) return false;
  point = QvGePoint3d(crossing.x, crossing.y, 0.0);
  point.applyTransform(QvGeTransform3d::planeToWorldOfPlane(plane));
  return true;
}

bool QvGeLinearEnt3d::projIntersectWith(const QvGeLinearEnt3d&, const QvGeVector3d&, QvGePoint3d&,
                                        QvGePoint3d&, const QvGeTolerance&) const {
  notImplemented();
  return false;
}

bool QvGeLinearEnt3d::overlapsWith(const QvGeLinearEnt3d&, QvGeLinearEnt3d*&,
                                   const QvGeTolerance&) const {
  notImplemented();
  return false;
}

bool QvGeLinearEnt3d::isOnLine(const QvGeLinearEnt3d&, const QvGeTolerance&) const {
  notImplemented();
  return false;
}

bool QvGeLinearEnt3d::isParallelWith(const QvGeLinearEnt3d& other, const QvGeTolerance& tol) const {
  int status1 = 0, status2 = 0;
  QvGeVector3d u1 = direction_, u2 = other.direction_;
  u1.normalizeWithStatus(tol, status1);
  u2.normalizeWithStatus(tol, status2);
  if (status1 != 0 || status2 != 0) return false;
  // The difference catches equal directions and the sum opposite ones: (1,0,0) and (-1,0,0) differ
  // by length 2 but add up to 0.
  if ((u1 - u2).length() <= tol.equalVector) return true;
  return (u1 + u2).length() <= tol.equalVector;
}

bool QvGeLinearEnt3d::isParallelToPlane(const QvGePlanarEnt&, const QvGeTolerance&) const {
  notImplemented();
  return false;
}

bool QvGeLinearEnt3d::isPerpendicularWith(const QvGeLinearEnt3d& other,
                                          const QvGeTolerance& tol) const {
  return direction_.isPerpendicularWith(other.unitDirection(), tol);
}

bool QvGeLinearEnt3d::isPerpendicularToPlane(const QvGePlanarEnt&, const QvGeTolerance&) const {
  notImplemented();
  return false;
}

QvGePlane& QvGeLinearEnt3d::perpendicularPlaneThrough(const QvGePoint3d& point,
                                                      QvGePlane& plane) const {
  return plane.setPointNormal(point, direction_);
}

QvGeVector3d QvGeLinearEnt3d::unitDirection() const {
  int status = 0;
  QvGeVector3d unit = direction_;
  unit.normalizeWithStatus(qvGeDefaultTolerance, status);
  return unit;
}

// The line gets a unit direction, so its parameters are distances and differ from this entity's:
// with direction (0,0,4), t = 1 here is t = 4 on the line.
QvGeLine3d& QvGeLinearEnt3d::toLine(QvGeLine3d& line) const {
  return line.setPointAndDirection(basePoint(), unitDirection());
}

void QvGeLinearEnt3d::setBaseAndDirection(const QvGePoint3d& base, const QvGeVector3d& direction) {
  base_ = base;
  direction_ = direction;
}

// Two samples describe a straight piece exactly. Both arrays are appended to and not cleared, so
// earlier samples stay in front.
void QvGeLinearEnt3d::addEndSamples(double from, double to, QvGePoint3dArray& points,
                                    QvGeDoubleArray* params) const {
  points.append(evaluatePoint(from));
  points.append(evaluatePoint(to));
  if (params == nullptr) return;
  params->append(from);
  params->append(to);
}

// QvGeLine3d

QvGeLine3d::QvGeLine3d(const QvGePoint3d& point, const QvGeVector3d& direction) {
  setPointAndDirection(point, direction);
}

QvGeLine3d::QvGeLine3d(const QvGePoint3d& point, const QvGePoint3d& second) {
  setThroughTwoPoints(point, second);
}

bool QvGeLine3d::containsPoint(const QvGePoint3d& point, const QvGeTolerance& tol) const {
  const QvGeVector3d u = direction_.unitCopy(qvGeDefaultTolerance);
  // With a unit direction the length of the cross product is the distance itself, so it is
  // compared with equalPoint directly, both squared. The direction is normalised by the default
  // tolerance, not by tol.
  return u.cross(point - base_).lengthSqrd() <= tol.equalPoint * tol.equalPoint;
}

void QvGeLine3d::getInterval(QvGeInterval& interval) const { interval.makeUnbounded(); }

void QvGeLine3d::addSamplePoints(double from, double to, double, QvGePoint3dArray& points,
                                 QvGeDoubleArray* params) const {
  addEndSamples(from, to, points, params);
}

// Coinciding points give a zero vector, which is caught by the length check in
// setPointAndDirection.
QvGeLine3d& QvGeLine3d::setThroughTwoPoints(const QvGePoint3d& point, const QvGePoint3d& second) {
  return setPointAndDirection(point, second - point);
}

QvGeLine3d& QvGeLine3d::setPointAndDirection(const QvGePoint3d& point,
                                             const QvGeVector3d& direction) {
  if (direction.length() <= 1e-10) qvGeErrorHandler(eQvGeDegenerateGeometry);
  setBaseAndDirection(point, direction);
  return *this;
}

// The shared line is built on the first call and not at program start, and the reference stays
// valid for later calls. The other two axis lines work the same way.
const QvGeLine3d& QvGeLine3d::xAxisLine() {
  static const QvGeLine3d line(qvGeOrigin3d, qvGeXAxis3d);
  return line;
}

const QvGeLine3d& QvGeLine3d::yAxisLine() {
  static const QvGeLine3d line(qvGeOrigin3d, qvGeYAxis3d);
  return line;
}

const QvGeLine3d& QvGeLine3d::zAxisLine() {
  static const QvGeLine3d line(qvGeOrigin3d, qvGeZAxis3d);
  return line;
}

// QvGeLineSeg3d

QvGeLineSeg3d::QvGeLineSeg3d(const QvGeLineSeg3d& other) : QvGeLinearEnt3d() {
  set(other.startPoint(), other.endPoint());
}

QvGeLineSeg3d::QvGeLineSeg3d(const QvGePoint3d& start, const QvGePoint3d& end) { set(start, end); }

QvGeLineSeg3d::QvGeLineSeg3d(const QvGePoint3d& start, const QvGeVector3d& direction) {
  setPointVector(start, direction);
}

QvGeLineSeg3d& QvGeLineSeg3d::applyTransform(const QvGeTransform3d& m) {
  base_.applyTransform(m);
  // A direction at or below the tolerance keeps its stored value, so such a segment is moved by
  // its base point alone.
  if (direction_.length() > qvGeDefaultTolerance.equalVector) direction_.applyTransform(m);
  return *this;
}

bool QvGeLineSeg3d::containsPoint(const QvGePoint3d& point, const QvGeTolerance& tol) const {
  if (!QvGeLinearEnt3d::containsPoint(point, tol)) return false;
  const QvGePoint3d start = startPoint(), end = endPoint();
  // The ends are tested by tolerance first, since at an end the product below is zero and just
  // beyond it slightly positive.
  if (start.equalsWithin(point, tol) || end.equalsWithin(point, tol)) return true;
  // The vectors to the two ends point opposite ways only between them. On a segment from 0 to 10,
  // the point 4 gives 4 * -6 = -24 and passes, while 12 gives 12 * 2 = 24 and fails.
  return (point - start).dot(point - end) < 0.0;
}

void QvGeLineSeg3d::getIntervalAndEnds(QvGeInterval& interval, QvGePoint3d& start,
                                       QvGePoint3d& end) const {
  interval = interval_;
  start = startPoint();
  end = endPoint();
}

// With base 0, direction 2 and interval [1, 3] the ends are 2 and 6. The base becomes 0 + 2 * 4 =
// 8 and the direction -2, so t = 1 now gives 6 and t = 3 gives 2.
QvGeLineSeg3d& QvGeLineSeg3d::reverseParameter() {
  // The same points over the same interval, run the other way: t goes to low + high - t.
  base_ = base_ + direction_ * (interval_.lowerBound() + interval_.upperBound());
  // The flip comes last because the new base is computed from the old direction.
  direction_ = -direction_;
  return *this;
}

// Base and direction stay, so a new interval moves the ends along the carrier line: [0, 2] doubles
// a segment that ran over [0, 1].
bool QvGeLineSeg3d::setInterval(const QvGeInterval& interval) {
  interval_ = interval;
  return true;
}

QvGeLineSeg3d& QvGeLineSeg3d::resetInterval() {
  interval_.setBounds(0.0, 1.0);
  return *this;
}

double QvGeLineSeg3d::distanceToPoint(const QvGePoint3d& point, const QvGeTolerance&) const {
  const double squared = direction_.lengthSqrd();
  // An exactly zero direction takes t = 0 to avoid the division, which makes the result the
  // distance to the base point.
  const double t = squared > 0.0 ? (point - base_).dot(direction_) / squared : 0.0;
  return point.distance(evaluatePoint(std::clamp(t, 0.0, 1.0)));
}

double QvGeLineSeg3d::totalLength(double) const { return startPoint().distance(endPoint()); }

double QvGeLineSeg3d::lengthBetween(double from, double to, double) const {
  return direction_.length() * (to - from);
}

// Inverse of lengthBetween: one unit of parameter covers |direction|. For a direction of length 5,
// datum 0.2 and length 2 give 0.6 forward and -0.2 backward; the result is not held to the
// interval.
double QvGeLineSeg3d::paramAtLength(double datum, double length, bool forward, double) const {
  const double step = length / direction_.length();
  return forward ? datum + step : datum - step;
}

bool QvGeLineSeg3d::hasStartPoint(QvGePoint3d& start) const {
  start = startPoint();
  return true;
}

bool QvGeLineSeg3d::hasEndPoint(QvGePoint3d& end) const {
  end = endPoint();
  return true;
}

void QvGeLineSeg3d::addSamplePoints(double from, double to, double, QvGePoint3dArray& points,
                                    QvGeDoubleArray* params) const {
  addEndSamples(from, to, points, params);
}

bool QvGeLineSeg3d::intersectWith(const QvGeLinearEnt3d& other, QvGePoint3d& point,
                                  const QvGeTolerance& tol) const {
  // The base version finds the crossing of the carriers and writes point, so point may have
  // changed even when a later test returns false.
  if (!QvGeLinearEnt3d::intersectWith(other, point, tol)) return false;
  if (!containsPoint(point, tol)) return false;
  // An unbounded line needs no further test, as the crossing is on it by construction; another
  // segment must also reach that far.
  return other.kind() != kLineSeg3d || other.containsPoint(point, tol);
}

bool QvGeLineSeg3d::overlapsWith(const QvGeLinearEnt3d& other, QvGeLinearEnt3d*&,
                                 const QvGeTolerance& tol) const {
  const QvGePoint3d start = startPoint(), end = endPoint();
  // A segment shrunk to a point has no direction to compare, so the question becomes whether the
  // other entity contains that point.
  if (start.equalsWithin(end, tol)) return other.containsPoint(start, tol);
  // A length this small after normalising means the other entity had no usable direction and is
  // treated as a point.
  if (other.unitDirection().length() <= tol.equalVector)
    return containsPoint(other.evaluatePoint(0.0), tol);
  if (!unitDirection().isParallelWith(other.unitDirection(), tol)) return false;
  // The last test is for an entity lying wholly within this segment: with this one from 0 to 10
  // and the other from 3 to 5, neither 0 nor 10 is on the other, but its base point 3 is on this
  // one.
  return other.containsPoint(start, tol) || other.containsPoint(end, tol) ||
         containsPoint(other.basePoint(), tol);
}

QvGeVector3d QvGeLineSeg3d::unitDirection() const {
  int status = 0;
  QvGeVector3d unit = direction_;
  // The zero tolerance lets very short segments still yield a unit direction, where the linear
  // entity's version would leave them unscaled.
  unit.normalizeWithStatus(qvGeZeroTolerance, status);
  return unit;
}

void QvGeLineSeg3d::unsupportedOneArg(const QvGePlane&) const { notImplemented(); }

QvGePoint3d QvGeLineSeg3d::unsupportedPoint(double) const {
  notImplemented();
  return qvGeOrigin3d;
}

QvGePoint3d QvGeLineSeg3d::startPoint() const { return evaluatePoint(interval_.lowerBound()); }

// The middle of the interval, not t = 0.5: over [2, 4] it evaluates t = 3.
QvGePoint3d QvGeLineSeg3d::midPoint() const {
  return evaluatePoint((interval_.lowerBound() + interval_.upperBound()) / 2.0);
}

QvGePoint3d QvGeLineSeg3d::endPoint() const { return evaluatePoint(interval_.upperBound()); }

QvGeLineSeg3d& QvGeLineSeg3d::unsupportedFourArgs(const QvGeCurve3d&, double, double, double) {
  notImplemented();
  return *this;
}

QvGeLineSeg3d& QvGeLineSeg3d::unsupportedFiveArgs(const QvGeCurve3d&, const QvGeCurve3d&, double,
                                                  double, double) {
  notImplemented();
  return *this;
}

// Copy construction also passes through here, so a source with base 0, direction 1 and interval
// [2, 4] is copied as base 2, direction 2 over [0, 1].
QvGeLineSeg3d& QvGeLineSeg3d::set(const QvGePoint3d& start, const QvGePoint3d& end) {
  return setPointVector(start, end - start);
}

QvGeLineSeg3d& QvGeLineSeg3d::setPointVector(const QvGePoint3d& point, const QvGeVector3d& vector) {
  setBaseAndDirection(point, vector);
  // Without the reset an interval set earlier would stay in force, and the ends would not be point
  // and point + vector.
  return resetInterval();
}
