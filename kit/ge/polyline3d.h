// QvGePolyline3d: straight segments through a list of points, parametrised by chord length
// from 0 at the first point to the total length at the last. Besides a curve of its own it is
// the curve base's approximation of any curve, which answers planarity, linearity, area and
// the axis-aligned block for kinds that have no exact answer. Parameters below 0 or past the
// end (by more than 1e-10) report code 5 and give the origin.
#pragma once

#include "kit/ge/spline_ent.h"

class QvGePolyline3d : public QvGeSplineEnt3d {
 public:
  QvGePolyline3d() = default;
  // Shares the array's buffer.
  explicit QvGePolyline3d(const QvGePoint3dArray& points);
  QvGePolyline3d(int count, const QvGePoint3d* points);
  // The samples of the curve over its bounded interval at the tolerance; an unbounded curve
  // reports code 5 and leaves the polyline empty (its interval unbounded).
  QvGePolyline3d(const QvGeCurve3d& curve, double approxTolerance);

  bool isOfKind(QvGeEntityKind k) const override {
    return k == kPolyline3d || QvGeSplineEnt3d::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kPolyline3d; }
  QvGeEntity3d* clone() const override { return new QvGePolyline3d(*this); }

  void getInterval(QvGeInterval& interval) const override { interval = interval_; }
  // QvError_InvalidIndex without points.
  QvGeBoundBlock3d axisAlignedBlock() const override;
  // The chord-length parameter of the nearest point of the nearest segment.
  double parameterOf(const QvGePoint3d& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // The plane of the chain's normal through the first point (a line or a point is planar).
  bool isPlanar(QvGePlane& plane, const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // The line through the first and last points holds every inner point (QvError_InvalidIndex
  // without points).
  bool isLinear(QvGeLine3d& line, const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // to - from (code 5 first when to + tolerance < from).
  double lengthBetween(double from, double to, double approxTolerance = 0.0) const override;
  double paramAtLength(double datum, double length, bool forward = true,
                       double approxTolerance = 0.0) const override;
  // The area between the piece from start to end (the whole chain when they are equal or the
  // ends of the interval) and its chord; false when the polyline is not planar.
  bool areaBetween(double start, double end, double& area,
                   const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  bool hasStartPoint(QvGePoint3d& start) const override;
  bool hasEndPoint(QvGePoint3d& end) const override;
  QvGePoint3d evaluateDerivatives(double parameter, int count,
                                  QvArray<QvGeVector3d>& derivatives) const override;
  QvGePoint3d evaluatePoint(double parameter) const override;
  // The points at from and to and the vertices between them (the tolerance is not used).
  void addSamplePoints(double from, double to, double approxTolerance, QvGePoint3dArray& points,
                       QvGeDoubleArray* params) const override;

  virtual int pointCount() const { return int(points_.length()); }
  // QvError_InvalidIndex outside the points.
  virtual QvGePoint3d pointAt(int index) const;
  // An index outside reports code 5, then raises QvError_InvalidIndex; the lengths and the
  // interval stay as they were.
  virtual QvGePolyline3d& setPointAt(int index, const QvGePoint3d& point);

 private:
  void updateLengths();
  // The point at t and the index of its segment (code 5 and the origin outside).
  QvGePoint3d pointAndSegment(double t, int& segment) const;

  QvGeInterval interval_{1e-12};
  QvGePoint3dArray points_;
  QvGeDoubleArray lengths_;
};
