// Solid hatch fills: the loops nested by the hatch style, then an x sweep over their edges
// that fills the band between each pair of active edges as a trapezoid (even-odd). A starting
// edge finds its place in the list of active edges by halving while that list runs from the
// highest y down; edges of crossing loops can leave it out of that order, and a start then
// looks through the list one edge after another.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "toolkit/render/detail/hatch_draw.h"
#include "toolkit/render/detail/segment_output.h"

namespace {

// Loops whose edges meet within this of each other are closed.
constexpr double kClosure = 0.01;
// Edges whose ends' x differ by no more than this stand at one x and are left out.
constexpr double kSameX = 1e-12;

struct LoopBox {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
};

// The loop's box widened from 1e300 to -1e300: hctHatchLoopBox's, each side brought within
// those (widening from them gives the same bits).
LoopBox boxOf(const HctHatchLoop& loop) {
  const HctMeasuredBox b = hctHatchLoopBox(loop);
  return {std::min(1e300, b.x0), std::min(1e300, b.y0), std::max(-1e300, b.x1), std::max(-1e300, b.y1)};
}

bool boxesOverlap(const LoopBox& a, const LoopBox& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// The loops' boxes in a tree of halves, each node split at the median centre along its
// wider side, so that the boxes meeting one box are found without looking at every other.
class BoxTree {
 public:
  explicit BoxTree(const std::vector<LoopBox>& boxes) : boxes_(boxes), order_(boxes.size()) {
    std::iota(order_.begin(), order_.end(), 0u);
    for (const LoopBox& b : boxes) centres_.push_back({centre(b.x0, b.x1), centre(b.y0, b.y1)});
    build(0, order_.size());
  }

  // Hands visit the index of every box meeting box (as boxesOverlap tells) until visit
  // returns false.
  template <typename Visit>
  void meeting(const LoopBox& box, Visit&& visit) const {
    std::vector<uint32_t> pending = {0};
    while (!pending.empty()) {
      const Node& node = nodes_[pending.back()];
      pending.pop_back();
      if (!boxesOverlap(box, node.box)) continue;
      if (node.left == 0) {
        for (uint32_t i = node.begin; i < node.end; ++i) {
          if (boxesOverlap(box, boxes_[order_[i]]) && !visit(order_[i])) return;
        }
        continue;
      }
      pending.push_back(node.right);
      pending.push_back(node.left);
    }
  }

 private:
  static constexpr uint32_t kLeafBoxes = 8;
  struct Node {
    LoopBox box;  // covers every box below that can meet another
    uint32_t begin, end;
    uint32_t left = 0, right = 0;  // 0: a leaf (the root is never a child)
  };

  // A centre that orders: one that is not a number counts as 0.
  static double centre(double a, double b) {
    const double c = a / 2 + b / 2;
    return std::isnan(c) ? 0.0 : c;
  }

  // Covers the boxes; a side that is not a number is passed over, as such a box meets none.
  LoopBox cover(uint32_t begin, uint32_t end) const {
    LoopBox c;
    for (uint32_t i = begin; i < end; ++i) {
      const LoopBox& b = boxes_[order_[i]];
      c = {std::fmin(c.x0, b.x0), std::fmin(c.y0, b.y0), std::fmax(c.x1, b.x1), std::fmax(c.y1, b.y1)};
    }
    return c;
  }

  uint32_t build(uint32_t begin, uint32_t end) {
    const auto at = static_cast<uint32_t>(nodes_.size());
    nodes_.push_back({cover(begin, end), begin, end});
    if (end - begin <= kLeafBoxes) return at;
    const LoopBox& c = nodes_[at].box;
    const int axis = c.x1 - c.x0 >= c.y1 - c.y0 ? 0 : 1;
    const uint32_t middle = begin + (end - begin) / 2;
    std::nth_element(order_.begin() + begin, order_.begin() + middle, order_.begin() + end,
                     [&](uint32_t p, uint32_t q) { return centres_[p][axis] < centres_[q][axis]; });
    const uint32_t left = build(begin, middle);
    const uint32_t right = build(middle, end);
    nodes_[at].left = left;
    nodes_[at].right = right;
    return at;
  }

  const std::vector<LoopBox>& boxes_;
  std::vector<uint32_t> order_;
  std::vector<std::array<double, 2>> centres_;
  std::vector<Node> nodes_;
};

bool near(double ax, double ay, double bx, double by, double tolerance) {
  return std::fabs(ax - bx) <= tolerance && std::fabs(ay - by) <= tolerance;
}

enum class Where { outside, inside, touching };

// Where (x, y) lies against loop: crossing parity of a ray towards smaller x; on an edge
// within tolerance is inside, on a vertex is touching.
Where pointInLoop(double x, double y, const HctHatchLoop& loop, double tolerance) {
  bool inside = false;
  for (const HctHatchEdge& e : loop.edges) {
    if (near(x, y, e.x0, e.y0, tolerance)) return Where::touching;
    const double p[2] = {x, y}, a[2] = {e.x0, e.y0}, b[2] = {e.x1, e.y1};
    if (hctPointNearSegment(p, a, b, tolerance)) return Where::inside;
    if ((e.y0 > y) != (e.y1 > y)) {
      const double crossX = e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
      if (crossX < x) inside = !inside;
    }
  }
  return inside ? Where::inside : Where::outside;
}

// Whether every vertex of a lies inside b; *touching when one of them is on b's vertices.
bool nestedIn(const HctHatchLoop& a, const HctHatchLoop& b, double tolerance, bool* touching) {
  *touching = false;
  for (const HctHatchEdge& e : a.edges) {
    const Where w = pointInLoop(e.x0, e.y0, b, tolerance);
    if (w == Where::outside) return false;
    if (w == Where::touching) *touching = true;
  }
  return true;
}

bool closed(const HctHatchLoop& loop) {
  const std::vector<HctHatchEdge>& e = loop.edges;
  if (e.empty()) return false;
  for (size_t i = 1; i < e.size(); ++i) {
    if (!near(e[i].x0, e[i].y0, e[i - 1].x1, e[i - 1].y1, kClosure)) return false;
  }
  return near(e.back().x1, e.back().y1, e.front().x0, e.front().y0, kClosure);
}

// One end of an edge in the sweep: start (id > 0) at its smaller x, end (id < 0).
struct Event {
  double x, y, slope, intercept;
  int32_t id;
};

struct Active {
  int32_t id;
  double slope, intercept;
  double x, y;  // the point stored at the last emission or insertion
};

// The sweep's events of the loops not left out.
std::vector<Event> sweepEvents(const std::vector<HctHatchLoop>& loops, const std::vector<bool>& leftOut) {
  std::vector<Event> events;
  int32_t id = 0;
  for (size_t l = 0; l < loops.size(); ++l) {
    if (leftOut[l]) continue;
    for (const HctHatchEdge& e : loops[l].edges) {
      if (std::fabs(e.x1 - e.x0) <= kSameX) continue;
      const double slope = (e.y1 - e.y0) / (e.x1 - e.x0);
      const double intercept = e.y0 - slope * e.x0;
      const bool forward = e.x0 < e.x1;
      ++id;
      events.push_back({forward ? e.x0 : e.x1, forward ? e.y0 : e.y1, slope, intercept, id});
      events.push_back({forward ? e.x1 : e.x0, forward ? e.y1 : e.y0, slope, intercept, -id});
    }
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y > b.y;
    return a.slope > b.slope;
  });
  return events;
}

bool same(const HctPoint2d& a, const HctPoint2d& b) { return a.x == b.x && a.y == b.y; }

// The trapezoid between edges a (above) and b from their stored points to x1; a
// collapsed corner is passed last so that the fill receives a triangle.
void fillBand(Active* a, Active* b, double x1, const HctHatchQuadSink& sink) {
  const HctPoint2d a0{a->x, a->y}, b0{b->x, b->y};
  const HctPoint2d a1{x1, a->slope * x1 + a->intercept}, b1{x1, b->slope * x1 + b->intercept};
  if (same(a0, b0)) sink(a1, b1, b0, a0);
  else if (same(b1, b0)) sink(a0, a1, b1, b0);
  else if (same(a1, a0)) sink(b1, b0, a0, a1);
  else sink(b0, a0, b1, a1);
}

void emit(std::vector<Active>* active, double x1, const HctHatchQuadSink& sink) {
  for (size_t i = 0; i + 1 < active->size(); i += 2) fillBand(&(*active)[i], &(*active)[i + 1], x1, sink);
  for (Active& a : *active) {
    a.x = x1;
    a.y = a.slope * x1 + a.intercept;
  }
}

double heightAt(const Active& a, double x) { return a.slope * x + a.intercept; }

// Whether edges a then b run from the higher y down at x (not when a height is not a number).
bool inOrder(const Active& a, const Active& b, double x) { return heightAt(a, x) >= heightAt(b, x); }

// Whether the whole list runs from the highest y down at x.
bool listInOrder(const std::vector<Active>& active, double x) {
  for (size_t i = 1; i < active.size(); ++i) {
    if (!inOrder(active[i - 1], active[i], x)) return false;
  }
  return true;
}

// The list of active edges and what is known of its order: ordered while it runs from the
// highest y down all through the current stop's window (the stop's x up to windowEnd, where
// the events applied before the next stop lie). Straight edges in order at both ends of the
// window are in order all through it.
struct ActiveList {
  std::vector<Active> edges;
  bool ordered = true;
  double windowEnd = 0;
};

// Where a start goes in the list: before the first edge passing below its point, or through
// it no steeper. In an ordered list the edges passing above are skipped by halving; in a list
// out of order every edge is looked at from the first.
std::vector<Active>::iterator startPlace(ActiveList* list, const Event& ev) {
  std::vector<Active>* active = &list->edges;
  const auto yAt = [&](const Active& a) { return heightAt(a, ev.x); };
  const auto above = [&](const Active& a) {
    const double y = yAt(a);
    return !(y < ev.y) && !(y == ev.y);
  };
  const auto below = [&](const Active& a) {
    const double y = yAt(a);
    return y < ev.y || (y == ev.y && a.slope <= ev.slope);
  };
  const auto from = list->ordered ? std::partition_point(active->begin(), active->end(), above) : active->begin();
  return std::find_if(from, active->end(), below);
}

// Applies one event: an end removes its edge; a start goes in from the highest y down, and
// the list stays ordered while the edge keeps its place up to the window's end.
void apply(ActiveList* list, const Event& ev) {
  std::vector<Active>& active = list->edges;
  if (ev.id < 0) {
    auto it = std::find_if(active.begin(), active.end(), [&](const Active& a) { return a.id == -ev.id; });
    if (it != active.end()) active.erase(it);
    return;
  }
  const auto at = active.insert(startPlace(list, ev), {ev.id, ev.slope, ev.intercept, ev.x, ev.y});
  if (!list->ordered) return;
  const double x = list->windowEnd;
  list->ordered = (at == active.begin() || inOrder(*(at - 1), *at, x)) && (at + 1 == active.end() || inOrder(*at, *(at + 1), x));
}

// Starts the window of a stop at x: the list's order is looked at over it.
void openWindow(ActiveList* list, double x, double step) {
  list->windowEnd = x + step;
  list->ordered = listInOrder(list->edges, x) && listInOrder(list->edges, list->windowEnd);
}

// Which of two or more loops hctNestLoops drops.
std::vector<bool> droppedByNesting(const std::vector<HctHatchLoop>& loops, int32_t style) {
  const size_t n = loops.size();
  std::vector<LoopBox> boxes;
  LoopBox all;
  for (const HctHatchLoop& loop : loops) {
    boxes.push_back(boxOf(loop));
    all.x0 = std::min(all.x0, boxes.back().x0);
    all.y0 = std::min(all.y0, boxes.back().y0);
    all.x1 = std::max(all.x1, boxes.back().x1);
    all.y1 = std::max(all.y1, boxes.back().y1);
  }
  const double tolerance = std::max(all.x1 - all.x0, all.y1 - all.y0) / 100000;
  // The nesting kept by the style: 0 keeps all, 1 one level, 2 none.
  const int32_t deepest = style == 1 ? 1 : style == 2 ? 0 : INT32_MAX;
  std::vector<bool> dropped(n, false);
  const BoxTree tree(boxes);
  for (size_t a = 0; a < n; ++a) {
    int32_t nesting = 0;
    tree.meeting(boxes[a], [&](size_t b) {
      bool touching = false;
      if (a == b || !nestedIn(loops[a], loops[b], tolerance, &touching)) return true;
      ++nesting;
      if (touching) dropped[a] = true;
      return !dropped[a] && nesting <= deepest;
    });
    if (nesting > deepest) dropped[a] = true;
  }
  return dropped;
}

}  // namespace

void hctNestLoops(std::vector<HctHatchLoop>* loops, int32_t style) {
  const size_t n = loops->size();
  if (n < 2) return;
  const std::vector<bool> dropped = droppedByNesting(*loops, style);
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    if (dropped[i]) continue;
    if (kept != i) (*loops)[kept] = std::move((*loops)[i]);
    ++kept;
  }
  loops->resize(kept);
}

void hctSolidFill(const std::vector<HctHatchLoop>& loops, int32_t style, const HctHatchQuadSink& sink) {
  std::vector<bool> leftOut = loops.size() > 1 ? droppedByNesting(loops, style) : std::vector<bool>(loops.size());
  for (size_t l = 0; l < loops.size(); ++l) leftOut[l] = leftOut[l] || !closed(loops[l]);
  const std::vector<Event> events = sweepEvents(loops, leftOut);
  if (events.empty()) return;
  const double step = (events.back().x - events.front().x) / 100000;
  ActiveList active;
  double x0 = events.front().x;
  openWindow(&active, x0, step);
  for (size_t e = 0; e < events.size();) {
    const Event& ev = events[e];
    if (ev.x - x0 >= step && ev.x > x0) {
      emit(&active.edges, ev.x, sink);
      x0 = ev.x;
      openWindow(&active, x0, step);
    } else {
      apply(&active, ev);
      ++e;
    }
  }
}
