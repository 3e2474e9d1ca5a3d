// Sampling a NURBS curve to a tolerance: span by span, each span piece halved until it is
// flat within the tolerance, wrapping past the seam of closed and periodic curves.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "kit/ge/ge_messages.h"
#include "kit/ge/geometry_error.h"
#include "kit/ge/nurb_curve_members.h"

namespace {

// Each level of recursion in subdivideSamples halves the parameter piece, so this bounds both the
// halvings and the stack depth.
constexpr int kMaxDepth = 300;
// No call appends more points than this, whatever the tolerance asks.
constexpr QvGeDoubleArray::size_type kMaxSamples = 4'000'000;

double largestSide(const QvArray<QvGePoint3d>& points) {
  // The box starts inside out so that the first point replaces both corners; with no points it
  // would give a meaningless side, hence the zero on return.
  QvGePoint3d lo(1e20, 1e20, 1e20), hi(-1e20, -1e20, -1e20);
  for (const QvGePoint3d& p : points) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  return points.isEmpty() ? 0.0 : std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
}

double largestSide(const QvArray<QvGePoint2d>& points) {
  QvGePoint2d lo(1e20, 1e20), hi(-1e20, -1e20);
  for (const QvGePoint2d& p : points) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return points.isEmpty() ? 0.0 : std::max(hi.x - lo.x, hi.y - lo.y);
}

// The distance of m from the infinite line through a and b (from a when they coincide).
template <typename Point>
double distanceToLine(const Point& m, const Point& a, const Point& b) {
  // The part of the offset along the chord is taken away and the length of the rest is the
  // distance. For a (0, 0), b (4, 0) and m (1, 3) the chord squared is 16 and the dot product 4,
  // so (1, 3) - (4, 0) * 0.25 leaves (0, 3) and the result is 3.
  const auto chord = b - a;
  const auto offset = m - a;
  const double squared = chord.dot(chord);
  if (!(squared > 0.0)) return offset.length();
  if (std::isfinite(squared)) return (offset - chord * (offset.dot(chord) / squared)).length();
  // A chord too long to square: measured along its direction instead.
  const auto along = chord / chord.length();
  return (offset - along * offset.dot(along)).length();
}

}  // namespace

QV_NURB_TEMPLATE
double QV_NURB::controlBoxSide() const { return largestSide(controlPoints_); }

// Appends just the points between s and e; the caller appends the ends. s and e stay in the
// natural range, where the curve is evaluated, and offset is added to the recorded parameters
// alone. With params given, both arrays grow together, entry for entry.
QV_NURB_TEMPLATE
void QV_NURB::subdivideSamples(int span, double s, double e, double tolerance, PointArray& points,
                               QvGeDoubleArray* params, double offset, int depth) const {
  if (depth > kMaxDepth || points.length() >= kMaxSamples) return;
  const Point a = pointInSpan(s, span), b = pointInSpan(e, span);
  // A chord that cannot be measured (a coordinate not finite) cannot be flattened.
  const double chord = (a - b).length();
  if (chord <= tolerance || !std::isfinite(chord)) return;
  // Ends the halving where the curve does not flatten however short the piece gets.
  if (std::fabs(s - e) <= knots_.tolerance()) return;
  const double h = e - s;
  const Point middle = pointInSpan(s + h / 2, span);
  // The middle alone would pass an S-shaped piece that crosses its chord there, so the quarter
  // points are tested too.
  if (distanceToLine(middle, a, b) <= tolerance &&
      distanceToLine(pointInSpan(s + h / 4, span), a, b) <= tolerance &&
      distanceToLine(pointInSpan(s + 3 * h / 4, span), a, b) <= tolerance)
    return;
  // Left half, middle, right half: this order keeps the samples in rising parameter order.
  subdivideSamples(span, s, s + h / 2, tolerance, points, params, offset, depth + 1);
  points.append(middle);
  if (params != nullptr) params->append(s + h / 2 + offset);
  subdivideSamples(span, s + h / 2, e, tolerance, points, params, offset, depth + 1);
}

// A wrapping curve is walked one turn of the loop per period. With the range [0, 1], a = 0.75 and
// b = 1.25, the first turn samples 0.75 to 1; the second has a = 0, b = 0.25 and offset = 1, and
// records parameters 1 to 1.25.
QV_NURB_TEMPLATE
void QV_NURB::sampleAtTolerance(double a, double b, double tolerance, PointArray& points,
                                QvGeDoubleArray* params) const {
  double lo = 0.0, hi = 0.0;
  if (!naturalRange(lo, hi)) return;
  const double period = hi - lo, knotTol = knots_.tolerance();
  if (period <= 1e-10) return;
  const QvGeTolerance closedTol{knotTol, knotTol};
  const bool wraps =
      isPeriodicFlagged() || samePoint(naturalStartPoint(), naturalEndPoint(), closedTol);
  // The end is raised past the start by whole periods: 0.8 to 0.2 with period 1 becomes 0.8 to
  // 1.2. On an open curve a reversed range yields no points.
  if (wraps && a > b) b += std::ceil((a - b) / period) * period;
  if (a >= b) return;
  const int m = knots_.length(), p = degree_;
  double offset = 0.0;
  for (;;) {
    if (wraps) {
      const double shift = a < lo ? std::ceil((lo - a) / period) : -std::floor((a - lo) / period);
      a += shift * period;
      b += shift * period;
      offset -= shift * period;
      if (a >= hi) {  // rounding left a on the seam
        a -= period, b -= period, offset += period;
      }
    }
    for (int i = p; i <= m - p - 2; ++i) {
      const bool last = i == m - p - 2;
      const double s = std::max(knots_.knotAt(i), a);
      // Clipping to [a, b] also drops the empty spans between repeated knots, as s >= e there. The
      // last span ends a knot tolerance short of its end knot.
      const double e = std::min(last ? knots_.knotAt(i + 1) - knotTol : knots_.knotAt(i + 1), b);
      if (s >= e) continue;
      points.append(pointInSpan(s, i));
      if (params != nullptr) params->append(s + offset);
      subdivideSamples(i, s, e, tolerance, points, params, offset, 0);
      // A span appends its start but not its end, which is the next span's start; appending it in
      // each span would double the points at inner knots. Just the final piece of a pass needs its
      // end.
      if (last || e == b) {
        points.append(pointInSpan(e, i));
        if (params != nullptr) params->append(e + offset);
      }
    }
    if (!wraps) return;
    a = hi;
    if (hi >= b) return;
  }
}

QV_NURB_TEMPLATE
void QV_NURB::addSamplePoints(double from, double to, double approxTolerance, PointArray& points,
                              QvGeDoubleArray* params) const {
  ensureDefinition();
  // An infinite end would stay infinite under the period shifts, and the loop over a wrapping
  // curve would not finish.
  if (!std::isfinite(from) || !std::isfinite(to)) {
    qvGeErrorHandler(eQvInvalidInput);
    return;
  }
  constexpr bool planar = std::is_same_v<Point, QvGePoint2d>;
  const double side = controlBoxSide();
  // In the plane a quarter of the requested tolerance is used. Zero asks for a default by size:
  // for a side of 100, 0.2 in the plane and 0.1 in space. The floor of side * 1e-10 then also
  // catches negative requests.
  double tolerance = planar ? approxTolerance / 4 : approxTolerance;
  if (approxTolerance == 0.0) tolerance = planar ? side / 500 : std::max(side * 0.001, 5e-10);
  tolerance = std::max(tolerance, side * 1e-10);
  sampleAtTolerance(from, to, tolerance, points, params);
}

template void QvGeNurbCurve2dImpl::addSamplePoints(double, double, double, PointArray&,
                                                   QvGeDoubleArray*) const;
template void QvGeNurbCurve3dImpl::addSamplePoints(double, double, double, PointArray&,
                                                   QvGeDoubleArray*) const;
// Instantiated here because the parameter search, defined in another source, calls
// sampleAtTolerance and controlBoxSide.
template void QvGeNurbCurve2dImpl::sampleAtTolerance(double, double, double, PointArray&,
                                                     QvGeDoubleArray*) const;
template void QvGeNurbCurve3dImpl::sampleAtTolerance(double, double, double, PointArray&,
                                                     QvGeDoubleArray*) const;
template double QvGeNurbCurve2dImpl::controlBoxSide() const;
template double QvGeNurbCurve3dImpl::controlBoxSide() const;
template void QvGeNurbCurve2dImpl::subdivideSamples(int, double, double, double, PointArray&,
                                                    QvGeDoubleArray*, double, int) const;
template void QvGeNurbCurve3dImpl::subdivideSamples(int, double, double, double, PointArray&,
                                                    QvGeDoubleArray*, double, int) const;

// The box is fitted to samples at the default tolerance, so it follows the curve itself and not
// its control points, which can lie well outside it.
QvGeBoundBlock3d QvGeNurbCurve3d::axisAlignedBlock() const {
  ensureDefinition();
  QvGePoint3dArray points;
  if (!controlPoints_.isEmpty())
    addSamplePoints(startParameter(), endParameter(), 0.0, points, nullptr);
  if (points.isEmpty()) return QvGeBoundBlock3d();
  QvGeBoundBlock3d box(points[0], points[0]);
  for (const QvGePoint3d& p : points) box.extend(p);
  return box;
}
