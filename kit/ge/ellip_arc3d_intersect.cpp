// The elliptic arc against a line and a plane, solved where the ellipse is the unit circle of
// the XY plane (the frame of its center and axes) and mapped back.
#include <cmath>

#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/line3d.h"

namespace {

// Keeps candidate when the test holds: into p1, then p2.
void keep(const QvGePoint3d& candidate, bool holds, int& count, QvGePoint3d& p1, QvGePoint3d& p2) {
  if (!holds || count >= 2) return;
  (count == 0 ? p1 : p2) = candidate;
  ++count;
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
  double disc = b * b - 4.0 * a * c;
  const QvGeTransform3d world = local.inverted();
  const auto candidate = [&](double t) {
    QvGePoint3d p{q.x + t * ex, q.y + t * ey, 0.0};
    return p.applyTransform(world);
  };
  if (disc < 0.0) {
    // Touching within the tolerance still counts: the nearest point of the line, if on the arc.
    const QvGePoint3d nearest = candidate(-b / (2.0 * a));
    keep(nearest, containsPoint(nearest, tol) && line.containsPoint(nearest, tol), count, p1, p2);
    return count > 0;
  }
  disc = std::sqrt(disc);
  const QvGePoint3d s1 = candidate((-b - disc) / (2.0 * a)), s2 = candidate((-b + disc) / (2.0 * a));
  keep(s1, containsPoint(s1, tol) && line.containsPoint(s1, tol), count, p1, p2);
  if (s1.distance(s2) > tol.equalPoint) keep(s2, containsPoint(s2, tol) && line.containsPoint(s2, tol), count, p1, p2);
  return count > 0;
}

bool QvGeEllipArc3d::intersectWithPlane(const QvGePlanarEnt& plane, int& count, QvGePoint3d& p1, QvGePoint3d& p2,
                                        const QvGeTolerance& tol) const {
  count = 0;
  p1 = p2 = QvGePoint3d();
  if (majorRadius() <= tol.equalPoint || minorRadius() <= tol.equalPoint) return false;
  if (plane.normal().isParallelWith(normal(), tol)) return false;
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
  const QvGePoint3d x{m.x * k / across, m.y * k / across, 0.0};
  const double h = std::sqrt(x.x * x.x + x.y * x.y);
  if (h > 1.0 + tol.equalPoint) return false;
  const double half = h >= 1.0 ? 0.0 : std::sqrt(1.0 - h * h);
  const double length = std::sqrt(across);
  const QvGeVector3d w{-m.y / length, m.x / length, 0.0};
  const QvGeTransform3d world = local.inverted();
  QvGePoint3d a = x + w * half, b = x - w * half;
  a.applyTransform(world);
  b.applyTransform(world);
  keep(a, containsPoint(a, tol), count, p1, p2);
  keep(b, containsPoint(b, tol), count, p1, p2);
  return count > 0;
}
