// Seeded random polynomials built from known real roots, for the root finders' tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "toolkit/solids/geometry/polynomial_solver.h"

struct KnownRootPolynomial {
  std::vector<double> coefficients;  // lowest power first
  std::vector<PolyRoot> roots;       // distinct, ascending
  int degree() const { return static_cast<int>(coefficients.size()) - 1; }
};

// Roots in [-10, 10] at least 0.05 apart, about one in four of them double, and a leading
// coefficient of either sign between 0.5 and 3.
class RandomPolynomials {
 public:
  explicit RandomPolynomials(unsigned seed) : random_(seed) {}

  KnownRootPolynomial make(int degree) {
    KnownRootPolynomial p;
    for (int remaining = degree; remaining > 0;) {
      const int multiplicity = remaining >= 2 && chance(0.25) ? 2 : 1;
      p.roots.push_back({freshRoot(p.roots), multiplicity});
      remaining -= multiplicity;
    }
    std::sort(p.roots.begin(), p.roots.end(),
              [](const PolyRoot& a, const PolyRoot& b) { return a.value < b.value; });
    const double lead = uniform(0.5, 3) * (chance(0.5) ? -1 : 1);
    p.coefficients = {lead};
    for (const PolyRoot& r : p.roots)
      for (int i = 0; i < r.multiplicity; ++i) multiplyByLinear(p.coefficients, r.value);
    return p;
  }

  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
  int integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

 private:
  bool chance(double p) { return uniform(0, 1) < p; }

  double freshRoot(const std::vector<PolyRoot>& taken) {
    for (;;) {
      const double r = uniform(-10, 10);
      if (std::none_of(taken.begin(), taken.end(),
                       [r](const PolyRoot& t) { return std::fabs(t.value - r) < 0.05; }))
        return r;
    }
  }

  // c := c (x - r)
  static void multiplyByLinear(std::vector<double>& c, double r) {
    c.insert(c.begin(), 0.0);
    for (size_t i = 0; i + 1 < c.size(); ++i) c[i] -= r * c[i + 1];
  }

  std::mt19937_64 random_;
};
