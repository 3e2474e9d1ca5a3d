// The knot-span search and the B-spline basis functions with their derivatives, as the
// NURBS curves and surfaces evaluate them.
#pragma once

#include <vector>

#include "kit/ge/knot_vector.h"

// The span k with knot[k] <= u < knot[k + 1] among the spans of a spline of the degree;
// u within 1e-6 of the last valid knot (or of knot[degree]) is taken as that knot, and the
// last valid knot answers the last span. -1 when u lies outside, is not a number, or the
// knots hold no span for the degree (fewer than 2 degree + 2 knots).
int qvGeFindKnotSpan(double u, const QvGeKnotVector& knots, int degree);

// The degree + 1 non-zero basis functions of the span at u (the triangular scheme). Knot
// indices are checked (28 for a span the knots do not hold).
void qvGeBasisValues(int span, double u, int degree, const QvGeKnotVector& knots,
                     std::vector<double>& values);

// The non-zero basis functions and their derivatives up to order (at most degree) at u:
// derivatives[k][j] is the k-th derivative of the j-th function. The span, or -1 (nothing
// written) when u lies outside the knots.
int qvGeBasisDerivatives(const QvGeKnotVector& knots, int degree, double u, int order,
                         std::vector<std::vector<double>>& derivatives);
