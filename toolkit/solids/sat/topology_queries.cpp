// The questions the renderer and the face classification ask of the topology records: where
// a point lies on an edge, a point inside an edge, which way a coedge runs, and the curves
// bounding a face.
#include <functional>
#include <limits>
#include <unordered_set>

#include "toolkit/solids/sat/geometry_records.h"
#include "toolkit/solids/sat/topology_records.h"

namespace {

// Indexed by EdgeClass, so the order must follow the enum's values 0 to 5.
constexpr const char* kEdgeClassNames[] = {"ecOnStartV", "ecOnEndV", "ecOnStartAndEndV",
                                           "ecIn",       "ecOut",    "ecUnknown"};

// The coedge itself must not be null; only its edge may be.
const acis_Curve* curveOf(const acis_CoEdge* coEdge) {
  return coEdge->edge != nullptr ? coEdge->edge->curve : nullptr;
}

}  // namespace

const char* edgeClassName(int edgeClass) {
  return edgeClass >= ecOnStartV && edgeClass <= ecUnknown ? kEdgeClassNames[edgeClass] : "?";
}

int acis_Edge::classifyPoint(const aPoint& p) const {
  // The vertices are tested before the curve, so a point on a vertex gets its class even when the
  // edge has no curve.
  if (startVertex != nullptr && p.equals(startVertex->position())) {
    return endVertex != nullptr && p.equals(endVertex->position()) ? ecOnStartAndEndV : ecOnStartV;
  }
  if (endVertex != nullptr && p.equals(endVertex->position())) return ecOnEndV;
  if (curve == nullptr || !curve->contains(p)) return ecOut;
  // Without two different vertices nothing limits the run, so the whole curve counts as the edge.
  if (startVertex == nullptr || endVertex == nullptr || startVertex == endVertex) return ecIn;
  const double t = curve->getParameterOf(p);
  const double ts = curve->getParameterOf(startVertex->position());
  const double te = curve->getParameterOf(endVertex->position());
  // Only a sense of 0 passes true; reversed, unread and unrecognised senses all pass false.
  return curve->paramInInterval(t, ts, te, sense == 0) ? ecIn : ecOut;
}

bool acis_Edge::innerPoint(aPoint& out) const {
  out = kOrigin;
  if (curve == nullptr) return false;
  const double low = curve->minParam(), high = curve->maxParam();
  // The middle of the curve's own range serves edges that lack two different vertices.
  double t = (low + high) / 2;
  if (startVertex != nullptr && endVertex != nullptr && startVertex != endVertex) {
    const double ts = curve->getParameterOf(startVertex->position());
    const double te = curve->getParameterOf(endVertex->position());
    t = (ts + te) / 2;
    // Across the seam of a closed curve the edge covers ts .. high and low .. te.
    if (curve->isClosed() && ts > te) t = te - low >= high - ts ? (te + low) / 2 : (ts + high) / 2;
  }
  // Evaluated into a local, so out stays at the origin whatever a failed evaluation writes.
  aPoint point;
  if (!curve->getPointAt(t, point)) return false;
  out = point;
  return true;
}

bool acis_Edge::fitPlane(c_Plane& plane) const { return curve != nullptr && curve->fitPlane(plane); }

bool acis_Edge::getPlane(c_Plane& plane) const { return curve != nullptr && curve->getPlane(plane); }

const c_Curve* acis_Edge::glentCurve() const { return curve != nullptr ? curve->glentCurve() : nullptr; }

bool acis_CoEdge::sameSenseAsCurve() const {
  if (edge == nullptr) return false;
  // Two reversals cancel: edge 1 with coedge 1 gives true, edge 0 with coedge 1 gives false.
  return (edge->sense != 0) == (sense != 0);
}

aVector acis_CoEdge::tangentAt(const aPoint& p) const {
  const acis_Curve* curve = curveOf(this);
  if (curve == nullptr) return {};
  const aVector tangent = curve->tangentAt(p);
  // A curve was found, so the edge exists, and a false answer here means opposite senses and not a
  // missing edge.
  return sameSenseAsCurve() ? tangent : -tangent;
}

int acis_CoEdge::classifyPoint(const aPoint& p) const {
  return edge != nullptr ? edge->classifyPoint(p) : ecOut;
}

bool acis_CoEdge::fitPlane(c_Plane& plane) const { return edge != nullptr && edge->fitPlane(plane); }

bool acis_CoEdge::getPlane(c_Plane& plane) const { return edge != nullptr && edge->getPlane(plane); }

const c_Curve* acis_CoEdge::glentCurve() const { return edge != nullptr ? edge->glentCurve() : nullptr; }

bool acis_Loop::isUnbounded() const { return coEdge == nullptr || curveOf(coEdge) == nullptr; }

const c_Surface* acis_Face::glentSurface() const {
  return surface != nullptr ? surface->glentSurface() : nullptr;
}

bool acis_Face::isUnbounded() const {
  // Searches for a bounded loop; an empty chain finds none and so gives true, while
  // hasUnboundedLoop gives false for it.
  return findInChain(loop, [](const acis_Loop* l) { return !l->isUnbounded(); }) == nullptr;
}

bool acis_Face::hasUnboundedLoop() const {
  return findInChain(loop, [](const acis_Loop* l) { return l->isUnbounded(); }) != nullptr;
}

void acis_Face::forEachCurvedCoEdge(const std::function<void(acis_CoEdge*)>& visit) {
  // Starting from 0 keeps repeated walks from adding up. previous lives outside both walks, so a
  // curve that ends one loop and starts the next counts once. Curves A A B A give 3.
  countedCurves = 0;
  const acis_Curve* previous = nullptr;
  forEachInChain(loop, [&](const acis_Loop* l) {
    forEachCoEdgeOfRing(l->coEdge, [&](acis_CoEdge* coEdge) {
      const acis_Curve* curve = curveOf(coEdge);
      if (curve == nullptr) return;
      if (curve != previous) ++countedCurves;
      previous = curve;
      // visit gets only coedges with an edge and a curve; nearestCoEdge relies on this when it
      // uses coEdge->edge untested.
      visit(coEdge);
    });
  });
}

int acis_Face::curveCount() {
  // A face without any curve keeps the count 0 and is therefore walked again at each call.
  if (countedCurves == 0) forEachCurvedCoEdge([](acis_CoEdge*) {});
  return countedCurves;
}

acis_CoEdge* acis_Face::nearestCoEdge(const aPoint& p) {
  acis_CoEdge* nearest = nullptr;
  double nearestDistance = std::numeric_limits<double>::infinity();
  forEachCurvedCoEdge([&](acis_CoEdge* coEdge) {
    aPoint inner;
    // Edges that yield no inner point are passed over, so the result can be null even when there
    // are curves.
    if (!coEdge->edge->innerPoint(inner)) return;
    const double distance = p.distance(inner);
    // The null test admits the first candidate even at an infinite distance; the strict comparison
    // then keeps the earlier of two equals.
    if (nearest == nullptr || distance < nearestDistance) {
      nearest = coEdge;
      nearestDistance = distance;
    }
  });
  return nearest;
}

void forEachCoEdgeOfRing(acis_CoEdge* first, const std::function<void(acis_CoEdge*)>& visit) {
  forEachInChain(first, visit);
}
