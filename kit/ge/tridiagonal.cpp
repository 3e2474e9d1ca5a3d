/*
 * Solves the system in one forward pass that expresses each unknown through the next, then one
 * backward pass from the last row.
 */
#include "kit/ge/tridiagonal.h"

#include <vector>

#include "kit/rx/raise.h"

void qvGeSolveTridiagonal(const QvArray<double>& band, const QvArray<QvGePoint3d>& rhs,
                          QvArray<QvGePoint3d>& solution) {
  const std::size_t n = rhs.length();
  if (n < 2 || band.length() != 3 * n - 2) qvRaiseInvalidIndex();
  // Row r sits at 3r - 1, 3r and 3r + 1, so row 1 is at 2, 3 and 4. left(0) and right(n - 1) do
  // not exist and must not be read.
  auto diag = [&](std::size_t r) { return band[QvArray<double>::size_type(3 * r)]; };
  auto left = [&](std::size_t r) { return band[QvArray<double>::size_type(3 * r - 1)]; };
  auto right = [&](std::size_t r) { return band[QvArray<double>::size_type(3 * r + 1)]; };
  auto b = [&](std::size_t r) { return rhs[QvArray<QvGePoint3d>::size_type(r)].asVector(); };
  std::vector<double> g(n);
  std::vector<QvGeVector3d> w(n);
  // Each row is reduced to x[r] = w[r] + g[r] x[r + 1].
  g[0] = -right(0) / diag(0);
  w[0] = b(0) / diag(0);
  for (std::size_t r = 1; r + 1 < n; ++r) {
    const double den = diag(r) + left(r) * g[r - 1];
    g[r] = -right(r) / den;
    w[r] = (b(r) - w[r - 1] * left(r)) / den;
  }
  std::vector<QvGeVector3d> x(n);
  x[n - 1] = (b(n - 1) - w[n - 2] * left(n - 1)) / (diag(n - 1) + left(n - 1) * g[n - 2]);
  for (std::size_t r = n - 1; r-- > 0;) x[r] = w[r] + x[r + 1] * g[r];
  QvArray<QvGePoint3d> result;
  result.reserve(QvArray<QvGePoint3d>::size_type(n));
  for (const QvGeVector3d& v : x) result.append({v.x, v.y, v.z});
  solution = result;
}
