// Parameter inversion of a NURBS curve: the parameter of the curve's point nearest to a given
// point, by Newton's method from the best of a row of samples.
#include <cmath>
#include <string>

#include "toolkit/solids/geometry/geometry_diagnostics.h"
#include "toolkit/solids/geometry/nurbs_curve.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

namespace {

constexpr int kNewtonIterations = 500;
constexpr int kSampleCounts[] = {100, 155, 210};

// Brings m back into [lo, hi]: a closed curve wraps around, an open one stops at the end.
double keepInDomain(double m, double lo, double hi, bool closed) {
  const double range = hi - lo;
  if (m < lo) {
    if (!closed || !(range > 0)) return lo;
    double x = std::fmod(lo - m, range);
    if (x == 0) x = range;
    return hi - x;
  }
  if (m > hi) {
    if (!closed || !(range > 0)) return hi;
    double x = std::fmod(m - hi, range);
    if (x == 0) x = range;
    return x + lo;
  }
  return m;
}

}  // namespace

double c_NURBSCurve::closestSampleParameter(const aPoint& p, int count) const {
  const double t0 = minParam();
  if (count <= 0) return t0;
  const double step = (maxParam() - t0) / count;
  double best = t0, bestDistance = 0;
  for (int i = 0; i <= count; ++i) {
    const double t = t0 + i * step;
    aPoint q;
    getPointAt(t, q);
    const double distance = q.squaredDistance(p);
    if (i == 0 || distance < bestDistance) best = t, bestDistance = distance;
  }
  return best;
}

int c_NURBSCurve::try_getParameterOf(const aPoint& p, int count, double& t) const {
  if (empty()) return kNoBasis;
  t = closestSampleParameter(p, count);
  const double lo = minParam(), hi = maxParam();
  aPoint first, last;
  controlPoint(0, first);
  controlPoint(controlPointCount() - 1, last);
  const bool closed = first.equals(last);
  const double unitTol = solidTolerances().unit;
  for (int iteration = 0; iteration < kNewtonIterations; ++iteration) {
    aPoint C[3];
    if (!derivativePoints(t, 2, C)) return kNoBasis;  // a parameter that no longer evaluates
    if (C[0].equals(p)) return kInverted;
    const aVector v = C[0] - p, d1(C[1]), d2(C[2]);
    const double f = dot(d1, v), e = d1.length(), d = v.length();
    if (d * e < unitTol) return kDegenerateDistance;
    if (std::fabs(f) / (d * e) <= 1e-10) return kPerpendicular;
    const double g = dot(d2, v) + e * e;
    if (std::fabs(g) < unitTol) return kFlatCurvature;
    const double m = keepInDomain(t - f / g, lo, hi, closed);
    if (!std::isfinite(m)) return kNoBasis;
    if (std::fabs(m - t) * e <= 1e-8) return kStepConverged;
    t = m;
  }
  return kIterationsExhausted;
}

double c_NURBSCurve::getParameterOf(const aPoint& p) const {
  const double top = maxParam();
  const double scale = top < 1 ? 1.0 : std::trunc(top + 1);
  for (int count : kSampleCounts) {
    double t = 0;
    const int code = try_getParameterOf(p, count, t);
    switch (code) {
      case kInverted:
      case kPerpendicular:
      case kStepConverged: return t;
      case kIterationsExhausted: continue;
      case kNoBasis: return 10 * scale;
      case kDegenerateDistance: return 20 * scale;
      case kFlatCurvature: return 30 * scale;
      default:
        reportGeometryError("Undefined return code from try_getParameterOf: " + std::to_string(code));
        return 40 * scale;
    }
  }
  return 50 * scale;
}
