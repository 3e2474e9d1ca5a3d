#include "toolkit/render/detail/spline_curve.h"

#include <cmath>

#include "toolkit/core/bspline_basis.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/tridiagonal.h"

namespace {

HctPoint3d combine(double a, const HctPoint3d& p, double b, const HctPoint3d& q) {
  return {a * p.x + b * q.x, a * p.y + b * q.y, a * p.z + b * q.z};
}

// The blending factor of level r for control value j of the span (de Boor).
double deBoorFactor(const double* knots, int32_t degree, int32_t r, int32_t j, double t) {
  const double low = knots[j], high = knots[j + degree + 1 - r];
  return high > low ? (t - low) / (high - low) : 0.0;
}

// The knots of the cubic through the fit points: the centripetal parameters (each step the
// square root of the chord to the next point), the first and the last four times.
void fitKnots(const HctPoint3d* fit, int32_t last, double* knots) {
  for (int32_t i = 0; i < 4; ++i) knots[i] = 0.0;
  for (int32_t i = 1; i <= last; ++i) {
    knots[i + 3] = knots[i + 2] + std::sqrt(hctDistance3d(fit[i - 1], fit[i]));
  }
  for (int32_t i = 1; i < 4; ++i) knots[last + 3 + i] = knots[last + 3];
}

// The rows of C2 interpolation for the control values D0 .. DL between the end points (L the
// last fit index): row i holds the values at fit point i's knot of the cubic basis functions
// of D(i-1), Di and D(i+1); rows 0 and L are the identity.
void fitRows(HctTridiagonalRow* rows, const HctPoint3d* fit, const double* knots, int32_t last) {
  const size_t knotCount = static_cast<size_t>(last) + 7;
  rows[0] = {0.0, 1.0, 0.0, fit[0]};
  rows[last] = {0.0, 1.0, 0.0, fit[last]};
  for (int32_t i = 1; i < last; ++i) {
    double values[4];
    const long span = hctBSplineBasisAt(knots, knotCount, 3, knots[i + 3], values);
    auto basis = [&](int32_t k) { return span >= 0 && k >= span - 3 && k <= span ? values[k - (span - 3)] : 0.0; };
    rows[i] = {basis(i), basis(i + 1), basis(i + 2), fit[i]};
  }
}

// Bessel end condition: the inner control point next to end point p0 from the parabola
// through p0, p1, p2 (parameter steps near to p0 first).
HctPoint3d besselControl(const HctPoint3d& p0, const HctPoint3d& p1, const HctPoint3d& p2,
                         double nearStep, double farStep) {
  const double b = farStep / (nearStep + farStep);
  auto one = [&](double x0, double x1, double x2) {
    const double e = (x1 - b * b * x0 - (1 - b) * (1 - b) * x2) / ((1 - b) * 2 * b);
    return (b * x0 + (1 - b) * e) * 2.0 / 3.0 + x0 / 3.0;
  };
  return {one(p0.x, p1.x, p2.x), one(p0.y, p1.y, p2.y), one(p0.z, p1.z, p2.z)};
}

void fitEndConditions(HctTridiagonalRow* rows, const HctPoint3d* fit, const double* knots, int32_t last) {
  if (last == 1) {
    rows[0].value = combine(2.0 / 3.0, fit[0], 1.0 / 3.0, fit[1]);
    rows[1].value = combine(1.0 / 3.0, fit[0], 2.0 / 3.0, fit[1]);
    return;
  }
  const double* u = knots + 3;  // the fit points' parameters
  rows[0].value = besselControl(fit[0], fit[1], fit[2], u[1] - u[0], u[2] - u[1]);
  rows[last].value = besselControl(fit[last], fit[last - 1], fit[last - 2], u[last] - u[last - 1],
                                   u[last - 1] - u[last - 2]);
}

}  // namespace

void hctSplineDefaultKnots(int32_t degree, int32_t controlCount, double* knots) {
  const int32_t interior = controlCount - degree - 1;
  int32_t k = 0;
  for (int32_t i = 0; i <= degree; ++i) knots[k++] = 0.0;
  for (int32_t i = 1; i <= interior; ++i) {
    knots[k++] = static_cast<double>(i) / (controlCount - degree);
  }
  for (int32_t i = 0; i <= degree; ++i) knots[k++] = 1.0;
}

bool hctSplineKnotsValid(int32_t degree, int32_t controlCount, const double* knots,
                         int32_t knotCount) {
  if (degree < 1 || degree > kHctMaxSplineDegree || controlCount <= degree) return false;
  if (!knots || knotCount != controlCount + degree + 1) return false;
  for (int32_t i = 0; i < knotCount; ++i) {
    if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) return false;
  }
  return true;
}

HctPoint3d hctDeBoor(int32_t degree, const HctPoint3d* controls, const double* knots,
                     double t, int32_t span) {
  HctPoint3d d[kHctMaxSplineDegree + 1];
  for (int32_t j = 0; j <= degree; ++j) d[j] = controls[span - degree + j];
  for (int32_t r = 1; r <= degree; ++r) {
    for (int32_t j = degree; j >= r; --j) {
      const double a = deBoorFactor(knots, degree, r, span - degree + j, t);
      d[j] = combine(1.0 - a, d[j - 1], a, d[j]);
    }
  }
  return d[degree];
}

HctPoint3d hctRationalDeBoor(int32_t degree, const HctPoint3d* controls,
                             const double* weights, const double* knots, double t,
                             int32_t span) {
  HctPoint3d d[kHctMaxSplineDegree + 1];
  double w[kHctMaxSplineDegree + 1];
  for (int32_t j = 0; j <= degree; ++j) {
    w[j] = weights[span - degree + j];
    d[j] = combine(w[j], controls[span - degree + j], 0.0, controls[0]);
  }
  for (int32_t r = 1; r <= degree; ++r) {
    for (int32_t j = degree; j >= r; --j) {
      const double a = deBoorFactor(knots, degree, r, span - degree + j, t);
      d[j] = combine(1.0 - a, d[j - 1], a, d[j]);
      w[j] = (1.0 - a) * w[j - 1] + a * w[j];
    }
  }
  const double weight = w[degree];
  return {d[degree].x / weight, d[degree].y / weight, d[degree].z / weight};
}

int32_t hctDropRepeatedPoints(HctPoint3d* points, int32_t count) {
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    const HctPoint3d& p = points[i];
    if (kept > 0) {
      const HctPoint3d& q = points[kept - 1];
      if (p.x == q.x && p.y == q.y && p.z == q.z) continue;
    }
    points[kept++] = p;
  }
  return kept;
}

HctFitResult hctFitSplineThroughPoints(const HctPoint3d* fit, int32_t fitCount,
                                       HctPoint3d* controls, double* knots) {
  if (fitCount < 2) return HctFitResult::Failed;
  const int32_t last = fitCount - 1;
  const size_t n = static_cast<size_t>(fitCount);
  auto* rows = static_cast<HctTridiagonalRow*>(hctSysMalloc(sizeof(HctTridiagonalRow) * n));
  if (!rows) return HctFitResult::NoMemory;
  fitKnots(fit, last, knots);
  fitRows(rows, fit, knots, last);
  fitEndConditions(rows, fit, knots, last);
  const bool ok = hctSolveTridiagonal(rows, n);
  if (ok) {
    controls[0] = fit[0];
    for (int32_t i = 0; i <= last; ++i) controls[i + 1] = rows[i].value;
    controls[last + 2] = fit[last];
  }
  hctSysFree(rows);
  return ok ? HctFitResult::Done : HctFitResult::Failed;
}
