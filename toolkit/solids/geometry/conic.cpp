#include "toolkit/solids/geometry/conic.h"

#include <algorithm>
#include <cmath>

#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/geometry/transform_matrix.h"

bool angleInArc(double t, double s, double e, bool forward, double angleTol) {
  if (std::fabs(s - e) < angleTol) return true;
  if (forward) return s < e ? s <= t && t <= e : !(e < t && t < s);
  return s >= e ? e <= t && t <= s : t <= s || t >= e;
}

namespace {

// The angle moved into [-pi, pi] by whole turns (in one step, however large the angle).
double withinHalfTurns(double angle) { return std::remainder(angle, kSolidTwoPi); }

// The signed angle swept from start to end: decreasing for dir 1; a full turn when the two
// are within the angle tolerance.
double sweep(double start, double end, int dir) {
  if (std::fabs(start - end) < solidTolerances().angle) {
    return dir == 1 ? end - start - kSolidTwoPi : end - start + kSolidTwoPi;
  }
  if (dir == 1) return end < start ? end - start : end - kSolidTwoPi - start;
  return end >= start ? end - start : end + kSolidTwoPi - start;
}

// The largest angle step whose chord stays within x of a conic of largest radius m.
double stepLimit(double x, double m) {
  if (x < m && x > solidTolerances().distance) return 2 * std::acos(1 - x / m);
  return kSolidPi;
}

// How many points sample the span: one more than the steps it takes, 2 .. maxCount.
int pointCount(double span, double sigma, int maxCount) {
  double n = std::trunc(std::fabs(span) / sigma + 0.5) + 1;
  n = std::max(n, 2.0);
  if (!(n <= maxCount)) n = maxCount;
  return static_cast<int>(n);
}

}  // namespace

c_Conic::c_Conic(const aPoint& aCentre, const aVector& aU, const aVector& aW)
    : centre(aCentre), u(aU), w(aW) {
  completeFrame(u, v, w);
}

c_Conic::c_Conic(const aPoint& aCentre, const aVector& aW) : c_Conic(aCentre, kZeroVector, aW) {}

void c_Conic::transform(const aMatrix& m) {
  centre = m.transformPoint(centre);
  u = m.transformVector(u);
  v = m.transformVector(v);
  w = m.transformVector(w);
}

aPoint c_Conic::pointAt(double t, double r1, double r2) const {
  return centre + r1 * std::cos(t) * u + r2 * std::sin(t) * v;
}

bool c_Conic::inPlane(const aPoint& p) const {
  return std::fabs(dot(p - centre, w)) < solidTolerances().distance;
}

int c_Conic::sample(double r1, double r2, double x, std::vector<aPoint>& out, int maxCount,
                    int dir, const std::optional<ConicArc>& arc) const {
  out.clear();
  double start = -kSolidPi, end = -kSolidPi;
  if (arc) {
    if (!std::isfinite(arc->start) || !std::isfinite(arc->end)) return 0;
    start = withinHalfTurns(arc->start);
    end = withinHalfTurns(arc->end);
  }
  if (maxCount < 1) return 0;
  const double span = sweep(start, end, dir);
  int n = pointCount(span, stepLimit(x, std::max(r1, r2)), maxCount);
  double step = n > 1 ? span / (n - 1) : 0;
  // Two points half a turn apart would draw the conic as a line.
  while (std::fabs(step) >= kSolidPi && n < maxCount) {
    ++n;
    step = span / (n - 1);
  }
  double theta = start;
  for (int i = 0; i < n; ++i, theta += step) out.push_back(pointAt(theta, r1, r2));
  return n;
}
