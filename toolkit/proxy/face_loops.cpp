#include "toolkit/proxy/face_loops.h"

#include <algorithm>
#include <cmath>

namespace {

enum Turn { kLeft = 1, kRight = 2, kStraight = 3 };

const HctPoint2d& pointOf(const HctFaceLoop* loop, const HctFaceNode* node) { return loop->points[node->index]; }

int turnAt(const HctFaceLoop* loop, const HctFaceNode* v) {
  return hctTurn(pointOf(loop, v->prev), pointOf(loop, v), pointOf(loop, v->next));
}

HctFaceNode* newNode(uint32_t index, uint8_t flags) { return new HctFaceNode{nullptr, nullptr, index, flags}; }

// Links node into a ring right before next (or makes it a ring of its own).
void linkBefore(HctFaceNode* node, HctFaceNode* next) {
  if (!next) {
    node->next = node->prev = node;
    return;
  }
  node->prev = next->prev;
  node->next = next;
  next->prev->next = node;
  next->prev = node;
}

void unlink(HctFaceNode* node) {
  node->prev->next = node->next;
  node->next->prev = node->prev;
}

void freeRing(HctFaceNode* first, uint32_t count) {
  HctFaceNode* node = first;
  for (uint32_t i = 0; node && i < count; ++i) {
    HctFaceNode* next = node->next;
    delete node;
    node = next;
  }
}

bool samePoint(const HctPoint2d& a, const HctPoint2d& b) { return a.x == b.x && a.y == b.y; }

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// In the cone at v (between its edges, on the inner side) for the point x.
bool inCone(const HctFaceLoop* loop, const HctFaceNode* v, const HctPoint2d& x) {
  const HctPoint2d &u = pointOf(loop, v->prev), &p = pointOf(loop, v), &w = pointOf(loop, v->next);
  switch (hctTurn(u, p, w)) {
    case kRight: return hctTurn(u, p, x) == kRight && hctTurn(x, p, w) == kRight;
    case kLeft: return !(hctTurn(u, p, x) == kLeft && hctTurn(x, p, w) == kLeft);
    default: return false;
  }
}

// Whether the segment a->b (points of nodes q, r) meets the edge s->s.next as the
// decomposition counts it: inside both, or exactly at an end parameter of either.
bool crossesEdge(const HctPoint2d& a, const HctPoint2d& b, const HctPoint2d& s, const HctPoint2d& e) {
  const double dx = b.x - a.x, dy = b.y - a.y, ex = e.x - s.x, ey = e.y - s.y;
  const double denom = cross(dx, dy, ex, ey);
  if (denom == 0.0) {
    // Parallel lines meet only at a shared end point.
    return samePoint(a, s) || samePoint(a, e) || samePoint(b, s) || samePoint(b, e);
  }
  const double t = cross(s.x - a.x, s.y - a.y, ex, ey) / denom;
  const double u = cross(s.x - a.x, s.y - a.y, dx, dy) / denom;
  if (t == 0.0 || t == 1.0 || u == 0.0 || u == 1.0) return true;
  return t > 0.0 && t < 1.0 && u > 0.0 && u < 1.0;
}

// Whether the diagonal q->r crosses an edge of the loop (edges at q or r not tested).
bool crossesLoop(const HctFaceLoop* loop, const HctFaceLoop* pointsOf, const HctFaceNode* q,
                 const HctFaceNode* r) {
  const HctPoint2d &a = pointOf(pointsOf, q), &b = pointOf(pointsOf, r);
  const HctFaceNode* s = loop->first;
  for (uint32_t i = 0; s && i < loop->count; ++i, s = s->next) {
    if (s == q || s == r || s->next == q || s->next == r) continue;
    if (crossesEdge(a, b, pointOf(loop, s), pointOf(loop, s->next))) return true;
  }
  return false;
}

bool crossesChain(const HctFaceLoop* first, const HctFaceNode* q, const HctFaceNode* r) {
  for (const HctFaceLoop* loop = first; loop; loop = loop->next) {
    if (crossesLoop(loop, first, q, r)) return true;
  }
  return false;
}

void reverseLoop(HctFaceLoop* loop) {
  HctFaceNode* node = loop->first;
  if (!node) return;
  // Each node takes the edge flag of its former previous node: read them all first.
  std::vector<uint8_t> prevFlags(loop->count);
  for (uint32_t i = 0; i < loop->count; ++i, node = node->next) prevFlags[i] = node->prev->flags;
  for (uint32_t i = 0; i < loop->count; ++i) {
    HctFaceNode* next = node->next;
    node->flags = static_cast<uint8_t>((node->flags & ~kHctFaceEdgeInner) | (prevFlags[i] & kHctFaceEdgeInner));
    node->next = node->prev;
    node->prev = next;
    node = next;
  }
  const uint8_t o = loop->flags & kHctLoopOrientationMask;
  const uint8_t reversed = o == kHctLoopCounterClockwise ? kHctLoopClockwise : kHctLoopCounterClockwise;
  loop->flags = static_cast<uint8_t>((loop->flags & ~kHctLoopOrientationMask) | reversed);
}

void setOrientation(HctFaceLoop* loop, uint8_t orientation) {
  loop->flags = static_cast<uint8_t>((loop->flags & ~kHctLoopOrientationMask) | orientation);
}

// One walk over the ring taking out a node whose point repeats the one before it.
void removeRepeatedPoints(HctFaceLoop* loop) {
  const uint32_t steps = loop->count;
  HctFaceNode* node = loop->first ? loop->first->prev : nullptr;
  for (uint32_t i = 0; node && i < steps && loop->count > 1; ++i) {
    node = node->next;
    HctFaceNode* next = node->next;
    if (next == node || !samePoint(pointOf(loop, node), pointOf(loop, next))) continue;
    node->flags = next->flags;  // the edge that leaves the repeated point is the real one
    unlink(next);
    if (loop->first == next) loop->first = node;
    delete next;
    --loop->count;
  }
}

// Joins the hole to the outer ring at q (outer) and r (hole).
void bridge(HctFaceLoop* outer, HctFaceNode* q, HctFaceLoop* hole, HctFaceNode* r) {
  HctFaceNode* qCopy = newNode(q->index, q->flags | kHctFaceEdgeInner);
  HctFaceNode* rCopy = newNode(r->index, r->flags | kHctFaceEdgeInner);
  HctFaceNode* beforeQ = q->prev;
  HctFaceNode* beforeR = r->prev;
  // ... -> q' -> r -> (hole) -> r' -> q -> ...
  beforeQ->next = qCopy;
  qCopy->prev = beforeQ;
  qCopy->next = r;
  r->prev = qCopy;
  beforeR->next = rCopy;
  rCopy->prev = beforeR;
  rCopy->next = q;
  q->prev = rCopy;
  outer->count += hole->count + 2;
  outer->first = q;
  hole->first = nullptr;
  hole->count = 0;
}

// Bridges the hole when a diagonal from the outer ring reaches it; true when it did.
bool bridgeHole(HctFaceLoop* first, HctFaceLoop* hole) {
  HctFaceNode* q = first->first;
  for (uint32_t i = 0; i < first->count; ++i, q = q->next) {
    HctFaceNode* r = hole->first;
    for (uint32_t j = 0; j < hole->count; ++j, r = r->next) {
      if (inCone(first, q, pointOf(hole, r)) && !crossesChain(first, q, r)) {
        bridge(first, q, hole, r);
        return true;
      }
    }
  }
  return false;
}

void unchain(HctFaceLoop* first, HctFaceLoop* loop) {
  for (HctFaceLoop* l = first; l; l = l->next) {
    if (l->next == loop) {
      l->next = loop->next;
      return;
    }
  }
}

// Corners: inside the wedge at v (between v->w and v->u on the inner side).
bool inWedge(const HctPoint2d& u, const HctPoint2d& v, const HctPoint2d& w, const HctPoint2d& x) {
  return hctTurn(x, v, w) == kRight && hctTurn(u, v, x) == kRight;
}

// Whether x keeps the triangle a, b, c from being an ear.
bool blocksEar(const HctPoint2d& a, const HctPoint2d& b, const HctPoint2d& c, const HctPoint2d& x, int xTurn) {
  const bool wedgeA = inWedge(c, a, b, x), wedgeB = inWedge(a, b, c, x), wedgeC = inWedge(b, c, a, x);
  if (xTurn == kLeft && wedgeA && wedgeB && wedgeC) return true;
  const bool onEdgeLine = hctTurn(a, b, x) == kStraight || hctTurn(b, c, x) == kStraight ||
                          hctTurn(c, a, x) == kStraight;
  return onEdgeLine && (wedgeA || wedgeB || wedgeC);
}

bool isEar(const HctFaceLoop* loop, const HctFaceNode* a) {
  const HctFaceNode* b = a->next;
  const HctFaceNode* c = b->next;
  const HctFaceNode* x = c->next;
  for (uint32_t i = 0; i + 3 < loop->count; ++i, x = x->next) {
    if (blocksEar(pointOf(loop, a), pointOf(loop, b), pointOf(loop, c), pointOf(loop, x), turnAt(loop, x))) {
      return false;
    }
  }
  return true;
}

// The clipped triangle a, b, c as a loop of its own.
HctFaceLoop* triangleLoop(const HctFaceLoop* loop, const HctFaceNode* a) {
  const uint32_t indices[3] = {a->index, a->next->index, a->next->next->index};
  const uint8_t flags[3] = {a->flags, a->next->flags, kHctFaceEdgeInner};
  return hctNewFaceLoop(loop->points, indices, flags, 3, 0);
}

}  // namespace

int hctTurn(const HctPoint2d& u, const HctPoint2d& v, const HctPoint2d& w) {
  const double c = (v.x - u.x) * (v.y - w.y) - (v.y - u.y) * (v.x - w.x);
  if (c > 0) return kRight;
  if (c < 0 || std::isnan(c)) return kLeft;
  return kStraight;
}

HctFaceLoop* hctNewFaceLoop(const HctPoint2d* points, const uint32_t* indices, const uint8_t* edgeFlags,
                            uint32_t count, uint8_t flags) {
  auto* loop = new HctFaceLoop{nullptr, nullptr, points, count, flags};
  for (uint32_t i = 0; i < count; ++i) {
    HctFaceNode* node = newNode(indices[i], edgeFlags ? edgeFlags[i] : 0);
    linkBefore(node, loop->first);
    if (!loop->first) loop->first = node;
  }
  return loop;
}

void hctFreeFaceLoops(HctFaceLoop* first) {
  while (first) {
    HctFaceLoop* next = first->next;
    freeRing(first->first, first->count);
    delete first;
    first = next;
  }
}

HctFaceLoop* hctCopyLoops(const HctFaceLoop* first) {
  HctFaceLoop* head = nullptr;
  HctFaceLoop** tail = &head;
  for (const HctFaceLoop* loop = first; loop; loop = loop->next) {
    std::vector<uint32_t> indices;
    std::vector<uint8_t> flags;
    const HctFaceNode* node = loop->first;
    for (uint32_t i = 0; node && i < loop->count; ++i, node = node->next) {
      indices.push_back(node->index);
      flags.push_back(node->flags);
    }
    *tail = hctNewFaceLoop(loop->points, indices.data(), flags.data(), static_cast<uint32_t>(indices.size()),
                           loop->flags);
    tail = &(*tail)->next;
  }
  return head;
}

int hctPointInLoop(const HctFaceLoop* loop, double x, double y) {
  int inside = 0;
  const HctFaceNode* p = loop->first;
  for (uint32_t i = 0; p && i < loop->count; ++i, p = p->next) {
    const HctPoint2d &a = pointOf(loop, p), &b = pointOf(loop, p->prev);
    if (!((b.y <= y && y < a.y) || (a.y <= y && y < b.y))) continue;
    const double xe = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
    if (xe == x) return 1;
    if (x < xe) inside ^= 1;
  }
  return inside;
}

uint8_t hctLoopOrientation(const HctFaceLoop* loop) {
  // The sign of the enclosed area: a test at one corner's midpoint is unreliable for a
  // triangle, whose only diagonal is an edge with its midpoint on the boundary.
  double twiceArea = 0.0;
  const HctFaceNode* p = loop->first;
  for (uint32_t i = 0; p && i < loop->count; ++i, p = p->next) {
    const HctPoint2d &u = pointOf(loop, p), &v = pointOf(loop, p->next);
    twiceArea += u.x * v.y - v.x * u.y;
  }
  if (twiceArea < 0.0) return kHctLoopClockwise;
  if (twiceArea > 0.0) return kHctLoopCounterClockwise;
  return kHctLoopUndetermined;
}

void hctBridgeHoles(HctFaceLoop* first) {
  for (HctFaceLoop* loop = first; loop; loop = loop->next) removeRepeatedPoints(loop);
  setOrientation(first, hctLoopOrientation(first));
  if ((first->flags & kHctLoopOrientationMask) == kHctLoopCounterClockwise) reverseLoop(first);
  for (HctFaceLoop* hole = first->next; hole;) {
    const uint8_t o = hctLoopOrientation(hole);
    setOrientation(hole, o);
    if (o != kHctLoopCounterClockwise) reverseLoop(hole);
    HctFaceLoop* next = hole->next;
    if (bridgeHole(first, hole)) {
      unchain(first, hole);
      delete hole;
      next = first->next;  // the scan starts again from the first hole
    }
    hole = next;
  }
}

namespace {

// Whether the ring is a convex polygon turning right at every corner and going round once
// (its edges' x direction changes sign at most twice): every corner is then an ear, and a
// corner clipped from it leaves another such polygon.
bool isConvexOnce(const HctFaceLoop* loop) {
  const HctFaceNode* v = loop->first;
  int changes = 0, lastSign = 0;
  for (uint32_t i = 0; i < loop->count; ++i, v = v->next) {
    if (turnAt(loop, v) != kRight) return false;
    const double dx = pointOf(loop, v->next).x - pointOf(loop, v).x;
    const int sign = dx > 0 ? 1 : dx < 0 ? -1 : 0;
    if (sign == 0) continue;
    if (lastSign != 0 && sign != lastSign) ++changes;
    lastSign = sign;
  }
  // The change from the last edge back to the first closes the count.
  v = loop->first;
  for (uint32_t i = 0; i < loop->count; ++i, v = v->next) {
    const double dx = pointOf(loop, v->next).x - pointOf(loop, v).x;
    if (dx == 0) continue;
    if ((dx > 0 ? 1 : -1) != lastSign) ++changes;
    break;
  }
  return changes <= 2;
}

}  // namespace

void hctEarClip(HctFaceLoop* first) {
  // A convex ring needs no search for its ears: clipping stays linear in its corners.
  const bool convex = isConvexOnce(first);
  const uint64_t limit = uint64_t{first->count} * first->count;
  uint64_t steps = 0;
  while (first->count > 3) {
    uint32_t moves = 0;
    while (turnAt(first, first->first->next) != kRight) {
      first->first = first->first->next;
      if (++moves >= first->count || ++steps > limit) return;
    }
    HctFaceNode* a = first->first;
    if (!convex && !isEar(first, a)) {
      first->first = a->next;
      if (++steps > limit) return;
      continue;
    }
    HctFaceLoop* triangle = triangleLoop(first, a);
    triangle->next = first->next;
    first->next = triangle;
    HctFaceNode* b = a->next;
    unlink(b);
    delete b;
    a->flags |= kHctFaceEdgeInner;
    --first->count;
    if (++steps > limit) return;
  }
}

HctFaceLoop* hctTriangulateFace(HctFaceLoop* first, int copy) {
  if (!first) return nullptr;
  if (copy) first = hctCopyLoops(first);
  hctBridgeHoles(first);
  hctEarClip(first);
  return first;
}

std::vector<HctFacePiece> hctFanPieces(const HctFaceLoop* loop) {
  std::vector<const HctFaceNode*> nodes;
  const HctFaceNode* node = loop->first;
  for (uint32_t i = 0; node && i < loop->count; ++i, node = node->next) nodes.push_back(node);
  std::vector<HctFacePiece> pieces;
  const size_t n = nodes.size();
  for (size_t i = 1; i + 1 < n; i += 2) {
    HctFacePiece piece;
    const size_t last = std::min(i + 2, n - 1);
    piece.indices.push_back(nodes[0]->index);
    piece.inner.push_back(i == 1 ? nodes[0]->flags & kHctFaceEdgeInner : kHctFaceEdgeInner);
    for (size_t j = i; j <= last; ++j) {
      piece.indices.push_back(nodes[j]->index);
      const bool closing = j == last;
      const bool ringEdge = !closing || last == n - 1;
      piece.inner.push_back(ringEdge ? nodes[j]->flags & kHctFaceEdgeInner : kHctFaceEdgeInner);
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}
