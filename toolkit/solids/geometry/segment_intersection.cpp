/*
 * Classifies two lines by the cross product of their directions and, for segments, checks that the
 * meeting point lies between both pairs of ends. The directions must have unit length, because the
 * thresholds read the cross product's length as the sine of the angle between them.
 */
#include "toolkit/solids/geometry/segment_intersection.h"

#include <cmath>

namespace {

constexpr double kShortLength = 1e-7;

// X lies within kShortLength of P, or the unit vector from P towards X is at right angles to
// the unit normal n up to planeTolerance.
bool inPlane(const aPoint& X, const aPoint& P, const aVector& n, double planeTolerance) {
  aVector towards = X - P;
  if (towards.length() <= kShortLength) return true;
  towards = towards / towards.length();
  return std::fabs(dot(towards, n)) < planeTolerance;
}

}  // namespace

LineMeeting intersectLines(const aPoint& p1, const aVector& d1, const aPoint& p2, const aVector& d2,
                           double planeTolerance, aPoint& x) {
  const aVector n = cross(d1, d2);
  const double length = n.length();
  // The skew test comes first because the formula below yields a point even for lines that pass
  // each other.
  if (length > kShortLength && !inPlane(p2, p1, n / length, planeTolerance)) return LineMeeting::kSkew;
  const double N = dot(n, n);
  // N is the squared sine, so lines less than about 1e-4 radians apart count as parallel.
  if (N >= 1e-8) {
    // From p1 = (0, 0, 0) along x and p2 = (2, -1, 0) along y, n is z and t = 2, so x is (2, 0,
    // 0).
    const double t = dot(cross(p2 - p1, d2), n) / N;
    x = p1 + t * d1;
    return LineMeeting::kPoint;
  }
  aVector towards = p2 - p1;
  if (towards.length() < kShortLength) return LineMeeting::kSameLine;
  towards = towards / towards.length();
  return 1 - std::fabs(dot(towards, d2)) >= 1e-8 ? LineMeeting::kParallel : LineMeeting::kSameLine;
}

bool segmentsIntersect(const aPoint a[2], const aPoint b[2], aPoint& x, double planeTolerance) {
  aVector s = a[1] - a[0], q = b[1] - b[0];
  s.normalize();
  q.normalize();
  // x is already written when the lines meet outside the segments, so it means something only if
  // the answer is true.
  if (intersectLines(a[0], s, b[0], q, planeTolerance, x) != LineMeeting::kPoint) return false;
  return dot(x - a[0], s) >= 0 && dot(x - a[1], s) <= 0 && dot(x - b[0], q) >= 0 && dot(x - b[1], q) <= 0;
}
