/*
 * Clips lines against the prism by working with parameters t along origin + t direction.
 * setBoundary must run first to fix the ring, its box and the planes; clipSegment then narrows the
 * range of t and, for a general ring, fills crossings_ with the sorted boundary crossings.
 * clipPolyline goes segment by segment, carries an inside flag from one to the next and feeds the
 * kept points to a reactor. crossings_ is shared scratch: containsPoint and clipSegment both
 * refill it, so its content is good only until the next test.
 */
#include "kit/gi/conveyor/prism_clip.h"

#include <algorithm>
#include <cmath>

#include "kit/rx/raise.h"

namespace {

// Serves as a distance, as a bound on a cross product and as a parameter, so changing it shifts
// all these tests together.
constexpr double kOnLine = 1e-10;

// Narrows [tmin, tmax] of a + t b to the side of c that is kept (below or above); false when
// nothing is left.
bool clipParameterRange(double a, double b, double c, double& tmin, double& tmax,
                        bool keepBelow) {
  // A line parallel to the limit never meets it, so its constant coordinate decides; lying exactly
  // on the limit counts as outside.
  if (b == 0.0) return keepBelow ? a < c : a > c;
  const double t = (c - a) / b;
  // Moving towards larger values while keeping what is below means leaving at t, so tmax shrinks;
  // otherwise t is an entry and tmin grows. With a = 0, b = 10, c = 4 and keepBelow, t = 0.4 and
  // [0, 1] becomes [0, 0.4].
  if (keepBelow == (b > 0.0)) {
    if (t < tmin) return false;
    tmax = std::min(tmax, t);
  } else {
    if (t > tmax) return false;
    tmin = std::max(tmin, t);
  }
  return true;
}

}  // namespace

// The normal, extrusion and z are kept as pointers and read later, so they must outlive the
// reactor.
QvGiPolylineClipReactor::QvGiPolylineClipReactor(QvGiConveyorGeometry& sink,
                                                 const QvGeVector3d* normal,
                                                 const QvGeVector3d* extrusion, int baseMarker,
                                                 const double* z)
    : sink_(sink), normal_(normal), extrusion_(extrusion), baseMarker_(baseMarker), z_(z) {}

void QvGiPolylineClipReactor::addPoint(const QvGePoint3d& point, int index) {
  if (baseMarker_ >= 0 && points_.empty()) firstIndex_ = index;
  points_.push_back(z_ != nullptr ? QvGePoint3d(point.x, point.y, *z_) : point);
}

void QvGiPolylineClipReactor::endPiece() {
  // With base marker 100, a piece that began on segment 3 is sent with marker 103.
  const int marker = baseMarker_ >= 0 ? baseMarker_ + firstIndex_ : baseMarker_;
  sink_.onPolyline(std::int32_t(points_.size()), points_.data(), normal_, extrusion_, marker);
  points_.clear();
  firstIndex_ = -1;
}

void QvGiPrismClip::setBoundary(const QvArray<QvGePoint2d>& boundary, double lower,
                                double upper) {
  // Tested before any member changes, which is what keeps the previous prism intact.
  if (boundary.length() == 1) qvRaise(eQvInvalidInput);
  lower_ = lower;
  upper_ = upper;
  ring_.clear();
  triangles_.clear();
  convex_ = true;
  rectangle_ = boundary.length() == 2;
  // min_, max_ and size_ keep their old values here; containsPoint, clipSegment and pointInside
  // return before reading them when the ring is empty.
  if (boundary.isEmpty()) return;
  if (rectangle_) {
    const QvGePoint2d a = boundary[0], b = boundary[1];
    ring_ = {a, {a.x, b.y}, b, {b.x, a.y}};
  } else {
    ring_.assign(boundary.begin(), boundary.end());
  }
  // The sum is twice the area, positive for a clockwise ring: corners (0, 0) and (2, 1) give the
  // ring (0, 0), (0, 1), (2, 1), (2, 0) and the sum 4.
  double sum = 0.0;
  for (std::size_t i = 0; i < ring_.size(); ++i) {
    const QvGePoint2d& p = ring_[i];
    const QvGePoint2d& q = ring_[(i + 1) % ring_.size()];
    sum += p.y * q.x - q.y * p.x;
  }
  if (!(sum > 0.0)) std::reverse(ring_.begin(), ring_.end());  // kept clockwise
  min_ = {1e20, 1e20};
  max_ = {-1e20, -1e20};
  for (const QvGePoint2d& p : ring_) {
    min_ = {std::min(min_.x, p.x), std::min(min_.y, p.y)};
    max_ = {std::max(max_.x, p.x), std::max(max_.y, p.y)};
  }
  size_ = max_ - min_;
  prepareAreaClip();
}

bool QvGiPrismClip::isActive() const {
  return !ring_.empty() || lower_ > kNoLower || upper_ < kNoUpper;
}

// Equal values are all kept, since dropping one would change the parity that decides inside from
// outside.
void QvGiPrismClip::addCrossing(double t) {
  crossings_.insert(std::lower_bound(crossings_.begin(), crossings_.end(), t), t);
}

// The direction must not have zero length, as its unit normal is formed by division.
void QvGiPrismClip::findCrossings(const QvGePoint2d& o, const QvGeVector2d& d, double tmin,
                                  double tmax) {
  const std::size_t n = ring_.size();
  const QvGeVector2d normal = QvGeVector2d(-d.y, d.x) / d.length();
  const auto distance = [&](const QvGePoint2d& p) { return (p - o).dot(normal); };
  const auto along = [&](const QvGePoint2d& x, const QvGePoint2d& y) {
    return (y.y - x.y) * d.x - (y.x - x.x) * d.y;
  };
  // Starting at a vertex off the line ensures that a stretch of boundary lying on the line is met
  // from its beginning, not from its middle.
  std::size_t start = 0;
  while (start < n && !(std::fabs(distance(ring_[start])) > kOnLine)) ++start;
  if (start == n) start = 0;
  std::size_t at = start;
  for (std::size_t walked = 0; walked < n;) {
    const QvGePoint2d& a = ring_[at];
    const std::size_t next = (at + 1) % n;
    const QvGePoint2d& b = ring_[next];
    ++walked;
    if (std::fabs(distance(b)) > kOnLine) {
      const QvGeVector2d e = b - a;
      const double cross = e.x * d.y - e.y * d.x;
      if (cross != 0.0) {
        const double t = (e.x * (a.y - o.y) - e.y * (a.x - o.x)) / cross;
        const double s = ((a.y - o.y) * d.x - (a.x - o.x) * d.y) / cross;
        // Requiring s strictly between 0 and 1 leaves crossings at vertices to the branch below,
        // so they are not counted twice.
        if (tmin <= t && t < tmax && s > 0.0 && s < 1.0) addCrossing(t);
      }
      at = next;
      continue;
    }
    // B lies on the line: follow the boundary along it to the edge that leaves it.
    const double arriving = along(a, b);
    std::size_t v = next;
    while (walked < n && std::fabs(along(ring_[v], ring_[(v + 1) % n])) <= kOnLine) {
      v = (v + 1) % n;
      ++walked;
    }
    const double leaving = along(ring_[v], ring_[(v + 1) % n]);
    // Equal signs mean the boundary passes through the line, which is one crossing; opposite signs
    // mean it touches and turns back, which is none. For a line along +x, arriving from (-1, -1)
    // at (0, 0) and leaving to (1, 1) crosses, leaving to (1, -1) does not.
    if ((arriving > 0.0) == (leaving > 0.0)) {
      const double t = (ring_[v] - o).dot(d) / d.dot(d);
      if (tmin < t && t < tmax && std::fabs(t) > kOnLine) addCrossing(t);
    }
    at = (v + 1) % n;
    ++walked;
  }
}

bool QvGiPrismClip::containsPoint(const QvGePoint2d& point) {
  crossings_.clear();
  if (ring_.empty()) return false;
  // Looks backwards from the point along the box diagonal. In the square ring from (0, 0) to (4,
  // 4), the point (2, 1) meets only the side y = 0, at t = -0.25: one crossing, so inside.
  findCrossings(point, size_, kNoLower, 0.0);
  const auto below = std::lower_bound(crossings_.begin(), crossings_.end(), 0.0) - crossings_.begin();
  return below % 2 == 1;
}

int QvGiPrismClip::clipSegment(const QvGePoint3d& o, const QvGeVector3d& d, double& tmin,
                               double& tmax) {
  // The extra test keeps a segment lying exactly in the plane, which the strict comparison for
  // parallel lines would reject.
  if (lower_ > kNoLower && !clipParameterRange(o.z, d.z, lower_, tmin, tmax, false) &&
      !(d.z == 0.0 && o.z == lower_))
    return kRejected;
  if (upper_ < kNoUpper && !clipParameterRange(o.z, d.z, upper_, tmin, tmax, true) &&
      !(d.z == 0.0 && o.z == upper_))
    return kRejected;
  if (ring_.empty()) return kWhollyInside;
  if (rectangle_) {
    const bool kept = clipParameterRange(o.x, d.x, min_.x, tmin, tmax, false) &&
                      clipParameterRange(o.x, d.x, max_.x, tmin, tmax, true) &&
                      clipParameterRange(o.y, d.y, min_.y, tmin, tmax, false) &&
                      clipParameterRange(o.y, d.y, max_.y, tmin, tmax, true);
    return kept ? kWhollyInside : kRejected;
  }
  crossings_.clear();
  const QvGeVector2d flat(d.x, d.y);
  // A vertical segment is a single point in XY and gives no direction to search along, so the
  // diagonal stands in; its crossings are all negative and only their parity matters.
  if (flat.length() <= kOnLine)
    findCrossings({o.x, o.y}, size_, kNoLower, 0.0);
  else
    findCrossings({o.x, o.y}, flat, kNoLower, tmax);
  return int(crossings_.size());
}

bool QvGiPrismClip::pointInside(const QvGePoint3d& p) {
  if (lower_ > kNoLower && !(p.z > lower_)) return false;
  if (upper_ < kNoUpper && !(p.z < upper_)) return false;
  if (ring_.empty()) return true;
  if (rectangle_) return min_.x < p.x && p.x < max_.x && min_.y < p.y && p.y < max_.y;
  return containsPoint({p.x, p.y});
}

QvGiPrismClip::PolylineResult QvGiPrismClip::clipPolyline(int n, const QvGePoint3d* p,
                                                          QvGiClipReactor& reactor) {
  if (n <= 0 || p == nullptr) return kNothingInside;
  if (n == 1) {
    if (!pointInside(p[0])) return kNothingInside;
    reactor.addPoint(p[0], 0);
    reactor.endPiece();
    return kEndedInside;
  }
  crossings_.reserve(ring_.size());
  bool inside = false, cut = false;
  double t1 = 1.0;
  const auto countBelow = [&](double t) {
    return std::lower_bound(crossings_.begin(), crossings_.end(), t) - crossings_.begin();
  };
  // Each segment adds its start and leaves its end to the next one. In the rectangle from (0, 0)
  // to (4, 4), the polyline (-2, 2), (2, 2), (2, 6) is entered at t0 = 0.5 and left at t1 = 0.5,
  // giving the piece (0, 2), (2, 2), (2, 4) and kCut.
  for (int k = 0; k + 1 < n; ++k) {
    const QvGeVector3d d = p[k + 1] - p[k];
    double t0 = k == 0 ? kNoLower : 0.0;
    t1 = 1.0;
    const int rc = clipSegment(p[k], d, t0, t1);
    // The previous segment has not added its end yet, so the open piece gets that vertex before it
    // is closed, under the previous segment's index.
    const auto closeAtVertex = [&] {
      reactor.addPoint(p[k], k - 1);
      reactor.endPiece();
    };
    if (k == 0) {
      inside = rc == kWhollyInside ? t1 >= 0 && t1 <= 1 && t0 <= t1
               : rc == kRejected   ? false
                                   : countBelow(std::max(t0, 0.0)) % 2 == 1;
    } else if (rc == kWhollyInside) {
      const bool now = t0 >= 0 && t1 <= 1 && t0 <= t1;
      if (inside && !now) closeAtVertex();
      inside = now;
    } else if (rc == kRejected) {
      if (inside) closeAtVertex();
      inside = false;
    } else if ((countBelow(t0) - countBelow(0.0)) % 2 == 1) {
      inside = !inside;
    }
    if (t0 <= 0) t0 = 0;
    if (inside) {
      if (t0 > 0) cut = true;
      reactor.addPoint(t0 > 0 ? p[k] + d * t0 : p[k], k);
    }
    // For the negative answers crossings_ was not refilled and still belongs to an earlier test,
    // so it must not be read.
    if (rc >= 0)
      for (auto c = crossings_.begin() + countBelow(t0); c != crossings_.end() && *c < t1; ++c) {
        cut = true;
        inside = !inside;
        reactor.addPoint(p[k] + d * *c, k);
        if (!inside) reactor.endPiece();
      }
    if (inside && t1 < 1) {
      reactor.addPoint(p[k] + d * t1, k);
      inside = false;
      cut = true;
      reactor.endPiece();
    }
  }
  // No further segment will add the last vertex, so a piece still open is finished here.
  if (inside && t1 == 1) {
    reactor.addPoint(p[n - 1], n - 1);
    reactor.endPiece();
  }
  return cut ? kCut : inside ? kEndedInside : kNothingInside;
}
