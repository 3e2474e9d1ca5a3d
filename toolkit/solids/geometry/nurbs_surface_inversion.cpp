// Parameter inversion of a NURBS surface: the parameters of the surface's point nearest to a
// given point, by a two-dimensional Newton iteration from the best point of a sample grid,
// and what is built on it (normals, iso-curves through a point).
#include <algorithm>
#include <cmath>
#include <string>

#include "toolkit/solids/geometry/geometry_diagnostics.h"
#include "toolkit/solids/geometry/nurbs_surface.h"

namespace {

// Indices of the derivatives in surfaceDerivatives' output.
constexpr int kSu = 3, kSv = 1, kSuu = 6, kSuv = 4, kSvv = 2;

// |a . b| / (|a| |b|); 0 when either vector has no length (a degenerate direction puts no
// condition on the foot).
double absoluteCosine(const aVector& a, const aVector& b) {
  const double lengths = a.length() * b.length();
  return lengths > 0 ? std::fabs(dot(a, b)) / lengths : 0.0;
}

// v divided by its length; the zero vector when it has none.
aVector unitOrZero(const aVector& v) {
  const double length = v.length();
  return length > 0 ? v / length : aVector();
}

// The fallback scale: the integer part of top + 1, or 1 when top is below 1.
double fallbackScale(double top) { return top >= 1 ? std::floor(top + 1) : 1.0; }

}  // namespace

void c_NURBSSurface::gridSearch(const aPoint& p, int gridSize, double& u, double& v) const {
  const int g = std::max(gridSize, 2);
  const double du = (maxU() - minU()) / (g - 1), dv = (maxV() - minV()) / (g - 1);
  u = minU(), v = minV();
  double best = getPointAt(u, v).squaredDistance(p);
  // The sums of the steps may overshoot the end by rounding: the samples stay inside.
  double su = minU();
  for (int i = 1; i < g; ++i) {
    su = std::min(su + du, maxU());
    double sv = minV();
    for (int j = 0; j < g; ++j, sv = std::min(sv + dv, maxV())) {
      const double distance = getPointAt(su, sv).squaredDistance(p);
      if (distance < best) best = distance, u = su, v = sv;
    }
  }
}

int c_NURBSSurface::newtonStep(const aPoint& p, double& u, double& v) const {
  aVector D[9];
  if (!surfaceDerivatives(u, v, 2, D)) return kSingular;
  const aPoint S(D[0]);
  if (S.equals(p)) return kInverted;
  const aVector r = S - p, Su = D[kSu], Sv = D[kSv];
  if (absoluteCosine(r, Su) <= 1e-10 && absoluteCosine(r, Sv) <= 1e-10) return kConverged;
  const double j00 = dot(Su, Su) + dot(r, D[kSuu]), j01 = dot(Su, Sv) + dot(r, D[kSuv]);
  const double j11 = dot(Sv, Sv) + dot(r, D[kSvv]);
  const double det = j00 * j11 - j01 * j01;
  if (!(std::fabs(det) > 1e-7)) return kSingular;
  const double fu = -dot(r, Su), fv = -dot(r, Sv);
  const double du = (j11 * fu - j01 * fv) / det, dv = (j00 * fv - j01 * fu) / det;
  if (!std::isfinite(du) || !std::isfinite(dv)) return kSingular;
  const double nu = keepInDomain(u + du, minU(), maxU(), closedU_);
  const double nv = keepInDomain(v + dv, minV(), maxV(), closedV_);
  if (((nu - u) * unitOrZero(Su) + (nv - v) * unitOrZero(Sv)).length() <= 1e-8) return kStepConverged;
  u = nu, v = nv;
  return 1;
}

int c_NURBSSurface::try_getParameterOf(const aPoint& p, int gridSize, double& u, double& v) const {
  if (empty()) return kNoBasis;
  gridSearch(p, gridSize, u, v);
  for (int iteration = 0; iteration < kNewtonIterations; ++iteration) {
    const int code = newtonStep(p, u, v);
    if (code <= 0) return code;
  }
  return kIterationsExhausted;
}

void c_NURBSSurface::getParameterOf(const aPoint& p, double& u, double& v) const {
  const double cu = fallbackScale(maxU()), cv = fallbackScale(maxV());
  for (int gridSize : kGridSizes) {
    const int code = try_getParameterOf(p, gridSize, u, v);
    switch (code) {
      case kInverted:
      case kConverged:
      case kStepConverged: return;
      case kSingular:
      case kIterationsExhausted: continue;
      case kNoBasis: u = 10 * cu, v = 10 * cv; return;
      default:
        reportGeometryError("Undefined return code from try_getParameterOf: " + std::to_string(code));
        u = 40 * cu, v = 40 * cv;
        return;
    }
  }
  u = 50 * cu, v = 50 * cv;
}

aVector c_NURBSSurface::normalAt(const aPoint& p) const {
  double u = 0, v = 0;
  getParameterOf(p, u, v);
  aVector D[9];
  if (!surfaceDerivatives(u, v, 1, D)) return {};
  aVector normal = cross(D[kSu], D[kSv]);
  normal.normalize();
  return normal;
}

int c_NURBSSurface::curvesThrough(const aPoint& p, CurveList& out, int count) const {
  if (count < 1) return 0;
  double u = 0, v = 0;
  getParameterOf(p, u, v);
  if (!paramsValid(u, v)) return 0;  // no curve from a failed inversion
  out.push_back(isoCurveAtU(u));
  if (count < 2) return 1;
  out.push_back(isoCurveAtV(v));
  return 2;
}
