// Real roots of polynomials in one unknown (up to degree 20) and the quadratic solver they
// end in. Coefficients are lowest power first: c[0] + c[1] x + ... + c[n] x^n.
//
// The two tolerances (below the coefficient tolerance a coefficient counts as zero, below the
// value tolerance a polynomial value does) are passed down the recursion as arguments: the
// solvers keep no state of their own and a call may start inside another.
#pragma once

// One root and how many times it repeats; the angle solvers store angles in radians here.
struct PolyRoot {
  double value = 0;
  int multiplicity = 0;
};

inline constexpr int kMaxPolynomialDegree = 20;

struct PolyTolerances {
  double coefficient;
  double value;

  // The tolerances of a monic polynomial whose largest coefficient magnitude is m.
  static PolyTolerances forLargestCoefficient(double m);
};

// The distinct real roots of c[0..degree], ascending, each with its multiplicity, stored in
// roots (room for degree entries); answers their number. Negative answers store nothing
// useful: -1 when every coefficient is negligible (below 1e-8), not finite, or the degree
// drops to 0; -2 when the polynomial trims to a quadratic without real roots; -3 when its
// degree after trimming exceeds 20. A leading coefficient below 0.001 has the coefficients
// reported to the geometry diagnostics before solving.
int solvePolynomial(const double* c, int degree, PolyRoot* roots);

// p(x) and p'(x) of c[0..degree] by Horner's scheme.
void evalPolynomial(const double* c, int degree, double x, double& value, double& derivative);

// Newton's method on c[0..degree] from x0: at most 200 steps, ending when a step is no larger
// than 1e-12 relative to |x0| (absolute below 1e-5). Answers false ("no root") when p'(x)
// is 0 or not finite, an iterate is not finite, or the steps do not settle; then root is
// untouched.
bool newtonRoot(const double* c, int degree, double x0, double& root);

// A root strictly between lo and hi, where p(lo) and p(hi) have opposite signs: Newton from
// the midpoint, then the quarter points, the eighth points and so on (20 starts in all),
// finishing by bisection when none of them lands inside.
double bracketRoot(const double* c, int degree, double lo, double hi);

// a x^2 + b x + c = 0. Answers 2 (roots ascending, doubleRoot 0), 1 (one root; doubleRoot 1
// for a double root, 0 for the linear case), -1 (a and b negligible against the largest
// coefficient, or a coefficient not finite) or -2 (no real root).
int solveQuadratic(double a, double b, double c, double roots[2], int& doubleRoot);
