/*
 * Cuts polygons along a plane or line into separate kept pieces, and cuts a segment down to its
 * parts inside a polygon. One class template serves space and plane alike; it starts at an edge
 * entering the kept side, opens a piece at each entry and closes it at each exit. The segment clip
 * instead sorts its edge crossings along the segment and tests the stretch between neighbours.
 * Results are appended, so what the output already holds stays in front.
 */
#include "kit/ge/polygon_plane_clip.h"

#include <algorithm>

#include "kit/ge/polygon_containment.h"

namespace {

// Holds one cut while it runs. The polygon and the output are references and must outlive the
// object; the point and the normal are copies. A point exactly on the plane counts as kept, since
// only a negative side is outside.
template <typename Point, typename Vector>
class PlaneCut {
 public:
  using Polygon = QvArray<Point>;
  PlaneCut(const Polygon& polygon, QvArray<Polygon>& out, const Point& point, const Vector& normal)
      : polygon_(polygon), out_(out), point_(point), normal_(normal), n_(polygon.length()) {}

  bool run() {
    // Starting at an entry means that no piece is split by the wrap from the last point to the
    // first, and that a piece is already open when the first exit comes.
    const std::uint32_t first = firstEntering();
    if (first == n_) return wholeOrNothing();
    bool collecting = false, cut = false;
    for (std::uint32_t k = 0; k < n_; ++k) {
      const std::uint32_t i = (first + k) % n_;
      const Point &a = polygon_[i], &b = polygon_[(i + 1) % n_];
      if (a == b) continue;
      Point c;
      if (!crosses(a, b, c)) {
        // Each edge adds only its start; its end follows as the start of the next edge.
        if (collecting) out_.at(out_.length() - 1).append(a);
      } else if (side(a) < 0.0) {  // entering: a new piece starts on the plane
        Polygon piece;
        // When the crossing coincides with b, b itself is added by the next edge, so c would be a
        // duplicate.
        if (!(c == b)) piece.append(c);
        out_.append(piece);
        collecting = true;
      } else {  // leaving: the piece ends on the plane
        Polygon& piece = out_.at(out_.length() - 1);
        piece.append(a);
        if (!(c == a)) piece.append(c);
        collecting = false;
        cut = true;
        mergeLast();
      }
    }
    return cut;
  }

 private:
  double side(const Point& x) const { return (x - point_).dot(normal_); }
  // The edge runs from one side to the other; c where it meets the plane.
  bool crosses(const Point& a, const Point& b, Point& c) const {
    const double sa = side(a), sb = side(b);
    if ((sa < 0.0) == (sb < 0.0)) return false;
    // The signs differ, so sa - sb is not zero. With sa = -1 and sb = 3 the factor is 1/4.
    c = a + (b - a) * (sa / (sa - sb));
    return true;
  }
  // The first edge from point 0 on that enters the kept side; n_ when none does.
  std::uint32_t firstEntering() const {
    for (std::uint32_t i = 0; i < n_; ++i) {
      const Point &a = polygon_[i], &b = polygon_[(i + 1) % n_];
      Point c;
      if (!(a == b) && side(a) < 0.0 && crosses(a, b, c)) return i;
    }
    return n_;
  }
  bool wholeOrNothing() {
    if (n_ == 0) return false;
    // No entering edge was found, so point 0 decides for the whole polygon.
    if (side(polygon_[0]) < 0.0) return true;
    out_.append(polygon_);
    return false;
  }
  // The piece just finished joins the earlier piece whose first point lies between its ends.
  void mergeLast() {
    const std::uint32_t last = out_.length() - 1;
    if (last == 0) return;
    // A copy, because k and e refer into it while out_ is being changed below.
    const Polygon finished = out_[last];
    if (finished.isEmpty()) return;
    const Point &k = finished[0], &e = finished[finished.length() - 1];
    for (std::uint32_t j = 0; j < last; ++j) {
      if (out_[j].isEmpty()) continue;
      const Point& h = out_[j][0];
      // The product is negative when h lies between k and e. With k at 0 and e at 4 along the cut,
      // h at 1 gives -3 * 1 and joins; h at 5 gives 1 * 5 and does not.
      if ((h - e).dot(h - k) < 0.0) {
        for (const Point& p : finished) out_.at(j).append(p);
        out_.removeAt(last);
        return;
      }
    }
  }

  const Polygon& polygon_;
  QvArray<Polygon>& out_;
  Point point_;
  Vector normal_;
  std::uint32_t n_;
};

template <typename Point, typename Vector>
bool clipAll(const QvArray<QvArray<Point>>& polygons, QvArray<QvArray<Point>>& out,
             const Point& point, const Vector& normal) {
  bool cut = false;
  // run() stands left of the || so that it is called for every polygon; the other way round, the
  // first cut would stop the clipping. The loop reads polygons while out grows, so they must be
  // different arrays.
  for (const QvArray<Point>& polygon : polygons)
    cut = PlaneCut<Point, Vector>(polygon, out, point, normal).run() || cut;
  return cut;
}

}  // namespace

bool qvGeClipPolygonByPlane(const QvGePolygon3d& polygon, QvArray<QvGePolygon3d>& out,
                            const QvGePoint3d& point, const QvGeVector3d& normal) {
  return PlaneCut<QvGePoint3d, QvGeVector3d>(polygon, out, point, normal).run();
}

bool qvGeClipPolygonByLine2d(const QvGePolygon2d& polygon, QvArray<QvGePolygon2d>& out,
                             const QvGePoint2d& point, const QvGeVector2d& normal) {
  return PlaneCut<QvGePoint2d, QvGeVector2d>(polygon, out, point, normal).run();
}

bool qvGeClipPolygonsByPlane(const QvArray<QvGePolygon3d>& polygons, QvArray<QvGePolygon3d>& out,
                             const QvGePoint3d& point, const QvGeVector3d& normal) {
  return clipAll(polygons, out, point, normal);
}

bool qvGeClipPolygonsByLine2d(const QvArray<QvGePolygon2d>& polygons, QvArray<QvGePolygon2d>& out,
                              const QvGePoint2d& point, const QvGeVector2d& normal) {
  return clipAll(polygons, out, point, normal);
}

bool qvGeClipSegmentByPolygon2d(const QvGeLineSeg2d& segment, const QvGePolygon2d& polygon,
                                std::vector<QvGeLineSeg2d>& out, const QvGeTolerance& tol) {
  const QvGePoint2d start = segment.startPoint(), end = segment.endPoint();
  const std::uint32_t n = polygon.length();
  // The crossings with the edges, then both ends, ordered along the segment.
  std::vector<QvGePoint2d> stops;
  for (std::uint32_t i = 0; i < n; ++i) {
    const QvGePoint2d &a = polygon[i], &b = polygon[(i + 1) % n];
    QvGePoint2d at;
    if (!(a == b) && QvGeLineSeg2d(a, b).intersectWith(segment, at)) stops.push_back(at);
  }
  // Must be noted before the ends are added, as stops is never empty after that.
  const bool crossed = !stops.empty();
  stops.push_back(start);
  stops.push_back(end);
  // All stops lie on the segment, so the distance from its start gives their order.
  std::sort(stops.begin(), stops.end(), [&](const QvGePoint2d& p, const QvGePoint2d& q) {
    return start.distance(p) < start.distance(q);
  });
  const auto inside = [&](const QvGePoint2d& p) {
    return qvGePointInPolygon2d(p, polygon.begin(), int(n), tol) != kQvOutsidePolygon;
  };
  bool any = false, open = false;  // open: the last piece inside was appended as a run
  for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
    const QvGePoint2d &a = stops[i], &b = stops[i + 1];
    // Leaves open as it is, so a crossing at a vertex, found by both edges, does not break a run.
    if (a.distance(b) <= tol.equalPoint) continue;  // the same stop twice
    // One midpoint decides for the whole stretch, since edge crossings occur only at the stops.
    // For the square from (0, 0) to (4, 4) and the segment (-2, 2) to (2, 2), the stops have x =
    // -2, 0, 2; midpoint -1 is outside, 1 is inside, and (0, 2) to (2, 2) is kept.
    if (!inside(a + (b - a) / 2.0)) {
      open = false;
      continue;
    }
    // open is set only after this call has appended a piece, so segments already in out are never
    // extended.
    if (open)
      out.back().set(out.back().startPoint(), b);
    else
      out.emplace_back(a, b);
    any = open = true;
  }
  // False is left for a segment wholly inside that meets no edge. An empty polygon gives true with
  // nothing appended.
  return crossed || !any;
}
