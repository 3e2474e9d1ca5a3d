// The B-rep side of the topology records: the walks over a lump's shells, a shell's faces, a
// face's loops, a loop's ring, an edge's partner ring and the model's records that meet a
// vertex; the colours and materials of faces and edges; the kit curves of edges and the
// parameter-space curves of coedges.
#include <memory>

#include "kit/ge/tolerance.h"
#include "kit/modeler/acis/acis_colour_attrib.h"
#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_pcurve.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/acis_walk.h"

namespace ACIS {

namespace {

// The record after the current one (the iterator's, else start's) by next; the first again
// when the chain ends there, start when there is no first. Without start: the first.
template <class T, class Next>
void nextInChain(T* first, QvIBrEntity* start, QvIBrEntity*& iterator, Next next) {
  // The protocol is that a null start yields the first record, which the caller then passes as
  // start until the iterator equals it again. In a chain A, B, C with start B the calls give C,
  // then A by the wrap to first, then B.
  if (start == nullptr) {
    iterator = first;
    return;
  }
  // An iterator or start that is not a T leaves current null, and the result is then first, just
  // as at the chain's end.
  T* current = dynamic_cast<T*>(iterator != nullptr ? iterator : start);
  T* following = current != nullptr ? next(*current) : nullptr;
  if (following == nullptr) following = first;
  iterator = following != nullptr ? static_cast<QvIBrEntity*>(following) : start;
}

// The next record of class T after the current one (the iterator's, else start's; from the
// model's beginning without start) that matches, the scan wrapping round at the model's end;
// start when the scan comes back to start or to where it began.
template <class T, class Matches>
void nextMatchingRecord(const File& file, QvIBrEntity* start, QvIBrEntity*& iterator, Matches matches) {
  const auto* current = dynamic_cast<const Entity*>(iterator != nullptr ? iterator : start);
  // With -1 the first step lands on index 0. In a file of 5 records with the current one at 3 the
  // scan visits 4, 0, 1 and 2, and the fifth step is back at 3 and stops. An empty file takes no
  // step, so the remainder by count is not reached.
  const std::int64_t from = current != nullptr ? current->recordIndex() : -1;
  const auto count = std::int64_t(file.size());
  for (std::int64_t step = 1; step <= count; ++step) {
    const std::int64_t at = (from + step) % count;
    if (at == from) break;
    Entity* candidate = file.entityAt(at);
    // Meeting start ends the scan even if start itself matches, which is how the caller's round
    // finishes. An index without a record ends it too.
    if (candidate == nullptr || candidate == dynamic_cast<const Entity*>(start)) break;
    if (auto* record = dynamic_cast<T*>(candidate); record != nullptr && matches(*record)) {
      iterator = record;
      return;
    }
  }
  iterator = start;
}

// The kit curve's parameterisation turned round, for the kinds that have one to turn.
void reverseKitCurve(QvGeCurve3d& curve) {
  const QvGeEntityKind kind = curve.kind();
  // Curves of other kinds stay as they are, so callers get them back in their own direction.
  if (kind == kEllipArc3d || kind == kNurbCurve3d || kind == kLineSeg3d) curve.reverseParameter();
}

}  // namespace

// ---- lumps and shells

void Lump::nextShell(QvIBrEntity* start, QvIBrEntity*& iterator) {
  nextInChain(firstShell(), start, iterator, [](const Shell& shell) { return shell.next(); });
}

QvIBrComplex* Shell::owningComplex() const { return lump(); }

void Shell::nextFace(QvIBrEntity* start, QvIBrEntity*& iterator) {
  nextInChain(firstFace(), start, iterator, [](const Face& face) { return face.next(); });
}

// ---- faces

bool Face::surfaceKind(QvGeEntityKind& kind) const {
  const SurfaceDef* definition = surfaceDefinition();
  // The kind is written in both outcomes. kExternalBoundedSurface doubles as the mark for no
  // usable surface, so a definition that reports it counts as a failure as well.
  kind = definition != nullptr ? definition->kitKind() : kExternalBoundedSurface;
  return kind != kExternalBoundedSurface;
}

QvIBrShell* Face::owningShell() const { return shell(); }

void Face::nextLoop(QvIBrEntity* start, QvIBrEntity*& iterator) {
  nextInChain(firstLoop(), start, iterator, [](const Loop& loop) { return loop.next(); });
}

// A face answers from itself alone here, whereas Edge::trueColor goes on to ask a face.
bool Face::trueColor(std::int32_t& color) const { return trueColorOf(*this, color); }
bool Face::colorIndex(std::int16_t& index) const { return colorIndexOf(*this, index); }
bool Face::material(std::int32_t& material) const { return materialOf(*this, material); }

bool Face::materialMapper(QvGeTransform3d& matrix, std::uint8_t& projection, std::uint8_t& tiling,
                          std::uint8_t& autoTransform) const {
  const Adesk_MaterialMapper* mapper = materialMapperOf(*this);
  // The four outputs keep the caller's values when the face has no mapper.
  if (mapper == nullptr) return false;
  matrix = mapper->mapperMatrix();
  projection = std::uint8_t(mapper->mapCode(0));
  tiling = std::uint8_t(mapper->mapCode(1));
  autoTransform = std::uint8_t(mapper->mapCode(2));
  return true;
}

// ---- loops

Coedge* Loop::coedgeStartingAt(const Vertex* vertex) {
  Coedge* found = nullptr;
  walkRing(startCoedge(), [](const Coedge& coedge) { return coedge.next(); }, [&](Coedge& coedge) {
    // The visitor cannot stop the walk, so the test on found is what keeps the first hit in ring
    // order. Coedges without an edge are passed over.
    if (found == nullptr && coedge.edge() != nullptr && coedge.startVertex() == vertex) found = &coedge;
  });
  return found;
}

Coedge* Loop::coedgeUsing(const Edge* edge) {
  Coedge* found = nullptr;
  walkRing(startCoedge(), [](const Coedge& coedge) { return coedge.next(); }, [&](Coedge& coedge) {
    // A null edge matches nothing, so the methods below may pass on the result of a failed cast
    // unchecked. When a loop uses an edge twice, as along a seam, the coedge nearer the start of
    // the ring is the one found.
    if (found == nullptr && edge != nullptr && coedge.edge() == edge) found = &coedge;
  });
  return found;
}

bool Loop::containsVertex(const Vertex* vertex) {
  bool found = false;
  walkRing(startCoedge(), [](const Coedge& coedge) { return coedge.next(); }, [&](const Coedge& coedge) {
    const Edge* edge = coedge.edge();
    // Both ends of the edge are compared, so the coedge's sense does not matter here.
    if (edge != nullptr && (edge->startVertex() == vertex || edge->endVertex() == vertex)) found = true;
  });
  return found;
}

QvIBrFace* Loop::owningFace() const { return face(); }

void Loop::nextCoedge(QvIBrEntity* start, QvIBrEntity*& iterator) {
  nextInChain(startCoedge(), start, iterator, [](const Coedge& coedge) { return coedge.next(); });
}

// The start vertices of the coedges in ring order; the walk ends at the coedge of start.
void Loop::nextVertex(QvIBrEntity* start, QvIBrEntity*& iterator) {
  Coedge* first = startCoedge();
  if (start == nullptr) {
    iterator = first != nullptr && first->edge() != nullptr ? first->startVertex() : nullptr;
    return;
  }
  // Vertices have no chain of their own, so each one is turned into the coedge that starts at it,
  // and the step is made along the coedges. In a triangle P, Q, R with start P the calls give Q,
  // then R, then P.
  Coedge* atStart = coedgeStartingAt(dynamic_cast<const Vertex*>(start));
  Coedge* current = iterator != nullptr ? coedgeStartingAt(dynamic_cast<const Vertex*>(iterator)) : atStart;
  Coedge* following = current != nullptr ? current->next() : nullptr;
  if (current != nullptr && following == nullptr) following = first;
  // Comparing coedges with atStart ends the round, and a loop of one coedge therefore returns
  // start at once. A vertex that starts no coedge of this loop, or a following coedge without an
  // edge, ends it too.
  const bool over = following == nullptr || following == atStart || following->edge() == nullptr;
  iterator = over ? start : following->startVertex();
}

QvIBrCoedge* Loop::coedgeOfEdge(const QvIBrEdge* edge) { return coedgeUsing(dynamic_cast<const Edge*>(edge)); }

std::unique_ptr<QvGeCurve3d> Loop::orientedCurveOfEdge(const QvIBrEdge* edge) {
  Coedge* coedge = coedgeUsing(dynamic_cast<const Edge*>(edge));
  return coedge != nullptr ? coedge->orientedCurve() : nullptr;
}

bool Loop::getOrientedCurveOfEdge(const QvIBrEdge* edge, QvGeNurbCurve3d& out) {
  const std::unique_ptr<QvGeCurve3d> curve = orientedCurveOfEdge(edge);
  return curve != nullptr && nurbFormOf(*curve, out);
}

std::unique_ptr<QvGeNurbCurve2d> Loop::pcurveOfEdge(const QvIBrEdge* edge) {
  auto curve = std::make_unique<QvGeNurbCurve2d>();
  // The caller gets null and not an empty curve when the coedge or its pcurve is lacking.
  return getPcurveOfEdge(edge, *curve) ? std::move(curve) : nullptr;
}

bool Loop::getPcurveOfEdge(const QvIBrEdge* edge, QvGeNurbCurve2d& out) {
  const Coedge* coedge = coedgeUsing(dynamic_cast<const Edge*>(edge));
  return coedge != nullptr && coedge->getPcurve(out);
}

bool Loop::isCoedgeForward(const QvIBrCoedge* coedge) const {
  const auto* record = dynamic_cast<const Coedge*>(coedge);
  // A null coedge or one of another class gives false, the same answer as a reversed coedge.
  return record != nullptr && record->isForward();
}

// ---- coedges

std::unique_ptr<QvGeCurve3d> Coedge::orientedCurve() {
  Edge* used = edge();
  std::unique_ptr<QvGeCurve3d> curve = used != nullptr ? used->curveAlongEdge() : nullptr;
  // The edge's sense is already applied by curveAlongEdge, and the coedge's comes on top of it. If
  // both are reversed the curve is turned twice and runs as Edge::curve made it; if just one is,
  // it is turned once.
  if (curve != nullptr && !isForward()) reverseKitCurve(*curve);
  return curve;
}

bool Coedge::getPcurve(QvGeNurbCurve2d& out) const {
  const auto* record = dynamic_cast<const PCurve*>(pcurve());
  return record != nullptr && record->getParamCurve(out);
}

QvIBrLoop* Coedge::owningLoop() const { return loop(); }

void Coedge::nextCoedgeOfEdge(QvIBrEntity* start, QvIBrEntity*& iterator) {
  if (start == nullptr) {
    // The round begins at this coedge and not at the edge's first one.
    iterator = this;
    return;
  }
  const auto* current = dynamic_cast<const Coedge*>(iterator != nullptr ? iterator : start);
  Coedge* following = current != nullptr ? current->partner() : nullptr;
  // A coedge that is alone on its edge has no partner, since Edge::addCoedge links partners from
  // the second coedge on, so the round ends at once.
  iterator = following != nullptr ? static_cast<QvIBrEntity*>(following) : start;
}

// ---- edges

QvGeEntityKind Edge::curveKind() const {
  const auto* record = dynamic_cast<const Curve*>(curveRecord());
  if (record == nullptr) return kExternalCurve3d;
  switch (record->curveKind()) {
    case CurveKind::kStraight: return kLineSeg3d;
    case CurveKind::kEllipse: return kEllipArc3d;
    case CurveKind::kIntcurve: return kNurbCurve3d;
  }
  return kExternalCurve3d;
}

std::unique_ptr<QvGeCurve3d> Edge::curve() {
  const auto* record = dynamic_cast<const Curve*>(curveRecord());
  if (record == nullptr) return nullptr;
  const Vertex* start = startVertex();
  const Vertex* end = endVertex();
  // Ends are compared by position, so two separate vertices at one place count as closed too. The
  // curve is then made from a default interval, because the parameters of two coincident ends need
  // not span the closed curve.
  if (start != nullptr && end != nullptr && start->position().equalsWithin(end->position(), qvGeDefaultTolerance)) {
    return record->definition().createKitCurve(QvGeInterval());
  }
  return record->definition().createKitCurve(QvGeInterval(orientedStartParam(), orientedEndParam()));
}

std::unique_ptr<QvGeCurve3d> Edge::curveAlongEdge() {
  std::unique_ptr<QvGeCurve3d> kitCurve = curve();
  // curve() ignores the edge's sense, and this is the step that applies it. Callers choose between
  // the two methods by whether direction matters to them.
  if (kitCurve != nullptr && !isForward()) reverseKitCurve(*kitCurve);
  return kitCurve;
}

QvGeInterval Edge::curveRange(int selector) {
  QvGeInterval range(1e-12);
  if (selector != 6 && selector != 7) return range;
  // Selector 7 takes the range before the edge's sense is applied and 6 the range after it. Other
  // selectors have already returned the initial interval, which also remains when the edge has no
  // curve.
  const std::unique_ptr<QvGeCurve3d> kitCurve = selector == 7 ? curve() : curveAlongEdge();
  if (kitCurve != nullptr) kitCurve->getInterval(range);
  return range;
}

bool Edge::getNurbCurve(QvGeNurbCurve3d& out) {
  const std::unique_ptr<QvGeCurve3d> kitCurve = curve();
  return kitCurve != nullptr && nurbFormOf(*kitCurve, out);
}

void Edge::nextCoedge(QvIBrEntity* start, QvIBrEntity*& iterator) {
  // The coedges of an edge hang together by partner, not by next, which would lead along a loop. A
  // null partner wraps to the first coedge.
  nextInChain(firstCoedge(), start, iterator, [](const Coedge& coedge) { return coedge.partner(); });
}

bool Edge::hasColorAttribute(unsigned kinds) const { return hasColor(*this, kinds); }
bool Edge::colorIndex(std::int16_t& index) const { return colorIndexOf(*this, index); }

bool Edge::trueColor(std::int32_t& color) const {
  // The edge's own colour wins. Otherwise the face of the first coedge decides: an edge between a
  // red and a blue face takes the colour of whichever face its first coedge belongs to. colorIndex
  // has no such fallback.
  if (trueColorOf(*this, color)) return true;
  const Coedge* coedge = firstCoedge();
  const Loop* loop = coedge != nullptr ? coedge->loop() : nullptr;
  const Face* face = loop != nullptr ? loop->face() : nullptr;
  return face != nullptr && trueColorOf(*face, color);
}

// ---- vertices

void Vertex::nextEdge(QvIBrEntity* start, QvIBrEntity*& iterator) {
  // The vertex record links to a single edge, so finding the others means scanning the file's
  // records. A step can cost a pass over the whole file, and the vertex must belong to one.
  nextMatchingRecord<Edge>(*owningFile(), start, iterator,
                           [this](const Edge& edge) { return edge.startVertex() == this || edge.endVertex() == this; });
}

void Vertex::nextLoop(QvIBrEntity* start, QvIBrEntity*& iterator) {
  // Each loop the scan meets has its ring walked by containsVertex, which makes this dearer than
  // nextEdge.
  nextMatchingRecord<Loop>(*owningFile(), start, iterator, [this](Loop& loop) { return loop.containsVertex(this); });
}

bool Vertex::parameterOnLoopFace(QvGePoint2d& out, QvIBrLoop* loop) {
  const auto* record = dynamic_cast<Loop*>(loop);
  const Face* face = record != nullptr ? record->face() : nullptr;
  const SurfaceDef* definition = face != nullptr ? face->surfaceDefinition() : nullptr;
  // A point's parameters do not depend on how far the surface is drawn.
  const std::unique_ptr<QvGeSurface> surface = definition != nullptr ? definition->createKitSurface() : nullptr;
  // This one test covers a loop of another class, a loop without a face, and a face without a
  // definition or kit surface; out is then unchanged. Whether the vertex lies on the loop is not
  // checked, so that is up to the caller.
  if (surface == nullptr) return false;
  out = surface->parameterOf(position());
  return true;
}

}  // namespace ACIS
