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

class QvBrepSurfaceWrapper;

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
  std::vector<QvBrepEdgeUse> uses;
};

class QvBrepEdgeTable {
 public:
  explicit QvBrepEdgeTable(std::vector<QvGePoint3d>& meshPoints) : meshPoints_(meshPoints) {}

  bool findEdge(const void* edge, std::size_t& index) const;
  std::size_t appendEdge(QvBrepEdgeRecord record);
  QvBrepEdgeRecord& edgeAt(std::size_t index) { return edges_.at(index); }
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

 private:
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
