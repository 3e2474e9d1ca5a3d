// Making and editing topology in memory: faces on loops, loops on rings of coedges, coedges on
// edges (each in its edge's ring of partners), edges between vertices, vertices on points, and
// the edits the body builders make (rings put together and run the other way, edges cut).
#include <cmath>
#include <unordered_set>
#include <utility>

#include "kit/ge/nurb_curve.h"
#include "kit/ge/nurb_surface.h"

#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_pcurve.h"
#include "kit/modeler/acis/acis_point_transform.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/acis/acis_topology.h"

namespace ACIS {

namespace {

// The slots of the records' rows.
enum : std::size_t {
  // The numbers hold within one kind of record: slot 1 is the next record for a face, loop or
  // coedge, but the start vertex for an edge and the edge for a vertex. A link must be set with
  // the constant of its own record's kind.
  kFaceNext = 1, kFaceLoop = 2, kFaceShell = 3, kFaceSubshell = 4, kFaceSurface = 5,
  kLoopNext = 1, kLoopCoedge = 2, kLoopFace = 3,
  kCoedgeNext = 1, kCoedgePrevious = 2, kCoedgePartner = 3, kCoedgeEdge = 4, kCoedgeOwner = 5, kCoedgePcurve = 7,
  kEdgeStart = 1, kEdgeEnd = 2, kEdgeCoedge = 3, kEdgeCurve = 4,
  kVertexEdge = 1, kVertexPoint = 3,
};

// Each record from first along next until null, back at first, or at one met before (a ring
// that closes further on is walked once).
template <class T, class Next, class Visit>
void eachOnce(T* first, Next next, Visit visit) {
  std::unordered_set<const T*> met;
  // next is asked after the visit, so a visitor that changed the next link would steer the walk.
  // The visitors here set just the link to the owner. In A, B, C with C leading back to B, the
  // walk visits A, B, C and stops.
  for (T* at = first; at != nullptr && met.insert(at).second; at = next(*at)) visit(*at);
}

// The spline definition of the face the coedge's loop bounds, with the face and its NURBS
// surface; null when the coedge has no edge or loop, or the face no spline surface that fills.
const SplineDef* splineFaceOf(const Coedge& coedge, Face*& face, QvGeNurbSurface& surface) {
  // A non-null result assures the callers that edge(), loop() and face can be used without further
  // tests. face may already be set when the result is null.
  if (coedge.edge() == nullptr || coedge.loop() == nullptr) return nullptr;
  face = coedge.loop()->face();
  if (face == nullptr) return nullptr;
  const SurfaceDef* definition = face->surfaceDefinition();
  if (definition == nullptr || definition->kitKind() != kNurbSurface) return nullptr;
  const auto* spline = dynamic_cast<const SplineDef*>(definition);
  if (spline == nullptr || !face->fillNurbSurface(surface)) return nullptr;
  return spline;
}

// The coedge's pcurve: a new record owning the straight line from start to end over the
// interval on a copy of the spline definition (its reversal, its very subtype, its ranges).
void giveLinePcurve(Coedge& coedge, const SplineDef& spline, const QvGeInterval& interval, const QvGePoint2d& start,
                    const QvGePoint2d& end) {
  File& file = *coedge.owningFile();
  // The pcurve takes ownership of the definition it is given, so it gets a copy and the face keeps
  // its own.
  auto copy = std::make_unique<SplineDef>(file);
  copy->setReversed(spline.isReversed());
  copy->setSubtype(spline.subtype());
  QvGeInterval u, v;
  spline.getRanges(u, v);
  copy->setRanges(u, v);
  PCurve* pcurve = file.make<PCurve>();
  pcurve->initLine(false, interval, start, end, std::move(copy));
  coedge.setLink(kCoedgePcurve, pcurve);
}

}  // namespace

// ---- face

Face::Face(File& file, Loop* loop, Entity* surface) : Face(file) {
  setLink(kFaceLoop, loop);
  setLink(kFaceSurface, surface);
  // Loop::setFace raises for a loop that already has a face, so the chain handed in must consist
  // of loops without one.
  eachOnce(loop, [](Loop& l) { return l.next(); }, [this](Loop& l) { l.setFace(this); });
}

void Face::insertAfter(Face* face) {
  if (face == nullptr) raise(ErrorCode::kBadToken);
  // The new face must take over this face's next before that link is overwritten below. From A, C,
  // inserting B after A gives A, B, C. Whatever followed B before is dropped from it, so one face
  // is inserted and not a chain.
  face->setLink(kFaceNext, link(kFaceNext));
  face->setLink(kFaceShell, link(kFaceShell));
  face->setLink(kFaceSubshell, link(kFaceSubshell));
  setLink(kFaceNext, face);
}

// ---- loop

Loop::Loop(File& file, Coedge* coedge) : TopologyRecord(file) {
  setLink(kLoopCoedge, coedge);
  eachOnce(coedge, [](Coedge& c) { return c.next(); }, [this](Coedge& c) { c.setLoop(this); });
}

Loop::Loop(File& file, std::span<Coedge* const> coedges) : TopologyRecord(file) {
  Coedge* placed = nullptr;
  for (Coedge* coedge : coedges) {
    if (coedge == nullptr) continue;
    if (placed == nullptr) {
      // The first coedge keeps its own ring, and the others are inserted into it. Coedges fresh
      // from the constructor are rings of one, so a, b, c become the ring a, b, c, with c leading
      // back to a. Null entries are skipped.
      setLink(kLoopCoedge, coedge);
    } else {
      placed->insertAfter(coedge);
    }
    // insertAfter hands on the loop of the coedge before it, but the first coedge is not inserted,
    // so it gets its loop here.
    coedge->setLoop(this);
    placed = coedge;
  }
}

void Loop::setFirstCoedge(Coedge* coedge) {
  // A first coedge can be given once; a loop that has one raises kBadData.
  if (link(kLoopCoedge) != nullptr) raise(ErrorCode::kBadData);
  setLink(kLoopCoedge, coedge);
  start_ = nullptr;
  eachOnce(coedge, [](Coedge& c) { return c.next(); }, [this](Coedge& c) { c.setLoop(this); });
}

void Loop::setFace(Face* face) {
  // Even setting the same face a second time raises, so a loop cannot be moved from one face to
  // another by this call.
  if (link(kLoopFace) != nullptr) raise(ErrorCode::kBadData);
  setLink(kLoopFace, face);
}

void Loop::appendLoop(Loop* loop) {
  Loop* last = this;
  std::unordered_set<const Loop*> met{this};
  while (last->next() != nullptr && met.insert(last->next()).second) last = last->next();
  // The added loop gets no face here. The Face constructor sets it on the loops chained at that
  // time, so a loop appended later needs its own setFace. If the chain runs in a circle, the link
  // that closed it is the one replaced.
  last->setLink(kLoopNext, loop);
}

void Loop::reverse() {
  // Each coedge turned, then the walk goes on by its new next (the one that came before it).
  std::unordered_set<const Coedge*> met;
  for (Coedge* at = startCoedge(); at != nullptr && met.insert(at).second; at = at->next()) {
    // Order and sense must change together for ends to go on meeting starts. With a from P to Q, b
    // from Q to R and c from R to P, the result is a from Q to P, c from P to R, b from R to Q.
    // The loop still starts at a.
    at->swapDirection();
    at->flipSense();
  }
}

bool Loop::isSingleCoedge() {
  Coedge* start = startCoedge();
  // An empty loop is not a single coedge, while a coedge whose next is null counts as one, just
  // like a coedge leading to itself.
  if (start == nullptr) return false;
  return start->next() == nullptr || start->next() == start;
}

// ---- coedge

Coedge::Coedge(File& file, Edge* edge, bool reversed) : Coedge(file) {
  setLink(kCoedgeEdge, edge);
  setLogical(0, reversed);
  // Being its own next and previous makes the new coedge a ring of one, which insertAfter can
  // extend without a special case.
  setLink(kCoedgeNext, this);
  setLink(kCoedgePrevious, this);
  if (edge != nullptr) edge->addCoedge(this);
}

// Sense 1 means reversed, and other values, 0 and -1 among them, mean forward.
Coedge::Coedge(File& file, Edge* edge, int sense) : Coedge(file, edge, sense == 1) {}

Coedge* Coedge::makeSibling(bool opposite) {
  Edge* used = edge();
  if (used == nullptr) raise(ErrorCode::kCannotMake);
  // The constructor's argument says reversed, so passing isForward() gives the opposite sense: a
  // forward coedge gets a reversed sibling. The constructor also puts it among the edge's
  // partners, but it has no loop yet.
  return owningFile()->make<Coedge>(used, opposite ? isForward() : !isForward());
}

void Coedge::insertAfter(Coedge* coedge) {
  if (coedge == nullptr) raise(ErrorCode::kBadToken);
  // In a ring of one, following is this coedge itself, and setting its previous link below closes
  // the ring of two. The former neighbours of the inserted coedge are not relinked, so it should
  // come as a ring of one.
  Coedge* following = next();
  coedge->setLink(kCoedgeNext, following);
  coedge->setLink(kCoedgeOwner, loop());
  coedge->setLink(kCoedgePrevious, this);
  if (following != nullptr) following->setLink(kCoedgePrevious, coedge);
  setLink(kCoedgeNext, coedge);
}

Loop* Coedge::setLoop(Loop* loop) {
  Loop* before = this->loop();
  // Just the link to the owner changes; the rings of the old and the new loop stay as they are.
  setLink(kCoedgeOwner, loop);
  return before;
}

// Unlike the constructor, this does not enter the coedge in the edge's ring of partners.
void Coedge::setEdge(Edge* edge) { setLink(kCoedgeEdge, edge); }

void Coedge::swapDirection() {
  // The neighbours are not touched, so the ring is consistent again only when its other coedges
  // have been swapped as well, as Loop::reverse does.
  Entity* following = link(kCoedgeNext);
  setLink(kCoedgeNext, link(kCoedgePrevious));
  setLink(kCoedgePrevious, following);
}

QvGePoint3d Coedge::startPosition() const {
  const Vertex* start = startVertex();
  if (start == nullptr) raise(ErrorCode::kBadData);
  return start->position();
}

bool Coedge::ellipticArc(int mode, QvGeEllipArc3d& out, QvGeInterval* range) {
  Edge* used = edge();
  if (used == nullptr) return false;
  // Mode 2 gives the arc in the coedge's direction, and other modes give the edge's curve with no
  // sense applied. When the result is false, out and range are unchanged.
  const std::unique_ptr<QvGeCurve3d> curve = mode == 2 ? orientedCurve() : used->curve();
  if (curve == nullptr || curve->kind() != kEllipArc3d) return false;
  out = static_cast<const QvGeEllipArc3d&>(*curve);
  if (range != nullptr) curve->getInterval(*range);
  return true;
}

bool Coedge::isClosedWithin(double tolerance) const {
  const Edge* used = edge();
  if (used == nullptr) return false;
  const Vertex* start = used->startVertex();
  const Vertex* end = used->endVertex();
  if (start == nullptr || end == nullptr) return false;
  // A shared vertex is closed whatever the tolerance, without measuring; separate vertices are
  // compared by position.
  if (start == end) return true;
  return start->position().equalsWithin(end->position(), QvGeTolerance{tolerance, tolerance});
}

void Coedge::splitAt(const QvGePoint3d& point) {
  Edge* old = edge();
  if (old == nullptr) return;
  // The curve is taken while the edge still has both its ends, because Edge::curve depends on
  // them, and the piece is to be built on the uncut curve.
  const std::unique_ptr<QvGeCurve3d> kit = old->curve();
  if (kit == nullptr) return;
  File& file = *owningFile();
  Curve* curve = curveFromKitCurve(file, *kit);
  Vertex* middle = Vertex::atPosition(file, point);
  const bool reversed = !old->isForward();
  Edge* piece = nullptr;
  // The piece must follow this coedge in the loop. For an edge from S to E cut at M, a forward
  // coedge keeps S to M and the piece is M to E. A reversed coedge runs from E to S, so it keeps
  // the part between M and E and the piece is S to M.
  if (isForward()) {
    piece = file.make<Edge>(curve, middle, old->endVertex(), reversed);
    old->setEndVertex(middle);
  } else {
    piece = file.make<Edge>(curve, old->startVertex(), middle, reversed);
    old->setStartVertex(middle);
  }
  Coedge* after = file.make<Coedge>(piece, !isForward());
  insertAfter(after);
}

bool Coedge::buildBoundaryPcurve(int side) {
  Face* face = nullptr;
  QvGeNurbSurface surface;
  const SplineDef* spline = splineFaceOf(*this, face, surface);
  if (spline == nullptr || side < 0 || side > 3) return false;
  QvGeInterval u, v;
  surface.getEnvelope(u, v);
  const double u0 = u.lowerBound(), u1 = u.upperBound(), v0 = v.lowerBound(), v1 = v.upperBound();
  // The sides run counterclockwise round the envelope in the order 3, 1, 2, 0. With u from 0 to 2
  // and v from 0 to 1, side 2 goes from (2, 1) to (0, 1). A reversed face swaps the ends, so the
  // circuit runs the other way.
  const QvGePoint2d corners[4][2] = {{{u0, v1}, {u0, v0}}, {{u1, v0}, {u1, v1}}, {{u1, v1}, {u0, v1}}, {{u0, v0}, {u1, v0}}};
  QvGePoint2d start = corners[side][0], end = corners[side][1];
  if (!face->isForward()) std::swap(start, end);
  QvGeNurbCurve3d curve;
  if (!loop()->getOrientedCurveOfEdge(edge(), curve)) return false;
  QvGeInterval interval;
  // The line gets the parameter range of the curve in the coedge's direction, so both run over the
  // same interval.
  curve.getInterval(interval);
  giveLinePcurve(*this, *spline, interval, start, end);
  return true;
}

bool Coedge::buildLinePcurve() {
  Face* face = nullptr;
  QvGeNurbSurface surface;
  const SplineDef* spline = splineFaceOf(*this, face, surface);
  if (spline == nullptr) return false;
  const std::unique_ptr<QvGeCurve3d> kit = edge()->curve();
  if (kit == nullptr) return false;
  QvGeInterval interval;
  kit->getInterval(interval);
  QvGePoint3d from, to;
  // A curve that reports no end point of its own is evaluated at the bound of its interval.
  if (!kit->hasStartPoint(from)) from = kit->evaluatePoint(interval.lowerBound());
  if (!kit->hasEndPoint(to)) to = kit->evaluatePoint(interval.upperBound());
  QvGePoint2d p0 = surface.parameterOf(from), p1 = surface.parameterOf(to);
  // Two equal senses cancel out, so the curve is turned just when they differ. A point at t then
  // lies at -t: the interval from 2 to 5 becomes -5 to -2, and the ends change places.
  if (isForward() != edge()->isForward()) {
    interval.setBounds(-interval.upperBound(), -interval.lowerBound());
    std::swap(p0, p1);
  }
  QvGeInterval u, v;
  surface.getEnvelope(u, v);
  const auto same = [](const QvGePoint2d& a, const QvGePoint2d& b) {
    return std::abs(a.x - b.x) <= 1e-10 && std::abs(a.y - b.y) <= 1e-10;
  };
  // The seam of a closed direction: the line runs a whole period on.
  if (surface.isClosedInU() && same(p0, p1)) p1.x += u.upperBound() - u.lowerBound();
  // Once the u shift has parted the ends, same() fails here, so one direction at most is shifted.
  // With u from 0 to 4 and both ends at (0, 1), the line runs from (0, 1) to (4, 1).
  if (surface.isClosedInV() && same(p0, p1)) p1.y += v.upperBound() - v.lowerBound();
  giveLinePcurve(*this, *spline, interval, p0, p1);
  return true;
}

// ---- edge

Edge::Edge(File& file, Entity* curve, Vertex* start, Vertex* end, bool reversed) : Edge(file) {
  setLink(kEdgeStart, start);
  setLink(kEdgeEnd, end);
  setLink(kEdgeCurve, curve);
  setLogical(0, reversed);
  // A vertex keeps one edge, so the edge built last on it replaces the earlier link.
  if (start != nullptr) start->setLink(kVertexEdge, this);
  if (end != nullptr) end->setLink(kVertexEdge, this);
  // This comes last, when the ends, the curve and the sense are in place. An edge without a curve
  // has no parameters to compute.
  if (curve != nullptr) computeParameters();
}

Edge::Edge(File& file, Entity* curve, Vertex* start, Vertex* end, int sense)
    : Edge(file, curve, start, end, sense == 1) {}

void Edge::setCoedge(Coedge* coedge) { setLink(kEdgeCoedge, coedge); }

void Edge::addCoedge(Coedge* coedge) {
  Coedge* first = firstCoedge();
  if (first == nullptr) {
    setCoedge(coedge);
    return;
  }
  Coedge* last = first;
  std::unordered_set<const Coedge*> met{first};
  // The walk stops at the last coedge before first, and met guards against a ring that closes
  // elsewhere. A lone a has no partner; adding b gives a, b, a, and adding c gives a, b, c, a.
  while (last->partner() != nullptr && last->partner() != first && met.insert(last->partner()).second)
    last = last->partner();
  coedge->setLink(kCoedgePartner, first);
  last->setLink(kCoedgePartner, coedge);
}

// The ends must be the same record here, whereas Coedge::isClosedWithin also accepts separate
// vertices at one place. An edge with a curve and no vertices counts as closed.
bool Edge::isClosedCurveEdge() const { return startVertex() == endVertex() && curveRecord() != nullptr; }

bool Edge::hasVertex(const Vertex* vertex) const { return startVertex() == vertex || endVertex() == vertex; }

bool Edge::touchesPoint(const QvGePoint3d& point, double tolerance) const {
  const QvGeTolerance within{tolerance, tolerance};
  for (const Vertex* end : {startVertex(), endVertex()})
    if (end != nullptr && end->position().equalsWithin(point, within)) return true;
  return false;
}

void Edge::setStartVertex(Vertex* vertex) {
  setLink(kEdgeStart, vertex);
  // The parameters belong to the old end, so they are marked as no longer known. The vertex's own
  // link to an edge is not set here, unlike in the constructor.
  paramsKnown_ = false;
}

void Edge::setEndVertex(Vertex* vertex) {
  setLink(kEdgeEnd, vertex);
  paramsKnown_ = false;
}

// ---- vertex

Vertex::Vertex(File& file, Entity* point) : Vertex(file) { setLink(kVertexPoint, point); }

Vertex* Vertex::atPosition(File& file, const QvGePoint3d& position) {
  // A new point and vertex are made on each call, even if a vertex already lies at the position,
  // so callers that want a shared vertex must pass the same one on.
  Point* point = file.make<Point>(position);
  return file.make<Vertex>(static_cast<Entity*>(point));
}

}  // namespace ACIS
