// Seeded random NURBS curves for the tests and the oracle comparisons.
#pragma once

#include <algorithm>
#include <random>
#include <vector>

#include "toolkit/solids/geometry/nurbs_curve.h"

// A clamped rational cubic of 4 to 8 control points in [-10, 10]^3, weights in [0.5, 2],
// over [0, L] with L in [0.5, 3] and distinct interior knots at least 0.02 apart.
inline c_NURBSCurve randomRationalCubic(std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0, 1);
  const int n = 4 + static_cast<int>(random() % 5), k = 4;
  const double length = 0.5 + 2.5 * unit(random);
  std::vector<WeightedPoint> points(n);
  for (WeightedPoint& p : points) {
    const double w = 0.5 + 1.5 * unit(random);
    for (int c = 0; c < 3; ++c) p[c] = static_cast<float>(w * (20 * unit(random) - 10));
    p[3] = static_cast<float>(w);
  }
  std::vector<float> knots(n + k, 0.0f);
  for (int i = n; i < n + k; ++i) knots[i] = static_cast<float>(length);
  const int interior = n - k;
  for (int i = 0; i < interior; ++i) {
    knots[k + i] = static_cast<float>(length * (i + 1 + 0.8 * (unit(random) - 0.5)) / (interior + 1));
  }
  return c_NURBSCurve(points.data(), n, knots.data(), n + k);
}

// Inverts the point at t: found gets its parameter; answers the distance between that point
// and the point at found (a large number when found is not a valid parameter).
inline double inversionRoundTripGap(const c_NURBSCurve& curve, double t, double& found) {
  aPoint p, back;
  curve.getPointAt(t, p);
  found = curve.getParameterOf(p);
  if (!curve.paramIsValid(found)) return 1e300;
  curve.getPointAt(found, back);
  return back.distance(p);
}
