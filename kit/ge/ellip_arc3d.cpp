/*
 * Evaluates, edits and measures an elliptic arc held as a center, two full-length axis vectors, a
 * start angle and a sweep. Points come from center + cos t major + sin t minor. The inverse
 * question, which t belongs to a point, is answered by mapping the point into the frame of the
 * axes, where the ellipse is the unit circle, and reading off an angle. Containment and inside
 * tests build on that pair of mappings. Bounding boxes come from the parameters where the tangent
 * is parallel to a coordinate plane, and skewed axes can be replaced by the principal ones without
 * moving the arc's ends.
 */
#include "kit/ge/ellip_arc3d.h"

#include <cmath>
#include <numbers>

#include "kit/ge/circ_arc2d.h"
#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ge_messages.h"
#include "kit/ge/geometry_error.h"
#include "kit/ge/line3d.h"

namespace {

constexpr double kPi = std::numbers::pi, kTwoPi = 2.0 * std::numbers::pi;
constexpr int kMaxChords = 1'000'000;

// The angle of the local vector (x, y) from the x axis, in [0, 2 pi).
double angleInPlane(const QvGeVector3d& local) {
  return QvGeVector3d(1, 0, 0).angleAroundReference({local.x, local.y, 0}, {0, 0, 1});
}

// A vector with the given length along the direction (made unit first; code 5 when it is too
// short, the direction then taken as it is).
QvGeVector3d scaledAxis(QvGeVector3d direction, double length) {
  direction.normalizeInPlace(qvGeDefaultTolerance);
  return direction * length;
}

// t reduced by whole turns into [0, 2 pi].
double intoTurn(double t) {
  while (t < 0) t += kTwoPi;
  while (t > kTwoPi) t -= kTwoPi;
  return t;
}

}  // namespace

int qvGeSegmentCountForDeviation(double span, double deviation, double radius) {
  if (radius == 0.0) return 0;
  const double count = std::ceil(std::fabs(span) / qvArcStepAngle(deviation / radius));
  // Written as !(count >= 0) so that a NaN count also gives -1; the cast to int then sees just
  // values from 0 to kMaxChords. addSamplePoints turns the -1 into an error report.
  return count > kMaxChords || !(count >= 0) ? -1 : int(count);
}

QvGeEllipArc3d::QvGeEllipArc3d(const QvGePoint3d& center, const QvGeVector3d& majorAxis,
                               const QvGeVector3d& minorAxis, double majorRadius,
                               double minorRadius) {
  setEllipse(center, majorAxis, minorAxis, majorRadius, minorRadius);
}

QvGeEllipArc3d::QvGeEllipArc3d(const QvGePoint3d& center, const QvGeVector3d& majorAxis,
                               const QvGeVector3d& minorAxis, double majorRadius,
                               double minorRadius, double startAngle, double endAngle) {
  if (endAngle < startAngle) std::swap(startAngle, endAngle);
  // The ends are ordered by now, so setAngles adds no turn: 0 to 4 pi keeps a sweep of 4 pi, and
  // angles given as pi, 0 become 0 to pi.
  if (endAngle - startAngle < 1e-6) endAngle = startAngle;
  set(center, majorAxis, minorAxis, majorRadius, minorRadius, startAngle, endAngle);
}

QvGeEllipArc3d& QvGeEllipArc3d::applyTransform(const QvGeTransform3d& m) {
  center_.applyTransform(m);
  major_.applyTransform(m);
  minor_.applyTransform(m);
  // With M' = m and m' = -M, the point formerly at t is found at t - pi/2, since cos(t - pi/2) =
  // sin t and sin(t - pi/2) = -cos t. The sweep therefore stays as it is. A start of 0 becomes
  // -pi/2 and is raised to 3 pi/2.
  if (major_.lengthSqrd() < minor_.lengthSqrd()) {
    const QvGeVector3d oldMajor = major_;
    major_ = minor_;
    minor_ = -oldMajor;
    start_ -= kPi / 2;
    if (start_ < 0) start_ += kTwoPi;
  }
  return *this;
}

bool QvGeEllipArc3d::containsPoint(const QvGePoint3d& point, const QvGeTolerance& tol) const {
  // The ends are compared as points first, because rounding in parameterOf can put an end just
  // outside the range and fail the test on t.
  if (point.equalsWithin(startPoint(), tol) || point.equalsWithin(endPoint(), tol)) return true;
  const double t = parameterOf(point, qvGeDefaultTolerance);
  if (t < start_ || t > start_ + sweep_) return false;
  // parameterOf looks at direction alone, so a point off the curve or above the plane also gets a
  // t within the range; the distance has to be checked here.
  return evaluatePoint(t).equalsWithin(point, tol);
}

void QvGeEllipArc3d::getInterval(QvGeInterval& interval) const {
  interval.setBounds(start_, start_ + sweep_);
}

QvGeEllipArc3d& QvGeEllipArc3d::reverseParameter() {
  const double start = start_, end = start_ + sweep_;
  // Negating the major axis moves the point at t to pi - t, because cos(pi - t) = -cos t while the
  // sine is unchanged. An arc 0 to pi/2 becomes pi/2 to pi and starts at its old end; the normal
  // flips with it.
  major_ = -major_;
  return setAngles(kPi - end, kPi - start);
}

bool QvGeEllipArc3d::setInterval(const QvGeInterval& interval) {
  if (!interval.isBounded()) return false;
  setAngles(interval.lowerBound(), interval.upperBound());
  return true;
}

QvGeBoundBlock3d QvGeEllipArc3d::axisAlignedBlock() const {
  // boundingExtents adds to what it is given, so the box starts inside out and takes its size from
  // the arc's points.
  QvGeExtents3d extents({1e20, 1e20, 1e20}, {-1e20, -1e20, -1e20});
  boundingExtents(extents);
  return QvGeBoundBlock3d(extents.minPoint(), extents.maxPoint());
}

QvGeTransform3d QvGeEllipArc3d::toLocal() const {
  return QvGeTransform3d().setFromFrame(center_, major_, minor_, normal()).inverted();
}

double QvGeEllipArc3d::parameterOf(const QvGePoint3d& point, const QvGeTolerance&) const {
  QvGePoint3d local = point;
  local.applyTransform(toLocal());
  const QvGeVector3d flat(local.x, local.y, 0);
  if (flat.isZeroWithin(qvGeDefaultTolerance)) return start_;
  // Raising first and lowering second decides where a point in the arc's gap lands: below the
  // start. For start 0 and sweep pi, a point at 3 pi/2 exceeds pi and drops to -pi/2, which
  // containsPoint then rejects by its range test.
  double t = angleInPlane(flat);
  while (t < start_) t += kTwoPi;
  while (t > start_ + sweep_) t -= kTwoPi;
  return t;
}

bool QvGeEllipArc3d::isClosed(const QvGeTolerance& tol) const {
  // The angle missing from a full turn times the larger radius bounds the length of the gap, so it
  // can be compared with a point tolerance. A sweep of two turns is a whole turn off and does not
  // count as closed for ordinary radii.
  return tol.equalPoint >= std::max(majorRadius(), minorRadius()) * std::fabs(sweep_ - kTwoPi);
}

bool QvGeEllipArc3d::isPlanar(QvGePlane& plane, const QvGeTolerance&) const {
  getPlane(plane);
  return true;
}

bool QvGeEllipArc3d::isLinear(QvGeLine3d&, const QvGeTolerance&) const { return false; }

bool QvGeEllipArc3d::hasStartPoint(QvGePoint3d& start) const {
  start = startPoint();
  return true;
}

bool QvGeEllipArc3d::hasEndPoint(QvGePoint3d& end) const {
  end = endPoint();
  return true;
}

QvGePoint3d QvGeEllipArc3d::evaluatePoint(double t) const {
  return center_ + major_ * std::cos(t) + minor_ * std::sin(t);
}

QvGePoint3d QvGeEllipArc3d::evaluateDerivatives(double t, int count,
                                                QvArray<QvGeVector3d>& derivatives) const {
  if (count >= 0) derivatives.resize(QvArray<QvGeVector3d>::size_type(count));
  const double c = std::cos(t), s = std::sin(t);
  // Derivatives of sine and cosine repeat after four, so the fifth equals the first. Order k is
  // stored at index k - 1; a count of 0 empties the array and a negative one leaves it untouched.
  const QvGeVector3d cycle[4] = {minor_ * c - major_ * s, -(major_ * c) - minor_ * s,
                                 major_ * s - minor_ * c, major_ * c + minor_ * s};
  for (int k = 1; k <= count; ++k) derivatives.at(QvArray<QvGeVector3d>::size_type(k - 1)) = cycle[(k - 1) % 4];
  return evaluatePoint(t);
}

void QvGeEllipArc3d::addSamplePoints(double from, double to, double deviation,
                                     QvGePoint3dArray& points, QvGeDoubleArray* params) const {
  const double span = to - from;
  const int count = std::isfinite(span) ? qvGeSegmentCountForDeviation(span, deviation, majorRadius()) : -1;
  if (count < 0) {
    qvGeErrorHandler(eQvInvalidInput);
    return;
  }
  // A count of 0 comes from a zero radius or a zero span; dividing is then avoided and the loop
  // below appends the single point at from.
  const double step = count != 0 ? span / count : span;
  points.reserve(points.length() + QvGePoint3dArray::size_type(count) + 1);
  if (params != nullptr) params->reserve(params->length() + QvGeDoubleArray::size_type(count) + 1);
  double c = std::cos(from), s = std::sin(from), t = from;
  const double cs = std::cos(step), ss = std::sin(step);
  for (int i = 0; i <= count; ++i) {
    points.append(center_ + major_ * c + minor_ * s);
    if (params != nullptr) params->append(t);
    t += step;
    // Steps the angle with the addition formulas, so sine and cosine are computed just for the
    // start and the step. next holds the new cosine back because the sine on the following line
    // still needs the old one.
    const double next = c * cs - s * ss;
    s = c * ss + s * cs;
    c = next;
  }
}

void QvGeEllipArc3d::getPlane(QvGePlane& plane) const {
  plane.setOriginAndAxes(center_, majorAxis(), minorAxis());
}

bool QvGeEllipArc3d::isCircular(const QvGeTolerance& tol) const {
  return std::fabs(major_.dot(minor_)) <= tol.equalVector &&
         std::fabs(majorRadius() - minorRadius()) <= tol.equalPoint;
}

bool QvGeEllipArc3d::isInside(const QvGePoint3d& point, const QvGeTolerance& tol) const {
  const double d = center_.distance(point);
  if (d <= tol.equalPoint) return true;
  QvGePlane plane;
  getPlane(plane);
  if (!plane.containsPoint(point, tol)) return false;
  // q is where the ray from the center through the point meets the ellipse. Its t may lie outside
  // the arc's range, so the whole ellipse counts, not just the swept part. With radii 2 and 1, a
  // point 1.5 out along the major axis is inside, while 1.5 out along the minor axis is not.
  const QvGePoint3d q = evaluatePoint(parameterOf(point, tol));
  return center_.distance(q) + tol.equalPoint > d;
}

QvGeVector3d QvGeEllipArc3d::minorAxis() const {
  const double length = minor_.length();
  return length == 0.0 ? QvGeVector3d(0, 1, 0) : minor_ / length;
}

QvGeVector3d QvGeEllipArc3d::majorAxis() const {
  const double length = major_.length();
  return length == 0.0 ? QvGeVector3d(1, 0, 0) : major_ / length;
}

QvGeVector3d QvGeEllipArc3d::normal() const {
  // The length is the sine of the angle between the axes, so the result is a unit vector just when
  // they are perpendicular; at 30 degrees it is 0.5.
  const QvGeVector3d n = majorAxis().cross(minorAxis());
  return n.x == 0.0 && n.y == 0.0 && n.z == 0.0 ? majorAxis().somePerpendicular() : n;
}

QvGeEllipArc3d& QvGeEllipArc3d::setCenter(const QvGePoint3d& center) {
  center_ = center;
  return *this;
}

QvGeEllipArc3d& QvGeEllipArc3d::setMinorRadius(double radius) {
  // The direction is taken from the stored vector, so a radius of 0 loses it and a later call
  // cannot bring it back; setAxes or setEllipse can.
  minor_ = scaledAxis(minor_, radius);
  return *this;
}

QvGeEllipArc3d& QvGeEllipArc3d::setMajorRadius(double radius) {
  major_ = scaledAxis(major_, radius);
  return *this;
}

QvGeEllipArc3d& QvGeEllipArc3d::setAxes(const QvGeVector3d& majorAxis,
                                        const QvGeVector3d& minorAxis) {
  major_ = majorAxis;
  minor_ = minorAxis;
  return *this;
}

QvGeEllipArc3d& QvGeEllipArc3d::setAngles(double startAngle, double endAngle) {
  start_ = startAngle;
  // From 3 pi/2 to pi/2 the shortfall is half a turn, rounded up to one, so the end becomes 5 pi/2
  // and the sweep pi. Angles that are not finite skip this step.
  if (std::isfinite(startAngle) && std::isfinite(endAngle) && endAngle < startAngle)
    endAngle += std::ceil((startAngle - endAngle) / kTwoPi) * kTwoPi;
  sweep_ = endAngle - startAngle;
  return *this;
}

QvGeEllipArc3d& QvGeEllipArc3d::setFromCircArc(const QvGeCircArc3d& arc) {
  center_ = arc.center();
  major_ = scaledAxis(arc.referenceVector(), arc.radius());
  minor_ = scaledAxis(arc.normal().cross(arc.referenceVector()), arc.radius());
  start_ = arc.startAngle();
  sweep_ = arc.endAngle() - arc.startAngle();
  return *this;
}

QvGeEllipArc3d& QvGeEllipArc3d::set(const QvGePoint3d& center, const QvGeVector3d& majorAxis,
                                    const QvGeVector3d& minorAxis, double majorRadius,
                                    double minorRadius, double startAngle, double endAngle) {
  // setEllipse resets the arc to a full turn, so the angles must be set after it.
  setEllipse(center, majorAxis, minorAxis, majorRadius, minorRadius);
  return setAngles(startAngle, endAngle);
}

QvGeEllipArc3d& QvGeEllipArc3d::setEllipse(const QvGePoint3d& center,
                                           const QvGeVector3d& majorAxis,
                                           const QvGeVector3d& minorAxis, double majorRadius,
                                           double minorRadius) {
  center_ = center;
  major_ = scaledAxis(majorAxis, majorRadius);
  minor_ = scaledAxis(minorAxis, minorRadius);
  start_ = 0.0;
  sweep_ = kTwoPi;
  return *this;
}

QvGeVector3d QvGeEllipArc3d::unitTangentAtAngle(double angle) const {
  QvGeVector3d tangent = minor_ * std::cos(angle) - major_ * std::sin(angle);
  return tangent.normalizeInPlace(qvGeDefaultTolerance);
}

int QvGeEllipArc3d::tangentParallelParams(const QvGeVector3d& direction,
                                          QvGeDoubleArray& params) const {
  const double s = intoTurn(start_);
  // The tangent at t is cos t minor + sin t (-major), so in a frame with these two as x and y axes
  // the angle of the direction is the parameter itself. For the unit circle and direction (1, 0,
  // 0) this gives 3 pi/2, and pi/2 for the opposite tangent.
  const QvGeTransform3d frame =
      QvGeTransform3d().setFromFrame(qvGeOrigin3d, minor_, -major_, -normal()).inverted();
  const QvGeVector3d local = qvTransformTimesVector3d(frame, direction);
  const double g = std::max(minorRadius(), majorRadius());
  // Inverting the frame divided by the radii; multiplying by the larger one brings the components
  // back to a scale fit for the zero test and leaves the angle alone.
  const QvGeVector3d flat(local.x * g, local.y * g, 0);
  if (flat.isZeroWithin(qvGeDefaultTolerance)) return 147;
  const double m = angleInPlane(flat);
  for (double candidate : {m, std::fmod(m + kPi, kTwoPi)}) {
    // How far the candidate lies ahead of the start. With start 3 pi/2 and sweep pi, pi/4 lies 3
    // pi/4 ahead and is kept, appended as pi/4 and not as 9 pi/4.
    const double offset = intoTurn(std::fmod(candidate - s, kTwoPi));
    if (offset >= 0 && offset <= sweep_) params.append(candidate);
  }
  return 0;
}

int QvGeEllipArc3d::extremeParamsForPlane(const QvGePlanarEnt& plane,
                                          QvGeDoubleArray& params) const {
  // At an extreme distance the tangent lies in both planes, hence along the cross product of their
  // normals. Parallel planes give a zero vector and so the 147 result with nothing appended.
  return tangentParallelParams(plane.normal().cross(normal()), params);
}

void QvGeEllipArc3d::boundingExtents(QvGeExtents3d& extents) const {
  const bool noMajor = major_.isZeroWithin(qvGeDefaultTolerance);
  const bool noMinor = minor_.isZeroWithin(qvGeDefaultTolerance);
  QvGeDoubleArray candidates;
  if (noMajor && noMinor) {
    extents.addPoint(center_);
    return;
  }
  if (noMajor || noMinor) {
    candidates.append(noMajor ? kPi / 2 : 0.0);
    candidates.append(noMajor ? -kPi / 2 : kPi);
  } else {
    if (major_.isParallelWith(minor_, qvGeDefaultTolerance)) {
      const double t = std::atan2(minorRadius(), majorRadius());
      candidates.append(t);
      candidates.append(t + kPi);
    } else {
      // Planes facing z, x and y yield the turning points in each coordinate, collected in one
      // array because the calls append. A plane parallel to the arc adds none.
      for (const QvGeVector3d& n : {QvGeVector3d(0, 0, 1), QvGeVector3d(1, 0, 0), QvGeVector3d(0, 1, 0)})
        extremeParamsForPlane(QvGePlane(qvGeOrigin3d, n), candidates);
    }
    if (std::fabs(sweep_) < kTwoPi) {
      candidates.append(start_);
      candidates.append(start_ + sweep_);
    }
  }
  for (QvGeDoubleArray::size_type i = 0; i < candidates.length(); ++i)
    if (i == 0 || candidates[i] != candidates[i - 1]) extents.addPoint(evaluatePoint(candidates[i]));
}

namespace {

// The longest and the shortest of the candidate diameters of the ellipse with conjugate
// axes a and b (the first is both at first; later ones replace strictly).
void principalAxes(const QvGeVector3d& a, const QvGeVector3d& b, double tol,
                   QvGeVector3d& longest, QvGeVector3d& shortest) {
  const double e = a.lengthSqrd() - b.lengthSqrd();
  // For axes of equal length the principal ones lie halfway between them. Which of the two is
  // longer depends on the sign of a.dot(b), so the caller swaps them if needed.
  if (std::fabs(e) <= tol) {
    longest = (a + b) * std::sqrt(0.5);
    shortest = (a - b) * std::sqrt(0.5);
    return;
  }
  // The squared length of a cos t + b sin t is extreme where tan 2t = k. c2 is cos 2t, and the
  // half-angle formulas give sine and cosine of t without their signs, so the candidates try both.
  // For a = (2, 0), b = (1, 1): k = 2, and the squared lengths come out near 5.24 and 0.76, whose
  // product is the squared cross product, 4.
  const double k = 2 * a.dot(b) / e, c2 = 1 / std::sqrt(k * k + 1);
  const double c = std::sqrt((c2 + 1) * 0.5), s = std::sqrt(1 - c * c);
  const double c1 = std::sqrt(0.5 - 0.5 * c2), s1 = std::sqrt(1 - c1 * c1);
  const QvGeVector3d candidates[4] = {a * s + b * c, b * c - a * s, a * s1 + b * c1,
                                      b * c1 - a * s1};
  longest = shortest = candidates[0];
  for (const QvGeVector3d& v : candidates) {
    if (v.lengthSqrd() > longest.lengthSqrd()) longest = v;
    if (v.lengthSqrd() < shortest.lengthSqrd()) shortest = v;
  }
}

bool degenerateAxes(const QvGeVector3d& a, const QvGeVector3d& b, double tol) {
  // The first test compares the squared sine of the angle between the axes with tol squared, so it
  // does not depend on their lengths.
  return a.cross(b).lengthSqrd() <= tol * tol * a.lengthSqrd() * b.lengthSqrd() ||
         a.lengthSqrd() <= tol * tol || b.lengthSqrd() <= tol * tol;
}

}  // namespace

void QvGeEllipArc3d::orthogonalizeAxes(const QvGeTolerance& tolerance, int& status) {
  const double tol = tolerance.equalPoint;
  // Taken while the old axes are in force; the new angles are recovered from these points further
  // down.
  const QvGePoint3d startAt = startPoint(), endAt = endPoint();
  status = 13;
  if (degenerateAxes(major_, minor_, tol)) return;
  status = 0;
  if (std::fabs(major_.dot(minor_)) <= tol) return;
  QvGeVector3d major, minor;
  principalAxes(major_, minor_, tol, major, minor);
  if (minor.lengthSqrd() > major.lengthSqrd()) std::swap(major, minor);
  const QvGeVector3d before = major_.cross(minor_);
  QvGeVector3d after = major.cross(minor);
  // Negating the minor axis leaves the ellipse the same but turns its normal round, so the arc
  // keeps its running direction.
  if (before.lengthSqrd() > tol * tol && after.lengthSqrd() > tol * tol &&
      before.isCodirectionalWith(-after, {tol, tol})) {
    minor = -minor;
    after = -after;
  }
  status = 13;
  if (degenerateAxes(major, minor, tol)) return;
  // Asked before the axes are replaced, since isClosed depends on the radii. Members are written
  // only after the last early return, so a status of 13 leaves the arc as it was.
  const bool closed = isClosed(qvGeDefaultTolerance);
  int normalStatus = 0;
  after.normalizeWithStatus(qvGeDefaultTolerance, normalStatus);
  if (normalStatus != 0) return;
  major_ = major;
  minor_ = minor;
  const QvGeTransform3d local = QvGeTransform3d().setFromFrame(center_, major_, minor_, after).inverted();
  QvGePoint3d s = startAt, e = endAt;
  double as = angleInPlane(s.applyTransform(local).asVector());
  double ae = angleInPlane(e.applyTransform(local).asVector());
  if (as >= kTwoPi) as -= kTwoPi;
  if (as < 0) as += kTwoPi, ae += kTwoPi;
  // Angles of 3 pi/2 and pi/2 become 3 pi/2 and 5 pi/2, a sweep of pi. A closed arc has coinciding
  // ends whose difference says nothing reliable, so its sweep is set to a full turn directly.
  if (ae < as) ae += kTwoPi;
  start_ = as;
  sweep_ = closed ? kTwoPi : ae - as;
  status = 0;
}
