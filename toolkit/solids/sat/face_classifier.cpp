/*
 * Decides whether a point lies inside a face by following surface curves through it to the nearest
 * edge crossing. classify chooses where the rays come from, and traceRayCurves tries them until
 * one decides. traceRay cuts a ray with the coedges' curves, updateRayHit keeps the nearest
 * crossing in hit_, and analyzeRayHit reads the answer from the direction in which the ray runs
 * there. traceRay may call traceRayCurves again from other points of a circle, bounded by depth_.
 * The widened tolerances are shared with the geometry code outside the class, so widen and restore
 * must stay paired.
 */
#include "toolkit/solids/sat/face_classifier.h"

#include <cmath>

#include "toolkit/solids/geometry/circle.h"
#include "toolkit/solids/geometry/intersection_result.h"
#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/geometry/surface.h"
#include "toolkit/solids/sat/geometry_records.h"
#include "toolkit/solids/sat/spl_sur_subtype.h"
#include "toolkit/solids/sat/topology_records.h"

namespace {

constexpr double kWidening = 10;
constexpr int kRaysThroughPoint = 7;
// Where a closed ray that crossed nothing is tried again: seven points from this parameter on,
// a seventh of a turn apart.
constexpr double kRetryStart = 0.31231;
constexpr int kRetries = 7;

const acis_spl_sur* rotsurOf(const acis_Face& face) {
  if (!face.surface || !face.surface->isRotSur()) return nullptr;
  const auto* spline = dynamic_cast<const acis_Spline*>(face.surface);
  return spline ? dynamic_cast<const acis_spl_sur*>(spline->splineSurface()) : nullptr;
}

bool isNurbsRay(const c_Curve& ray) {
  return std::string_view(ray.typeName()) == "c_NURBSCurve";
}

}  // namespace

FaceClassifier::FaceClassifier(const acis_Face& face) : face_(face) {}

// Matters when an exception leaves classify between widen and restore; after a normal call
// widened_ is false and nothing happens.
FaceClassifier::~FaceClassifier() { restore(); }

int FaceClassifier::classify(const aPoint& p) {
  if (face_.isUnbounded()) return kFaceInside;
  rotsur_ = rotsurOf(face_);
  // traceRayCurves raises depth_ to 1 before it traces, so a limit of 1 rules out retries from
  // other ray points and a limit of 2 allows one level of them.
  maxDepth_ = rotsur_ ? 1 : 2;
  surface_ = face_.glentSurface();
  if (!surface_ && !rotsur_) return kFaceUndetermined;
  depth_ = 0;
  widen();
  const int answer = traceRayCurves(p);
  restore();
  return answer;
}

int FaceClassifier::traceRayCurves(const aPoint& p) {
  ++depth_;
  CurveList rays;
  // An ordinary surface takes precedence; a revolution without one offers a single ray, its
  // parallel through p.
  if (surface_) {
    surface_->curvesThrough(p, rays, kRaysThroughPoint);
  } else if (rotsur_) {
    if (auto parallel = rotsur_->parallelThrough(p)) rays.push_back(std::move(parallel));
  }
  int answer = kFaceUndetermined;
  for (const auto& ray : rays) {
    if (answer != kFaceUndetermined) break;
    if (!ray) continue;
    // Crossings are ranked by their distance from this parameter. p is looked up on a NURBS ray
    // and taken to sit at 0 on other curves.
    rayStartParam_ = isNurbsRay(*ray) ? ray->getParameterOf(p) : 0;
    answer = traceRay(p, *ray);
  }
  --depth_;
  return answer;
}

int FaceClassifier::traceRay(const aPoint& p, const c_Curve& ray) {
  // Sets first again and drops the coedges of the previous ray; the parameter and point carried
  // over are not read while first is true.
  hit_ = RayHit{hit_.rayParam, hit_.point};
  int answer = kFaceUndetermined;
  findInChain(face_.loop, [&](acis_Loop* loop) {
    forEachCoEdgeOfRing(loop->coEdge, [&](acis_CoEdge* coedge) {
      if (answer != kFaceUndetermined || !coedge->edge) return;
      const acis_Edge& edge = *coedge->edge;
      // An edge without a curve can't be crossed by a ray. If it starts and ends at one vertex it
      // still counts as boundary for a p at that vertex.
      if (!edge.curve) {
        if (edge.startVertex && edge.startVertex == edge.endVertex &&
            p.equals(edge.startVertex->position())) {
          answer = kFaceInside;
        }
        return;
      }
      if (const c_Curve* curve = edge.glentCurve()) {
        answer = intersectRayWithCoEdge(p, ray, *curve, *coedge);
      }
    });
    return answer != kFaceUndetermined;
  });
  if (answer != kFaceUndetermined) return answer;
  if (!hit_.first) return analyzeRayHit(ray);
  if (depth_ >= maxDepth_ || std::string_view(ray.typeName()) != "c_Circle") return kFaceUndetermined;
  // The whole closed ray lies on one side of the boundary: other points of it are tried.
  double t = kRetryStart;
  for (int k = 0; k < kRetries; ++k, t += kSolidTwoPi / kRetries) {
    aPoint q;
    ray.getPointAt(t, q);
    // The nested trace overwrites hit_ and rayStartParam_, which loses nothing because this ray
    // has no hit to keep. An answer for q holds for p too, since no boundary was crossed between
    // them.
    answer = traceRayCurves(q);
    if (answer != kFaceUndetermined) return answer;
  }
  return kFaceUndetermined;
}

int FaceClassifier::intersectRayWithCoEdge(const aPoint& p, const c_Curve& ray, const c_Curve& edgeCurve,
                                           const acis_CoEdge& coedge) {
  const c_IntersectionResult crossings(ray, edgeCurve);
  if (crossings.getStatus() != kIntersectionFound) return kFaceUndetermined;
  // The crossings were computed with widened tolerances, but their place on the coedge is judged
  // with the caller's own. Each way out below has to widen again, because the rest of the trace
  // expects the widened state.
  restore();
  for (int i = 0; i < crossings.getNumIntersections(); ++i) {
    const c_IntersectionItem item(crossings, i);
    aPoint at;
    if (item.getItemKind() == c_IntersectionItem::kPoint && item.getPoint(at)) {
      // The crossing is snapped to each curve separately: onEdge is classified against the coedge,
      // onRay gives the ray parameter.
      aPoint onEdge = at;
      edgeCurve.snapToCurve(onEdge);
      const int edgeClass = coedge.classifyPoint(onEdge);
      // This range test relies on the numeric order of the ec constants, so renumbering them
      // changes which hits are kept.
      if (edgeClass >= ecOnStartV && edgeClass <= ecIn) {
        aPoint onRay = at;
        ray.snapToCurve(onRay);
        updateRayHit(ray, onRay, edgeClass, coedge);
      }
    } else if (item.getItemKind() == c_IntersectionItem::kCoincident && coedge.classifyPoint(p) != ecOut) {
      // The ray runs along the edge's curve and p is on the coedge, so p is on the boundary, which
      // counts as inside.
      widen();
      return kFaceInside;
    }
  }
  widen();
  return kFaceUndetermined;
}

void FaceClassifier::updateRayHit(const c_Curve& ray, const aPoint& hit, int edgeClass,
                                  const acis_CoEdge& coedge) {
  const double t = ray.getParameterOf(hit);
  if (hit_.first) {
    hit_ = RayHit{t, hit, {&coedge, nullptr}, {edgeClass, ecUnknown}, false};
    return;
  }
  // A second coedge at the recorded point is kept if it starts where the first ends, or the
  // reverse, or if both share one edge; otherwise the first record stands unchanged.
  if (hit.equals(hit_.point)) {
    const int recorded = hit_.edgeClass[0];
    if ((edgeClass == ecOnStartV && recorded == ecOnEndV) || (edgeClass == ecOnEndV && recorded == ecOnStartV) ||
        coedge.edge == hit_.coedge[0]->edge) {
      hit_.coedge[1] = &coedge;
      hit_.edgeClass[1] = edgeClass;
    }
    return;
  }
  // The nearest crossing is the one nearest the point along the ray: a ray through the point
  // at a parameter other than 0 (a NURBS iso-curve) measures from that parameter.
  if (std::fabs(t - rayStartParam_) < std::fabs(hit_.rayParam - rayStartParam_))
    hit_ = RayHit{t, hit, {&coedge, nullptr}, {edgeClass, ecUnknown}, false};
}

int FaceClassifier::analyzeRayHit(const c_Curve& ray) const {
  const acis_CoEdge* c0 = hit_.coedge[0];
  const acis_CoEdge* c1 = hit_.coedge[1];
  // A seam met by both its coedges: the face lies on both sides of the hit.
  if (c1 && c0->edge == c1->edge) return kFaceInside;
  const auto answerFor = [](int crossing) { return crossing == 0 ? kFaceOutside : kFaceInside; };
  const int c0Class = hit_.edgeClass[0];
  // A hit within an edge, or at the vertex of a closed one, is decided by that coedge alone.
  if (c0Class == ecIn || c0Class == ecOnStartAndEndV) {
    const int crossing = analyzeEdgeCrossing(ray, hit_.point, hit_.rayParam, *c0);
    return crossing == 2 ? kFaceUndetermined : answerFor(crossing);
  }
  // At a vertex the other coedge meeting there must give the same crossing: it is next at the end
  // vertex and previous at the start vertex, with the second recorded coedge as substitute when
  // that link is null.
  const acis_CoEdge* neighbour = c0Class == ecOnEndV ? c0->next : c0->previous;
  if (!neighbour) neighbour = c1;
  if (!neighbour) return kFaceUndetermined;
  const int here = analyzeEdgeCrossing(ray, hit_.point, hit_.rayParam, *c0);
  const int there = analyzeEdgeCrossing(ray, hit_.point, hit_.rayParam, *neighbour);
  if (here == 2 || there == 2 || here != there) return kFaceUndetermined;
  return answerFor(here);
}

// The cross product of normal and coedge tangent points to the face's side of the edge. With n =
// (0, 0, 1), tangent (1, 0, 0) and d = (0, 1, 0) it is (0, 1, 0), so x = 1 and the answer is 0:
// the ray enters the face, and p was outside.
int FaceClassifier::analyzeEdgeCrossing(const c_Curve& ray, const aPoint& hit, double rayParam,
                                        const acis_CoEdge& coedge) const {
  const aVector n = faceNormal(face_, hit);
  aVector d = ray.tangentAt(hit);
  // A hit before the start parameter is reached by travelling against the curve's direction.
  if (rayParam < rayStartParam_) d = -1.0 * d;
  const double x = dot(cross(n, coedge.tangentAt(hit)), d);
  // Nearly parallel directions decide nothing, and the negated comparison sends a NaN the same
  // way. The distance tolerance is the widened one here.
  if (!(std::fabs(x) >= solidTolerances().distance)) return 2;
  return x > 0 ? 0 : 1;
}

// The guard keeps a second call from saving values that are already widened, which restore would
// then put back as the originals.
void FaceClassifier::widen() {
  if (widened_) return;
  SolidTolerances& tolerances = solidTolerances();
  savedPoint_ = pointTolerance();
  setPointTolerance(kWidening * savedPoint_);
  savedDistance_ = tolerances.distance;
  savedDistanceSquared_ = tolerances.distanceSquared;
  tolerances.distance *= kWidening;
  tolerances.distanceSquared *= kWidening;
  widened_ = true;
}

void FaceClassifier::restore() {
  if (!widened_) return;
  SolidTolerances& tolerances = solidTolerances();
  setPointTolerance(savedPoint_);
  tolerances.distance = savedDistance_;
  tolerances.distanceSquared = savedDistanceSquared_;
  widened_ = false;
}

int classifyFacePoint(const acis_Face& face, const aPoint& p) {
  return FaceClassifier(face).classify(p);
}

int classifyFacePointByNearestEdge(acis_Face& face, const aPoint& p) {
  face.nearestCoEdge(p);
  return kFaceOutside;
}

aVector faceNormal(const acis_Face& face, const aPoint& p) {
  if (!face.surface) return {};
  const acis_spl_sur* rotsur = rotsurOf(face);
  const aVector n = rotsur ? rotsur->normalAt(p) : face.surface->normalAt(p);
  return face.sense == 1 ? -1.0 * n : n;
}
