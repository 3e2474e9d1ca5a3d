// The band of a wide lightweight polyline as the linetyper dashes it: a width evaluator gives,
// for a parameter of the curve being dashed and the point there, the vector from the centre
// line to one edge of the band; qvBuildWideOutline turns a run of centre-line points into the
// closed outline of the band. A straight segment's band grows from its start width to its end
// width across the segment; an arc segment's along its radius; a uniformly wide curve's keeps
// its width across the curve in its plane. The evaluators keep pointers to the curves and
// transforms they are made over, which must outlive them (one dashed curve).
#pragma once

#include <vector>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/curve3d.h"
#include "kit/ge/line3d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/transform3d.h"
#include "kit/ge/vector3d.h"

class LinetypeWidthEvaluator {
 public:
  virtual QvGeVector3d offsetAt(double param, const QvGePoint3d& point) = 0;
  virtual ~LinetypeWidthEvaluator() = default;
};

// A straight segment whose parameter runs from 0 to 1: ((1 - t) start + t end) times half of
// the unit vector across the segment in the plane of the normal (normal x direction), carried
// by the transform's 3x3 part when there is one. A segment of no length has no band.
class LineSegWidthEvaluator : public LinetypeWidthEvaluator {
 public:
  LineSegWidthEvaluator(double startWidth, double endWidth, const QvGeLineSeg3d& segment,
                        const QvGeVector3d& planeNormal, const QvGeTransform3d* transform);
  QvGeVector3d offsetAt(double param, const QvGePoint3d& point) override;

 private:
  double startWidth_;
  double endWidth_;
  QvGeVector3d halfNormal_;
  const QvGeLineSeg3d* segment_;
};

// An arc segment: the point carried back by the inverse transform, its direction from the
// arc's centre over the radius, halved and carried forward again, times the width at t over
// the parameter span (the end parameter of what stands for the arc). Widths above the arc's
// diameter are lowered to the diameter.
class CircArcWidthEvaluator : public LinetypeWidthEvaluator {
 public:
  CircArcWidthEvaluator(double startWidth, double endWidth, double parameterSpan, const QvGeCircArc3d& arc,
                        const QvGeTransform3d* transform);
  QvGeVector3d offsetAt(double param, const QvGePoint3d& point) override;

 private:
  double startWidth_;
  double endWidth_;
  double span_;
  const QvGeCircArc3d* arc_;
  const QvGeTransform3d* transform_;
  QvGeTransform3d inverse_;
};

// A uniformly wide curve: half the width across the curve's unit tangent at t (tangent x plane
// normal); with a transform the tangent is first divided by its length carried back by the
// inverse (so the band keeps its width in the curve's own units). Where the tangent vanishes
// there is no offset.
class CurveWidthEvaluator : public LinetypeWidthEvaluator {
 public:
  CurveWidthEvaluator(double width, const QvGeCurve3d& curve, const QvGeTransform3d* transform,
                      const QvGeVector3d* planeNormal);
  QvGeVector3d offsetAt(double param, const QvGePoint3d& point) override;

 private:
  double width_;
  const QvGeCurve3d* curve_;
  const QvGeTransform3d* transform_;
  const QvGeVector3d* planeNormal_;
  QvArray<QvGeVector3d> derivatives_;
  QvGeTransform3d inverse_;
};

// The n points become the 2n points of the band's outline: along one edge (each point plus its
// offset) and back along the other (minus it). Code 28 with fewer parameters than points.
void qvBuildWideOutline(std::vector<QvGePoint3d>& points, const std::vector<double>& params,
                        LinetypeWidthEvaluator& evaluator);
