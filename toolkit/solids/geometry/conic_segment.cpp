/*
 * Recovers the segment parameter of a point by reducing a quadratic vector condition to one linear
 * equation.
 */
#include "toolkit/solids/geometry/conic_segment.h"

#include <cmath>

double conicSegmentParameter(const aPoint& p, const ConicSegment& segment, const aVector& n) {
  aVector weighted[3];
  for (int i = 0; i < 3; ++i) {
    const auto& h = segment[static_cast<size_t>(i)];
    weighted[i] = static_cast<double>(h[3]) * (aPoint(h) - p);
  }
  const aVector &a = weighted[0], &b = weighted[1], &c = weighted[2];
  // Dotting N(s) = a + 2(b - a)s + (a - 2b + c)s² with q cancels the s² term.
  const aVector q = cross(n, a - 2.0 * b + c);
  const double s = -dot(a, q) / dot(2.0 * (b - a), q);
  return std::isfinite(s) ? s : 0;
}
