// A body drawn as its edges: every edge once (each by its curve kind), the edges of every face
// loop with their exact curve kinds (circles as circles), and the wire edges, which bound no
// face. Edge i of the body's edge traversal carries the selection marker qvBrepEdgeMarker(i).
#pragma once

#include <vector>

#include "kit/ge/brep_handles.h"

class QvGeEllipArc3d;
class QvGiCommonDraw;
class QvGiGeometry;

// One edge by its curve kind: an elliptic arc as an elliptic arc, a line between its vertices,
// a NURBS curve as itself, another curve sampled into a polyline (its vertices when it has no
// curve). Sets no traits and pushes no transform.
void qvDrawEdgeCurve(const QvBrEdge& edge, QvGiGeometry& geometry);
// Every edge of the body once, in edge traversal order.
void qvDrawAllEdges(const QvBrBrep& brep, QvGiCommonDraw* context);
// The edges that no face loop uses, marked by their place among all edges.
void qvDrawWireEdges(const QvBrBrep& brep, QvGiCommonDraw* context);
// Every edge of every loop of every face, once per use, as the loop runs.
void qvDrawLoopEdges(const QvBrBrep& brep, QvGiCommonDraw* context);

// A closed elliptic edge's curve turned to start (and end) at the edge's vertex: the curve of
// a whole ellipse begins at its own angle 0 wherever the edge's vertex lies.
void qvBrepStartAtVertex(QvGeEllipArc3d& arc, const QvBrEdge& edge);

// Whether some face loop uses the edge (the walk around it stops at a coedge met again).
bool qvBrepEdgeBoundsAFace(const QvBrEdge& edge);

// The body's edges in traversal order, for finding an edge's marker.
class QvBrepEdgeMarkerTable {
 public:
  void collect(const QvBrBrep& brep);
  // The marker of the first edge that is the same element; -1 when there is none.
  std::int32_t markerOf(const QvBrEdge& edge) const;
  std::size_t size() const { return edges_.size(); }

 private:
  std::vector<QvBrEdge> edges_;
};
