// The cubic through points with end tangents: chord-length knots and a tridiagonal system whose
// rows interpolate the points and set the end derivatives (or zero curvature where a direction
// is zero).
#include "toolkit/dxf/detail/mleader_spline.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace {

constexpr double kKnotGap = 1e-9;  // knots nearer than this are one

double ratio(double numerator, double gap) { return std::fabs(gap) <= kKnotGap ? 0.0 : numerator / gap; }

// The cubic basis function i at u and its first two derivatives, by the recursion on degree.
struct Basis {
  double value, first, second;
};

Basis basis(const std::vector<double>& t, size_t i, int degree, double u) {
  if (degree == 0) {
    const bool inSpan = (t[i] <= u && u < t[i + 1]) || (u == t[i + 1] && u == t.back() && t[i] < t[i + 1]);
    return {inSpan ? 1.0 : 0.0, 0.0, 0.0};
  }
  const Basis a = basis(t, i, degree - 1, u), b = basis(t, i + 1, degree - 1, u);
  const double left = ratio(1.0, t[i + degree] - t[i]), right = ratio(1.0, t[i + degree + 1] - t[i + 1]);
  const double p = degree;
  return {(u - t[i]) * left * a.value + (t[i + degree + 1] - u) * right * b.value,
          p * (left * a.value - right * b.value), p * (left * a.first - right * b.first)};
}

HctPoint3d scaled(const HctPoint3d& p, double k) { return {p.x * k, p.y * k, p.z * k}; }
HctPoint3d sum(const HctPoint3d& a, const HctPoint3d& b, double k) {
  return {a.x + k * b.x, a.y + k * b.y, a.z + k * b.z};
}
bool isZero(const HctPoint3d& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 0.0; }

// One row of the system: entries at columns row - 1, row and row + 1, and its right side.
struct Row {
  double lower = 0.0, diagonal = 1.0, upper = 0.0;
  HctPoint3d value{};
};

// The row that sets an end, at columns row - 1 to row + 1: the derivative there along
// direction over a third of the end chord (the control point after the start, or before the
// end, that far along it), or, without a direction, zero curvature (the second derivatives of
// the end's three functions at the end's knot).
Row endRow(const std::vector<double>& t, size_t row, bool atStart, const HctPoint3d& direction, double chord) {
  const HctPoint3d along = scaled(direction, chord / 3.0);
  if (!isZero(direction)) return atStart ? Row{-1.0, 1.0, 0.0, along} : Row{0.0, -1.0, 1.0, along};
  const double u = atStart ? t.front() : t.back();
  return {basis(t, row - 1, 3, u).second, basis(t, row, 3, u).second, basis(t, row + 1, 3, u).second, {}};
}

// Forward elimination and back substitution without pivoting; false at a zero pivot or a
// result not finite.
bool solve(std::vector<Row>& rows, std::vector<HctPoint3d>* out) {
  const size_t n = rows.size();
  for (size_t i = 1; i < n; ++i) {
    if (rows[i - 1].diagonal == 0.0) return false;
    const double m = rows[i].lower / rows[i - 1].diagonal;
    rows[i].diagonal -= m * rows[i - 1].upper;
    rows[i].value = sum(rows[i].value, rows[i - 1].value, -m);
  }
  out->assign(n, {});
  for (size_t i = n; i-- > 0;) {
    if (rows[i].diagonal == 0.0) return false;
    const HctPoint3d next = i + 1 < n ? (*out)[i + 1] : HctPoint3d{};
    (*out)[i] = scaled(sum(rows[i].value, next, -rows[i].upper), 1.0 / rows[i].diagonal);
    if (!hctIsFinitePoint((*out)[i])) return false;
  }
  return true;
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
    rows[j + 1] = {basis(t, j, 3, u).value, basis(t, j + 1, 3, u).value, basis(t, j + 2, 3, u).value, points[j]};
  }
  rows[n] = endRow(t, n, false, endDirection, t[n + 2] - t[n + 1]);
  rows[n + 1].value = points[n - 1];
  std::vector<HctPoint3d> controls;
  if (!solve(rows, &controls)) return false;
  cubic->knots = std::move(t);
  cubic->controls = std::move(controls);
  return true;
}
