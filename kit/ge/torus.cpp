#include "kit/ge/torus.h"

#include <cmath>
#include <numbers>

#include "kit/ge/geometry_error.h"
#include "kit/ge/polynomial.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Whether the angle, or the angle a turn either way, lies in the interval.
bool angleWithin(const QvGeInterval& range, double angle) {
  return range.containsValue(angle) || range.containsValue(angle + 2.0 * kPi) ||
         range.containsValue(angle - 2.0 * kPi);
}

}  // namespace

QvGeTorus::QvGeTorus() {
  tubeStart_ = -kPi;
  tubeEnd_ = kPi;
  spine_.setAngles(-kPi, kPi);
}

QvGeTorus::QvGeTorus(double majorRadius, double minorRadius, const QvGePoint3d& center,
                     const QvGeVector3d& axis) {
  setRadiiCenterAxis(majorRadius, minorRadius, center, axis);
}

QvGeTorus::QvGeTorus(double majorRadius, double minorRadius, const QvGePoint3d& center,
                     const QvGeVector3d& axis, const QvGeVector3d& referenceAxis,
                     double tubeStart, double tubeEnd, double spineStart, double spineEnd) {
  set(majorRadius, minorRadius, center, axis, referenceAxis, tubeStart, tubeEnd, spineStart,
      spineEnd);
}

QvGeVector3d QvGeTorus::tubeReference(const QvGePoint3d& onSpine) const {
  const QvGeVector3d q = (onSpine - spine_.center()).unitCopy();
  return isSpindleInner() ? -q : q;
}

QvGePoint2d QvGeTorus::parameterOf(const QvGePoint3d& point, const QvGeTolerance& tol) const {
  const double v = spine_.parameterOf(point, tol);
  const QvGePoint3d onSpine = spine_.evaluatePoint(v);
  const QvGeVector3d radial =
      isSpindleInner() ? spine_.center() - onSpine : onSpine - spine_.center();
  const QvGeCircArc3d tube(onSpine, radial.cross(spine_.normal()), radial,
                           std::fabs(minorRadius_), tubeStart_, tubeEnd_);
  return {tube.parameterOf(point, tol), v};
}

void QvGeTorus::getEnvelope(QvGeInterval& u, QvGeInterval& v) const {
  u.setBounds(tubeStart_, tubeEnd_);
  v.setBounds(spine_.startAngle(), spine_.endAngle());
}

bool QvGeTorus::isClosedInU(const QvGeTolerance& tol) const {
  return tubeEnd_ - tubeStart_ > kQvGeFullTurn - tol.equalVector;
}

bool QvGeTorus::isClosedInV(const QvGeTolerance& tol) const {
  return spine_.endAngle() - spine_.startAngle() > kQvGeFullTurn - tol.equalVector;
}

QvGePoint3d QvGeTorus::evaluateWithNormal(const QvGePoint2d& parameter, int,
                                          QvArray<QvGeVector3d>& derivatives,
                                          QvGeVector3d& normal) const {
  derivatives.resize(0);
  const QvGePoint3d point = evaluatePoint(parameter);
  const QvGePoint3d onSpine = spine_.evaluatePoint(parameter.y);
  normal = hasOuterNormal() ? point - onSpine : onSpine - point;
  int status = 0;
  normal.normalizeWithStatus(qvGeDefaultTolerance, status);
  return point;
}

QvGePoint3d QvGeTorus::evaluatePoint(const QvGePoint2d& parameter) const {
  const QvGePoint3d onSpine = spine_.evaluatePoint(parameter.y);
  const QvGeVector3d q = tubeReference(onSpine);
  const QvGeCircArc3d tube(onSpine, q.cross(spine_.normal()), q, std::fabs(minorRadius_), 0.0,
                           kQvGeFullTurn);
  return tube.evaluatePoint(parameter.x);
}

double QvGeTorus::minorRadius() const { return isNormalReversed() ? -minorRadius_ : minorRadius_; }

void QvGeTorus::tubeAngleRange(double& start, double& end) const {
  start = tubeStart_;
  end = tubeEnd_;
}

void QvGeTorus::spineAngleRange(double& start, double& end) const {
  start = spine_.startAngle();
  end = spine_.endAngle();
}

QvGeTorus& QvGeTorus::setMajorRadius(double radius) {
  spine_.setRadius(radius);
  return *this;
}

QvGeTorus& QvGeTorus::setMinorRadius(double radius) {
  minorRadius_ = radius;
  return *this;
}

QvGeTorus& QvGeTorus::setTubeAngleRange(double start, double end) {
  tubeStart_ = start;
  tubeEnd_ = end;
  return *this;
}

QvGeTorus& QvGeTorus::setSpineAngleRange(double start, double end) {
  spine_.setAngles(start, end);
  return *this;
}

QvGeTorus& QvGeTorus::set(double majorRadius, double minorRadius, const QvGePoint3d& center,
                          const QvGeVector3d& axis, const QvGeVector3d& referenceAxis,
                          double tubeStart, double tubeEnd, double spineStart, double spineEnd) {
  spine_.set(center, axis, referenceAxis, majorRadius, spineStart, spineEnd);
  minorRadius_ = minorRadius;
  return setTubeAngleRange(tubeStart, tubeEnd);
}

QvGeTorus& QvGeTorus::setRadiiCenterAxis(double majorRadius, double minorRadius,
                                         const QvGePoint3d& center, const QvGeVector3d& axis) {
  spine_.setCircle(center, axis, majorRadius);
  minorRadius_ = minorRadius;
  setTubeAngleRange(-kPi, kPi);
  return setSpineAngleRange(-kPi, kPi);
}

bool QvGeTorus::intersectWithLinear(const QvGeLinearEnt3d& line, int& count, QvGePoint3d& p1,
                                    QvGePoint3d& p2, QvGePoint3d& p3, QvGePoint3d& p4,
                                    const QvGeTolerance& tol) const {
  count = 0;
  QvGePoint3d* outputs[] = {&p1, &p2, &p3, &p4};
  for (QvGePoint3d* out : outputs) *out = qvGeOrigin3d;
  const QvGeVector3d a = spine_.normal();
  const QvGeVector3d x = spine_.referenceVector().unitCopy();
  const QvGeVector3d y = x.cross(a).unitCopy();
  QvGeTransform3d toWorld;
  toWorld.setFromFrame(spine_.center(), x, y, a);
  const QvGeTransform3d toLocal = toWorld.inverted();
  const QvGePoint3d p = qvTransformTimesPoint3d(toLocal, line.basePoint());
  const QvGeVector3d d = qvTransformTimesVector3d(toLocal, line.unitDirection());
  const double major2 = spine_.radius() * spine_.radius();
  const double minor2 = minorRadius_ * minorRadius_;
  const double vv = d.lengthSqrd();
  const double b = d.dot(p.asVector());
  const double h = p.asVector().lengthSqrd() - (minor2 + major2);
  QvGePolynomial quartic;
  quartic.append(h * h - 4.0 * major2 * (minor2 - p.z * p.z));
  quartic.append(8.0 * d.z * p.z * major2 + 4.0 * h * b);
  quartic.append(4.0 * d.z * d.z * major2 + 4.0 * b * b + 2.0 * h * vv);
  quartic.append(4.0 * b * vv);
  quartic.append(vv * vv);
  QvArray<double> roots;
  qvPolyRealRoots(quartic, roots);
  const QvGeInterval tube(std::min(tubeStart_, tubeEnd_), std::max(tubeStart_, tubeEnd_), 1e-12);
  QvGeInterval spine(1e-12);
  spine_.getInterval(spine);
  for (const double t : roots) {
    const QvGePoint3d point = qvTransformTimesPoint3d(toWorld, p + d * t);
    const QvGePoint2d uv = parameterOf(point, tol);
    if (!angleWithin(tube, uv.x) || !angleWithin(spine, uv.y) || !line.containsPoint(point, tol)) {
      continue;
    }
    if (count < 4) *outputs[count] = point;
    if (++count > 4) qvGeErrorHandler(eQvOutOfRange);
  }
  return count > 0;
}

bool QvGeTorus::isSpindleInner() const {
  return majorRadius() < 0.0 && std::fabs(minorRadius()) + 1e-10 > std::fabs(majorRadius());
}

bool QvGeTorus::isSpindleOuter() const {
  return std::fabs(minorRadius()) > majorRadius() && majorRadius() > 0.0;
}

bool QvGeTorus::isHornShaped() const {
  return std::fabs(std::fabs(majorRadius()) - std::fabs(minorRadius())) <= 1e-10;
}

bool QvGeTorus::isRingShaped() const {
  return std::fabs(minorRadius()) + 1e-10 < std::fabs(majorRadius());
}

bool QvGeTorus::isDegenerate() const {
  return !(minorRadius() >= 1e-10 && std::fabs(minorRadius()) + 1e-10 <= majorRadius());
}
