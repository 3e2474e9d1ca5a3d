// Where a NURBS curve meets another NURBS curve, a line or a plane.
#include <algorithm>
#include <cmath>

#include "toolkit/solids/geometry/line.h"
#include "toolkit/solids/geometry/nurbs_curve.h"
#include "toolkit/solids/geometry/plane.h"
#include "toolkit/solids/geometry/rational_bezier_curve.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

namespace {

// Capacity of the local arrays, both for one pair of Bezier segments and for a whole march.
constexpr int kSegmentPoints = 20;
constexpr int kMarchSteps = 79;
// A safety bound: a step of 1/79 shrinks below 1e-10 after 27 halvings, but at large parameters
// doubles are spaced wider than that and the width test alone might not end the loop.
constexpr int kBisections = 100;
constexpr double kBisectionTolerance = 1e-10;

}  // namespace

int c_NURBSCurve::intersectWithNURBS(const c_NURBSCurve& other, aPoint* out, int capacity) const {
  int count = 0;
  if (empty() || other.empty() || out == nullptr) return 0;
  // The last span index equals the last control point index: order 3 with seven points has five
  // spans, 2 to 6.
  const int lastA = order() - 2 + spanCount(), lastB = other.order() - 2 + other.spanCount();
  for (int i = order() - 1; i <= lastA && count < capacity; ++i) {
    const CurveBox boxA = spanBoundingBox(i);
    std::unique_ptr<c_RatBezierCurve> segmentA;
    for (int j = other.order() - 1; j <= lastB && count < capacity; ++j) {
      if (!boxesOverlap(boxA, other.spanBoundingBox(j))) continue;
      // The Bezier form of span i is built at the first box overlap and reused for later j. If it
      // is null, no j can help, so the inner loop ends.
      if (!segmentA && !(segmentA = bezierSegment(i))) break;  // an empty span
      const std::unique_ptr<c_RatBezierCurve> segmentB = other.bezierSegment(j);
      if (!segmentB) continue;
      aPoint found[kSegmentPoints];
      int foundCount = 0;
      segmentA->intersect(*segmentB, found, foundCount, kSegmentPoints);
      for (int k = 0; k < foundCount; ++k) {
        // Snapping comes before the duplicate test, so a joint found from two neighbouring spans
        // is compared at its final place.
        snapToCurve(found[k]);
        addUniquePoint(found[k], out, count, capacity);
      }
    }
  }
  return count;
}

bool clipLineToBox(const CurveBox& box, const aPoint& p, const aVector& d, double& t0, double& t1) {
  aVector u = d;
  if (u.normalize() < solidTolerances().distance) return false;
  const double low[3] = {box.minX, box.minY, box.minZ}, high[3] = {box.maxX, box.maxY, box.maxZ};
  const double origin[3] = {p.x, p.y, p.z}, direction[3] = {u.x, u.y, u.z};
  std::vector<double> slabs;
  for (int axis = 0; axis < 3; ++axis) {
    // A direction component near zero would make the quotients explode; the line then runs along
    // that pair of faces and only has to start between them.
    if (std::fabs(direction[axis]) > solidTolerances().unit) {
      slabs.push_back((low[axis] - origin[axis]) / direction[axis]);
      slabs.push_back((high[axis] - origin[axis]) / direction[axis]);
    } else if (origin[axis] < low[axis] || origin[axis] > high[axis]) {
      return false;
    }
  }
  if (slabs.empty()) return false;
  // On a line through the box all entries precede all exits, so the middle pair is the last entry
  // and the first exit: 1 to 4 on x and 2 to 6 on y sort to 1 2 4 6 and give 2 to 4.
  std::sort(slabs.begin(), slabs.end());
  const size_t d2 = slabs.size() / 2;
  t0 = slabs[d2 - 1];
  t1 = slabs[d2];
  return true;
}

int c_NURBSCurve::intersectWithLine(const c_Line& line, aPoint* out, int capacity) const {
  double t0 = 0, t1 = 0;
  const CurveBox box = boundingBox();
  if (empty() || !clipLineToBox(box, line.getOrigin(), line.getDirection(), t0, t1)) return 0;
  // A box flat across the line (a straight curve square to it) clips the line to a point, and
  // a segment of (nearly) no length meets nothing: the piece then reaches half the box's size
  // beyond it on both sides, where the curve has no points.
  const double size = boxSize(box);
  // A segment along x from 0 to 10, crossed by a line along y, clips to length 0; with size 10 the
  // piece grows to 5 on each side.
  if (t1 - t0 < 1e-3 * size) {
    t0 -= size / 2;
    t1 += size / 2;
  }
  aVector u = line.getDirection();
  u.normalize();
  const c_NURBSCurve piece(line.getOrigin() + t0 * u, line.getOrigin() + t1 * u);
  const int count = intersectWithNURBS(piece, out, capacity);
  // The search stops at capacity, so a full array may be cut short. The caller needs room for one
  // point more than it expects; a capacity of 1 can only answer 0.
  return count == capacity ? 0 : count;
}

template <class Distance>
std::vector<aPoint> c_NURBSCurve::marchCrossings(Distance f, double tolerance, bool linear) const {
  aPoint points[kSegmentPoints];
  int count = 0;
  bool positive = false, negative = false;
  for (int i = 0; i < controlPointCount(); ++i) {
    aPoint p;
    controlPoint(i, p);
    const double value = f(p);
    if (std::fabs(value) <= tolerance) addUniquePoint(p, points, count, kSegmentPoints);
    // Values within the tolerance set neither flag, so a curve lying in a plane is not marched.
    positive = positive || value > tolerance;
    negative = negative || value < -tolerance;
  }
  // On the unit sphere about the origin, a segment from x = -2 to x = 2 has the value 3 at both
  // control points and still crosses twice.
  if ((positive && negative) || (!linear && !empty())) {
    const auto valueAt = [&](double t) {
      aPoint p;
      getPointAt(t, p);
      return f(p);
    };
    const double step = (maxParam() - minParam()) / kMarchSteps;
    double t = minParam(), value = valueAt(t);
    for (int i = 0; i < kMarchSteps; ++i) {
      const double a = t, fa = value;
      t += step;
      value = valueAt(t);
      if (!(fa * value < 0)) continue;
      // f keeps opposite signs at lo and hi throughout. at stays NaN unless a midpoint comes
      // within the tolerance; otherwise the middle of the last interval is used.
      double lo = a, hi = t, flo = fa, at = std::nan("");
      for (int halving = 0; halving < kBisections && hi - lo > kBisectionTolerance; ++halving) {
        const double m = (lo + hi) / 2, fm = valueAt(m);
        if (std::fabs(fm) < kBisectionTolerance) {
          at = m;
          break;
        }
        if (fm * flo > 0) lo = m, flo = fm;
        else hi = m;
      }
      aPoint crossing;
      getPointAt(std::isnan(at) ? (lo + hi) / 2 : at, crossing);
      addUniquePoint(crossing, points, count, kSegmentPoints);
    }
  }
  return std::vector<aPoint>(points, points + count);
}

std::vector<aPoint> c_NURBSCurve::intersectWithPlane(const c_Plane& plane) const {
  return marchCrossings([&](const aPoint& p) { return plane.signedDistance(p); }, solidTolerances().distance, true);
}

std::vector<aPoint> c_NURBSCurve::intersectWithSphere(const aPoint& centre, double radius) const {
  const double squaredRadius = radius * radius;
  // The value is a difference of squares, not a distance: 0.001 outside a radius of 10 gives about
  // 0.02.
  return marchCrossings([&](const aPoint& p) { return p.squaredDistance(centre) - squaredRadius; },
                        solidTolerances().distanceSquared, false);
}

bool c_NURBSCurve::isPlanar(c_Plane& plane, double tolerance) const {
  const int n = controlPointCount();
  if (n < 3) return false;
  aPoint first, middle, third;
  controlPoint(0, first);
  controlPoint(n == 3 ? 1 : n / 2, middle);
  controlPoint(2, third);
  if (n > 3) {
    aVector r = first - middle;
    r.normalize();
    // Starts above any possible cosine, so the first usable candidate replaces third, which for
    // four points is the middle point itself. The search stops once the cosine drops below 0.7,
    // about 45 degrees.
    double best = 2;
    for (int i = 2; i < n && best >= 0.7; ++i) {
      if (i == n / 2) continue;  // the middle point itself would make the plane degenerate
      aPoint candidate;
      controlPoint(i, candidate);
      aVector q = candidate - middle;
      q.normalize();
      const double a = std::fabs(dot(r, q));
      if (a < best) third = candidate, best = a;
    }
  }
  // plane is written before the test, so it changes even when the answer is false.
  plane = c_Plane(first, middle, third);
  for (int i = 0; i < n; ++i) {
    aPoint p;
    controlPoint(i, p);
    if (std::fabs(plane.signedDistance(p)) > tolerance) return false;
  }
  return true;
}
