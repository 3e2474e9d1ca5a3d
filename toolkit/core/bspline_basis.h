// The basis functions of B-spline curves, evaluated from their knots: one at a time with its
// derivatives, or all those of a span at once.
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

// The most degree hctBSplineBasisAt evaluates.
inline constexpr int kHctMostBasisDegree = 7;

// The degree + 1 basis functions that may be non-zero at u, those of the span holding u, by
// the triangle of the recursion (each value once): writes values[0 .. degree] for functions
// span - degree .. span and answers span. The span is the one whose knots hold u in
// [knots[span], knots[span + 1]), at the last knot the last span that is not empty; the values
// are those hctBSplineBasis gives with a tolerance of 0. Answers -1, values 0, when no such
// span has degree knots on each side (u outside the knots or not a number, every span empty);
// answers -1, writing nothing, for a degree outside 0 .. kHctMostBasisDegree.
long hctBSplineBasisAt(const double* knots, size_t knotCount, int degree, double u, double* values);
