#include "kit/ge/nurb_curve_box.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/ge/nurb_curve.h"

namespace {

// Samples per knot span and degree: enough that no span hides two turns of one coordinate
// between neighbouring samples.
constexpr int kSamplesPerDegree = 8;
constexpr int kNarrowingSteps = 100;

double coordinate(const QvGePoint3d& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

bool finitePoint(const QvGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Golden-section search of [lo, hi] for the parameter where sign times the coordinate is
// largest; the bracket holds one turn, so the search settles on it.
QvGePoint3d extremePoint(const QvGeNurbCurve3d& curve, int axis, double sign, double lo, double hi) {
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  const auto value = [&](double u) { return sign * coordinate(curve.evaluatePoint(u), axis); };
  double a = hi - ratio * (hi - lo), b = lo + ratio * (hi - lo);
  double fa = value(a), fb = value(b);
  for (int step = 0; step < kNarrowingSteps && a < b; ++step) {
    if (fa >= fb) {
      hi = b, b = a, fb = fa;
      a = hi - ratio * (hi - lo), fa = value(a);
    } else {
      lo = a, a = b, fa = fb;
      b = lo + ratio * (hi - lo), fb = value(b);
    }
  }
  return curve.evaluatePoint(fa >= fb ? a : b);
}

// The parameters sampled: the pieces' ends (the start, the distinct knots inside the range,
// the end) and evenly between them.
std::vector<double> sampleParameters(const QvGeNurbCurve3d& curve, double start, double end) {
  std::vector<double> breaks{start};
  for (int i = 0; i < curve.knotCount(); ++i) {
    const double knot = curve.knotAt(i);
    if (knot > breaks.back() && knot < end) breaks.push_back(knot);
  }
  breaks.push_back(end);
  const int perSpan = kSamplesPerDegree * std::max(1, curve.degree());
  std::vector<double> params{start};
  for (std::size_t span = 0; span + 1 < breaks.size(); ++span)
    for (int i = 1; i <= perSpan; ++i)
      params.push_back(i == perSpan ? breaks[span + 1]
                                    : breaks[span] + (breaks[span + 1] - breaks[span]) * i / perSpan);
  return params;
}

// Where sign times the coordinate of sample i is at least its neighbours' (and above one of
// them): the curve turns, or ends, between those neighbours.
bool turnsAt(const std::vector<QvGePoint3d>& points, std::size_t i, int axis, double sign) {
  const double here = sign * coordinate(points[i], axis);
  bool above = false;
  for (const std::size_t j : {i - 1, i + 1}) {
    if (j >= points.size()) continue;  // past either end (i - 1 wraps to a huge index)
    const double there = sign * coordinate(points[j], axis);
    if (here < there) return false;
    above = above || here > there;
  }
  return above;
}

}  // namespace

QvGeExtents3d qvNurbCurveBox(const QvGeNurbCurve3d& curve) {
  QvGeExtents3d box;
  if (curve.controlPointCount() == 0) return box;
  const double start = curve.startParameter(), end = curve.endParameter();
  const auto add = [&](const QvGePoint3d& p) {
    if (finitePoint(p)) box.addPoint(p);
  };
  if (!(start < end)) {
    add(curve.evaluatePoint(start));
    return box;
  }
  const std::vector<double> params = sampleParameters(curve, start, end);
  std::vector<QvGePoint3d> points;
  for (const double u : params) points.push_back(curve.evaluatePoint(u));
  for (const QvGePoint3d& p : points) add(p);
  const std::size_t last = params.size() - 1;
  for (std::size_t i = 0; i <= last; ++i)
    for (int axis = 0; axis < 3; ++axis)
      for (const double sign : {1.0, -1.0})
        if (turnsAt(points, i, axis, sign))
          add(extremePoint(curve, axis, sign, params[i == 0 ? 0 : i - 1], params[std::min(i + 1, last)]));
  return box;
}
