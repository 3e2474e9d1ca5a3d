// QvGePolyline2d: a chain of vertices in the plane, open or closed, whose segment i (vertex i
// to vertex i + 1, and the closing one back to vertex 0) is a circular arc when its bulge
// (tan(sweep / 4), positive counter-clockwise; missing bulges count as 0) lies outside
// [-1e-10, 1e-10], else straight. The parameter is the length along the chain from vertex 0.
#pragma once

#include "kit/ge/circ_arc2d.h"
#include "kit/ge/spline_ent.h"

class QvGePolyline2d : public QvGeSplineEnt2d {
 public:
  QvGePolyline2d() = default;
  // The curve's sample points over its bounded interval at that tolerance, open, no bulges;
  // an unbounded interval reports code 5 and leaves the polyline empty.
  QvGePolyline2d(const QvGeCurve2d& curve, double approxTolerance);

  bool isOfKind(QvGeEntityKind k) const override {
    return k == kPolyline2d || QvGeSplineEnt2d::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kPolyline2d; }
  QvGeEntity2d* clone() const override { return new QvGePolyline2d(*this); }
  // Vertices as points; a mirroring negates the bulges.
  QvGePolyline2d& applyTransform(const QvGeTransform2d& m) override;
  // [0, total length].
  void getInterval(QvGeInterval& interval) const override;
  // Report (this).
  QvGePolyline2d& reverseParameter() override;
  QvGePolyline2d& resetInterval() override;
  // The length to the point on the first segment that contains it within tol; a point on no
  // segment reports code 5 (the total length) unless it is the last vertex.
  double parameterOf(const QvGePoint2d& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // The closed flag.
  bool isClosed(const QvGeTolerance& tol = qvGeDefaultTolerance) const override { return closed_; }
  // No bulges, two distinct vertices and every vertex within equalPoint of their line.
  bool isLinear(QvGeLine2d& line, const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // The area of the polygon of the vertices, or of the part of the chain between the two
  // lengths closed by its chord (bulges: the sampled polyline's answer).
  bool areaBetween(double from, double to, double& area,
                   const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  bool hasStartPoint(QvGePoint2d& start) const override;
  bool hasEndPoint(QvGePoint2d& end) const override;
  // A closed polyline wraps around; a length that is negative or not a number reports code 5
  // (vertex 0), one beyond the end of an open chain by more than 1e-10 code 5 (the last).
  QvGePoint2d evaluatePoint(double parameter) const override;
  // Each segment met between the two lengths appends its own samples (a vertex between two
  // segments comes twice); equal lengths mean the whole chain.
  void addSamplePoints(double from, double to, double approxTolerance, QvGePoint2dArray& points,
                       QvGeDoubleArray* params) const override;
  // Vertex 0 and the last vertex (QvError_InvalidIndex when there is none).
  QvGePoint2d startPoint() const override { return vertexAt(0); }
  QvGePoint2d endPoint() const override { return vertexAt(vertexCount() - 1); }

  virtual int vertexCount() const { return int(vertices_.length()); }
  // QvError_InvalidIndex outside the vertices.
  virtual QvGePoint2d vertexAt(int index) const;
  // An index outside the vertices reports code 5.
  virtual QvGePolyline2d& setVertexAt(int index, const QvGePoint2d& point);

  QvArray<QvGePoint2d>& vertices() { return vertices_; }
  const QvArray<QvGePoint2d>& vertices() const { return vertices_; }
  QvArray<double>& bulges() { return bulges_; }
  const QvArray<double>& bulges() const { return bulges_; }
  void setClosed(bool closed) { closed_ = closed; }
  // Some bulge lies outside [-1e-10, 1e-10].
  bool hasBulges() const;

 private:
  struct Segment;
  int segmentCount() const;
  Segment segmentAt(int index) const;
  double chainLength() const;
  // The point at a length along the straight chain without its closing segment, and the
  // segment that holds it (code 5 and (0, 0), -1 outside the chain).
  QvGePoint2d pointAlongChain(double length, int& segment) const;
  static double polygonArea(const QvArray<QvGePoint2d>& points);

  QvArray<double> bulges_;
  QvArray<QvGePoint2d> vertices_;
  bool closed_ = false;
};
