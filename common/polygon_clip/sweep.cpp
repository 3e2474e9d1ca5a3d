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

// isContributing and boundaryClass of one operation as one table, indexed by the flags pC, pS,
// hC, hS, aC, aS, bC, bS as bits from bit 0: an entry holds the vertex class in its low four
// bits and kContributes when the edge contributes (eC and eS are aC | bC and aS | bS).
constexpr uint8_t kContributes = 16;

struct BoundaryTables {
  uint8_t entry[256] = {};
};

constexpr BoundaryTables makeBoundaryTables(int32_t op) {
  BoundaryTables tables;
  for (int bits = 0; bits < 256; ++bits) {
    const bool pC = bits & 1, pS = bits & 2, hC = bits & 4, hS = bits & 8;
    const bool aC = bits & 16, aS = bits & 32, bC = bits & 64, bS = bits & 128;
    const int vertexClass = boundaryClass(op, pC, pS, hC, hS, aC, aS, bC, bS);
    const bool contributing = isContributing(op, aC || bC, aS || bS, pC, pS, hC, hS);
    tables.entry[bits] = static_cast<uint8_t>(vertexClass | (contributing ? kContributes : 0));
  }
  return tables;
}

constexpr BoundaryTables kBoundaryTables[4] = {makeBoundaryTables(0), makeBoundaryTables(1),
                                               makeBoundaryTables(2), makeBoundaryTables(3)};

// The room the top-x ordered list starts with: most sweeps never hold more active edges.
constexpr size_t kSortedRoom = 16;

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

// Files every forward bound, then every reverse bound, of the current ring.
void EdgeBuilder::fileBounds(int32_t owner) {
  const size_t n = ring_.size();
  for (size_t i = 0; i < n; ++i) {
    const double y = ring_[i].y;
    if (ring_[step(i, -1)].y >= y && ring_[step(i, 1)].y > y) addBound(i, 1, owner);
  }
  for (size_t i = 0; i < n; ++i) {
    const double y = ring_[i].y;
    if (ring_[step(i, -1)].y > y && ring_[step(i, 1)].y >= y) addBound(i, -1, owner);
  }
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
}

void Sweep::boundary(double yb, bool hasNext, double yt) {
  insertLocalMinima(yb);
  formBundles(yb);
  classifyBoundary(yb);
  removeEndingEdgesAndFindCrossings(yb, hasNext, yt);
  if (!hasNext) return;
  processCrossings(yb);
  advanceToNextScanbeam(yt);
}

void Sweep::classifyOnly(double yb) {
  insertLocalMinima(yb);
  formBundles(yb);
  classifyBoundary(yb);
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

// Coinciding edges that continue above yb form bundles; the rightmost is the head.
void Sweep::formBundles(double yb) {
  HctClipEdge* e0 = active_;
  for (HctClipEdge* e = active_; e; e = e->next) {
    const int own = e->owner;
    const int other = 1 - own;
    e->present[kAbove][own] = e->top.y != yb;
    e->present[kAbove][other] = 0;
    e->bundleState[kAbove] = kUnbundled;
    if (!e->present[kAbove][own]) continue;
    if (e0 != e && std::fabs(e0->xBottom - e->xBottom) <= kEpsilon &&
        std::fabs(e0->slope - e->slope) <= kEpsilon && e0->top.y != yb) {
      e->present[kAbove][own] ^= e0->present[kAbove][own];
      e->present[kAbove][other] = e0->present[kAbove][other];
      e->bundleState[kAbove] = kBundleHead;
      e0->present[kAbove][kClip] = 0;
      e0->present[kAbove][kSubject] = 0;
      e0->bundleState[kAbove] = kBundleTail;
    }
    e0 = e;
  }
}

// Classifies every edge at the boundary yb and hands contributing ones to the output.
void Sweep::classifyBoundary(double yb) {
  const BoundaryTables& tables = kBoundaryTables[op_ & 3];
  int32_t horizontal[2] = {kNoHorizontal, kNoHorizontal};
  // The parities run in locals, which the output's calls cannot change, and are stored at the end.
  int32_t parity[2] = {parity_[kClip], parity_[kSubject]};
  out_.beginBoundary();
  for (HctClipEdge* e = active_; e; e = e->next) {
    const int aC = e->present[kAbove][kClip], aS = e->present[kAbove][kSubject];
    const int bC = e->present[kBelow][kClip], bS = e->present[kBelow][kSubject];
    if (!(aC | aS | bC | bS)) continue;
    const int exists[2] = {aC + 2 * bC, aS + 2 * bS};
    const int above[2] = {aC, aS};
    const int pC = parity[kClip], pS = parity[kSubject];
    e->side[kClip] = static_cast<int8_t>(pC);
    e->side[kSubject] = static_cast<int8_t>(pS);
    const int hC = horizontal[kClip] != kNoHorizontal;
    const int hS = horizontal[kSubject] != kNoHorizontal;
    const uint8_t entry =
        tables.entry[pC | pS << 1 | hC << 2 | hS << 3 | aC << 4 | aS << 5 | bC << 6 | bS << 7];
    for (int p = 0; p < 2; ++p) {
      parity[p] ^= above[p];
      if (exists[p])
        horizontal[p] = kNextHorizontal[horizontal[p]][(exists[p] - 1) * 2 + parity[p]];
    }
    if (entry & kContributes) out_.atBoundary(entry & 15, e, e->xBottom, yb);
  }
  parity_[kClip] = parity[kClip];
  parity_[kSubject] = parity[kSubject];
}

void Sweep::unlinkActive(HctClipEdge* edge) {
  if (edge->previous) edge->previous->next = edge->next; else active_ = edge->next;
  if (edge->next) edge->next->previous = edge->previous;
}

// In one pass: edges that end at yb leave the list; the others get their x
// at the scanbeam top and, when they carry a polygon above, are filed in the top-x ordered list
// that yields the crossings inside the scanbeam (ascending y, equal y in finding order).
void Sweep::removeEndingEdgesAndFindCrossings(double yb, bool hasNext, double yt) {
  crossings_.clear();
  sorted_.clear();
  HctClipEdge* next = nullptr;
  for (HctClipEdge* e = active_; e; e = next) {
    next = e->next;
    if (e->top.y == yb) {
      removeEndingEdge(e);
    } else if (hasNext) {
      e->xTop = e->top.y == yt ? e->top.x : e->bottom.x + e->slope * (yt - e->bottom.y);
      if (e->bundleState[kAbove] == kBundleHead || e->present[kAbove][kClip] ||
          e->present[kAbove][kSubject])
        fileByTopX(e, yt - yb);
    }
  }
  if (crossings_.size() > 1)
    std::stable_sort(crossings_.begin(), crossings_.end(),
                     [](const Crossing& a, const Crossing& b) { return lessNanLast(a.y, b.y); });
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
  const SortedEdge filed{e, e->xBottom, e->xTop, e->slope};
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
