/*
 * Evaluates points and normals on circular and elliptic cylinders, turns points back into
 * parameters, and meets the circular one with a line. All of it rests on a frame, an origin with
 * an axis and a vector across it, which set or the elliptic constructor must fill before anything
 * is asked. The height and angle limits do not bound evaluation: projectPoint tests the height
 * alone, while the intersection tests both. The stored radius carries a sign for the orientation,
 * so sizes are taken from its absolute value or its square.
 */
#include "kit/ge/cylinder.h"

#include <cmath>
#include <numbers>

#include "kit/ge/ellip_arc3d.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The orientation rule of both cylinders: a non-negative radius with the flag clear, or a
// negative one with it set.
bool outerNormal(double radius, bool reversed) { return radius >= 0.0 ? !reversed : reversed; }

// The radius multiplies the axis term too, so parameter.x is a height counted in radii: with r = 2
// the parameter (3, 0) lies 6 along the axis and 2 along x. The cross product is used as it comes,
// so axis and x must be perpendicular unit vectors for the section to be a circle.
QvGePoint3d radialPoint(double r, const QvGePoint3d& origin, const QvGeVector3d& axis,
                        const QvGeVector3d& x, const QvGePoint2d& parameter) {
  const QvGeVector3d y = axis.cross(x);
  return origin + (axis * parameter.x + x * std::cos(parameter.y) + y * std::sin(parameter.y)) * r;
}

}  // namespace

// ---- circular

QvGeCylinder::QvGeCylinder(double radius, const QvGePoint3d& origin, const QvGeVector3d& axis,
                           const QvGeVector3d& referenceAxis, const QvGeInterval& heights,
                           double angleStart, double angleEnd) {
  set(radius, origin, axis, referenceAxis, heights, angleStart, angleEnd);
}

// Dividing the axial part by the radius undoes the scaling of evaluatePoint, so the radius must
// not be zero. A point off the surface gets the parameters of its radial foot: with r = 2, the
// axis along z and the reference along x, (0, 5, 6) from the origin gives u = 3 and v = pi / 2.
QvGePoint2d QvGeCylinder::parameterOf(const QvGePoint3d& point, const QvGeTolerance&) const {
  const QvGeVector3d offset = point - origin_;
  const double height = offset.dot(axis_);
  return {height / radius(),
          qvGeAngleAboutAxis(offset - axis_ * height, reference_, axis_)};
}

void QvGeCylinder::getEnvelope(QvGeInterval& u, QvGeInterval& v) const {
  if (ranges_.heights.isBounded()) {
    // Dividing by radius() and not by radius_ keeps the bounds in order when the stored radius is
    // negative: heights 2 to 6 with radius_ = -2 give u from 1 to 3.
    u = QvGeInterval(ranges_.heights.lowerBound() / radius(),
                     ranges_.heights.upperBound() / radius(), 1e-12);
  } else {
    u = QvGeInterval(1e-12);
  }
  v.setBounds(ranges_.angleStart, ranges_.angleEnd);
}

bool QvGeCylinder::isClosedInV(const QvGeTolerance& tol) const { return isClosedAround(tol); }

QvGePoint3d QvGeCylinder::evaluateWithNormal(const QvGePoint2d& parameter, int,
                                             QvArray<QvGeVector3d>&, QvGeVector3d& normal) const {
  // Only parameter.y matters here, as the normal is the same all along a straight line parallel to
  // the axis. The vector points away from the axis until the flip for an inner normal.
  normal = (reference_ * std::cos(parameter.y) + axis_.cross(reference_) * std::sin(parameter.y)) *
           radius();
  if (!hasOuterNormal()) normal = -normal;
  int status = 0;
  normal.normalizeWithStatus(qvGeDefaultTolerance, status);
  return evaluatePoint(parameter);
}

QvGePoint3d QvGeCylinder::evaluatePoint(const QvGePoint2d& parameter) const {
  return radialPoint(radius(), origin_, axis_, reference_, parameter);
}

// The angle range is not tested, so the result can lie outside it. On the axis there is no radial
// direction to follow, and projected is left as it was on either failure. With r = 2 about the z
// axis, (3, 4, 1) has the unit radial (0.6, 0.8, 0) and goes to (1.2, 1.6, 1).
bool QvGeCylinder::projectPoint(const QvGePoint3d& point, QvGePoint3d& projected) const {
  const QvGeVector3d offset = point - origin_;
  const double height = offset.dot(axis_);
  if (!ranges_.heights.containsValue(height)) return false;
  const QvGeVector3d radial = offset - axis_ * height;
  if (radial.isZeroWithin()) return false;
  projected = origin_ + axis_ * height + radial.unitCopy() * radius();
  return true;
}

double QvGeCylinder::radius() const { return std::fabs(radius_); }

void QvGeCylinder::angleRange(double& start, double& end) const {
  start = ranges_.angleStart;
  end = ranges_.angleEnd;
}

bool QvGeCylinder::hasOuterNormal() const { return outerNormal(radius_, isNormalReversed()); }

bool QvGeCylinder::isClosedAround(const QvGeTolerance&) const { return ranges_.isClosedAround(true); }

QvGeCylinder& QvGeCylinder::setRadius(double radius) {
  // The sign of the argument is dropped: with -3 stored, both 5 and -5 give -5. In a new cylinder
  // radius_ starts at 0.0, so the constructor stores a non-negative radius whatever sign it is
  // handed.
  radius_ = radius_ < 0.0 ? -std::fabs(radius) : std::fabs(radius);
  return *this;
}

QvGeCylinder& QvGeCylinder::setAngleRange(double start, double end) {
  ranges_.setAngles(start, end);
  return *this;
}

QvGeCylinder& QvGeCylinder::setHeightRange(const QvGeInterval& heights) {
  ranges_.setHeights(heights);
  return *this;
}

// On an existing cylinder the orientation survives this call, because setRadius keeps the stored
// sign.
QvGeCylinder& QvGeCylinder::set(double radius, const QvGePoint3d& origin, const QvGeVector3d& axis,
                                const QvGeVector3d& referenceAxis, const QvGeInterval& heights,
                                double angleStart, double angleEnd) {
  origin_ = origin;
  setRadius(radius);
  setHeightRange(heights);
  setAngleRange(angleStart, angleEnd);
  reference_ = referenceAxis;
  axis_ = axis;
  // Runs last, when both vectors are stored, since it works on the pair. Evaluation and
  // intersection take axis_ x reference_ as the third axis without normalising it.
  qvGeAxisAcrossReference(axis_, reference_);
  return *this;
}

QvGeCylinder& QvGeCylinder::setRadiusOriginAxis(double radius, const QvGePoint3d& origin,
                                                const QvGeVector3d& axis) {
  // These angles are the very values that intersectWithLinear compares with ==, to let the whole
  // turn through.
  return set(radius, origin, axis, axis.somePerpendicular(), QvGeInterval(1e-12), -kPi, kPi);
}

void QvGeCylinder::setOuterNormal(bool outer) {
  radius_ = outer ? std::fabs(radius_) : -std::fabs(radius_);
}

// t runs along the normalised local direction, and dividing by scale turns it into a distance
// along the world direction. The height is radius() * uv.x because parameterOf returns it in
// radii. A rejected candidate leaves count alone, so the next accepted one takes its slot.
void QvGeCylinder::acceptCandidate(const QvGeLinearEnt3d& line, double t, double scale, int& count,
                                   QvGePoint3d* outputs[2], const QvGeInterval& angles,
                                   const QvGeTolerance& tol) const {
  const QvGePoint3d point = line.basePoint() + line.unitDirection() * (t / scale);
  const QvGePoint2d uv = parameterOf(point, tol);
  if (!ranges_.heights.containsValue(radius() * uv.x) || !angles.containsValue(uv.y) ||
      !line.containsPoint(point, tol) || count >= 2) {
    return;
  }
  *outputs[count++] = point;
}

bool QvGeCylinder::intersectWithLinear(const QvGeLinearEnt3d& line, int& count, QvGePoint3d& first,
                                       QvGePoint3d& second, const QvGeTolerance& tol) const {
  count = 0;
  // Both outputs hold the origin until a candidate is accepted, so count tells how many of them
  // are real.
  first = second = qvGeOrigin3d;
  QvGePoint3d* outputs[2] = {&first, &second};
  // A range of exactly -pi .. pi lets every angle through.
  QvGeInterval angles(ranges_.angleStart, ranges_.angleEnd, 1e-12);
  if (ranges_.angleStart == -kPi && ranges_.angleEnd == kPi) angles = QvGeInterval(1e-12);
  QvGeTransform3d frame;
  // In this frame the axis is local z and the origin is zero, so the cylinder becomes x * x + y *
  // y = r * r and only x and y enter the quadratic below.
  frame.setFromFrame(origin_, reference_, axis_.cross(reference_), axis_);
  const QvGeTransform3d toLocal = frame.inverted();
  const QvGePoint3d p = qvTransformTimesPoint3d(toLocal, line.basePoint());
  QvGeVector3d d = qvTransformTimesVector3d(toLocal, line.unitDirection());
  const double scale = d.normalizeReturningLength();
  const double ev = tol.equalVector, ep = tol.equalPoint;
  const double across = p.x * p.x + p.y * p.y;
  if (std::fabs(d.z) >= 1.0 - ev) {
    if (across != radius_ * radius_ || !ranges_.heights.isBounded()) return false;
    const double ends[] = {ranges_.heights.lowerBound(), ranges_.heights.upperBound()};
    // All points of a line parallel to the axis share one angle, so testing the point at the lower
    // height settles it for both ends. Dividing by d.z also serves a line that runs against the
    // axis: from p.z = 10 with d.z = -1, height 4 is reached at t = 6.
    const QvGePoint3d atLower = line.basePoint() + line.unitDirection() * ((ends[0] - p.z) / d.z / scale);
    if (!angles.containsValue(parameterOf(atLower, tol).y)) return false;
    for (const double height : ends) {
      acceptCandidate(line, (height - p.z) / d.z, scale, count, outputs, angles, tol);
    }
    return count > 0;
  }
  // Putting p + t d into the circle gives w t^2 + 2 z t + (across - r^2) = 0, and w is above zero
  // because lines along the axis have returned. For r = 5, p = (-10, 3) and d = (1, 0): w = 1, z =
  // -10, across = 109, the discriminant is 100 - 84 = 16, and t = 6 and 14 give x = -4 and 4.
  const double w = d.x * d.x + d.y * d.y;
  const double z = p.x * d.x + p.y * d.y;
  const double discriminant = z * z - w * (across - radius_ * radius_);
  if (discriminant < -ep) return false;
  if (discriminant > ep) {
    const double root = std::sqrt(discriminant);
    acceptCandidate(line, (-z - root) / w, scale, count, outputs, angles, tol);
    acceptCandidate(line, (root - z) / w, scale, count, outputs, angles, tol);
  } else {
    // A discriminant within ep of zero counts as touching, which gives one point at the middle of
    // the two roots instead of two nearly equal ones.
    acceptCandidate(line, -z / w, scale, count, outputs, angles, tol);
  }
  return count > 0;
}

// ---- elliptic

QvGeEllipCylinder::QvGeEllipCylinder(double minorRadius, double majorRadius,
                                     const QvGePoint3d& origin, const QvGeVector3d& axis,
                                     const QvGeVector3d& majorAxis, const QvGeInterval& heights,
                                     double angleStart, double angleEnd) {
  origin_ = origin;
  minorRadius_ = std::fabs(minorRadius);
  // majorRadius_ is still 0.0 here, so hasOuterNormal() answers from the reversed flag alone.
  // Either answer picks the sign that makes the normal an inner one: flag clear stores a negative
  // radius, flag set a positive one.
  majorRadius_ = hasOuterNormal() ? -std::fabs(majorRadius) : std::fabs(majorRadius);
  setHeightRange(heights);
  setAngleRange(angleStart, angleEnd);
  majorAxis_ = majorAxis;
  axis_ = axis;
  qvGeAxisAcrossReference(axis_, majorAxis_);
}

QvGePoint2d QvGeEllipCylinder::parameterOf(const QvGePoint3d& point, const QvGeTolerance&) const {
  const double height = (point - origin_).dot(axis_);
  // The height is taken off first, so the foot lies in the plane of the base ellipse, which spans
  // a whole turn whatever the cylinder's own angle range is.
  const QvGeEllipArc3d base(origin_, majorAxis_, minorAxis(), majorRadius(), minorRadius_, -kPi, kPi);
  double v = base.parameterOf(point - axis_ * height, qvGeDefaultTolerance);
  // An angle of 3 pi / 2 becomes -pi / 2, one turn lower.
  if (v > kPi) v -= 2.0 * kPi;
  return {height, v};
}

void QvGeEllipCylinder::getEnvelope(QvGeInterval& u, QvGeInterval& v) const {
  u = ranges_.heights;
  v.setBounds(ranges_.angleStart, ranges_.angleEnd);
}

bool QvGeEllipCylinder::isClosedInV(const QvGeTolerance& tol) const { return isClosedAround(tol); }

QvGePoint3d QvGeEllipCylinder::evaluateWithNormal(const QvGePoint2d& parameter, int,
                                                  QvArray<QvGeVector3d>& derivatives,
                                                  QvGeVector3d& normal) const {
  derivatives.resize(0);
  const QvGePoint3d point = evaluatePoint(parameter);
  // This is the axis point at the same height, so the difference from the surface point has no
  // part along the axis.
  const QvGePoint3d onAxis = origin_ + axis_ * parameter.x;
  normal = hasOuterNormal() ? point - onAxis : onAxis - point;
  int status = 0;
  normal.normalizeWithStatus({0.0, 0.0}, status);
  return point;
}

QvGePoint3d QvGeEllipCylinder::evaluatePoint(const QvGePoint2d& parameter) const {
  return origin_ + majorAxis_ * (majorRadius() * std::cos(parameter.y)) +
         minorAxis() * (minorRadius_ * std::sin(parameter.y)) + axis_ * parameter.x;
}

// Goes through the parameters, so the height stays as it was and the angle range is not tested.
bool QvGeEllipCylinder::projectPoint(const QvGePoint3d& point, QvGePoint3d& projected) const {
  const QvGePoint2d uv = parameterOf(point, qvGeDefaultTolerance);
  if (!ranges_.heights.containsValue(uv.x)) return false;
  projected = evaluatePoint(uv);
  return true;
}

void QvGeEllipCylinder::angleRange(double& start, double& end) const {
  start = ranges_.angleStart;
  end = ranges_.angleEnd;
}

QvGeEllipCylinder& QvGeEllipCylinder::setAngleRange(double start, double end) {
  ranges_.setAngles(start, end);
  return *this;
}

QvGeEllipCylinder& QvGeEllipCylinder::setHeightRange(const QvGeInterval& heights) {
  ranges_.setHeights(heights);
  return *this;
}

void QvGeEllipCylinder::setOuterNormal(bool outer) {
  // The shape does not change, because evaluatePoint and parameterOf read majorRadius(), the
  // absolute value.
  majorRadius_ = outer ? std::fabs(majorRadius_) : -std::fabs(majorRadius_);
}

bool QvGeEllipCylinder::isClosedAround(const QvGeTolerance&) const {
  return ranges_.isClosedAround(true);
}

bool QvGeEllipCylinder::hasOuterNormal() const {
  return outerNormal(majorRadius_, isNormalReversed());
}
