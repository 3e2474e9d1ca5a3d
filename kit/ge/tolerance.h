// The tolerance pair every geometric comparison takes: equalVector for vector lengths,
// components of unit vectors and matrix elements, equalPoint for distances between points and
// from curves and surfaces.
#pragma once

struct QvGeTolerance {
  double equalVector = 1e-10;
  double equalPoint = 1e-10;
};

// What callers without a tolerance of their own pass.
inline constexpr QvGeTolerance qvGeDefaultTolerance{1e-10, 1e-10};
// For comparisons that must be exact.
inline constexpr QvGeTolerance qvGeZeroTolerance{0.0, 0.0};
