// Parameter inversion of a NURBS curve: the parameter of the curve's point nearest to a given
// point, by Newton's method from the best of a row of samples.
#include <algorithm>
#include <cmath>
#include <string>

#include "toolkit/solids/geometry/geometry_diagnostics.h"
#include "toolkit/solids/geometry/nurbs_curve.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

namespace {

constexpr int kNewtonIterations = 500;
constexpr int kSampleCounts[] = {100, 155, 210};
constexpr int kStepHalvings = 30;
// Newton runs from the nearest sample and from up to three more local minima of the sampled
// distance, so that a curve passing near the point twice answers the nearer foot.
constexpr size_t kNewtonStarts = 4;

}  // namespace

// On a closed range a parameter past one end re-enters from the other: with lo 0 and hi 4, -1
// gives 3 and 5 gives 1. On an open range it stops at the end it passed. NaN fails both
// comparisons and comes back unchanged, so the caller has to test the result.
double keepInDomain(double m, double lo, double hi, bool closed) {
  const double range = hi - lo;
  if (m < lo) {
    if (!closed || !(range > 0)) return lo;
    double x = std::fmod(lo - m, range);
    // A whole number of ranges outside gives the end that was passed, not the opposite one: with 0
    // and 4, -4 gives 0.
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

// Halves the step back towards t while the curve at m is farther from p than distance: from t = 2,
// m goes 3, 2.5, 2.25. After kStepHalvings rounds the remaining step, about a billionth of the
// first, is returned untested.
double c_NURBSCurve::shortenUphillStep(double t, double m, const aPoint& p, double distance) const {
  for (int halving = 0; halving < kStepHalvings; ++halving) {
    aPoint q;
    getPointAt(m, q);
    if (q.distance(p) <= distance) break;
    m = t + (m - t) / 2;
  }
  return m;
}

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
    // The strict comparison keeps the lowest parameter among equally near samples.
    if (i == 0 || distance < bestDistance) best = t, bestDistance = distance;
  }
  return best;
}

std::vector<double> c_NURBSCurve::startParameters(const aPoint& p, int count) const {
  const double t0 = minParam();
  std::vector<std::pair<double, double>> minima;  // squared distance, parameter
  if (count <= 0) return {t0};
  const double step = (maxParam() - t0) / count;
  std::vector<double> distances(count + 1);
  for (int i = 0; i <= count; ++i) {
    aPoint q;
    getPointAt(t0 + i * step, q);
    distances[i] = q.squaredDistance(p);
  }
  for (int i = 0; i <= count; ++i) {
    // Strict on the left only, so a flat run gives one start, its first sample: of 5, 3, 3, 4 just
    // the first 3 passes.
    const bool belowLeft = i == 0 || distances[i] < distances[i - 1];
    const bool notAboveRight = i == count || distances[i] <= distances[i + 1];
    if (belowLeft && notAboveRight) minima.emplace_back(distances[i], t0 + i * step);
  }
  std::stable_sort(minima.begin(), minima.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<double> starts = {closestSampleParameter(p, count)};
  for (const auto& [distance, t] : minima) {
    if (starts.size() >= kNewtonStarts) break;
    // Both methods compute a sample as t0 + i * step from the same count, so exact comparison
    // recognises the start already listed.
    if (t != starts.front()) starts.push_back(t);
  }
  return starts;
}

// Seeks a zero of f = C' . (C - p), whose derivative is g = C'' . (C - p) + |C'|^2. t is moved in
// place and holds the last accepted parameter on failure too.
int c_NURBSCurve::newtonInversion(const aPoint& p, double& t) const {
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
    const double m = shortenUphillStep(t, keepInDomain(t - f / g, lo, hi, closed), p, d);
    if (!std::isfinite(m)) return kNoBasis;
    // Step times speed estimates the distance moved along the curve. When an open curve's step is
    // clamped at the end where t already is, m equals t and the end counts as found.
    if (std::fabs(m - t) * e <= 1e-8) return kStepConverged;
    t = m;
  }
  return kIterationsExhausted;
}

int c_NURBSCurve::try_getParameterOf(const aPoint& p, int count, double& t) const {
  if (empty()) return kNoBasis;
  int bestCode = 0;
  double bestDistance = 0;
  const std::vector<double> starts = startParameters(p, count);
  for (size_t i = 0; i < starts.size(); ++i) {
    double candidate = starts[i];
    const int code = newtonInversion(p, candidate);
    if (code == kInverted) {
      t = candidate;
      return code;
    }
    const bool found = code == kPerpendicular || code == kStepConverged;
    if (i > 0 && !found) continue;  // a later start only replaces the first with a nearer foot
    aPoint q;
    getPointAt(candidate, q);
    const double distance = q.distance(p);
    // A failed first start keeps its code even if a later one converges; only kInverted, returned
    // above, overrides it.
    if (i == 0 || (distance < bestDistance && (bestCode == kPerpendicular || bestCode == kStepConverged))) {
      t = candidate, bestCode = code, bestDistance = distance;
    }
  }
  return bestCode;
}

double c_NURBSCurve::getParameterOf(const aPoint& p) const {
  const double top = maxParam();
  // The scale exceeds the top of the domain, so the fallbacks lie beyond it: top 4.5 gives 5 and
  // fallbacks from 50 up.
  const double scale = top < 1 ? 1.0 : std::trunc(top + 1);
  for (int count : kSampleCounts) {
    double t = 0;
    const int code = try_getParameterOf(p, count, t);
    switch (code) {
      case kInverted:
      case kPerpendicular:
      case kStepConverged: return t;
      // Only running out of iterations leads to a denser sampling; the other failures answer at
      // once.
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
