#include "toolkit/render/detail/spline_curve.h"

#include <cmath>

#include "toolkit/core/geometry.h"
#include "toolkit/core/runtime.h"

namespace {

HctPoint3d combine(double a, const HctPoint3d& p, double b, const HctPoint3d& q) {
  return {a * p.x + b * q.x, a * p.y + b * q.y, a * p.z + b * q.z};
}

double distance(const HctPoint3d& a, const HctPoint3d& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                   (a.z - b.z) * (a.z - b.z));
}

// The blending factor of level r for control value j of the span (de Boor).
double deBoorFactor(const double* knots, int32_t degree, int32_t r, int32_t j, double t) {
  const double low = knots[j], high = knots[j + degree + 1 - r];
  return high > low ? (t - low) / (high - low) : 0.0;
}

// The tridiagonal system of the cubic through the fit points in B-spline form, for the
// control values D0 .. DL (L the last fit index); rows 0 and L are the identity.
struct FitSystem {
  double* lower;
  double* diagonal;
  double* upper;
  double* parameters;
  HctPoint3d* values;  // right-hand sides, then the solution
};

// Centripetal parameters: each step is the square root of the chord to the next point.
void fitParameters(const HctPoint3d* fit, int32_t last, double* parameters) {
  parameters[0] = 0.0;
  for (int32_t i = 1; i <= last; ++i) {
    parameters[i] = parameters[i - 1] + std::sqrt(distance(fit[i - 1], fit[i]));
  }
}

void fitMatrix(FitSystem* s, const HctPoint3d* fit, int32_t last) {
  auto step = [&](int32_t i) {
    return i < 0 || i >= last ? 0.0 : s->parameters[i + 1] - s->parameters[i];
  };
  for (int32_t i = 0; i <= last; ++i) {
    s->lower[i] = s->upper[i] = 0.0;
    s->diagonal[i] = 1.0;
    s->values[i] = fit[i];
    if (i == 0 || i == last) continue;
    const double d2 = step(i - 2), d1 = step(i - 1), d0 = step(i), dn = step(i + 1);
    const double before = d2 + d1 + d0, after = d1 + d0 + dn, across = d1 + d0;
    s->lower[i] = d0 * d0 / before / across;
    s->diagonal[i] = (d0 * (d2 + d1) / before + d1 * (d0 + dn) / after) / across;
    s->upper[i] = d1 * d1 / after / across;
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

void fitEndConditions(FitSystem* s, const HctPoint3d* fit, int32_t last) {
  if (last == 1) {
    s->values[0] = combine(2.0 / 3.0, fit[0], 1.0 / 3.0, fit[1]);
    s->values[1] = combine(1.0 / 3.0, fit[0], 2.0 / 3.0, fit[1]);
    return;
  }
  const double* u = s->parameters;
  s->values[0] = besselControl(fit[0], fit[1], fit[2], u[1] - u[0], u[2] - u[1]);
  s->values[last] = besselControl(fit[last], fit[last - 1], fit[last - 2],
                                  u[last] - u[last - 1], u[last - 1] - u[last - 2]);
}

// Forward elimination without pivoting; false at a zero pivot.
bool fitDecompose(FitSystem* s, int32_t last) {
  for (int32_t i = 1; i <= last; ++i) {
    if (s->diagonal[i - 1] == 0.0) return false;
    s->lower[i] /= s->diagonal[i - 1];
    s->diagonal[i] -= s->lower[i] * s->upper[i - 1];
  }
  return s->diagonal[last] != 0.0;
}

void fitSolve(FitSystem* s, int32_t last) {
  HctPoint3d* v = s->values;
  for (int32_t i = 1; i <= last; ++i) v[i] = combine(1.0, v[i], -s->lower[i], v[i - 1]);
  v[last] = combine(1.0 / s->diagonal[last], v[last], 0.0, v[last]);
  for (int32_t i = last - 1; i >= 0; --i) {
    v[i] = combine(1.0 / s->diagonal[i], v[i], -s->upper[i] / s->diagonal[i], v[i + 1]);
  }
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
  auto* block = static_cast<double*>(hctSysMalloc(sizeof(double) * 4 * n + sizeof(HctPoint3d) * n));
  if (!block) return HctFitResult::NoMemory;
  FitSystem s{block, block + n, block + 2 * n, block + 3 * n,
              reinterpret_cast<HctPoint3d*>(block + 4 * n)};
  fitParameters(fit, last, s.parameters);
  fitMatrix(&s, fit, last);
  fitEndConditions(&s, fit, last);
  bool ok = fitDecompose(&s, last);
  if (ok) {
    fitSolve(&s, last);
    controls[0] = fit[0];
    for (int32_t i = 0; i <= last; ++i) {
      controls[i + 1] = s.values[i];
      ok = ok && hctIsFinitePoint(s.values[i]);
    }
    controls[last + 2] = fit[last];
    int32_t k = 0;
    for (int32_t i = 0; i < 3; ++i) knots[k++] = s.parameters[0];
    for (int32_t i = 0; i <= last; ++i) knots[k++] = s.parameters[i];
    for (int32_t i = 0; i < 3; ++i) knots[k++] = s.parameters[last];
  }
  hctSysFree(block);
  return ok ? HctFitResult::Done : HctFitResult::Failed;
}
