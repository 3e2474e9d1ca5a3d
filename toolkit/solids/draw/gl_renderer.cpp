/*
 * Walks a body's topology and turns it into device calls. drawBody opens the list, sets colour and
 * transform, and goes down through lumps and shells to faces and wires, whose coedges all end in
 * drawEdge. The drawn flag on an edge keeps one shared by two faces from being sent twice. A face
 * also has surface curves, which are built, cut at its coedges and then drawn. Colour pushes and
 * pops must pair up, and attributeDepth_ counts the open ones. Constructing a renderer changes the
 * process-wide tolerances.
 */
#include "toolkit/solids/draw/gl_renderer.h"

#include <cmath>
#include <utility>

#include "toolkit/solids/draw/gl_device.h"
#include "toolkit/solids/draw/surface_curves.h"
#include "toolkit/solids/geometry/nurbs_curve.h"
#include "toolkit/solids/geometry/plane.h"
#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/sat/geometry_records.h"
#include "toolkit/solids/sat/sat_attributes.h"
#include "toolkit/solids/sat/topology_records.h"

namespace {

// Points an intcurve edge is drawn with when only its parameter range is known.
constexpr int kIntcurveRangePoints = 100;

// The value at h of the straight line through (h0, v0) and (h1, v1).
double between(double h, double h0, double v0, double h1, double v1) {
  // h0 and h1 must differ, as they do for the fixed hints 1, 5 and 10 that byHint passes.
  return v0 + (h - h0) * (v1 - v0) / (h1 - h0);
}

// Two straight lines that meet at hint 5. For the angle values 1e-5, 0.001 and 0.006, hint 3 gives
// 0.000505 and hint 8 gives 0.004.
double byHint(int h, double at1, double at5, double at10) {
  return h <= 5 ? between(h, 1, at1, 5, at5) : between(h, 5, at5, 10, at10);
}

// The type name must match and its option must be on; other attributes leave the colour as it was.
bool isColourAttribute(const acis_Entity* attribute, const GlRenderOptions& options) {
  const std::string kind = attribute->typeName();
  return (kind == "color-adesk-attrib" && options.honourAdeskColour) ||
         (kind == "colour-tsl-attrib" && options.honourTslColour) ||
         (kind == "rgb_color-st-attrib" && options.honourRgbColour);
}

}  // namespace

GlTolerances glTolerancesFor(int hint, double radius) {
  // A hint outside 1 .. 10 counts as 5, not as the nearer end.
  const int h = hint >= 1 && hint <= 10 ? hint : 5;
  const double r = std::isfinite(radius) && radius >= 0.1 ? radius : 1.0;
  const double distanceAt5 = r >= 10 ? r * 0.0004 : r * 0.00025;
  const double distance = byHint(h, r * 1e-6, distanceAt5, 25 * distanceAt5);
  // The third value is (r + distance)² - r², the change in squared length when a point at radius r
  // moves out by distance, and not the square of distance. For r = 20 at hint 5, distance is 0.008
  // and this value 0.320064.
  return {byHint(h, 1e-5, 0.001, 0.006), distance, distance * (distance + 2 * r),
          byHint(h, 1e-8, 1e-6, 1e-3)};
}

GL_Renderer::GL_Renderer(acis_Body* body, const GlRenderOptions& options, GL_Device& device)
    : body_(body), options_(options), device_(device),
      surfaceCurves_(std::make_unique<SurfaceCurves>(*this, device, options_)) {
  // The direction is normalised before it is copied, so bodyView_ starts as a unit vector; it
  // stays the plain view direction for a body without a transform.
  normalizeOr(options_.viewDirection, kZAxis);
  bodyView_ = options_.viewDirection;
  setTolerances();
}

// Defined here because the header only declares SurfaceCurves, and the unique_ptr needs the
// complete type to delete it.
GL_Renderer::~GL_Renderer() = default;

void GL_Renderer::setTolerances() {
  SolidTolerances& tolerances = solidTolerances();
  // Half the diagonal of the point box: a box of 3 x 4 x 12 has diagonal 13 and radius 6.5. The
  // next line replaces a tiny or non-finite result by 1, so the tolerances never shrink to zero.
  radius_ = std::sqrt(copyPointBox().squaredDiagonal()) / 2;
  if (!std::isfinite(radius_) || radius_ < 0.1) radius_ = 1;
  const GlTolerances set = glTolerancesFor(options_.toleranceHint, radius_);
  tolerances.angle = set.angle;
  tolerances.distance = set.distance;
  tolerances.distanceSquared = set.distanceSquared;
  tolerances.unit = set.unit;
  setPointTolerance(set.distance);
}

int GL_Renderer::drawBody(int list) {
  device_.newList(list, kGlCompileAndExecute);
  const auto& colour = options_.drawingColour;
  device_.color3f(colour[0], colour[1], colour[2]);
  const acis_Transform* transform = body_ ? body_->transform : nullptr;
  if (transform) {
    device_.pushMatrix();
    device_.multMatrix(&transform->matrix[0][0]);
    const aVector& v = options_.viewDirection;
    const auto row = [&](int i) { return aVector(transform->matrix[i]); };
    // Points are row vectors, so dot(p M, v) equals dot(p, M v). Dotting each row with the view
    // direction therefore brings it into the body's coordinates without inverting the matrix.
    bodyView_ = {dot(row(0), v), dot(row(1), v), dot(row(2), v)};
  }
  const bool pushed = body_ && pushColourAttributes(body_->attribute);
  if (body_) drawShells();
  if (transform) device_.popMatrix();
  if (pushed) popColourAttributes();
  return device_.endList();
}

void GL_Renderer::drawShells() {
  forEachInChain(body_->lump, [&](acis_Lump* lump) {
    const bool lumpPushed = pushColourAttributes(lump->attribute);
    forEachInChain(lump->shell, [&](acis_Shell* shell) {
      const bool shellPushed = pushColourAttributes(shell->attribute);
      forEachInChain(shell->face, [&](acis_Face* face) {
        // Once the device is exhausted the remaining faces are skipped one by one, but the walk
        // goes on, so the pops below still match their pushes.
        if (!device_.exhausted()) drawFace(face);
      });
      forEachInChain(shell->wire, [&](acis_Wire* wire) {
        if (!device_.exhausted()) drawWire(wire);
      });
      if (shellPushed) popColourAttributes();
    });
    if (lumpPushed) popColourAttributes();
  });
}

void GL_Renderer::drawFace(acis_Face* face) {
  currentFace_ = face;
  // This must come before the loop walk, since each coedge cuts the curves built here, and draw
  // must wait until the last cut is made.
  surfaceCurves_->build(face, bodyView_);
  const bool pushed = pushColourAttributes(face->attribute);
  forEachInChain(face->loop, [&](acis_Loop* loop) {
    forEachInChain(loop->coEdge, [&](acis_CoEdge* coedge) {
      // The cut is made even when the edge was already drawn from a neighbouring face, because it
      // belongs to this face's own curves.
      partitionSurfaceCurves(coedge);
      drawEdge(coedge);
    });
  });
  surfaceCurves_->draw(attributeDepth_);
  if (pushed) popColourAttributes();
  currentFace_ = nullptr;
}

void GL_Renderer::partitionSurfaceCurves(acis_CoEdge* coedge) {
  if (surfaceCurves_->curveCount() == 0) return;
  const acis_CoEdge* partner = coedge->partner;
  // An edge on an open border has no partner and so no adjacent surface. The plane from the coedge
  // then stands in, and if there is none either, partition gets null.
  const acis_Face* other = partner && partner->loop ? partner->loop->face : nullptr;
  const c_Surface* adjacent = other ? other->glentSurface() : nullptr;
  c_Plane plane;
  if (!adjacent && coedge->getPlane(plane)) adjacent = &plane;
  surfaceCurves_->partition(adjacent, coedge);
}

void GL_Renderer::drawWire(acis_Wire* wire) {
  const bool pushed = pushColourAttributes(wire->attribute);
  forEachInChain(wire->coEdge, [&](acis_CoEdge* coedge) { drawEdge(coedge); });
  if (pushed) popColourAttributes();
}

void GL_Renderer::drawEdge(acis_CoEdge* coedge) {
  acis_Edge* edge = coedge ? coedge->edge : nullptr;
  if (!edge || edge->drawn || !edge->curve) return;
  const acis_Vertex* start = edge->startVertex;
  const acis_Vertex* end = edge->endVertex;
  // Start and end now follow the curve's direction, which the ellipse parameters and the intcurve
  // range below depend on.
  if (edge->sense == 1) std::swap(start, end);
  const bool pushed = pushColourAttributes(edge->attribute);
  const std::string kind = edge->curve->typeName();
  // Set before the kind is examined, so an edge of another kind, or a straight one lacking a
  // vertex, is not tried again. The intcurve branch overwrites it with its own result.
  edge->drawn = true;
  if (kind == "straight") {
    if (start && end) {
      const aPoint p = start->position(), q = end->position();
      device_.begin(kGlSegments);
      device_.vertex(p.x, p.y, p.z);
      device_.vertex(q.x, q.y, q.z);
      device_.end();
    }
  } else if (const auto* ellipse = dynamic_cast<const acis_Ellipse*>(edge->curve); ellipse && kind == "ellipse") {
    const c_Ellipse& conic = ellipse->ellipse;
    double t0 = 0, t1 = kSolidTwoPi;
    // A closed edge, with one vertex at both ends, or an edge lacking a vertex keeps the full turn
    // from 0 to 2 pi.
    if (start && end && start != end) {
      t0 = conic.getParameterOf(start->position());
      t1 = conic.getParameterOf(end->position());
    }
    device_.drawCurve(conic, t0, t1, *this);
  } else if (const auto* intcurve = dynamic_cast<const acis_Intcurve*>(edge->curve); intcurve && kind == "intcurve") {
    edge->drawn = drawIntcurveEdge(intcurve, start, end);
  }
  if (pushed) popColourAttributes();
}

bool GL_Renderer::drawIntcurveEdge(const acis_Intcurve* curve, const acis_Vertex* start,
                                   const acis_Vertex* end) {
  double t0 = 0, t1 = 0;
  switch (curve->paramRangeBetween(start, end, t0, t1)) {
    case acis_Intcurve::kRangeOfKnotList: {
      device_.begin(kGlLineStrip);
      curve->beginSampling();
      aPoint p;
      while (!device_.exhausted() && curve->nextSample(p)) device_.vertex(p.x, p.y, p.z);
      device_.end();
      return true;
    }
    case acis_Intcurve::kRangeOfNurbsCurve:
      if (const auto* nurbs = dynamic_cast<const c_NURBSCurve*>(curve->glentCurve())) {
        device_.drawNURBSCurve(*nurbs, *this);
      }
      // The range was known, so the edge counts as drawn even if the device answered that it
      // cannot draw curves.
      return true;
    case acis_Intcurve::kRangeBetweenVertices: {
      if (t1 < t0) std::swap(t0, t1);
      device_.begin(kGlLineStrip);
      for (int k = 0; k < kIntcurveRangePoints && !device_.exhausted(); ++k) {
        aPoint p;
        // 100 points make 99 steps, so k = 99 lands on t1: a range of 0 to 9.9 is stepped by 0.1.
        // A parameter without a point is left out, and the strip joins its neighbours.
        const double t = t0 + k * (t1 - t0) / (kIntcurveRangePoints - 1);
        if (curve->getPointAt(t, p)) device_.vertex(p.x, p.y, p.z);
      }
      device_.end();
      return true;
    }
    // The edge stays unmarked, so another coedge that uses it may try again.
    default: return false;
  }
}

bool GL_Renderer::pushColourAttributes(acis_Entity* firstAttribute) {
  bool pushed = false;
  forEachInChainBy(firstAttribute,
                   [](acis_Entity* a) -> acis_Entity* {
                     // Only attributes have the next link used here, so the chain ends at the
                     // first entity that is not one.
                     const acis_Attrib* attribute = a->asAttrib();
                     return attribute ? attribute->next : nullptr;
                   },
                   [&](acis_Entity* attribute) {
                     const acis_ColourAttrib* colour = attribute->asColourAttrib();
                     if (!colour || !isColourAttribute(attribute, options_)) return;
                     // One push covers the whole chain, however many colours it holds, so that a
                     // single pop undoes it. Of several colours, the last is sent last.
                     if (!pushed) {
                       device_.pushAttributes(1);
                       ++attributeDepth_;
                       pushed = true;
                     }
                     device_.setColor(colour->rgb.data());
                   });
  return pushed;
}

// Call this only after pushColourAttributes answered true; otherwise it would undo an outer
// entity's push.
void GL_Renderer::popColourAttributes() {
  device_.popAttributes();
  --attributeDepth_;
}
