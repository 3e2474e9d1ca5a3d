// Both outlines are walked as linked lists with their crossings threaded in, each crossing
// marked as entering or leaving the other outline; the parts are traced from crossing to
// crossing, forward along an outline after entering it and backward after leaving. Outlines
// that touch (a corner on the other's edge) are separated first by shifting the polygon a tiny
// step: the shifted outlines decide how the parts run, while every corner of a part is exact
// (a corner of either outline, or where the unshifted edges cross).
#include "kit/gi/conveyor/ring_polygon_clip.h"

#include <algorithm>
#include <cmath>

#include "kit/ge/polygon_containment.h"

namespace {

struct Node {
  QvGePoint2d at;     // working position (the polygon's shifted)
  // The result's corner: the polygon's own, the ring's at the polygon's height, or where the
  // unshifted edges cross.
  QvGePoint3d point;  // what the result takes
  int next = -1, prev = -1;
  int other = -1;  // a crossing's node in the other list
  bool entering = false, visited = false;
};

struct Crossing {
  double alongPolygon, alongRing;
  QvGePoint2d at;
  QvGePoint3d point;
};

// Height of the polygon's plane over (x, y).
struct Plane {
  QvGePoint3d origin;
  QvGeVector3d normal;
  double heightAt(const QvGePoint2d& p) const {
    return origin.z - (normal.x * (p.x - origin.x) + normal.y * (p.y - origin.y)) / normal.z;
  }
};

bool nearSegment(const QvGePoint2d& p, const QvGePoint2d& a, const QvGePoint2d& b, double tol) {
  const QvGeVector2d ab = b - a;
  const double length2 = ab.dot(ab);
  const double t = length2 > 0.0 ? std::clamp((p - a).dot(ab) / length2, 0.0, 1.0) : 0.0;
  return (a + ab * t - p).length() <= tol;
}

// Some corner of either outline lies on (or very near) an edge of the other.
bool touches(const std::vector<QvGePoint2d>& a, const std::vector<QvGePoint2d>& b, double tol) {
  for (int pass = 0; pass < 2; ++pass) {
    const auto& corners = pass == 0 ? a : b;
    const auto& edges = pass == 0 ? b : a;
    for (const QvGePoint2d& p : corners)
      for (std::size_t i = 0; i < edges.size(); ++i)
        if (nearSegment(p, edges[i], edges[(i + 1) % edges.size()], tol)) return true;
  }
  return false;
}

// The crossings of every (shifted) polygon edge with every ring edge, strictly within both;
// each placed where the unshifted edge meets the ring edge's line.
std::vector<Crossing> crossingsOf(const std::vector<QvGePoint2d>& polygon,
                                  const std::vector<QvGePoint3d>& unshifted,
                                  const std::vector<QvGePoint2d>& ring) {
  std::vector<Crossing> found;
  const std::size_t n = polygon.size(), m = ring.size();
  for (std::size_t i = 0; i < n; ++i) {
    const QvGePoint2d &p1 = polygon[i], &p2 = polygon[(i + 1) % n];
    for (std::size_t j = 0; j < m; ++j) {
      const QvGePoint2d &q1 = ring[j], &q2 = ring[(j + 1) % m];
      const QvGeVector2d r = p2 - p1, s = q2 - q1;
      const double d = r.cross(s);
      if (d == 0.0) continue;
      const double a = (q1 - p1).cross(s) / d, b = (q1 - p1).cross(r) / d;
      if (!(a > 0.0 && a < 1.0 && b > 0.0 && b < 1.0)) continue;
      const QvGePoint3d &o1 = unshifted[i], &o2 = unshifted[(i + 1) % n];
      const QvGeVector2d o(o2.x - o1.x, o2.y - o1.y);
      const double exact = (q1 - QvGePoint2d(o1.x, o1.y)).cross(s) / o.cross(s);
      found.push_back({double(i) + a, double(j) + b, p1 + r * a, o1 + (o2 - o1) * exact});
    }
  }
  return found;
}

// One list: the corners in order with the crossings on each edge threaded in by position.
// corners[i] gives the node of corner i; crossingNode[k] the node of crossing k.
void thread(std::vector<Node>& nodes, const std::vector<Node>& corners,
            const std::vector<Crossing>& crossings, bool alongPolygon,
            std::vector<int>& crossingNode) {
  std::vector<int> order(crossings.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = int(k);
  const auto key = [&](int k) {
    return alongPolygon ? crossings[std::size_t(k)].alongPolygon : crossings[std::size_t(k)].alongRing;
  };
  std::sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
  const int first = int(nodes.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    nodes.push_back(corners[i]);
    for (; next < order.size() && key(order[next]) < double(i + 1); ++next) {
      const Crossing& c = crossings[std::size_t(order[next])];
      Node node;
      node.at = c.at;
      node.point = c.point;
      crossingNode[std::size_t(order[next])] = int(nodes.size());
      nodes.push_back(node);
    }
  }
  const int last = int(nodes.size()) - 1;
  for (int k = first; k <= last; ++k) {
    nodes[std::size_t(k)].next = k == last ? first : k + 1;
    nodes[std::size_t(k)].prev = k == first ? last : k - 1;
  }
}

// Marks each crossing of the list from start as entering or leaving the outline.
void markEntries(std::vector<Node>& nodes, int start, bool startsInside) {
  bool inside = startsInside;
  int k = start;
  do {
    Node& node = nodes[std::size_t(k)];
    if (node.other >= 0) {
      node.entering = !inside;
      inside = !inside;
    }
    k = node.next;
  } while (k != start);
}

bool insideOf(const QvGePoint2d& p, const std::vector<QvGePoint2d>& outline) {
  return qvGePointInPolygon2d(p, outline.data(), int(outline.size())) == kQvInsidePolygon;
}

// Traces the parts from crossing to crossing.
void trace(std::vector<Node>& nodes, std::vector<std::vector<QvGePoint3d>>& pieces) {
  const std::size_t guard = 2 * nodes.size() + 2;
  for (Node& start : nodes) {
    if (start.other < 0 || start.visited) continue;
    std::vector<QvGePoint3d> piece;
    int k = int(&start - nodes.data());
    for (std::size_t steps = 0; steps < guard && !nodes[std::size_t(k)].visited; ++steps) {
      Node* node = &nodes[std::size_t(k)];
      node->visited = nodes[std::size_t(node->other)].visited = true;
      const bool forward = node->entering;
      do {
        piece.push_back(node->point);
        k = forward ? node->next : node->prev;
        node = &nodes[std::size_t(k)];
      } while (node->other < 0 && ++steps < guard);
      k = node->other;
    }
    if (piece.size() >= 3) pieces.push_back(std::move(piece));
  }
}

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
  double size = 0.0;
  for (const QvGePoint2d& p : ring) size = std::max({size, std::fabs(p.x), std::fabs(p.y)});
  for (const QvGePoint3d& p : polygon) size = std::max({size, std::fabs(p.x), std::fabs(p.y)});
  if (!(std::fabs(plane.normal.z) > 1e-10 * plane.normal.length())) return false;  // upright
  // Shift the polygon off the ring's corners and edges: a step far above the nearness test.
  const double tol = 1e-12 * std::max(size, 1.0), step = 1e-9 * std::max(size, 1.0);
  const QvGeVector2d tries[] = {{0, 0}, {step, 0.61 * step}, {-0.37 * step, step},
                                {0.83 * step, -0.29 * step}};
  std::vector<QvGePoint2d> flat;
  bool separated = false;
  for (const QvGeVector2d& shift : tries) {
    flat.clear();
    for (const QvGePoint3d& p : polygon) flat.push_back(QvGePoint2d(p.x, p.y) + shift);
    if ((separated = !touches(flat, ring, tol))) break;
  }
  if (!separated) return false;
  const std::vector<Crossing> crossings = crossingsOf(flat, polygon, ring);
  if (crossings.empty()) {
    if (insideOf(flat[0], ring)) {
      pieces.push_back(polygon);
      return true;
    }
    cut = true;
    if (!insideOf(ring[0], flat)) return true;
    std::vector<QvGePoint3d> inner;  // the ring lies within the polygon
    for (const QvGePoint2d& p : ring) inner.emplace_back(p.x, p.y, plane.heightAt(p));
    pieces.push_back(std::move(inner));
    return true;
  }
  cut = true;
  std::vector<Node> corners, nodes;
  for (std::size_t i = 0; i < flat.size(); ++i) corners.push_back({flat[i], polygon[i]});
  std::vector<int> polygonNode(crossings.size()), ringNode(crossings.size());
  thread(nodes, corners, crossings, true, polygonNode);
  const int ringStart = int(nodes.size());
  corners.clear();
  for (const QvGePoint2d& p : ring)
    corners.push_back({p, {p.x, p.y, plane.heightAt(p)}});
  thread(nodes, corners, crossings, false, ringNode);
  for (std::size_t k = 0; k < crossings.size(); ++k) {
    nodes[std::size_t(polygonNode[k])].other = ringNode[k];
    nodes[std::size_t(ringNode[k])].other = polygonNode[k];
  }
  markEntries(nodes, 0, insideOf(flat[0], ring));
  markEntries(nodes, ringStart, insideOf(ring[0], flat));
  trace(nodes, pieces);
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
