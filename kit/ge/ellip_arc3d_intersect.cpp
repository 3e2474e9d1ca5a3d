// The elliptic arc against a line and a plane (their crossings, and the arc's point nearest the
// plane), solved where the ellipse is the unit circle of the XY plane (the frame of its center
// and axes) and mapped back.
#include <cmath>
#include <utility>

#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/line3d.h"
#include "kit/ge/polynomial.h"

namespace {

// Keeps candidate when the test holds: into p1, then p2.
void keep(const QvGePoint3d& candidate, bool holds, int& count, QvGePoint3d& p1, QvGePoint3d& p2) {
  if (!holds || count >= 2) return;
  (count == 0 ? p1 : p2) = candidate;
  ++count;
}

// The point of the segment a..b nearest the plane: where it crosses the plane, else the nearer
// end (b when they are as near); onPlane its foot.
QvGePoint3d nearestOfSegment(const QvGePlanarEnt& plane, const QvGePoint3d& a, const QvGePoint3d& b,
                             QvGePoint3d& onPlane, const QvGeTolerance& tol) {
  QvGePoint3d crossing;
  if (plane.intersectWithLine(a, b - a, crossing, tol) && QvGeLineSeg3d(a, b).containsPoint(crossing, tol)) {
    onPlane = crossing;
    return crossing;
  }
  const QvGePoint3d p = std::fabs(plane.signedDistanceTo(a)) >= std::fabs(plane.signedDistanceTo(b)) ? b : a;
  onPlane = plane.projectPoint(p);
  return p;
}

}  // namespace

bool QvGeEllipArc3d::intersectWithLinear(const QvGeLinearEnt3d& line, int& count, QvGePoint3d& p1, QvGePoint3d& p2,
                                         const QvGeTolerance& tol) const {
  count = 0;
  if (std::fabs(sweep_) <= 1e-10 || major_.isZeroWithin(tol) || minor_.isZeroWithin(tol)) return false;
  QvGePlane plane;
  getPlane(plane);
  const QvGeVector3d d = line.direction();
  const bool inPlane = d.isPerpendicularWith(plane.normal(), tol) && plane.containsPoint(line.basePoint(), tol);
  if (!inPlane) {
    QvGePoint3d crossing;
    if (!plane.intersectWithLine(line.basePoint(), d, crossing, tol)) return false;
    keep(crossing, containsPoint(crossing, tol) && line.containsPoint(crossing, tol), count, p1, p2);
    return count > 0;
  }
  // In the unit-circle frame the line is q + t e; |q + t e| = 1 gives t.
  const QvGeTransform3d local = toLocal();
  QvGePoint3d q = line.basePoint(), q2 = line.basePoint() + d;
  q.applyTransform(local);
  q2.applyTransform(local);
  const double ex = q2.x - q.x, ey = q2.y - q.y;
  const double a = ex * ex + ey * ey, b = 2.0 * (q.x * ex + q.y * ey), c = q.x * q.x + q.y * q.y - 1.0;
  if (a <= 1e-300) return false;
  const QvGeTransform3d world = local.inverted();
  const auto candidate = [&](double t) {
    QvGePoint3d p{q.x + t * ex, q.y + t * ey, 0.0};
    return p.applyTransform(world);
  };
  const auto test = [&](const QvGePoint3d& p) { return containsPoint(p, tol) && line.containsPoint(p, tol); };
  double r[2];
  const int status = qvGeSolveQuadratic(a, b, c, r);
  if (status == 0) {
    // Touching within the tolerance still counts: the nearest point of the line, if on the arc.
    const QvGePoint3d nearest = candidate(r[0]);
    keep(nearest, test(nearest), count, p1, p2);
    return count > 0;
  }
  // In the order of the line's direction.
  double first = r[0], second = status == 2 ? r[1] : r[0];
  if (second < first) std::swap(first, second);
  const QvGePoint3d s1 = candidate(first), s2 = candidate(second);
  keep(s1, test(s1), count, p1, p2);
  if (s1.distance(s2) > tol.equalPoint) keep(s2, test(s2), count, p1, p2);
  return count > 0;
}

bool QvGeEllipArc3d::cutInLocalFrame(const QvGePlanarEnt& plane, QvGePoint3d& nearest, QvGeVector3d& along) const {
  // The plane in the unit-circle frame: through o' and spanned by two images u', v'.
  const QvGeTransform3d local = toLocal();
  const QvGeVector3d n = plane.normal();
  const QvGeVector3d u = n.somePerpendicular(), v = n.cross(u);
  QvGePoint3d o = plane.pointOnPlane(), ou = o + u, ov = o + v;
  o.applyTransform(local);
  ou.applyTransform(local);
  ov.applyTransform(local);
  const QvGeVector3d m = (ou - o).cross(ov - o);
  // Its cut with z = 0: m.x x + m.y y = k.
  const double k = m.dot(o - QvGePoint3d()), across = m.x * m.x + m.y * m.y;
  if (across <= 1e-300) return false;
  nearest = QvGePoint3d{m.x * k / across, m.y * k / across, 0.0};
  const double length = std::sqrt(across);
  along = QvGeVector3d{-m.y / length, m.x / length, 0.0};
  return true;
}

bool QvGeEllipArc3d::intersectWithPlane(const QvGePlanarEnt& plane, int& count, QvGePoint3d& p1, QvGePoint3d& p2,
                                        const QvGeTolerance& tol) const {
  count = 0;
  p1 = p2 = QvGePoint3d();
  if (majorRadius() <= tol.equalPoint || minorRadius() <= tol.equalPoint) return false;
  if (plane.normal().isParallelWith(normal(), tol)) return false;
  QvGePoint3d x;
  QvGeVector3d w;
  if (!cutInLocalFrame(plane, x, w)) return false;
  const double h = std::sqrt(x.x * x.x + x.y * x.y);
  if (h > 1.0 + tol.equalPoint) return false;
  const double half = h >= 1.0 ? 0.0 : std::sqrt(1.0 - h * h);
  const QvGeTransform3d world = toLocal().inverted();
  QvGePoint3d a = x + w * half, b = x - w * half;
  a.applyTransform(world);
  b.applyTransform(world);
  keep(a, containsPoint(a, tol), count, p1, p2);
  keep(b, containsPoint(b, tol), count, p1, p2);
  return count > 0;
}

QvGePoint3d QvGeEllipArc3d::closestPointToPlane(const QvGePlanarEnt& plane, QvGePoint3d& onPlane,
                                                 const QvGeTolerance& tol) const {
  const auto answer = [&](const QvGePoint3d& p) {
    onPlane = plane.projectPoint(p);
    return p;
  };
  const bool noMajor = majorRadius() <= tol.equalPoint, noMinor = minorRadius() <= tol.equalPoint;
  if ((noMajor && noMinor) || plane.normal().isParallelWith(normal(), tol)) return answer(center_);
  if (noMajor || noMinor) {
    const QvGeVector3d axis = noMinor ? major_ : minor_;
    return nearestOfSegment(plane, center_ - axis, center_ + axis, onPlane, tol);
  }
  QvGePoint3d x;
  QvGeVector3d w;
  if (!cutInLocalFrame(plane, x, w)) return answer(center_);
  const QvGePoint3d start = startPoint(), end = endPoint();
  const double ds = std::fabs(plane.signedDistanceTo(start)), de = std::fabs(plane.signedDistanceTo(end));
  const double h = std::sqrt(x.x * x.x + x.y * x.y);
  if (h > 1.0) {
    // Clear of the plane: the ellipse's point toward it is where the cut line's nearest point
    // lies, seen from the center.
    QvGePoint3d p{x.x / h, x.y / h, 0.0};
    p.applyTransform(toLocal().inverted());
    const QvGePoint3d q = plane.projectPoint(p);
    const double f = p.distance(q);
    if (f <= ds && f <= de && containsPoint(p, tol)) {
      onPlane = q;
      return p;
    }
    return answer(ds >= de ? end : start);
  }
  int count = 0;
  QvGePoint3d p1, p2;
  if (intersectWithPlane(plane, count, p1, p2, tol)) {
    onPlane = p1;
    return p1;
  }
  return answer(de <= ds ? end : start);
}
