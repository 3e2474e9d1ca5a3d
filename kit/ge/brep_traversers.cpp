/*
 * Walks over the parts of a boundary model, such as the edges of a loop or the loops around an
 * edge, and hands out handles on the element each walk stands on. A traverser class builds its
 * walk object in the constructor, an attach or set call fills in container and start, and
 * isFinished, advance and restart then drive it through base(). The owner record is taken after
 * the walk has accepted its start, so a refused attach leaves the earlier walk and its owner
 * together. The loop-edge and edge-loop traversers can also start from each other's current
 * coedge, which lets a caller cross from one loop to its neighbour over a shared edge.
 */
#include "kit/ge/brep_traversers.h"

namespace {

// The new walk has no container and no start yet. Its start and current element are both null, so
// isFinished() is true until an attach succeeds.
template <class Walk>
QvIBaseTraverserPtr newWalk() {
  return QvIBaseTraverserPtr::adopt(new QvRxObjectImpl<Walk>());
}

}  // namespace

// A current equal to start is stored as null. Since isDone() compares the two pointers, storing
// start itself would make a fresh walk look finished before its first step.
bool QvITrEdgeLoop::init(QvIBrEdge* edge, QvIBrCoedge* start, QvIBrEntity* current) {
  if (edge == nullptr || start == nullptr || start->edge() != edge) return false;
  start_ = start;
  current_ = current == start ? nullptr : current;
  return true;
}

// start_ is both the object asked and the mark where the turn ends. current_ is updated by
// reference, and once it comes back as start_ the walk is done. Needs an attached walk.
void QvITrEdgeLoop::next() { start_->nextCoedgeOfEdge(start_, current_); }

bool QvITrEdgeLoop::isEqualTo(const QvIBaseTraverser* other) const {
  const auto* same = dynamic_cast<const QvITrEdgeLoop*>(other);
  return same != nullptr && same->start_ == start_ && same->position() == position();
}

// Gives the start element both before the first step and after a full turn, so the position alone
// does not tell whether the walk is over.
QvIBrEntity* QvITrEdgeLoop::position() const { return current_ != nullptr ? current_ : start_; }

bool QvBrTraverser::isFinished() const { return base().isDone(); }

// Returns 0 also for the step that ends the walk; the end shows in isFinished().
std::int32_t QvBrTraverser::advance() {
  base().next();
  return kQvBrOk;
}

std::int32_t QvBrTraverser::restart() {
  base().restart();
  return kQvBrOk;
}

// Compares the walk objects and leaves the owner records out. Walks of different types are unequal
// because the cast inside their isEqualTo fails.
bool QvBrTraverser::isEqualTo(const QvBrTraverser& other) const { return base().isEqualTo(&other.base()); }

// The walk type given here must be the one attachToBrep names, since traversal() throws when its
// cast to that type fails. The same holds for the pairs below.
QvBrBrepEdgeTraverser::QvBrBrepEdgeTraverser() : QvBrTraverser(newWalk<QvITrBrepEdge>()) {}
std::int32_t QvBrBrepEdgeTraverser::attachToBrep(const QvBrBrep& brep) { return attachWalk<QvITrBrepEdge>(brep); }

QvBrBrepFaceTraverser::QvBrBrepFaceTraverser() : QvBrTraverser(newWalk<QvITrBrepFace>()) {}
std::int32_t QvBrBrepFaceTraverser::attachToBrep(const QvBrBrep& brep) { return attachWalk<QvITrBrepFace>(brep); }

QvBrFaceLoopTraverser::QvBrFaceLoopTraverser() : QvBrTraverser(newWalk<QvITrFaceLoop>()) {}
std::int32_t QvBrFaceLoopTraverser::attachToFace(const QvBrFace& face) { return attachWalk<QvITrFaceLoop>(face); }

QvBrLoopVertexTraverser::QvBrLoopVertexTraverser() : QvBrTraverser(newWalk<QvITrLoopVertex>()) {}
std::int32_t QvBrLoopVertexTraverser::setLoop(const QvBrLoop& loop) { return attachWalk<QvITrLoopVertex>(loop); }

QvBrShellFaceTraverser::QvBrShellFaceTraverser() : QvBrTraverser(newWalk<QvITrShellFace>()) {}
std::int32_t QvBrShellFaceTraverser::setShell(const QvBrShell& shell) { return attachWalk<QvITrShellFace>(shell); }

QvBrComplexShellTraverser::QvBrComplexShellTraverser() : QvBrTraverser(newWalk<QvITrComplexShell>()) {}
std::int32_t QvBrComplexShellTraverser::setComplex(const QvBrComplex& complex) {
  return attachWalk<QvITrComplexShell>(complex);
}

QvBrBrepComplexTraverser::QvBrBrepComplexTraverser() : QvBrTraverser(newWalk<QvITrBrepComplex>()) {}
std::int32_t QvBrBrepComplexTraverser::setBrep(const QvBrBrep& brep) { return attachWalk<QvITrBrepComplex>(brep); }

QvBrLoopEdgeTraverser::QvBrLoopEdgeTraverser() : QvBrTraverser(newWalk<QvITrLoopEdge>()) {}

std::int32_t QvBrLoopEdgeTraverser::attachToLoop(const QvBrLoop& loop) {
  // Called for its check alone: it throws for a missing walk object before the loop is looked at.
  traversal<QvITrLoopEdge>();
  // Looks up the first coedge without touching the walk, so the return of 8 below leaves an
  // earlier walk as it was. A null loop or an empty one gives null here and ends as 4 in
  // attachWalk.
  auto* first = dynamic_cast<QvIBrCoedge*>(QvITrLoopEdge::first(dynamic_cast<QvIBrLoop*>(loop.implementation())));
  if (first != nullptr) {
    QvIBrEdge* edge = first->edge();
    if (edge == nullptr || edge->curve() == nullptr) return kQvBrEdgeWithoutCurve;
  }
  return attachWalk<QvITrLoopEdge>(loop);
}

std::int32_t QvBrLoopEdgeTraverser::attachToEdgeLoopTraverser(const QvBrEdgeLoopTraverser& other) {
  QvIBrCoedge* coedge = other.currentCoedge();
  QvIBrLoop* loop = coedge != nullptr ? coedge->owningLoop() : nullptr;
  // A null coedge also makes loop null, and init refuses both without changing anything.
  if (!traversal<QvITrLoopEdge>().init(loop, coedge, nullptr)) return kQvBrNothingToWalk;
  takeOwner(other.owner());
  return kQvBrOk;
}

QvIBrCoedge* QvBrLoopEdgeTraverser::currentCoedge() const { return dynamic_cast<QvIBrCoedge*>(position()); }

QvBrEdge QvBrLoopEdgeTraverser::currentEdge() const {
  QvIBrCoedge* coedge = currentCoedge();
  return handleAt<QvBrEdge>(coedge != nullptr ? coedge->edge() : nullptr);
}

std::unique_ptr<QvGeCurve3d> QvBrLoopEdgeTraverser::currentOrientedCurve() const {
  QvIBrCoedge* coedge = currentCoedge();
  auto* loop = dynamic_cast<QvIBrLoop*>(coedge != nullptr ? coedge->owningLoop() : nullptr);
  if (loop == nullptr) throw QvBrException(kQvBrNoImplementation);
  // A loop was found only through a coedge, so coedge cannot be null here.
  return loop->orientedCurveOfEdge(coedge->edge());
}

std::int32_t QvBrLoopEdgeTraverser::currentPcurve(QvGeNurbCurve2d& out) const {
  QvIBrCoedge* coedge = currentCoedge();
  auto* loop = dynamic_cast<QvIBrLoop*>(coedge != nullptr ? coedge->owningLoop() : nullptr);
  if (loop == nullptr) throw QvBrException(kQvBrNoImplementation);
  return loop->getPcurveOfEdge(coedge->edge(), out) ? 0 : 6;
}

bool QvBrLoopEdgeTraverser::isCurrentCoedgeForward() const {
  QvIBrCoedge* coedge = currentCoedge();
  QvIBrLoop* loop = coedge != nullptr ? coedge->owningLoop() : nullptr;
  if (loop == nullptr) throw QvBrException(kQvBrNoImplementation);
  return loop->isCoedgeForward(coedge);
}

QvBrEdgeLoopTraverser::QvBrEdgeLoopTraverser() : QvBrTraverser(newWalk<QvITrEdgeLoop>()) {}

std::int32_t QvBrEdgeLoopTraverser::attachToEdge(const QvBrEdge& edge) {
  QvITrEdgeLoop& walk = traversal<QvITrEdgeLoop>();
  auto* kept = dynamic_cast<QvIBrEdge*>(edge.implementation());
  QvIBrEntity* first = nullptr;
  // Passing null as the start asks the edge for its first coedge; first stays null for a null
  // edge, and init then refuses it.
  if (kept != nullptr) kept->nextCoedge(nullptr, first);
  if (!walk.init(kept, dynamic_cast<QvIBrCoedge*>(first), nullptr)) return kQvBrNothingToWalk;
  takeOwner(edge.owner());
  return kQvBrOk;
}

std::int32_t QvBrEdgeLoopTraverser::attachToLoopEdgeTraverser(const QvBrLoopEdgeTraverser& other) {
  QvIBrCoedge* coedge = other.currentCoedge();
  // The start keeps the other walk's coedge, so the turn begins at the loop the caller came from
  // and the following steps reach its neighbours.
  if (!traversal<QvITrEdgeLoop>().init(coedge != nullptr ? coedge->edge() : nullptr, coedge, nullptr))
    return kQvBrNothingToWalk;
  takeOwner(other.owner());
  return kQvBrOk;
}

QvIBrCoedge* QvBrEdgeLoopTraverser::currentCoedge() const { return dynamic_cast<QvIBrCoedge*>(position()); }

QvBrLoop QvBrEdgeLoopTraverser::currentLoop() const {
  QvIBrCoedge* coedge = currentCoedge();
  return handleAt<QvBrLoop>(coedge != nullptr ? coedge->owningLoop() : nullptr);
}
