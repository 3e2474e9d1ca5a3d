// Stand-in solvers for the old-style routines, used until the library's polynomial solvers are merged.
#include "toolkit/solids/geometry/glent_solver_bridge.h"

#include <algorithm>
#include <cmath>
#include <complex>

GlQuadraticRoots glSolveQuadratic(double a, double b, double c) {
  GlQuadraticRoots r;
  const double f = std::max({std::fabs(a), std::fabs(b), std::fabs(c)});
  const double tol = f * 1e-6;
  // Coefficients are judged against the largest one, so a tiny a makes the equation linear before
  // anything is divided by 2a: 0, 2, -6 gives the single root 3.
  if (std::fabs(a) < tol) {
    if (std::fabs(b) < tol) return r;
    r.count = 1;
    r.value[0] = -c / b;
    return r;
  }
  const double d = b * b - 4 * a * c;
  if (std::fabs(d) < f * 1e-8) {
    r.count = 1;
    r.value[0] = -b / (2 * a);
    r.doubleRoot = true;
    return r;
  }
  if (d < 0) return r;
  r.count = 2;
  r.value[0] = (-b - std::sqrt(d)) / (2 * a);
  r.value[1] = (std::sqrt(d) - b) / (2 * a);
  // With a negative a the first formula gives the larger root: -x² + 3x - 2 yields 2, then 1, and
  // the swap restores ascending order.
  if (r.value[0] > r.value[1]) std::swap(r.value[0], r.value[1]);
  return r;
}

GlRoots glSolvePolynomial(const double* c, int n) {
  GlRoots out;
  double m = 0;
  for (int i = 0; i <= n; ++i) m = std::max(m, std::fabs(c[i]));
  if (m < 1e-8) return out;
  while (n > 0 && std::fabs(c[n]) < m * 1e-6) --n;
  if (n <= 0) return out;
  std::complex<double> z[4];
  // Durand-Kerner iteration: the roots are refined together from distinct complex starting values.
  // They must differ because each correction divides by the differences between estimates. The
  // array limits the degree to 4.
  for (int i = 0; i < n; ++i) z[i] = std::pow(std::complex<double>(0.4, 0.9), i);
  auto p = [&](std::complex<double> x) {
    std::complex<double> v = c[n];
    for (int i = n - 1; i >= 0; --i) v = v * x + c[i];
    return v / c[n];
  };
  for (int it = 0; it < 500; ++it) {
    for (int i = 0; i < n; ++i) {
      std::complex<double> den = 1;
      for (int j = 0; j < n; ++j) if (j != i) den *= z[i] - z[j];
      z[i] -= p(z[i]) / den;
    }
  }
  double re[4];
  int k = 0;
  for (int i = 0; i < n; ++i) if (std::fabs(z[i].imag()) < 1e-6 * (1 + std::abs(z[i]))) re[k++] = z[i].real();
  // Sorting puts near-equal roots side by side, so comparing with the last kept one is enough to
  // merge them and count the multiplicity.
  std::sort(re, re + k);
  for (int i = 0; i < k; ++i) {
    if (out.count > 0 && std::fabs(out.root[out.count - 1].value - re[i]) < 1e-6) {
      out.root[out.count - 1].multiplicity++;
      continue;
    }
    out.root[out.count++] = {re[i], 1};
  }
  return out;
}

GlRoots glSolveAngleQuartic(const double c[5], bool unsignedPass) {
  GlRoots out;
  auto add = [&](const GlRoots& r, double offset) {
    for (int i = 0; i < r.count; ++i) {
      double t = r.root[i].value;
      // Keeping only |t| up to 1 limits a pass to angles within a quarter turn of its offset. With
      // offset pi, t = 0.5 gives 0.927 + 3.142 = 4.069, wrapped to -2.214.
      if (std::fabs(t) > 1) continue;
      double a = 2 * std::atan(t) + offset;
      if (a > M_PI) a -= 2 * M_PI;
      bool dup = false;
      // A quarter-turn angle can come from both passes, as t = 1 with offset 0 and t = -1 with
      // offset pi, so it is kept once.
      for (int j = 0; j < out.count; ++j) dup |= std::fabs(out.root[j].value - a) < 1e-5;
      if (!dup && out.count < 4) out.root[out.count++] = {a, r.root[i].multiplicity};
    }
  };
  add(glSolvePolynomial(c, 4), 0);
  double d[5] = {c[4], unsignedPass ? c[1] : -c[1], c[2], unsignedPass ? c[3] : -c[3], c[0]};
  add(glSolvePolynomial(d, 4), M_PI);
  return out;
}
