// Polynomials held as coefficient lists, the constant first (element i multiplies x^i), with
// their sums, products and derivatives, and the real roots of polynomials up to degree four by
// closed formulas. Routines that write a polynomial or a root list resize the caller's list.
#pragma once

#include "kit/rx/shared_array.h"

using QvGePolynomial = QvArray<double>;

// The sum of c[i] x^i, the powers accumulated term by term.
double qvPolyEvaluate(const QvGePolynomial& c, double x);
// result = a + b, as long as the longer operand.
void qvPolyAdd(QvGePolynomial& result, const QvGePolynomial& a, const QvGePolynomial& b);
// result = a b (|a| + |b| - 1 coefficients); empty when either operand is.
void qvPolyMultiply(QvGePolynomial& result, const QvGePolynomial& a, const QvGePolynomial& b);
// result = c' (one coefficient fewer; empty for a constant or an empty list).
void qvPolyDerivative(const QvGePolynomial& c, QvGePolynomial& result);
// Drops highest-power coefficients while their magnitude is below tolerance (may empty c).
void qvPolyTrimLeading(QvGePolynomial& c, double tolerance);
// Divides every coefficient by the highest-power one (no test for 0).
void qvPolyMakeMonic(QvGePolynomial& c);
// The largest |c[i]| for i >= 1; 0 for fewer than two coefficients.
double qvPolyLargestCoefficient(const QvGePolynomial& c);
// The real roots of a polynomial of 2 to 5 coefficients, in the order the solvers below give
// them, repeated roots not merged; no roots for any other length.
void qvPolyRealRoots(const QvGePolynomial& c, QvArray<double>& roots);

// The real roots of x^2 + a x + b (a discriminant within 1e-10 of 0 gives one root), of
// x^3 + a x^2 + b x + c, of x^4 + a x^3 + b x^2 + c x + d and of y^4 + p y^2 + q y + r, written
// to roots (room for four); each returns the count.
int qvSolveMonicQuadratic(double a, double b, double roots[4]);
int qvSolveMonicCubic(double a, double b, double c, double roots[4]);
int qvSolveMonicQuartic(double a, double b, double c, double d, double roots[4]);
int qvSolveDepressedQuartic(double p, double q, double r, double roots[4]);

// The roots of a x^2 + b x + c. a != 0: a positive discriminant gives q / a and c / q with
// q = -(b + sign(b) sqrt(b^2 - 4ac)) / 2 and returns 2; a zero one the double root -b / 2a in
// both, 1; a negative one 0 with the real and imaginary parts of the complex pair. a = 0:
// -c / b and -1, or -2 when b = 0 as well (-3 when c is 0 too: every x solves it).
int qvSolveQuadratic(double& root1, double& root2, double a, double b, double c);
// The same roots with the arguments in the order of the equation: r[0] and r[1] as root1 and
// root2 above, except that the imaginary part of a complex pair carries the sign of a
// (sqrt(-disc) / 2a).
int qvGeSolveQuadratic(double a, double b, double c, double r[2]);
