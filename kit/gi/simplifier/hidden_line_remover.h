// The hidden-line remover: a conveyor stage for views that draw in an eye space where the
// viewer looks along z. While enabled it hands nothing on: what its sources send is broken
// down by its simplifier, faces into triangles that can hide and lines into polylines that can
// be hidden. removeHiddenLines then works out, for every segment of every polyline, the pieces
// no triangle covers in front of it and hands those on as two-point polylines in their own
// colour and lineweight; faces are never handed on. While disabled the sources feed the sink
// directly. With normal depth a larger z is nearer the viewer, with inverted depth a smaller.
// The work runs on the caller's thread.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/gi/conveyor/conveyor_node.h"
#include "kit/gi/simplifier/geometry_simplifier.h"

class QvGiHlrResults;

class QvGiHLRemover : public QvGiConveyorNodeImpl, public QvGiGeometrySimplifier {
  QV_RX_DECLARE_MEMBERS(QvGiHLRemover)

  // One collected polyline: the resolved colour word and lineweight it arrived with, its
  // points (released once it is processed), its visible pieces, two points each, and the box
  // of its points.
  struct Polyline {
    std::uint32_t color = 0;
    std::int32_t lineweight = 0;
    std::vector<QvGePoint3d> points;
    std::vector<QvGePoint3d> visible;
    QvGePoint3d low, high;
  };
  // One collected triangle and its box.
  struct Triangle {
    QvGePoint3d corners[3];
    QvGePoint3d low, high;
  };

  // An interval of segment parameters hidden by a triangle.
  struct Interval {
    double start, end;
  };

  QvGiHLRemover();

  // Re-points every source: at the remover's own intake when on, at the sink when off.
  void enable(bool on);
  bool isEnabled() const { return enabled_; }
  void setInvertedDepth(bool inverted) { inverted_ = inverted; }
  bool isInvertedDepth() const { return inverted_; }

  // The visible pieces of everything collected. With a sink (other than the empty one) they
  // are handed on in collection order, outlined, and the collection is cleared; without one
  // they stay readable through results. Polylines not reached before the drawing context asks
  // to stop keep no visible pieces. The triangles are dropped either way.
  void removeHiddenLines();
  const std::vector<Polyline>& results() const { return polylines_; }
  // A new walk over the collected polylines, at the first, and their number; the walk reads
  // the remover's collection, which must stay until the walk is done with.
  QvSmartPtr<QvGiHlrResults> results(std::size_t* count);
  void clearCollected();

  // The visible pieces of the segment from to to, given the triangles that may hide it,
  // appended to visible.
  void segmentVisibility(const QvGePoint3d& from, const QvGePoint3d& to,
                         const std::vector<const Triangle*>& triangles,
                         std::vector<QvGePoint3d>& visible) const;

  void polylineOut(std::int32_t count, const QvGePoint3d* points) override;
  void triangleOut(const std::int32_t* indices, const QvGeVector3d* normal) override;

 protected:
  QvGiConveyorGeometry* intakeGeometry() override { return enabled_ ? this : nullptr; }

 private:
  // The hidden interval of the probe from with step along under one triangle: false when the
  // triangle hides none of it.
  bool hiddenInterval(const QvGePoint3d& from, const QvGeVector3d& along, const Triangle& triangle,
                      Interval& hidden) const;
  void pointVisibility(const QvGePoint3d& from, const QvGePoint3d& to,
                       const std::vector<const Triangle*>& triangles,
                       std::vector<QvGePoint3d>& visible) const;
  void setTolerances();
  void processPolyline(Polyline& polyline);
  void emit();
  // The triangles whose box can cover the segment from to to and is not wholly behind it.
  void trianglesNear(const QvGePoint3d& from, const QvGePoint3d& to);
  void buildGrid();

  std::vector<Polyline> polylines_;
  std::vector<Triangle> triangles_;
  // The triangles by cells of a grid over their boxes' x and y; triangles covering many
  // cells are kept aside and tried for every segment.
  std::vector<std::vector<std::int32_t>> cells_;
  std::vector<std::int32_t> large_;
  std::vector<std::uint32_t> seen_;
  std::uint32_t stamp_ = 0;
  std::int32_t gridSize_ = 0;
  double gridX_ = 0, gridY_ = 0, cellWidth_ = 1, cellHeight_ = 1;
  std::vector<const Triangle*> found_;
  double planeTolerance_ = 1e-9, depthTolerance_ = 1e-9;
  bool enabled_ = false, inverted_ = false;
};

// A walk over a hidden-line remover's collected polylines (a kit class without a creation
// function; the remover makes its walks).
class QvGiHlrResults : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvGiHlrResults)
  // The next polyline (its colour and lineweight, points, visible pieces and box), or null at
  // the end.
  virtual const QvGiHLRemover::Polyline* next() = 0;
  // Back to the first.
  virtual void rewind() = 0;
};
