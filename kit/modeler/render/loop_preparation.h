// The steps that bring a face's loops of graph nodes into its parameter domain before they
// are meshed: nodes moved into the domain's periods and onto its sides, runs along a pole's
// side reduced to the two nodes that meet the rest of the loop, loops unwrapped across the
// seams and told by their orientation, and nodes that stand together merged.
#pragma once

#include "kit/modeler/render/param_graph.h"
#include "kit/modeler/render/surface_wrapper.h"

// What the steps read of a wrapper's parameter domain.
struct QvBrepParamDomain {
  bool closedU = false, closedV = false;
  // Steps longer than these in a closed direction cross its seam (three quarters of the
  // period); infinite in a direction without a seam.
  double seamGapU = 0, seamGapV = 0;
  double uMin = 0, uMax = 0, vMin = 0, vMax = 0;
  double periodU = 0, periodV = 0;
  bool poleUMin = false, poleUMax = false, poleVMin = false, poleVMax = false;
  bool planeOrNurbs = false;

  static QvBrepParamDomain of(const QvBrepSurfaceWrapper& wrapper);
  bool anyPole() const { return poleUMin || poleUMax || poleVMin || poleVMax; }
  bool onUSeam(const QvGePoint2d& p, double t) const;
  bool onVSeam(const QvGePoint2d& p, double t) const;
  // The u seam decides where u closes, else the v seam.
  bool onSeam(const QvGePoint2d& p, double t) const;
  // 1 on a seam only, 2 on a pole's side only, 3 on both, 4 on neither.
  int classify(const QvGePoint2d& p, double t) const;
};

// Every node's closed coordinates moved by whole periods into the domain, and coordinates
// within t of a bound (or, in an open direction, past it) put onto it.
void qvBrepSnapToDomain(QvBrepFaceLoop& loop, const QvBrepParamDomain& domain, double t);

// Each run of nodes along the pole's side where coordinate c is x (0: u, 1: v) reduced to two
// nodes standing for the pole, one across from the node before the run, one across from the
// node after it, so that the loop runs along the side in one straight piece.
void qvBrepCollapsePoleRun(QvBrepFaceLoop& loop, double x, int c, QvBrepNodePool& pool);

// A node at a corner where a closed direction meets a pole's side stands for two corners
// that are one point: it is put on the one its neighbour along the pole's side comes from,
// as the face's flip flag says.
void qvBrepResolvePoleCorners(QvBrepFaceLoop& loop, const QvBrepParamDomain& domain, bool flip, double t);

// Nodes on a seam are put on the bound of its two that keeps the steps to their neighbours
// from jumping across it; nodes on both seams of a doubly closed domain move towards the
// nearest node that is not.
void qvBrepResolveSeamNodes(QvBrepFaceLoop& loop, const QvBrepParamDomain& domain, double t);

// On a domain closed both ways, a step that jumps across both seams gets the corners it
// passes through put in (all four corners are one point of the surface).
void qvBrepInsertCornerNodes(QvBrepFaceLoop& loop, const QvBrepParamDomain& domain, QvBrepNodePool& pool);

// The loop unwrapped into one run across the seams where it can be, and its kind set: 5 or 6
// when it goes round a closed direction (by the way it goes), else 1 counter-clockwise or 2
// clockwise, with 4 added when it encloses no area. The cut flag is cleared.
void qvBrepClassifyOrientation(QvBrepFaceLoop& loop, const QvBrepParamDomain& domain, double t);

// Consecutive nodes (the last and the first too) at one place within t merged into the
// earlier one, which takes over the later one's boundary edges; a loop left with one node is
// emptied.
void qvBrepMergeCoincidentNodes(QvBrepFaceLoop& loop, double t, QvBrepNodePool& pool);
