// Where a plane NURBS curve meets a line, a ray or a segment.
#include <algorithm>
#include <cmath>

#include "kit/ge/nurb_curve.h"

namespace {

constexpr int kMaxDepth = 300;
constexpr int kMaxHalvings = 200;
constexpr double kAtEnd = 1e-10;

// Which side of the entity's line the point lies on, in units of its direction's length.
double sideOf(const QvGeLinearEnt2d& entity, const QvGePoint2d& point) {
  return entity.direction().cross(point - entity.basePoint());
}

// The distance from the point to the nearest point of the entity (its bounded part).
double distanceFrom(const QvGeLinearEnt2d& entity, const QvGePoint2d& point) {
  QvGeInterval range(0.0);
  entity.getInterval(range);
  double t = entity.parameterOf(point);
  if (range.isBoundedBelow()) t = std::max(t, range.lowerBound());
  if (range.isBoundedAbove()) t = std::min(t, range.upperBound());
  return point.distance(entity.evaluatePoint(t));
}

}  // namespace

struct QvGeNurbCurve2d::Crossing {
  const QvGeNurbCurve2d& curve;
  const QvGeLinearEnt2d& entity;
  double tolerance;
  PointArray& points;
  QvGeDoubleArray* params;
  bool marked = false;  // the last sample near the entity was taken already

  void take(const QvGePoint2d& point, double parameter) {
    if (!marked) {
      points.append(point);
      if (params != nullptr) params->append(parameter);
    }
    marked = true;
  }

  // The chord from a to b crosses the entity's line within slack of the entity.
  bool chordCrosses(const QvGePoint2d& a, const QvGePoint2d& b, double slack) const {
    const double sa = sideOf(entity, a), sb = sideOf(entity, b);
    if ((sa < 0.0) == (sb < 0.0) || sa == sb) return false;
    return distanceFrom(entity, a + (b - a) * (sa / (sa - sb))) <= slack;
  }

  // Halves [from, to], whose ends lie on either side of the entity's line, down to a point
  // within the tolerance of the entity; false when none is found.
  bool halve(double from, double to, QvGePoint2d& point, double& parameter) const {
    double sideFrom = sideOf(entity, curve.evaluatePoint(from));
    for (int i = 0; i < kMaxHalvings; ++i) {
      parameter = (from + to) / 2.0;
      point = curve.evaluatePoint(parameter);
      if (distanceFrom(entity, point) <= tolerance) return true;
      const double side = sideOf(entity, point);
      if ((side < 0.0) == (sideFrom < 0.0)) {
        from = parameter;
        sideFrom = side;
      } else {
        to = parameter;
      }
    }
    return false;
  }
};

bool QvGeNurbCurve2d::intersectWithLinear(const QvGeLinearEnt2d& entity, PointArray& points,
                                          const QvGeTolerance& tol,
                                          QvGeDoubleArray* params) const {
  const auto before = points.length();
  QvGeLine2d line;
  if (isLinear(line, tol)) {
    QvGePoint2d at;
    if (entity.intersectWith(line, at, tol)) {
      points.append(at);
      if (params != nullptr) params->append(parameterOf(at, qvGeDefaultTolerance));
    }
    return points.length() > before;
  }
  Crossing crossing{*this, entity, tol.equalPoint, points, params};
  refineCrossings(crossing, startParameter(), endParameter(), controlBoxSide() / 20.0, 0);
  return points.length() > before;
}

void QvGeNurbCurve2d::refineCrossings(Crossing& c, double from, double to, double working,
                                      int depth) const {
  PointArray samples;
  QvGeDoubleArray parameters;
  samplePoints(from, to, working, samples, &parameters);
  const bool endsAtEnd = std::fabs(to - endParameter()) <= kAtEnd;
  const auto n = samples.length();
  for (std::uint32_t i = 0; i + 1 < n; ++i) {
    const double d0 = distanceFrom(c.entity, samples[i]);
    const double d1 = distanceFrom(c.entity, samples[i + 1]);
    // A chord may cross the entity with both its ends far from it: such a pair is refined too.
    const bool crosses = c.chordCrosses(samples[i], samples[i + 1], std::max(working, c.tolerance));
    QvGePoint2d point;
    double parameter = 0.0;
    if (working > c.tolerance) {
      if (d0 > working && d1 > working && !crosses)
        c.marked = false;
      else if (depth < kMaxDepth)
        refineCrossings(c, parameters[i], parameters[i + 1], working / 2.0, depth + 1);
    } else if (d0 > c.tolerance) {
      if (i + 2 == n && endsAtEnd && d1 <= c.tolerance)
        c.take(samples[i + 1], parameters[i + 1]);
      else if (d1 > c.tolerance && crosses && c.halve(parameters[i], parameters[i + 1], point, parameter))
        c.take(point, parameter);
      else
        c.marked = false;
    } else {
      c.take(samples[i], parameters[i]);
    }
  }
}
