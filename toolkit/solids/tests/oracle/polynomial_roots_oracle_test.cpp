// The polynomial root finder checked against Open CASCADE's closed-form quartic roots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <math_DirectPolynomialRoots.hxx>
#include <vector>

#include "toolkit/solids/geometry/geometry_diagnostics.h"
#include "toolkit/solids/geometry/polynomial_solver.h"
#include "toolkit/solids/tests/random_polynomials.h"
#include "toolkit/solids/tests/sat_test_support.h"

namespace {

// Open CASCADE's real roots of c[0] + ... + c[4] x^4, ascending, a repeated root once.
std::vector<double> occtQuarticRoots(const double* c) {
  math_DirectPolynomialRoots roots(c[4], c[3], c[2], c[1], c[0]);
  EXPECT_TRUE(roots.IsDone());
  std::vector<double> values;
  for (int i = 1; i <= roots.NbSolutions(); ++i) values.push_back(roots.Value(i));
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end(),
                           [](double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a)); }),
               values.end());
  return values;
}

TEST(PolynomialRootsOracleTest, RandomQuarticsHaveOpenCascadesRealRoots) {
  RecordedDiagnostics diagnostics;  // small leading coefficients are reported
  GeometryDiagnosticsScope scope(diagnostics);
  RandomPolynomials random(20261214);
  int withRoots = 0;
  for (int n = 0; n < 500; ++n) {
    SCOPED_TRACE(n);
    double c[5];
    for (double& x : c) x = random.uniform(-10, 10);
    const std::vector<double> theirs = occtQuarticRoots(c);
    PolyRoot mine[4];
    const int count = std::max(0, solvePolynomial(c, 4, mine));
    ASSERT_EQ(count, static_cast<int>(theirs.size()));
    for (int i = 0; i < count; ++i)
      EXPECT_NEAR(mine[i].value, theirs[static_cast<size_t>(i)], 1e-9 * std::max(1.0, std::fabs(theirs[static_cast<size_t>(i)])));
    withRoots += count > 0;
  }
  EXPECT_GT(withRoots, 100);  // the sample is not all root-free
}

}  // namespace
