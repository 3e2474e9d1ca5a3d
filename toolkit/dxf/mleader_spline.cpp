// The cubic through points with end tangents: chord-length knots and a tridiagonal system whose
// rows interpolate the points and set the end derivatives (or zero curvature where a direction
// is zero).
#include "toolkit/dxf/detail/mleader_spline.h"

#include <cstddef>
#include <utility>

#include "toolkit/core/bspline_basis.h"
#include "toolkit/core/tridiagonal.h"

namespace {

using Row = HctTridiagonalRow;

constexpr double kKnotGap = 1e-9;  // knots nearer than this are one

// The cubic basis function i at u on the knots.
HctBasisValue basis(const std::vector<double>& t, size_t i, double u) {
  return hctBSplineBasis(t.data(), t.size(), i, 3, u, kKnotGap);
}

bool isZero(const HctPoint3d& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 0.0; }

// The row that sets an end, at columns row - 1 to row + 1: the derivative there along
// direction over a third of the end chord (the control point after the start, or before the
// end, that far along it), or, without a direction, zero curvature (the second derivatives of
// the end's three functions at the end's knot).
Row endRow(const std::vector<double>& t, size_t row, bool atStart, const HctPoint3d& direction, double chord) {
  const double k = chord / 3.0;
  const HctPoint3d along{direction.x * k, direction.y * k, direction.z * k};
  if (!isZero(direction)) return atStart ? Row{-1.0, 1.0, 0.0, along} : Row{0.0, -1.0, 1.0, along};
  const double u = atStart ? t.front() : t.back();
  return {basis(t, row - 1, u).second, basis(t, row, u).second, basis(t, row + 1, u).second, {}};
}

}  // namespace

bool hctDxfCubicThroughPoints(const std::vector<HctPoint3d>& points, const HctPoint3d& startDirection,
                              const HctPoint3d& endDirection, HctDxfCubic* cubic) {
  const size_t n = points.size();
  if (n < 2) return false;
  std::vector<double> t(4, 0.0);
  for (size_t j = 1; j < n; ++j) t.push_back(t.back() + hctDistance3d(points[j - 1], points[j]));
  t.insert(t.end(), 3, t.back());
  std::vector<Row> rows(n + 2);
  rows[0].value = points[0];
  rows[1] = endRow(t, 1, true, startDirection, t[4] - t[3]);
  for (size_t j = 1; j + 1 < n; ++j) {
    const double u = t[3 + j];
    rows[j + 1] = {basis(t, j, u).value, basis(t, j + 1, u).value, basis(t, j + 2, u).value, points[j]};
  }
  rows[n] = endRow(t, n, false, endDirection, t[n + 2] - t[n + 1]);
  rows[n + 1].value = points[n - 1];
  if (!hctSolveTridiagonal(rows.data(), rows.size())) return false;
  cubic->knots = std::move(t);
  cubic->controls.clear();
  for (const Row& row : rows) cubic->controls.push_back(row.value);
  return true;
}
