// The tessellator's steps: qualifying vertices and their probes, the crossing search, the
// visible vertex, bridges, cuts, the hole merge and the convex decomposition.
#include <algorithm>
#include <cmath>

#include "kit/ge/line2d.h"
#include "kit/ge/polygon_tessellator.h"

namespace QvGeTess {

namespace {

constexpr double kTiny = 1e-10;

// u = r - previous, w = r - next.
void edgeVectors(const Vertex* r, QvGeVector2d& u, QvGeVector2d& w) {
  const Contour* c = r->owner;
  const QvGePoint2d at = c->locate(r);
  u = at - c->locate(r->previous);
  w = at - c->locate(r->next);
}

// The sine of the turn at r; false for an edge not longer than 1e-10.
bool turnSine(const Vertex* r, QvGeVector2d& u, QvGeVector2d& w, double& s) {
  edgeVectors(r, u, w);
  const double lu = u.magnitude(), lw = w.magnitude();
  if (!(lu > kTiny) || !(lw > kTiny)) return false;
  s = u.cross(w) / (lu * lw);
  return true;
}

// The vertices of the chain from first on (this contour alone unless all).
int chainVertexCount(const Contour* first, bool all) {
  int count = 0;
  for (const Contour* c = first; c != nullptr; c = all ? c->next() : nullptr)
    count += c->vertexCount();
  return count;
}

}  // namespace

bool qualifies(const Vertex* r) {
  QvGeVector2d u, w;
  double s = 0.0;
  if (!turnSine(r, u, w, s)) return false;
  return s <= 0.1 && (s <= 0.0 || u.dot(w) <= 0.0);
}

bool inCone(const Vertex* v, const Vertex* g) {
  const Contour* c = v->owner;
  const QvGePoint2d at = c->locate(v);
  const QvGeVector2d a = at - c->locate(v->previous), b = at - c->locate(v->next),
                     d = at - g->owner->locate(g);
  if (a.cross(b) >= 0.0) return a.cross(d) > 0.0 && d.cross(b) > 0.0;
  return a.cross(d) > 0.0 || d.cross(b) > 0.0;
}

// Perpendicular to the incoming edge, to its right, unless the vertex is clearly reflex:
// then along the bisector u + w.
Vertex* Contour::makeProbe(const Vertex* r, double length) {
  QvGeVector2d u, w;
  double s = 0.0;
  turnSine(r, u, w, s);
  QvGeVector2d d;
  if (s >= -0.2) {
    d = QvGeVector2d(u.y, -u.x).dividedBy(u.magnitude());
  } else {
    int status = 0;
    d = u.plus(w).normalizeWithStatus(qvGeDefaultTolerance, status);
  }
  probePoint_ = locate(r) + d.timesScalar(length);
  return &probe_;
}

bool Contour::collectCrossings(const Vertex* a, const Vertex* b, bool all,
                               CrossingList& list) const {
  list.resize(0);
  const QvGePoint2d from = locate(a);
  const QvGeVector2d delta = b->owner->locate(b) - from;
  const double tau = tolerance_;
  auto touchesEnds = [&](std::int32_t index) { return index == a->index || index == b->index; };
  for (const Contour* c = this; c != nullptr; c = all ? c->next() : nullptr) {
    const Vertex* e = c->head_;
    if (e == nullptr) continue;
    do {
      const Vertex* n = e->next;
      if (!touchesEnds(e->index) && !touchesEnds(n->index)) {
        const QvGePoint2d pe = locate(e);
        const QvGeVector2d f = pe - from;
        const double i = delta.cross(f);
        double t = 0.0, s = 0.0;
        bool taken = true;
        if (std::fabs(i) > kTiny) {
          const QvGeVector2d g = locate(n) - pe;
          const double den = g.cross(delta);
          taken = den > 0.0;
          if (taken) {
            t = g.cross(f) / den;
            s = i / den;
          }
        } else {
          t = delta.dot(f) / delta.magnitudeSquared();
        }
        if (taken && t >= -tau && t < 1.0 - tau && s >= -tau && s < 1.0 - tau)
          list.append({const_cast<Vertex*>(e), t});
      }
      e = n;
    } while (e != c->head_);
  }
  std::sort(list.mutableData(), list.mutableEnd(),
            [](const Crossing& x, const Crossing& y) { return x.parameter < y.parameter; });
  return !list.isEmpty();
}

// Repeats while the chosen vertex comes nearer; bounded by the vertices searched so that
// equally distant vertices cannot be visited for ever.
Vertex* Contour::findVisibleVertex(Vertex* a, CrossingList list, bool all) const {
  double best = 1e300;
  const QvGePoint2d at = locate(a);
  auto distance = [&](const Vertex* v) { return (locate(v) - at).magnitudeSquared(); };
  for (int rounds = chainVertexCount(this, all) + 1; rounds > 0; --rounds) {
    Vertex* e = list[0].vertex;
    Vertex* n = e->next;
    if (all && e->owner == a->owner) return nullptr;
    const bool eFits = e->previous != a && inCone(e, a) && inCone(a, e);
    const bool nFits = n->next != a && inCone(n, a) && inCone(a, n);
    if (!eFits && !nFits) {
      if (list.length() < 2) return nullptr;
      const Vertex* e2 = list[1].vertex;
      if (e->index != e2->next->index || n->index != e2->index) return nullptr;
      list.removeAt(0);  // a bridge: the same segment run both ways
      ++rounds;
      continue;
    }
    Vertex* chosen = !eFits ? n : !nFits ? e : distance(e) < distance(n) ? e : n;
    const double d = distance(chosen);
    if (d > best || d <= kTiny) return nullptr;
    best = d;
    if (!collectCrossings(a, chosen, all, list)) return chosen;
  }
  return nullptr;
}

void Contour::joinByBridge(Vertex* v, Contour* hole, Vertex* a) {
  Vertex* vCopy = copyBefore(v);
  Vertex* aCopy = hole->copyBefore(a);
  vCopy->next = a;
  a->previous = vCopy;
  aCopy->next = v;
  v->previous = aCopy;
  for (Vertex* taken = a; taken != v; taken = taken->next) taken->owner = this;
  hole->head_ = nullptr;
}

void Contour::splitAlong(Vertex* p, Vertex* q) {
  ContourPtr piece = create(points_, (flags_ & kPoints2d) != 0);
  Vertex* pCopy = copyBefore(p);
  Vertex* qCopy = copyBefore(q);
  qCopy->next = p;
  p->previous = qCopy;
  pCopy->next = q;
  q->previous = pCopy;
  head_ = p;
  piece->head_ = q;
  piece->tolerance_ = tolerance_;
  piece->next_ = std::move(next_);
  next_ = piece;
}

// The edge after a cut keeps the tag of the edge it is part of (the one from S).
bool Contour::splitAtTouchingVertex() {
  Vertex* v = head_;
  if (v == nullptr) return false;
  do {
    const QvGePoint2d at = locate(v);
    for (Vertex* s = v->next->next; s->next != v && s != v; s = s->next) {
      Vertex* t = s->next;
      const QvGePoint2d ps = locate(s), pt = locate(t);
      if (!QvGeLineSeg2d(ps, pt).containsPoint(at)) continue;
      flags_ &= ~std::uint32_t(kPending);
      const QvGeVector2d along = pt - ps;
      const double lengthSquared = along.magnitudeSquared();
      const double param = lengthSquared > 0.0 ? (at - ps).dot(along) / lengthSquared : 0.0;
      Vertex* w = t;
      if (!(std::fabs(param - 1.0) <= kTiny)) {
        w = new Vertex{};
        w->index = v->index;
        w->edgeTag = s->edgeTag;
        w->owner = this;
        insertBefore(w, t);
      }
      Vertex* before = v->previous;
      before->next = w;
      w->previous = before;
      s->next = v;
      v->previous = s;
      ContourPtr piece = create(points_, (flags_ & kPoints2d) != 0);
      head_ = before;
      piece->head_ = v;
      piece->tolerance_ = tolerance_;
      piece->next_ = std::move(next_);
      next_ = piece;
      return true;
    }
    v = v->next;
  } while (v != head_);
  return false;
}

// A bridge from hole vertex a: to the outer contour (the hole leaves the chain) or to
// another hole, which the hole takes in (that hole leaves the chain).
bool Contour::tryBridge(Vertex* a, Contour* hole, double length, CrossingList& last) {
  if (!qualifies(a)) return false;
  const Vertex* probe = hole->makeProbe(a, length);
  if (!collectCrossings(a, probe, true, last) || last[0].vertex->owner == hole) return false;
  Vertex* v = findVisibleVertex(a, last, true);
  if (v == nullptr) return false;
  Contour* owner = v->owner;
  if (owner == this) {
    joinByBridge(v, hole, a);
    next_ = ContourPtr(hole->next());
    return true;
  }
  hole->joinByBridge(a, owner, v);
  for (Contour* c = this; c != nullptr; c = c->next()) {
    if (c->next() == owner) {
      c->next_ = ContourPtr(owner->next());
      break;
    }
  }
  return true;
}

// A hole that finds no bridge is reversed once (since it became the first hole or last took
// another in) when an odd number of its own edges lie on its last probe, else dropped.
bool Contour::mergeHoles(double diagonal) {
  const double length = 1.1 * diagonal;
  removeDuplicatePoints({1e-15 * diagonal, 1e-15 * diagonal});
  updateOrientation(false);
  if (!isClockwise()) reverse();
  for (Contour* hole = next(); hole != nullptr; hole = hole->next()) {
    hole->updateOrientation(false);
    if (hole->isClockwise()) hole->reverse();
  }
  const Contour* reversed = nullptr;
  bool skipHead = false;
  CrossingList last;
  while (Contour* hole = next()) {
    const ContourPtr holding(hole);
    if (hole->vertexCount() <= 2) {
      next_ = ContourPtr(hole->next());
      continue;
    }
    Vertex* a = skipHead ? hole->head_->next : hole->head_;
    skipHead = false;
    bool bridged = false;
    last.resize(0);
    do {
      Vertex* following = a->next;
      bridged = tryBridge(a, hole, length, last);
      a = following;
    } while (!bridged && a != hole->head_);
    if (bridged) {
      reversed = nullptr;
      continue;
    }
    int count = 1;
    for (unsigned k = 1; k < last.length(); ++k)
      if (last[k].vertex->owner == hole) ++count;
    if (count % 2 == 1 && reversed != hole) {
      hole->reverse();
      reversed = hole;
      skipHead = true;
      continue;
    }
    reversed = nullptr;
    next_ = ContourPtr(hole->next());
  }
  return true;
}

// Cuts this contour at its first qualifying vertex that finds a visible partner; sets the
// pending bit for a qualifying vertex that finds none.
bool Contour::cutAtDiagonal(double length, int& budget) {
  CrossingList list;
  Vertex* r = head_;
  do {
    if (qualifies(r)) {
      flags_ |= kPending;
      const Vertex* probe = makeProbe(r, length);
      if (collectCrossings(r, probe, false, list)) {
        if (Vertex* v = findVisibleVertex(r, list, false)) {
          flags_ &= ~std::uint32_t(kPending);
          splitAlong(r, v);
          --budget;
          return true;
        }
      }
    }
    r = r->next;
  } while (r != head_);
  return false;
}

// Every cut adds a contour of fewer vertices; the budget keeps degenerate input from cutting
// without end.
void Contour::decomposeConvex(double diagonal) {
  const double length = 1.1 * diagonal;
  int budget = 4 * chainVertexCount(this, true) + 16;
  for (Contour* c = this; c != nullptr; c = c->next()) {
    c->tolerance_ = tolerance_;
    while (budget > 0 && c->vertexCount() > 3) {
      if (c->cutAtDiagonal(length, budget)) continue;
      if ((c->flags_ & kPending) == 0 || !c->splitAtTouchingVertex()) break;
      --budget;
    }
  }
}

}  // namespace QvGeTess
