#include "common/polygon_clip/detail/sweep.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <vector>

#include "common/polygon_clip/clip_memory.h"
#include "common/polygon_clip/detail/sweep_steps.h"

namespace hct_clip {
namespace {

// Tolerance under which two edges count as coinciding or parallel.
constexpr double kEpsilon = DBL_EPSILON;

// Horizontal states of a polygon along a scanbeam boundary.
constexpr int32_t kNoHorizontal = 0;
constexpr int32_t kBottomHorizontal = 1;
constexpr int32_t kTopHorizontal = 2;

// Next horizontal state, by old state and (exists - 1) * 2 + parity after the edge.
constexpr int32_t kNextHorizontal[3][6] = {
    {kBottomHorizontal, kTopHorizontal, kTopHorizontal, kBottomHorizontal, kNoHorizontal,
     kNoHorizontal},
    {kNoHorizontal, kNoHorizontal, kNoHorizontal, kNoHorizontal, kTopHorizontal, kTopHorizontal},
    {kNoHorizontal, kNoHorizontal, kNoHorizontal, kNoHorizontal, kBottomHorizontal,
     kBottomHorizontal},
};

// A strict weak order on doubles that places NaN after every number, so that sorting never
// meets an inconsistent comparison (NaN can arise from overflowing coordinates).
bool lessNanLast(double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); }

// Combines the insideness of clip and subject under the operation.
constexpr bool combine(int32_t op, bool clipInside, bool subjectInside) {
  switch (op) {
    case hctClipXor: return clipInside != subjectInside;
    case hctClipUnion: return clipInside || subjectInside;
    default: return clipInside && subjectInside;  // difference runs as an intersection
  }
}

// Whether an edge at a boundary contributes a vertex: by whether it carries the clip and the
// subject (above or below), the parities left of it and whether a horizontal run of each is
// open there.
constexpr bool isContributing(int32_t op, bool eC, bool eS, bool pC, bool pS, bool hC, bool hS) {
  switch (op) {
    case hctClipXor: return eC || eS;
    case hctClipUnion:
      return (eC && (!pS || hS)) || (eS && (!pC || hC)) || (eC && eS && pC == pS);
    default: return (eC && (pS || hS)) || (eS && (pC || hC)) || (eC && eS && pC == pS);
  }
}

// The quadrant class of a vertex at a boundary (1 below-left, 2 below-right, 4 above-left,
// 8 above-right inside the result), from the parities left of it, the open horizontal runs and
// what the edge carries above and below.
constexpr int boundaryClass(int32_t op, bool pC, bool pS, bool hC, bool hS, bool aC, bool aS, bool bC,
                            bool bS) {
  return combine(op, pC != hC, pS != hS) + 2 * combine(op, (pC != hC) != bC, (pS != hS) != bS) +
         4 * combine(op, pC, pS) + 8 * combine(op, pC != aC, pS != aS);
}

// The classification state left of an edge at a boundary: the parities of clip and subject
// in bits 0 and 1, their horizontal states in bits 2-3 and 4-5.
constexpr unsigned stateOf(int pC, int pS, int hC, int hS) {
  return static_cast<unsigned>(pC | pS << 1 | hC << 2 | hS << 4);
}

// The flag set in a step's entry when the edge contributes a vertex.
constexpr uint8_t kContributes = 16;

}  // namespace

// One edge's step of the classification, indexed by the state left of it (stateOf) times 16
// plus what it carries (aC, aS, bC, bS as bits from bit 0): the state right of it, and in
// entry the vertex class in the low four bits and kContributes when the edge contributes.
struct BoundaryStep {
  uint8_t next;
  uint8_t entry;
};

namespace {

struct BoundarySteps {
  BoundaryStep step[64 * 16] = {};
};

constexpr BoundarySteps makeBoundarySteps(int32_t op) {
  BoundarySteps steps;
  for (int h = 0; h < 9; ++h) {
    for (int bits = 0; bits < 64; ++bits) {
      const int p[2] = {bits & 1, bits >> 1 & 1};
      const int a[2] = {bits >> 2 & 1, bits >> 3 & 1};
      const int b[2] = {bits >> 4 & 1, bits >> 5 & 1};
      const int horizontal[2] = {h % 3, h / 3};
      const bool hC = horizontal[kClip] != kNoHorizontal, hS = horizontal[kSubject] != kNoHorizontal;
      const int vertexClass = boundaryClass(op, p[kClip], p[kSubject], hC, hS, a[kClip], a[kSubject],
                                            b[kClip], b[kSubject]);
      const bool contributing = isContributing(op, a[kClip] || b[kClip], a[kSubject] || b[kSubject],
                                               p[kClip], p[kSubject], hC, hS);
      int next[2] = {p[kClip], p[kSubject]}, nextHorizontal[2] = {horizontal[0], horizontal[1]};
      for (int q = 0; q < 2; ++q) {
        next[q] ^= a[q];
        const int exists = a[q] + 2 * b[q];
        if (exists) nextHorizontal[q] = kNextHorizontal[horizontal[q]][(exists - 1) * 2 + next[q]];
      }
      const unsigned at = stateOf(p[kClip], p[kSubject], horizontal[kClip], horizontal[kSubject]) << 4 |
                          static_cast<unsigned>(bits >> 2);
      steps.step[at].next = static_cast<uint8_t>(
          stateOf(next[kClip], next[kSubject], nextHorizontal[kClip], nextHorizontal[kSubject]));
      steps.step[at].entry = static_cast<uint8_t>(vertexClass | (contributing ? kContributes : 0));
    }
  }
  return steps;
}

constexpr BoundarySteps kBoundarySteps[4] = {makeBoundarySteps(0), makeBoundarySteps(1),
                                             makeBoundarySteps(2), makeBoundarySteps(3)};

// The room the top-x ordered list and the list of ending edges start with: most sweeps never
// hold more active edges.
constexpr size_t kSortedRoom = 16;

// Where the pass over a boundary's edges stands with bundles: whether the edge it meets next
// that continues above the boundary joins the bundle of the last one that did, and what that
// bundle carries up to and including it (bit 0 the clip, bit 1 the subject).
struct BundleRun {
  bool joins = false;
  unsigned carried = 0;
};

// Sets what e carries above the boundary yb (which it ends at when ends) and returns it as
// bits (bit 0 the clip, bit 1 the subject). Coinciding edges that continue above form a
// bundle: the rightmost is its head and carries the bundle, the others are tails and carry
// nothing; an edge tells it is a tail by looking ahead to the next edge that continues.
[[gnu::always_inline]] inline unsigned bundleAbove(HctClipEdge* e, bool ends, double yb, BundleRun& run) {
  unsigned above = 0;
  int8_t bundle = kUnbundled;
  if (!ends) {
    const unsigned own = 1u << e->owner;
    above = run.joins ? run.carried ^ own : own;
    bundle = run.joins ? kBundleHead : kUnbundled;
    HctClipEdge* n = e->next;
    while (n && n->top.y == yb) n = n->next;
    run.joins = n && std::fabs(e->xBottom - n->xBottom) <= kEpsilon &&
                std::fabs(e->slope - n->slope) <= kEpsilon;
    if (run.joins) {
      run.carried = above;
      above = 0;
      bundle = kBundleTail;
    }
  }
  e->present[kAbove][kClip] = static_cast<int8_t>(above & 1);
  e->present[kAbove][kSubject] = static_cast<int8_t>(above >> 1);
  e->bundleState[kAbove] = bundle;
  return above;
}

bool boxesOverlap(const ContourBox& a, const ContourBox& b) {
  return !(a.maxX < b.minX || a.minX > b.maxX || a.maxY < b.minY || a.minY > b.maxY);
}

}  // namespace

ContourBox boxOf(const HctVertexList& contour) {
  ContourBox box;
  for (int32_t i = 0; i < contour.count; ++i) {
    const HctVertex& v = contour.vertices[i];
    box.minX = std::min(box.minX, v.x);
    box.minY = std::min(box.minY, v.y);
    box.maxX = std::max(box.maxX, v.x);
    box.maxY = std::max(box.maxY, v.y);
  }
  return box;
}

void contourBoxes(const HctPolygon& polygon, ClipVector<ContourBox>& boxes) {
  boxes.clear();
  boxes.reserve(static_cast<size_t>(polygon.contourCount));
  for (int32_t i = 0; i < polygon.contourCount; ++i) boxes.push_back(boxOf(polygon.contours[i]));
}

void markIsolated(const ClipVector<ContourBox>& tested, const ClipVector<ContourBox>& other,
                  ClipVector<uint8_t>& dropped) {
  for (size_t i = 0; i < tested.size(); ++i) {
    bool overlap = false;
    for (size_t j = 0; j < other.size() && !overlap; ++j) overlap = boxesOverlap(tested[i], other[j]);
    if (!overlap) dropped[i] = 1;
  }
}

bool emptyByEarlyOut(int32_t op, const HctPolygon& subject, const HctPolygon& clip) {
  if (subject.contourCount == 0 && clip.contourCount == 0) return true;
  if (subject.contourCount == 0 && (op == hctClipDifference || op == hctClipIntersection))
    return true;
  return clip.contourCount == 0 && op == hctClipIntersection;
}

bool boundBefore(const BoundStart& a, const BoundStart& b) {
  if (a.y != b.y) return lessNanLast(a.y, b.y);
  if (a.first->bottom.x != b.first->bottom.x) return lessNanLast(a.first->bottom.x, b.first->bottom.x);
  return lessNanLast(a.first->slope, b.first->slope);
}

void sortBounds(ClipVector<BoundStart>& bounds) {
  std::stable_sort(bounds.begin(), bounds.end(),
                   [](const BoundStart& a, const BoundStart& b) { return boundBefore(a, b); });
}

void sortBoundaries(ClipVector<double>& ys) {
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
}

// ---- EdgeBuilder

void EdgeBuilder::build(const HctPolygon& polygon, const ClipVector<uint8_t>& dropped,
                        int32_t owner, ClipVector<HctClipEdge>& edges) {
  size_t total = 0, largest = 0;
  for (int32_t c = 0; c < polygon.contourCount; ++c) {
    if (dropped[c]) continue;
    const size_t count = usefulCount(polygon.contours[c]);
    total += count;
    largest = std::max(largest, count);
  }
  edges.assign(total, HctClipEdge{});
  ring_.reserve(largest);
  ys_.reserve(ys_.size() + total);
  edges_ = &edges;
  used_ = 0;
  for (int32_t c = 0; c < polygon.contourCount; ++c) {
    if (dropped[c]) continue;
    collectRing(polygon.contours[c]);
    fileBounds(owner);
  }
}

// A vertex is useful when its y differs from that of its previous or next vertex.
bool EdgeBuilder::isUseful(const HctVertexList& contour, int32_t i) {
  const int32_t n = contour.count;
  const double y = contour.vertices[i].y;
  return contour.vertices[i == 0 ? n - 1 : i - 1].y != y || contour.vertices[i + 1 == n ? 0 : i + 1].y != y;
}

size_t EdgeBuilder::usefulCount(const HctVertexList& contour) {
  size_t count = 0;
  for (int32_t i = 0; i < contour.count; ++i) count += isUseful(contour, i) ? 1 : 0;
  return count;
}

void EdgeBuilder::collectRing(const HctVertexList& contour) {
  ring_.clear();
  for (int32_t i = 0; i < contour.count; ++i) {
    if (!isUseful(contour, i)) continue;
    ring_.push_back(contour.vertices[i]);
    ys_.push_back(contour.vertices[i].y);
  }
}

size_t EdgeBuilder::step(size_t i, int direction) const {
  const size_t n = ring_.size();
  return direction > 0 ? (i + 1 == n ? 0 : i + 1) : (i == 0 ? n - 1 : i - 1);
}

// Files every forward bound, then every reverse bound, of the current ring: one walk finds
// the starts of both (a vertex with no lower neighbour), filing the forward ones as it meets them.
void EdgeBuilder::fileBounds(int32_t owner) {
  const size_t n = ring_.size();
  reverseStarts_.clear();
  if (n == 0) return;
  double before = ring_[n - 1].y;
  double y = ring_[0].y;
  for (size_t i = 0; i < n; ++i) {
    const double after = ring_[i + 1 == n ? 0 : i + 1].y;
    if (before >= y && after > y) addBound(i, 1, owner);
    if (before > y && after >= y) reverseStarts_.push_back(i);
    before = y;
    y = after;
  }
  for (const size_t start : reverseStarts_) addBound(start, -1, owner);
}

// Files the bound that climbs from ring_[start] in the given direction while each next vertex
// is strictly higher.
void EdgeBuilder::addBound(size_t start, int direction, int32_t owner) {
  size_t edgeCount = 1;
  size_t top = step(start, direction);
  while (edgeCount < ring_.size() && ring_[step(top, direction)].y > ring_[top].y) {
    ++edgeCount;
    top = step(top, direction);
  }
  ClipVector<HctClipEdge>& edges = *edges_;
  if (edgeCount > edges.size() - used_) return;  // cannot happen: one edge per useful vertex
  HctClipEdge* bound = edges.data() + used_;
  used_ += edgeCount;
  size_t v = start;
  for (size_t i = 0; i < edgeCount; ++i) {
    HctClipEdge& e = bound[i];
    e.bottom = ring_[v];
    v = step(v, direction);
    e.top = ring_[v];
    e.xBottom = e.bottom.x;
    e.slope = (e.top.x - e.bottom.x) / (e.top.y - e.bottom.y);
    e.owner = static_cast<int8_t>(owner);
    e.successor = i + 1 < edgeCount ? &bound[i + 1] : nullptr;
    e.predecessor = i > 0 ? &bound[i - 1] : nullptr;
    e.side[kClip] = op_ == hctClipDifference ? 1 : 0;
    e.side[kSubject] = 0;
  }
  bounds_.push_back(BoundStart{ring_[start].y, bound});
}

// ---- Sweep

Sweep::Sweep(int32_t op, SweepOutput& out, ClipVector<HctClipEdge*>* entered)
    : op_(op), out_(out), entered_(entered) {
  parity_[kClip] = op_ == hctClipDifference ? 1 : 0;
}

void Sweep::run(const HctPolygon& subject, const HctPolygon& clip) {
  if (emptyByEarlyOut(op_, subject, clip)) return;
  ClipVector<uint8_t> subjectDropped(static_cast<size_t>(subject.contourCount), 0);
  ClipVector<uint8_t> clipDropped(static_cast<size_t>(clip.contourCount), 0);
  markDroppedContours(subject, clip, subjectDropped, clipDropped);
  EdgeBuilder builder(op_, ys_, ownBounds_);
  builder.build(subject, subjectDropped, kSubject, subjectEdges_);
  builder.build(clip, clipDropped, kClip, clipEdges_);
  if (ownBounds_.empty()) return;
  sortBounds(ownBounds_);
  sortBoundaries(ys_);
  useBounds(ownBounds_.data(), ownBounds_.size());
  for (size_t s = 0; s < ys_.size(); ++s) {
    const bool hasNext = s + 1 < ys_.size();
    boundary(ys_[s], hasNext, hasNext ? ys_[s + 1] : ys_[s]);
  }
}

void Sweep::useBounds(const BoundStart* bounds, size_t count, size_t next) {
  bounds_ = bounds;
  boundCount_ = count;
  nextBound_ = next;
  sorted_.reserve(kSortedRoom);  // the sweep is about to run
  ending_.reserve(kSortedRoom);
}

void Sweep::boundary(double yb, bool hasNext, double yt) {
  insertLocalMinima(yb);
  classifyAndFile(yb, hasNext, yt);
  removeEndingEdges();
  if (!hasNext) return;
  processCrossings(yb);
  advanceToNextScanbeam(yt);
}

void Sweep::classifyOnly(double yb) {
  insertLocalMinima(yb);
  classifyAndFile(yb, false, yb);
}

void Sweep::setActive(HctClipEdge* first, const int32_t parity[2]) {
  active_ = first;
  parity_[kClip] = parity[kClip];
  parity_[kSubject] = parity[kSubject];
}

// Bounding-box pre-test for difference and intersection: contours that cannot meet the other
// polygon take no part in the sweep.
void Sweep::markDroppedContours(const HctPolygon& subject, const HctPolygon& clip,
                                ClipVector<uint8_t>& subjectDropped,
                                ClipVector<uint8_t>& clipDropped) {
  if (op_ != hctClipDifference && op_ != hctClipIntersection) return;
  if (subject.contourCount == 0 || clip.contourCount == 0) return;
  ClipVector<ContourBox> subjectBoxes, clipBoxes;
  contourBoxes(subject, subjectBoxes);
  contourBoxes(clip, clipBoxes);
  markIsolated(clipBoxes, subjectBoxes, clipDropped);
  if (op_ == hctClipIntersection) markIsolated(subjectBoxes, clipBoxes, subjectDropped);
}

// The bounds of the local minima at yb enter the active edge list.
void Sweep::insertLocalMinima(double yb) {
  while (nextBound_ < boundCount_ && bounds_[nextBound_].y <= yb) {
    insertActive(bounds_[nextBound_].first);
    ++nextBound_;
  }
}

// Places the edge before the first active edge with a greater xBottom, or an equal xBottom
// and a greater slope.
void Sweep::insertActive(HctClipEdge* edge) {
  noteEntered(edge);
  HctClipEdge* prev = nullptr;
  HctClipEdge* at = active_;
  while (at && !(at->xBottom > edge->xBottom ||
                 (at->xBottom == edge->xBottom && at->slope > edge->slope))) {
    prev = at;
    at = at->next;
  }
  edge->previous = prev;
  edge->next = at;
  if (prev) prev->next = edge; else active_ = edge;
  if (at) at->previous = edge;
}

// One pass over the active edges at the boundary yb, left to right. Each edge gets what it
// carries above yb (bundleAbove), is classified and, when it contributes, handed to the
// output. An edge that ends at yb is listed in ending_ (it leaves the list once the pass is
// over, so the output never meets an edge a removal has changed); when hasNext, any other gets
// its x at the scanbeam top and, when it carries a polygon above, is filed in the top-x ordered
// list that yields the crossings inside the scanbeam (ascending y, equal y in finding order).
void Sweep::classifyAndFile(double yb, bool hasNext, double yt) {
  const BoundaryStep* steps = kBoundarySteps[op_ & 3].step;
  // The state runs in a local, which the output's calls cannot change, and is stored at the end.
  unsigned state = stateOf(parity_[kClip], parity_[kSubject], kNoHorizontal, kNoHorizontal);
  BundleRun run;
  crossings_.clear();
  sorted_.clear();
  ending_.clear();
  out_.beginBoundary();
  HctClipEdge* next = nullptr;
  for (HctClipEdge* e = active_; e; e = next) {
    next = e->next;
    const bool ends = e->top.y == yb;
    const unsigned above = bundleAbove(e, ends, yb, run);
    classify(e, yb, steps, above, state);
    if (ends) {
      ending_.push_back(e);
    } else if (hasNext) {
      e->xTop = e->top.y == yt ? e->top.x : e->bottom.x + e->slope * (yt - e->bottom.y);
      if (above || e->bundleState[kAbove] == kBundleHead) fileByTopX(e, yt - yb);
    }
  }
  parity_[kClip] = static_cast<int32_t>(state & 1);
  parity_[kSubject] = static_cast<int32_t>(state >> 1 & 1);
  if (crossings_.size() > 1)
    std::stable_sort(crossings_.begin(), crossings_.end(),
                     [](const Crossing& a, const Crossing& b) { return lessNanLast(a.y, b.y); });
}

// Classifies one edge, which carries above what the bits of above say, at the boundary yb from
// the state left of it (which it then advances) and hands it to the output when it contributes.
void Sweep::classify(HctClipEdge* e, double yb, const BoundaryStep* steps, unsigned above, unsigned& state) {
  const unsigned below = static_cast<unsigned>(e->present[kBelow][kClip] | e->present[kBelow][kSubject] << 1);
  const unsigned carries = above | below << 2;
  if (!carries) return;
  e->side[kClip] = static_cast<int8_t>(state & 1);
  e->side[kSubject] = static_cast<int8_t>(state >> 1 & 1);
  const BoundaryStep step = steps[state << 4 | carries];
  state = step.next;
  if (step.entry & kContributes) out_.atBoundary(step.entry & 15, e, e->xBottom, yb);
}

void Sweep::unlinkActive(HctClipEdge* edge) {
  if (edge->previous) edge->previous->next = edge->next; else active_ = edge->next;
  if (edge->next) edge->next->previous = edge->previous;
}

// The edges that ended at the boundary leave the list, left to right.
void Sweep::removeEndingEdges() {
  for (HctClipEdge* e : ending_) removeEndingEdge(e);
}

// Unlinks an edge that ends at the boundary; a bundle tail left of it takes over its output.
void Sweep::removeEndingEdge(HctClipEdge* e) {
  HctClipEdge* prev = e->previous;
  unlinkActive(e);
  if (e->bundleState[kBelow] == kBundleHead && prev && prev->bundleState[kBelow] == kBundleTail) {
    prev->output[kBelow] = e->output[kBelow];
    prev->bundleState[kBelow] = kUnbundled;
    if (prev->previous && prev->previous->bundleState[kBelow] == kBundleTail)
      prev->bundleState[kBelow] = kBundleHead;
  }
}

// Files the edge in the list kept in descending top x, recording a crossing with every edge
// it passes on the way from the largest end.
void Sweep::fileByTopX(HctClipEdge* e, double dy) {
  const SortedEdge filed{e, e->xBottom, e->xTop, e->slope};
  // Mostly the edge passes none and goes to the back.
  if (sorted_.empty() || e->xTop >= sorted_.back().xTop || e->slope == sorted_.back().slope) {
    sorted_.push_back(filed);
    return;
  }
  size_t at = sorted_.size();  // ascending xTop: the largest end is the back
  while (at > 0) {
    const SortedEdge& node = sorted_[at - 1];
    if (e->xTop >= node.xTop || e->slope == node.slope) break;
    const double den = (node.xTop - node.xBottom) - (e->xTop - e->xBottom);
    if (std::fabs(den) <= kEpsilon) break;
    const double r = (e->xBottom - node.xBottom) / den;
    crossings_.push_back(
        Crossing{{node.edge, e}, node.xBottom + r * (node.xTop - node.xBottom), r * dy});
    --at;
  }
  if (at == sorted_.size())
    sorted_.push_back(filed);
  else
    sorted_.insert(sorted_.begin() + static_cast<std::ptrdiff_t>(at), filed);
}

// Classifies each crossing inside the scanbeam, flips the sides and swaps the two bundles.
void Sweep::processCrossings(double yb) {
  for (const Crossing& crossing : crossings_) {
    HctClipEdge* e0 = crossing.edges[0];
    HctClipEdge* e1 = crossing.edges[1];
    const bool aC0 = e0->present[kAbove][kClip], aS0 = e0->present[kAbove][kSubject];
    const bool aC1 = e1->present[kAbove][kClip], aS1 = e1->present[kAbove][kSubject];
    if ((aC0 || aS0) && (aC1 || aS1)) {
      const bool inC = (aC0 && !e0->side[kClip]) || (aC1 && e1->side[kClip]) ||
                       (!aC0 && !aC1 && e0->side[kClip] && e1->side[kClip]);
      const bool inS = (aS0 && !e0->side[kSubject]) || (aS1 && e1->side[kSubject]) ||
                       (!aS0 && !aS1 && e0->side[kSubject] && e1->side[kSubject]);
      const int vertexClass = combine(op_, inC, inS) + 2 * combine(op_, inC != aC1, inS != aS1) +
                              4 * combine(op_, inC != aC0, inS != aS0) +
                              8 * combine(op_, (inC != aC1) != aC0, (inS != aS1) != aS0);
      out_.atCrossing(vertexClass, e0, e1, crossing.x, yb + crossing.y);
    }
    if (aC0) e1->side[kClip] = !e1->side[kClip];
    if (aC1) e0->side[kClip] = !e0->side[kClip];
    if (aS0) e1->side[kSubject] = !e1->side[kSubject];
    if (aS1) e0->side[kSubject] = !e0->side[kSubject];
    swapBundles(e0, e1);
  }
}

// Moves e0's bundle (e0 and the tails left of it) to just after e1. The move is skipped when
// e1 lies inside that run, which only inconsistent arithmetic could bring about.
void Sweep::swapBundles(HctClipEdge* e0, HctClipEdge* e1) {
  HctClipEdge* p = e0->previous;
  if (e0->bundleState[kAbove] == kBundleHead)
    while (p && p->bundleState[kAbove] == kBundleTail) p = p->previous;
  HctClipEdge* first = p ? p->next : active_;
  for (HctClipEdge* e = first; e != e0; e = e->next)
    if (e == e1) return;
  if (e1 == e0) return;
  HctClipEdge* after = e0->next;
  if (p) p->next = after; else active_ = after;
  if (after) after->previous = p;
  HctClipEdge* n = e1->next;
  e1->next = first;
  first->previous = e1;
  e0->next = n;
  if (n) n->previous = e0;
}

// Step e: edges that end at yt hand over to their successors; the rest move up.
void Sweep::advanceToNextScanbeam(double yt) {
  HctClipEdge* next = nullptr;
  for (HctClipEdge* e = active_; e; e = next) {
    next = e->next;
    HctClipEdge* successor = e->successor;
    HctClipEdge* target = e;
    if (e->top.y == yt && successor) {
      target = successor;
      noteEntered(successor);
      successor->previous = e->previous;
      successor->next = e->next;
      if (e->previous) e->previous->next = successor; else active_ = successor;
      if (e->next) e->next->previous = successor;
    } else {
      e->xBottom = e->xTop;
    }
    target->output[kBelow] = e->output[kAbove];
    target->bundleState[kBelow] = e->bundleState[kAbove];
    target->present[kBelow][kClip] = e->present[kAbove][kClip];
    target->present[kBelow][kSubject] = e->present[kAbove][kSubject];
    e->output[kAbove] = nullptr;
  }
}

bool isValidOperation(int32_t op) { return op >= hctClipDifference && op <= hctClipUnion; }

bool isWellFormed(const HctPolygon* polygon) {
  if (!polygon || polygon->contourCount < 0) return false;
  if (polygon->contourCount > 0 && !polygon->contours) return false;
  for (int32_t c = 0; c < polygon->contourCount; ++c) {
    const HctVertexList& contour = polygon->contours[c];
    if (contour.count < 0 || (contour.count > 0 && !contour.vertices)) return false;
    for (int32_t i = 0; i < contour.count; ++i)
      if (!std::isfinite(contour.vertices[i].x) || !std::isfinite(contour.vertices[i].y))
        return false;
  }
  return true;
}

void runSweep(int32_t op, const HctPolygon& subject, const HctPolygon& clip, SweepOutput& out) {
  Sweep sweep(op, out);
  sweep.run(subject, clip);
}

}  // namespace hct_clip
