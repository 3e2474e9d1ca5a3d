// A polygon against a boundary ring goes through the general polygon clipper, flattened onto
// the XY plane; the parts' corners are lifted back onto the polygon's plane.
#include "kit/gi/conveyor/ring_polygon_clip.h"

#include <algorithm>
#include <cmath>

#include "common/polygon_clip/polygon.h"
#include "kit/ge/polygon_containment.h"

namespace {

// Height of the polygon's plane over (x, y).
struct Plane {
  QvGePoint3d origin;
  QvGeVector3d normal;
  double heightAt(double x, double y) const {
    return origin.z - (normal.x * (x - origin.x) + normal.y * (y - origin.y)) / normal.z;
  }
};

// Twice the signed area of a ring of clipper vertices.
double twiceArea(const HctVertexList& ring) {
  double sum = 0.0;
  for (int32_t i = 0; i < ring.count; ++i) {
    const HctVertex &a = ring.vertices[i], &b = ring.vertices[(i + 1) % ring.count];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum;
}

// Releases the clipper's result.
struct Released {
  HctPolygon polygon{};
  ~Released() { hctPolygonFree(&polygon); }
};

}  // namespace

QvGeVector3d qvGiPolygonNormal(const std::vector<QvGePoint3d>& polygon) {
  QvGeVector3d normal;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const QvGePoint3d &p = polygon[i], &q = polygon[(i + 1) % polygon.size()];
    normal = normal + QvGeVector3d((p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x),
                                   (p.x - q.x) * (p.y + q.y));
  }
  return normal;
}

bool qvGiClipPolygonByRing(const std::vector<QvGePoint3d>& polygon,
                           const std::vector<QvGePoint2d>& ring,
                           std::vector<std::vector<QvGePoint3d>>& pieces, bool& cut) {
  const Plane plane{polygon[0], qvGiPolygonNormal(polygon)};
  if (!(std::fabs(plane.normal.z) > 1e-10 * plane.normal.length())) return false;  // upright
  std::vector<HctVertex> flat, outline;
  for (const QvGePoint3d& p : polygon) flat.push_back({p.x, p.y});
  for (const QvGePoint2d& p : ring) outline.push_back({p.x, p.y});
  HctVertexList subjectRing{int32_t(flat.size()), flat.data()};
  HctVertexList clipRing{int32_t(outline.size()), outline.data()};
  int32_t external = 0;
  HctPolygon subject{1, &external, &subjectRing}, clip{1, &external, &clipRing};
  Released parts;
  if (hctPolygonClip(hctClipIntersection, &subject, &clip, &parts.polygon) == 0) return false;
  const HctPolygon& result = parts.polygon;
  // Parts around a hole cannot go on as plain polygons.
  for (int32_t i = 0; i < result.contourCount; ++i)
    if (result.holeFlags[i] != 0) return false;
  const double whole = twiceArea(subjectRing);
  double kept = 0.0;
  for (int32_t i = 0; i < result.contourCount; ++i) kept += std::fabs(twiceArea(result.contours[i]));
  // Nothing left out (within rounding): the polygon goes on with its own corners.
  if (result.contourCount == 1 && kept >= std::fabs(whole) * (1.0 - 1e-9)) {
    pieces.push_back(polygon);
    return true;
  }
  cut = true;
  for (int32_t i = 0; i < result.contourCount; ++i) {
    const HctVertexList& part = result.contours[i];
    if (part.count < 3) continue;
    std::vector<QvGePoint3d> piece;
    for (int32_t k = 0; k < part.count; ++k)
      piece.emplace_back(part.vertices[k].x, part.vertices[k].y,
                         plane.heightAt(part.vertices[k].x, part.vertices[k].y));
    // Each part runs the way the polygon does.
    if ((twiceArea(part) < 0.0) != (whole < 0.0)) std::reverse(piece.begin(), piece.end());
    pieces.push_back(std::move(piece));
  }
  return true;
}

std::vector<std::pair<double, double>> qvGiRingIntervalsAlong(const std::vector<QvGePoint2d>& ring,
                                                              const QvGePoint2d& origin,
                                                              const QvGeVector2d& direction,
                                                              double from, double to) {
  // Where the line meets the ring: its corners on the line and its edges crossing it.
  std::vector<double> breaks{from, to};
  const auto along = [&](const QvGePoint2d& p) { return (p - origin).dot(direction); };
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const QvGePoint2d &a = ring[i], &b = ring[(i + 1) % ring.size()];
    const double da = direction.cross(a - origin), db = direction.cross(b - origin);
    if (da == 0.0) breaks.push_back(along(a));
    if ((da < 0.0 && db > 0.0) || (da > 0.0 && db < 0.0))
      breaks.push_back(along(a + (b - a) * (da / (da - db))));
  }
  std::sort(breaks.begin(), breaks.end());
  // Each stretch between breaks lies wholly inside or outside: its middle tells which.
  std::vector<std::pair<double, double>> kept;
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    const double s0 = std::max(breaks[i], from), s1 = std::min(breaks[i + 1], to);
    if (!(s1 > s0)) continue;
    const QvGePoint2d middle = origin + direction * (0.5 * (s0 + s1));
    if (qvGePointInPolygon2d(middle, ring.data(), int(ring.size())) == kQvOutsidePolygon) continue;
    if (!kept.empty() && kept.back().second == s0)
      kept.back().second = s1;
    else
      kept.emplace_back(s0, s1);
  }
  return kept;
}
