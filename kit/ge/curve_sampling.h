// Walks shared by the 2D and 3D curve bases: the sum of the chords of a run of sample points
// and the parameter at an arc length along them.
#pragma once

#include <limits>

#include "kit/ge/geometry_error.h"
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
    if (total > length) return params[j] + (params[i] - params[j]) * (length - before) / (total - before);
  }
  return std::numeric_limits<double>::quiet_NaN();
}
