// The polynomial and angle solvers as the old-style routines use them: roots as values.
#pragma once

struct GlQuadraticRoots {
  int count = 0;  // 0 to 2, ascending
  double value[2] = {0, 0};
  bool doubleRoot = false;
};

struct GlRoot {
  double value = 0;
  int multiplicity = 1;
};

// Distinct real roots or angles, at most four.
struct GlRoots {
  int count = 0;
  GlRoot root[4];
};

// Roots of a x² + b x + c (none for the degenerate and the negative-discriminant answers).
GlQuadraticRoots glSolveQuadratic(double a, double b, double c);
// Angles θ of the quartic in tan(θ/2) with coefficients c[0..4], lowest first; `unsignedPass`
// keeps the signs of the odd coefficients in the second pass (the circle-hyperbola quartic).
GlRoots glSolveAngleQuartic(const double c[5], bool unsignedPass);
// Real roots of the polynomial c[0..degree] (degree at most 4), ascending.
GlRoots glSolvePolynomial(const double* c, int degree);
