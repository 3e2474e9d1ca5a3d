#include "kit/modeler/render/polygon_triangulation.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <utility>

namespace {

using Ring = std::vector<std::int32_t>;  // indices into the points

// Whether p lies inside or on the triangle abc (counter-clockwise).
bool inTriangle(const QvGePoint2d& p, const QvGePoint2d& a, const QvGePoint2d& b, const QvGePoint2d& c, double eps) {
  return qvBrepTwiceArea(a, b, p) >= -eps && qvBrepTwiceArea(b, c, p) >= -eps && qvBrepTwiceArea(c, a, p) >= -eps;
}

bool samePoint(const QvGePoint2d& a, const QvGePoint2d& b) { return a.x == b.x && a.y == b.y; }

// The loop's indices in the orientation asked for.
Ring ringOf(std::int32_t first, std::size_t count, bool counterClockwise, const std::vector<QvGePoint2d>& points) {
  Ring ring(count);
  for (std::size_t i = 0; i < count; ++i) ring[i] = first + std::int32_t(i);
  std::vector<QvGePoint2d> loop;
  for (const std::int32_t i : ring) loop.push_back(points[std::size_t(i)]);
  if ((qvBrepLoopArea(loop) > 0) != counterClockwise) std::reverse(ring.begin(), ring.end());
  return ring;
}

// Joins the hole (clockwise) into the outer ring through a bridge from its rightmost vertex to
// an outer vertex it sees along +x; false when none is found.
bool bridgeHole(Ring& outer, const Ring& hole, const std::vector<QvGePoint2d>& pts, double eps) {
  std::size_t m = 0;
  for (std::size_t i = 1; i < hole.size(); ++i)
    if (pts[std::size_t(hole[i])].x > pts[std::size_t(hole[m])].x) m = i;
  const QvGePoint2d M = pts[std::size_t(hole[m])];
  // The nearest crossing of the ray from M along +x with an outer edge.
  double nearest = 1e300;
  std::size_t edge = outer.size();
  for (std::size_t i = 0; i < outer.size(); ++i) {
    const QvGePoint2d& a = pts[std::size_t(outer[i])];
    const QvGePoint2d& b = pts[std::size_t(outer[(i + 1) % outer.size()])];
    if ((a.y > M.y) == (b.y > M.y)) continue;
    const double x = a.x + (M.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x >= M.x - eps && x < nearest) nearest = x, edge = i;
  }
  if (edge == outer.size()) return false;
  const QvGePoint2d I(nearest, M.y);
  // The edge's end furthest along +x, or a reflex vertex inside M, I, P nearest the ray.
  std::size_t p = pts[std::size_t(outer[edge])].x > pts[std::size_t(outer[(edge + 1) % outer.size()])].x
                      ? edge
                      : (edge + 1) % outer.size();
  const QvGePoint2d P = pts[std::size_t(outer[p])];
  double best = std::atan2(std::abs(P.y - M.y), P.x - M.x);
  const bool upward = P.y >= M.y;
  for (std::size_t i = 0; i < outer.size(); ++i) {
    const QvGePoint2d& q = pts[std::size_t(outer[i])];
    if (i == p || samePoint(q, P)) continue;
    const QvGePoint2d& prev = pts[std::size_t(outer[(i + outer.size() - 1) % outer.size()])];
    const QvGePoint2d& next = pts[std::size_t(outer[(i + 1) % outer.size()])];
    if (qvBrepTwiceArea(prev, q, next) > eps) continue;  // convex
    const bool inside = upward ? inTriangle(q, M, I, P, eps) : inTriangle(q, M, P, I, eps);
    if (!inside || q.x < M.x) continue;
    const double angle = std::atan2(std::abs(q.y - M.y), q.x - M.x);
    if (angle < best) best = angle, p = i;
  }
  Ring joined(outer.begin(), outer.begin() + std::ptrdiff_t(p) + 1);
  for (std::size_t k = 0; k <= hole.size(); ++k) joined.push_back(hole[(m + k) % hole.size()]);
  joined.insert(joined.end(), outer.begin() + std::ptrdiff_t(p), outer.end());
  outer = std::move(joined);
  return true;
}

// Cuts the counter-clockwise ring into ears; false when it stops short.
bool clipEars(Ring ring, const std::vector<QvGePoint2d>& pts, double eps, std::vector<QvBrepTriangle>& out) {
  std::list<std::int32_t> left(ring.begin(), ring.end());
  auto at = [&](std::int32_t i) -> const QvGePoint2d& { return pts[std::size_t(i)]; };
  std::size_t stuck = 0;
  auto it = left.begin();
  // A vertex on a straight run is no ear, but stays for a triangle of its neighbours to use, so
  // that the run's nodes all stand on triangles (no crack beside them); only once a whole round
  // finds no ear does one go without a triangle.
  while (left.size() > 3 && stuck <= 2 * left.size()) {
    auto prev = it == left.begin() ? std::prev(left.end()) : std::prev(it);
    auto next = std::next(it) == left.end() ? left.begin() : std::next(it);
    const double twice = qvBrepTwiceArea(at(*prev), at(*it), at(*next));
    bool ear = twice > eps;
    if (ear) {
      for (const std::int32_t other : left) {
        if (other == *prev || other == *it || other == *next) continue;
        const QvGePoint2d& q = at(other);
        if (samePoint(q, at(*prev)) || samePoint(q, at(*it)) || samePoint(q, at(*next))) continue;
        if (inTriangle(q, at(*prev), at(*it), at(*next), eps)) {
          ear = false;
          break;
        }
      }
    }
    // A spike back along its edge goes without a triangle at once.
    const bool flat = std::abs(twice) <= eps;
    const QvGePoint2d &p = at(*prev), &c = at(*it), &n = at(*next);
    const bool spike = flat && (c.x - p.x) * (n.x - c.x) + (c.y - p.y) * (n.y - c.y) <= 0;
    if (ear || spike || (flat && stuck >= left.size())) {
      if (ear) out.push_back({*prev, *it, *next});
      it = left.erase(it);
      if (it == left.end()) it = left.begin();
      stuck = 0;
    } else {
      it = next;
      ++stuck;
    }
  }
  if (left.size() == 3) {
    auto a = left.begin(), b = std::next(a), c = std::next(b);
    if (qvBrepTwiceArea(at(*a), at(*b), at(*c)) > eps) out.push_back({*a, *b, *c});
    return true;
  }
  return left.size() < 3;
}

}  // namespace

double qvBrepTwiceArea(const QvGePoint2d& a, const QvGePoint2d& b, const QvGePoint2d& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

double qvBrepLoopArea(const std::vector<QvGePoint2d>& loop) {
  double sum = 0;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const QvGePoint2d& p = loop[i];
    const QvGePoint2d& q = loop[(i + 1) % loop.size()];
    sum += p.x * q.y - q.x * p.y;
  }
  return sum / 2;
}

bool qvBrepTriangulatePolygon(const std::vector<std::vector<QvGePoint2d>>& loops, std::vector<QvGePoint2d>& points,
                              std::vector<QvBrepTriangle>& triangles) {
  points.clear();
  triangles.clear();
  std::vector<Ring> rings;
  double size = 0;
  for (const std::vector<QvGePoint2d>& loop : loops) {
    const std::int32_t first = std::int32_t(points.size());
    points.insert(points.end(), loop.begin(), loop.end());
    if (loop.size() >= 3) rings.push_back(ringOf(first, loop.size(), rings.empty(), points));
  }
  for (const QvGePoint2d& p : points) size = std::max({size, std::abs(p.x), std::abs(p.y)});
  if (rings.empty()) return true;
  const double eps = 1e-12 * std::max(size * size, 1e-300);
  // Holes from the rightmost in, so that each bridge meets only the rings already joined.
  std::vector<Ring> holes(rings.begin() + 1, rings.end());
  auto rightmost = [&](const Ring& r) {
    double x = -1e300;
    for (const std::int32_t i : r) x = std::max(x, points[std::size_t(i)].x);
    return x;
  };
  std::sort(holes.begin(), holes.end(), [&](const Ring& a, const Ring& b) { return rightmost(a) > rightmost(b); });
  Ring outer = rings.front();
  bool whole = true;
  for (const Ring& hole : holes) whole = bridgeHole(outer, hole, points, eps) && whole;
  return clipEars(outer, points, eps, triangles) && whole;
}

bool qvBrepTriangulateNodes(const std::vector<std::vector<QvBrepGraphNode*>>& loops,
                            std::vector<QvBrepFaceLoop>& triangles, QvBrepEdgePool& edges) {
  std::vector<std::vector<QvGePoint2d>> rings;
  std::vector<QvBrepGraphNode*> nodes;  // by the index the triangulation gives each point
  for (const std::vector<QvBrepGraphNode*>& loop : loops) {
    rings.emplace_back();
    for (QvBrepGraphNode* node : loop) {
      rings.back().push_back(node->uv);
      nodes.push_back(node);
    }
  }
  std::vector<QvGePoint2d> points;
  std::vector<QvBrepTriangle> cut;
  const bool whole = qvBrepTriangulatePolygon(rings, points, cut);
  const std::size_t first = triangles.size();
  for (const QvBrepTriangle& t : cut) {
    QvBrepGraphNode* a = nodes[std::size_t(t[0])];
    QvBrepGraphNode* b = nodes[std::size_t(t[1])];
    QvBrepGraphNode* c = nodes[std::size_t(t[2])];
    if (a == b || b == c || c == a) continue;  // a node the polygon holds twice
    QvBrepFaceLoop triangle;
    triangle.nodes = {a, b, c};
    triangles.push_back(std::move(triangle));
  }
  edges.raiseBlockSize(3 * (triangles.size() - first));
  for (std::size_t index = first; index < triangles.size(); ++index) {
    const std::vector<QvBrepGraphNode*>& n = triangles[index].nodes;
    for (const auto& [p, q] : {std::pair(n[2], n[0]), std::pair(n[0], n[1]), std::pair(n[1], n[2])}) {
      QvBrepGraphEdge* edge = p->findEdgeTo(q);
      if (edge == nullptr) {
        edge = edges.newConnectedEdge(p, q, 0);
        edge->setSideFlag(p, q, true);
        edge->setSideFlag(q, p, true);
      }
      edge->addTriangle(std::int32_t(index));
    }
  }
  return whole;
}
