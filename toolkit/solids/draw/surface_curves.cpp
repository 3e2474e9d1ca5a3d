/*
 * Makes the isolines and silhouettes of one face, cuts them where the face's edges cross them and
 * sends the pieces between cuts to the device. The calls run in the order build, partition once
 * per coedge, draw. build fills curves_ and a parallel list of records that point into it,
 * partition adds nodes sorted by curve parameter, and draw takes the nodes two at a time as the
 * ends of a piece, then empties both lists. Conics and curves on surfaces of revolution that have
 * no cuts are drawn whole or dropped by classifying sample points against the face.
 */
#include "toolkit/solids/draw/surface_curves.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "toolkit/solids/draw/gl_device.h"
#include "toolkit/solids/draw/gl_renderer.h"
#include "toolkit/solids/geometry/circle.h"
#include "toolkit/solids/geometry/cone.h"
#include "toolkit/solids/geometry/ellipse.h"
#include "toolkit/solids/geometry/intersection_result.h"
#include "toolkit/solids/geometry/nurbs_conic_arc.h"
#include "toolkit/solids/geometry/nurbs_curve.h"
#include "toolkit/solids/geometry/nurbs_surface.h"
#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/geometry/torus.h"
#include "toolkit/solids/sat/face_classifier.h"
#include "toolkit/solids/sat/geometry_records.h"
#include "toolkit/solids/sat/spl_sur_subtype.h"
#include "toolkit/solids/sat/topology_records.h"

namespace {

// Points a piece of a curve without a conic or NURBS drawing of its own is sampled with.
constexpr int kPiecePoints = 100;
// Where the whole-curve tests of conics and surfaces of revolution look first and how far on.
constexpr double kConicTestStart = 0.1324;
constexpr int kConicTests = 3;
constexpr double kRevolutionTestStart = 0.213, kRevolutionTestStep = 0.31;
// At most this many isolines per direction, whatever the request asks: a runaway count would
// otherwise make curves without bound before a single vertex is drawn.
constexpr int kMaxIsolines = 1000;
// Cones flatter than this get no apex cut.
constexpr double kApexHalfAngle = 0.02;

bool isType(const char* name, const char* expected) { return std::strcmp(name, expected) == 0; }
bool isLine(const c_Curve& c) { return isType(c.typeName(), "c_Line"); }
bool isConic(const c_Curve& c) { return isType(c.typeName(), "c_Circle") || isType(c.typeName(), "c_Ellipse"); }
// The name test alone would miss classes derived from c_NURBSCurve, so the cast accepts those too.
bool isNurbs(const c_Curve& c) { return isType(c.typeName(), "c_NURBSCurve") || dynamic_cast<const c_NURBSCurve*>(&c); }

// The curve as a NURBS curve: itself, or a conic's rational quadratic arc over 0 .. 2 pi
// (made into holder); null for other curves.
const c_NURBSCurve* nurbsForm(const c_Curve& curve, std::unique_ptr<c_NURBSCurve>& holder) {
  // The result is borrowed from curve or from holder, so the caller keeps both alive while using
  // it. Here holder stays empty.
  if (const auto* nurbs = dynamic_cast<const c_NURBSCurve*>(&curve)) return nurbs;
  if (const auto* circle = dynamic_cast<const c_Circle*>(&curve)) {
    holder = std::make_unique<c_NURBSConicArc>(*circle, 0, kSolidTwoPi);
  } else if (const auto* ellipse = dynamic_cast<const c_Ellipse*>(&curve)) {
    holder = std::make_unique<c_NURBSConicArc>(*ellipse, 0, kSolidTwoPi);
  }
  return holder.get();
}

// An edge class at which a crossing counts for the coedge.
bool countsForCoEdge(int edgeClass, const acis_CoEdge& coedge) {
  // Where two coedges meet, the crossing is seen at the end of one and at the start of the next.
  // Counting the start alone keeps it to one cut. A coedge that is its own next has no follower to
  // count its end, so there the end counts too.
  return edgeClass == ecOnStartV || edgeClass == ecOnStartAndEndV || edgeClass == ecIn ||
         (edgeClass == ecOnEndV && coedge.next == &coedge);
}

// Compares edges, not coedges, so the two coedges of one edge match. A null coedge, as given for
// spindle points, the cone's origin and curve ends, matches nothing, not even another null.
bool sameEdge(const acis_CoEdge* a, const acis_CoEdge* b) {
  return a != nullptr && b != nullptr && a->edge != nullptr && a->edge == b->edge;
}

}  // namespace

SurfaceCurves::SurfaceCurves(GL_Renderer& renderer, GL_Device& device, const GlRenderOptions& options)
    : renderer_(renderer), device_(device), options_(options) {}

// Starts from a blank kind so that nothing of the previous face survives. The library's surface
// decides by its type name; the spline record is consulted only when there is none, and then
// surface stays null, which also means no silhouettes.
void SurfaceCurves::characterize(const acis_Face& face) {
  kind_ = SurfaceKind{};
  kind_.surface = face.glentSurface();
  if (const c_Surface* s = kind_.surface) {
    const char* name = s->typeName();
    kind_.axisSurface = isType(name, "c_Cone") || isType(name, "c_Cylinder") || isType(name, "c_EllCone") ||
                        isType(name, "c_EllCylinder");
    kind_.sphere = isType(name, "c_Sphere");
    kind_.torus = isType(name, "c_Torus");
    if (isType(name, "c_Cone") || isType(name, "c_EllCone")) {
      // If the cast fails, coneHalfAngle stays 0. drawRecord asks for more than 0.02 before it
      // uses the cone, so it does not reach a null one.
      kind_.cone = dynamic_cast<const c_EllCone*>(s);
      if (kind_.cone) kind_.coneHalfAngle = kind_.cone->getHalfAngle();
    }
    if (isType(name, "c_NURBSSurface")) {
      kind_.nurbs = true;
      kind_.nurbsSurface = dynamic_cast<const c_NURBSSurface*>(s);
    }
    return;
  }
  const auto* spline = dynamic_cast<const acis_Spline*>(face.surface);
  if (!spline) return;
  if (const auto* subtype = dynamic_cast<const acis_spl_sur*>(spline->splineSurface())) {
    if (subtype->isRotSur()) {
      kind_.revolution = true;
      kind_.rotsur = subtype;
    } else if (subtype->nurbsSurface()) {
      kind_.nurbs = true;
      kind_.nurbsSurface = subtype->nurbsSurface();
    }
  }
}

// face_ is set before makeCurves because the spindle points are classified against it.
// pointsAdded_ is cleared at the end of draw, not here, so each build needs its draw.
void SurfaceCurves::build(acis_Face* face, const aVector& view) {
  face_ = face;
  curves_.clear();
  records_.clear();
  spindlePoints_.clear();
  spindle_ = false;
  isolineCount_ = 0;
  characterize(*face);
  makeCurves(view);
}

void SurfaceCurves::makeCurves(const aVector& view) {
  const auto bounded = [](int count) { return std::min(count, kMaxIsolines); };
  bool rulings = false;
  if (kind_.axisSurface) {
    kind_.surface->generateIsoCurves(bounded(options_.coneIsolines), curves_);
    rulings = true;
  } else if (kind_.sphere) {
    kind_.surface->generateIsoCurves(bounded(options_.sphereIsolines), curves_);
  } else if (kind_.torus) {
    const auto* torus = dynamic_cast<const c_Torus*>(kind_.surface);
    torus->generateIsoCurves(bounded(options_.torusIsolines), curves_);
    const double limit = torus->thetaLimit();
    if (std::fabs(limit - kSolidPi) > solidTolerances().angle) {
      // A spindle: the meridians end where the tube meets the axis.
      const double h = torus->getMinorRadius() * std::sin(limit);
      // The two candidates lie on the axis at height h on either side of the centre: a minor
      // radius of 2 and a limit of 2 pi / 3 give h = 2 * 0.866 = 1.73. Those not classified as
      // inside the face make no cut.
      for (double side : {1.0, -1.0}) {
        const aPoint p = torus->getCentre() + side * h * torus->getAxis();
        if (classify(p) == kFaceInside) spindlePoints_.push_back(p);
      }
      spindle_ = true;
      spindleLimit_ = limit;
    }
  } else if (kind_.nurbs && kind_.nurbsSurface) {
    kind_.nurbsSurface->generateIsoCurves(bounded(options_.splineIsolines), curves_);
  } else if (kind_.revolution && options_.rotsurIsolines > 0) {
    kind_.rotsur->isolines(bounded(options_.rotsurIsolines), curves_);
  }
  // Nulls go before the count is taken: isolineCount_ is the index of the first silhouette, where
  // draw changes colour. Silhouettes are appended behind it, so the second erase cannot shift it.
  std::erase(curves_, nullptr);
  isolineCount_ = static_cast<int>(curves_.size());
  if (options_.drawSilhouettes && kind_.surface) kind_.surface->silhouetteCurves(view, curves_);
  std::erase(curves_, nullptr);
  records_.resize(curves_.size());
  for (size_t k = 0; k < curves_.size(); ++k) {
    GL_SurfaceCurve& record = records_[k];
    record.curve = curves_[k].get();
    record.isConic = isConic(*record.curve);
    record.drawWhole = !rulings;
    // Silhouettes on a cone or cylinder get the same flags as its isolines, which lets draw read
    // them from the first record for the whole face.
    record.rulings = rulings;
    // The points go in before periodic is set: addPoint drops parameters beyond the period, and
    // these lie at the limit itself, where rounding could push them over.
    if (spindle_ && k % 2 == 1) {
      for (const aPoint& p : spindlePoints_) addAt(record, p, nullptr);
      record.periodic = true;
      record.period = spindleLimit_;
    }
  }
}

void SurfaceCurves::partition(const c_Surface* adjacent, const acis_CoEdge* coedge) {
  const c_Curve* e = coedge ? coedge->glentCurve() : nullptr;
  if (!e) return;
  for (GL_SurfaceCurve& k : records_) {
    const c_Curve& f = *k.curve;
    const bool eLineOrConic = isLine(*e) || isConic(*e), fLineOrConic = isLine(f) || isConic(f);
    // Curve against curve is used directly when either is a line, when both are conics, or when a
    // conic meets a NURBS curve. Two NURBS curves, or a curve of another type, go on to the
    // branches below.
    if (isLine(*e) || isLine(f) || (isNurbs(*e) && fLineOrConic) || (eLineOrConic && (isNurbs(f) || fLineOrConic))) {
      addCrossings(k, c_IntersectionResult(f, *e), *coedge, *e);
    } else if (!adjacent || !(isType(adjacent->typeName(), "c_Plane") || isType(adjacent->typeName(), "c_Sphere"))) {
      // The holders own any arcs made from conics and must outlive the intersection. A curve with
      // no NURBS form gets no cut from this coedge.
      std::unique_ptr<c_NURBSCurve> eHolder, fHolder;
      const c_NURBSCurve* eNurbs = nurbsForm(*e, eHolder);
      const c_NURBSCurve* fNurbs = nurbsForm(f, fHolder);
      if (eNurbs && fNurbs) addCrossings(k, c_IntersectionResult(*fNurbs, *eNurbs), *coedge, *e);
    } else {
      // The edge lies on the adjacent plane or sphere, so cutting the curve with that surface
      // finds its crossings. It can also find points away from the edge, which addCrossings drops
      // by classifying them on the coedge.
      addCrossings(k, c_IntersectionResult(f, *adjacent), *coedge, *e);
    }
  }
}

void SurfaceCurves::addCrossings(GL_SurfaceCurve& k, const c_IntersectionResult& result, const acis_CoEdge& coedge,
                                 const c_Curve& edgeCurve) {
  if (result.getStatus() != kIntersectionFound) return;
  for (int i = 0; i < result.getNumIntersections(); ++i) {
    const c_IntersectionItem item(result, i);
    aPoint p;
    if (item.getItemKind() == c_IntersectionItem::kPoint && item.getPoint(p)) {
      if (countsForCoEdge(coedge.classifyPoint(p), coedge)) addAt(k, p, &coedge);
    } else if (item.getItemKind() == c_IntersectionItem::kCoincident && edgeCurve.isEqualTo(*k.curve)) {
      addOverlap(k, coedge);
    }
  }
}

void SurfaceCurves::addAt(GL_SurfaceCurve& k, const aPoint& p, const acis_CoEdge* coedge) {
  addPoint(k, p, k.curve->getParameterOf(p), coedge);
}

void SurfaceCurves::addPoint(GL_SurfaceCurve& k, const aPoint& p, double t, const acis_CoEdge* coedge) {
  // A NaN would fail the distance comparison below and so pass for a match with the first node.
  if (!std::isfinite(t) || (k.periodic && (t < -k.period || t > k.period))) return;
  const double tolerance = solidTolerances().angle;
  for (auto node = k.nodes.begin(); node != k.nodes.end(); ++node) {
    // An overlap has two parameters, its ends: a crossing at either is the overlap's.
    const bool overlap = node->kind == GL_PartitionPoint::kOverlap;
    if (std::fabs(node->firstParam - t) >= tolerance && !(overlap && std::fabs(node->secondParam - t) < tolerance))
      continue;
    if (overlap) return;
    // A second hit of the same edge at the same parameter cancels the first. An edge the face uses
    // with both its coedges, such as a seam, thus leaves no cut. A hit from a different edge falls
    // through and is inserted beside the existing node, so both stay.
    if (sameEdge(node->coedge, coedge)) {
      k.nodes.erase(node);
      return;
    }
    break;
  }
  // Keeps the list ascending, which the pairing in walkPairs relies on. A node with an equal
  // parameter goes in front of the one already there.
  const auto before = std::find_if(k.nodes.begin(), k.nodes.end(),
                                   [t](const GL_PartitionPoint& n) { return n.firstParam >= t; });
  k.nodes.insert(before, GL_PartitionPoint{GL_PartitionPoint::kPoint, p, p, t, t, coedge});
  ++k.insertions;
  pointsAdded_ = true;
}

void SurfaceCurves::addOverlap(GL_SurfaceCurve& k, const acis_CoEdge& coedge) {
  const acis_Edge* edge = coedge.edge;
  if (!edge || !edge->startVertex || !edge->endVertex) return;
  aPoint p = edge->startVertex->position(), q = edge->endVertex->position();
  double s = k.curve->getParameterOf(p), e = k.curve->getParameterOf(q);
  // The points are swapped with the parameters so that first stays the lower end of the overlap.
  if (e < s) {
    std::swap(s, e);
    std::swap(p, q);
  }
  const double tolerance = solidTolerances().angle;
  // Crossings already recorded at either end, typically by the neighbouring edges at the shared
  // vertices, give way to the overlap. addPoint covers the opposite order by ignoring crossings
  // that arrive later, so the order of the coedges does not matter.
  for (double t : {s, e}) {
    const auto near = std::find_if(k.nodes.begin(), k.nodes.end(), [&](const GL_PartitionPoint& n) {
      return std::fabs(n.firstParam - t) < tolerance;
    });
    if (near != k.nodes.end()) k.nodes.erase(near);
  }
  const auto before = std::find_if(k.nodes.begin(), k.nodes.end(),
                                   [s](const GL_PartitionPoint& n) { return n.firstParam >= s; });
  k.nodes.insert(before, GL_PartitionPoint{GL_PartitionPoint::kOverlap, p, q, s, e, &coedge});
  ++k.insertions;
  pointsAdded_ = true;
}

int SurfaceCurves::classify(const aPoint& p) const {
  return face_ ? classifyFacePoint(*face_, p) : kFaceUndetermined;
}

void SurfaceCurves::draw(int attributeDepth) {
  // Rulings are drawn solely between cuts, so without any added point there is nothing to send.
  // Other curves may still be drawn whole.
  const bool anything = !records_.empty() && (pointsAdded_ || records_.front().drawWhole);
  if (anything) {
    const bool segments = records_.front().rulings;
    // All rulings share this one primitive, to which drawPiece adds two vertices per piece. Conics
    // and sampled curves are not sent through it.
    if (segments) device_.begin(kGlSegments);
    if (isolineCount_ > 0 && attributeDepth == 0) {
      const auto& c = options_.isolineColour;
      device_.color3f(c[0], c[1], c[2]);
    }
    for (size_t k = 0; k < records_.size() && !device_.exhausted(); ++k) {
      if (static_cast<int>(k) == isolineCount_ && attributeDepth == 0) {
        const auto& c = options_.silhouetteColour;
        device_.color3f(c[0], c[1], c[2]);
      }
      drawRecord(records_[k], static_cast<int>(k));
    }
    if (segments) device_.end();
    if (attributeDepth == 0) {
      const auto& c = options_.drawingColour;
      device_.color3f(c[0], c[1], c[2]);
    }
  }
  // Runs even when nothing was drawn, so the next face starts with no points added. The records go
  // before the curves they point into.
  pointsAdded_ = false;
  records_.clear();
  curves_.clear();
  isolineCount_ = 0;
  face_ = nullptr;
}

// Brings the nodes into an order and number that walkPairs can pair, or decides the curve as a
// whole and returns. What has to be added depends on the curve's type.
void SurfaceCurves::drawRecord(GL_SurfaceCurve& k, int index) {
  const c_Curve& f = *k.curve;
  auto& nodes = k.nodes;
  bool hasHeld = false;
  GL_PartitionPoint held;
  if (k.isConic) {
    // The conic runs along an edge here, so it is left out altogether.
    if (nodes.size() == 1 && nodes.front().kind == GL_PartitionPoint::kOverlap) {
      nodes.clear();
      return;
    }
    // A single cut cannot bound an arc of a closed curve, so it is discarded and the conic is
    // decided as a whole.
    if (nodes.size() < 2) {
      drawWholeConic(k);
      nodes.clear();
      return;
    }
    const GL_PartitionPoint& first = nodes.front();
    // A closed conic may start its parameter range inside the face, and then its first cut is
    // where it leaves. The normal crossed with the coedge's tangent points into the face, so a
    // negative product with the curve's direction means leaving. That node is held back to close
    // the last piece: cuts at 1, 2, 3 and 4 then pair as 2 to 3 and 4 to 1. A periodic curve is an
    // open range and keeps its order.
    if (!k.periodic && first.coedge) {
      const aVector t = first.coedge->tangentAt(first.first);
      aPoint onCurve;
      f.getPointAt(first.firstParam, onCurve);
      const aVector d = f.tangentAt(onCurve);
      const acis_Face* owner = first.coedge->loop ? first.coedge->loop->face : nullptr;
      const aVector n = owner ? faceNormal(*owner, first.first) : cross(d, t);
      if (dot(cross(n, t), d) < 0) {
        held = first;
        hasHeld = true;
        nodes.pop_front();
      }
    }
  } else if (k.rulings) {
    // An odd number of cuts leaves a ruling with one end open. On a face with an unbounded loop
    // that end is the apex, which is added as the missing cut.
    if (kind_.coneHalfAngle > kApexHalfAngle && isLine(f) && k.insertions % 2 == 1 && face_->hasUnboundedLoop()) {
      addAt(k, kind_.cone->getOrigin(), nullptr);
    }
  } else if (isNurbs(f)) {
    if (nodes.empty()) {
      drawWholeNurbs(k, index);
      return;
    }
    // With an odd number of insertions one end of the curve has to serve as a cut, or the last
    // node would find no partner.
    if (k.insertions % 2 == 1) addNurbsEnd(k);
  } else if (kind_.revolution && nodes.empty()) {
    drawWholeMeridian(f);
    return;
  }
  walkPairs(k, nodes, hasHeld, held);
}

void SurfaceCurves::walkPairs(GL_SurfaceCurve& k, std::list<GL_PartitionPoint>& nodes, bool hasHeld,
                              const GL_PartitionPoint& held) {
  while (!nodes.empty() && !device_.exhausted()) {
    const GL_PartitionPoint a = nodes.front();
    nodes.pop_front();
    GL_PartitionPoint b;
    if (!nodes.empty()) {
      b = nodes.front();
      nodes.pop_front();
    } else if (hasHeld) {
      b = held;
      hasHeld = false;
    } else {
      break;  // a lone node ends the walk
    }
    drawPiece(k, a, b);
    // The held node is left over when the others pair up evenly. With three cuts and the first
    // held, 2 to 3 is drawn, then the held one comes out alone and ends the walk.
    if (k.isConic && nodes.empty() && hasHeld) {
      nodes.push_back(held);
      hasHeld = false;
    }
  }
  nodes.clear();
}

void SurfaceCurves::drawPiece(const GL_SurfaceCurve& k, const GL_PartitionPoint& a, const GL_PartitionPoint& b) {
  if (k.isConic) {
    // From the far end of a to the near end of b, so a stretch along an edge is not drawn again:
    // an overlap from 0.5 to 1.5 followed by a cut at 2 gives 1.5 to 2.
    drawConic(*k.curve, a.secondParam, b.firstParam);
  } else if (k.rulings) {
    device_.vertex(a.second.x, a.second.y, a.second.z);
    device_.vertex(b.first.x, b.first.y, b.first.z);
  } else {
    drawSamples(*k.curve, a.secondParam, b.firstParam, true);
  }
}

void SurfaceCurves::drawWholeConic(GL_SurfaceCurve& k) {
  const double start = k.periodic ? -k.period : 0;
  const double length = k.periodic ? 2 * k.period : kSolidTwoPi;
  double t = start + kConicTestStart * length;
  int answer = kFaceUndetermined;
  for (int i = 0; i < kConicTests && answer == kFaceUndetermined; ++i, t += length / 3) {
    if (t > start + length) t -= length;
    aPoint p;
    k.curve->getPointAt(t, p);
    answer = classify(p);
  }
  // The nearest edge is asked only after all three tests stayed undetermined.
  if (answer == kFaceUndetermined && face_) {
    aPoint p;
    k.curve->getPointAt(t, p);
    answer = classifyFacePointByNearestEdge(*face_, p);
  }
  if (answer != kFaceInside) return;
  // On a torus, a bounded face also needs the circle's centre within the point box; otherwise the
  // circle is dropped although a test found it inside.
  if (kind_.torus && face_ && !face_->isUnbounded()) {
    const auto* conic = dynamic_cast<const c_Conic*>(k.curve);
    if (conic && !copyPointBox().contains(conic->getCentre())) return;
  }
  drawConic(*k.curve, start, start + length);
}

void SurfaceCurves::drawConic(const c_Curve& conic, double start, double end) {
  // The device takes ellipses, so a circle is converted first. Any other curve type draws nothing.
  if (const auto* circle = dynamic_cast<const c_Circle*>(&conic)) {
    device_.drawCurve(c_Ellipse(*circle), start, end, renderer_);
  } else if (const auto* ellipse = dynamic_cast<const c_Ellipse*>(&conic)) {
    device_.drawCurve(*ellipse, start, end, renderer_);
  }
}

bool SurfaceCurves::revolutionCurveInside(const c_Curve& curve, double lo, double hi) const {
  // For a range of 0 to 1 the tests fall at 0.213, 0.523 and 0.833. An empty range runs no test
  // and answers false.
  for (double t = lo + kRevolutionTestStart * (hi - lo); t < hi; t += kRevolutionTestStep * (hi - lo)) {
    aPoint p;
    curve.getPointAt(t, p);
    const int answer = classify(p);
    if (answer == kFaceInside || answer == kFaceOutside) return answer == kFaceInside;
  }
  return false;
}

void SurfaceCurves::drawWholeMeridian(const c_Curve& meridian) {
  const acis_Curve* profile = kind_.rotsur ? kind_.rotsur->profile.get() : nullptr;
  if (!profile) return;
  const double lo = profile->minParam(), hi = profile->maxParam();
  // The profile's range stands in for the meridian's own. An unbounded one has no ends to draw
  // between or to place tests in.
  if (!std::isfinite(lo) || !std::isfinite(hi) || !revolutionCurveInside(meridian, lo, hi)) return;
  if (isLine(meridian)) {
    aPoint a, b;
    meridian.getPointAt(lo, a);
    meridian.getPointAt(hi, b);
    device_.begin(kGlLineStrip);
    device_.vertex(a.x, a.y, a.z);
    device_.vertex(b.x, b.y, b.z);
    device_.end();
  } else {
    drawSamples(meridian, lo, hi, false);
  }
}

void SurfaceCurves::drawWholeNurbs(const GL_SurfaceCurve& k, int index) {
  // The cast is unchecked: callers must have passed isNurbs first.
  const auto& curve = static_cast<const c_NURBSCurve&>(*k.curve);
  double lo = curve.minParam(), hi = curve.maxParam();
  if (kind_.revolution) {
    if (revolutionCurveInside(curve, lo, hi)) device_.drawNURBSCurve(curve, renderer_);
    return;
  }
  const acis_Surface* record = face_ ? face_->surface : nullptr;
  if (!record) {
    device_.drawNURBSCurve(curve, renderer_);
    return;
  }
  // The first splineIsolines curves are limited by the u range and the rest by the v range: with 4
  // asked for, curves 0 to 3 use u and curve 4 onwards uses v.
  const acis_Interval& range = index < options_.splineIsolines ? record->uRange : record->vRange;
  double bound = 0;
  bool clamped = false;
  // The face's range can only narrow the curve: 0 to 1 with a low bound of 0.2 and no high bound
  // becomes 0.2 to 1. A narrowed curve is sampled, because drawNURBSCurve is given no range.
  if (range.getLow(bound) && bound > lo) lo = bound, clamped = true;
  if (range.getHigh(bound) && bound < hi) hi = bound, clamped = true;
  if (clamped) drawSamples(curve, lo, hi, false);
  else device_.drawNURBSCurve(curve, renderer_);
}

void SurfaceCurves::addNurbsEnd(GL_SurfaceCurve& k) {
  const auto& curve = static_cast<const c_NURBSCurve&>(*k.curve);
  const double lo = curve.minParam(), hi = curve.maxParam();
  const auto addEnd = [&](double t) {
    aPoint p;
    curve.getPointAt(t, p);
    addPoint(k, p, t, nullptr);
  };
  const auto byNodes = [&] {
    // Picks the end with the wider gap to its nearest cut. On a curve from 0 to 10 with cuts at 2,
    // 3 and 5 the gaps are 2 and 5, so 10 is added. Needs at least one node.
    addEnd(hi - k.nodes.back().firstParam >= k.nodes.front().firstParam - lo ? hi : lo);
  };
  if (k.nodes.size() != 1) return byNodes();
  const double t = k.nodes.front().firstParam, tolerance = solidTolerances().angle;
  // A cut at one end of the curve already serves as that end, so the piece must run to the other.
  if (std::fabs(t - lo) < tolerance) return addEnd(hi);
  if (std::fabs(t - hi) < tolerance) return addEnd(lo);
  // The middle of the longer side tells which side is in the face. For 0 to 10 cut at 3 the point
  // at 6.5 is tested: outside adds 0, for a piece from 0 to 3, and inside adds 10.
  const bool hiFarther = hi - t >= t - lo;
  aPoint middle;
  curve.getPointAt((t + (hiFarther ? hi : lo)) / 2, middle);
  const int answer = classify(middle);
  if (answer == kFaceOutside) addEnd(hiFarther ? lo : hi);
  else if (answer == kFaceUndetermined) byNodes();
  else addEnd(hiFarther ? hi : lo);
}

void SurfaceCurves::drawSamples(const c_Curve& curve, double a, double b, bool validate) {
  if (validate) {
    const auto* nurbs = dynamic_cast<const c_NURBSCurve*>(&curve);
    if (nurbs) {
      // Parameters taken from cuts may lie outside the curve's range. An invalid start or end
      // falls back to the matching end of the range before the two are put in order and clamped.
      if (!curve.paramIsValid(a)) a = nurbs->minParam();
      if (!curve.paramIsValid(b)) b = nurbs->maxParam();
    }
  }
  if (b < a) std::swap(a, b);
  if (validate) {
    if (const auto* nurbs = dynamic_cast<const c_NURBSCurve*>(&curve)) {
      a = std::clamp(a, nurbs->minParam(), nurbs->maxParam());
      b = std::clamp(b, nurbs->minParam(), nurbs->maxParam());
    }
  }
  // Tested before begin, so no empty strip is opened.
  if (!std::isfinite(a) || !std::isfinite(b)) return;
  device_.begin(kGlLineStrip);
  for (int i = 0; i < kPiecePoints && !device_.exhausted(); ++i) {
    // Dividing by one less than the number of points puts the first sample on a and the last on b,
    // 99 equal steps apart.
    const double t = a + i * (b - a) / (kPiecePoints - 1);
    if (!curve.paramIsValid(t)) continue;
    aPoint p;
    curve.getPointAt(t, p);
    device_.vertex(p.x, p.y, p.z);
  }
  // Reached also when the budget runs out in the loop, so each begin keeps its end.
  device_.end();
}
