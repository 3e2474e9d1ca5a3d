// A face's loops as chains of graph nodes in its surface's parameter space, joined edge by
// edge: where two spline edges meet, or two edges of other kinds, their shared end becomes one
// node (or, when the two sit apart in parameter space but together on the surface, as across
// a seam, two); where a spline edge meets another kind the spline's end gives way. Loops of
// one vertex at a pole take their points from the pole's run along the domain's side.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "kit/ge/brep_handles.h"
#include "kit/ge/brep_traversers.h"
#include "kit/modeler/render/edge_samples.h"
#include "kit/modeler/render/isoline_drawer.h"
#include "kit/modeler/render/param_graph.h"

class QvBrepEdgeTable;

// The run of (u, v) points at which a loop of one vertex at the point is seen: along the
// pole's side of the domain from one end of its range to the other; false when the point is
// no pole of the surface.
bool qvBrepPoleRun(const QvBrepSurfaceWrapper& wrapper, const QvGePoint3d& point, std::vector<QvGePoint2d>& run);

class QvBrepFaceLoops {
 public:
  QvBrepFaceLoops(const QvBrepSurfaceWrapper& wrapper, std::vector<QvGePoint3d>& points, QvBrepNodePool& nodes,
                  QvBrepEdgePool* edges = nullptr)
      : wrapper_(wrapper), points_(points), nodes_(nodes), edges_(edges) {}

  // Every loop of the face, each edge sampled to the deviation (the samples shared through
  // samples); false when a loop cannot be built: its walk meets a coedge again before coming
  // round, an edge does not begin where the one before it ended (the loop does not close),
  // or most of an edge's points have no parameters on the surface. A loop of one
  // vertex becomes the pole's run when the vertex is a pole of the surface, else nothing.
  bool collect(const QvBrFace& face, QvBrepEdgeSamples& samples, double deviation);
  // Every loop of the face from the body's edge table, so that the faces on both sides of an
  // edge see the same samples: each coedge's (u, v) polyline in loop order (turned round
  // where the coedge runs against the edge's curve), a loop of one vertex at a pole from the
  // table's pole run. False when a loop cannot be built: an edge, a coedge's polyline or a
  // pole run the table does not hold, a walk that meets a coedge again before coming round, or
  // an edge that does not begin where the one before it ended (the loop does not close).
  bool collect(const QvBrFace& face, const QvBrepEdgeTable& table);

  // One loop built by hand: begun, given its edges' points with each edge's spline flag, ended.
  void beginLoop();
  void appendEdgePoints(const std::vector<QvGePoint2d>& points, bool spline);
  void endLoop();

  // Whether the segment from a to b runs along a side of the domain that is a pole.
  bool isPoleSideSegment(const QvGePoint2d& a, const QvGePoint2d& b, double tolerance) const;
  // Every loop brought into the domain before it is meshed: its nodes snapped into the
  // domain, runs along a pole's side collapsed and their corners resolved (by the face's flip
  // flag), unwrapped across the seams and classified by orientation, nodes on a seam put on
  // its side, corners put in where a step jumps both seams, and nodes that stand together (within a hundred-thousandth of the loops'
  // box) merged. Loops of fewer than three nodes, and loops left empty, are dropped; a loop
  // that ended with its first node does so again.
  void prepareLoops(bool flip = false);
  // Every loop ends with its first node.
  void closeAll();
  // Loops of two nodes or fewer and loops whose shoelace sum is within the tolerance are
  // dropped; true when none is left.
  bool removeDegenerateLoops(double tolerance);
  // Counter-clockwise kinds become clockwise and anything else counter-clockwise; the other
  // kind bits stay.
  void flipOrientation();
  bool allCounterClockwise() const;
  std::size_t nodeCount() const;
  std::size_t nodeAndLoopCount() const { return nodeCount() + loops_.size(); }
  // The consecutive nodes of every loop joined by edges of the graph (kind 1, 0 in loops the
  // mesher added), each a boundary edge of its two nodes; nodes at one place get none.
  void insertBoundaryEdges();
  // Consecutive loop nodes at one place become one node in the graph: it keeps the edges of
  // both, an edge that joined both to one other node once, and the boundary edges of both.
  void mergeCoincidentNodes();
  // Each boundary edge gets the flag of the direction its loop runs along it on the face's
  // side, read off the angular order at the loop's first node where edges meet.
  void markBoundarySides();
  // The graph edge from the node at the index, counted over all loops, to the next node of
  // its loop; null when there is none.
  QvBrepGraphEdge* boundaryEdgeAt(std::size_t index) const;
  // The box of all loop nodes.
  const QvBrepParamBox& paramBox();

  std::vector<QvBrepFaceLoop>& loops() { return loops_; }
  const std::vector<QvBrepFaceLoop>& loops() const { return loops_; }
  std::vector<QvGePoint3d>& points() { return points_; }
  QvBrepNodePool& nodePool() { return nodes_; }

 private:
  // What reading a loop of one vertex did: failed the face, left it out before beginning a
  // loop, began one and dropped it, or made it a pole's run.
  enum class PointLoop { kFailed, kIgnored, kDropped, kPoleRun };
  // What reading a coedge did: failed the face, gave nothing to join (the edge passed over), or
  // gave its points (maybe none) with the 3D points it runs from and to and its spline flag.
  enum class Coedge { kFailed, kSkipped, kRead };
  using PointLoopReader = std::function<PointLoop(const QvBrLoop&)>;
  using CoedgeReader = std::function<Coedge(const QvBrLoopEdgeTraverser&, std::vector<QvGePoint2d>&, QvGePoint3d&,
                                            QvGePoint3d&, bool&)>;
  // Every loop of the face through the readers, each coedge's points joined to the loop; false
  // when a reader fails, a walk meets a coedge again, or a loop does not close.
  bool collectLoops(const QvBrFace& face, const PointLoopReader& pointLoop, const CoedgeReader& coedge);
  // The pole run of a loop whose one vertex lies at the point: along the pole's side of the
  // domain from one end of its range to the other; false when the point is no pole.
  bool appendPoleRun(const QvGePoint3d& point);
  // The loops made of a pole's run (at the indices) turned to go round against the face's
  // other loops, so that together they bound the band between them.
  void orientPoleRuns(const std::vector<std::size_t>& poleRuns);

  const QvBrepSurfaceWrapper& wrapper_;
  std::vector<QvGePoint3d>& points_;
  QvBrepNodePool& nodes_;
  QvBrepEdgePool* edges_;
  std::vector<QvBrepFaceLoop> loops_;
  QvBrepParamBox box_;
  bool boxKnown_ = false;
  bool firstSpline_ = false, previousSpline_ = false;
  std::ptrdiff_t nodesAfterLastEdge_ = -1;
};
