// The faces of one body for meshing: one surface wrapper per face that has a surface, kept for
// the whole draw of the body, and whether the face's boundary is read off the model's own
// parameter curves or projected onto the surface.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "kit/ge/brep_handles.h"
#include "kit/modeler/render/surface_wrapper.h"
#include "kit/modeler/render/tessellation_settings.h"

struct QvBrepFaceEntry {
  QvBrFace face;  // empty for a face that got no wrapper
  std::unique_ptr<QvBrepSurfaceWrapper> surface;
  // Every coedge of every loop of the face has a parameter curve lying on its edge.
  bool usesModelCurves = false;
};

class QvBrepFaceTable {
 public:
  // One entry per face of the body in traversal order, the entries of faces without a surface
  // left empty. Entries never move afterwards: the edge table keeps pointers to them.
  void build(const QvBrBrep& brep, const QvBrepTessellationSettings& settings);
  // The first entry of the same face; false when no entry has it.
  bool findFace(const QvBrFace& face, std::size_t& index) const;
  // Throws QvError_InvalidIndex for an index at or beyond the size.
  QvBrepFaceEntry& entryAt(std::size_t index);
  std::size_t size() const { return entries_.size(); }
  bool isEmpty() const { return entries_.empty(); }
  const QvBrepTessellationSettings& settings() const { return settings_; }

 private:
  std::vector<QvBrepFaceEntry> entries_;
  QvBrepTessellationSettings settings_;
};

// Whether the coedge's parameter curve runs along its edge's curve between t0 and t1 on the
// surface: its points at the edge's parameters lie on the edge's points.
bool qvBrepParamCurveFollowsEdge(const QvGeNurbCurve2d& paramCurve, const QvGeCurve3d& curve, double t0, double t1,
                                 const QvGeSurface& surface);

// The edge's curve (an ellipse turned to start at the edge's vertex) with the parameters of
// the edge's ends on it, t1 above t0, and the curve's period when it closes (else 0); null
// when the edge has no curve or its range is unbounded.
std::unique_ptr<QvGeCurve3d> qvBrepEdgeCurveRange(const QvBrEdge& edge, double& t0, double& t1, double& period);
