/*
 * Draws a body's edges through two paths. The all-edge and wire-edge functions walk the body's
 * edges and hand each to drawMarkedEdge, which sets colour and marker and lets qvDrawEdgeCurve
 * pick the geometry call by curve kind. The loop function walks faces, loops and coedges instead
 * and calls drawLoopEdge, which takes the curve and its ends in the direction of the loop. Both
 * paths number edges by the qvBrepEachEdge walk, so an edge has the same marker in each. Closed
 * arcs pass through qvBrepStartAtVertex before they are drawn.
 */
#include "kit/modeler/render/edge_drawing.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/gi/geometry.h"
#include "kit/gi/world_draw.h"
#include "kit/modeler/render/brep_walks.h"
#include "kit/modeler/render/render_guards.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The positions of the edge's two vertices; false when one is missing or cannot be read.
bool vertexPoints(const QvBrEdge& edge, QvGePoint3d& start, QvGePoint3d& end) {
  try {
    QvBrVertex first, second;
    if (!edge.startVertex(first) || !edge.endVertex(second)) return false;
    // When reading the second point throws, start has already been overwritten, so the outputs
    // mean something only when the result is true.
    start = first.point();
    end = second.point();
    return true;
  } catch (const QvBrException&) {
    return false;
  }
}

void drawSegment(QvGiGeometry& geometry, const QvGePoint3d& start, const QvGePoint3d& end) {
  const QvGePoint3d points[2] = {start, end};
  geometry.drawPolyline(2, points, nullptr, -1);
}

void drawVertexSegment(const QvBrEdge& edge, QvGiGeometry& geometry) {
  QvGePoint3d start, end;
  if (vertexPoints(edge, start, end)) drawSegment(geometry, start, end);
}

// A curve of no kind drawn exactly: sampled over its interval; its vertices without a curve.
void drawSampled(const QvBrEdge& edge, QvGiGeometry& geometry) {
  const std::unique_ptr<QvGeCurve3d> curve = edge.curveOfEdge();
  if (curve == nullptr) return drawVertexSegment(edge, geometry);
  QvGePoint3dArray points;
  curve->samplePointsOverRange(nullptr, 0.0, points, nullptr);
  geometry.drawPolyline(std::int32_t(points.length()), points.begin(), nullptr, -1);
}

// An elliptic arc of a loop from first to second, the points ordered as the loop runs.
void drawLoopArc(const QvGeEllipArc3d& arc, const QvGePoint3d& first, const QvGePoint3d& second,
                 QvGiGeometry& geometry) {
  const bool closed = arc.isClosed();
  if (arc.isCircular()) {
    // A full circle goes out as centre, radius and normal, so its two end points play no part.
    if (closed) return geometry.drawCircle(arc.center(), arc.majorRadius(), arc.normal());
    // The third point must lie between the ends in the arc's own sense, so the end angle is first
    // lifted above the start. For start 5.5 and end 1.0 the end becomes 7.283 and the middle
    // 6.392, just past angle 0; the plain average 3.25 would lie on the opposite side of the
    // circle.
    double end = arc.endAngle();
    const double start = arc.startAngle();
    while (end < start) end += kTwoPi;
    return geometry.drawArc3Points(first, arc.evaluatePoint((start + end) / 2), second, 0);
  }
  if (closed) return geometry.drawEllipArc(arc, nullptr, 0);
  const QvGePoint3d ends[2] = {first, second};
  geometry.drawEllipArc(arc, ends, 0);
}

// The current edge of the loop walk drawn with its exact kind.
void drawLoopEdge(const QvBrLoopEdgeTraverser& walk, const QvBrEdge& edge, QvGiGeometry& geometry) {
  const QvGeEntityKind kind = edge.curveKind();
  if (kind != kEllipArc3d && kind != kLineSeg3d && kind != kNurbCurve3d) return drawSampled(edge, geometry);
  QvGePoint3d first, second;
  const bool haveEnds = vertexPoints(edge, first, second);
  // vertexPoints gives the ends in the edge's own order, so they are exchanged when the coedge
  // runs against the edge.
  if (haveEnds && !walk.isCurrentCoedgeForward()) std::swap(first, second);
  if (kind == kLineSeg3d) {
    // A line is drawn from its vertices alone, so without them nothing appears; an arc can still
    // take its ends from its curve, as below.
    if (haveEnds) drawSegment(geometry, first, second);
    return;
  }
  const std::unique_ptr<QvGeCurve3d> curve = walk.currentOrientedCurve();
  if (kind == kNurbCurve3d) {
    // dynamic_cast of a null pointer gives null, so a missing curve and one of another class both
    // end here without drawing.
    if (auto* nurbs = dynamic_cast<const QvGeNurbCurve3d*>(curve.get())) geometry.drawNurbs(*nurbs);
    return;
  }
  auto* arc = dynamic_cast<QvGeEllipArc3d*>(curve.get());
  if (arc == nullptr) return;
  // This changes closed arcs only. It matters for a full ellipse, which is drawn from the arc
  // object itself.
  qvBrepStartAtVertex(*arc, edge);
  if (!haveEnds) {
    first = arc->evaluatePoint(arc->startAngle());
    second = arc->evaluatePoint(arc->endAngle());
  }
  drawLoopArc(*arc, first, second, geometry);
}

}  // namespace

void qvBrepStartAtVertex(QvGeEllipArc3d& arc, const QvBrEdge& edge) {
  QvGePoint3d vertex, end;
  if (!arc.isClosed() || !vertexPoints(edge, vertex, end)) return;
  // The tolerance grows with the radius but never falls below 1e-12: a radius of 50 gives 5e-11.
  // An arc that already starts at the vertex keeps its angles exactly, free of rounding from the
  // inversion below.
  if (arc.evaluatePoint(arc.startAngle()).distance(vertex) <= 1e-12 * std::max(1.0, arc.majorRadius())) return;
  const double start = arc.parameterOf(vertex);
  // The span stays one whole turn wherever it starts: a vertex at 1.2 gives 1.2 to about 7.483.
  arc.setAngles(start, start + kTwoPi);
}

void qvDrawEdgeCurve(const QvBrEdge& edge, QvGiGeometry& geometry) {
  switch (edge.curveKind()) {
    case kEllipArc3d: {
      const std::unique_ptr<QvGeCurve3d> curve = edge.curveOfEdge();
      if (auto* arc = dynamic_cast<QvGeEllipArc3d*>(curve.get())) {
        // The curve is held by a unique_ptr local to this case, so the arc object being turned
        // belongs to this call.
        qvBrepStartAtVertex(*arc, edge);
        geometry.drawEllipArc(*arc, nullptr, 0);
      }
      return;
    }
    case kLineSeg3d:
      return drawVertexSegment(edge, geometry);
    case kNurbCurve3d: {
      const std::unique_ptr<QvGeCurve3d> curve = edge.curveOfEdge();
      if (auto* nurbs = dynamic_cast<const QvGeNurbCurve3d*>(curve.get())) geometry.drawNurbs(*nurbs);
      return;
    }
    default:
      return drawSampled(edge, geometry);
  }
}

bool qvBrepEdgeBoundsAFace(const QvBrEdge& edge) {
  QvBrEdgeLoopTraverser around;
  // An edge that cannot be walked around counts as bounding no face, so qvDrawWireEdges still
  // draws it.
  if (around.attachToEdge(edge) != kQvBrOk) return false;
  bool bounds = false;
  qvBrepWalk(around, [](const QvBrEdgeLoopTraverser& w) { return w.currentCoedge(); },
             [&](const QvBrEdgeLoopTraverser& w) {
               const QvBrLoop loop = w.currentLoop();
               bounds = loop.implementation() != nullptr;
               // Returning false ends the walk, so the first coedge with a real loop settles the
               // answer.
               return !bounds;
             });
  return bounds;
}

namespace {

// One edge drawn by its kind in its own colour with its marker.
void drawMarkedEdge(const QvBrEdge& edge, std::int32_t marker, QvGiCommonDraw& context) {
  QvGiSubEntityTraits& traits = context.subEntityTraits();
  // The colour object is a named local so that it lives until the draw call below has returned;
  // the transform objects in the functions further down span their whole walks in the same way.
  const QvBrepAutoColor color(edge, traits);
  traits.setSelectionMarker(marker);
  qvDrawEdgeCurve(edge, context.primitiveSink());
}

}  // namespace

void qvDrawAllEdges(const QvBrBrep& brep, QvGiCommonDraw* context) {
  if (context == nullptr) return;
  const QvBrepAutoModelTransform transform(brep, &context->primitiveSink());
  qvBrepEachEdge(brep, [&](const QvBrEdge& edge, int index) { drawMarkedEdge(edge, qvBrepEdgeMarker(index), *context); });
}

void qvDrawWireEdges(const QvBrBrep& brep, QvGiCommonDraw* context) {
  if (context == nullptr) return;
  const QvBrepAutoModelTransform transform(brep, &context->primitiveSink());
  qvBrepEachEdge(brep, [&](const QvBrEdge& edge, int index) {
    if (!qvBrepEdgeBoundsAFace(edge)) drawMarkedEdge(edge, qvBrepEdgeMarker(index), *context);
  });
}

void qvDrawLoopEdges(const QvBrBrep& brep, QvGiCommonDraw* context) {
  if (context == nullptr) return;
  const QvBrepAutoModelTransform transform(brep, &context->primitiveSink());
  QvBrepEdgeMarkerTable markers;
  // The loop walk yields no edge index, so the table is filled first. An edge shared by two faces
  // is met once per use and finds the same marker each time.
  markers.collect(brep);
  QvGiSubEntityTraits& traits = context->subEntityTraits();
  qvBrepEachFace(brep, [&](const QvBrFace& face, int) {
    qvBrepEachLoop(face, [&](const QvBrLoop& loop) {
      QvBrLoopEdgeTraverser walk;
      if (walk.attachToLoop(loop) != kQvBrOk) return;
      qvBrepWalk(walk, [](const QvBrLoopEdgeTraverser& w) { return w.currentCoedge(); },
                 [&](const QvBrLoopEdgeTraverser& w) {
                   const QvBrEdge edge = w.currentEdge();
                   // Returning true passes over this coedge and carries on with the rest of the
                   // loop.
                   if (edge.implementation() == nullptr) return true;
                   const std::int32_t marker = markers.markerOf(edge);
                   if (marker >= 0) traits.setSelectionMarker(marker);
                   const QvBrepAutoColor color(edge, traits);
                   drawLoopEdge(w, edge, context->primitiveSink());
                   return true;
                 });
    });
  });
}

void QvBrepEdgeMarkerTable::collect(const QvBrBrep& brep) {
  // Clearing first lets a table be filled again. Position i must remain the walk's index i,
  // because markerOf turns positions into markers.
  edges_.clear();
  qvBrepEachEdge(brep, [&](const QvBrEdge& edge, int) { edges_.push_back(edge); });
}

std::int32_t QvBrepEdgeMarkerTable::markerOf(const QvBrEdge& edge) const {
  // The search is linear, so looking up every coedge of a body costs coedges times edges.
  for (std::size_t i = 0; i < edges_.size(); ++i)
    if (edges_[i].isSameAs(edge)) return qvBrepEdgeMarker(std::int32_t(i));
  return -1;
}
