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

namespace {

std::vector<QvGePoint2d> pointsOf(const HctVertexList& contour) {
  std::vector<QvGePoint2d> points;
  for (int32_t k = 0; k < contour.count; ++k) points.emplace_back(contour.vertices[k].x, contour.vertices[k].y);
  return points;
}

// The outer contour of the result nearest around a hole: the smallest holding a corner of the
// hole that lies off its outline; -1 when none holds one.
int32_t ownerOfHole(const HctPolygon& result, int32_t hole) {
  int32_t owner = -1;
  double ownerArea = 0.0;
  for (int32_t o = 0; o < result.contourCount; ++o) {
    if (result.holeFlags[o] != 0) continue;
    const std::vector<QvGePoint2d> outer = pointsOf(result.contours[o]);
    int where = kQvOnPolygonEdge;
    const HctVertexList& h = result.contours[hole];
    for (int32_t k = 0; k < h.count && where == kQvOnPolygonEdge; ++k)
      where = qvGePointInPolygon2d({h.vertices[k].x, h.vertices[k].y}, outer.data(), int(outer.size()));
    const double area = std::fabs(twiceArea(result.contours[o]));
    if (where == kQvInsidePolygon && (owner < 0 || area < ownerArea)) {
      owner = o;
      ownerArea = area;
    }
  }
  return owner;
}

// A contour of the result lifted onto the face's plane through its chart, running the way
// given by the sign of sense.
template <typename Chart>
std::vector<QvGePoint3d> lifted(const HctVertexList& contour, const Chart& chart, double sense) {
  std::vector<QvGePoint3d> loop;
  for (int32_t k = 0; k < contour.count; ++k) loop.push_back(chart.lift(contour.vertices[k].x, contour.vertices[k].y));
  if ((twiceArea(contour) < 0.0) != (sense < 0.0)) std::reverse(loop.begin(), loop.end());
  return loop;
}

// The face seen from above: (x, y), heights from its plane.
struct AboveChart {
  Plane plane;
  HctVertex flat(const QvGePoint3d& p) const { return {p.x, p.y}; }
  QvGePoint3d lift(double x, double y) const { return {x, y, plane.heightAt(x, y)}; }
};

// An upright face seen from its side: the distance along its line from origin, and z.
struct SideChart {
  QvGePoint2d origin;
  QvGeVector2d direction;  // unit, in the XY plane
  HctVertex flat(const QvGePoint3d& p) const { return {along(p), p.z}; }
  QvGePoint3d lift(double u, double z) const {
    const QvGePoint2d foot = origin + direction * u;
    return {foot.x, foot.y, z};
  }
  double along(const QvGePoint3d& p) const { return (QvGePoint2d(p.x, p.y) - origin).dot(direction); }
};

// The face (loops[0] outer, the others holes) against the region (outer contours apart from
// each other), both flattened by the chart, through the general polygon clipper.
template <typename Chart>
bool clipFaceInChart(const std::vector<std::vector<QvGePoint3d>>& loops,
                     std::vector<std::vector<HctVertex>>& region, const Chart& chart,
                     std::vector<QvGiFaceWithHoles>& faces, bool& cut) {
  std::vector<std::vector<HctVertex>> flat(loops.size());
  std::vector<HctVertexList> contours, regionContours;
  std::vector<int32_t> holeFlags, regionFlags(region.size(), 0);
  for (std::size_t i = 0; i < loops.size(); ++i) {
    for (const QvGePoint3d& p : loops[i]) flat[i].push_back(chart.flat(p));
    contours.push_back({int32_t(flat[i].size()), flat[i].data()});
    holeFlags.push_back(i == 0 ? 0 : 1);
  }
  for (std::vector<HctVertex>& contour : region) regionContours.push_back({int32_t(contour.size()), contour.data()});
  HctPolygon subject{int32_t(contours.size()), holeFlags.data(), contours.data()};
  HctPolygon clip{int32_t(regionContours.size()), regionFlags.data(), regionContours.data()};
  Released parts;
  if (hctPolygonClip(hctClipIntersection, &subject, &clip, &parts.polygon) == 0) return false;
  const HctPolygon& result = parts.polygon;
  double whole = std::fabs(twiceArea(contours[0])), kept = 0.0;
  for (std::size_t i = 1; i < contours.size(); ++i) whole -= std::fabs(twiceArea(contours[i]));
  for (int32_t i = 0; i < result.contourCount; ++i)
    kept += (result.holeFlags[i] != 0 ? -1.0 : 1.0) * std::fabs(twiceArea(result.contours[i]));
  // Nothing left out (within rounding): the face goes on with its own loops.
  if (kept >= whole * (1.0 - 1e-9)) {
    faces.push_back({loops[0], {loops.begin() + 1, loops.end()}});
    return true;
  }
  cut = true;
  const double outerSense = twiceArea(contours[0]);
  const double holeSense = contours.size() > 1 ? twiceArea(contours[1]) : -outerSense;
  std::vector<int32_t> faceOf(std::size_t(result.contourCount), -1);
  for (int32_t i = 0; i < result.contourCount; ++i) {
    if (result.holeFlags[i] != 0 || result.contours[i].count < 3) continue;
    faceOf[std::size_t(i)] = int32_t(faces.size());
    faces.push_back({lifted(result.contours[i], chart, outerSense), {}});
  }
  for (int32_t i = 0; i < result.contourCount; ++i) {
    if (result.holeFlags[i] == 0 || result.contours[i].count < 3) continue;
    const int32_t owner = ownerOfHole(result, i);
    if (owner >= 0 && faceOf[std::size_t(owner)] >= 0)
      faces[std::size_t(faceOf[std::size_t(owner)])].holes.push_back(lifted(result.contours[i], chart, holeSense));
  }
  return true;
}

}  // namespace

bool qvGiClipFaceByRing(const std::vector<std::vector<QvGePoint3d>>& loops,
                        const std::vector<QvGePoint2d>& ring, std::vector<QvGiFaceWithHoles>& faces,
                        bool& cut) {
  const AboveChart chart{Plane{loops[0][0], qvGiPolygonNormal(loops[0])}};
  if (!(std::fabs(chart.plane.normal.z) > 1e-10 * chart.plane.normal.length())) return false;  // upright
  std::vector<std::vector<HctVertex>> region(1);
  for (const QvGePoint2d& p : ring) region[0].push_back({p.x, p.y});
  return clipFaceInChart(loops, region, chart, faces, cut);
}

bool qvGiClipUprightFaceByRing(const std::vector<std::vector<QvGePoint3d>>& loops,
                               const std::vector<QvGePoint2d>& ring, double lower, double upper,
                               std::vector<QvGiFaceWithHoles>& faces, bool& cut) {
  const QvGeVector3d normal = qvGiPolygonNormal(loops[0]);
  const QvGeVector2d across(normal.x, normal.y);
  if (std::fabs(normal.z) > 1e-10 * normal.length() || !(across.length() > 0.0)) return false;
  const SideChart chart{{loops[0][0].x, loops[0][0].y}, QvGeVector2d(-across.y, across.x) / across.length()};
  double from = chart.along(loops[0][0]), to = from;
  double bottom = loops[0][0].z, top = bottom;
  for (const QvGePoint3d& p : loops[0]) {
    from = std::min(from, chart.along(p)), to = std::max(to, chart.along(p));
    bottom = std::min(bottom, p.z), top = std::max(top, p.z);
  }
  // In the face's plane the prism is a row of rectangles: the stretches of the face's line over
  // the ring's inside, between the Z planes (or the face's own bottom and top).
  bottom = std::max(bottom, lower);
  top = std::min(top, upper);
  std::vector<std::vector<HctVertex>> region;
  if (top > bottom)
    for (const auto& [start, end] : qvGiRingIntervalsAlong(ring, chart.origin, chart.direction, from, to))
      region.push_back({{start, bottom}, {end, bottom}, {end, top}, {start, top}});
  if (region.empty()) {
    cut = true;
    return true;
  }
  return clipFaceInChart(loops, region, chart, faces, cut);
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
