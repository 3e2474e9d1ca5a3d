// A planar region swept straight into a solid, built in place through the topology calls. Each
// profile face (the first face of the first shell of every lump) gets a copy moved along its
// normal as the second cap; the cap at the sweep's start is turned over so that both caps look
// outwards, and one side face joins the caps along every pair of corresponding coedges: a
// plane for a line, a cylinder for an elliptic arc, a sum surface (the edge's curve plus the
// vertical line) for a NURBS curve.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/line3d.h"
#include "kit/ge/plane.h"
#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_profile.h"
#include "kit/modeler/acis/acis_spl_sur.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/acis_walk.h"
#include "kit/rx/raise.h"

namespace ACIS {

namespace {

constexpr double kNoLength = 1e-10;
// The closures and the singularity of a sum surface.
constexpr std::int32_t kOpen = 0, kClosed = 1, kNonSingular = 0;

// The edge's curve record as an intersection curve; code 1 for another kind.
const IntcurveDef& intcurveOf(const Edge& edge) {
  const auto* record = dynamic_cast<const Intcurve*>(edge.curveRecord());
  if (record == nullptr) raise(ErrorCode::kCannotMake);
  return record->definition();
}

// The edge's curve record as a straight line; code 1 for another kind.
const StraightDef& straightOf(const Edge& edge) {
  const auto* record = dynamic_cast<const Straight*>(edge.curveRecord());
  if (record == nullptr) raise(ErrorCode::kCannotMake);
  return record->definition();
}

// The kind of the coedge's edge curve; external without edge or curve.
QvGeEntityKind curveKindOf(const Coedge& coedge) {
  return coedge.edge() != nullptr ? coedge.edge()->curveKind() : kExternalCurve3d;
}

// A straight record along the segment between the points, a forward edge on it between the
// vertices and a forward coedge on the edge.
Coedge* straightCoedge(File& model, Vertex* from, Vertex* to) {
  if (from == nullptr || to == nullptr) raise(ErrorCode::kCannotMake);
  Curve* line = curveFromKitCurve(model, QvGeLineSeg3d(from->position(), to->position()));
  Edge* edge = model.make<Edge>(static_cast<Entity*>(line), from, to, false);
  return model.make<Coedge>(edge, false);
}

// The spline surface record of a new sum surface of the two curves about the origin over the
// ranges, with no approximation, the closures given and no singularity.
Entity* sumSurface(File& model, std::unique_ptr<CurveDef> first, std::unique_ptr<CurveDef> second,
                   const QvGePoint3d& origin, const QvGeInterval& u, const QvGeInterval& v, bool uClosed) {
  auto* sum = model.makeSubtype<Sum_spl_sur>();
  sum->setCurves(std::move(first), std::move(second), origin);
  sum->setURange(u);
  sum->setVRange(v);
  sum->setProcedural(uClosed ? kClosed : kOpen, kOpen, kNonSingular, kNonSingular);
  Spline* spline = model.make<Spline>();
  spline->definition().setSubtype(sum);
  return spline;
}

// The interval negated and its ends exchanged when reversed.
QvGeInterval turnedRange(const QvGeInterval& range, bool reversed) {
  if (!reversed) return range;
  QvGeInterval turned(range);
  turned.setBounds(-range.upperBound(), -range.lowerBound());
  return turned;
}

// The elliptic arc of the coedge's edge curve (in the curve's own direction).
QvGeEllipArc3d arcOf(Coedge& coedge) {
  QvGeEllipArc3d arc;
  if (!coedge.ellipticArc(0, arc, nullptr)) raise(ErrorCode::kCannotMake);
  return arc;
}

// A cylinder face through the arc looks away from its axis; it is turned round where the
// coedge runs clockwise about the sweep (a hole).
bool cylinderReversed(const QvGeEllipArc3d& arc, const Coedge& coedge, const QvGeVector3d& n) {
  const bool codirectional = arc.normal().isCodirectionalWith(n);
  const bool against = coedge.isForward() != coedge.edge()->isForward();
  return !codirectional != against;
}

Face* addFace(File& model, Face& after, Loop* loop, Entity* surface, bool reversed) {
  Face* face = model.make<Face>(loop, surface);
  face->setReversed(reversed);
  after.insertAfter(face);
  return face;
}

// The side face of a loop of one coedge: a cylinder for an elliptic arc, a sum surface for a
// NURBS curve (with a seam between the caps' vertices).
void singleCoedgeSide(File& model, Face& top, Coedge& o0, Coedge& p0, const QvGeVector3d& n) {
  if (curveKindOf(o0) == kEllipArc3d) {
    Coedge* x = p0.makeSibling(true);
    Coedge* y = o0.makeSibling(true);
    Loop* first = model.make<Loop>(x);
    first->appendLoop(model.make<Loop>(y));
    const QvGeEllipArc3d arc = arcOf(o0);
    addFace(model, top, first, model.make<Cone>(arc), cylinderReversed(arc, *y, n));
    return;
  }
  if (curveKindOf(o0) != kNurbCurve3d) return;
  Coedge* r = p0.makeSibling(true);
  Coedge* q = o0.makeSibling(true);
  Coedge* s1 = straightCoedge(model, o0.edge()->startVertex(), p0.edge()->startVertex());
  Coedge* s2 = s1->makeSibling(true);
  Coedge* ring[] = {r, s2, q, s1};
  Loop* loop = model.make<Loop>(std::span<Coedge* const>(ring));
  const IntcurveDef& bottom = intcurveOf(*o0.edge());
  const bool reversed = (!bottom.isReversed() && o0.edge()->isForward()) != q->isForward();
  auto along = std::make_unique<IntcurveDef>(model, bottom, reversed);
  const QvGeInterval u = turnedRange(QvGeInterval(along->startParam(), along->endParam()), reversed);
  const StraightDef& seam = straightOf(*s1->edge());
  Entity* surface = sumSurface(model, std::move(along), seam.copyInline(model), seam.root(), u,
                               s1->edge()->curveRange(7), true);
  addFace(model, top, loop, surface, false);
  r->buildBoundaryPcurve(2);
  s2->buildBoundaryPcurve(1);
  q->buildBoundaryPcurve(3);
  s1->buildBoundaryPcurve(0);
}

// The side faces of a loop of several coedges, walked in pairs: o backwards on the turned-over
// bottom cap, p forwards on the top cap. Each face's loop runs back along p's edge, down the
// start-side vertical, along o's edge and up the end-side vertical; neighbouring faces share
// their verticals.
void loopSides(File& model, Face& top, Coedge& o0, Coedge& p0, const QvGeVector3d& n) {
  Coedge* previousEnd = nullptr;
  Coedge* firstStart = nullptr;
  Coedge* o = &o0;
  Coedge* p = &p0;
  do {
    if (o == nullptr || p == nullptr || o->edge() == nullptr || p->edge() == nullptr) raise(ErrorCode::kCannotMake);
    Coedge* e = p->makeSibling(true);
    Coedge* f = previousEnd != nullptr ? previousEnd->makeSibling(true) : straightCoedge(model, p->startVertex(), o->endVertex());
    if (firstStart == nullptr) firstStart = f;
    Coedge* g = o->makeSibling(true);
    Coedge* m = o->previous() == &o0 ? firstStart->makeSibling(true) : straightCoedge(model, o->startVertex(), p->endVertex());
    Coedge* ring[] = {e, f, g, m};
    Loop* loop = model.make<Loop>(std::span<Coedge* const>(ring));
    Entity* surface = nullptr;
    bool reversed = false;
    switch (curveKindOf(*o)) {
      case kEllipArc3d: {
        const QvGeEllipArc3d arc = arcOf(*o);
        surface = model.make<Cone>(arc);
        reversed = cylinderReversed(arc, *g, n);
        break;
      }
      case kLineSeg3d: {
        // The plane through p's start, p's end and a bottom corner, in this order: the kit's
        // plane of three points looks along (first - second) x (third - second), outwards.
        const QvGePlane plane(p->startVertex()->position(), p->endVertex()->position(),
                              o->edge()->startVertex()->position());
        surface = model.make<Plane>(plane.pointOnPlane(), plane.normal());
        break;
      }
      case kNurbCurve3d: {
        const IntcurveDef& upper = intcurveOf(*p->edge());
        const bool turned = (!upper.isReversed() && p->edge()->isForward()) != p->isForward();
        std::unique_ptr<StraightDef> down = straightOf(*f->edge()).copyInline(model);
        const QvGePoint3d corner = p->startVertex()->position();
        if (f->edge()->isForward() != f->isForward()) down->setLine(corner, -down->direction());
        surface = sumSurface(model, std::make_unique<IntcurveDef>(model, upper, turned), std::move(down), corner,
                             turnedRange(p->edge()->curveRange(7), !p->isForward()), f->edge()->curveRange(7), false);
        // The surface runs along p and down the vertical: its normal looks into the solid.
        reversed = true;
        break;
      }
      default: break;
    }
    addFace(model, top, loop, surface, reversed);
    for (Coedge* side : ring) side->buildLinePcurve();
    previousEnd = m;
    o = o->previous();
    p = p->next();
  } while (o != &o0);
}

}  // namespace

void qvAcisExtrudeSideFaces(File& model, Face& bottom, Face& top, const QvGeVector3d& direction) {
  Loop* first = bottom.firstLoop();
  Loop* upper = top.firstLoop();
  for (Loop* lower = first; lower != nullptr;) {
    if (upper == nullptr) raise(ErrorCode::kCannotMake);
    Coedge* o0 = lower->startCoedge();
    Coedge* p0 = upper->startCoedge();
    if (o0 == nullptr || p0 == nullptr) raise(ErrorCode::kCannotMake);
    if (lower->isSingleCoedge())
      singleCoedgeSide(model, top, *o0, *p0, direction);
    else
      loopSides(model, top, *o0, *p0, direction);
    lower = lower->next();
    upper = upper->next();
    if (lower == first) break;
  }
}

bool File::extrude(double height, double taper) {
  if (std::abs(taper) > kNoLength || !(std::abs(height) > kNoLength) || !std::isfinite(height)) return false;
  auto* body = dynamic_cast<Body*>(firstBody());
  if (body == nullptr || !body->isPlanarRegion() || body->firstLump() == nullptr) return false;
  // The height comes in drawing units: through the body's transform, its scale divides it.
  QvGeTransform3d placed;
  const bool hasTransform = body->transformMatrix(placed);
  struct Sweep {
    Face* face;
    QvGeVector3d normal;
  };
  std::vector<Sweep> sweeps;
  bool usable = true;
  walkChain(body->firstLump(), [](Lump& lump) { return lump.next(); }, [&](Lump& lump) {
    Face* face = lump.firstShell() != nullptr ? lump.firstShell()->firstFace() : nullptr;
    QvGeVector3d normal;
    if (face == nullptr || !face->planeNormal(&normal) || normal.isZeroWithin()) {
      usable = false;
      return;
    }
    sweeps.push_back({face, normal.unitCopy()});
  });
  if (!usable) return false;
  for (const Sweep& sweep : sweeps) {
    const double scale = hasTransform ? qvTransformTimesVector3d(placed, sweep.normal).length() : 1.0;
    if (!(scale > 0) || !std::isfinite(scale) || !orientProfileLoops(*sweep.face, sweep.normal)) return false;
  }
  for (const Sweep& sweep : sweeps) {
    const double scale = hasTransform ? qvTransformTimesVector3d(placed, sweep.normal).length() : 1.0;
    Face& profile = *sweep.face;
    profile.setDoubleSided(false);
    Face* copy = translatedFaceCopy(&profile, sweep.normal * (height / scale));
    profile.insertAfter(copy);
    if (height > 0) {
      reverseFace(profile);
      qvAcisExtrudeSideFaces(*this, profile, *copy, sweep.normal);
    } else {
      reverseFace(*copy);
      qvAcisExtrudeSideFaces(*this, *copy, profile, sweep.normal);
    }
  }
  rebuildIndexTables();
  return true;
}

}  // namespace ACIS
