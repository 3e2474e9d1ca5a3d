/*
 * Represents a circular arc by a centre, a reference vector whose length is the radius, a start
 * angle measured from that vector, and a signed sweep that is negative for clockwise arcs. Curve
 * parameters are the angle travelled from the start point, from 0 to the size of the sweep,
 * whichever way the arc turns. The setters rebuild these four values, from angles, a bulge or
 * three points, and the queries derive points, intersections and tangents from them. Angles given
 * to set() for a clockwise arc are stored negated, and the normalized getters turn them back.
 */
#include "kit/ge/circ_arc2d.h"

#include <algorithm>

#include "kit/ge/geometry_error.h"

namespace {

constexpr double kPi = std::numbers::pi, kTwoPi = 2.0 * std::numbers::pi;

// a reduced into [0, 2 pi) by a - floor(a / 2 pi) 2 pi.
double reduceAngle(double a) { return a - std::floor(a / kTwoPi) * kTwoPi; }

// (-y, x).
QvGeVector2d perpendicular(const QvGeVector2d& v) { return v.perpendicularLeft(); }

// The roots of the full circle (centre c, radius r) with the line through a and b, in the
// order of the closed formula; the count (0 or 2).
int lineCircleIntersection(const QvGePoint2d& a, const QvGePoint2d& b, const QvGePoint2d& c,
                           double r, QvGePoint2d roots[2]) {
  // Writes the line as dy * u + dx * v + k = 0, with u and v measured from the centre; note that
  // dx is a.x - b.x.
  const double dy = b.y - a.y, dx = a.x - b.x;
  const double k = dy * c.x + dx * c.y - dy * a.x - dx * a.y;
  // Solves for the coordinate along which the line runs further, so that the division for the
  // other one is by the larger of dx and dy. For radius 5 about the origin and the line y = 3 from
  // x = -10 to 10, dy is 0, dx is -20 and k is 60, which gives u = -4 and 4 and v = 3.
  const bool alongU = std::fabs(dx) > std::fabs(dy);
  const double h = dx * dx + dy * dy;
  const double g = 2.0 * k * (alongU ? dy : dx);
  const double cc = k * k - r * r * (alongU ? dx * dx : dy * dy);
  const double discriminant = g * g - 4.0 * h * cc;
  // Negated so that a discriminant that is not a number counts as no hit. A tangent line has
  // discriminant 0 and gives the same root twice, which the caller merges.
  if (!(discriminant >= 0.0)) return 0;
  const double root = std::sqrt(discriminant);
  const double s[2] = {(-g - root) / (2.0 * h), (-g + root) / (2.0 * h)};
  for (int i = 0; i < 2; ++i) {
    const double other = alongU ? -(dy * s[i] + k) / dx : -(dx * s[i] + k) / dy;
    roots[i] = alongU ? QvGePoint2d(c.x + s[i], c.y + other) : QvGePoint2d(c.x + other, c.y + s[i]);
  }
  return 2;
}

}  // namespace

// The largest angle one chord may span when its distance from the arc may be d radii. A chord over
// angle a strays by 1 - cos(a / 2) radii, hence a = 2 acos(1 - d): for d = 0.01 about 0.283, or 23
// chords for a full circle.
double qvArcStepAngle(double d) {
  if (!(d > 0.0)) return kPi / 16.0;  // also a deviation that is not a number
  // Limits a full turn to 1000 steps for tiny deviations. The formula gives about 0.00632 at this
  // bound against 0.00628 here, so the step hardly jumps.
  if (d < 5e-6) return kTwoPi / 1000.0;
  // Must come before acos, whose argument 1 - d would drop below -1 for d above 2.
  if (d >= 2.0) return kPi / 2.0;
  return std::min(2.0 * std::acos(1.0 - d), kPi / 4.0);
}

QvGeCircArc2d::QvGeCircArc2d(const QvGePoint2d& center, double radius) {
  setCenterAndRadius(center, radius);
}

QvGeCircArc2d::QvGeCircArc2d(const QvGePoint2d& center, double radius, double startAngle,
                             double endAngle, const QvGeVector2d& reference, bool clockwise) {
  set(center, radius, startAngle, endAngle, reference, clockwise);
}

QvGeCircArc2d::QvGeCircArc2d(const QvGePoint2d& start, const QvGePoint2d& onArc,
                             const QvGePoint2d& end) {
  setThroughPoints(start, onArc, end);
}

QvGeCircArc2d::QvGeCircArc2d(const QvGePoint2d& start, const QvGePoint2d& end, double bulge,
                             bool bulgeIsHeight) {
  setFromBulge(start, end, bulge, bulgeIsHeight);
}

QvGeCircArc2d& QvGeCircArc2d::applyTransform(const QvGeTransform2d& m) {
  center_.applyTransform(m);
  reference_ = qvTransform2dTimesVector2d(m, reference_);
  // A mirroring transform reverses the sense in which angles grow from the reference vector, so
  // both angles change sign to keep the arc on the images of its points.
  if (m.determinant2() < 0.0) {
    start_ = -start_;
    sweep_ = -sweep_;
  }
  return *this;
}

// The signed angle from the reference vector to the point, from -pi up to but not including pi; a
// point exactly opposite the reference gives -pi.
double QvGeCircArc2d::angleOf(const QvGePoint2d& point) const {
  const QvGeVector2d v = point - center_;
  const double cross = reference_.cross(v);
  const double a = std::atan2(std::fabs(cross), reference_.dot(v));
  return cross > 0.0 ? a : -a;
}

bool QvGeCircArc2d::containsPoint(const QvGePoint2d& point, const QvGeTolerance& tol) const {
  const double e = tol.equalPoint, r = radius();
  // Also refuses a distance that is not a number.
  if (!(std::fabs(point.distance(center_) - r) <= e)) return false;
  // An arc shrunk to a point has no angles to test, and e / r below needs a radius.
  if (reference_.isZeroWithin(tol)) return true;
  // The distance tolerance turned into an angle at this radius, so that points slightly past
  // either end still count.
  const double slack = e / r;
  double phi = angleOf(point);
  if (phi < 0.0) phi += kTwoPi;
  auto within = [&](double a) {
    if (sweep_ > 0.0) return start_ - slack <= a && a <= start_ + sweep_ + slack;
    return start_ + sweep_ - slack <= a && a <= start_ + slack;
  };
  // A turn either way: a point just before a start angle of 0 has phi just below 2 pi.
  return within(phi) || within(phi + kTwoPi) || within(phi - kTwoPi);
}

void QvGeCircArc2d::getInterval(QvGeInterval& interval) const {
  interval.setBounds(0.0, std::fabs(sweep_));
}

// Keeps the same points but starts from the old end: start 0 with sweep pi / 2 becomes start pi /
// 2 with sweep -pi / 2.
QvGeCircArc2d& QvGeCircArc2d::reverseParameter() {
  start_ = reduceAngle(start_ + sweep_);
  sweep_ = -sweep_;
  return *this;
}

// The angle travelled from the start to the point's direction, in the arc's own sense. The point
// need not lie on the arc, so the result can exceed the sweep, which intersectWithLinear uses as
// its test. On a counter-clockwise arc starting at pi / 2, a point at angle 0 gives -pi / 2, which
// becomes 3 pi / 2.
double QvGeCircArc2d::parameterOf(const QvGePoint2d& point, const QvGeTolerance&) const {
  double a = angleOf(point) - start_;
  if (isClockWise()) a = -a;
  if (a >= 0.0) return a >= kTwoPi ? a - kTwoPi : a;
  return a + (std::floor(std::fabs(a) / kTwoPi) + 1.0) * kTwoPi;
}

// Measures the gap to a full turn as a length along the circle, so the same angular gap may count
// as closed on a small arc and open on a large one.
bool QvGeCircArc2d::isClosed(const QvGeTolerance& tol) const {
  return radius() * std::fabs(std::fabs(sweep_) - kTwoPi) <= tol.equalPoint;
}

bool QvGeCircArc2d::areaBetween(double from, double to, double& area, const QvGeTolerance&) const {
  double e = std::fabs(to - from);
  if (e > kTwoPi) e -= std::trunc(e / kTwoPi) * kTwoPi;
  if (std::fabs(e) <= 1e-10) e = sweep_;
  const double r = radius();
  // The area between the arc and its chord, sector less triangle. For radius 2 and a quarter turn
  // it is 4 * (1.5708 - 1) / 2, about 1.14.
  area = r * r * (e - std::sin(e)) / 2.0;
  return true;
}

bool QvGeCircArc2d::hasStartPoint(QvGePoint2d& start) const {
  start = startPoint();
  return true;
}

bool QvGeCircArc2d::hasEndPoint(QvGePoint2d& end) const {
  end = endPoint();
  return true;
}

QvGePoint2d QvGeCircArc2d::pointAtAngle(double angle) const {
  // A copy, since rotateByAngle turns the vector in place. The angle counts from the reference
  // vector, not from the x axis.
  QvGeVector2d v = reference_;
  return center_ + v.rotateByAngle(angle);
}

QvGePoint2d QvGeCircArc2d::evaluatePoint(double parameter) const {
  return pointAtAngle(sweep_ >= 0.0 ? start_ + parameter : start_ - parameter);
}

void QvGeCircArc2d::addSamplePoints(double from, double to, double approxTolerance,
                                    QvGePoint2dArray& points, QvGeDoubleArray* params) const {
  // Two zeros stand for the whole arc.
  if (from == 0.0 && to == 0.0) to = std::fabs(sweep_);
  const bool forward = sweep_ >= 0.0;
  const double span = forward ? to - from : from - to;
  const double first = forward ? start_ + from : start_ - from;
  const double r = radius();
  double count = 1.0;
  // A radius of nearly zero keeps the count at 1 and avoids dividing the tolerance by it.
  if (std::fabs(r) > 1e-10)
    count = std::max(1.0, std::ceil(std::fabs(span) / qvArcStepAngle(approxTolerance / r)));
  // Checked before the conversion to int, which is undefined for values out of range. The negated
  // test on count also catches one that is not a number.
  if (!std::isfinite(span) || !std::isfinite(first) || !std::isfinite(r) || !(count <= 1e6)) {
    qvGeErrorHandler(eQvInvalidInput);
    return;
  }
  const int n = int(count);
  const double step = span / n;
  // One fixed rotation is applied again and again instead of a sine and cosine per point. The
  // parameters are computed from k directly, so they gather no error from step to step. A quarter
  // turn at radius 1 and tolerance 0.01 gives 6 steps and 7 points.
  const QvGeTransform2d rotation = qvTransform2dRotation(step);
  QvGeVector2d v = reference_;
  v.rotateByAngle(first);
  points.reserve(points.length() + QvGePoint2dArray::size_type(n) + 1);
  if (params != nullptr) params->reserve(params->length() + QvGeDoubleArray::size_type(n) + 1);
  for (int k = 0; k <= n; ++k) {
    if (k > 0) v = qvTransform2dTimesVector2d(rotation, v);
    points.append(center_ + v);
    if (params != nullptr) params->append(from + k * (to - from) / n);
  }
}

bool QvGeCircArc2d::intersectWithArc(const QvGeCircArc2d& other, int& count, QvGePoint2d& first,
                                     QvGePoint2d& second, const QvGeTolerance& tol) const {
  count = 0;
  first = second = qvGeOrigin2d;
  const double ev = tol.equalVector, r1 = radius(), r2 = other.radius();
  const QvGeVector2d d = other.center_ - center_;
  const double d2 = d.magnitudeSquared();
  if (std::fabs(d2) <= ev && std::fabs(r2 - r1) <= ev) return false;  // the same circle
  const double sum = r1 + r2, difference = r1 - r2;
  // The first test finds circles too far apart to touch, the second one circle inside the other.
  // Both compare squared distances.
  if (d2 - sum * sum > ev || d2 - difference * difference < -ev) return false;
  QvGePoint2d candidates[2];
  int found = 1;
  // Circles touching from outside: the single point divides the line between the centres in the
  // ratio of the radii.
  if (d2 >= sum * sum) {
    candidates[0] = center_ + d * (r1 / sum);
  } else if (difference * difference >= d2) {
    // Touching from inside. The sign of difference picks the side: radii 1 and 3 with the other
    // centre at x = 2 give 2 * (1 / -2) = -1, which is 3 away from that centre.
    candidates[0] = center_ + d * (r1 / difference);
  } else {
    // k is where the common chord crosses the line between the centres, as a fraction of d, and h
    // is half that chord in the same unit, since n is as long as d. Two radii of 5 with centres 6
    // apart give k = 0.5, h = 2 / 3 and points 4 to either side.
    const double k = ((r1 * r1 - r2 * r2) / d2 + 1.0) / 2.0;
    const QvGePoint2d foot = center_ + d * k;
    const double h = std::sqrt(r1 * r1 / d2 - k * k);
    const QvGeVector2d n(d.y, -d.x);
    candidates[0] = foot - n * h;
    candidates[1] = foot + n * h;
    found = 2;
  }
  // Candidates lie on the full circles, so both arcs must confirm them. A single survivor ends up
  // in first, whichever candidate it was.
  for (int i = found - 1; i >= 0; --i) {
    if (!containsPoint(candidates[i], tol) || !other.containsPoint(candidates[i], tol)) continue;
    (count == 0 ? first : second) = candidates[i];
    ++count;
  }
  return count > 0;
}

void QvGeCircArc2d::acceptCandidate(const QvGePoint2d& q, int& count, QvGePoint2d& first,
                                    QvGePoint2d& second) const {
  (count == 0 ? first : second) = q;
  ++count;
}

bool QvGeCircArc2d::intersectWithLinear(const QvGeLinearEnt2d& line, int& count, QvGePoint2d& first,
                                        QvGePoint2d& second, const QvGeTolerance& tol) const {
  count = 0;
  QvGePoint2d a, b;
  const bool segment = line.hasStartPoint(a) && line.hasEndPoint(b);
  if (segment) {
    // A segment of no length has no direction, and one with both ends inside the circle is
    // dismissed without solving.
    if (a.isWithinTolerance(b, tol) || (isInside(a, tol) && isInside(b, tol))) return false;
  } else {
    a = line.basePoint();
    // The 10 units fix a second point for the direction and do not limit the line, as the solver
    // treats a and b as points of an endless line.
    b = a + line.unitDirection() * 10.0;
    if (a.isWithinTolerance(b, tol)) return false;
  }
  QvGePoint2d roots[2];
  const int found = lineCircleIntersection(a, b, center_, radius(), roots);
  const double chord = a.distance(b);
  for (int i = 0; i < found; ++i) {
    const QvGePoint2d& q = roots[i];
    if (!(std::fabs(parameterOf(q)) < std::fabs(sweep_))) continue;
    // For a point between a and b the two distances add up to the chord. With a at 0 and b at 10,
    // a root at 12 gives 12 + 2 - 10 = 4 and is dropped.
    if (segment && !(q.distance(a) + q.distance(b) - chord < tol.equalPoint)) continue;
    acceptCandidate(q, count, first, second);
  }
  // A tangent line yields its double root as two hits, which become one.
  if (count == 2 && first.isWithinTolerance(second, tol)) count = 1;
  return count > 0;
}

// Status 10 means the point is on the circle, 11 inside and 9 outside; line is set just for 10.
// The full circle is tested, not the sweep.
bool QvGeCircArc2d::tangentAtWithStatus(const QvGePoint2d& point, QvGeLine2d& line,
                                        const QvGeTolerance& tol, int& status) const {
  const double d = point.distance(center_), r = radius();
  if (!(std::fabs(d - r) <= tol.equalPoint)) {
    status = r > d ? 11 : 9;
    return false;
  }
  line.set(point, perpendicular(point - center_));
  status = 10;
  return true;
}

bool QvGeCircArc2d::tangentAt(const QvGePoint2d& point, QvGeLine2d& line,
                              const QvGeTolerance& tol) const {
  int status = 0;
  return tangentAtWithStatus(point, line, tol, status);
}

// Tests the full disc, widened by the tolerance, and takes no account of the sweep.
bool QvGeCircArc2d::isInside(const QvGePoint2d& point, const QvGeTolerance& tol) const {
  return point.distance(center_) < radius() + tol.equalPoint;
}

// Undoes the negation set() applies to clockwise arcs: angles pi / 2 to pi given clockwise are
// stored as start -pi / 2 and sweep -pi / 2, and come back as pi / 2 and pi.
double QvGeCircArc2d::startAngleNormalized() const {
  return sweep_ > 0.0 ? start_ : reduceAngle(-start_);
}

double QvGeCircArc2d::endAngleNormalized() const {
  return startAngleNormalized() + std::fabs(sweep_);
}

QvGeVector2d QvGeCircArc2d::referenceVector() const {
  QvGeVector2d unit = reference_;
  unit.normalizeReturningLength();
  return unit;
}

QvGeCircArc2d& QvGeCircArc2d::setCenter(const QvGePoint2d& center) {
  center_ = center;
  return *this;
}

QvGeCircArc2d& QvGeCircArc2d::setRadius(double radius) {
  // Normalized first so that the old radius does not multiply into the new one. A radius of 0
  // wipes the direction out of the reference vector.
  reference_.normalizeInPlace(qvGeDefaultTolerance);
  reference_.scaleInPlace(radius);
  return *this;
}

QvGeCircArc2d& QvGeCircArc2d::setAngles(double startAngle, double endAngle) {
  start_ = startAngle;
  sweep_ = endAngle - startAngle;
  return *this;
}

QvGeCircArc2d& QvGeCircArc2d::setToComplement() {
  sweep_ = isClosed(qvGeDefaultTolerance) ? -sweep_ : sweep_ - kTwoPi;
  return *this;
}

QvGeCircArc2d& QvGeCircArc2d::setReferenceVector(const QvGeVector2d& unit) {
  // The argument must have length 1, otherwise the radius changes with it; radius() is read from
  // the old vector before the assignment.
  reference_ = unit * radius();
  return *this;
}

QvGeCircArc2d& QvGeCircArc2d::setTangentToCurves(const QvGeCurve2d&, const QvGeCurve2d&,
                                                 const QvGeCurve2d&, double&, double&, double&,
                                                 bool&) {
  notImplemented();
  return *this;
}

QvGeCircArc2d& QvGeCircArc2d::setFromBulge(const QvGePoint2d& start, const QvGePoint2d& end,
                                           double bulge, bool bulgeIsHeight) {
  // Without a chord there is no arc to build. If the handler returns, the arc keeps its earlier
  // values, as it does for the refusal below.
  if (start.isWithinTolerance(end, qvGeDefaultTolerance)) {
    qvGeErrorHandler(eQvInvalidInput);
    return *this;
  }
  const QvGeVector2d half = (start - end) / 2.0;
  const double b = bulgeIsHeight ? bulge / half.magnitude() : bulge;
  // A bulge of nearly zero is a straight line, for which 1 / b has no usable value.
  if (!(std::fabs(b) > qvGeDefaultTolerance.equalVector) || !std::isfinite(b) ||
      !std::isfinite(half.x) || !std::isfinite(half.y)) {
    qvGeErrorHandler(eQvInvalidInput);
    return *this;
  }
  // The bulge is the tangent of a quarter of the sweep. Start (0, 0), end (2, 0) and bulge 0.5
  // give the reference (-1, -0.75), centre (1, 0.75), radius 1.25 and a sweep of about 1.85; a
  // negative bulge runs clockwise.
  reference_ = half + perpendicular(half) * ((1.0 / b - b) / 2.0);
  center_ = start - reference_;
  start_ = 0.0;
  sweep_ = 4.0 * std::atan(b);
  return *this;
}

QvGeCircArc2d& QvGeCircArc2d::setThroughPointsWithStatus(const QvGePoint2d& start,
                                                         const QvGePoint2d& onArc,
                                                         const QvGePoint2d& end, int& status) {
  const QvGeLine2d bisector1(start + (onArc - start) / 2.0, perpendicular(onArc - start));
  const QvGeLine2d bisector2(onArc + (end - onArc) / 2.0, perpendicular(end - onArc));
  QvGePoint2d center;
  // Points on one line have parallel bisectors; status 8 then leaves the arc unchanged.
  if (!bisector1.intersectWith(bisector2, center, qvGeDefaultTolerance)) {
    status = 8;
    return *this;
  }
  center_ = center;
  reference_ = start - center;
  const QvGeVector2d toEnd = end - center;
  double sweep = std::atan2(reference_.cross(toEnd), reference_.dot(toEnd));
  // atan2 gives the shorter way to the end, while the turn at onArc tells which way the arc really
  // runs. For (1, 0), (0, 1), (0, -1) the angle is -pi / 2 but the turn is to the left, so the
  // sweep becomes 3 pi / 2.
  if ((onArc - start).cross(end - onArc) <= 0.0) {
    if (sweep > 0.0) sweep -= kTwoPi;
  } else if (sweep < 0.0) {
    sweep += kTwoPi;
  }
  start_ = 0.0;
  sweep_ = sweep;
  status = 0;
  return *this;
}

QvGeCircArc2d& QvGeCircArc2d::setThroughPoints(const QvGePoint2d& start, const QvGePoint2d& onArc,
                                               const QvGePoint2d& end) {
  int status = 0;
  setThroughPointsWithStatus(start, onArc, end, status);
  if (status != 0) qvGeErrorHandler(eQvInvalidInput);
  return *this;
}

QvGeCircArc2d& QvGeCircArc2d::set(const QvGePoint2d& center, double radius, double startAngle,
                                  double endAngle, const QvGeVector2d& reference, bool clockwise) {
  center_ = center;
  reference_ = reference;
  reference_.normalizeInPlace(qvGeDefaultTolerance);
  reference_.scaleInPlace(radius);
  if (!clockwise) {
    start_ = startAngle;
    sweep_ = endAngle - startAngle;
    // Wraps a sweep that runs against the chosen direction: from 3 pi / 2 to pi / 2 is -pi and
    // becomes pi. A sweep already in that direction is kept as given, even beyond a full turn.
    if (sweep_ < 0.0) sweep_ = std::fmod(sweep_, kTwoPi) + kTwoPi;
  } else {
    // Clockwise angles are stored negated, so evaluation can keep rotating the reference vector
    // counter-clockwise for positive angles.
    start_ = -startAngle;
    sweep_ = startAngle - endAngle;
    if (sweep_ > 0.0) sweep_ = std::fmod(sweep_, kTwoPi) - kTwoPi;
  }
  return *this;
}

QvGeCircArc2d& QvGeCircArc2d::setCenterAndRadius(const QvGePoint2d& center, double radius) {
  return setCenter(center).setRadius(radius);
}

double QvGeCircArc2d::startAngleFromXAxis() const {
  double a = reference_.polarAngle() + start_;
  if (isClockWise()) a = -a;
  return reduceAngle(a);
}
