// Polygons against the prism: each convex half-space (a Z plane, an edge of a convex ring)
// cuts the polygon in turn, keeping its plane since new corners are interpolated along its
// edges. A boundary that is not convex is cut into triangles once, when it is set.
#include <algorithm>
#include <cmath>

#include "kit/gi/conveyor/prism_clip.h"
#include "kit/gi/conveyor/ring_polygon_clip.h"

namespace {

using Polygon = QvGiPrismClip::Polygon;

// How far p lies on the inner side of the clockwise edge a -> b (negative outside).
double innerSide(const QvGePoint2d& a, const QvGePoint2d& b, const QvGePoint2d& p) {
  return -(b - a).cross(p - a);
}

// Keeps the part of polygon where side(point) >= 0; sets cut when some point lay outside.
template <typename Side>
void keepSide(Polygon& polygon, Polygon& scratch, const Side& side, bool& cut) {
  scratch.clear();
  const std::size_t n = polygon.size();
  for (std::size_t i = 0; i < n; ++i) {
    const QvGePoint3d& s = polygon[i];
    const QvGePoint3d& e = polygon[(i + 1) % n];
    const double fs = side(s), fe = side(e);
    if (fs >= 0.0) scratch.push_back(s);
    else cut = true;
    if ((fs >= 0.0) != (fe >= 0.0)) scratch.push_back(s + (e - s) * (fs / (fs - fe)));
  }
  polygon.swap(scratch);
}

// The corner at b of a -> b -> c turns the clockwise way (a convex corner of a clockwise ring).
bool turnsClockwise(const QvGePoint2d& a, const QvGePoint2d& b, const QvGePoint2d& c) {
  return (b - a).cross(c - b) < 0.0;
}

bool insideTriangle(const QvGePoint2d& p, const QvGePoint2d& a, const QvGePoint2d& b,
                    const QvGePoint2d& c) {
  return innerSide(a, b, p) > 0.0 && innerSide(b, c, p) > 0.0 && innerSide(c, a, p) > 0.0;
}

// Drops the repeated corners a cut leaves where the polygon touched a plane; false when what is
// left encloses no area (the polygon only touched the prism from outside).
bool keepsArea(Polygon& polygon) {
  const auto repeated = [](const QvGePoint3d& a, const QvGePoint3d& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  };
  polygon.erase(std::unique(polygon.begin(), polygon.end(), repeated), polygon.end());
  while (polygon.size() > 1 && repeated(polygon.front(), polygon.back())) polygon.pop_back();
  return polygon.size() >= 3 && qvGiPolygonNormal(polygon).length() > 0.0;
}

// A polygon standing upright (seen edge-on from above) against a ring that need not be convex:
// the parts over the ring's inside, each cut from the polygon by two upright planes across its
// line, so each part is a whole polygon. False when the polygon does not stand upright.
bool clipUprightByRing(const Polygon& polygon, const std::vector<QvGePoint2d>& ring,
                       Polygon& scratch, std::vector<Polygon>& pieces, bool& cut) {
  const QvGeVector3d normal = qvGiPolygonNormal(polygon);
  const QvGeVector2d across(normal.x, normal.y);
  if (std::fabs(normal.z) > 1e-10 * normal.length() || !(across.length() > 0.0)) return false;
  const QvGeVector2d direction = QvGeVector2d(-across.y, across.x) / across.length();
  const QvGePoint2d origin(polygon[0].x, polygon[0].y);
  const auto along = [&](const QvGePoint3d& p) { return (QvGePoint2d(p.x, p.y) - origin).dot(direction); };
  double from = along(polygon[0]), to = from;
  for (const QvGePoint3d& p : polygon) from = std::min(from, along(p)), to = std::max(to, along(p));
  const auto stretches = qvGiRingIntervalsAlong(ring, origin, direction, from, to);
  if (stretches.size() == 1 && stretches[0].first == from && stretches[0].second == to) {
    pieces.push_back(polygon);
    return true;
  }
  cut = true;
  for (const auto& stretch : stretches) {
    const double start = stretch.first;
    const double end = stretch.second;
    Polygon piece = polygon;
    bool any = false;
    keepSide(piece, scratch, [&](const QvGePoint3d& p) { return along(p) - start; }, any);
    keepSide(piece, scratch, [&](const QvGePoint3d& p) { return end - along(p); }, any);
    if (keepsArea(piece)) pieces.push_back(std::move(piece));
  }
  return true;
}

}  // namespace

void QvGiPrismClip::prepareAreaClip() {
  const std::size_t n = ring_.size();
  for (std::size_t i = 0; i < n && convex_; ++i)
    convex_ = !((ring_[i] - ring_[(i + n - 1) % n]).cross(ring_[(i + 1) % n] - ring_[i]) > 0.0);
  if (convex_) return;
  // Ear clipping; a ring that touches itself may run out of ears, and what is left is dropped.
  std::vector<QvGePoint2d> rest = ring_;
  for (std::size_t guard = 0; rest.size() > 3 && guard < n * n; ++guard) {
    const std::size_t m = rest.size();
    const std::size_t i = guard % m;
    const QvGePoint2d &a = rest[(i + m - 1) % m], &b = rest[i], &c = rest[(i + 1) % m];
    if (!turnsClockwise(a, b, c)) continue;
    bool ear = true;
    for (std::size_t k = 0; k < m && ear; ++k)
      ear = k == i || k == (i + 1) % m || k == (i + m - 1) % m || !insideTriangle(rest[k], a, b, c);
    if (!ear) continue;
    triangles_.push_back({a, b, c});
    rest.erase(rest.begin() + std::ptrdiff_t(i));
  }
  if (rest.size() == 3 && turnsClockwise(rest[0], rest[1], rest[2]))
    triangles_.push_back({rest[0], rest[1], rest[2]});
}

bool QvGiPrismClip::clipByConvex(Polygon& polygon, const QvGePoint2d* ring, std::size_t count,
                                 bool& cut) {
  if (lower_ > kNoLower)
    keepSide(polygon, scratch_, [&](const QvGePoint3d& p) { return p.z - lower_; }, cut);
  if (upper_ < kNoUpper)
    keepSide(polygon, scratch_, [&](const QvGePoint3d& p) { return upper_ - p.z; }, cut);
  for (std::size_t i = 0; i < count && polygon.size() >= 3; ++i) {
    const QvGePoint2d &a = ring[i], &b = ring[(i + 1) % count];
    if (a == b) continue;
    keepSide(polygon, scratch_,
             [&](const QvGePoint3d& p) { return innerSide(a, b, {p.x, p.y}); }, cut);
  }
  return polygon.size() >= 3 && (!cut || keepsArea(polygon));
}

bool QvGiPrismClip::clipPolygon(int count, const QvGePoint3d* points,
                                std::vector<Polygon>& pieces) {
  if (count < 3 || points == nullptr) return false;
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z))
      return true;  // dropped: a point that is not finite has no place in the prism
  bool cut = false;
  Polygon polygon(points, points + count);
  if (convex_) {
    if (clipByConvex(polygon, ring_.data(), ring_.size(), cut)) pieces.push_back(polygon);
    return cut;
  }
  // Against a ring that is not convex: the Z planes first, then the ring as a whole (or across
  // the line of a polygon standing upright); a polygon the ring cannot take whole (one that
  // touches it at every small shift tried) is cut by the ring's triangles.
  if (!clipByConvex(polygon, nullptr, 0, cut)) return true;
  if (qvGiClipPolygonByRing(polygon, ring_, pieces, cut)) return cut;
  if (clipUprightByRing(polygon, ring_, scratch_, pieces, cut)) return cut;
  for (const Triangle& t : triangles_) {
    Polygon piece = polygon;
    bool any = false;
    if (clipByConvex(piece, t.data(), 3, any)) pieces.push_back(std::move(piece));
  }
  return true;
}

bool QvGiPrismClip::clipFaceWithHoles(const std::vector<Polygon>& loops, std::vector<QvGiFaceWithHoles>& faces,
                                      bool& cut) {
  for (const Polygon& loop : loops)
    for (const QvGePoint3d& p : loop)
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        cut = true;  // dropped: a point that is not finite has no place in the prism
        return true;
      }
  if (loops.empty() || loops[0].size() < 3) return true;
  const QvGeVector3d normal = qvGiPolygonNormal(loops[0]);
  if (!(std::fabs(normal.z) > 1e-10 * normal.length())) {
    if (!ring_.empty()) return qvGiClipUprightFaceByRing(loops, ring_, lower_, upper_, faces, cut);
    // Upright without a boundary: only the Z planes cut, each loop alike.
    QvGiFaceWithHoles face;
    for (std::size_t i = 0; i < loops.size(); ++i) {
      Polygon loop = loops[i];
      if (!clipByConvex(loop, nullptr, 0, cut)) {
        if (i == 0) return true;
        continue;
      }
      (i == 0 ? face.outer : face.holes.emplace_back()) = std::move(loop);
    }
    faces.push_back(std::move(face));
    return true;
  }
  // The region seen from above: the boundary (or the face's own outline), lifted onto the
  // face's plane and cut there by the Z planes.
  Polygon region;
  const QvGePoint3d& origin = loops[0][0];
  const auto heightAt = [&](const QvGePoint2d& p) {
    return origin.z - (normal.x * (p.x - origin.x) + normal.y * (p.y - origin.y)) / normal.z;
  };
  if (ring_.empty()) {
    region = loops[0];
  } else {
    for (const QvGePoint2d& p : ring_) region.emplace_back(p.x, p.y, heightAt(p));
  }
  bool regionCut = false;
  if (!clipByConvex(region, nullptr, 0, regionCut)) {
    cut = true;
    return true;
  }
  if (ring_.empty() && !regionCut) {
    faces.push_back({loops[0], {loops.begin() + 1, loops.end()}});
    return true;
  }
  std::vector<QvGePoint2d> ring;
  for (const QvGePoint3d& p : region) ring.emplace_back(p.x, p.y);
  const std::size_t before = faces.size();
  if (!qvGiClipFaceByRing(loops, ring, faces, cut)) return false;
  cut = cut || faces.size() == before;
  return true;
}

