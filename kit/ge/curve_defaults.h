// Defaults shared by the 2D and 3D curve bases: the sum of the chords of a run of sample
// points, the parameter at an arc length along them, and point containment through the
// curve's own operations.
#pragma once

#include <limits>
#include <utility>

#include "kit/ge/geometry_error.h"
#include "kit/ge/interval.h"
#include "kit/rx/shared_array.h"

// The sum of the distances between consecutive points (0 for fewer than two).
template <typename Point>
double qvGeChordLength(const QvArray<Point>& points) {
  double sum = 0.0;
  for (typename QvArray<Point>::size_type i = 1; i < points.length(); ++i)
    sum += points[i].distance(points[i - 1]);
  return sum;
}

// The parameter at `length` along the chords of samples (points with their params), walking
// forwards from the first or backwards from the last; NaN when the chords never pass it (the
// caller gives its bound).
template <typename Point>
double qvGeParamAlongChords(const QvArray<Point>& points, const QvArray<double>& params,
                            double length, bool forward, double& total) {
  using Size = typename QvArray<Point>::size_type;
  const Size n = std::min(points.length(), params.length());
  total = 0.0;
  for (Size k = 1; k < n; ++k) {
    const Size i = forward ? k : n - 1 - k, j = forward ? k - 1 : n - k;  // chord j -> i
    const double before = total;
    total += points[i].distance(points[j]);
    if (total > length)
      return params[j] + (params[i] - params[j]) * (length - before) / (total - before);
  }
  return std::numeric_limits<double>::quiet_NaN();
}

// paramAtLength of a curve over range: forward samples from the datum to the upper bound at
// the approximation tolerance, backward from the lower bound to the datum at 0; past the end
// the upper bound, past the start by more than the tolerance code 5 and the lower bound.
template <typename Curve, typename Point = decltype(std::declval<Curve>().evaluatePoint(0.0))>
double qvGeCurveParamAtLength(const Curve& curve, const QvGeInterval& range, double datum,
                              double length, bool forward, double approxTolerance) {
  QvArray<Point> points;
  QvArray<double> params;
  if (forward)
    curve.samplePoints(datum, range.upperBound(), approxTolerance, points, &params);
  else
    curve.samplePoints(range.lowerBound(), datum, 0.0, points, &params);
  double total = 0.0;
  const double found = qvGeParamAlongChords(points, params, length, forward, total);
  if (found == found) return found;  // not NaN
  if (forward) return range.upperBound();
  if (length > total + approxTolerance) qvGeErrorHandler(eQvInvalidInput);
  return range.lowerBound();
}

// containsPointWithParam of a curve: the parameter from parameterOf under the default
// tolerance, kept whatever the answer; true at a start or end point, else on the curve.
template <typename Curve, typename Point, typename Same>
bool qvGeCurveContainsPoint(const Curve& curve, const Point& point, double& parameter,
                            const QvGeTolerance& tol, Same same) {
  parameter = curve.parameterOf(point, qvGeDefaultTolerance);
  Point end;
  if (curve.hasStartPoint(end) && same(end, point)) return true;
  if (curve.hasEndPoint(end) && same(end, point)) return true;
  if (!curve.isParameterOnCurve(parameter, tol)) return false;
  return same(curve.evaluatePoint(parameter), point);
}
