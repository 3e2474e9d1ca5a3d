// The elliptic arc cast onto a plane along a direction, and its crossings with a line as seen
// along a direction (worked out on the plane perpendicular to it).
#include <cmath>
#include <memory>
#include <numbers>

#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/ge_messages.h"
#include "kit/ge/geometry_error.h"
#include "kit/ge/line3d.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Casts points onto a plane along a direction.
struct Caster {
  const QvGePlane& plane;
  QvGeVector3d direction;
  QvGePoint3d operator()(const QvGePoint3d& point) const { return point.projectedOnto(plane, direction); }
};

// An arc seen edge-on covers the segment between the points where its tangent runs along the
// direction; with one such point, from it to the farther end; with none, between its ends.
QvGeLineSeg3d* edgeOnSegment(const QvGeEllipArc3d& arc, const Caster& cast) {
  QvGeDoubleArray params;
  arc.tangentParallelParams(cast.direction, params);
  const QvGePoint3d start = cast(arc.startPoint()), end = cast(arc.endPoint());
  if (params.length() >= 2) return new QvGeLineSeg3d(cast(arc.evaluatePoint(params[0])), cast(arc.evaluatePoint(params[1])));
  if (params.length() == 0) return new QvGeLineSeg3d(start, end);
  const QvGePoint3d turn = cast(arc.evaluatePoint(params[0]));
  return turn.distance(end) > turn.distance(start) ? new QvGeLineSeg3d(turn, end) : new QvGeLineSeg3d(start, turn);
}

}  // namespace

QvGeEntity3d* QvGeEllipArc3d::projectOnto(const QvGePlane& plane, const QvGeVector3d& direction,
                                          const QvGeTolerance& tol) const {
  QvGePoint3d crossing;
  if (!plane.intersectWithLine(center_, direction, crossing)) {
    qvGeErrorHandler(eQvInvalidAxis);
    return nullptr;
  }
  const Caster cast{plane, direction};
  if (direction.isPerpendicularWith(normal(), tol)) return edgeOnSegment(*this, cast);
  // The images of the axes are conjugate semi-diameters of the image ellipse; taking the
  // longer as the major one (the other turned to keep the sense) keeps the arc's direction.
  const QvGePoint3d c = cast(center_);
  const QvGeVector3d a = cast(center_ + major_) - c, b = cast(center_ + minor_) - c;
  const bool turn = b.length() >= a.length();
  const QvGeVector3d major = turn ? b : a, minor = turn ? -a : b;
  auto image = std::make_unique<QvGeEllipArc3d>(c, major, minor, major.length(), minor.length());
  if (!isClosed()) {
    double s = image->parameterOf(cast(startPoint())), e = image->parameterOf(cast(endPoint()));
    if (s < 0.0) {
      s += kTwoPi;
      e += kTwoPi;
    }
    image->setAngles(s, e);
  }
  return image.release();
}

QvGeEntity3d* QvGeEllipArc3d::orthoProjectOnto(const QvGePlane& plane, const QvGeTolerance& tol) const {
  return projectOnto(plane, plane.normal(), tol);
}

bool QvGeEllipArc3d::projIntersectWithLinear(const QvGeLinearEnt3d& line, const QvGeVector3d& direction, int& count,
                                             QvGePoint3d& arcPoint1, QvGePoint3d& arcPoint2, QvGePoint3d& linePoint1,
                                             QvGePoint3d& linePoint2, const QvGeTolerance& tol) const {
  count = 0;
  arcPoint1 = arcPoint2 = linePoint1 = linePoint2 = QvGePoint3d();
  // The view: the direction becomes the z axis, so what is seen lies in the XY plane.
  const QvGeTransform3d toView = QvGeTransform3d::worldToPlaneOfPlane(QvGePlane(qvGeOrigin3d, direction));
  if (major_.isZeroWithin(tol) || minor_.isZeroWithin(tol)) return false;
  QvGeEllipArc3d seen(*this);
  seen.applyTransform(toView);
  seen.setAngles(0.0, kTwoPi);
  // An axis seen end-on leaves no ellipse to cast (the arc is all but edge-on).
  const auto inView = [](const QvGeVector3d& v) { return QvGeVector3d(v.x, v.y, 0.0); };
  if (inView(seen.major_).isZeroWithin() || inView(seen.minor_).isZeroWithin()) return false;
  const std::unique_ptr<QvGeEntity3d> flat(seen.projectOnto(qvGePlaneXY(), {0.0, 0.0, -1.0}, tol));
  if (!flat || !flat->isOfKind(kEllipArc3d)) return false;
  QvGePoint3d from = line.basePoint(), to = line.basePoint() + line.direction();
  from.applyTransform(toView);
  to.applyTransform(toView);
  from.z = to.z = 0.0;
  if (from.equalsWithin(to, tol)) return false;
  // The flattened line keeps the line's parameters: from is its point at 0, to at 1.
  const QvGeLine3d carrier(from, to);
  int found = 0;
  QvGePoint3d seenAt[2];
  if (!static_cast<const QvGeEllipArc3d&>(*flat).intersectWithLinear(carrier, found, seenAt[0], seenAt[1], tol))
    return false;
  QvGePlane arcPlane;
  getPlane(arcPlane);
  const QvGeTransform3d toWorld = toView.inverted();
  for (int i = 0; i < found; ++i) {
    QvGePoint3d ray = seenAt[i], onArc;
    ray.applyTransform(toWorld);
    if (!arcPlane.intersectWithLine(ray, direction, onArc, tol)) continue;
    const QvGePoint3d onLine = line.evaluatePoint(carrier.parameterOf(seenAt[i]));
    if (!containsPoint(onArc, tol) || !line.containsPoint(onLine, tol)) continue;
    (count == 0 ? arcPoint1 : arcPoint2) = onArc;
    (count == 0 ? linePoint1 : linePoint2) = onLine;
    ++count;
  }
  return count > 0;
}
