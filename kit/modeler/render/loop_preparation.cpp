/*
 * Edits a face's loops of graph nodes in place so that their parameter pairs fit the surface's
 * domain. QvBrepParamDomain gathers bounds, periods, seam gaps and pole sides once, and the steps
 * read them from there. Snapping puts coordinates exactly on the bounds, which the 1e-10 pole
 * tests in collapsing and classifying build on. Orientation has to be known before seam nodes are
 * resolved, because that step branches on the loop's kind. Loops are read as rings, the last node
 * followed by the first.
 */
#include "kit/modeler/render/loop_preparation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kNoGap = std::numeric_limits<double>::infinity();
constexpr int kMostUnwrapSteps = 65000;

// The value moved by whole periods into [low, high] (bounded arithmetic, not a loop).
double intoBounds(double value, double low, double high, double period) {
  // A period that is not positive, or a value that is not finite, leaves the value alone. With [0,
  // 10] and period 10, -3 becomes 7, 23 loses two periods and becomes 3, and 10 stays 10, so both
  // bounds remain reachable.
  if (!(period > 0) || !std::isfinite(value)) return value;
  if (value < low) value += std::ceil((low - value) / period) * period;
  if (value > high) value -= std::ceil((value - high) / period) * period;
  return value;
}

double& coordinate(QvGePoint2d& p, int c) { return c == 0 ? p.x : p.y; }

}  // namespace

QvBrepParamDomain QvBrepParamDomain::of(const QvBrepSurfaceWrapper& wrapper) {
  QvBrepParamDomain d;
  d.closedU = wrapper.closedU();
  d.closedV = wrapper.closedV();
  d.periodU = wrapper.periodU();
  d.periodV = wrapper.periodV();
  d.seamGapU = wrapper.seamGapU();
  d.seamGapV = wrapper.seamGapV();
  const QvGeInterval& u = wrapper.rangeU();
  const QvGeInterval& v = wrapper.rangeV();
  d.uMin = u.isBoundedBelow() ? u.lowerBound() : -kNoGap;
  d.uMax = u.isBoundedAbove() ? u.upperBound() : kNoGap;
  d.vMin = v.isBoundedBelow() ? v.lowerBound() : -kNoGap;
  d.vMax = v.isBoundedAbove() ? v.upperBound() : kNoGap;
  // A side is a pole when the surface stands at one point all along it.
  const auto side = [&](bool alongV, double at, double from, double to) {
    if (!std::isfinite(at) || !std::isfinite(from) || !std::isfinite(to)) return false;
    // Three points away from the side's ends must all be poles; the ends also belong to the
    // neighbouring sides and would prove nothing about this one.
    for (const double f : {0.1, 0.5, 0.9})
      if (!wrapper.isPole(alongV ? QvGePoint2d(at, from + f * (to - from)) : QvGePoint2d(from + f * (to - from), at))) return false;
    return true;
  };
  d.poleUMin = side(true, d.uMin, d.vMin, d.vMax);
  d.poleUMax = side(true, d.uMax, d.vMin, d.vMax);
  d.poleVMin = side(false, d.vMin, d.uMin, d.uMax);
  d.poleVMax = side(false, d.vMax, d.uMin, d.uMax);
  d.planeOrNurbs = wrapper.kind() == kPlane || wrapper.kind() == kNurbSurface;
  return d;
}

bool QvBrepParamDomain::onUSeam(const QvGePoint2d& p, double t) const {
  return closedU && (std::abs(p.x - uMin) <= t || std::abs(p.x - uMax) <= t);
}

bool QvBrepParamDomain::onVSeam(const QvGePoint2d& p, double t) const {
  return closedV && (std::abs(p.y - vMin) <= t || std::abs(p.y - vMax) <= t);
}

bool QvBrepParamDomain::onSeam(const QvGePoint2d& p, double t) const {
  return closedU ? onUSeam(p, t) : closedV && onVSeam(p, t);
}

int QvBrepParamDomain::classify(const QvGePoint2d& p, double t) const {
  const bool pole = (poleUMin && std::abs(p.x - uMin) <= 1e-10) || (poleUMax && std::abs(p.x - uMax) <= 1e-10) ||
                    (poleVMin && std::abs(p.y - vMin) <= 1e-10) || (poleVMax && std::abs(p.y - vMax) <= 1e-10);
  const bool seam = onSeam(p, t);
  return seam ? (pole ? 3 : 1) : (pole ? 2 : 4);
}

void qvBrepSnapToDomain(QvBrepFaceLoop& loop, const QvBrepParamDomain& d, double t) {
  const auto snap = [t](double& x, bool closed, double low, double high, double period) {
    if (closed) {
      // The period shift comes first, so a value slightly below the low bound ends on the high
      // one: on [0, 10] with period 10, -1e-9 becomes just under 10 and snaps to 10, not to 0.
      x = intoBounds(x, low, high, period);
      if (std::abs(x - low) <= t) x = low;
      else if (std::abs(x - high) <= t) x = high;
    } else if (std::isfinite(low) && x < low + t / 2) {
      // An open direction has no period to move by, so whatever lies below the bound is clamped to
      // it. Inside, half of t counts: with bound 0 and t 0.01, -3 and 0.004 become 0 while 0.006
      // stays.
      x = low;
    } else if (std::isfinite(high) && x > high - t / 2) {
      x = high;
    }
  };
  for (QvBrepGraphNode* node : loop.nodes) {
    snap(node->uv.x, d.closedU, d.uMin, d.uMax, d.periodU);
    snap(node->uv.y, d.closedV, d.vMin, d.vMax, d.periodV);
    // In an open direction the snap above reaches t / 2 inward; on a pole's side the reach is
    // widened to the full t.
    if (d.poleUMin && std::abs(node->uv.x - d.uMin) <= t) node->uv.x = d.uMin;
    if (d.poleUMax && std::abs(node->uv.x - d.uMax) <= t) node->uv.x = d.uMax;
    if (d.poleVMin && std::abs(node->uv.y - d.vMin) <= t) node->uv.y = d.vMin;
    if (d.poleVMax && std::abs(node->uv.y - d.vMax) <= t) node->uv.y = d.vMax;
  }
}

// A loop of fewer than three nodes, or one lying wholly on the line, is left untouched: the latter
// has no node off the line to take the other coordinate from.
void qvBrepCollapsePoleRun(QvBrepFaceLoop& loop, double x, int c, QvBrepNodePool& pool) {
  std::vector<QvBrepGraphNode*>& nodes = loop.nodes;
  const std::size_t n = nodes.size();
  if (n < 3) return;
  const int o = 1 - c;
  const auto on = [&](const QvBrepGraphNode* node) { return std::abs((c == 0 ? node->uv.x : node->uv.y) - x) <= 1e-10; };
  std::size_t start = n;
  for (std::size_t k = 0; k < n && start == n; ++k)
    if (!on(nodes[k])) start = k;
  if (start == n) return;
  // Walked from the first node off the line round to it: a run never passes that node.
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < n; ++k) order.push_back((start + k) % n);
  std::vector<QvBrepGraphNode*> out;
  for (std::size_t k = 0; k < n;) {
    QvBrepGraphNode* node = nodes[order[k]];
    if (!on(node)) {
      out.push_back(node);
      ++k;
      continue;
    }
    std::size_t end = k;
    while (end < n && on(nodes[order[end]])) ++end;
    // A run that ends with the loop's last node is left as it is, and so is the rest.
    if (order[end - 1] == n - 1) {
      for (; k < n; ++k) out.push_back(nodes[order[k]]);
      break;
    }
    QvBrepGraphNode* first = nodes[order[k]];
    QvBrepGraphNode* last = nodes[order[end - 1]];
    if (end - k == 1 || first == last) last = pool.newNode(first->uv, first->pointIndex);
    // out is not empty here, because the walk began with a node off the line and pushed it first.
    const QvBrepGraphNode* before = out.back();
    const QvBrepGraphNode* after = nodes[order[end < n ? end : 0]];
    // With c = 1 and x = 10, the loop (2,5), (3,10), (4,10), (6,10), (8,5) becomes (2,5), (2,10),
    // (8,10), (8,5): the run's ends take u from their outer neighbours and the middle node drops
    // out.
    coordinate(first->uv, o) = o == 0 ? before->uv.x : before->uv.y;
    coordinate(last->uv, o) = o == 0 ? after->uv.x : after->uv.y;
    coordinate(first->uv, c) = x;
    coordinate(last->uv, c) = x;
    out.push_back(first);
    out.push_back(last);
    k = end;
  }
  // The loop starts where it started, when its first node is still in it.
  const auto at = std::find(out.begin(), out.end(), nodes.front());
  if (at != out.end()) std::rotate(out.begin(), at, out.end());
  nodes = std::move(out);
}

namespace {

struct Jump {
  bool u = false, v = false;
  bool any() const { return u || v; }
};

// The comparison is strict and made per direction. With period 10 and gap 7.5, a step from 9.5 to
// 0.5 spans 9 and jumps, while one from 2 to 8 spans 6 and does not.
Jump jumpOf(const QvGePoint2d& h, const QvGePoint2d& g, const QvBrepParamDomain& d) {
  return {d.closedU && std::abs(h.x - g.x) > d.seamGapU, d.closedV && std::abs(h.y - g.y) > d.seamGapV};
}

// Moves the nodes across the seams so that the loop's steps stop jumping where they can.
void unwrap(std::vector<QvBrepGraphNode*>& nodes, const QvBrepParamDomain& d, double t) {
  // s is the anchor, the first node whose step onward does not jump; until it is found the walk
  // changes nothing, and it is not moved itself. After that, g is moved towards h one period at a
  // time, h waiting until the step fits. With period 10 and gap 7.5, u values 8, 9.5, 0.5, 1
  // become 8, 9.5, 10.5, 11. If every step jumps there is no anchor, and the step cap ends the
  // walk.
  const std::size_t n = nodes.size();
  std::size_t h = 0, s = n;  // s: none yet
  bool forward = true;
  int returns = 0;
  for (int steps = 0; steps < kMostUnwrapSteps; ++steps) {
    const std::size_t g = forward ? (h + 1) % n : (h == 0 ? n - 1 : h - 1);
    const QvGePoint2d& hp = nodes[h]->uv;
    QvGePoint2d& gp = nodes[g]->uv;
    const Jump jump = jumpOf(hp, gp, d);
    if (jump.any() && s != n && g != s) {
      const int cls = d.classify(gp, t);
      if (jump.u) gp.x += hp.x > gp.x ? d.periodU : -d.periodU;
      if (jump.v) gp.y += hp.y > gp.y ? d.periodV : -d.periodV;
      // Having to move a node that lay on both a seam and a pole's side ends the forward walk: the
      // loop is then unwrapped backward from the anchor. The same event while going backward ends
      // the whole walk.
      if (cls == 3) {
        if (!forward) return;
        forward = false;
        h = s;
      }
      continue;
    }
    const std::size_t left = h;
    h = g;
    if (!jump.any() && s == n) s = left;
    if (h != s) continue;
    if (forward) {
      const std::size_t p = s == 0 ? n - 1 : s - 1;
      // Back at the anchor, the closing step is tested. If it still jumps and a pole side or a
      // second closed direction is involved, a backward walk gets a try; otherwise the jump stays
      // for the caller to see.
      const Jump back = jumpOf(nodes[s]->uv, nodes[p]->uv, d);
      if ((back.u && (d.poleVMin || d.poleVMax)) || (back.v && (d.poleUMin || d.poleUMax)) ||
          (d.closedU && d.closedV && back.any())) {
        forward = false;
        continue;
      }
      return;
    }
    if (++returns == 2) return;
  }
}

}  // namespace

void qvBrepClassifyOrientation(QvBrepFaceLoop& loop, const QvBrepParamDomain& d, double t) {
  std::vector<QvBrepGraphNode*>& nodes = loop.nodes;
  const std::size_t n = nodes.size();
  loop.cut = false;
  if (n < 2) return;
  if (d.closedU || d.closedV) unwrap(nodes, d, t);
  // Still jumping somewhere: the loop goes round a closed direction.
  for (std::size_t k = 0; k < n; ++k) {
    const QvGePoint2d& a = nodes[k == 0 ? n - 1 : k - 1]->uv;
    const QvGePoint2d& b = nodes[k]->uv;
    const Jump jump = jumpOf(a, b, d);
    // The first step that still jumps decides, u before v. A step from u = 9.5 to 0.5 gives along
    // = -9, so clockwise with no area, kind 6. On a plane or NURBS surface the jump is passed over
    // and the area decides.
    if (jump.any() && !d.planeOrNurbs) {
      const double along = jump.u ? b.x - a.x : -(b.y - a.y);
      loop.kind = QvBrepFaceLoop::kNoArea | (along > 0 ? QvBrepFaceLoop::kCounterClockwise : QvBrepFaceLoop::kClockwise);
      return;
    }
  }
  double area = 0;
  if (n == 3) {
    const QvGePoint2d& p0 = nodes[0]->uv;
    const QvGePoint2d& p1 = nodes[1]->uv;
    const QvGePoint2d& p2 = nodes[2]->uv;
    area = ((p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x)) / 2;
  } else {
    // This sum is twice the enclosed area, unlike the halved one for three nodes; the sign, which
    // sets the orientation, is the same.
    for (std::size_t i = 0; i + 1 < n; ++i) area += nodes[i]->uv.x * nodes[i + 1]->uv.y - nodes[i]->uv.y * nodes[i + 1]->uv.x;
    if (!nodes.back()->uv.isWithinTolerance(nodes.front()->uv))
      area += nodes.back()->uv.x * nodes.front()->uv.y - nodes.back()->uv.y * nodes.front()->uv.x;
  }
  loop.kind = (area > 0 ? QvBrepFaceLoop::kCounterClockwise : QvBrepFaceLoop::kClockwise) |
              (std::abs(area) <= 1e-10 ? QvBrepFaceLoop::kNoArea : 0);
}

void qvBrepMergeCoincidentNodes(QvBrepFaceLoop& loop, double t, QvBrepNodePool& pool) {
  std::vector<QvBrepGraphNode*>& nodes = loop.nodes;
  const auto together = [t](const QvBrepGraphNode* a, const QvBrepGraphNode* b) {
    return (std::abs(a->uv.x - b->uv.x) <= t && std::abs(a->uv.y - b->uv.y) <= t) || !qvBrepNodesDiffer(*a, *b);
  };
  // The join of last and first is cleared before the rest, the front node surviving. A list may
  // hold the same node twice; such a repeat is just taken out, since releasing it would release
  // the node still in use.
  while (nodes.size() > 1 && together(nodes.back(), nodes.front())) {
    if (nodes.back() != nodes.front()) {
      nodes.front()->absorbBoundaryEdges(*nodes.back());
      pool.release(nodes.back());
    }
    nodes.pop_back();
  }
  for (std::size_t i = 1; i < nodes.size();) {
    if (!together(nodes[i - 1], nodes[i])) {
      ++i;
      continue;
    }
    if (nodes[i - 1] != nodes[i]) {
      nodes[i - 1]->absorbBoundaryEdges(*nodes[i]);
      pool.release(nodes[i]);
    }
    // i stays where it is, so the next node is compared with the survivor. With t = 0.1, equal v
    // and u values 0, 0.08, 0.15, the 0.08 merges into 0 and 0.15 stays.
    nodes.erase(nodes.begin() + std::ptrdiff_t(i));
  }
  if (nodes.size() == 1) {
    pool.release(nodes.front());
    nodes.clear();
  }
}

void qvBrepResolvePoleCorners(QvBrepFaceLoop& loop, const QvBrepParamDomain& d, bool flip, double t) {
  // One row per corner: where the node stands, where its other coordinate may go, and which flip
  // value allows the move when the neighbour on the pole's side is the previous node (before) or
  // the next one (after).
  struct Pass {
    bool applies;
    QvGePoint2d corner;
    int pole;  // the coordinate held on the pole's side: 0 u, 1 v
    double poleAt;
    double target;  // for the other coordinate
    bool before, after;
  };
  const Pass passes[] = {
      {d.closedU && d.poleVMax, {d.uMin, d.vMax}, 1, d.vMax, d.uMax, false, true},
      {d.closedU && d.poleVMax, {d.uMax, d.vMax}, 1, d.vMax, d.uMin, true, false},
      {d.closedU && d.poleVMin, {d.uMin, d.vMin}, 1, d.vMin, d.uMax, true, false},
      {d.closedU && d.poleVMin, {d.uMax, d.vMin}, 1, d.vMin, d.uMin, false, true},
      {d.closedV && d.poleUMin, {d.uMin, d.vMax}, 0, d.uMin, d.vMin, true, false},
      {d.closedV && d.poleUMin, {d.uMin, d.vMin}, 0, d.uMin, d.vMax, false, true},
      {d.closedV && d.poleUMax, {d.uMax, d.vMax}, 0, d.uMax, d.vMin, true, false},
      {d.closedV && d.poleUMax, {d.uMax, d.vMin}, 0, d.uMax, d.vMax, true, false},
  };
  std::vector<QvBrepGraphNode*>& nodes = loop.nodes;
  const std::size_t n = nodes.size();
  if (n < 2) return;
  for (const Pass& pass : passes) {
    if (!pass.applies) continue;
    const int other = 1 - pass.pole;
    // The neighbour comes along the pole's side from elsewhere than the target.
    const auto qualifies = [&](const QvBrepGraphNode* q) {
      const double along = pass.pole == 0 ? q->uv.x : q->uv.y;
      const double across = other == 0 ? q->uv.x : q->uv.y;
      return std::abs(along - pass.poleAt) <= t && std::abs(across - pass.target) > t;
    };
    for (std::size_t i = 0; i < n; ++i) {
      QvBrepGraphNode* node = nodes[i];
      if (!node->uv.isWithinTolerance(pass.corner, QvGeTolerance{t, t})) continue;
      bool set = false;
      // The next node is asked just when the previous one does not qualify. Take u in [0, 10], a
      // pole at v = 5, a corner node (0, 5), its next node (6, 5), a previous one off the pole's
      // side and flip true: the first row moves the node to (10, 5).
      if (qualifies(nodes[i == 0 ? n - 1 : i - 1])) set = flip == pass.before;
      else if (qualifies(nodes[(i + 1) % n])) set = flip == pass.after;
      if (set) coordinate(node->uv, other) = pass.target;
    }
  }
}

void qvBrepResolveSeamNodes(QvBrepFaceLoop& loop, const QvBrepParamDomain& d, double t) {
  std::vector<QvBrepGraphNode*>& nodes = loop.nodes;
  const std::size_t n = nodes.size();
  if (n < 2) return;
  std::size_t start = 0;
  for (std::size_t k = 0; k < n; ++k)
    if (!d.onSeam(nodes[k]->uv, t)) {
      start = k;
      break;
    }
  const auto near = [t](double a, double b) { return std::abs(a - b) <= t; };
  if ((loop.kind & QvBrepFaceLoop::kNoArea) != 0) {
    // Each step that still jumps a seam has one of its ends put on the seam's other bound.
    for (std::size_t k = 0; k < n; ++k) {
      QvGePoint2d& p = nodes[(start + k) % n]->uv;
      QvGePoint2d& q = nodes[(start + k + 1) % n]->uv;
      for (int c = 0; c < 2; ++c) {
        const bool closed = c == 0 ? d.closedU : d.closedV;
        const double gap = c == 0 ? d.seamGapU : d.seamGapV, low = c == 0 ? d.uMin : d.vMin, high = c == 0 ? d.uMax : d.vMax;
        // q moves to the opposite bound if it stands on one, else p does. With bounds 0 and 10 and
        // gap 7.5, p = 9 and q = 0 give q = 10. The guard is needed because a p at 20 would send q
        // back and forth between 10 and 0.
        for (int guard = 0; closed && guard < 4 && std::abs(coordinate(p, c) - coordinate(q, c)) >= gap; ++guard) {
          double& qc = coordinate(q, c);
          double& pc = coordinate(p, c);
          if (near(qc, high)) qc = low;
          else if (near(qc, low)) qc = high;
          else if (near(pc, high)) pc = low;
          else if (near(pc, low)) pc = high;
          else break;
        }
      }
    }
    return;
  }
  std::size_t p = start;
  for (std::size_t k = 1; k <= n; ++k) {
    const std::size_t qi = (start + k) % n;
    QvGePoint2d& pu = nodes[p]->uv;
    QvGePoint2d& qu = nodes[qi]->uv;
    // Nodes at the same place as p are passed over, so p remains the last distinct one; start is
    // exempt, so that the closing step is handled too.
    if (qi != start && nodes[qi]->sameUV(*nodes[p], t)) continue;
    const bool pOnU = d.onUSeam(pu, t), qOnU = d.onUSeam(qu, t), pOnV = d.onVSeam(pu, t), qOnV = d.onVSeam(qu, t);
    if (qOnU && !pOnU && std::abs(pu.x - qu.x) >= d.seamGapU) qu.x = near(qu.x, d.uMin) ? d.uMax : d.uMin;
    if (qOnV && !pOnV && std::abs(pu.y - qu.y) >= d.seamGapV) qu.y = near(qu.y, d.vMin) ? d.vMax : d.vMin;
    const bool ccw = (loop.kind & QvBrepFaceLoop::kCounterClockwise) != 0, cw = (loop.kind & QvBrepFaceLoop::kClockwise) != 0;
    if (pOnU && qOnU && !pOnV && !qOnV) {
      // The step runs along the u seam, so orientation picks the bound: counter-clockwise goes up
      // the uMax side and down the uMin side, clockwise the other way. A step that jumps in v or
      // has no length there shows no direction, and q joins p's bound.
      const double dv = std::abs(pu.y - qu.y);
      if (dv >= d.seamGapV || !(dv > t)) qu.x = pu.x;
      else pu.x = qu.x = ((cw && pu.y < qu.y) || (ccw && pu.y > qu.y)) ? d.uMin : d.uMax;
    } else if (pOnV && qOnV && !pOnU && !qOnU) {
      const double du = std::abs(pu.x - qu.x);
      if (du >= d.seamGapU || !(du > t)) qu.y = pu.y;
      else pu.y = qu.y = ((cw && pu.x < qu.x) || (ccw && pu.x > qu.x)) ? d.vMax : d.vMin;
    }
    p = qi;
  }
  // Corners of a doubly closed domain move towards the nearest node that is no corner.
  const auto corner = [&](const QvBrepGraphNode* node) { return d.onUSeam(node->uv, t) && d.onVSeam(node->uv, t); };
  for (std::size_t i = 0; i < n; ++i) {
    if (!corner(nodes[i])) continue;
    const QvBrepGraphNode* reference = nullptr;
    if (i + 1 < n) {
      for (std::size_t k = 1; k < n && reference == nullptr; ++k)
        if (!corner(nodes[(i + k) % n])) reference = nodes[(i + k) % n];
    } else {
      // The last node looks back along the list; k stays below n, so i - k does not drop under
      // zero.
      for (std::size_t k = 1; k < n && reference == nullptr; ++k)
        if (!corner(nodes[i - k])) reference = nodes[i - k];
    }
    if (reference == nullptr) continue;
    QvGePoint2d& uv = nodes[i]->uv;
    if (std::abs(uv.x - reference->uv.x) > d.seamGapU) uv.x += reference->uv.x > uv.x ? d.periodU : -d.periodU;
    if (std::abs(uv.y - reference->uv.y) > d.seamGapV) uv.y += reference->uv.y > uv.y ? d.periodV : -d.periodV;
  }
}

void qvBrepInsertCornerNodes(QvBrepFaceLoop& loop, const QvBrepParamDomain& d, QvBrepNodePool& pool) {
  if (!d.closedU || !d.closedV) return;
  std::vector<QvBrepGraphNode*>& nodes = loop.nodes;
  const auto cornerNear = [&](const QvGePoint2d& p) {
    return QvGePoint2d(std::abs(d.uMax - p.x) <= std::abs(d.uMin - p.x) ? d.uMax : d.uMin,
                       std::abs(d.vMax - p.y) <= std::abs(d.vMin - p.y) ? d.vMax : d.vMin);
  };
  // Each insertion puts in at most three nodes, and a step it makes jumps one seam at most.
  const std::size_t most = 4 * nodes.size() + 4;
  // After an insertion i stays, so the step into the first new node is tested next; the size cap
  // bounds the loop.
  for (std::size_t i = 0; i < nodes.size() && nodes.size() <= most;) {
    const QvBrepGraphNode* p = nodes[i == 0 ? nodes.size() - 1 : i - 1];
    const QvBrepGraphNode* q = nodes[i];
    if (!(std::abs(p->uv.x - q->uv.x) > d.seamGapU) || !(std::abs(p->uv.y - q->uv.y) > d.seamGapV)) {
      ++i;
      continue;
    }
    // m takes u from q's corner and v from p's. With both ranges [0, 10] and gaps of 7.5, p = (10,
    // 10) and q = (1, 2) give c2 = (0, 0) and m = (0, 10); m, m, c2 go in, and no step then jumps
    // both seams.
    const QvGePoint2d c1 = cornerNear(p->uv), c2 = cornerNear(q->uv), m(c2.x, c1.y);
    std::vector<QvGePoint2d> put;
    std::int32_t index = -1;
    if (p->uv.isWithinTolerance(c1)) {
      put = q->uv.isWithinTolerance(c2) ? std::vector<QvGePoint2d>{m, m} : std::vector<QvGePoint2d>{m, m, c2};
      index = p->pointIndex;
    } else if (q->uv.isWithinTolerance(c2)) {
      put = {c1, m, m};
      index = q->pointIndex;
    } else {
      ++i;
      continue;
    }
    std::vector<QvBrepGraphNode*> made;
    for (const QvGePoint2d& at : put) made.push_back(pool.newNode(at, index));
    nodes.insert(nodes.begin() + std::ptrdiff_t(i), made.begin(), made.end());
  }
}
