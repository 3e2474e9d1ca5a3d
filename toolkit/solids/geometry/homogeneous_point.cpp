/*
 * Projects, narrows, prints and scales weighted points, working in double precision until
 * toFloats.
 */
#include "toolkit/solids/geometry/homogeneous_point.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

namespace {

bool isFinite(double a, double b, double c) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }

float narrowed(double v) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  // Clamping comes first because converting a double beyond float's range is undefined; NaN and
  // infinity skip the clamp and pass through.
  return static_cast<float>(std::isfinite(v) ? std::clamp(v, -kLargest, kLargest) : v);
}

}  // namespace

double aHPoint::component(int i) const {
  switch (i) {
    case -1: return w;
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: return 0;
  }
}

aPoint aHPoint::toPoint() const {
  // A tiny weight can overflow the division: x = 1e300 with w = 1e-10 exceeds the double range, so
  // the weighted coordinates are used undivided.
  if (w != 0 && isFinite(x / w, y / w, z / w)) return {x / w, y / w, z / w};
  return isFinite(x, y, z) ? aPoint(x, y, z) : kOrigin;
}

std::array<float, 4> aHPoint::toFloats() const { return {narrowed(x), narrowed(y), narrowed(z), narrowed(w)}; }

void aHPoint::print(std::ostream& out) const { out << '(' << x << ',' << y << ',' << z << ',' << w << ')'; }

aHPoint operator*(double s, const aHPoint& p) { return {s * p.x, s * p.y, s * p.z, s * p.w}; }
