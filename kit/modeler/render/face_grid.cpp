#include "kit/modeler/render/face_grid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "kit/modeler/render/surface_wrapper.h"

namespace {

using Ring = std::vector<QvGePoint2d>;
using Polygons = std::vector<std::vector<Ring>>;

// The rings oriented so that the region lies left of them: outer rings counter-clockwise,
// holes clockwise.
std::vector<Ring> orientedRings(const Polygons& polygons) {
  std::vector<Ring> rings;
  for (const std::vector<Ring>& polygon : polygons)
    for (std::size_t r = 0; r < polygon.size(); ++r) {
      if (polygon[r].size() < 3) continue;
      Ring ring = polygon[r];
      if ((qvBrepLoopArea(ring) > 0) != (r == 0)) std::reverse(ring.begin(), ring.end());
      rings.push_back(std::move(ring));
    }
  return rings;
}

// Whether a ray from the point along +u crosses the segment from a to b.
bool rayCrosses(const QvGePoint2d& a, const QvGePoint2d& b, const QvGePoint2d& p) {
  return (a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
}

// Whether the point lies inside the loop (the ray crosses it an odd number of times).
bool insideLoop(const Ring& loop, const QvGePoint2d& p) {
  bool inside = false;
  for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++)
    if (rayCrosses(loop[i], loop[j], p)) inside = !inside;
  return inside;
}

// The slot of x among ascending values: how many of them lie at or below it (the grid's column
// or row of a point, a band between cuts).
std::size_t slotOf(const std::vector<double>& values, double x) {
  return std::size_t(std::upper_bound(values.begin(), values.end(), x) - values.begin());
}

// The rings' segments by bands of v between the cuts, so that whether a point lies inside them
// is asked of the segments of its band only.
class RingBands {
 public:
  RingBands(const std::vector<Ring>& rings, const std::vector<double>& cuts) : cuts_(cuts), bands_(cuts.size() + 1) {
    for (const Ring& ring : rings)
      for (std::size_t i = 0; i < ring.size(); ++i) {
        const QvGePoint2d& a = ring[i];
        const QvGePoint2d& b = ring[(i + 1) % ring.size()];
        for (std::size_t k = band(std::min(a.y, b.y)), last = band(std::max(a.y, b.y)); k <= last; ++k)
          bands_[k].push_back({a, b});
      }
  }
  // Whether a ray from the point along +u crosses the rings an odd number of times.
  bool inside(const QvGePoint2d& p) const {
    bool in = false;
    for (const auto& [a, b] : bands_[band(p.y)])
      if (rayCrosses(a, b, p)) in = !in;
    return in;
  }

 private:
  std::size_t band(double y) const { return slotOf(cuts_, y); }
  const std::vector<double>& cuts_;
  std::vector<std::vector<std::array<QvGePoint2d, 2>>> bands_;
};

// The indices of the values within eps of x.
template <class F>
void eachValueNear(const std::vector<double>& values, double x, double eps, F&& f) {
  for (auto it = std::lower_bound(values.begin(), values.end(), x - eps); it != values.end() && *it <= x + eps; ++it)
    f(std::size_t(it - values.begin()));
}

// The indices of the values strictly between a and b, eps clear of both.
template <class F>
void eachValueBetween(const std::vector<double>& values, double a, double b, double eps, F&& f) {
  const double low = std::min(a, b) + eps, high = std::max(a, b) - eps;
  for (auto it = std::upper_bound(values.begin(), values.end(), low); it != values.end() && *it < high; ++it)
    f(std::size_t(it - values.begin()));
}

// The grid's planar graph: nodes, and edges whose two halves (2e from the first end, 2e + 1
// back) each know whether the region lies left of them. Edges taken out stay in the list,
// dead.
class GridGraph {
 public:
  explicit GridGraph(double eps) : eps_(eps) {}

  // The node at the point: one already standing within eps of it, else a new one.
  std::int32_t node(const QvGePoint2d& p) {
    const std::int64_t cx = std::llround(p.x / eps_), cy = std::llround(p.y / eps_);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        const auto cell = cells_.find(key(cx + dx, cy + dy));
        if (cell == cells_.end()) continue;
        for (const std::int32_t n : cell->second)
          if (samePlace(points[std::size_t(n)], p)) return n;
      }
    const std::int32_t n = std::int32_t(points.size());
    points.push_back(p);
    edgesOf.emplace_back();
    cells_[key(cx, cy)].push_back(n);
    return n;
  }

  bool samePlace(const QvGePoint2d& a, const QvGePoint2d& b) const {
    return std::abs(a.x - b.x) <= eps_ && std::abs(a.y - b.y) <= eps_;
  }
  bool joined(std::int32_t a, std::int32_t b) const { return edgeOf_.count(pairKey(a, b)) != 0; }
  bool isBoundary(std::size_t e) const { return !(leftInside[2 * e] && leftInside[2 * e + 1]); }
  std::int32_t otherEnd(std::size_t e, std::int32_t n) const { return ends[e][0] == n ? ends[e][1] : ends[e][0]; }

  // The edge from a to b; a boundary edge has the region on its left only, a grid edge on both
  // sides. An edge the nodes already have takes the new one's inside sides too.
  void join(std::int32_t a, std::int32_t b, bool boundary) {
    if (a == b) return;
    const auto found = edgeOf_.find(pairKey(a, b));
    std::size_t e = 0;
    if (found == edgeOf_.end()) {
      e = ends.size();
      edgeOf_.emplace(pairKey(a, b), e);
      ends.push_back({a, b});
      alive.push_back(true);
      leftInside.push_back(false);
      leftInside.push_back(false);
      edgesOf[std::size_t(a)].push_back(e);
      edgesOf[std::size_t(b)].push_back(e);
    } else {
      e = found->second;
    }
    const bool forward = ends[e][0] == a;
    leftInside[2 * e + (forward ? 0 : 1)] = true;
    if (!boundary) leftInside[2 * e + (forward ? 1 : 0)] = true;
  }

  void remove(std::size_t e) {
    if (!alive[e]) return;
    alive[e] = false;
    edgeOf_.erase(pairKey(ends[e][0], ends[e][1]));
    for (const std::int32_t n : ends[e]) drop(std::size_t(n), e);
  }

  // The edge's end at from moved to to (which has no edge to its other end yet).
  void moveEnd(std::size_t e, std::int32_t from, std::int32_t to) {
    edgeOf_.erase(pairKey(ends[e][0], ends[e][1]));
    ends[e][ends[e][0] == from ? 0 : 1] = to;
    edgeOf_.emplace(pairKey(ends[e][0], ends[e][1]), e);
    drop(std::size_t(from), e);
    edgesOf[std::size_t(to)].push_back(e);
  }

  std::vector<QvGePoint2d> points;
  std::vector<std::vector<std::size_t>> edgesOf;  // the live edges of each node
  std::vector<std::array<std::int32_t, 2>> ends;
  std::vector<bool> alive;
  std::vector<bool> leftInside;

 private:
  void drop(std::size_t n, std::size_t e) {
    std::vector<std::size_t>& list = edgesOf[n];
    list.erase(std::remove(list.begin(), list.end(), e), list.end());
  }
  static std::uint64_t key(std::int64_t x, std::int64_t y) {
    return (std::uint64_t(x) * 0x9E3779B97F4A7C15ull) ^ std::uint64_t(y);
  }
  static std::uint64_t pairKey(std::int32_t a, std::int32_t b) {
    return (std::uint64_t(std::uint32_t(std::min(a, b))) << 32) | std::uint32_t(std::max(a, b));
  }
  double eps_;
  std::unordered_map<std::uint64_t, std::vector<std::int32_t>> cells_;
  std::unordered_map<std::uint64_t, std::size_t> edgeOf_;
};

// Where a ring's segment from a to b crosses a line: its parameter along the segment and the
// crossing's point.
struct Crossing {
  double t = 0;
  QvGePoint2d point;
};

// The crossings of the segment with the lines, ordered along it, those at one place made one.
std::vector<Crossing> crossingsOf(const QvGePoint2d& a, const QvGePoint2d& b, const std::vector<double>& us,
                                  const std::vector<double>& vs, double eps) {
  std::vector<Crossing> out;
  eachValueBetween(us, a.x, b.x, eps, [&](std::size_t i) {
    const double t = (us[i] - a.x) / (b.x - a.x);
    out.push_back({t, QvGePoint2d(us[i], a.y + t * (b.y - a.y))});
  });
  eachValueBetween(vs, a.y, b.y, eps, [&](std::size_t k) {
    const double t = (vs[k] - a.y) / (b.y - a.y);
    out.push_back({t, QvGePoint2d(a.x + t * (b.x - a.x), vs[k])});
  });
  std::sort(out.begin(), out.end(), [](const Crossing& p, const Crossing& q) { return p.t < q.t; });
  return out;
}

// Every closed cycle of halves that keeps the region on its left, by the graph's angular order:
// cells (counter-clockwise) and the outer sides of pieces of the graph standing alone inside a
// cell (clockwise), each a list of nodes.
void insideCycles(const GridGraph& graph, std::vector<std::vector<std::int32_t>>& cycles) {
  const std::size_t halves = 2 * graph.ends.size();
  auto from = [&](std::size_t h) { return graph.ends[h / 2][h % 2]; };
  auto to = [&](std::size_t h) { return graph.ends[h / 2][1 - h % 2]; };
  std::vector<std::vector<std::size_t>> out(graph.points.size());
  for (std::size_t h = 0; h < halves; ++h)
    if (graph.alive[h / 2]) out[std::size_t(from(h))].push_back(h);
  std::vector<double> angle(halves);
  for (std::size_t h = 0; h < halves; ++h) {
    const QvGePoint2d& p = graph.points[std::size_t(from(h))];
    const QvGePoint2d& q = graph.points[std::size_t(to(h))];
    angle[h] = std::atan2(q.y - p.y, q.x - p.x);
  }
  std::vector<std::size_t> position(halves);
  for (std::vector<std::size_t>& list : out) {
    std::sort(list.begin(), list.end(), [&](std::size_t a, std::size_t b) { return angle[a] < angle[b]; });
    for (std::size_t k = 0; k < list.size(); ++k) position[list[k]] = k;
  }
  // The next half round the cycle on the left: at the far end, the half just clockwise of the
  // way back.
  auto next = [&](std::size_t h) {
    const std::vector<std::size_t>& list = out[std::size_t(to(h))];
    const std::size_t back = h ^ 1;
    return list[(position[back] + list.size() - 1) % list.size()];
  };
  std::vector<bool> seen(halves, false);
  for (std::size_t start = 0; start < halves; ++start) {
    if (seen[start] || !graph.alive[start / 2] || !graph.leftInside[start]) continue;
    std::vector<std::int32_t> cycle;
    bool inside = true;
    std::size_t h = start;
    do {
      seen[h] = true;
      inside = inside && graph.leftInside[h];
      cycle.push_back(from(h));
      h = next(h);
    } while (h != start && cycle.size() <= halves);
    if (inside && h == start) cycles.push_back(std::move(cycle));
  }
}

// The points of a cycle's nodes, in order.
Ring loopOf(const GridGraph& graph, const std::vector<std::int32_t>& cycle) {
  Ring loop;
  for (const std::int32_t n : cycle) loop.push_back(graph.points[std::size_t(n)]);
  return loop;
}

// Every segment of the rings split into even pieces no longer than the steps (a step of 0:
// none that way), so that the lines' ends find a boundary node within a step; rings that would
// grow past the most nodes a face's boundary may get are left as they are.
std::vector<Ring> refinedRings(const std::vector<Ring>& rings, double stepU, double stepV) {
  constexpr double kMostNodes = 400000;
  auto piecesOf = [&](const QvGePoint2d& a, const QvGePoint2d& b) {
    double pieces = 1;
    if (stepU > 0) pieces = std::max(pieces, std::ceil(std::abs(b.x - a.x) / stepU - 1e-9));
    if (stepV > 0) pieces = std::max(pieces, std::ceil(std::abs(b.y - a.y) / stepV - 1e-9));
    return pieces;
  };
  double total = 0;
  for (const Ring& ring : rings)
    for (std::size_t i = 0; i < ring.size() && total <= kMostNodes; ++i)
      total += piecesOf(ring[i], ring[(i + 1) % ring.size()]);
  if (!(total <= kMostNodes)) return rings;
  std::vector<Ring> out;
  for (const Ring& ring : rings) {
    Ring& refined = out.emplace_back();
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const QvGePoint2d& a = ring[i];
      const QvGePoint2d& b = ring[(i + 1) % ring.size()];
      const int n = int(piecesOf(a, b));
      refined.push_back(a);
      for (int k = 1; k < n; ++k) refined.push_back(a + (b - a) * (double(k) / n));
    }
  }
  return out;
}

// Merges the free end of every line piece into one of the two nodes of the boundary segment
// it lies on, so that the grid meets the boundary without slivers: into the nearer one unless
// the triangle of the end, the piece's next node and that boundary node holds a node of the
// loops, else into the farther one on the same terms; an end that can go into neither loses
// its piece.
class GridEnds {
 public:
  GridEnds(GridGraph& graph, const std::vector<std::int32_t>& loopNodes, const std::vector<double>& us,
           const std::vector<double>& vs)
      : graph_(graph), us_(us), vs_(vs) {
    for (const std::int32_t n : loopNodes) buckets_[bucket(graph.points[std::size_t(n)])].push_back(n);
  }

  void merge(std::int32_t end, const std::array<std::int32_t, 2>& segment) {
    if (graph_.edgesOf[std::size_t(end)].empty()) return;
    const std::int32_t next = graph_.otherEnd(graph_.edgesOf[std::size_t(end)].front(), end);
    const std::int32_t target = pickTarget(end, next, segment);
    while (!graph_.edgesOf[std::size_t(end)].empty()) {
      const std::size_t e = graph_.edgesOf[std::size_t(end)].front();
      const std::int32_t far = graph_.otherEnd(e, end);
      if (target < 0 || far == target || graph_.samePlace(graph_.points[std::size_t(far)], graph_.points[std::size_t(target)]) ||
          graph_.joined(target, far)) {
        graph_.remove(e);
        continue;
      }
      moveOnto(e, end, target, far);
    }
  }

 private:
  // The bucket of the grid's cell the point lies in.
  std::uint64_t bucket(const QvGePoint2d& p) const {
    return cellKey(slotOf(us_, p.x), slotOf(vs_, p.y));
  }
  std::uint64_t cellKey(std::size_t i, std::size_t k) const { return std::uint64_t(i) * (vs_.size() + 2) + k; }

  static constexpr std::size_t kMostCellsSearched = 256;

  // Whether a loop node other than the three lies inside or on the triangle.
  bool blocked(std::int32_t a, std::int32_t b, std::int32_t c) const {
    const QvGePoint2d *p = &graph_.points[std::size_t(a)], *q = &graph_.points[std::size_t(b)],
                      *r = &graph_.points[std::size_t(c)];
    if (qvBrepTwiceArea(*p, *q, *r) < 0) std::swap(p, q);
    const QvGePoint2d low(std::min({p->x, q->x, r->x}), std::min({p->y, q->y, r->y}));
    const QvGePoint2d high(std::max({p->x, q->x, r->x}), std::max({p->y, q->y, r->y}));
    const std::size_t i0 = slotOf(us_, low.x), i1 = slotOf(us_, high.x);
    const std::size_t k0 = slotOf(vs_, low.y), k1 = slotOf(vs_, high.y);
    // A triangle over more of the grid's cells than a boundary split to the steps ever gives
    // (one left unsplit, too fine to split) counts as blocked, so that no end searches far.
    if ((i1 - i0 + 1) * (k1 - k0 + 1) > kMostCellsSearched) return true;
    for (std::size_t i = i0; i <= i1; ++i)
      for (std::size_t k = k0; k <= k1; ++k) {
        const auto found = buckets_.find(cellKey(i, k));
        if (found == buckets_.end()) continue;
        for (const std::int32_t n : found->second) {
          if (n == a || n == b || n == c) continue;
          const QvGePoint2d& s = graph_.points[std::size_t(n)];
          if (qvBrepTwiceArea(*p, *q, s) >= 0 && qvBrepTwiceArea(*q, *r, s) >= 0 && qvBrepTwiceArea(*r, *p, s) >= 0)
            return true;
        }
      }
    return false;
  }

  std::int32_t pickTarget(std::int32_t end, std::int32_t next, const std::array<std::int32_t, 2>& segment) const {
    const QvGePoint2d& s = graph_.points[std::size_t(end)];
    std::array<std::int32_t, 2> order = segment;
    if (s.distance(graph_.points[std::size_t(order[1])]) < s.distance(graph_.points[std::size_t(order[0])]))
      std::swap(order[0], order[1]);
    for (const std::int32_t x : order)
      if (!blocked(end, next, x)) return x;
    return -1;
  }

  // The edge e from the end to far moved to run from at: where at already has an edge leaving
  // the same way, the two become one chain (the nearer far end first) or, along the
  // boundary, e is dropped.
  void moveOnto(std::size_t e, std::int32_t end, std::int32_t at, std::int32_t far) {
    for (int guard = 0; guard < 64; ++guard) {
      const std::size_t f = sameWay(at, far);
      if (f == kNone) {
        graph_.moveEnd(e, end, at);
        return;
      }
      const std::int32_t y = graph_.otherEnd(f, at);
      const QvGePoint2d& p = graph_.points[std::size_t(at)];
      if (y == far || graph_.samePlace(graph_.points[std::size_t(y)], graph_.points[std::size_t(far)]) ||
          graph_.isBoundary(f)) {
        graph_.remove(e);
        return;
      }
      if (p.distance(graph_.points[std::size_t(far)]) < p.distance(graph_.points[std::size_t(y)])) {
        // far lies on f: f is cut there.
        if (graph_.joined(far, y)) graph_.remove(f);
        else graph_.moveEnd(f, at, far);
        graph_.moveEnd(e, end, at);
        return;
      }
      if (graph_.joined(y, far)) {
        graph_.remove(e);
        return;
      }
      at = y;
    }
    graph_.remove(e);
  }

  static constexpr std::size_t kNone = ~std::size_t(0);
  // The live edge of the node leaving it the way towards to goes.
  std::size_t sameWay(std::int32_t node, std::int32_t to) const {
    const QvGePoint2d& o = graph_.points[std::size_t(node)];
    const QvGeVector2d d = graph_.points[std::size_t(to)] - o;
    for (const std::size_t e : graph_.edgesOf[std::size_t(node)]) {
      const QvGeVector2d g = graph_.points[std::size_t(graph_.otherEnd(e, node))] - o;
      if (std::abs(d.x * g.y - d.y * g.x) <= 1e-12 * d.length() * g.length() && d.x * g.x + d.y * g.y > 0) return e;
    }
    return kNone;
  }

  GridGraph& graph_;
  const std::vector<double>& us_;
  const std::vector<double>& vs_;
  std::unordered_map<std::uint64_t, std::vector<std::int32_t>> buckets_;
};

}  // namespace

std::int64_t qvBrepGridSteps(double low, double high, double limit) {
  const double span = high - low;
  double e = limit;
  if (std::abs(e) <= 1e-10) e = span;
  if (!(span > 0) || !(e > 0)) return 1;
  const double widened = span + 2e-9;
  const double ratio = span / e;
  if (!(ratio < 1e15)) return std::int64_t(1e15);
  std::int64_t h = std::int64_t(ratio);
  if (h == 0) return 1;
  if (widened / double(h) - e > 1e-8) ++h;
  return h;
}

std::vector<double> qvBrepGridValues(double low, double high, double limit, std::int64_t fewest, std::int64_t most) {
  std::vector<double> values;
  if (!(high > low)) return values;
  const std::int64_t h = std::clamp(qvBrepGridSteps(low, high, limit), std::max<std::int64_t>(1, fewest),
                                    std::max<std::int64_t>(1, most));
  const double start = low - 1e-9, step = (high - low + 2e-9) / double(h);
  for (std::int64_t k = 1; k < h; ++k) {
    const double at = start + double(k) * step;
    if (at > low && at < high) values.push_back(at);
  }
  return values;
}

std::size_t qvBrepGridBoundaryCrossings(const Polygons& polygons, const std::vector<double>& us,
                                        const std::vector<double>& vs) {
  std::size_t count = 0;
  auto between = [](const std::vector<double>& values, double a, double b) {
    return std::size_t(std::lower_bound(values.begin(), values.end(), std::max(a, b)) -
                       std::upper_bound(values.begin(), values.end(), std::min(a, b)));
  };
  for (const std::vector<Ring>& polygon : polygons)
    for (const Ring& ring : polygon)
      for (std::size_t i = 0; i < ring.size(); ++i) {
        const QvGePoint2d& a = ring[i];
        const QvGePoint2d& b = ring[(i + 1) % ring.size()];
        count += between(us, a.x, b.x) + between(vs, a.y, b.y);
      }
  return count;
}

void qvBrepGridCells(const Polygons& polygons, const std::vector<double>& us, const std::vector<double>& vs,
                     double stepU, double stepV, QvBrepParamMesh& out) {
  out.points.clear();
  out.triangles.clear();
  const std::vector<Ring> rings = refinedRings(orientedRings(polygons), stepU, stepV);
  if (rings.empty()) return;
  double size = 1;
  for (const Ring& ring : rings)
    for (const QvGePoint2d& p : ring) size = std::max({size, std::abs(p.x), std::abs(p.y)});
  const double eps = 1e-10 * size;
  GridGraph graph(eps);

  // The boundary: every ring's segments. Where a line crosses one, the line's piece ends in a
  // node of its own, which knows the segment it lies on.
  std::vector<std::int32_t> loopNodes;
  std::vector<std::int32_t> endNodes;
  std::unordered_map<std::int32_t, std::array<std::int32_t, 2>> segmentOf;
  for (const Ring& ring : rings) {
    const std::int32_t first = graph.node(ring.front());
    std::int32_t last = first;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const std::int32_t next = i + 1 < ring.size() ? graph.node(ring[i + 1]) : first;
      loopNodes.push_back(last);
      graph.join(last, next, true);
      last = next;
    }
  }
  for (const Ring& ring : rings)
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const QvGePoint2d& a = ring[i];
      const QvGePoint2d& b = ring[(i + 1) % ring.size()];
      const std::array<std::int32_t, 2> segment = {graph.node(a), graph.node(b)};
      for (const Crossing& c : crossingsOf(a, b, us, vs, eps)) {
        const std::size_t before = graph.points.size();
        const std::int32_t n = graph.node(c.point);
        if (graph.points.size() == before) continue;  // a node that stands there already
        endNodes.push_back(n);
        segmentOf.emplace(n, segment);
      }
    }

  // The boundary nodes and ends on each line; a node standing on a line of either direction at
  // once is that crossing's grid node.
  const std::size_t nu = us.size(), nv = vs.size();
  std::vector<std::vector<std::int32_t>> onU(nu), onV(nv);
  std::unordered_map<std::uint64_t, std::int32_t> grid;
  auto gridKey = [nv](std::size_t i, std::size_t k) { return std::uint64_t(i) * std::uint64_t(nv + 1) + k; };
  const std::size_t boundaryNodes = graph.points.size();
  for (std::size_t n = 0; n < boundaryNodes; ++n) {
    const QvGePoint2d p = graph.points[n];
    std::vector<std::size_t> lineU, lineV;
    eachValueNear(us, p.x, eps, [&](std::size_t i) {
      onU[i].push_back(std::int32_t(n));
      lineU.push_back(i);
    });
    eachValueNear(vs, p.y, eps, [&](std::size_t k) {
      onV[k].push_back(std::int32_t(n));
      lineV.push_back(k);
    });
    for (const std::size_t i : lineU)
      for (const std::size_t k : lineV) grid.emplace(gridKey(i, k), std::int32_t(n));
  }

  const RingBands bands(rings, vs);
  // Each line's pieces inside the region, from one boundary node or end to the next, through
  // the grid nodes where the other direction's lines cross them.
  auto layLine = [&](std::vector<std::int32_t>& nodes, bool alongV, std::size_t line) {
    const double at = alongV ? us[line] : vs[line];
    auto along = [&](std::int32_t n) { return alongV ? graph.points[std::size_t(n)].y : graph.points[std::size_t(n)].x; };
    std::sort(nodes.begin(), nodes.end(), [&](std::int32_t a, std::int32_t b) { return along(a) < along(b); });
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    const std::vector<double>& across = alongV ? vs : us;
    for (std::size_t j = 0; j + 1 < nodes.size(); ++j) {
      const std::int32_t a = nodes[j], b = nodes[j + 1];
      if (graph.joined(a, b)) continue;  // the boundary runs along the line here
      const double from = along(a), to = along(b);
      const double middle = (from + to) / 2;
      if (!bands.inside(alongV ? QvGePoint2d(at, middle) : QvGePoint2d(middle, at))) continue;
      std::int32_t last = a;
      eachValueBetween(across, from, to, eps, [&](std::size_t other) {
        const std::uint64_t cell = alongV ? gridKey(line, other) : gridKey(other, line);
        auto found = grid.find(cell);
        if (found == grid.end())
          found = grid.emplace(cell, graph.node(alongV ? QvGePoint2d(at, across[other]) : QvGePoint2d(across[other], at)))
                      .first;
        graph.join(last, found->second, false);
        last = found->second;
      });
      graph.join(last, b, false);
    }
  };
  for (std::size_t i = 0; i < nu; ++i) layLine(onU[i], true, i);
  for (std::size_t k = 0; k < nv; ++k) layLine(onV[k], false, k);

  // The ends merged into the boundary.
  GridEnds merger(graph, loopNodes, us, vs);
  for (const std::int32_t end : endNodes) merger.merge(end, segmentOf.at(end));

  // The cells, each with the pieces standing alone inside it as its holes.
  std::vector<std::vector<std::int32_t>> cycles;
  insideCycles(graph, cycles);
  const double tiny = 1e-20 * size * size;
  std::vector<std::size_t> cells, holes;
  std::vector<double> areas(cycles.size());
  for (std::size_t c = 0; c < cycles.size(); ++c) {
    areas[c] = qvBrepLoopArea(loopOf(graph, cycles[c]));
    if (areas[c] > tiny) cells.push_back(c);
    else if (areas[c] < -tiny) holes.push_back(c);
  }
  // A hole goes to the smallest cell around its first node, sought among the cells whose box
  // reaches the grid's cell of that node.
  std::vector<std::vector<std::size_t>> holesOf(cycles.size());
  if (!holes.empty()) {
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> around;
    for (const std::size_t cell : cells) {
      QvBrepParamBox box;
      for (const std::int32_t n : cycles[cell]) box.add(graph.points[std::size_t(n)]);
      for (std::size_t i = slotOf(us, box.low.x), i1 = slotOf(us, box.high.x); i <= i1; ++i)
        for (std::size_t k = slotOf(vs, box.low.y), k1 = slotOf(vs, box.high.y); k <= k1; ++k)
          around[gridKey(i, k)].push_back(cell);
    }
    for (const std::size_t hole : holes) {
      const QvGePoint2d& p = graph.points[std::size_t(cycles[hole].front())];
      std::size_t best = cycles.size();
      for (const std::size_t cell : around[gridKey(slotOf(us, p.x), slotOf(vs, p.y))]) {
        if (best < cycles.size() && areas[cell] >= areas[best]) continue;
        if (insideLoop(loopOf(graph, cycles[cell]), p)) best = cell;
      }
      if (best < cycles.size()) holesOf[best].push_back(hole);
    }
  }
  for (const std::size_t cell : cells) {
    std::vector<Ring> loops;
    std::vector<std::int32_t> nodes;
    std::vector<std::size_t> parts = {cell};
    parts.insert(parts.end(), holesOf[cell].begin(), holesOf[cell].end());
    for (const std::size_t c : parts) {
      loops.push_back(loopOf(graph, cycles[c]));
      nodes.insert(nodes.end(), cycles[c].begin(), cycles[c].end());
    }
    std::vector<QvGePoint2d> points;
    std::vector<QvBrepTriangle> triangles;
    qvBrepTriangulatePolygon(loops, points, triangles);
    for (const QvBrepTriangle& t : triangles) {
      const QvBrepTriangle mapped = {nodes[std::size_t(t[0])], nodes[std::size_t(t[1])], nodes[std::size_t(t[2])]};
      if (mapped[0] == mapped[1] || mapped[1] == mapped[2] || mapped[0] == mapped[2]) continue;
      out.triangles.push_back(mapped);
    }
  }
  // Only the nodes the triangles use.
  std::vector<std::int32_t> index(graph.points.size(), -1);
  for (QvBrepTriangle& t : out.triangles)
    for (std::int32_t& n : t) {
      if (index[std::size_t(n)] < 0) {
        index[std::size_t(n)] = std::int32_t(out.points.size());
        out.points.push_back(graph.points[std::size_t(n)]);
      }
      n = index[std::size_t(n)];
    }
}
