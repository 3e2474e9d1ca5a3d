/*
 * Turns NURBS curves and ellipse arcs into line strips on a device. Both end in the array form of
 * glDrawNURBSCurve, which checks the knots, divides the weights out of the control points, and
 * steps the parameter evenly from the first knot to the last. Each step evaluates the rational
 * basis and sums the control points with it. The arrays are checked before the strip is begun, so
 * a rejected curve sends no calls to begin or end.
 */
#include "toolkit/solids/draw/nurbs_sampler.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "toolkit/solids/draw/gl_device.h"
#include "toolkit/solids/geometry/nurbs_conic_arc.h"
#include "toolkit/solids/geometry/point_vector.h"

namespace {

// How close to the last knot a step may come before it lands on it.
constexpr double kLastKnotSlack = 1e-12;
// Segments a strip is cut at (the device's vertex budget ends it long before).
constexpr int64_t kMaxSegments = 1 << 30;

// With 5 control points and hint 10, order 3 gives 4 * 10 / 2 = 20 segments and order 4 gives 40;
// order 4 with hint 0 gives 16. The 64-bit products cannot overflow before the cut at
// kMaxSegments.
int64_t segmentCount(int order, int64_t n, int64_t hint) {
  int64_t s = 0;
  if (order == 3) s = hint > 0 ? (n - 1) * hint / 2 : 3 * (n - 1);
  else if (order > 3 && hint != 0) s = hint * (n - 1);
  else s = order * (n - 1);
  if (s < 0) return 0;
  return s > kMaxSegments ? kMaxSegments : s;
}

// Equal neighbours pass, since repeated knots are normal at a curve's ends.
bool usableKnots(const float* knots, int count) {
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) return false;
  }
  return true;
}

// Cartesian control points and weights; false for a zero or non-finite value.
bool dehomogenise(const float* controlPoints, int n, std::vector<double>& xyz,
                  std::vector<double>& weights) {
  for (int i = 0; i < n; ++i) {
    const float* p = controlPoints + 4 * i;
    const double w = p[3];
    if (w == 0 || !std::isfinite(w)) return false;
    weights[i] = w;
    for (int axis = 0; axis < 3; ++axis) {
      xyz[3 * i + axis] = p[axis] / w;
      if (!std::isfinite(xyz[3 * i + axis])) return false;
    }
  }
  return true;
}

// The vertex at t; false where no basis function acts (or memory runs out).
bool pointAt(double t, int order, int n, const float* knots, const std::vector<double>& xyz,
             const std::vector<double>& weights, std::vector<double>& basis, double out[3]) {
  if (glRationalBasis(order, t, n, knots, weights.data(), basis.data()) != 0) return false;
  double sum = 0;
  out[0] = out[1] = out[2] = 0;
  for (int i = 0; i < n; ++i) {
    sum += basis[i];
    for (int axis = 0; axis < 3; ++axis) out[axis] += basis[i] * xyz[3 * i + axis];
  }
  // The basis values add up to 1 where some function acts and to 0 where none does, so a zero sum
  // marks a parameter without a point.
  return sum != 0 && std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]);
}

}  // namespace

int glRationalBasis(int order, double t, int n, const float* knots, const double* weights,
                    double* out) {
  std::vector<double> N;
  try {
    N.assign(static_cast<size_t>(n) + order, 0.0);
  } catch (const std::bad_alloc&) {
    return 1;
  }
  const int last = n + order - 1;  // index of the last knot
  // Spans are half open, so t falls in at most one of them and an empty span between equal knots
  // never holds it.
  for (int j = 0; j + 1 <= last; ++j) N[j] = (knots[j] <= t && t < knots[j + 1]) ? 1.0 : 0.0;
  for (int m = 2; m <= order; ++m) {
    for (int j = 0; j <= n + order - 1 - m; ++j) {
      double value = 0;
      // A nonzero N[j] means its knots span some length, so the tests also prevent division by
      // zero at repeated knots. Going upward, N[j + 1] still holds the lower order when N[j] is
      // overwritten.
      if (N[j] != 0) value += N[j] * (t - knots[j]) / (knots[j + m - 1] - knots[j]);
      if (N[j + 1] != 0) value += N[j + 1] * (knots[j + m] - t) / (knots[j + m] - knots[j + 1]);
      N[j] = value;
    }
  }
  // The half-open spans leave out the last knot; the last control point takes it, and without this
  // the strip would lack its final vertex.
  if (t == knots[last]) N[n - 1] = 1;
  double c = 0;
  for (int j = 0; j < n; ++j) c += N[j] * weights[j];
  for (int j = 0; j < n; ++j) out[j] = c != 0 ? N[j] * weights[j] / c : 0.0;
  return 0;
}

void glDrawNURBSCurve(GL_Device& device, int knotCount, const float* knots, int /*stride*/,
                      const float* controlPoints, int order) {
  if (!knots || !controlPoints || order < 1 || knotCount <= order) return;
  if (!usableKnots(knots, knotCount)) return;
  const int n = knotCount - order;
  std::vector<double> xyz, weights, basis;
  try {
    xyz.resize(3 * static_cast<size_t>(n));
    weights.resize(n);
    basis.resize(n);
  } catch (const std::bad_alloc&) {
    return;
  }
  if (!dehomogenise(controlPoints, n, xyz, weights)) return;
  const double a = knots[0], b = knots[knotCount - 1];
  const int64_t s = a < b ? segmentCount(order, n, device.segmentsHint()) : 0;
  const double d = s > 0 ? (b - a) / static_cast<double>(s) : 0;
  device.begin(kGlLineStrip);
  for (int64_t k = 0; k <= s && !device.exhausted(); ++k) {
    // Computed from k rather than added up, so rounding errors do not accumulate along the strip.
    double t = a + static_cast<double>(k) * d;
    if (k == s || t + d > b + kLastKnotSlack) t = b;
    if (s == 0) t = a;
    double p[3];
    if (pointAt(t, order, n, knots, xyz, weights, basis, p)) device.vertex(p[0], p[1], p[2]);
    if (t == b) break;
  }
  device.end();
}

void glDrawNURBSCurve(GL_Device& device, const c_NURBSCurve& curve) {
  if (curve.empty()) return;
  glDrawNURBSCurve(device, curve.knotCount(), curve.knots(), 4, curve.controlPoints()->data(),
                   curve.order());
}

void glDrawEllipseArc(GL_Device& device, const c_Ellipse& ellipse, double start, double end) {
  // An arc from 3 pi / 2 to pi / 2 ends at 5 pi / 2 and so runs half a turn through angle zero.
  // Equal angles give a full turn.
  if (end <= start) end += kSolidTwoPi;
  const c_NURBSConicArc arc(ellipse, start, end);
  glDrawNURBSCurve(device, arc);
}
