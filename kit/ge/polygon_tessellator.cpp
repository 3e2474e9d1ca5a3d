// The contour record of the tessellator: cycles, the chain, orientation, duplicates, and the
// fan triangles of a result.
#include "kit/ge/polygon_tessellator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/rx/rx_object.h"

namespace QvGeTess {

namespace {
// The probe's index; no point array reaches it.
constexpr std::int32_t kProbeIndex = std::numeric_limits<std::int32_t>::min();
}  // namespace

// The probe never joins a cycle. Its index routes locate to probePoint_, and its owner names this
// contour, so any contour in the chain can resolve it.
Contour::Contour(const void* points, bool is2d) : points_(points), flags_(is2d ? std::uint32_t(kPoints2d) : 0u) {
  probe_.index = kProbeIndex;
  probe_.owner = this;
}

// A long chain goes without recursion: while the next contour is held by this link alone,
// its own next is moved into this link, which destroys the bypassed contour.
Contour::~Contour() {
  while (next_ && next_->referenceCount() == 1) {
    // Taking the link out first leaves the bypassed contour with no chain to release when the next
    // line destroys it.
    ContourPtr after = std::move(next_->next_);
    next_ = std::move(after);
  }
  freeVertices();
}

void Contour::freeVertices() {
  while (head_ != nullptr) deleteVertex(head_);
}

ContourPtr Contour::create(const void* points, bool is2d) {
  return QvRxObjectImpl<Contour>::createObject(points, is2d);
}

int Contour::vertexCount() const {
  if (head_ == nullptr) return 0;
  int count = 0;
  const Vertex* v = head_;
  do {
    ++count;
    v = v->next;
  } while (v != head_);
  return count;
}

Vertex* Contour::newVertex(std::int32_t index, std::int32_t edgeTag) {
  Vertex* vertex = new Vertex{};
  vertex->index = index;
  vertex->edgeTag = edgeTag;
  linkVertex(vertex);
  return vertex;
}

// The head's predecessor is the tail, so linking before the head appends. A first vertex is linked
// to itself to keep the cycle closed.
void Contour::linkVertex(Vertex* vertex) {
  vertex->owner = this;
  if (head_ == nullptr) {
    head_ = vertex->next = vertex->previous = vertex;
    return;
  }
  insertBefore(vertex, head_);
}

// Leaves head_ alone, so a vertex put before the head becomes the last one. The old predecessor's
// link must be set before before->previous is overwritten.
void Contour::insertBefore(Vertex* vertex, Vertex* before) {
  vertex->previous = before->previous;
  vertex->next = before;
  before->previous->next = vertex;
  before->previous = vertex;
}

// A copy of vertex (its index, tag 0, owned by this contour) linked just before it.
Vertex* Contour::copyBefore(Vertex* vertex) {
  Vertex* copy = new Vertex{};
  copy->index = vertex->index;
  copy->owner = this;
  // Tags live on an edge's start vertex, so the edge that now ends at the copy keeps its tag.
  // joinByBridge and splitAlong then turn the copy's own edge into the bridge or cut, with tag 0.
  insertBefore(copy, vertex);
  return copy;
}

void Contour::unlinkVertex(Vertex* vertex) {
  if (vertex->next == vertex) {
    head_ = nullptr;
  } else {
    vertex->previous->next = vertex->next;
    vertex->next->previous = vertex->previous;
    if (head_ == vertex) head_ = vertex->next;
  }
  vertex->next = vertex->previous = nullptr;
}

void Contour::deleteVertex(Vertex* vertex) {
  unlinkVertex(vertex);
  delete vertex;
}

const double* Contour::pointAt(std::int32_t index) const {
  const std::ptrdiff_t stride = (flags_ & kPoints2d) != 0 ? 2 : 3;
  return static_cast<const double*>(points_) + stride * index;
}

QvGePoint2d Contour::locate(const Vertex* vertex) const {
  // Reads the owner's probePoint_ rather than this contour's, because the hole merge searches from
  // the outer contour with a probe that belongs to a hole.
  if (vertex->index == kProbeIndex) return vertex->owner->probePoint_;
  const double* p = pointAt(vertex->index);
  return {p[0], p[1]};
}

ContourPtr Contour::copyChain(bool all) const {
  ContourPtr first, last;
  for (const Contour* c = this; c != nullptr; c = all ? c->next() : nullptr) {
    ContourPtr copy = create(points_, (flags_ & kPoints2d) != 0);
    copy->flags_ |= c->flags_ & kClockwise;
    if (const Vertex* v = c->head_) {
      do {
        copy->newVertex(v->index, v->edgeTag);
        v = v->next;
      } while (v != c->head_);
    }
    if (!first) {
      first = copy;
    } else {
      last->next_ = copy;
    }
    last = copy;
  }
  return first;
}

// The unit square (0,0), (0,1), (1,1), (1,0) gives terms 0, 1, 1, 0, so the result is +1 and the
// cycle is clockwise.
double Contour::signedArea() const {
  if (head_ == nullptr) return 0.0;
  double sum = 0.0;
  const Vertex* v = head_;
  do {
    const QvGePoint2d a = locate(v), b = locate(v->next);
    sum += a.y * b.x - a.x * b.y;
    v = v->next;
  } while (v != head_);
  return sum / 2.0;
}

// A zero area, as for an empty contour, clears the bit and so counts as counterclockwise.
void Contour::updateOrientation(bool all) {
  for (Contour* c = this; c != nullptr; c = all ? c->next() : nullptr) {
    if (c->signedArea() > 0.0) {
      c->flags_ |= kClockwise;
    } else {
      c->flags_ &= ~std::uint32_t(kClockwise);
    }
  }
}

void Contour::reverse() {
  if (head_ != nullptr) {
    Vertex* v = head_;
    // Each vertex takes the tag of its former predecessor, since that edge now starts at it. With
    // A, B, C tagged 1, 2, 3, A ends with 3 (edge A-C), B with 1 and C with 2.
    std::int32_t previousTag = head_->previous->edgeTag;
    do {
      Vertex* oldNext = v->next;
      std::swap(previousTag, v->edgeTag);
      std::swap(v->next, v->previous);
      v = oldNext;
    } while (v != head_);
  }
  // Flips the bit without measuring the area, so it must be up to date beforehand; mergeHoles
  // calls updateOrientation first.
  flags_ ^= kClockwise;
}

void Contour::removeDuplicatePoints(const QvGeTolerance& tolerance) {
  for (Contour* c = this; c != nullptr; c = c->next()) {
    if (c->vertexCount() < 2) continue;
    Vertex* current = c->head_;
    while (true) {
      // current stays put after a deletion, so a run of close points is compared with its first
      // vertex and collapses onto it.
      Vertex* successor = current->next;
      if (c->locate(successor).isWithinTolerance(c->locate(current), tolerance)) {
        if (successor == c->head_) {
          c->deleteVertex(current);
          break;
        }
        c->deleteVertex(successor);
        continue;
      }
      current = successor;
      if (current == c->head_) break;
    }
  }
}

double Contour::sizeMeasure(double& diagonal) const {
  diagonal = 0.0;
  if (head_ == nullptr) return 0.0;
  QvGePoint2d low = locate(head_), high = low;
  const Vertex* v = head_;
  do {
    const QvGePoint2d p = locate(v);
    low = {std::min(low.x, p.x), std::min(low.y, p.y)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    v = v->next;
  } while (v != head_);
  diagonal = (high - low).magnitude();
  // A box from (1000,0) to (1003,4) has diagonal 5 but returns 1003, so the tolerance built from
  // it also grows with distance from the origin.
  return std::max({std::fabs(low.x), std::fabs(low.y), std::fabs(high.x), std::fabs(high.y),
                   diagonal});
}

ContourPtr Contour::tessellate(std::uint32_t flags, double relativeTolerance) {
  // Without kWorkOnCopy the caller's own chain is cut up and returned.
  ContourPtr chain = (flags & kWorkOnCopy) != 0 ? copyChain(true) : ContourPtr(this);
  double diagonal = 0.0;
  // Only the first contour is measured; the holes add nothing to the size or the diagonal.
  const double size = chain->sizeMeasure(diagonal);
  if (!(relativeTolerance > 0.0)) relativeTolerance = 1e-9;
  chain->tolerance_ = relativeTolerance * size;
  // Duplicate removal and orientation happen inside mergeHoles, so with kSkipHoleMerge the
  // contours must already be clockwise for the reflex tests to hold.
  if ((flags & kSkipHoleMerge) == 0) chain->mergeHoles(diagonal);
  chain->decomposeConvex(diagonal);
  return chain;
}

std::vector<std::array<std::int32_t, 3>> fanTriangles(const Contour* first) {
  std::vector<std::array<std::int32_t, 3>> triangles;
  for (const Contour* c = first; c != nullptr; c = c->next()) {
    const Vertex* head = c->head();
    if (head == nullptr || head->next == head) continue;
    if (head->next->next == head) {
      triangles.push_back({head->index, head->next->index, head->next->index});
      continue;
    }
    // A cycle 0, 1, 2, 3, 4 gives (0,1,2), (0,2,3), (0,3,4). The fan covers the contour exactly
    // only because the pieces are convex.
    for (const Vertex* v = head->next; v->next != head; v = v->next)
      triangles.push_back({head->index, v->index, v->next->index});
  }
  return triangles;
}

}  // namespace QvGeTess
