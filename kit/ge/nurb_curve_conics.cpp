// Exact NURBS curves of elliptic arcs (rational quadratic pieces of at most a quarter turn)
// and of line segments (degree 1).
#include <cmath>
#include <numbers>

#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/line3d.h"
#include "kit/ge/nurb_curve.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The tangent direction of the arc at the angle, not normalised (zero on a degenerate arc).
QvGeVector3d tangentAt(const QvGeEllipArc3d& arc, double angle) {
  const QvGeVector3d major = arc.majorAxis() * arc.majorRadius();
  const QvGeVector3d minor = arc.minorAxis() * arc.minorRadius();
  return minor * std::cos(angle) - major * std::sin(angle);
}

// The middle control point of the piece from a (tangent da) to b (tangent db): where the
// tangent lines meet; the arc's middle point when they are parallel, the chord's middle when
// a tangent vanishes.
QvGePoint3d middleControlPoint(const QvGeEllipArc3d& arc, double middleAngle, const QvGePoint3d& a,
                               const QvGeVector3d& da, const QvGePoint3d& b,
                               const QvGeVector3d& db) {
  if (da.isZeroWithin(qvGeDefaultTolerance) || db.isZeroWithin(qvGeDefaultTolerance))
    return a + (b - a) / 2;
  if (da.isParallelWith(db, qvGeDefaultTolerance)) return arc.evaluatePoint(middleAngle);
  const QvGeVector3d across = da.cross(db);
  const double s = (b - a).cross(db).dot(across) / across.lengthSqrd();
  return a + da * s;
}

}  // namespace

QvGeNurbCurve3d::QvGeNurbCurve3d(const QvGeEllipArc3d& arc) { setFromEllipArc(arc, 0); }

QvGeNurbCurve3d::QvGeNurbCurve3d(const QvGeLinearEnt3d& line) {
  QvGeInterval interval;
  QvGePoint3d start, end;
  line.getIntervalAndEnds(interval, start, end);
  const double knots[4] = {interval.lowerBound(), interval.lowerBound(), interval.upperBound(),
                           interval.upperBound()};
  QvGePoint3dArray points;
  points.append(start);
  points.append(end);
  setDefinition(1, QvGeKnotVector(4, knots, 1e-9), points, QvGeDoubleArray());
}

QvGeNurbCurve3d QvGeNurbCurve3d::setFromEllipArc(const QvGeEllipArc3d& arc, int minimumPieces) {
  *this = QvGeNurbCurve3d();
  const double a0 = arc.startAngle(), delta = arc.endAngle() - a0;
  int pieces = delta <= kPi / 2 ? 1 : delta <= kPi ? 2 : delta <= 3 * kPi / 2 ? 3 : 4;
  if (minimumPieces > pieces) pieces = std::min(minimumPieces, 1 << 16);
  const double h = delta / pieces, omega = std::cos(h / 2);
  QvGePoint3dArray points;
  QvGeDoubleArray weights;
  QvGePoint3d previous = arc.evaluatePoint(a0);
  QvGeVector3d previousTangent = tangentAt(arc, a0);
  points.append(previous);
  weights.append(1.0);
  for (int j = 1; j <= pieces; ++j) {
    const double angle = a0 + j * h;
    const QvGePoint3d end = arc.evaluatePoint(angle);
    const QvGeVector3d tangent = tangentAt(arc, angle);
    points.append(middleControlPoint(arc, angle - h / 2, previous, previousTangent, end, tangent));
    weights.append(omega);
    points.append(end);
    weights.append(1.0);
    previous = end;
    previousTangent = tangent;
  }
  QvGeKnotVector knots(1e-9);
  for (int i = 0; i < 3; ++i) knots.append(0.0);
  double inner = 0.0;
  for (int i = 1; i < pieces; ++i) {
    inner += 1.0 / pieces;
    knots.append(inner);
    knots.append(inner);
  }
  for (int i = 0; i < 3; ++i) knots.append(1.0);
  setDefinition(2, knots, points, weights);
  return *this;
}
