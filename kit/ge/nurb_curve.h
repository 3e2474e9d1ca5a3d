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

class QvGeEllipArc3d;
class QvGeLinearEnt3d;

template <typename Base, typename Point, typename Vector, typename Line, typename Transform>
class QvGeNurbCurveImpl : public Base {
 public:
  using PointArray = QvArray<Point>;

  // Curve slots.
  // Control points as points. In the plane every knot is also multiplied by the longer of the
  // transform's two axes; weights, fit data and the interval stay.
  QvGeNurbCurveImpl& applyTransform(const Transform& m) override;
  // Weights, control points and fit points in reverse order, start and end tangents (and
  // their flags) exchanged, knot i becoming -knot[m - 1 - i] and a bounded interval
  // [a, b] becoming [-b, -a]: the point at u is then the point at -u.
  QvGeNurbCurveImpl& reverseParameter() override;
  // The parameter at which the curve passes through, or comes nearest to, the point: a
  // control-point end answers its end knot, curves below degree 5 solve one coordinate per
  // span and refine by Newton steps, and otherwise (or when that misses by more than the
  // point tolerance) samples are bisected towards the point.
  double parameterOf(const Point& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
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
  // Walks the knot spans of [from, to] (a closed or periodic curve wraps past its seam, the
  // parameters carrying on by whole periods) and halves each span piece until its quarter,
  // half and three-quarter points lie within the tolerance of the chord's line. The
  // tolerance 0 asks for 0.001 of the control box's largest side (at least 5e-10) in space
  // and 1/500 of it in the plane, where a given tolerance counts a quarter; a tolerance below
  // 1e-10 of that side is raised to it, so no curve gives an unbounded number of points.
  // Parameters that are not finite report code 5.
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
  // kFitPeriodic: the periodic flag a file gave fit points alone (2D: fitPeriodic), which the
  // curve through them does not follow; it goes with the fit points.
  enum : unsigned { kStartTangent = 1, kEndTangent = 2, kPeriodic = 4, kFitPeriodic = 8 };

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
  // The largest side of the control points' box (0 without control points).
  double controlBoxSide() const;
  // The halving of one span piece of addSamplePoints.
  void subdivideSamples(int span, double s, double e, double tolerance, PointArray& points,
                        QvGeDoubleArray* params, double offset, int depth) const;
  // The sampling between two parameters at a sampling tolerance already chosen.
  void sampleAtTolerance(double from, double to, double tolerance, PointArray& points,
                         QvGeDoubleArray* params) const;
  // The stages of parameterOf: the per-span roots with their Newton refinement (false when no
  // candidate came within the tolerance), and the bisection between samples.
  bool parameterBySpanRoots(const Point& point, double tolerance, double& parameter) const;
  double parameterBySamples(const Point& point, double tolerance) const;
  static bool samePoint(const Point& a, const Point& b, const QvGeTolerance& tol);

  // The control data: given, or computed from the fit points on first use (hence mutable).
  mutable QvGeDoubleArray weights_;
  PointArray fitPoints_;
  Vector startTangent_, endTangent_;
  QvGeTolerance fitTolerance_{1e-10, 1e-10};
  mutable QvGeKnotVector knots_{1e-9};
  mutable PointArray controlPoints_;
  mutable int degree_ = 0;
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

  // Appends the points where the curve meets the line, ray or segment (within tol's
  // equalPoint), with their curve parameters when params is given; true when any was added.
  // A curve that is straight within tol meets it at most once; otherwise the pieces of the
  // curve that come near the entity are sampled ever finer until the samples lie within the
  // tolerance, and each run of such samples counts once.
  bool intersectWithLinear(const QvGeLinearEnt2d& entity, PointArray& points,
                           const QvGeTolerance& tol = qvGeDefaultTolerance,
                           QvGeDoubleArray* params = nullptr) const;

  // Fit data kept beside the control data, as boundary edges of hatches file it: the points,
  // both end tangents (a tangent within 1e-10 of zero counts as not given) and the periodic
  // flag a file gave an edge of fit points alone, filed back as read while the cubic through
  // them is open.
  const PointArray& fitPoints() const { return fitPoints_; }
  QvGeVector2d startTangent() const { return startTangent_; }
  QvGeVector2d endTangent() const { return endTangent_; }
  bool hasStartTangent() const { return (flags_ & kStartTangent) != 0; }
  bool hasEndTangent() const { return (flags_ & kEndTangent) != 0; }
  bool fitPeriodic() const { return (flags_ & kFitPeriodic) != 0; }
  void storeFitData(const PointArray& points, const QvGeVector2d& start, const QvGeVector2d& end,
                    bool periodic = false) {
    constexpr double kZero = 1e-10;
    fitPoints_ = points;
    startTangent_ = start;
    endTangent_ = end;
    flags_ = start.length() > kZero ? flags_ | kStartTangent : flags_ & ~unsigned(kStartTangent);
    flags_ = end.length() > kZero ? flags_ | kEndTangent : flags_ & ~unsigned(kEndTangent);
    flags_ = periodic ? flags_ | kFitPeriodic : flags_ & ~unsigned(kFitPeriodic);
  }

 private:
  struct Crossing;
  // One pass of intersectWithLinear over [from, to] at the working tolerance.
  void refineCrossings(Crossing& crossing, double from, double to, double working,
                       int depth) const;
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
  // The exact rational quadratic of the elliptic arc (setFromEllipArc with no minimum).
  explicit QvGeNurbCurve3d(const QvGeEllipArc3d& arc);
  // The degree-1 curve from a linear curve's start to its end over its interval.
  explicit QvGeNurbCurve3d(const QvGeLinearEnt3d& line);

  // Rebuilds the curve as the elliptic arc in rational quadratic pieces of at most a quarter
  // turn (at least minimumPieces), on knots from 0 to 1; a copy of the result. Tangent lines
  // of a piece that do not meet (a degenerate arc) finish that piece along its chord.
  QvGeNurbCurve3d setFromEllipArc(const QvGeEllipArc3d& arc, int minimumPieces = 0);

  bool isOfKind(QvGeEntityKind k) const override {
    return k == kNurbCurve3d || QvGeSplineEnt3d::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kNurbCurve3d; }
  QvGeEntity3d* clone() const override { return new QvGeNurbCurve3d(*this); }
  // The point and its first count derivatives at a parameter clamped into the natural range
  // (derivatives above the degree are zero; a degree above 1000 reports code 5).
  QvGePoint3d evaluateDerivatives(double parameter, int count,
                                  QvArray<QvGeVector3d>& derivatives) const override;
  // The box of the samples over the start and end parameters at the default tolerance (a
  // default block for a curve without control points).
  QvGeBoundBlock3d axisAlignedBlock() const override;
  // The plane fitted through the control points (status 0 of qvFitPlaneToPoints).
  bool isPlanar(QvGePlane& plane, const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  int order() const override { return degree() + 1; }
  bool hasFitData() const override { return !fitPoints_.isEmpty(); }

  // Fit data: stored and returned unchanged. A curve holding only fit points computes its
  // control data when first needed: the cubic through every fit point with the end tangents
  // given (else zero curvature at the ends), on chord-length knots. Repeated consecutive fit
  // points count once; fewer than two distinct points, or a system that still gives no finite
  // control points, report 147 and leave the curve without control points.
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

  // Fit data that survives the transform (a uniform scaling with perpendicular axes and no
  // perspective) is transformed and fitted again; a perspective row makes the curve rational
  // (each weighted control point through the 4 x 4 matrix); otherwise the control points are
  // transformed and the fit points dropped.
  QvGeNurbCurve3d& applyTransform(const QvGeTransform3d& m) override;
  // Two new curves (either may be null) meeting at the parameter, by knot insertion: at the
  // start (end) of the range only the second (first) piece, which is the whole curve. A
  // parameter outside the range reports code 5, a knot vector without a span for it 147;
  // both pieces stay null then.
  void splitAt(double parameter, QvGeCurve3d*& first, QvGeCurve3d*& second) const override;

  // The same curve with the knot u (inside the range) standing times more, at most up to the
  // degree; u within the knot tolerance of a knot is that knot. A parameter outside the open
  // range, or a curve without a definition, reports code 5 and answers a copy.
  QvGeNurbCurve3d withKnotInserted(double u, int times) const;

  // The de Boor point in a span the caller knows (no parameter rules).
  using QvGeNurbCurve3dImpl::pointInSpan;
  // The sums over the span's basis functions of N w P and of N w (QvError_InvalidIndex when
  // the span needs a control point or weight the curve lacks).
  void homogeneousPointInSpan(int span, double u, QvGeVector3d& weightedPoint,
                              double& weight) const;

 protected:
  // A cubic through the fit points (repeats merged) when only fit data is held; fit points
  // not all finite give none (147 to the error hook).
  void ensureDefinition() const override;

 private:
  // Stores a tangent; true when it counts (longer than 1e-10), made unit then.
  static bool storeTangent(const QvGeVector3d& given, QvGeVector3d& stored);
  // The fit points without consecutive repeats: a point no farther than 1e-9 (the knot
  // tolerance) from the one kept before it is left out.
  QvGePoint3dArray distinctFitPoints() const;
};
