// The arc of a given radius tangent to two curves (circular arcs and linear entities).
#include <memory>

#include "kit/ge/circ_arc2d.h"

namespace {

QvGeVector2d unitOf(const QvGeVector2d& v) { return v.unitCopy(qvGeDefaultTolerance); }

// A copy of the linear entity moved by offset, of the same kind.
std::unique_ptr<QvGeLinearEnt2d> movedCopy(const QvGeLinearEnt2d& line,
                                           const QvGeVector2d& offset) {
  // The caller owns what clone returns, so the smart pointer takes it at once.
  std::unique_ptr<QvGeLinearEnt2d> copy(static_cast<QvGeLinearEnt2d*>(line.clone()));
  copy->translate(offset);
  return copy;
}

// The unit normal of the line turned towards the point (kept when the point lies on it).
QvGeVector2d normalTowards(const QvGeLinearEnt2d& line, const QvGePoint2d& point,
                           const QvGePoint2d& from) {
  const QvGeVector2d n = unitOf(line.direction().perpendicularLeft());
  // The margin keeps rounding from flipping the normal when the point is on the line but its
  // distance computes as slightly negative.
  return n.dot(point - from) < -1e-10 ? -n : n;
}

}  // namespace

void QvGeCircArc2d::setTangentArc(const QvGePoint2d& center, double radius,
                                  const QvGePoint2d& touching, const QvGePoint2d& ending) {
  center_ = center;
  reference_ = unitOf(touching - center) * radius;
  start_ = 0.0;
  // parameterOf reads these members and measures in the direction of the sweep, so a positive
  // sweep must stand here first. Around (0, 0), touching (1, 0) and ending (0, 1) give pi/2;
  // swapped, they give 3 pi/2.
  sweep_ = 2.0 * std::numbers::pi;
  sweep_ = parameterOf(ending);
}

QvGeCircArc2d& QvGeCircArc2d::setTangentToTwoCurves(const QvGeCurve2d& first,
                                                    const QvGeCurve2d& second, double radius,
                                                    double& firstParameter, double& secondParameter,
                                                    bool& success) {
  success = false;
  // Only the circle-and-line solver gets the signed radius: there a negative value asks for a
  // circle that touches the given one from outside.
  const double r = std::fabs(radius);
  const bool firstArc = first.isOfKind(kCircArc2d), secondArc = second.isOfKind(kCircArc2d);
  const bool firstLine = first.isOfKind(kLinearEnt2d), secondLine = second.isOfKind(kLinearEnt2d);
  auto arc = [](const QvGeCurve2d& c) -> const QvGeCircArc2d& {
    return static_cast<const QvGeCircArc2d&>(c);
  };
  auto line = [](const QvGeCurve2d& c) -> const QvGeLinearEnt2d& {
    return static_cast<const QvGeLinearEnt2d&>(c);
  };
  // The kind tests guard the casts. The line-first case swaps curves and parameters together, so
  // each parameter returns to its own curve, but the new arc then starts on the second curve.
  if (firstArc && secondArc)
    success = tangentToTwoCircles(arc(first), arc(second), r, firstParameter, secondParameter);
  else if (firstArc && secondLine)
    success =
        tangentToCircleAndLine(arc(first), line(second), radius, firstParameter, secondParameter);
  else if (firstLine && secondArc)
    success =
        tangentToCircleAndLine(arc(second), line(first), radius, secondParameter, firstParameter);
  else if (firstLine && secondLine)
    success = tangentToTwoLines(line(first), line(second), r, firstParameter, secondParameter);
  return *this;
}

bool QvGeCircArc2d::tangentToTwoCircles(const QvGeCircArc2d& a, const QvGeCircArc2d& b, double r,
                                        double& pa, double& pb) {
  const QvGePoint2d ca = a.center(), cb = b.center();
  // A circle touching another from within has its centre R - r from the other's centre, so r must
  // be below both radii. The negated tests also turn away NaN.
  if (!(a.radius() - r > 0.0) || !(b.radius() - r > 0.0)) return false;
  int count = 0;
  QvGePoint2d candidates[2];
  // Circles of radius 6 at (0, 0) and (6, 0) with r = 1 shrink to radius 5 and meet at (3, 4) and
  // (3, -4).
  if (!QvGeCircArc2d(ca, a.radius() - r)
           .intersectWithArc(QvGeCircArc2d(cb, b.radius() - r), count, candidates[0],
                             candidates[1]))
    return false;
  const QvGePoint2d ha = a.evaluatePoint(pa), hb = b.evaluatePoint(pb);
  int best = -1;
  double bestScore = 0.0;
  for (int i = 0; i < count; ++i) {
    const QvGePoint2d m = candidates[i];
    // Going on by r from the given centre through m reaches the given circle: (3, 4) leads to
    // (3.6, 4.8), 6 from (0, 0).
    const QvGePoint2d ta = m + unitOf(m - ca) * r, tb = m + unitOf(m - cb) * r;
    if (!a.containsPoint(ta) || !b.containsPoint(tb)) continue;
    // Sum of the cosines between candidate and hint as seen from each centre, from -2 to 2. It may
    // be negative, so best < 0 admits the first valid candidate; a tie keeps the earlier one.
    const double score = unitOf(m - ca).dot(unitOf(ha - ca)) + unitOf(m - cb).dot(unitOf(hb - cb));
    if (best < 0 || score > bestScore) {
      best = i;
      bestScore = score;
    }
  }
  if (best < 0) return false;
  const QvGePoint2d m = candidates[best];
  const QvGePoint2d ta = m + unitOf(m - ca) * r, tb = m + unitOf(m - cb) * r;
  setTangentArc(m, r, ta, tb);
  pa = a.parameterOf(ta);
  pb = b.parameterOf(tb);
  return true;
}

bool QvGeCircArc2d::tangentToCircleAndLine(const QvGeCircArc2d& circle, const QvGeLinearEnt2d& line,
                                           double radius, double& pc, double& pl) {
  const double r = std::fabs(radius);
  const QvGePoint2d c = circle.center();
  const QvGeVector2d n = normalTowards(line, circle.evaluatePoint(pc), line.basePoint());
  const double t = c.distance(line.evaluatePoint(line.parameterOf(c)));
  const QvGeCircArc2d offsetCircle(
      c, t > radius ? circle.radius() - radius : circle.radius() + radius);
  // The moved copy keeps a segment's ends, so the intersection also holds the touching point
  // within the segment.
  const std::unique_ptr<QvGeLinearEnt2d> offsetLine = movedCopy(line, n * r);
  int count = 0;
  QvGePoint2d candidates[2];
  if (!offsetCircle.intersectWithLinear(*offsetLine, count, candidates[0], candidates[1]))
    return false;
  const double inward = radius <= t ? -radius : radius;
  const QvGePoint2d hint = line.evaluatePoint(pl);
  int best = -1;
  for (int i = 0; i < count; ++i) {
    const QvGePoint2d tc = candidates[i] - unitOf(candidates[i] - c) * inward;
    if (!circle.containsPoint(tc)) continue;
    // Every candidate is r away from the original line, so the nearer one is also the one whose
    // touching point is nearer to the hint along the line.
    if (best < 0 || candidates[i].distance(hint) < candidates[best].distance(hint)) best = i;
  }
  if (best < 0) return false;
  const QvGePoint2d m = candidates[best];
  const QvGePoint2d tc = m - unitOf(m - c) * inward, tl = m - n * r;
  setTangentArc(m, r, tc, tl);
  pc = circle.parameterOf(tc);
  pl = line.parameterOf(tl);
  return true;
}

bool QvGeCircArc2d::tangentToTwoLines(const QvGeLinearEnt2d& a, const QvGeLinearEnt2d& b, double r,
                                      double& pa, double& pb) {
  if (a.isParallelWith(b)) return false;
  const QvGePoint2d ha = a.evaluatePoint(pa), hb = b.evaluatePoint(pb);
  // Each normal points to the hint on the other line, which picks one of the four corners. For the
  // x and y axes with hints (3, 0) and (0, 4) and r = 1, the centre is (1, 1) and the touching
  // points are (1, 0) and (0, 1).
  const QvGeVector2d na = normalTowards(a, hb, ha), nb = normalTowards(b, ha, hb);
  QvGePoint2d m;
  if (!movedCopy(a, na * r)->intersectWith(*movedCopy(b, nb * r), m)) return false;
  const QvGePoint2d ta = m - na * r, tb = m - nb * r;
  if (!a.containsPoint(ta) || !b.containsPoint(tb)) return false;
  setTangentArc(m, r, ta, tb);
  pa = a.parameterOf(ta);
  pb = b.parameterOf(tb);
  return true;
}
