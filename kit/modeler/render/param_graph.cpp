/*
 * Keeps a graph of nodes and edges in parameter space and splits the long segments of loops
 * running through it. A node lists its edges sorted by angle and, apart from them, its boundary
 * edges; an edge caches its angle, so splitting takes it out of a node's sorted list before
 * changing its ends and puts it back afterwards. Nodes and edges come from pools, while surface
 * points sit in one shared array that nodes refer to by index. The refiner adds nodes to the loops
 * and, when working on the graph, splits the matching edges and their twins across a seam.
 */
#include "kit/modeler/render/param_graph.h"

#include <cmath>

#include "kit/rx/raise.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

void replaceIn(std::vector<QvBrepGraphEdge*>& list, const QvBrepGraphEdge* from, QvBrepGraphEdge* to) {
  for (QvBrepGraphEdge*& entry : list)
    if (entry == from) entry = to;
}

}  // namespace

// Counter-clockwise from the positive x direction: (0, -1) gives c = 0, acos pi/2 and so 3 pi/2.
// The clamp catches a c that rounding has pushed past 1. A dy down to -1e-10 counts as on the
// axis, so a direction along +x stays at about 0 instead of jumping to 2 pi. A zero length gives
// 0.
double qvBrepPolarAngle(double dx, double dy) {
  const double length = std::hypot(dx, dy);
  if (!(length > 0)) return 0;
  const double c = dx / length;
  const double a = c > 1 ? 0 : c < -1 ? kPi : std::acos(c);
  return dy >= -1e-10 ? a : kTwoPi - a;
}

// ---- nodes

QvBrepGraphEdge* QvBrepGraphNode::edgeAt(std::int32_t index) const {
  if (index < 0 || index >= edgeCount()) qvRaiseInvalidIndex();
  return edges_[std::size_t(index)];
}

QvBrepGraphEdge* QvBrepGraphNode::boundaryEdgeAt(std::int32_t index) const {
  if (index < 0 || index >= boundaryEdgeCount()) qvRaiseInvalidIndex();
  return boundary_[std::size_t(index)];
}

// Keeps the list in growing angle as seen from this node, equal angles in order of arrival. The
// edge must already end here with its angle set; whether it is listed already is not checked.
void QvBrepGraphNode::insertEdgeSorted(QvBrepGraphEdge* edge) {
  if (edges_.empty()) {
    edges_.reserve(6);
    edges_.push_back(edge);
    return;
  }
  const double angle = edge->angleFrom(this);
  if (angle >= edges_.back()->angleFrom(this)) {
    edges_.push_back(edge);
    return;
  }
  const auto at = std::find_if(edges_.begin(), edges_.end(), [&](const QvBrepGraphEdge* e) { return e->angleFrom(this) > angle; });
  edges_.insert(at, edge);
}

// Returns the edge that already stands at this angle, within 1e-10, and leaves the new one out;
// null means the new edge went in. Stopping at the first larger angle relies on the list being
// sorted.
QvBrepGraphEdge* QvBrepGraphNode::insertEdgeUnique(QvBrepGraphEdge* edge) {
  const double angle = edge->angleFrom(this);
  for (auto at = edges_.begin(); at != edges_.end(); ++at) {
    const double here = (*at)->angleFrom(this);
    if (std::abs(here - angle) <= 1e-10) return *at;
    if (here > angle) {
      edges_.insert(at, edge);
      return nullptr;
    }
  }
  edges_.push_back(edge);
  return nullptr;
}

QvBrepGraphEdge* QvBrepGraphNode::findEdgeTo(const QvBrepGraphNode* other) const {
  for (QvBrepGraphEdge* e : edges_)
    if (e->touches(other)) return e;
  return nullptr;
}

bool QvBrepGraphNode::hasBoundaryEdgeTo(const QvBrepGraphNode* other) const {
  return std::any_of(boundary_.begin(), boundary_.end(), [&](const QvBrepGraphEdge* e) { return e->touches(other); });
}

bool QvBrepGraphNode::removeEdge(const QvBrepGraphEdge* edge) {
  const auto at = std::find(edges_.begin(), edges_.end(), edge);
  if (at == edges_.end()) return false;
  edges_.erase(at);
  return true;
}

bool QvBrepGraphNode::removeEdgeTo(const QvBrepGraphNode* other) {
  const auto at = std::find_if(edges_.begin(), edges_.end(), [&](const QvBrepGraphEdge* e) { return e->touches(other); });
  if (at == edges_.end()) return false;
  edges_.erase(at);
  return true;
}

// The list is read as a ring: the first edge is preceded by the last, and a lone edge by itself.
// Null means the edge is not listed here.
QvBrepGraphEdge* QvBrepGraphNode::edgeBefore(const QvBrepGraphEdge* edge) const {
  const auto at = std::find(edges_.begin(), edges_.end(), edge);
  if (at == edges_.end()) return nullptr;
  return at == edges_.begin() ? edges_.back() : *std::prev(at);
}

void QvBrepGraphNode::absorbBoundaryEdges(QvBrepGraphNode& other) {
  for (QvBrepGraphEdge* e : other.boundary_) {
    QvBrepGraphNode* o = e->otherEnd(&other);
    // An edge leading back here would join the node to itself, and one to a neighbour already
    // reached would be a double, so neither is taken over.
    if (o == this || hasBoundaryEdgeTo(o)) continue;
    e->set(this, o, e->kind());
    boundary_.push_back(e);
  }
  other.boundary_.clear();
}

// Looks for a ring of four: this node to u by a boundary edge, u to w by a listed edge, w to y by
// a boundary edge. The edge u - w is then the counterpart of the step from this node to y, and the
// refiner splits both alike. The outputs are written just on success.
bool QvBrepGraphNode::findCrossEdge(const QvBrepGraphNode* y, QvBrepGraphEdge*& yw, QvBrepGraphEdge*& uw) const {
  for (QvBrepGraphEdge* xu : boundary_) {
    const QvBrepGraphNode* u = xu->otherEnd(this);
    if (u == y) continue;
    for (QvBrepGraphEdge* candidate : y->boundary_) {
      const QvBrepGraphNode* w = candidate->otherEnd(y);
      if (w == this) continue;
      if (QvBrepGraphEdge* joined = u->findEdgeTo(w)) {
        yw = candidate, uw = joined;
        return true;
      }
    }
  }
  return false;
}

// Closes the ring this - n1 - c - n2 - this, in which q leads to n1, f joins n1 to c, e joins this
// node to n2, and c - n2 must be a boundary edge.
bool QvBrepGraphNode::findBoundaryDetour(const QvBrepGraphEdge* q, Detour& out) const {
  if (q == nullptr || !q->touches(this)) return false;
  QvBrepGraphNode* n1 = q->otherEnd(this);
  for (QvBrepGraphEdge* e : edges_) {
    QvBrepGraphNode* n2 = e->otherEnd(this);
    for (QvBrepGraphEdge* f : n1->edges_) {
      if (f == e) continue;
      QvBrepGraphNode* c = f->otherEnd(n1);
      for (const QvBrepGraphEdge* d : c->boundary_)
        if (d->touches(n2)) {
          out = {e, f, n1, n2, c};
          return true;
        }
    }
  }
  return false;
}

// The point is evaluated on first request and its index kept, so the array may grow here and later
// calls must pass the same one. A uv changed afterwards does not reach a point already indexed.
QvGePoint3d QvBrepGraphNode::point(const QvGeSurface& surface, std::vector<QvGePoint3d>& points) {
  if (pointIndex == -1) {
    points.push_back(surface.evaluatePoint(uv));
    pointIndex = std::int32_t(points.size() - 1);
  }
  if (pointIndex < 0 || std::size_t(pointIndex) >= points.size()) qvRaiseInvalidIndex();
  return points[std::size_t(pointIndex)];
}

bool QvBrepGraphNode::coincidesWith(QvBrepGraphNode& other, const QvGeSurface& surface,
                                    std::vector<QvGePoint3d>& points, double tolerance) {
  // Equal parameters settle it without evaluating the surface. Otherwise the surface points are
  // compared, so two nodes on opposite sides of a seam, far apart in uv, can still coincide.
  if (sameUV(other, tolerance)) return true;
  const QvGeTolerance within{tolerance, tolerance};
  return point(surface, points).equalsWithin(other.point(surface, points), within);
}

bool QvBrepGraphNode::sameUV(const QvBrepGraphNode& other, double tolerance) const {
  return uv.isWithinTolerance(other.uv, QvGeTolerance{tolerance, tolerance});
}

void QvBrepGraphNode::reset() {
  uv = QvGePoint2d();
  pointIndex = -1;
  edges_.clear();
  boundary_.clear();
  marked_ = released_ = false;
}

// ---- edges

void QvBrepGraphEdge::set(QvBrepGraphNode* a, QvBrepGraphNode* b, std::int32_t kind) {
  a_ = a, b_ = b, kind_ = kind;
  updateAngle();
}

void QvBrepGraphEdge::connect(QvBrepGraphNode* a, QvBrepGraphNode* b, std::int32_t kind) {
  set(a, b, kind);
  // The ends have to be set before this, because insertion sorts by the angle that set has just
  // worked out.
  a->insertEdgeSorted(this);
  b->insertEdgeSorted(this);
}

// The angle is that of the direction from b to a. With a = (0, 0) and b = (1, 0) it is pi, and
// angleFrom gives pi at a and 0 at b. It is cached, so a node whose uv moves leaves it out of date
// until this runs again.
void QvBrepGraphEdge::updateAngle() {
  angle_ = a_ != nullptr && b_ != nullptr ? qvBrepPolarAngle(a_->uv.x - b_->uv.x, a_->uv.y - b_->uv.y) : kNoAngle;
}

double QvBrepGraphEdge::angleFrom(const QvBrepGraphNode* node) const {
  if (node == a_) return angle_;
  if (node == b_) return angle_ >= kPi ? angle_ - kPi : angle_ + kPi;
  return kNoAngle;
}

void QvBrepGraphEdge::setSideFlag(const QvBrepGraphNode* p, const QvBrepGraphNode* q, bool flag) {
  if (p == a_ && q == b_) flagAB_ = flag;
  else if (p == b_ && q == a_) flagBA_ = flag;
}

bool QvBrepGraphEdge::sideFlag(const QvBrepGraphNode* p) const { return p == a_ ? flagAB_ : p == b_ ? flagBA_ : false; }

void QvBrepGraphEdge::addTriangle(std::int32_t index) {
  // -1 marks a free slot; once both are filled, a further index replaces the second.
  if (triangles_[0] == -1) triangles_[0] = index;
  else triangles_[1] = index;
}

void QvBrepGraphEdge::classify(const std::vector<QvGeVector3d>& normals) {
  if (triangles_[0] == -1 || triangles_[1] == -1) {
    kind_ = kBoundary;
    return;
  }
  if (std::size_t(triangles_[0]) >= normals.size() || std::size_t(triangles_[1]) >= normals.size() || triangles_[0] < 0 ||
      triangles_[1] < 0)
    qvRaiseInvalidIndex();
  const QvGeVector3d& a = normals[std::size_t(triangles_[0])];
  const QvGeVector3d& b = normals[std::size_t(triangles_[1])];
  const double la = a.length(), lb = b.length();
  // Normals this short, or NaN ones, give no usable direction, so the edge counts as a crease. The
  // sine test that follows is also met by opposite normals, so smooth here means parallel.
  if (!(la >= 1e-8) || !(lb >= 1e-8)) {
    kind_ = kCrease;
    return;
  }
  // The sine of the angle between them.
  kind_ = a.cross(b).length() <= 1e-8 * la * lb ? kSmooth : kCrease;
}

// Puts t between the ends, reusing edges t may already have to either. With none, this edge
// shrinks to a - t and a new one covers t - b; where t - a exists already, that edge stands in and
// this one is marked dead. Both halves carry the old kind.
void QvBrepGraphEdge::splitAt(QvBrepGraphNode* t, QvBrepEdgePool& pool) {
  QvBrepGraphNode* a = a_;
  QvBrepGraphNode* b = b_;
  QvBrepGraphEdge* ta = t->findEdgeTo(a);
  QvBrepGraphEdge* tb = t->findEdgeTo(b);
  // On the boundary the two halves stay boundary edges of their ends and of t.
  const bool boundary = std::find(a->boundary_.begin(), a->boundary_.end(), this) != a->boundary_.end() ||
                        std::find(b->boundary_.begin(), b->boundary_.end(), this) != b->boundary_.end();
  QvBrepGraphEdge* toA = this;
  if (ta != nullptr && tb != nullptr) {
    a->removeEdge(this);
    b->removeEdge(this);
    ta->setKind(kind_);
    tb->setKind(kind_);
    toA = ta;
    markDead();
  } else if (ta != nullptr) {
    ta->setKind(kind_);
    tb = pool.newEdge(t, b, kind_);
    b->removeEdge(this);
    b->insertEdgeSorted(tb);
    t->insertEdgeSorted(tb);
    a->removeEdge(this);
    toA = ta;
    markDead();
  } else {
    if (tb != nullptr) {
      tb->setKind(kind_);
      b->removeEdge(this);
    } else {
      tb = pool.newEdge(t, b, kind_);
      b->removeEdge(this);
      b->insertEdgeSorted(tb);
      t->insertEdgeSorted(tb);
    }
    // The edge turns towards t: its place in a's order moves with it.
    a->removeEdge(this);
    set(a, t, kind_);
    a->insertEdgeSorted(this);
    t->insertEdgeSorted(this);
  }
  if (!boundary) return;
  // The halves take the old edge's place in its ends' boundary lists, and t is given each half
  // unless it already has a boundary edge to that end.
  replaceIn(a->boundary_, this, toA);
  replaceIn(b->boundary_, this, tb);
  if (!t->hasBoundaryEdgeTo(a)) t->addBoundaryEdge(toA);
  if (!t->hasBoundaryEdgeTo(b)) t->addBoundaryEdge(tb);
}

void QvBrepGraphEdge::replaceEnd(QvBrepGraphNode* x, QvBrepGraphNode* y) {
  // Re-ends this edge, then hands x's boundary edges to y, leaving out one whose far end is y,
  // which would join y to itself. The sorted lists are not updated here; qvBrepMergeNodeInto
  // inserts the edge into the new end's list.
  if (x == a_) set(y, b_, kind_);
  else if (x == b_) set(a_, y, kind_);
  for (QvBrepGraphEdge* e : x->boundary_) {
    // This edge itself, re-set already, moves with the others: its far end is the one not y.
    QvBrepGraphNode* o = e == this ? (a_ == y ? b_ : a_) : e->otherEnd(x);
    if (o == y) continue;
    e->set(y, o, e->kind());
    y->addBoundaryEdge(e);
  }
  x->clearBoundaryEdges();
}

bool qvBrepNodesDiffer(const QvBrepGraphNode& a, const QvBrepGraphNode& b) {
  // Both tests must find the nodes apart; if one of them calls them equal, they count as the same
  // place.
  return !a.uv.isWithinTolerance(b.uv) && !(a.uv - b.uv).isZeroWithin();
}

// ---- pools and loops

QvBrepGraphNode* QvBrepNodePool::newNode(const QvGePoint2d& uv, std::int32_t pointIndex) {
  QvBrepGraphNode* node = take();
  node->uv = uv;
  node->pointIndex = pointIndex;
  return node;
}

void QvBrepNodePool::release(QvBrepGraphNode* node) {
  // Empties just this node's own list. Edges that still end here go on pointing at it, so
  // qvBrepMergeNodeInto moves them or marks them dead beforehand.
  node->edges_.clear();
  node->markReleased();
}

QvBrepGraphEdge* QvBrepEdgePool::newEdge(QvBrepGraphNode* a, QvBrepGraphNode* b, std::int32_t kind) {
  if (a == nullptr || b == nullptr) qvRaise(eQvNullObjectPointer);
  QvBrepGraphEdge* edge = take();
  edge->set(a, b, kind);
  return edge;
}

QvBrepGraphEdge* QvBrepEdgePool::newConnectedEdge(QvBrepGraphNode* a, QvBrepGraphNode* b, std::int32_t kind) {
  QvBrepGraphEdge* edge = newEdge(a, b, kind);
  a->insertEdgeSorted(edge);
  b->insertEdgeSorted(edge);
  return edge;
}

void QvBrepFaceLoop::appendPoints(const QvGePoint2d* points, std::size_t count, QvBrepNodePool& pool) {
  pool.raiseBlockSize(count);
  nodes.reserve(nodes.size() + count);
  for (std::size_t i = 0; i < count; ++i) nodes.push_back(pool.newNode(points[i]));
}

// ---- refinement

namespace {

// The most nodes refinement may add to one loop: far past any sound face's need at the
// finest steps, it bounds what a damaged step or loop can ask for.
constexpr std::size_t kMostNewNodes = 1u << 20;

// The segment's even samples, both ends included.
std::vector<QvGePoint2d> segmentSamples(const QvGePoint2d& from, const QvGePoint2d& to, int count) {
  std::vector<QvGePoint2d> out;
  out.reserve(std::size_t(count));
  for (int i = 0; i < count; ++i) {
    // Three samples from 0 to 10 give 0, 5 and 10; a count of one gives the start alone and avoids
    // dividing by zero.
    const double t = count > 1 ? double(i) / (count - 1) : 0.0;
    out.emplace_back(from.x + t * (to.x - from.x), from.y + t * (to.y - from.y));
  }
  return out;
}

// Puts nodes into segments longer than the steps. The steps are stored 1e-10 short, so a step of 0
// turns negative and switches its direction off. Surface, pools and points are held by reference
// and must outlive the object.
class Refiner {
 public:
  Refiner(const QvGeSurface& surface, const std::function<bool(const QvGePoint2d&)>& isPole, const QvBrepRefineSteps& steps,
          bool graph, QvBrepNodePool& nodes, QvBrepEdgePool& edges, std::vector<QvGePoint3d>& points)
      : surface_(surface), isPole_(isPole), su_(steps.stepU - 1e-10), sv_(steps.stepV - 1e-10), graph_(graph),
        nodes_(nodes), edges_(edges), points_(points) {}

  void refine(QvBrepFaceLoop& loop) {
    std::vector<QvBrepGraphNode*>& n = loop.nodes;
    std::size_t added = 0;
    // d stays after a split, so the first part is measured again before the walk moves on. A span
    // of 2.5 with step 1 gives four samples, hence two new nodes and parts of about 0.83, which
    // pass.
    for (std::size_t d = 0; d < n.size();) {
      // Repairing may insert a new successor, so it runs before next is worked out.
      if (graph_) repair(n, d);
      const std::size_t next = d + 1 < n.size() ? d + 1 : 0;
      QvBrepGraphNode* from = n[d];
      QvBrepGraphNode* to = n[next];
      const double du = std::abs(to->uv.x - from->uv.x), dv = std::abs(to->uv.y - from->uv.y);
      const bool longU = su_ > 0 && du - su_ > 1e-10, longV = sv_ > 0 && dv - sv_ > 1e-10;
      if ((!longU && !longV) || added >= kMostNewNodes) {
        ++d;
        continue;
      }
      const std::size_t grown = split(n, d, du, dv, longU, longV);
      added += grown;
      if (grown == 0) ++d;  // nothing to put in: the segment stays as it is
    }
  }

 private:
  // A segment split earlier leaves node[d] without an edge to its successor: of the edges of
  // d that do not lead back to its predecessor, the one turning least away from the old
  // successor names the node to go on with (an edge joining twins across a seam leads off).
  void repair(std::vector<QvBrepGraphNode*>& n, std::size_t d) {
    QvBrepGraphNode* here = n[d];
    QvBrepGraphNode* next = n[d + 1 < n.size() ? d + 1 : 0];
    if (here->edgeCount() == 0 || here->hasEdgeTo(next)) return;
    // In a list that repeats its first node at the end, the last entry is this node again, so the
    // true predecessor lies one further back.
    const QvBrepGraphNode* before = d > 0 ? n[d - 1] : (n.size() > 1 && n.front() == n.back() ? n[n.size() - 2] : n.back());
    const QvGeVector2d toward = next->uv - here->uv;
    QvBrepGraphNode* best = nullptr;
    double bestCosine = -2;
    for (std::int32_t k = 0; k < here->edgeCount(); ++k) {
      QvBrepGraphEdge* e = here->edgeAt(k);
      if (e->touches(before)) continue;
      QvBrepGraphNode* other = e->otherEnd(here);
      const QvGeVector2d along = other->uv - here->uv;
      const double lengths = along.length() * toward.length();
      // A zero length gets -1, which still beats the starting -2, so an edge that does not lead
      // back can be chosen even then.
      const double cosine = lengths > 0 ? along.dot(toward) / lengths : -1;
      if (cosine > bestCosine) bestCosine = cosine, best = other;
    }
    if (best != nullptr) n.insert(n.begin() + std::ptrdiff_t(d + 1), best);
  }

  // The new nodes between node[d] and its successor; their number.
  std::size_t split(std::vector<QvBrepGraphNode*>& n, std::size_t d, double du, double dv, bool longU, bool longV) {
    QvBrepGraphNode* from = n[d];
    QvBrepGraphNode* to = n[d + 1 < n.size() ? d + 1 : 0];
    // Along a pole's side every point stands for the pole.
    const bool poleSide = ((longU && dv <= 1e-10) || (longV && du <= 1e-10)) && isPole_ && isPole_(from->uv) && isPole_(to->uv);
    QvBrepGraphEdge* twinYW = nullptr;
    QvBrepGraphEdge* twinUW = nullptr;
    const bool twin = graph_ && !poleSide && from->findCrossEdge(to, twinYW, twinUW);
    const double nu = longU ? std::ceil(du / su_ + 1) : 0, nv = longV ? std::ceil(dv / sv_ + 1) : 0;
    const double wanted = std::max(nu, nv);
    // The count includes both ends, so fewer than three samples leave nothing to insert. A value
    // that is not finite is refused before the conversion to int.
    if (!(wanted >= 3) || !std::isfinite(wanted)) return 0;
    const int count = int(std::min<double>(wanted, double(kMostNewNodes)));
    const std::vector<QvGePoint2d> samples = segmentSamples(from->uv, to->uv, count);
    std::vector<std::int32_t> indices(samples.size(), -1);
    // Nodes on a pole's side share the start's point. With a twin, points are evaluated now,
    // because the twin's nodes copy their indices; other nodes keep -1 until their point is asked
    // for.
    for (std::size_t k = 1; k + 1 < samples.size(); ++k) {
      if (poleSide) {
        indices[k] = from->pointIndex;
      } else if (twin) {
        points_.push_back(surface_.evaluatePoint(samples[k]));
        indices[k] = std::int32_t(points_.size() - 1);
      }
    }
    // The interior samples, from the last back to the first, each put in right after d.
    for (std::size_t k = samples.size() - 2; k >= 1; --k) {
      QvBrepGraphNode* node = nodes_.newNode(samples[k], indices[k]);
      if (graph_) {
        // The edge sought runs from d to the node inserted last, so it is looked up before the
        // insertion changes d's successor. The split leaves the part from d to the new node for
        // the next, nearer sample.
        if (QvBrepGraphEdge* e = from->findEdgeTo(n[d + 1 < n.size() ? d + 1 : 0])) e->splitAt(node, edges_);
      }
      n.insert(n.begin() + std::ptrdiff_t(d + 1), node);
    }
    const std::size_t made = samples.size() - 2;
    if (twin) splitTwin(n, d, twinUW, made);
    return made;
  }

  // The twin U-W across the seam split at the same samples, each of its new nodes sharing the
  // point of the boundary node made from the same sample and joined to it.
  void splitTwin(std::vector<QvBrepGraphNode*>& n, std::size_t d, QvBrepGraphEdge* uw, std::size_t made) {
    QvBrepGraphNode* from = n[d];
    QvBrepGraphNode* u = uw->firstNode();
    QvBrepGraphNode* w = uw->secondNode();
    // The edge may list its ends in either order; u has to be the one facing the segment's start,
    // or the samples would pair up backwards.
    if (!from->hasBoundaryEdgeTo(u)) std::swap(u, w);
    const std::vector<QvGePoint2d> samples = segmentSamples(u->uv, w->uv, int(made + 2));
    QvBrepGraphEdge* edge = uw;
    for (std::size_t k = made; k >= 1; --k) {
      QvBrepGraphNode* mate = n[(d + k) % n.size()];
      QvBrepGraphNode* y = nodes_.newNode(samples[k], mate->pointIndex);
      edge->splitAt(y, edges_);
      QvBrepGraphEdge* join = edges_.newConnectedEdge(y, mate, 0);
      y->addBoundaryEdge(join);
      mate->addBoundaryEdge(join);
      // The samples still to come lie between u and y, so that half is the one to split next.
      QvBrepGraphEdge* next = u->findEdgeTo(y);
      if (next == nullptr) break;
      edge = next;
    }
  }

  const QvGeSurface& surface_;
  const std::function<bool(const QvGePoint2d&)>& isPole_;
  double su_, sv_;
  bool graph_;
  QvBrepNodePool& nodes_;
  QvBrepEdgePool& edges_;
  std::vector<QvGePoint3d>& points_;
};

}  // namespace

void qvBrepRefineLoops(std::vector<QvBrepFaceLoop>& loops, const QvGeSurface& surface,
                       const std::function<bool(const QvGePoint2d&)>& isPole, const QvBrepRefineSteps& steps,
                       bool graph, QvBrepNodePool& nodes, QvBrepEdgePool& edges, std::vector<QvGePoint3d>& points) {
  Refiner refiner(surface, isPole, steps, graph, nodes, edges, points);
  for (QvBrepFaceLoop& loop : loops) refiner.refine(loop);
}

void qvBrepMergeNodeInto(QvBrepGraphNode* keep, QvBrepGraphNode* gone, QvBrepNodePool& pool) {
  if (keep == gone) return;
  // An edge between the two would end up joining keep to itself, so it goes first.
  if (QvBrepGraphEdge* between = keep->findEdgeTo(gone)) {
    keep->removeEdge(between);
    gone->removeEdge(between);
    between->markDead();
  }
  const std::vector<QvBrepGraphEdge*> edges = gone->edges_;
  for (QvBrepGraphEdge* e : edges) {
    // A boundary edge moved over already with an earlier one (its end is keep now).
    if (!e->touches(gone)) {
      // replaceEnd moves gone's boundary edges together but enters none in a sorted list, so those
      // met later are entered here, unless the lookup already finds them.
      if (keep->findEdgeTo(e->otherEnd(keep)) != e) keep->insertEdgeSorted(e);
      continue;
    }
    QvBrepGraphNode* other = e->otherEnd(gone);
    // keep reaches this neighbour already; the edge from gone would be a double, so it leaves the
    // neighbour's list and is marked dead.
    if (keep->hasEdgeTo(other)) {
      other->removeEdge(e);
      e->markDead();
      continue;
    }
    e->replaceEnd(gone, keep);
    keep->insertEdgeSorted(e);
  }
  // Takes over the boundary edges still with gone, as when no edge was re-ended above, before the
  // node is released.
  keep->absorbBoundaryEdges(*gone);
  pool.release(gone);
}
