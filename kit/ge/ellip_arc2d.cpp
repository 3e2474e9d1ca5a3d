/*
 * Keeps an elliptic arc as a centre, two axis vectors, a start angle and a sweep, and evaluates,
 * samples, transforms and intersects it from these. Two kinds of angle meet here: the polar angle
 * seen from the centre, and the eccentric angle that start_ and the parameters are counted in.
 * eccentricAngle turns the first into the second, and mixing them misplaces points unless the
 * radii are equal. Angles grow from major_ towards minor_, so a clockwise arc needs a change of
 * sign wherever angles are measured anticlockwise. New start and end angles go through setAngles,
 * which keeps the sweep from being negative.
 */
#include "kit/ge/ellip_arc2d.h"

#include <algorithm>

#include "kit/ge/geometry_error.h"
#include "kit/ge/polynomial.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The floor also lifts negative angles: -pi / 2 is -0.25 turns, the floor is -1, and the result is
// 3 pi / 2.
double reduceAngle(double a) { return a - std::floor(a / kTwoPi) * kTwoPi; }

// The unsigned angle between two vectors (0 when either is zero).
double unsignedAngle(const QvGeVector2d& a, const QvGeVector2d& b) {
  // The absolute cross product keeps the result within 0 to pi, so callers that need a side must
  // add the sign themselves.
  return std::atan2(std::fabs(a.cross(b)), a.dot(b));
}

// e moved by whole turns to lie within pi of theta.
double nearTo(double e, double theta) {
  // The number of turns is the gap rounded to the nearest whole turn. For theta = 3 pi / 2 and e =
  // -pi / 2 the gap is one turn, so e becomes 3 pi / 2. The negated test also hands e back when
  // the gap is not a number.
  const double gap = std::fabs(theta - e);
  if (!(gap >= std::numbers::pi)) return e;
  const double turns = gap / kTwoPi;
  double k = std::floor(turns);
  if (turns - k >= 0.5) k += 1.0;
  return theta > e ? e + k * kTwoPi : e - k * kTwoPi;
}

}  // namespace

// A point at eccentric angle e is (a cos e, b sin e), so tan e = (a / b) tan theta, and atan2
// keeps the quadrant. With a = 2 and b = 1, theta = 45 degrees gives about 63.4 degrees. atan2
// loses whole turns, which nearTo restores. The major radius must not be zero.
double QvGeEllipArc2d::eccentricAngle(double theta) const {
  if (std::fabs(theta) <= 1e-10) return 0.0;
  return nearTo(std::atan2(std::sin(theta), std::cos(theta) * minorRadius() / majorRadius()),
                theta);
}

double QvGeEllipArc2d::angleFromMajor(const QvGeVector2d& v) const {
  const double theta = unsignedAngle(major_, v);
  // The sign compares the side of v with the side of the minor axis, so angles grow in the
  // ellipse's own direction for clockwise ones too.
  const double side = major_.cross(v), turn = major_.cross(minor_);
  return (side < 0.0 && turn > 0.0) || (side > 0.0 && turn < 0.0) ? -theta : theta;
}

QvGeEllipArc2d& QvGeEllipArc2d::applyTransform(const QvGeTransform2d& m) {
  auto map = [&](QvGePoint2d p) { return p.applyTransform(m); };
  // The end points must be mapped before any field changes, because startPoint and endPoint
  // evaluate the arc from the current centre, axes and angles.
  const QvGePoint2d center = map(center_), start = map(startPoint()), end = map(endPoint());
  const QvGeVector2d a = map(center_ + major_) - center, b = map(center_ + minor_) - center;
  center_ = center;
  if (b.magnitudeSquared() > a.magnitudeSquared()) {
    major_ = b;
    // The minus sign keeps the turn from major to minor: b x (-a) equals a x b, so the swap does
    // not reverse the direction.
    minor_ = -a;
  } else {
    major_ = a;
    minor_ = b;
  }
  if (std::fabs(sweep_ - kTwoPi) <= 1e-10) return *this;
  auto angleOf = [&](const QvGePoint2d& p) {
    const QvGeVector2d v = p - center;
    double theta = unsignedAngle(major_, v);
    if (!(major_.cross(v) > 0.0)) theta = -theta;
    if (std::fabs(theta) <= 1e-10) return 0.0;
    if (std::fabs(theta - kTwoPi) <= 1e-10) return kTwoPi;
    return eccentricAngle(theta);
  };
  double first = angleOf(start), last = angleOf(end);
  // angleOf measures anticlockwise from the major axis, while a clockwise ellipse counts its
  // angles the other way.
  if (isClockWise()) {
    first = -first;
    last = -last;
  }
  // Both angles move together, so their difference is kept. The last may still be below the first,
  // and setAngles lifts it: 3 and -3 become 3 and about 3.28, a short arc across the negative
  // major axis.
  if (first < 0.0) {
    first += kTwoPi;
    last += kTwoPi;
  }
  return setAngles(first, last);
}

void QvGeEllipArc2d::getInterval(QvGeInterval& interval) const { interval.setBounds(0.0, sweep_); }

QvGeEllipArc2d& QvGeEllipArc2d::reverseParameter() {
  minor_ = -minor_;
  // With the minor axis flipped, the new parameter x falls on the old point at sweep - x. A
  // quarter arc from 0 gets the start 3 pi / 2, where -minor * sin gives the old end point, the
  // tip of the minor axis.
  start_ = kTwoPi - (start_ + sweep_);
  return *this;
}

bool QvGeEllipArc2d::isParameterOnCurve(double parameter, const QvGeTolerance&) const {
  return parameter >= 0.0 && parameter <= sweep_;
}

// A point off the arc still gets a value, which may exceed the sweep: on a quarter arc from 0, the
// point opposite the start gives pi. isParameterOnCurve tells whether the value belongs to the
// arc.
double QvGeEllipArc2d::parameterOf(const QvGePoint2d& point, const QvGeTolerance&) const {
  return reduceAngle(eccentricAngle(angleFromMajor(point - center_)) - start_);
}

bool QvGeEllipArc2d::isClosed(const QvGeTolerance& tol) const {
  // The angle missing from a whole turn is multiplied by the larger radius, so that it compares
  // with equalPoint as a length.
  return std::max(majorRadius(), minorRadius()) * std::fabs(std::fabs(sweep_) - kTwoPi) <=
         tol.equalPoint;
}

bool QvGeEllipArc2d::hasStartPoint(QvGePoint2d& start) const {
  start = startPoint();
  return true;
}

bool QvGeEllipArc2d::hasEndPoint(QvGePoint2d& end) const {
  end = endPoint();
  return true;
}

QvGePoint2d QvGeEllipArc2d::evaluatePoint(double parameter) const {
  const double angle = start_ + parameter;
  return center_ + major_ * std::cos(angle) + minor_ * std::sin(angle);
}

void QvGeEllipArc2d::addSamplePoints(double from, double to, double approxTolerance,
                                     QvGePoint2dArray& points, QvGeDoubleArray* params) const {
  const double a = majorRadius(), b = minorRadius();
  if (!(approxTolerance > 0.0)) approxTolerance = 0.002 * b;
  // Equal limits ask for the whole arc.
  if (from == to) {
    from = 0.0;
    to = sweep_;
  }
  const bool clockwise = isClockWise();
  // The sampling frame has its y axis to the left of the major axis. A clockwise arc has its minor
  // axis on the other side, so its angles enter negated.
  const double phi1 = clockwise ? -from - start_ : start_ + from;
  const double phi2 = clockwise ? -to - start_ : start_ + to;
  const double span = phi2 - phi1;
  double count = 1.0;
  if (std::fabs(b) > 1e-10)
    count = std::max(1.0, std::ceil(std::fabs(span / (0.2 * qvArcStepAngle(approxTolerance / b)))));
  // Checked before the conversion to int, which is undefined for a value that does not fit. The
  // negated comparison rejects a count that is not a number as well.
  if (!std::isfinite(span) || !std::isfinite(phi1) || !(count <= 1e6) || !std::isfinite(a)) {
    qvGeErrorHandler(eQvInvalidInput);
    return;
  }
  const int n = int(count);
  const double s = span / n;
  QvGeTransform2d step;
  // This matrix takes (a cos t, b sin t) to (a cos(t + s), b sin(t + s)), a rotation stretched to
  // the ellipse. Placed between frame and its inverse it steps world points directly, so the loop
  // needs no sine or cosine.
  step(0, 0) = std::cos(s);
  step(0, 1) = -(a / b) * std::sin(s);
  step(1, 0) = (b / a) * std::sin(s);
  step(1, 1) = std::cos(s);
  const QvGeTransform2d frame =
      qvTransform2dTranslation(center_.asVector()) * qvTransform2dRotation(major_.polarAngle());
  const QvGeTransform2d world = frame * step * frame.inverted();
  QvGePoint2d p = qvTransform2dTimesPoint2d(frame, {a * std::cos(phi1), b * std::sin(phi1)});
  points.reserve(points.length() + QvGePoint2dArray::size_type(n) + 1);
  if (params != nullptr) params->reserve(params->length() + QvGeDoubleArray::size_type(n) + 1);
  // Runs to n inclusive, which gives n + 1 points with both ends among them, added after whatever
  // the arrays already hold.
  for (int k = 0; k <= n; ++k) {
    points.append(p);
    if (params != nullptr) params->append(from + k * (to - from) / n);
    p = qvTransform2dTimesPoint2d(world, p);
  }
}

bool QvGeEllipArc2d::intersectWithLinear(const QvGeLinearEnt2d& line, int& count,
                                         QvGePoint2d& first, QvGePoint2d& second,
                                         const QvGeTolerance& tol) const {
  if (std::fabs(sweep_) <= 1e-10 || major_.isZeroWithin(tol) || minor_.isZeroWithin(tol))
    return false;
  count = 0;
  const QvGeVector2d ux = majorAxis(), uy = minorAxis();
  const double a = majorRadius(), b = minorRadius(), e = tol.equalPoint;
  auto local = [&](const QvGePoint2d& p) {
    return QvGePoint2d((p - center_).dot(ux), (p - center_).dot(uy));
  };
  auto world = [&](double x, double y) { return center_ + ux * x + uy * y; };
  const QvGePoint2d worldP = line.basePoint();
  const QvGePoint2d p = local(worldP), q = local(worldP + line.unitDirection());
  QvGePoint2d candidates[2];
  int found = 0;
  // The line has no usable direction in the ellipse's coordinates, so it is treated as the single
  // point worldP.
  if (p.isWithinTolerance(q, tol)) {
    if (containsPoint(worldP, tol) && line.containsPoint(worldP, tol)) {
      first = worldP;
      count = 1;
    }
    return count > 0;
  }
  const double dx = p.x - q.x, dy = p.y - q.y;
  if (std::fabs(dx) <= e) {
    if (std::fabs(p.x) > a + e) return false;
    // The maximum with zero serves a line up to e beyond the tip, where the root would be of a
    // negative number. With a = 5, b = 3 and x = 4, y is 3 / 5 * 3 = 1.8, giving two points; a y
    // within e of zero gives one.
    const double y = b / a * std::sqrt(std::max(0.0, a * a - p.x * p.x));
    candidates[found++] = world(p.x, y);
    if (y < -e || y > e) candidates[found++] = world(p.x, -y);
  } else if (std::fabs(dy) <= e) {
    if (std::fabs(p.y) > b + e) return false;
    const double x = std::fabs(a * std::sqrt(std::max(0.0, 1.0 - p.y * p.y / (b * b))));
    candidates[found++] = world(x, p.y);
    if (x < -e || x > e) candidates[found++] = world(-x, p.y);
  } else {
    // Putting y = m x + k into the ellipse and multiplying by b^2 gives this quadratic. For a = 2,
    // b = 1, m = 1 and k = 1 it is 1.25 x^2 + 2 x = 0, with the points (0, 1) and (-1.6, -0.6).
    const double m = dy / dx, k = p.y - m * p.x;
    double u1 = 0.0, u2 = 0.0;
    const int roots = qvSolveQuadratic(u1, u2, b * b / (a * a) + m * m, 2.0 * m * k, k * k - b * b);
    if (roots >= 1) candidates[found++] = world(u1, m * u1 + k);
    if (roots == 2) candidates[found++] = world(u2, m * u2 + k);
  }
  // The candidates lie on the whole ellipse and the endless line, so each is tested against the
  // extent of both.
  for (int i = 0; i < found; ++i) {
    if (!line.containsPoint(candidates[i], tol) || !containsPoint(candidates[i], tol)) continue;
    (count == 0 ? first : second) = candidates[i];
    ++count;
  }
  return count > 0;
}

bool QvGeEllipArc2d::isCircular(const QvGeTolerance& tol) const {
  return std::fabs(major_.dot(minor_)) <= tol.equalVector &&
         std::fabs(majorRadius() - minorRadius()) <= tol.equalPoint;
}

bool QvGeEllipArc2d::isInside(const QvGePoint2d& point, const QvGeTolerance& tol) const {
  const QvGeVector2d v = point - center_;
  const double d = v.magnitude(), a = majorRadius(), b = minorRadius(), ep = tol.equalPoint;
  // The circles of the minor and major radius settle most points cheaply, which needs the major
  // radius to be the longer. Between them the distance is compared with the ellipse in the same
  // direction: for a = 5, b = 3 and the point (4, 1), 4.12 is below 4.76, so it is inside. The
  // unsigned angle is enough because the ellipse is symmetric about its major axis.
  if (b + ep > d) return true;
  if (a + ep <= d) return false;
  const double e = eccentricAngle(unsignedAngle(major_, v));
  return (major_ * std::cos(e) + minor_ * std::sin(e)).magnitude() + ep > d;
}

QvGeVector2d QvGeEllipArc2d::minorAxis() const {
  QvGeVector2d unit = minor_;
  return unit.normalizeReturningLength() > 0.0 ? unit : qvGeYAxis2d;
}

QvGeVector2d QvGeEllipArc2d::majorAxis() const {
  QvGeVector2d unit = major_;
  return unit.normalizeReturningLength() > 0.0 ? unit : qvGeXAxis2d;
}

double QvGeEllipArc2d::startAngle() const { return sweep_ > 0.0 ? start_ : reduceAngle(-start_); }

QvGeEllipArc2d& QvGeEllipArc2d::setCenter(const QvGePoint2d& center) {
  center_ = center;
  return *this;
}

QvGeEllipArc2d& QvGeEllipArc2d::setMinorRadius(double radius) {
  minor_.normalizeInPlace(qvGeDefaultTolerance);
  minor_.scaleInPlace(radius);
  return *this;
}

QvGeEllipArc2d& QvGeEllipArc2d::setMajorRadius(double radius) {
  major_.normalizeInPlace(qvGeDefaultTolerance);
  major_.scaleInPlace(radius);
  return *this;
}

QvGeEllipArc2d& QvGeEllipArc2d::setAxes(const QvGeVector2d& major, const QvGeVector2d& minor) {
  // The lengths become the radii, so unit vectors here would make a unit circle.
  major_ = major;
  minor_ = minor;
  return *this;
}

QvGeEllipArc2d& QvGeEllipArc2d::setAngles(double startAngle, double endAngle) {
  if (!std::isfinite(startAngle) || !std::isfinite(endAngle)) {
    qvGeErrorHandler(eQvInvalidInput);
    return *this;
  }
  // From 7 to 0 the gap is 1.11 turns, so two turns are added and the sweep is about 5.57. An end
  // more than a turn above the start is not reduced, and equal angles give a zero sweep.
  if (endAngle < startAngle)  // whole turns in one step, not a loop
    endAngle += std::ceil((startAngle - endAngle) / kTwoPi) * kTwoPi;
  start_ = startAngle;
  sweep_ = endAngle - startAngle;
  return *this;
}

QvGeEllipArc2d& QvGeEllipArc2d::setFromCircArc(const QvGeCircArc2d& arc) {
  const double r = arc.radius();
  center_ = arc.center();
  major_ = qvGeXAxis2d * r;
  minor_ = qvGeYAxis2d * r;
  double a = arc.referenceVector().polarAngle();
  if (arc.isClockWise()) {
    minor_ = -minor_;
    // Clockwise angles run against the polar angle, so the reference angle changes sign with the
    // minor axis. With the reference at 90 degrees and a start of 0, the start becomes -pi / 2,
    // which still lies at the top of the circle.
    a = -a;
  }
  return setAngles(arc.startAngleNormalized() + a, arc.endAngleNormalized() + a);
}

QvGeEllipArc2d& QvGeEllipArc2d::set(const QvGePoint2d& center, const QvGeVector2d& major,
                                    const QvGeVector2d& minor, double majorRadius,
                                    double minorRadius, double startAngle, double endAngle) {
  center_ = center;
  major_ = major.unitCopy(qvGeZeroTolerance) * majorRadius;
  minor_ = minor.unitCopy(qvGeZeroTolerance) * minorRadius;
  return setAngles(startAngle, endAngle);
}

QvGeEllipArc2d& QvGeEllipArc2d::set(const QvGePoint2d& center, const QvGeVector2d& major,
                                    const QvGeVector2d& minor, double majorRadius,
                                    double minorRadius) {
  center_ = center;
  major_ = major.unitCopy(qvGeDefaultTolerance) * majorRadius;
  minor_ = minor.unitCopy(qvGeDefaultTolerance) * minorRadius;
  return setAngles(0.0, kTwoPi);
}
