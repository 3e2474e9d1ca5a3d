// The samples of a body's edges for meshing: every edge sampled once along its 3D curve, one
// mesh point per sample, and for every coedge that uses the edge its own (u, v) polyline in
// its face's parameter space, one point per sample, so that the faces on both sides of an
// edge meet without cracks. Inserting or removing a sample does so in every use at once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/ge/brep_handles.h"
#include "kit/ge/curve3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/surface.h"
#include "kit/modeler/render/tessellation_settings.h"

class QvBrepSurfaceWrapper;
class QvBrepFaceTable;

// One coedge's view of an edge's samples.
struct QvBrepEdgeUse {
  const QvBrepSurfaceWrapper* face = nullptr;  // the wrapper of the coedge's face
  std::vector<QvGePoint2d> points;               // point i for sample i
  std::unique_ptr<QvGeNurbCurve2d> paramCurve;   // null: the face's points are the surface's inversion
  double paramOffset = 0;                        // from a sample's parameter to paramCurve's
  const void* coedge = nullptr;                  // which coedge
};

// One sampled edge.
struct QvBrepEdgeRecord {
  double period = 0;  // of the edge's curve when it closes, else 0
  std::vector<std::int32_t> pointIndices;
  std::vector<double> params;  // non-decreasing along the edge
  bool isSpline = false;
  const void* edge = nullptr;
  QvBrEdge handle;
  std::vector<QvBrepEdgeUse> uses;
};

// A loop without edge geometry (a lone vertex, as at a cone's apex): the (u, v) points at
// which its face sees the vertex, all on one mesh point.
struct QvBrepPointLoop {
  std::vector<std::int32_t> pointIndices;  // one per point, all equal
  QvBrLoop loop;
  const QvBrepSurfaceWrapper* face = nullptr;
  std::vector<QvGePoint2d> points;
};

class QvBrepEdgeTable {
 public:
  explicit QvBrepEdgeTable(std::vector<QvGePoint3d>& meshPoints) : meshPoints_(meshPoints) {}

  // Every loop of every face of the body sampled: each edge the first time a loop meets it,
  // with the (u, v) polyline of every coedge that uses it built in that coedge's face, made
  // safe for meshing (pole points placed across from their neighbour, jumps across a seam cut
  // at the seam, steps longer than the face's step limit split). False when a polyline cannot
  // be made (a step that must be split between samples of one parameter, or a walk that runs
  // past its bound): the body is not to be meshed.
  bool build(const QvBrBrep& brep, QvBrepFaceTable& faces);
  std::size_t pointLoopCount() const { return pointLoops_.size(); }
  const QvBrepPointLoop& pointLoopAt(std::size_t index) const { return pointLoops_.at(index); }
  // The point loop of the same loop; null when the table holds none.
  const QvBrepPointLoop* findPointLoop(const QvBrLoop& loop) const;
  const std::vector<QvGePoint3d>& meshPoints() const { return meshPoints_; }

  bool findEdge(const void* edge, std::size_t& index) const;
  bool findEdge(const QvBrEdge& edge, std::size_t& index) const;
  std::size_t appendEdge(QvBrepEdgeRecord record);
  QvBrepEdgeRecord& edgeAt(std::size_t index) { return edges_.at(index); }
  const QvBrepEdgeRecord& edgeAt(std::size_t index) const { return edges_.at(index); }
  std::size_t edgeCount() const { return edges_.size(); }

  // The first samples of an edge between t0 and t1: a straight edge its two ends; else, when
  // fixedCountAllowed (no face around the edge limits its steps), fixedCount evenly spaced
  // samples (at least 6), or with fixedCount 0 the curve's own sampling; otherwise 6 evenly
  // spaced samples. Uniform samples end with t1 itself.
  void sampleEdge(const QvGeCurve3d& curve, bool fixedCountAllowed, std::int32_t fixedCount, QvBrepEdgeRecord& record,
                  double t0, double t1);
  // Sample i put in with its parameter, mesh point and 3D point: the use on surface gets uv,
  // every other use its own image of the point.
  void insertSample(QvBrepEdgeRecord& record, std::int32_t pointIndex, const QvGeSurface& surface, std::size_t i,
                    double t, const QvGePoint2d& uv, const QvGePoint3d& point);
  // Sample i taken out of every array of the record.
  void removeSample(QvBrepEdgeRecord& record, std::size_t i);
  // Sample i mapped into the use's face. An unmappable sample is taken out (true). A sample
  // at a corner of a domain closed both ways, which has four images there, gets a guide
  // sample a tenth of the way to each neighbour whose image is known (true when the one
  // after it was added); added counts the samples put in before it.
  bool resolveSample(std::size_t i, QvBrepEdgeUse& use, QvBrepEdgeRecord& record, const QvGeCurve3d& curve,
                     std::size_t& added);

 private:
  bool sampleLoopEdges(const QvBrLoop& loop, const QvBrepTessellationSettings& settings);
  void addPointLoop(const QvBrLoop& loop);
  bool edgeAllowsFixedCount(const QvBrEdge& edge, const QvBrepTessellationSettings& settings) const;
  bool walkUse(QvBrepEdgeRecord& record, std::size_t useIndex, const QvGeCurve3d& curve, double t0);
  // A sample at i (its mesh point new) with the walked use's point, and in every other use its
  // own image of it, or the point of that use's neighbour when the new sample lies on it.
  // The mesh point is the given one when pointIndex is not -1. The index of the mesh point.
  std::int32_t insertCut(QvBrepEdgeRecord& record, std::size_t useIndex, std::size_t i, double t, const QvGePoint2d& uv,
                         const QvGePoint3d& point, std::size_t neighbour, std::int32_t pointIndex = -1);

  QvBrepFaceTable* faces_ = nullptr;
  std::vector<QvBrepPointLoop> pointLoops_;
  std::vector<QvGePoint3d>& meshPoints_;
  std::vector<QvBrepEdgeRecord> edges_;
};

// The image of a sample in a use's face: off the parameter curve at t (moved by whole periods
// into the surface's closed ranges) when there is one, else the surface's inversion of the
// point; u is minus infinity when the point has no image.
QvGePoint2d qvBrepEdgePointUV(const QvGeNurbCurve2d* paramCurve, double t, const QvBrepSurfaceWrapper& face,
                              const QvGePoint3d& point);

// Where, between the curve parameters tA and tB, the image of the curve in the face crosses
// the seam of direction k (0 u, 1 v) whose range is [low, high]: halving steps from tA while
// the image stays on the half it starts on (the upper one when startsHigh). False when the
// range or the step shrinks to nothing first.
bool qvBrepFindSeamCrossing(int k, double tA, double tB, const QvGeCurve3d& curve, const QvGeNurbCurve2d* paramCurve,
                            double paramOffset, const QvBrepSurfaceWrapper& face, double low, double high, bool startsHigh,
                            QvGePoint2d& image, double& t, QvGePoint3d& point);
