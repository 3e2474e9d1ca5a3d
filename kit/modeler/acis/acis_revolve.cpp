// A planar region turned about an axis in its plane into a solid, built through the topology
// calls. The axis is first projected into the profile's plane and the profile's arcs and NURBS
// edges cut where they touch it. A full turn makes a new body whose faces are the surfaces
// the profile's edges sweep, bounded by the circles its corners sweep (a point coedge where a
// cone or torus reaches the axis); the old body is deleted. A partial turn keeps the profile
// as one cap, adds a copy turned by the angle as the other, joins the two where the profile
// lies on the axis, and adds one side face per profile edge off the axis, bounded by the two
// caps' edges and the arcs their corners sweep.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <unordered_set>
#include <vector>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/line2d.h"
#include "kit/ge/line3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/plane.h"
#include "kit/ge/tolerance.h"
#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_point_transform.h"
#include "kit/modeler/acis/acis_profile.h"
#include "kit/modeler/acis/acis_spl_sur.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/acis_walk.h"
#include "kit/rx/raise.h"

namespace ACIS {

namespace {

// Distance from the axis up to which a point counts as lying on it. Such a corner sweeps no circle
// or arc, and an arc centred there sweeps a sphere instead of a torus.
constexpr double kOnAxis = 1e-6;
// Used at both ends of the range: a turn no larger than this is refused, and one within this of a
// whole turn becomes exactly a whole turn.
constexpr double kSmallestTurn = 1e-6;
constexpr double kFullTurn = 2 * std::numbers::pi;
constexpr double kHalfPi = std::numbers::pi / 2;

// The links the builder sets, by record (the slots of the records' rows).
enum : std::size_t {
  kBodyLump = 1,
  kLumpNext = 1, kLumpShell = 2, kLumpBody = 3,
  kShellFace = 3, kShellLump = 5,
  kFaceShell = 3,
  kEdgeStart = 1, kEdgeEnd = 2, kVertexEdge = 1, kVertexPoint = 3,
};

bool onAxis(double distance) { return std::abs(distance) <= kOnAxis; }

// The loops of the face, first to last, once each.
std::vector<Loop*> loopsOf(Face& face) {
  std::vector<Loop*> loops;
  walkChain(face.firstLoop(), [](Loop& loop) { return loop.next(); }, [&](Loop& loop) { loops.push_back(&loop); });
  return loops;
}

// The coedges of the loop from its start coedge along next (or previous), once each.
std::vector<Coedge*> ringOf(Loop& loop, bool forwards = true) {
  std::vector<Coedge*> ring;
  // The set ends the walk at the first coedge met twice, even when the links lead back to one
  // other than the start; a null link ends it too.
  std::unordered_set<const Coedge*> met;
  for (Coedge* at = loop.startCoedge(); at != nullptr && met.insert(at).second;
       at = forwards ? at->next() : at->previous())
    ring.push_back(at);
  return ring;
}

// The whole circle about the axis through the point (its foot the centre), as a kit arc.
QvGeCircArc3d circleThrough(const QvGePoint3d& point, const QvGePoint3d& foot, const QvGeVector3d& axis) {
  // The reference axis points from the foot to the point, so the point itself is at angle 0, where
  // the closed edge's single vertex sits. The point must be off the axis, or the circle has no
  // radius and no reference direction.
  return QvGeCircArc3d(foot, axis, point - foot, point.distance(foot), 0, kFullTurn);
}

// A new edge on a new ellipse record of the circle, from the vertex round to itself, with a
// coedge on it (reversed or not).
Coedge* circleCoedge(File& model, const QvGeCircArc3d& circle, Vertex* at, bool reversed) {
  Curve* curve = curveFromKitCurve(model, circle);
  Edge* edge = model.make<Edge>(static_cast<Entity*>(curve), at, at, false);
  return model.make<Coedge>(edge, reversed);
}

// The face on the loop and the surface added to the shell: its first face when it has none,
// otherwise right after the first.
Face* addToShell(File& model, Shell& shell, Loop* loop, Entity* surface, bool reversed) {
  Face* face = model.make<Face>(loop, surface);
  face->setReversed(reversed);
  // Later faces go in behind the first one, so the shell's link to its first face is set only
  // once.
  if (Face* first = shell.firstFace()) {
    first->insertAfter(face);
  } else {
    shell.setLink(kShellFace, face);
    face->setShell(&shell);
  }
  return face;
}

// Faces added one after another behind the same face end up in reverse order: adding A and then B
// gives after, B, A.
Face* addAfter(File& model, Face& after, Loop* loop, Entity* surface, bool reversed) {
  Face* face = model.make<Face>(loop, surface);
  face->setReversed(reversed);
  after.insertAfter(face);
  return face;
}

// The kit arc of the coedge's edge as the coedge runs; false for no edge or another curve.
bool arcAlong(Coedge* coedge, QvGeEllipArc3d& arc) {
  return coedge != nullptr && coedge->ellipticArc(2, arc, nullptr);
}

// A torus record about the axis of the arc's circle.
Entity* torusOf(File& model, const QvGePoint3d& centre, const QvGeVector3d& axis, const QvGeVector3d& reference,
                double major, double minor) {
  Torus* torus = model.make<Torus>();
  torus->definition().setGeometry(centre, axis, reference, major, minor);
  return torus;
}

Entity* splineOf(File& model, Spl_sur* surface) {
  Spline* spline = model.make<Spline>();
  spline->definition().setSubtype(surface);
  return spline;
}

}  // namespace

// ---- shared steps

QvGePoint3d qvAcisProjectOntoLine(const QvGePoint3d& p0, const QvGeVector3d& d, const QvGePoint3d& q) {
  // The direction must be of unit length, since nothing is divided by its square. From the origin
  // along (0,0,1), the point (3,0,5) has foot (0,0,5); along (0,0,2) the same sum would give
  // (0,0,20).
  return p0 + d * (q - p0).dot(d);
}

// Turns the problem into a flat one in which the line is the x axis, and solves it there. The map
// keeps degree, knots and weights, so a parameter found on the flat curve is valid on the curve in
// space. Curve and line must share a plane, as any offset out of it is lost in the projection.
// Points are emptied first; the answer is false when nothing meets.
bool qvAcisIntersectSplineLine(const QvGeNurbCurve3d& curve, const QvGeLine3d& line, std::vector<QvGePoint3d>& points) {
  points.clear();
  int degree = 0;
  bool rational = false, periodic = false;
  QvGeKnotVector knots;
  QvGePoint3dArray controls;
  QvGeDoubleArray weights;
  curve.getDefinition(degree, rational, periodic, knots, controls, weights);
  // The curve's own plane: the line's point as origin, x along the line, y the direction in
  // the plane away from it.
  const QvGePoint3d origin = line.basePoint();
  const QvGeVector3d x = line.direction().unitCopy();
  QvGeVector3d y;
  // The control point farthest from the line gives the y direction, being the least sensitive to
  // rounding. If all of them lie on the line, y stays zero and the curve has no plane of its own
  // with the line: the answer is false.
  for (const QvGePoint3d& p : controls) {
    const QvGeVector3d away = (p - origin) - x * (p - origin).dot(x);
    if (away.length() > y.length()) y = away;
  }
  if (y.isZeroWithin()) return false;
  y = y.unitCopy();
  QvGeNurbCurve2d::PointArray flat;
  for (const QvGePoint3d& p : controls) flat.append(QvGePoint2d((p - origin).dot(x), (p - origin).dot(y)));
  QvGeNurbCurve2d planar;
  planar.setDefinition(degree, knots, flat, weights, periodic);
  QvGeNurbCurve2d::PointArray met;
  QvGeDoubleArray params;
  if (!planar.intersectWithLinear(QvGeLine2d(QvGePoint2d(0, 0), QvGeVector2d(1, 0)), met, qvGeDefaultTolerance, &params))
    return false;
  // Each point where the curve itself is at the parameter found.
  for (int i = 0; i < int(params.length()); ++i) points.push_back(curve.evaluatePoint(params[i]));
  return !points.empty();
}

// Cuts edges where they touch the axis, so that afterwards such a point is a corner with a vertex.
// The full and partial turns decide from corner positions where a swept circle or arc vanishes,
// and would not notice a touch in the middle of an edge.
void qvAcisSplitProfileAtAxis(Body& body, const QvGePoint3d& axisPoint, const QvGeVector3d& axisDirection) {
  const QvGeLine3d axis(axisPoint, axisDirection);
  constexpr QvGeTolerance kMeeting{1e-4, 1e-4};
  // The coedges are gathered before the first cut, because splitting changes the rings being
  // walked. The flag beside each one remembers whether it was alone in its loop at that time.
  std::vector<Coedge*> coedges;
  std::vector<bool> single;
  walkChain(body.firstLump(), [](Lump& lump) { return lump.next(); }, [&](Lump& lump) {
    walkChain(lump.firstShell(), [](Shell& shell) { return shell.next(); }, [&](Shell& shell) {
      walkChain(shell.firstFace(), [](Face& face) { return face.next(); }, [&](Face& face) {
        for (Loop* loop : loopsOf(face)) {
          const std::vector<Coedge*> ring = ringOf(*loop);
          for (Coedge* coedge : ring) {
            coedges.push_back(coedge);
            single.push_back(ring.size() == 1);
          }
        }
      });
    });
  });
  for (std::size_t i = 0; i < coedges.size(); ++i) {
    Coedge* coedge = coedges[i];
    Edge* edge = coedge->edge();
    if (edge == nullptr || edge->startVertex() == nullptr || edge->endVertex() == nullptr) continue;
    const QvGePoint3d start = edge->startVertex()->position(), end = edge->endVertex()->position();
    switch (edge->curveKind()) {
      case kEllipArc3d: {
        // An arc alone in its loop stays whole: both turns have a branch of their own for a loop
        // made of one full circle.
        if (single[i]) break;
        const std::unique_ptr<QvGeCurve3d> kit = edge->curve();
        if (kit == nullptr) break;
        int count = 0;
        QvGePoint3d p1, p2;
        // Only a single meeting point is a touch that calls for a cut here; with none or two the
        // arc is left as it is.
        if (!static_cast<const QvGeEllipArc3d&>(*kit).intersectWithLinear(axis, count, p1, p2, kMeeting) || count != 1)
          break;
        // A touch at an end already has its vertex, and cutting there would leave a piece of
        // almost no length.
        if (p1.distance(start) <= 1e-4 || p1.distance(end) <= 1e-4) break;
        coedge->splitAt(p1);
        break;
      }
      case kNurbCurve3d: {
        QvGeNurbCurve3d nurbs;
        QvGeLine3d straight;
        // A straight NURBS edge is left whole, as it may run along the axis, where there is no
        // single point to cut at.
        if (!edge->getNurbCurve(nurbs) || nurbs.isLinear(straight, QvGeTolerance{1e-8, 1e-8})) break;
        std::vector<QvGePoint3d> found;
        if (!qvAcisIntersectSplineLine(nurbs, axis, found)) break;
        // Neighbouring answers closer than 1e-3 count as one point, so one touch found twice gives
        // one cut.
        std::vector<QvGePoint3d> kept;
        for (const QvGePoint3d& p : found)
          if (kept.empty() || !p.equalsWithin(kept.back(), QvGeTolerance{1e-3, 1e-3})) kept.push_back(p);
        // The points in the coedge's direction, each cut on the piece that follows the one before.
        if (coedge->isForward() != edge->isForward()) std::reverse(kept.begin(), kept.end());
        // After a cut the rest of the edge is on the next coedge, so the walk moves there; this is
        // why the points have to be in the coedge's direction.
        Coedge* piece = coedge;
        for (QvGePoint3d p : kept) {
          // The point the curve answers its parameter for, so that the pieces' ends find it again.
          if (const auto* record = dynamic_cast<const Curve*>(piece->edge()->curveRecord())) {
            const CurveDef& definition = record->definition();
            // Three rounds of taking the parameter of the point and then the point at that
            // parameter bring p onto the record's own curve.
            if (const std::unique_ptr<QvGeCurve3d> whole = definition.createKitCurve(QvGeInterval()))
              for (int step = 0; step < 3; ++step) p = whole->evaluatePoint(definition.paramOf(p));
          }
          Edge* at = piece->edge();
          // A point at an end of the present piece needs no cut. The ends are those of the piece,
          // not of the original edge, so earlier cuts are taken into account.
          if (p.distance(at->startVertex()->position()) <= 1e-8 || p.distance(at->endVertex()->position()) <= 1e-8)
            continue;
          piece->splitAt(p);
          piece = piece->next();
        }
        break;
      }
      default: break;
    }
  }
}

// Projects two points of the axis onto the surface of the first face and takes the line through
// their images. For the plane z = 0, the point (0,0,5) and direction (1,0,1) give the points
// (0,0,0) and (1,0,0), so an oblique axis is laid flat. An axis square to the plane projects to a
// single point and is refused. On success the direction has unit length, which
// qvAcisProjectOntoLine relies on.
bool File::axisInProfilePlane(const QvGePoint3d& point, const QvGeVector3d& direction, QvGePoint3d& outPoint,
                              QvGeVector3d& outDirection) {
  outPoint = QvGePoint3d();
  outDirection = QvGeVector3d();
  const auto* body = dynamic_cast<const Body*>(firstBody());
  if (body == nullptr || body->firstLump() == nullptr || body->firstLump()->firstShell() == nullptr) return false;
  const Face* face = body->firstLump()->firstShell()->firstFace();
  const SurfaceDef* definition = face != nullptr ? face->surfaceDefinition() : nullptr;
  const std::unique_ptr<QvGeSurface> surface = definition != nullptr ? definition->createKitSurface() : nullptr;
  if (surface == nullptr) return false;
  QvGePoint3d q;
  surface->projectPoint(point, outPoint);
  surface->projectPoint(point + direction, q);
  outDirection = q - outPoint;
  if (outDirection.isZeroWithin() || !std::isfinite(outDirection.length())) return false;
  outDirection = outDirection.unitCopy();
  return true;
}

// Finds the unit direction from the axis towards the profile, and refuses a profile on both sides
// of it. Each curve is sampled, and each sample's offset from its foot is compared with the
// longest offset so far. With offsets of +2 and then -1 along the same line the second points the
// other way and the answer is false.
bool File::profileRadialDirection(Face& face, const QvGePoint3d& axisPoint, const QvGeVector3d& axisDirection,
                                  QvGeVector3d& radial) {
  radial = QvGeVector3d();
  double farthest = 0;
  for (Loop* loop : loopsOf(face)) {
    for (Coedge* coedge : ringOf(*loop)) {
      Edge* edge = coedge->edge();
      const std::unique_ptr<QvGeCurve3d> curve = edge != nullptr ? edge->curve() : nullptr;
      if (curve == nullptr) continue;
      QvGeInterval range;
      curve->getInterval(range);
      QvGePoint3dArray samples;
      curve->samplePointsOverRange(&range, 0, samples, nullptr);
      for (const QvGePoint3d& s : samples) {
        const QvGePoint3d foot = qvAcisProjectOntoLine(axisPoint, axisDirection, s);
        const double d = s.distance(foot);
        // Samples on the axis have no usable direction and are not compared; before the first
        // offset is stored there is nothing to compare with.
        if (!onAxis(d) && !radial.isZeroWithin(QvGeTolerance{1e-6, 1e-6}) && !(s - foot).isCodirectionalWith(radial))
          return false;
        // Keeping the longest offset makes the direction depend least on rounding.
        if (d > farthest) {
          farthest = d;
          radial = s - foot;
        }
      }
    }
  }
  // A profile lying wholly on the axis sweeps no volume and has no radial direction.
  if (onAxis(farthest)) return false;
  radial = radial.unitCopy();
  return true;
}

// Gives three unit vectors: n the face's normal, r from the axis towards the profile, and t = axis
// x r, the way the profile starts to move in a positive turn. For the axis (0,0,1) and r (1,0,0),
// t is (0,1,0). Comparing t with n tells which way the profile faces. A face without a plane
// normal leaves n zero.
bool File::profileFrame(Face& face, const QvGePoint3d& axisPoint, const QvGeVector3d& axisDirection, QvGeVector3d& n,
                        QvGeVector3d& r, QvGeVector3d& t) {
  n = QvGeVector3d();
  face.planeNormal(&n);
  if (!profileRadialDirection(face, axisPoint, axisDirection, r)) return false;
  t = axisDirection.cross(r);
  if (!n.isZeroWithin()) n = n.unitCopy();
  r = r.unitCopy();
  t = t.unitCopy();
  return true;
}

std::unique_ptr<QvGeCurve3d> qvAcisCoedgeKitCurve(Coedge* coedge) {
  if (coedge == nullptr || coedge->edge() == nullptr) return nullptr;
  return coedge->edge()->curve();
}

// Stands for a circle shrunk to a point where a surface reaches the axis: the edge has no curve,
// and one vertex is both its ends.
Coedge* qvAcisPointCoedge(File& model, const QvGePoint3d& position) {
  Vertex* vertex = Vertex::atPosition(model, position);
  Edge* edge = model.make<Edge>(static_cast<Entity*>(nullptr), vertex, vertex, false);
  return model.make<Coedge>(edge, true);
}

// Two boundary circles do not meet, so each gets its own loop; with one of them null the face has
// a single loop. Both null is an error, not an empty face.
Loop* qvAcisMakeLoops(File& model, Coedge* a, Coedge* b) {
  if (a == nullptr && b == nullptr) raise(ErrorCode::kCannotMake);
  Loop* first = model.make<Loop>(a != nullptr ? a : b);
  if (a != nullptr && b != nullptr) first->appendLoop(model.make<Loop>(b));
  return first;
}

// The circle a goes with the point p and b with q. A missing circle means that its point is the
// apex, passed as a circle of radius 0; at least one circle is needed for a radius. The sense
// follows the run from p to q along the axis: from (2,0,0) to (1,0,3) about (0,0,1) the product is
// 3, so outward is true, and swapping the points turns it round.
Entity* qvAcisConeBetweenCircles(File& model, const QvGeEllipArc3d* a, const QvGeEllipArc3d* b, const QvGePoint3d& p,
                                 const QvGePoint3d& q, const QvGeVector3d& axis) {
  const bool outward = (q - p).dot(axis) > 0;
  Cone* cone = model.make<Cone>();
  if (a != nullptr && b != nullptr) {
    cone->definition().fromCircles(a->center(), a->majorRadius(), b->center(), b->majorRadius(), axis, outward,
                                   a->majorAxis());
  } else if (b != nullptr) {
    cone->definition().fromCircles(b->center(), b->majorRadius(), p, 0, axis, outward, b->majorAxis());
  } else if (a != nullptr) {
    cone->definition().fromCircles(a->center(), a->majorRadius(), q, 0, axis, outward, a->majorAxis());
  } else {
    raise(ErrorCode::kCannotMake);
  }
  return cone;
}

Entity* qvAcisRevolvedCircleSurface(File& model, Coedge* a, Coedge* b, const QvGePoint3d& p, const QvGePoint3d& q,
                                    const QvGeVector3d& axis) {
  QvGeEllipArc3d first, second;
  const bool hasFirst = arcAlong(a, first), hasSecond = arcAlong(b, second);
  return qvAcisConeBetweenCircles(model, hasFirst ? &first : nullptr, hasSecond ? &second : nullptr, p, q, axis);
}

// ---- the full turn

namespace {

// The profile edge's copy for a spline face: a new curve record of the edge's kit curve, a new
// edge on it between the vertices (in the edge's direction, a new vertex standing in for a
// missing one) with the edge's sense, and a coedge on it with the coedge's sense.
Coedge* profileCopy(File& model, Coedge& coedge, const QvGeCurve3d& curve, Vertex*& start, Vertex*& end,
                    const QvGePoint3d& p0, const QvGePoint3d& p1) {
  // Both vertices are references, so one made here is seen by the caller too, which carries the
  // end vertex on to the next edge.
  if (start == nullptr) start = Vertex::atPosition(model, p0);
  if (end == nullptr) end = Vertex::atPosition(model, p1);
  Edge& old = *coedge.edge();
  // The vertices come in the coedge's direction, but an edge wants them in its own: for a reversed
  // coedge they change places.
  const bool along = coedge.isForward();
  Vertex* from = along ? start : end;
  Vertex* to = along ? end : start;
  Edge* edge = model.make<Edge>(static_cast<Entity*>(curveFromKitCurve(model, curve)), from, to, !old.isForward());
  return model.make<Coedge>(edge, !coedge.isForward());
}

// Walks one profile loop and makes one face per edge that sweeps a surface. A corner off the axis
// sweeps a circle shared by the faces on its two sides: the circle that closes one face at the top
// is taken again, through a sibling coedge, as the bottom of the next. Four edges off the axis
// thus give four circles and eight coedges on them. The vertex and top coedge carried from step to
// step, with those kept from the first corner, make the shell close.
void fullLoopFaces(File& model, Shell& shell, Loop& loop, const QvGePoint3d& axisPoint, const QvGeVector3d& a,
                   const QvGeVector3d& r, const QvGeVector3d& t, double angle) {
  const std::vector<Coedge*> ring = ringOf(loop);
  if (ring.empty()) return;
  Vertex* carried = nullptr;
  Vertex* firstVertex = nullptr;
  Coedge* firstBottom = nullptr;
  Coedge* previousTop = nullptr;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    Coedge& c = *ring[i];
    Edge* e = c.edge();
    if (e == nullptr) {
      carried = nullptr;
      continue;
    }
    const bool last = i + 1 == ring.size();
    const QvGePoint3d p0 = c.startVertex()->position(), p1 = c.endVertex()->position();
    const QvGePoint3d q0 = qvAcisProjectOntoLine(axisPoint, a, p0), q1 = qvAcisProjectOntoLine(axisPoint, a, p1);
    const double d0 = p0.distance(q0), d1 = p1.distance(q1);
    // The distances are the radii of the swept circles; a corner on the axis has neither circle
    // nor vertex of its own unless profileCopy makes one.
    const bool axis0 = onAxis(d0), axis1 = onAxis(d1);
    Vertex* start = carried;
    if (start == nullptr && !axis0) start = Vertex::atPosition(model, p0);
    if (i == 0) firstVertex = start;
    Vertex* end = nullptr;
    // The last edge ends where the first began, so it takes that vertex again instead of making a
    // second one at the same place.
    if (!axis1) end = last && firstVertex != nullptr ? firstVertex : Vertex::atPosition(model, p1);
    Coedge* bottom = nullptr;
    if (i == 0) {
      if (!axis0) bottom = circleCoedge(model, circleThrough(p0, q0, a), start, false);
      firstBottom = bottom;
    } else if (previousTop != nullptr) {
      bottom = previousTop->makeSibling(true);
    }
    Coedge* top = nullptr;
    // The ring closes here: the last face's top is the first face's bottom circle, used a second
    // time.
    if (last && firstBottom != nullptr) {
      top = firstBottom->makeSibling(true);
    } else if (!axis1) {
      top = circleCoedge(model, circleThrough(p1, q1, a), end, true);
    }
    // For surfaces that shrink to a point on the axis, the missing circle is replaced by a point
    // coedge, so the face still has a boundary there.
    const auto pointOr = [&](Coedge* coedge, const QvGePoint3d& at) {
      return coedge != nullptr ? coedge : qvAcisPointCoedge(model, at);
    };
    const std::unique_ptr<QvGeCurve3d> kit = e->curve();
    Loop* faceLoop = nullptr;
    Entity* surface = nullptr;
    bool reversed = false;
    Coedge* copy = nullptr;
    Coedge* partner = nullptr;
    switch (e->curveKind()) {
      case kEllipArc3d: {
        const auto& arc = static_cast<const QvGeEllipArc3d&>(*kit);
        QvGeVector3d normal = arc.normal();
        // The normal is needed as the profile loop runs, not as the arc's edge does, because the
        // sense of the face is judged from it.
        if (c.isForward() != e->isForward()) normal = -normal;
        if (arc.isCircular()) {
          const QvGePoint3d centre = qvAcisProjectOntoLine(axisPoint, a, arc.center());
          const double d = centre.distance(arc.center());
          reversed = t.isCodirectionalWith(normal);
          if (d > kOnAxis) {
            // The major radius is negative when the arc's centre lies across the axis from the
            // profile. A centre 1 beyond the axis gives -1, and an arc of radius 3 about it still
            // reaches the profile's side.
            const double major = (arc.center() - centre).isCodirectionalWith(r) ? d : -d;
            surface = torusOf(model, centre, a, (arc.center() - centre).unitCopy(), major, arc.majorRadius());
            faceLoop = qvAcisMakeLoops(model, pointOr(bottom, p0), pointOr(top, p1));
          } else {
            Sphere* sphere = model.make<Sphere>();
            sphere->definition().setGeometry(centre, arc.majorRadius(), r, a, QvGeInterval(-kHalfPi, kHalfPi),
                                             QvGeInterval(-std::numbers::pi, std::numbers::pi));
            surface = sphere;
            // A half circle with both ends on the axis sweeps a whole sphere, which has no
            // boundary: the face is then made without a loop.
            if (bottom != nullptr || top != nullptr) faceLoop = qvAcisMakeLoops(model, bottom, top);
          }
        } else {
          // A surface swept from a general curve is closed by a seam: the copied edge bounds the
          // face twice, once through each of the two coedges.
          copy = profileCopy(model, c, arc, start, end, p0, p1);
          partner = copy->makeSibling(true);
          surface = splineOf(model, Rot_spl_sur::revolveEllipseEdge(*partner, axisPoint, a, angle));
        }
        break;
      }
      case kLineSeg3d: {
        const QvGeVector3d along = p0 - p1;
        if (along.isPerpendicularWith(a)) {
          // The normal points out of the solid. With axis z, radial x and the profile's normal -y,
          // an edge running outwards along x has its outer side at x × -y = -z, so a growing
          // radius (d0 < d1) takes -a.
          Plane* plane = model.make<Plane>(p0 + (p1 - p0) * 0.5, d0 < d1 ? -a : a);
          surface = plane;
          faceLoop = qvAcisMakeLoops(model, bottom, top);
        } else if (along.isParallelWith(a)) {
          QvGeEllipArc3d circle;
          // An edge along the axis sweeps nothing: both circles are missing, no surface is set,
          // and no face is made below.
          if (bottom == nullptr || top == nullptr || !arcAlong(bottom, circle)) break;
          surface = model.make<Cone>(circle);
          faceLoop = qvAcisMakeLoops(model, bottom, top);
          reversed = along.isCodirectionalWith(a);
        } else {
          // A slanted edge gives a cone. If one corner is on the axis its coedge is null, and the
          // cone takes that corner as its apex.
          surface = qvAcisRevolvedCircleSurface(model, bottom, top, p0, p1, a);
          faceLoop = qvAcisMakeLoops(model, pointOr(bottom, p0), pointOr(top, p1));
        }
        break;
      }
      case kNurbCurve3d: {
        QvGeNurbCurve3d nurbs;
        if ((bottom == nullptr && top == nullptr) || !e->getNurbCurve(nurbs)) break;
        copy = profileCopy(model, c, nurbs, start, end, p0, p1);
        partner = copy->makeSibling(true);
        surface = splineOf(model, Rot_spl_sur::revolveIntcurveEdge(partner, axisPoint, a, angle));
        break;
      }
      default: break;
    }
    if (copy != nullptr) {
      // The boundary runs up one side of the seam, round the top circle, down the other side and
      // round the bottom circle. The entry of a circle is null where that corner lies on the axis.
      Coedge* order[] = {copy, top, partner, bottom};
      faceLoop = model.make<Loop>(std::span<Coedge* const>(order));
    }
    if (faceLoop != nullptr || surface != nullptr) {
      addToShell(model, shell, faceLoop, surface, reversed);
      if (copy != nullptr) {
        // The parameter curves are built only after the loop, surface and face have been joined,
        // and only for faces with a seam.
        if (bottom != nullptr) bottom->buildBoundaryPcurve(1);
        copy->buildBoundaryPcurve(2);
        if (top != nullptr) top->buildBoundaryPcurve(0);
        partner->buildBoundaryPcurve(3);
      }
    }
    // Taken at the end of the step, since profileCopy may have filled in a vertex that was missing
    // above.
    carried = end;
    previousTop = top;
  }
}

}  // namespace

void qvAcisRevolveFullFaces(Shell& shell, Face& profile, const QvGePoint3d& axisPoint, const QvGeVector3d& a,
                            const QvGeVector3d& r, const QvGeVector3d& t, double angle) {
  File& model = *shell.owningFile();
  for (Loop* loop : loopsOf(profile)) {
    const std::vector<Coedge*> ring = ringOf(*loop);
    QvGeEllipArc3d arc;
    // A loop of one full circle has no corners to sweep. It gives a whole torus, closed both ways,
    // so the face has no loop.
    if (ring.size() == 1 && ring.front()->ellipticArc(0, arc, nullptr) && arc.isCircular()) {
      const QvGePoint3d centre = qvAcisProjectOntoLine(axisPoint, a, arc.center());
      addToShell(model, shell, nullptr,
                 torusOf(model, centre, a, (arc.center() - centre).unitCopy(), centre.distance(arc.center()),
                         arc.majorRadius()),
                 false);
      continue;
    }
    fullLoopFaces(model, shell, *loop, axisPoint, a, r, t, angle);
  }
}

// ---- the partial turn

void qvAcisReplaceEdgeVertex(Coedge& coedge, Vertex* replacement, Vertex* old) {
  // Both ends are tested on their own, so a closed edge that starts and ends at the old vertex has
  // both changed.
  Edge* edge = coedge.edge();
  if (edge == nullptr) return;
  if (edge->startVertex() == old) edge->setStartVertex(replacement);
  if (edge->endVertex() == old) edge->setEndVertex(replacement);
  if (replacement != nullptr) replacement->setLink(kVertexEdge, edge);
}

// Joins the two caps where the profile lies on the axis. Such points do not move in the turn, so a
// corner of one cap coincides with its image in the other, and an edge along the axis with its
// image. Coinciding corners come to share the first cap's vertex, and coinciding straight edges
// its edge. The answer is false only when a NURBS edge could not be converted for the straightness
// test.
bool qvAcisMergeAxisTopology(Face& first, Face& second) {
  File& model = *first.owningFile();
  // Records to delete are collected in a set and removed after the last loop: pairs still to come
  // may refer to them, and a record reached twice is deleted once.
  std::set<Entity*> gathered;
  bool converted = true;
  const std::vector<Loop*> loopsA = loopsOf(first), loopsB = loopsOf(second);
  for (std::size_t l = 0; l < loopsA.size() && l < loopsB.size(); ++l) {
    // One of the caps has been reversed, so the second ring is walked backwards to pair each
    // coedge with its own image. The paired coedges run against each other: the start of one
    // matches the end of the other.
    const std::vector<Coedge*> ringA = ringOf(*loopsA[l]), ringB = ringOf(*loopsB[l], false);
    for (std::size_t i = 0; i < ringA.size() && i < ringB.size(); ++i) {
      Coedge& cA = *ringA[i];
      Coedge& cB = *ringB[i];
      Edge* eA = cA.edge();
      Edge* eB = cB.edge();
      if (eA == nullptr || eB == nullptr) continue;
      Vertex* sA = cA.startVertex();
      Vertex* tA = cA.endVertex();
      Vertex* sB = cB.startVertex();
      Vertex* tB = cB.endVertex();
      const QvGeTolerance close{1e-6, 1e-6};
      const bool m1 = sA->position().equalsWithin(tB->position(), close);
      const bool m2 = tA->position().equalsWithin(sB->position(), close);
      std::vector<Vertex*> replaced;
      if (m1 && tB != sA) {
        qvAcisReplaceEdgeVertex(cB, sA, tB);
        // The neighbour in the second cap meets this edge at the same vertex and has to change
        // with it, or it would keep a vertex about to be removed.
        if (cB.next() != nullptr) qvAcisReplaceEdgeVertex(*cB.next(), sA, tB);
        replaced.push_back(tB);
      }
      if (m2 && sB != tA) {
        qvAcisReplaceEdgeVertex(cB, tA, sB);
        if (cB.previous() != nullptr) qvAcisReplaceEdgeVertex(*cB.previous(), tA, sB);
        replaced.push_back(sB);
      }
      const auto stays = [&](const Vertex* vertex) {
        return vertex != nullptr && std::find(replaced.begin(), replaced.end(), vertex) == replaced.end();
      };
      for (std::size_t v = 0; v < replaced.size(); ++v) {
        Vertex* vertex = replaced[v];
        // For a closed edge both entries can be the same vertex, which is then handled once.
        if (v == 1 && replaced[0] == vertex) break;
        if (vertex == sA || vertex == tA) continue;
        if (eB->startVertex() == vertex || eB->endVertex() == vertex) continue;
        gathered.insert(vertex);
        Entity* point = vertex->pointRecord();
        // Vertices can share a point record, so the point goes only if neither the first cap's
        // vertices nor a remaining end of the second cap's edge uses it.
        const bool shared = point == sA->pointRecord() || point == tA->pointRecord() ||
                            (stays(eB->startVertex()) && eB->startVertex()->pointRecord() == point) ||
                            (stays(eB->endVertex()) && eB->endVertex()->pointRecord() == point);
        if (point != nullptr && !shared) gathered.insert(point);
      }
      if (!(m1 && m2)) continue;
      // Equal ends are not enough to join two edges: an arc with both ends on the axis bulges away
      // from it and sweeps a face. Only straight edges, or NURBS curves that prove straight, lie
      // on the axis over their whole length.
      bool join = eA->curveKind() == kLineSeg3d && eB->curveKind() == kLineSeg3d;
      if (eA->curveKind() == kNurbCurve3d && eB->curveKind() == kNurbCurve3d) {
        QvGeNurbCurve3d na, nb;
        QvGeLine3d la, lb;
        if (!eA->getNurbCurve(na) || !eB->getNurbCurve(nb)) {
          converted = false;
        } else {
          join = na.isLinear(la) && nb.isLinear(lb);
        }
      }
      if (!join || eA == eB) continue;
      cB.setEdge(eA);
      // Two faces meeting at an edge use it in opposite directions: if the first cap's coedge runs
      // forward, the second's is reversed.
      cB.setReversed(cA.isForward());
      cB.setLink(3, nullptr);
      eA->addCoedge(&cB);
      // The vertices must not go on referring to the edge that is about to be removed.
      if (eB->startVertex() != nullptr) eB->startVertex()->setLink(kVertexEdge, eA);
      if (eB->endVertex() != nullptr) eB->endVertex()->setLink(kVertexEdge, eA);
      gathered.insert(eB);
      // The copy's curve goes with its edge: no record is left that nothing refers to.
      if (eB->curveRecord() != nullptr && eB->curveRecord() != eA->curveRecord()) gathered.insert(eB->curveRecord());
    }
  }
  for (Entity* entity : gathered) model.removeEntity(entity);
  return converted;
}

Entity* qvAcisRevolveCircleTorus(Coedge& coedge, File& model, const QvGeVector3d&, const QvGePoint3d& axisPoint,
                                 const QvGeVector3d& a) {
  const std::unique_ptr<QvGeCurve3d> kit = qvAcisCoedgeKitCurve(&coedge);
  // The curve is taken as an elliptic arc below without a further check, so any other kind has to
  // stop here.
  if (kit == nullptr || kit->kind() != kEllipArc3d) raise(ErrorCode::kCannotMake);
  const auto& circle = static_cast<const QvGeEllipArc3d&>(*kit);
  const QvGePoint3d foot = QvGeLine3d(axisPoint, a).closestPointTo(circle.center());
  return torusOf(model, foot, a.unitCopy(), (circle.center() - foot).unitCopy(), foot.distance(circle.center()),
                 circle.majorRadius());
}

// Makes the arc from u round to w in the positive sense about the axis. The angle passed in is not
// used: the arc ends where w lies. With axis (0,0,1), u at (1,0,0) and w at (0,1,0) it runs from 0
// to a quarter turn. The vertex u has to be off the axis.
Coedge* qvAcisSweepArcCoedge(Vertex* u, Vertex* w, const QvGePoint3d& axisPoint, const QvGeVector3d& a, double) {
  if (u == nullptr || w == nullptr) raise(ErrorCode::kCannotMake);
  File& model = *u->owningFile();
  const QvGePoint3d x1 = u->position(), x2 = w->position();
  const QvGePoint3d foot = qvAcisProjectOntoLine(axisPoint, a, x1);
  // Built as a full circle first, so that both vertices can be given an angle on it, then cut down
  // to the part between them.
  QvGeCircArc3d arc(foot, a, x1 - foot, x1.distance(foot), 0, kFullTurn);
  arc.setAngles(arc.parameterOf(x1), arc.parameterOf(x2));
  Edge* edge = model.make<Edge>(static_cast<Entity*>(curveFromKitCurve(model, arc)), u, w, false);
  return model.make<Coedge>(edge, false);
}

// Closes the gap between the caps with one face per pair of matching edges. The ring of the start
// cap is walked backwards and that of the end cap forwards, so that position i in both is the same
// profile edge. Each face is bounded by the two cap edges and the arcs of their corners, and
// neighbouring faces share an arc through sibling coedges. The sweep must be positive, as the arcs
// turn positively from start cap to end cap.
void qvAcisRevolveSideFaces(File& model, Face& startCap, Face& endCap, const QvGePoint3d& axisPoint,
                            const QvGeVector3d& a, const QvGeVector3d& r, const QvGeVector3d& t, double sweep) {
  const std::vector<Loop*> loopsA = loopsOf(startCap), loopsB = loopsOf(endCap);
  for (std::size_t l = 0; l < loopsA.size(); ++l) {
    if (l >= loopsB.size()) raise(ErrorCode::kCannotMake);
    Loop& la = *loopsA[l];
    Loop& lb = *loopsB[l];
    const std::vector<Coedge*> ringA = ringOf(la, false), ringB = ringOf(lb);
    if (ringA.empty() || ringB.empty()) raise(ErrorCode::kCannotMake);
    QvGeEllipArc3d circle;
    if (ringA.size() == 1 && ringA.front()->ellipticArc(0, circle, nullptr) && circle.isCircular()) {
      Coedge& c0 = *ringA.front();
      Coedge& d0 = *ringB.front();
      int count = 0;
      QvGePoint3d p1, p2;
      const bool meets = circle.intersectWithLinear(QvGeLine3d(axisPoint, a), count, p1, p2, QvGeTolerance{1e-6, 1e-6}) &&
                         count > 0;
      Loop* loop = nullptr;
      // A circle touching the axis stays in place at that point, so both caps' circles pass
      // through it. They then share one vertex there and form a single loop; otherwise they are
      // apart and bound the torus as two loops.
      if (meets) {
        Vertex* v = Vertex::atPosition(model, p1);
        // Both edges can share vertices and points; the set names each once. The edges get the new
        // vertex before the old ones are removed.
        std::set<Entity*> gone;
        for (Edge* edge : {c0.edge(), d0.edge()}) {
          for (Vertex* end : {edge->startVertex(), edge->endVertex()}) {
            if (end == nullptr) continue;
            gone.insert(end);
            if (end->pointRecord() != nullptr) gone.insert(end->pointRecord());
          }
        }
        for (Edge* edge : {c0.edge(), d0.edge()}) {
          edge->setStartVertex(v);
          edge->setEndVertex(v);
        }
        v->setLink(kVertexEdge, c0.edge());
        for (Entity* entity : gone) model.removeEntity(entity);
        Coedge* ring[] = {d0.makeSibling(true), c0.makeSibling(true)};
        loop = model.make<Loop>(std::span<Coedge* const>(ring));
      } else {
        loop = model.make<Loop>(d0.makeSibling(true));
        loop->appendLoop(model.make<Loop>(c0.makeSibling(true)));
      }
      addAfter(model, endCap, loop, qvAcisRevolveCircleTorus(c0, model, t, axisPoint, a), false);
      continue;
    }
    Coedge* carried = nullptr;   // the end-side arc of the pair before
    Coedge* firstStart = nullptr;
    for (std::size_t i = 0; i < ringA.size() && i < ringB.size(); ++i) {
      Coedge& c = *ringA[i];
      Coedge& d = *ringB[i];
      // qvAcisMergeAxisTopology has already joined this pair on the axis: it sweeps no face, and
      // the next pair starts at a corner on the axis, with no arc to take over.
      if (d.edge() == c.edge()) {
        carried = nullptr;
        continue;
      }
      // New coedges on the cap edges for the side face, so that each cap edge is used by its cap
      // and by this face.
      Coedge* bigC = d.makeSibling(true);
      Coedge* p = c.makeSibling(true);
      Coedge* startArc = nullptr;
      if (carried != nullptr) {
        startArc = carried->makeSibling(true);
      } else if (bigC->endVertex() != p->startVertex()) {
        // The arc runs from the end cap back to the start cap: its edge is swept forwards from
        // the start cap's corner (turning positively from there the arc would go the long way
        // round) and the coedge runs against it.
        startArc = qvAcisSweepArcCoedge(p->startVertex(), bigC->endVertex(), axisPoint, a, sweep);
        startArc->flipSense();
      }
      // Kept for the last pair, whose far corner is the first pair's near corner; taking the same
      // arc again closes the band of side faces.
      if (i == 0) firstStart = startArc;
      Coedge* endArc = nullptr;
      if (i + 1 == ringA.size() && firstStart != nullptr) {
        endArc = firstStart->makeSibling(true);
      } else if (p->endVertex() != bigC->startVertex()) {
        // No arc is made when both coedges already meet in one vertex, which is a corner on the
        // axis merged before.
        endArc = qvAcisSweepArcCoedge(p->endVertex(), bigC->startVertex(), axisPoint, a, sweep);
      }
      Edge& edge = *p->edge();
      Entity* surface = nullptr;
      bool reversed = false, spline = false;
      switch (edge.curveKind()) {
        case kEllipArc3d: {
          const std::unique_ptr<QvGeCurve3d> kit = edge.curve();
          const auto& arc = static_cast<const QvGeEllipArc3d&>(*kit);
          const QvGePoint3d foot = qvAcisProjectOntoLine(axisPoint, a, arc.center());
          const double dist = foot.distance(arc.center()), radius = arc.majorRadius();
          QvGeVector3d normal = arc.normal();
          if (edge.isForward() != p->isForward()) normal = -normal;
          // A circle whose centre is nearer to the axis than its radius would give a torus that
          // crosses itself, so it becomes a spline surface, as an ellipse does. Distance 1 with
          // radius 3 takes this branch; distance 5 with radius 2 gives a torus; distance 0 gives a
          // sphere.
          if (!arc.isCircular() || (dist > kOnAxis && dist < radius)) {
            surface = splineOf(model, Rot_spl_sur::revolveEllipseEdge(*p, axisPoint, a, sweep));
            spline = true;
          } else if (dist > kOnAxis) {
            surface = torusOf(model, foot, a, (arc.center() - foot).unitCopy(), dist, radius);
            reversed = !t.isCodirectionalWith(normal);
          } else {
            Sphere* sphere = model.make<Sphere>();
            // Longitude is measured from r, which lies in the start cap, so the sphere's range is
            // exactly 0 to the sweep.
            sphere->definition().setGeometry(foot, radius, r, a, QvGeInterval(-kHalfPi, kHalfPi), QvGeInterval(0, sweep));
            surface = sphere;
            reversed = !t.isCodirectionalWith(normal);
          }
          break;
        }
        case kLineSeg3d: {
          const QvGeVector3d delta = bigC->startVertex()->position() - bigC->endVertex()->position();
          if (delta.isPerpendicularWith(a)) {
            // A sector across the axis: its normal is the axis one way or the other, the way the
            // start cap's outward side at c looks (c's direction x the cap's normal), whatever
            // the angle (three of its corners lie on one line for a half turn).
            QvGeVector3d capNormal;
            startCap.planeNormal(&capNormal);
            const QvGeVector3d along = c.endVertex()->position() - c.startVertex()->position();
            surface = model.make<Plane>(bigC->startVertex()->position(), along.cross(capNormal).dot(a) >= 0 ? a : -a);
          } else if (!delta.isParallelWith(a)) {
            QvGeEllipArc3d first, second;
            // A null arc means a corner on the axis: the flag is false, and the cone gets its apex
            // at that corner.
            const bool hasFirst = arcAlong(startArc, first), hasSecond = arcAlong(endArc, second);
            // p runs against the profile: taken from its end the cone looks outwards.
            surface = qvAcisConeBetweenCircles(model, hasSecond ? &second : nullptr, hasFirst ? &first : nullptr,
                                               p->endVertex()->position(), p->startVertex()->position(), a);
            // The flag asks for parameter curves below; a cone gets them too, though its surface
            // is no spline.
            spline = true;
          } else {
            QvGeEllipArc3d first;
            // The edge runs parallel to the axis at a distance, so its corners must sweep arcs;
            // the first gives the cylinder's circle.
            if (!arcAlong(startArc, first)) raise(ErrorCode::kCannotMake);
            surface = model.make<Cone>(first);
            reversed = delta.isCodirectionalWith(a);
          }
          break;
        }
        case kNurbCurve3d:
          surface = splineOf(model, Rot_spl_sur::revolveIntcurveEdge(p, axisPoint, a, sweep));
          spline = true;
          break;
        default: break;
      }
      // In this order each coedge ends where the next begins; an arc is null where the corner lies
      // on the axis.
      Coedge* order[] = {bigC, startArc, p, endArc};
      Loop* loop = model.make<Loop>(std::span<Coedge* const>(order));
      addAfter(model, endCap, loop, surface, reversed);
      if (spline) {
        bigC->buildBoundaryPcurve(2);
        p->buildBoundaryPcurve(3);
        if (endArc != nullptr) endArc->buildBoundaryPcurve(1);
        if (startArc != nullptr) startArc->buildBoundaryPcurve(0);
      }
      // Null after a corner on the axis, so the next pair looks at its own vertices again.
      carried = endArc;
    }
  }
}

// ---- the driver

bool File::revolve(const QvGePoint3d& axisPoint, const QvGeVector3d& axisDirection, double angle) {
  // Infinite and undefined angles are refused along with turns too small to make a solid.
  if (!std::isfinite(angle) || std::abs(angle) <= kSmallestTurn) return false;
  auto* body = dynamic_cast<Body*>(firstBody());
  if (body == nullptr || !body->isPlanarRegion() || body->firstLump() == nullptr) return false;
  // The axis comes in drawing units: taken into the body's own, where a mirror turns the
  // other way.
  QvGeTransform3d placed, toBody;
  const bool hasTransform = body->transformMatrix(placed);
  QvGePoint3d point = axisPoint;
  QvGeVector3d direction = axisDirection;
  if (hasTransform) {
    if (!placed.invertAffine(toBody, 1e-12)) return false;
    point = qvTransformTimesPoint3d(toBody, axisPoint);
    direction = qvTransformTimesVector3d(toBody, axisDirection);
    // A mirroring placement reverses the sense of rotation, so a quarter turn in drawing units is
    // minus a quarter turn in the body's own.
    if (placed.determinant3() < 0) angle = -angle;
  }
  QvGePoint3d p;
  QvGeVector3d d;
  if (!axisInProfilePlane(point, direction, p, d)) return false;
  // Anything at or beyond a whole turn, either way, becomes exactly kFullTurn: 7 and -7 radians
  // both do. The sign can go, as a whole turn sweeps the same solid both ways, and the exact value
  // lets the comparison below choose the branch.
  if (angle - kSmallestTurn < -kFullTurn || angle + kSmallestTurn > kFullTurn) angle = kFullTurn;
  // Every profile must lie on one side of the axis before anything changes.
  std::vector<Face*> profiles;
  // One profile is taken per lump: the first face of its first shell.
  walkChain(body->firstLump(), [](Lump& lump) { return lump.next(); }, [&](Lump& lump) {
    if (lump.firstShell() != nullptr && lump.firstShell()->firstFace() != nullptr)
      profiles.push_back(lump.firstShell()->firstFace());
  });
  for (Face* face : profiles) {
    QvGeVector3d radial, normal;
    if (!profileRadialDirection(*face, p, d, radial)) return false;
    if (!face->planeNormal(&normal) || normal.isZeroWithin() || !orientProfileLoops(*face, normal.unitCopy()))
      return false;
  }
  qvAcisSplitProfileAtAxis(*body, p, d);
  if (angle == kFullTurn) {
    // Taken before the new body is made: records at places below this number are the old ones, and
    // those from it on belong to the solid.
    const std::size_t before = size();
    Body* made = make<Body>();
    Lump* firstLump = nullptr;
    for (Face* face : profiles) {
      QvGeVector3d n, r, t;
      if (!profileFrame(*face, p, d, n, r, t)) return false;
      // Leaves the normal pointing against t, which the face senses chosen in fullLoopFaces count
      // on.
      if (t.isCodirectionalWith(n)) reverseFace(*face);
      Lump* lump = make<Lump>();
      Shell* shell = make<Shell>();
      lump->setLink(kLumpShell, shell);
      shell->setLink(kShellLump, lump);
      lump->setLink(kLumpBody, made);
      if (firstLump == nullptr) {
        made->setLink(kBodyLump, lump);
        firstLump = lump;
      } else {
        // The new lump takes over the first one's successor before the first is linked to it; the
        // other way round the rest of the chain would be lost. Three lumps end up in the order 1,
        // 3, 2.
        lump->setLink(kLumpNext, firstLump->next());
        firstLump->setLink(kLumpNext, lump);
      }
      qvAcisRevolveFullFaces(*shell, *face, p, d.unitCopy(), r, t, kFullTurn);
    }
    std::unordered_set<const Entity*> old;
    for (std::size_t i = 0; i < before; ++i) {
      const Entity* entity = entityAt(std::int64_t(i));
      if (entity != nullptr && entity->typeName(0) != "asmheader") old.insert(entity);
    }
    // The old records go only now, because the profile was read while the faces were made. The
    // solid has its own vertices, edges and curves, so it does not lean on the removed ones; the
    // "asmheader" record is kept.
    removeRecords([&](const Entity& entity) { return old.count(&entity) != 0; });
    // The solid was built in the old body's own coordinates, so it needs the same placement to
    // appear where the profile was.
    if (hasTransform) made->setTransform(placed);
    renumber();
    rebuildIndexTables();
    return true;
  }
  const QvGeVector3d a = d.unitCopy();
  for (Face* face : profiles) {
    QvGeVector3d n, r, t;
    if (!profileFrame(*face, p, d, n, r, t)) return false;
    const bool k = angle >= 0;
    // One cap has to be turned so that both look out of the solid. With t along n and a positive
    // turn the profile's normal points into the swept volume: the profile is reversed and the copy
    // already looks outwards. With t against n, or with a negative turn, it is the other way
    // round, and with both it is the first case again.
    const bool turnCopy = (k && !t.isCodirectionalWith(n)) || (!k && t.isCodirectionalWith(n));
    Face* copy = rotatedFaceCopy(face, p, d, angle);
    face->insertAfter(copy);
    // The profile is now a boundary of a solid, with material on one side only.
    face->setDoubleSided(false);
    reverseFace(turnCopy ? *copy : *face);
    // Must come before the side faces, which leave out the edges joined here and make no arc at
    // merged corners.
    if (!qvAcisMergeAxisTopology(*face, *copy)) return false;
    if (k) {
      qvAcisRevolveSideFaces(*this, *face, *copy, p, a, r, t, angle);
    } else {
      // A negative turn is handled as a positive one starting from the copy: for minus a quarter
      // turn the copy is the start cap, and the sweep back to the profile is plus a quarter. The
      // frame is turned along, so that r and t belong to the cap the sweep starts from.
      r.rotateAboutAxis(angle, d);
      t.rotateAboutAxis(angle, d);
      qvAcisRevolveSideFaces(*this, *copy, *face, p, a, r, t, -angle);
    }
    renumber();
  }
  rebuildIndexTables();
  return true;
}

}  // namespace ACIS
