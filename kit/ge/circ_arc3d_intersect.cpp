// The circular arc against a second entity: its crossings with lines, arcs and planes, and the
// fillet built on them.
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/geometry_error.h"
#include "kit/rx/common_messages.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Keeps candidate when the test holds: into p1, then p2.
void keep(const QvGePoint3d& candidate, bool holds, int& count, QvGePoint3d& p1, QvGePoint3d& p2) {
  // The caller sets count to 0 first. A rejected candidate leaves no gap: when only the second one
  // tried holds, it still lands in p1 with count 1.
  if (!holds || count >= 2) return;
  (count == 0 ? p1 : p2) = candidate;
  ++count;
}

// Whether point's direction from the arc's center lies within the arc's angles.
bool tangentInRange(const QvGeCircArc3d& arc, const QvGePoint3d& point) {
  // Only the direction is tested, so the point need not be on the circle. parameterOf moves the
  // angle by whole turns towards the arc, so on an arc from 3pi/2 to 5pi/2 a point at angle 0
  // reads 2pi and passes.
  const double t = arc.parameterOf(point, qvGeDefaultTolerance);
  return t >= arc.startAngle() - 1e-12 && t <= arc.endAngle() + 1e-12;
}

// The point of arc's circle in the direction of k from its center.
QvGePoint3d tangentOnArc(const QvGeCircArc3d& arc, const QvGePoint3d& k) {
  const QvGeVector3d towards = k - arc.center();
  const double length = towards.length();
  // A point at the center has no direction, and the division below would fail on it.
  if (length <= 1e-300) return arc.center();
  return arc.center() + towards * (arc.radius() / length);
}

// The unit offset of line perpendicular to it within the plane of normal, turned to the side
// where toward lies.
QvGeVector3d offsetToward(const QvGeLinearEnt3d& line, const QvGeVector3d& normal, const QvGePoint3d& toward) {
  // The cross product vanishes for a line along the normal or one without direction; that is
  // reported, and the near-zero vector goes back without being made unit.
  QvGeVector3d e = normal.cross(line.direction());
  const double length = e.length();
  if (length <= qvGeDefaultTolerance.equalVector) {
    qvGeErrorHandler(eQvInvalidInput);
    return e;
  }
  e = e / length;
  // With normal +Z and a line along +X, e is +Y; a toward point at y = -3 turns it to -Y. The
  // slack keeps a point on the line itself from flipping e through rounding.
  if (e.dot(toward - line.basePoint()) < -1e-10) e = -e;
  return e;
}

// The caller's line stays where it is and the copy belongs to the returned pointer, which is null
// when clone yields nothing; setFillet tests for that.
std::unique_ptr<QvGeLinearEnt3d> movedCopy(const QvGeLinearEnt3d& line, const QvGeVector3d& by) {
  std::unique_ptr<QvGeLinearEnt3d> copy(static_cast<QvGeLinearEnt3d*>(line.clone()));
  if (copy) copy->translate(by);
  return copy;
}

}  // namespace

bool QvGeCircArc3d::intersectWithLinear(const QvGeLinearEnt3d& line, int& count, QvGePoint3d& p1,
                                        QvGePoint3d& p2, const QvGeTolerance& tol) const {
  count = 0;
  // The line against the sphere the circle is a great circle of; the arc keeps what lies on it.
  const QvGeVector3d d = line.direction();
  const double dd = d.dot(d);
  // A line without direction is refused here, since dd divides below.
  if (dd <= 1e-300) return false;
  const QvGePoint3d foot = line.basePoint() + d * ((center_ - line.basePoint()).dot(d) / dd);
  const double r = std::fabs(radius_);
  const double distance = foot.distance(center_);
  if (distance > r + tol.equalPoint) return false;
  // At radius 5 and distance 3 the points lie 4 either side of the foot. A distance beyond the
  // radius but within equalPoint counts as a tangent, and the 0 keeps the root from a negative
  // argument.
  const double along = distance >= r ? 0.0 : std::sqrt(r * r - distance * distance);
  const QvGeVector3d u = d / std::sqrt(dd);
  const QvGePoint3d s1 = foot - u * along, s2 = foot + u * along;
  // A point on the sphere may be off the circle's plane, outside the arc's angles or past the end
  // of a bounded line, so both entities are asked. s1 comes first, so p1 precedes p2 along the
  // line's direction.
  keep(s1, containsPoint(s1, tol) && line.containsPoint(s1, tol), count, p1, p2);
  // When along is within tolerance, s1 and s2 are the same tangent point and must not count twice.
  if (along > tol.equalPoint) keep(s2, containsPoint(s2, tol) && line.containsPoint(s2, tol), count, p1, p2);
  return count > 0;
}

bool QvGeCircArc3d::intersectWithArc(const QvGeCircArc3d& other, int& count, QvGePoint3d& p1, QvGePoint3d& p2,
                                     const QvGeTolerance& tol) const {
  count = 0;
  p1 = p2 = QvGePoint3d();
  if (std::fabs(radius_) + std::fabs(other.radius_) + tol.equalPoint < center_.distance(other.center_)) return false;
  QvGePlane plane;
  getPlane(plane);
  QvGeTransform3d toPlane;
  toPlane.makeWorldToPlaneOfPlane(plane);
  QvGeCircArc3d mine(*this), theirs(other);
  // Both arcs are copied and moved into this arc's plane coordinates, which leaves a flat problem
  // of two circles with centers c1 and c2.
  mine.applyTransform(toPlane);
  theirs.applyTransform(toPlane);
  const QvGePoint3d c1 = mine.center(), c2 = theirs.center();
  const double r1 = std::fabs(mine.radius()), z2 = std::fabs(c2.z - c1.z);
  const double r2full = std::fabs(theirs.radius());
  if (r2full < z2) return false;
  // The circle where the sphere around the other circle cuts this plane holds every crossing.
  const double r2 = std::sqrt(r2full * r2full - z2 * z2);
  const QvGeVector3d d{c2.x - c1.x, c2.y - c1.y, 0.0};
  const double f = d.dot(d);
  if (std::fabs(f) <= tol.equalVector && std::fabs(r1 - r2) <= tol.equalVector) return false;
  const double s = r1 + r2, n = (r1 - r2) * (r1 - r2);
  // f, s * s and n are squared distances. Circles too far apart, one inside the other, or with a
  // common center have no crossing; the last test also keeps f fit to divide by.
  if (f > s * s + 2.0 * tol.equalPoint || f < n - 2.0 * tol.equalPoint || f <= 1e-300) return false;
  std::vector<QvGePoint3d> candidates;
  if (f >= s * s) {
    // Touching from outside: with r1 = 2, r2 = 3 and centers 5 apart, the point is 2/5 of the way
    // along d.
    candidates.push_back(c1 + d * (r1 / s));
  } else if (f <= n) {
    // Touching from inside: with r1 = 5, r2 = 2 and centers 3 apart, the factor 5/3 puts the point
    // 5 from c1. Equal radii can't get here, as n would be 0 and f is above it.
    candidates.push_back(c1 + d * (r1 / (r1 - r2)));
  } else {
    // a and h are fractions of d, and across is as long as d. For r1 = r2 = 5 and centers 6 apart,
    // a is 0.5 and h is 2/3, so the points lie 3 along and 4 to each side.
    const double a = ((r1 * r1 - r2 * r2) / f + 1.0) * 0.5;
    const QvGePoint3d base = c1 + d * a;
    const double h = std::sqrt(std::max(0.0, r1 * r1 / f - a * a));
    const QvGeVector3d across{-d.y, d.x, 0.0};
    candidates.push_back(base + across * h);
    candidates.push_back(base - across * h);
  }
  const QvGeTransform3d toWorld = toPlane.inverted();
  for (QvGePoint3d candidate : candidates) {
    candidate.z = c1.z;
    // Tested in plane coordinates, where both copies lie, and in a statement of its own: the order
    // in which a call's arguments are evaluated is unspecified, and the next line transforms the
    // candidate.
    const bool onBoth = mine.containsPoint(candidate, tol) && theirs.containsPoint(candidate, tol);
    keep(candidate.applyTransform(toWorld), onBoth, count, p1, p2);
  }
  return count > 0;
}

bool QvGeCircArc3d::intersectWithPlane(const QvGePlanarEnt& plane, int& count, QvGePoint3d& p1, QvGePoint3d& p2,
                                       const QvGeTolerance& tol) const {
  count = 0;
  p1 = p2 = QvGePoint3d();
  const QvGeVector3d n = plane.normal();
  const QvGeVector3d axis = normal_.unitCopy(qvGeDefaultTolerance);
  if (n.isParallelWith(axis, tol)) return false;
  // The part of n within the arc's plane: the direction that leads straight to the line where the
  // two planes meet.
  QvGeVector3d u = n - axis * n.dot(axis);
  u = u.unitCopy(qvGeDefaultTolerance);
  const double height = n.dot(center_ - plane.pointOnPlane());  // times |n|
  const double rate = u.dot(n);
  if (std::fabs(rate) <= 1e-300) return false;
  // The length of n cancels in this quotient. For radius 5 about the origin in XY and the plane x
  // = 3 with n = (2, 0, 0), height is -6, rate 2 and t 3; half is then 4, giving (3, 4, 0) and (3,
  // -4, 0).
  double t = -height / rate;
  if (t < 0.0) {
    u = -u;
    t = -t;
  }
  const QvGePoint3d q = center_ + u * t;
  const double r = std::fabs(radius_);
  if (r < t) return false;
  const double half = std::sqrt(r * r - t * t);
  const QvGeVector3d w = axis.cross(u).unitCopy(qvGeDefaultTolerance);
  const QvGePoint3d a = q + w * half, b = q - w * half;
  keep(a, containsPoint(a, tol), count, p1, p2);
  if (half > tol.equalPoint) keep(b, containsPoint(b, tol), count, p1, p2);
  return count > 0;
}

bool QvGeCircArc3d::projIntersectWithLinear(const QvGeLinearEnt3d& line, const QvGeVector3d& direction, int& count,
                                            QvGePoint3d& arcPoint1, QvGePoint3d& arcPoint2, QvGePoint3d& linePoint1,
                                            QvGePoint3d& linePoint2, const QvGeTolerance& tol) const {
  count = 0;
  arcPoint1 = arcPoint2 = linePoint1 = linePoint2 = QvGePoint3d();
  // The ellipse only supplies points of the circle; its sense and start don't matter, because
  // containsPoint of this arc decides below what is kept.
  const QvGeVector3d minor = reference_.cross(normal_).unitCopy(qvGeDefaultTolerance);
  const QvGeEllipArc3d circle(center_, reference_, minor, radius_, radius_);
  int found = 0;
  QvGePoint3d a[2], l[2];
  circle.projIntersectWithLinear(line, direction, found, a[0], a[1], l[0], l[1], tol);
  for (int i = 0; i < found; ++i) {
    // Back onto the circle exactly, then kept when this arc holds it.
    const QvGeVector3d out = a[i] - center_;
    const double length = out.length();
    const QvGePoint3d onArc = length > 0.0 ? center_ + out * (std::fabs(radius_) / length) : a[i];
    // A pair is dropped as a whole, so arcPoint1 and linePoint1 stay partners even when only the
    // second pair found holds.
    if (!containsPoint(onArc, tol) || !line.containsPoint(l[i], tol)) continue;
    (count == 0 ? arcPoint1 : arcPoint2) = onArc;
    (count == 0 ? linePoint1 : linePoint2) = l[i];
    ++count;
  }
  return count > 0;
}

QvGePoint3d QvGeCircArc3d::closestPointToPlane(const QvGePlanarEnt& plane, QvGePoint3d& onPlane,
                                                const QvGeTolerance& tol) const {
  const QvGeVector3d n = plane.normal().unitCopy(qvGeDefaultTolerance);
  const QvGeVector3d axis = normal_.unitCopy(qvGeDefaultTolerance);
  const auto height = [&](const QvGePoint3d& p) { return n.dot(p - plane.pointOnPlane()); };
  const auto answer = [&](const QvGePoint3d& p) {
    onPlane = plane.projectPoint(p);
    return p;
  };
  // Height above the plane grows fastest along g within the arc's plane, so center + g r and
  // center - g r are the circle's extreme points. No such direction exists when the planes are
  // parallel, and every point is then equally far.
  QvGeVector3d g = n - axis * n.dot(axis);
  if (g.isZeroWithin(tol)) return answer(startPoint());
  g = g.unitCopy(qvGeDefaultTolerance);
  const double r = std::fabs(radius_);
  const QvGePoint3d toward = center_ + g * r, away = center_ - g * r;
  const double so = height(toward), su = height(away);
  const QvGePoint3d start = startPoint(), end = endPoint();
  // Extremes on one side mean the circle doesn't cross the plane. With heights -3 and -13, the
  // point at -3 is the nearest of the circle.
  if ((so >= 0.0 && su >= 0.0) || (so <= 0.0 && su <= 0.0)) {
    const bool awayNearer = std::fabs(su) <= std::fabs(so);
    const QvGePoint3d candidate = awayNearer ? away : toward;
    if (containsPoint(candidate, tol)) return answer(candidate);
    const QvGeVector3d direction = awayNearer ? -g : g;
    // Height changes steadily away from the extreme point, so the end at the smaller angle from it
    // is nearer; the start wins a tie.
    const bool startNearer = direction.angleWith(end - center_) >= direction.angleWith(start - center_);
    return answer(startNearer ? start : end);
  }
  QvGePoint3d p, q;
  if (closestPointWhereCrossing(plane, p, q, tol)) {
    onPlane = p;
    return p;
  }
  // The circle crosses but the arc doesn't, so the arc stays on one side and its nearest point is
  // an end.
  return answer(std::fabs(height(end)) >= std::fabs(height(start)) ? start : end);
}

bool QvGeCircArc3d::closestPointWhereCrossing(const QvGePlanarEnt& plane, QvGePoint3d& p, QvGePoint3d& q,
                                              const QvGeTolerance& tol) const {
  // The crossings of the two planes' line with the circle are the circle's cuts by the plane.
  int count = 0;
  // The count isn't passed on: with a single crossing q remains the origin that intersectWithPlane
  // set it to.
  return intersectWithPlane(plane, count, p, q, tol);
}

// In each case the fillet's center k is sought where both curves, offset by r, meet, and t1 and t2
// follow from k. This arc and the two parameters are written only once a center is found, so a
// failure leaves them alone.
QvGeCircArc3d& QvGeCircArc3d::setFillet(const QvGeCurve3d& first, const QvGeCurve3d& second, double radius,
                                        double& firstParameter, double& secondParameter, bool& success) {
  success = false;
  const double r = std::fabs(radius);
  const bool arc1 = first.isOfKind(kCircArc3d), arc2 = second.isOfKind(kCircArc3d);
  const bool line1 = first.isOfKind(kLinearEnt3d), line2 = second.isOfKind(kLinearEnt3d);
  QvGePoint3d k, t1, t2;
  QvGeVector3d normal;
  bool found = false;
  if (arc1 && arc2) {
    const auto& a = static_cast<const QvGeCircArc3d&>(first);
    const auto& b = static_cast<const QvGeCircArc3d&>(second);
    QvGePlane shared;
    if (a.isCoplanarWith(b, shared)) {
      QvGeCircArc3d o1, o2;
      // A fillet touching a circle from within has its center r closer in: radii 10 and 8 with r =
      // 2 give circles of 8 and 6.
      o1.setCircle(a.center(), a.normal(), a.radius() - r);
      o2.setCircle(b.center(), b.normal(), b.radius() - r);
      int n = 0;
      QvGePoint3d k1, k2;
      o1.intersectWithArc(o2, n, k1, k2);
      const QvGePoint3d h1 = a.evaluatePoint(firstParameter), h2 = b.evaluatePoint(secondParameter);
      double best = 0.0;
      for (int i = 0; i < n; ++i) {
        const QvGePoint3d c = i == 0 ? k1 : k2;
        const QvGePoint3d p = tangentOnArc(a, c), q = tangentOnArc(b, c);
        if (!tangentInRange(a, p) || !tangentInRange(b, q)) continue;
        // Of two possible fillets, the one whose tangent points lie nearer the points at the
        // incoming parameters wins; the first is kept on a tie.
        const double score = p.distance(h1) + q.distance(h2);
        if (found && score >= best) continue;
        found = true;
        best = score;
        k = c;
        t1 = p;
        t2 = q;
      }
      normal = a.normal();
    }
  } else if ((arc1 && line2) || (line1 && arc2)) {
    const auto& arc = static_cast<const QvGeCircArc3d&>(arc1 ? first : second);
    const auto& line = static_cast<const QvGeLinearEnt3d&>(arc1 ? second : first);
    const double hint = arc1 ? secondParameter : firstParameter;
    // This tests direction only. A line parallel to the arc's plane but away from it fails later,
    // when its moved copy doesn't meet the circle.
    if (line.direction().isPerpendicularWith(arc.normal())) {
      const QvGeVector3d e = offsetToward(line, arc.normal(), arc.center());
      QvGeCircArc3d around;
      // Here the fillet touches the arc from outside: radius 5 and r = 2 put its center 7 from the
      // arc's.
      around.setCircle(arc.center(), arc.normal(), arc.radius() + r);
      const std::unique_ptr<QvGeLinearEnt3d> moved = movedCopy(line, e * r);
      int n = 0;
      QvGePoint3d k1, k2;
      if (moved) around.intersectWithLinear(*moved, n, k1, k2);
      const QvGePoint3d h = line.evaluatePoint(hint);
      double best = 0.0;
      for (int i = 0; i < n; ++i) {
        const QvGePoint3d c = i == 0 ? k1 : k2;
        const QvGePoint3d onArc = tangentOnArc(arc, c);
        if (!tangentInRange(arc, onArc)) continue;
        // Only the line's parameter picks between the centers; the arc's incoming one isn't read.
        const double score = c.distance(h);
        if (found && score >= best) continue;
        found = true;
        best = score;
        k = c;
        // Stepping back by the offset gives the tangent point on the line. The order follows the
        // arguments, so t1 is on first whichever of them is the arc.
        t1 = arc1 ? onArc : c - e * r;
        t2 = arc1 ? c - e * r : onArc;
      }
      normal = arc.normal();
    }
  } else if (line1 && line2) {
    const auto& a = static_cast<const QvGeLinearEnt3d&>(first);
    const auto& b = static_cast<const QvGeLinearEnt3d&>(second);
    if (!a.isParallelWith(b)) {
      normal = a.direction().cross(b.direction()).unitCopy(qvGeDefaultTolerance);
      // Each line's offset turns toward the other line's point at its hint: the hints pick
      // the corner the fillet rounds.
      const QvGeVector3d e1 = offsetToward(a, -normal, b.evaluatePoint(secondParameter));
      const QvGeVector3d e2 = offsetToward(b, -normal, a.evaluatePoint(firstParameter));
      const std::unique_ptr<QvGeLinearEnt3d> m1 = movedCopy(a, e1 * r), m2 = movedCopy(b, e2 * r);
      // For the X and Y axes with hints at (5, 0) and (0, 5) and r = 1, the moved lines meet at k
      // = (1, 1), giving t1 = (1, 0) and t2 = (0, 1).
      if (m1 && m2 && m1->intersectWith(*m2, k)) {
        t1 = k - e1 * r;
        t2 = k - e2 * r;
        found = a.containsPoint(t1) && b.containsPoint(t2);
      }
    }
  }
  if (!found || r <= 1e-300 || !std::isfinite(k.x + k.y + k.z)) {
    qvGeErrorHandler(eQvInvalidInput);
    return *this;
  }
  // Between two lines the fillet is the arc inside their corner, the short way from T1 to T2.
  if (line1 && line2 && (t1 - k).angleAroundReference(t2 - k, normal) > std::numbers::pi) normal = -normal;
  set(k, normal, t1 - k, r, 0.0, kTwoPi);
  // The circle was set whole with its reference towards t1, so t1 is at angle 0 and t2's angle is
  // the sweep. In the axes example t2 is 270 degrees round from t1 about +Z; the turned normal
  // makes that pi/2.
  setAngles(0.0, parameterOf(t2));
  firstParameter = first.parameterOf(t1);
  secondParameter = second.parameterOf(t2);
  success = true;
  return *this;
}
