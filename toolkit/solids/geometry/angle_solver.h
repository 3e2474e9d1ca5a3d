// Angle equations: a quadratic or quartic in t = tan(theta / 2) solved for the angles theta
// in (-pi, pi]. Each solver runs two passes: the polynomial as given finds the angles with
// |t| <= 1, the polynomial of the angle shifted by pi (constant and leading coefficients
// exchanged) the others. Angles closer than 1e-5 to one already found are dropped.
#pragma once

#include "toolkit/solids/geometry/polynomial_solver.h"

// Flags summed into a negative answer of solveAngleQuadratic when a pass degenerates to a
// constant: no solution (pass 1, pass 2) or every angle a solution (pass 1, pass 2).
inline constexpr int kAngleNoSolution = -1, kAngleNoSolutionShifted = -2;
inline constexpr int kAngleEverySolution = -4, kAngleEverySolutionShifted = -8;

// a t^2 + b t + c = 0; angles stored in angles (room for 4). Answers the number of angles
// (two are put in ascending order), or the sum of the flags of the degenerate passes. All
// coefficients zero answers every angle in both passes; a coefficient that is not finite
// answers no solution in both.
int solveAngleQuadratic(double a, double b, double c, PolyRoot* angles);

// The quartic c[0..4] in t; the shifted pass also negates the coefficients of t and t^3.
// Answers the number of angles (at most 4, stored in angles).
int solveAngleQuartic(const double* c, PolyRoot* angles);
// As solveAngleQuartic, but the shifted pass keeps the signs of the coefficients of t and t^3.
int solveAngleQuarticUnsigned(const double* c, PolyRoot* angles);
