// Seeded random and hand-made NURBS surfaces for the tests and the oracle comparisons.
#pragma once

#include <random>
#include <vector>

#include "toolkit/solids/geometry/nurbs_surface.h"

// A clamped knot vector of n + 4 values over [0, length] for a cubic direction of n control
// points, its interior knots distinct and at least 0.02 times the length apart.
inline std::vector<float> surfaceRandomCubicKnots(std::mt19937& random, int n, double length) {
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<float> knots(n + 4, 0.0f);
  for (int i = n; i < n + 4; ++i) knots[i] = static_cast<float>(length);
  const int interior = n - 4;
  for (int i = 0; i < interior; ++i) {
    knots[4 + i] = static_cast<float>(length * (i + 1 + 0.8 * (unit(random) - 0.5)) / (interior + 1));
  }
  return knots;
}

// A rational bicubic of 4 to 7 control points a side: a wavy sheet over [-10, 10]^2 (heights
// in [-3, 3], so that points have one nearest foot), weights in [0.5, 2], ranges [0, L] with
// L in [0.5, 3].
inline c_NURBSSurface surfaceRandomRationalBicubic(std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0, 1);
  const int nU = 4 + static_cast<int>(random() % 4), nV = 4 + static_cast<int>(random() % 4);
  std::vector<WeightedPoint> points(static_cast<size_t>(nU) * nV);
  for (int j = 0; j < nV; ++j) {
    for (int i = 0; i < nU; ++i) {
      const double w = 0.5 + 1.5 * unit(random);
      const double x = -10 + 20.0 * i / (nU - 1) + unit(random) - 0.5;
      const double y = -10 + 20.0 * j / (nV - 1) + unit(random) - 0.5;
      const double z = 6 * unit(random) - 3;
      points[i + j * nU] = aPoint(x, y, z).toHomogeneous(w);
    }
  }
  const std::vector<float> uKnots = surfaceRandomCubicKnots(random, nU, 0.5 + 2.5 * unit(random));
  const std::vector<float> vKnots = surfaceRandomCubicKnots(random, nV, 0.5 + 2.5 * unit(random));
  return c_NURBSSurface(points.data(), nU, nV, uKnots.data(), nU + 4, vKnots.data(), nV + 4);
}

// The bilinear patch through four corners (orders 2 and 2, knots 0 0 1 1, weights 1):
// corners[0] at (0, 0), [1] at (1, 0), [2] at (0, 1), [3] at (1, 1).
inline c_NURBSSurface surfaceBilinearPatch(const aPoint (&corners)[4]) {
  WeightedPoint points[4];
  for (int i = 0; i < 4; ++i) points[i] = corners[i].toHomogeneous(1);
  const float knots[4] = {0, 0, 1, 1};
  return c_NURBSSurface(points, 2, 2, knots, 4, knots, 4);
}
