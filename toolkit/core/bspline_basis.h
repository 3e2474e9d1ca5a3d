// The basis functions of B-spline curves, evaluated one at a time from their knots.
#pragma once

#include <cstddef>

// A basis function's value at a parameter and its first two derivatives there.
struct HctBasisValue {
  double value, first, second;
};

// Basis function i of the given degree at u, over knots[0 .. knotCount) (i + degree + 1 must
// be below knotCount), by the recursion on degree, differentiated term by term. Degree 0 is
// 1 on [knots[i], knots[i + 1]), and at the last knot also on the last span that is not
// empty; elsewhere 0. A term whose knot gap is at most knotTolerance counts as 0 (a tolerance
// of 0 drops only the terms of equal knots).
HctBasisValue hctBSplineBasis(const double* knots, size_t knotCount, size_t i, int degree, double u,
                              double knotTolerance);
