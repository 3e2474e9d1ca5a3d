// NURBS curves in the plane and in space, written once as QvGeNurbCurveImpl over the point,
// vector and line types and the spline base. A curve holds control data (degree, knots,
// control points, optional weights, periodic flag) and, in 3D, may hold fit data (points to
// interpolate, end tangents, a fit tolerance). Curve data from drawings is checked before it is
// taken: a definition whose knot count is not control points + degree + 1, whose weights do not
// match the control points or whose degree is below 1 reports code 5 and changes nothing;
// decreasing knots report 144 for each pair and are kept when the hook returns.
#pragma once

#include "kit/ge/line2d.h"
#include "kit/ge/line3d.h"
#include "kit/ge/spline_ent.h"

template <typename Base, typename Point, typename Vector, typename Line, typename Transform>
class QvGeNurbCurveImpl : public Base {
 public:
  using PointArray = QvArray<Point>;

  // Curve slots.
  // Control points (and fit points) as points; weights and knots stay.
  QvGeNurbCurveImpl& applyTransform(const Transform& m) override;
  // The bounded interval, else the natural range from knot[degree] to knot[count - degree - 1]
  // (left unbounded when there are no knots).
  void getInterval(QvGeInterval& interval) const override;
  void getIntervalAndEnds(QvGeInterval& interval, Point& start, Point& end) const override;
  // A bounded interval; an open curve keeps it within its first and last knots (false, nothing
  // changes, otherwise).
  bool setInterval(const QvGeInterval& interval) override;
  // The start and end points coincide within tol.
  bool isClosed(const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // The ends differ and every control point lies on the line through them within tol.
  bool isLinear(Line& line, const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  bool hasStartPoint(Point& start) const override;
  bool hasEndPoint(Point& end) const override;
  // The de Boor point. A parameter outside the natural range moves by whole periods on a
  // closed or periodic curve and is clamped on an open one; a curve without a span (no knots,
  // all knots equal) answers the zero point; a reversed range reports code 4 (zero point).
  Point evaluatePoint(double parameter) const override;
  // Evenly spaced points, eight per degree for each knot span the range covers (at most
  // 100000); the approximation tolerance is not used yet. Parameters that are not finite
  // report code 5.
  void addSamplePoints(double from, double to, double approxTolerance, PointArray& points,
                       QvGeDoubleArray* params) const override;

  // Spline slots.
  bool isRational() const override;
  int degree() const override;
  int knotCount() const override;
  const QvGeKnotVector& knotVector() const override;
  int controlPointCount() const override;
  // The bounded interval's ends, else knot[degree] and knot[control point count].
  double startParameter() const override;
  double endParameter() const override;
  Point startPoint() const override;
  Point endPoint() const override;
  double knotAt(int index) const override;
  // 144 when the knot would fall below its predecessor or rise above its successor (the knot
  // is stored when the hook returns); fit data is dropped.
  QvGeNurbCurveImpl& setKnotAt(int index, double value) override;
  // QvError_InvalidIndex outside the control points.
  Point controlPointAt(int index) const override;
  QvGeNurbCurveImpl& setControlPointAt(int index, const Point& point) override;

  // The definition as stored (see the header comment for the checks).
  void setDefinition(int degree, const QvGeKnotVector& knots, const PointArray& controlPoints,
                     const QvGeDoubleArray& weights, bool periodic = false);
  void getDefinition(int& degree, bool& rational, bool& periodic, QvGeKnotVector& knots,
                     PointArray& controlPoints, QvGeDoubleArray& weights) const;
  bool isPeriodicFlagged() const { return (flags_ & kPeriodic) != 0; }
  virtual int weightCount() const;
  // QvError_InvalidIndex outside the weights.
  virtual double weightAt(int index) const;
  // A curve without weights first gets 1 for every control point.
  virtual QvGeNurbCurveImpl& setWeightAt(int index, double weight);
  virtual QvGeNurbCurveImpl& scaleWeights(double factor);

 protected:
  enum : unsigned { kStartTangent = 1, kEndTangent = 2, kPeriodic = 4 };

  QvGeNurbCurveImpl() = default;
  // Makes control data from fit data when only fit data is held.
  virtual void ensureDefinition() const {}
  // Empties the control data (before new fit data).
  void clearControlData();
  // Drops the fit points after a change of the control data.
  void dropFitPoints();
  // Reports each pair of decreasing knots (144).
  static void checkKnotOrder(const QvGeKnotVector& knots);
  // The natural range; false (nothing written) when there are no knots.
  bool naturalRange(double& lo, double& hi) const;
  Point naturalStartPoint() const;
  Point naturalEndPoint() const;
  bool isClosedOrPeriodic() const;
  // de Boor in span k.
  Point pointInSpan(double u, int span) const;
  static bool samePoint(const Point& a, const Point& b, const QvGeTolerance& tol);

  QvGeDoubleArray weights_;
  PointArray fitPoints_;
  Vector startTangent_, endTangent_;
  QvGeTolerance fitTolerance_{1e-10, 1e-10};
  QvGeKnotVector knots_{1e-9};
  PointArray controlPoints_;
  int degree_ = 0;
  unsigned flags_ = 0;
  QvGeInterval interval_{1e-12};
};

using QvGeNurbCurve2dImpl =
    QvGeNurbCurveImpl<QvGeSplineEnt2d, QvGePoint2d, QvGeVector2d, QvGeLine2d, QvGeTransform2d>;
using QvGeNurbCurve3dImpl =
    QvGeNurbCurveImpl<QvGeSplineEnt3d, QvGePoint3d, QvGeVector3d, QvGeLine3d, QvGeTransform3d>;
extern template class QvGeNurbCurveImpl<QvGeSplineEnt2d, QvGePoint2d, QvGeVector2d, QvGeLine2d,
                                        QvGeTransform2d>;
extern template class QvGeNurbCurveImpl<QvGeSplineEnt3d, QvGePoint3d, QvGeVector3d, QvGeLine3d,
                                        QvGeTransform3d>;

class QvGeNurbCurve2d : public QvGeNurbCurve2dImpl {
 public:
  QvGeNurbCurve2d() = default;

  bool isOfKind(QvGeEntityKind k) const override {
    return k == kNurbCurve2d || QvGeSplineEnt2d::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kNurbCurve2d; }
  QvGeEntity2d* clone() const override { return new QvGeNurbCurve2d(*this); }

  // Fit data kept beside the control data, as boundary edges of hatches file it: the points
  // and both end tangents; a tangent within 1e-10 of zero counts as not given.
  const PointArray& fitPoints() const { return fitPoints_; }
  QvGeVector2d startTangent() const { return startTangent_; }
  QvGeVector2d endTangent() const { return endTangent_; }
  bool hasStartTangent() const { return (flags_ & kStartTangent) != 0; }
  bool hasEndTangent() const { return (flags_ & kEndTangent) != 0; }
  void storeFitData(const PointArray& points, const QvGeVector2d& start, const QvGeVector2d& end) {
    constexpr double kZero = 1e-10;
    fitPoints_ = points;
    startTangent_ = start;
    endTangent_ = end;
    flags_ = start.length() > kZero ? flags_ | kStartTangent : flags_ & ~unsigned(kStartTangent);
    flags_ = end.length() > kZero ? flags_ | kEndTangent : flags_ & ~unsigned(kEndTangent);
  }
};

class QvGeNurbCurve3d : public QvGeNurbCurve3dImpl {
 public:
  QvGeNurbCurve3d() = default;
  QvGeNurbCurve3d(int degree, const QvGeKnotVector& knots, const QvGePoint3dArray& controlPoints,
                  const QvGeDoubleArray& weights, bool periodic = false);
  // The same from counted sequences (a null pointer counts as empty).
  QvGeNurbCurve3d(int degree, const QvGeKnotVector& knots, const QvGePoint3d* controlPoints,
                  int controlPointCount, const double* weights, int weightCount,
                  bool periodic = false);

  bool isOfKind(QvGeEntityKind k) const override {
    return k == kNurbCurve3d || QvGeSplineEnt3d::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kNurbCurve3d; }
  QvGeEntity3d* clone() const override { return new QvGeNurbCurve3d(*this); }
  // The point and its first count derivatives at a parameter clamped into the natural range
  // (derivatives above the degree are zero; a degree above 1000 reports code 5).
  QvGePoint3d evaluateDerivatives(double parameter, int count,
                                  QvArray<QvGeVector3d>& derivatives) const override;
  // Needs plane fitting, not built yet: reports code 3 (false).
  bool isPlanar(QvGePlane& plane, const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  int order() const override { return degree() + 1; }
  bool hasFitData() const override { return !fitPoints_.isEmpty(); }

  // Fit data: stored and returned unchanged. A curve holding only fit points reports code 3
  // where control data is needed (the fit is not built yet).
  virtual int fitPointCount() const { return int(fitPoints_.length()); }
  // False outside the fit points.
  virtual bool fitPointAt(int index, QvGePoint3d& point) const;
  // Whether there are fit points.
  virtual bool fitTolerance(QvGeTolerance& tolerance) const;
  virtual bool fitTangents(QvGeVector3d& start, QvGeVector3d& end) const;
  virtual bool fitTangentsWithFlags(QvGeVector3d& start, QvGeVector3d& end, bool& startDefined,
                                    bool& endDefined) const;
  virtual bool fitData(QvGePoint3dArray& points, QvGeTolerance& tolerance, bool& tangentsDefined,
                       QvGeVector3d& start, QvGeVector3d& end) const;
  // Replaces the curve by fit data: tangents longer than 1e-10 count (made unit), degree 3.
  void setFitData(const QvGePoint3dArray& points, const QvGeVector3d& start,
                  const QvGeVector3d& end, const QvGeTolerance& tolerance);
  // Edits of the fit data drop the control data. False (nothing changes) for an index outside
  // the fit points (inserting needs an existing index) or, for the tolerance and tangents, a
  // curve without fit points.
  virtual bool setFitPointAt(int index, const QvGePoint3d& point);
  virtual bool insertFitPointAt(int index, const QvGePoint3d& point);
  virtual bool removeFitPointAt(int index);
  virtual bool setFitTolerance(const QvGeTolerance& tolerance);
  // Stored as given with the two flags.
  virtual bool setFitTangentsWithFlags(const QvGeVector3d& start, const QvGeVector3d& end,
                                       bool startDefined, bool endDefined);
  // A tangent longer than 1e-10 counts and is made unit.
  virtual bool setFitTangents(const QvGeVector3d& start, const QvGeVector3d& end);
  // Fit points, tolerance and degree; tangents and flags stay.
  virtual void setFitDataWithDegree(int degree, const QvGePoint3dArray& points,
                                    const QvGeTolerance& tolerance);
  // As setFitData, keeping the knots given (decreasing ones report 144) and the periodic flag.
  virtual void setFitDataWithKnots(const QvGeKnotVector& knots, const QvGePoint3dArray& points,
                                   const QvGeVector3d& start, const QvGeVector3d& end,
                                   const QvGeTolerance& tolerance, bool periodic);
  // Drops the fit points (after making the control data).
  virtual bool discardFitData();

  // The de Boor point in a span the caller knows (no parameter rules).
  using QvGeNurbCurve3dImpl::pointInSpan;
  // The sums over the span's basis functions of N w P and of N w (QvError_InvalidIndex when
  // the span needs a control point or weight the curve lacks).
  void homogeneousPointInSpan(int span, double u, QvGeVector3d& weightedPoint,
                              double& weight) const;

 private:
  void ensureDefinition() const override;
  // Stores a tangent; true when it counts (longer than 1e-10), made unit then.
  static bool storeTangent(const QvGeVector3d& given, QvGeVector3d& stored);
};
