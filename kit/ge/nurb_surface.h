// QvGeNurbSurface: the tensor-product NURBS surface. Control point (i, j), i along u and j
// along v, and its weight sit at index i * nV + j. The property words of each direction say
// open (1) or closed (2), periodic (4), rational (8) and which end boundaries collapse (16
// none, 32 the lower, 64 the upper, 128 both); every setDefinition works them out again from
// the net. Points of a parameter outside the knot domain and points that cannot be inverted
// are reported through the geometry error hook (code 147) besides the answers they give.
#pragma once

#include <memory>
#include <vector>

#include "kit/ge/knot_vector.h"
#include "kit/ge/surface.h"

class QvGeNurbCurve3d;

class QvGeNurbSurface : public QvGeSurface {
 public:
  QvGeNurbSurface();
  // A copy starts with no samples of its own.
  QvGeNurbSurface(const QvGeNurbSurface& other);
  QvGeNurbSurface& operator=(const QvGeNurbSurface& other);
  ~QvGeNurbSurface() override;

  bool isOfKind(QvGeEntityKind k) const override { return k == kNurbSurface || QvGeSurface::isOfKind(k); }
  QvGeEntityKind kind() const override { return kNurbSurface; }
  QvGeEntity3d* clone() const override { return new QvGeNurbSurface(*this); }

  // The spans whose control box holds the point are sampled, the nearest sample refined by
  // Newton steps; (-infinity, -infinity), reported with code 147, when that finds nothing.
  QvGePoint2d parameterOf(const QvGePoint3d& point,
                          const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // The knot domains.
  void getEnvelope(QvGeInterval& u, QvGeInterval& v) const override;
  bool isClosedInU(const QvGeTolerance& = qvGeDefaultTolerance) const override;
  bool isClosedInV(const QvGeTolerance& = qvGeDefaultTolerance) const override;
  // The point with the unit normal Su x Sv (negated when reversed); the array is emptied.
  // Outside the domain the point and the normal are zero.
  QvGePoint3d evaluateWithNormal(const QvGePoint2d& parameter, int order,
                                 QvArray<QvGeVector3d>& derivatives,
                                 QvGeVector3d& normal) const override;
  // A closed direction wraps the parameter into its domain; outside the domain the origin,
  // reported with code 147.
  QvGePoint3d evaluatePoint(const QvGePoint2d& parameter) const override;

  bool uIsRational() const { return (uProperties_ & 8) != 0; }
  bool vIsRational() const { return (vProperties_ & 8) != 0; }
  bool uIsPeriodic(double& period) const;
  bool vIsPeriodic(double& period) const;
  int uProperties() const { return uProperties_; }
  int vProperties() const { return vProperties_; }
  int uDegree() const { return uDegree_; }
  int vDegree() const { return vDegree_; }
  int uControlPointCount() const { return uCount_; }
  int vControlPointCount() const { return vCount_; }
  void controlPoints(QvArray<QvGePoint3d>& points) const { points = points_; }
  // True when there are weights.
  bool weights(QvArray<double>& weights) const;
  int uKnotCount() const { return uKnots_.length(); }
  int vKnotCount() const { return vKnots_.length(); }
  void uKnots(QvGeKnotVector& knots) const { knots = uKnots_; }
  void vKnots(QvGeKnotVector& knots) const { knots = vKnots_; }
  void getDefinition(int& uDegree, int& vDegree, int& uProperties, int& vProperties, int& uCount,
                     int& vCount, QvArray<QvGePoint3d>& points, QvArray<double>& weights,
                     QvGeKnotVector& uKnots, QvGeKnotVector& vKnots) const;
  // Stores the net, drops the samples of any earlier one and works the property words out.
  // Counts that do not fit the arrays (points nU nV, weights none or as many, knots count plus
  // degree plus 1) report code 5, knots out of order code 144; either leaves the surface as it
  // was.
  QvGeNurbSurface& setDefinition(int uDegree, int vDegree, int uProperties, int vProperties,
                                 int uCount, int vCount, const QvArray<QvGePoint3d>& points,
                                 const QvArray<double>& weights, const QvGeKnotVector& uKnots,
                                 const QvGeKnotVector& vKnots,
                                 const QvGeTolerance& tol = qvGeDefaultTolerance);

  int controlPointIndex(int i, int j) const { return i * vCount_ + j; }
  // The curve u -> S(u, v), and v -> S(u, v).
  void isoCurveU(double v, QvGeNurbCurve3d& curve) const;
  void isoCurveV(double u, QvGeNurbCurve3d& curve) const;
  // S[k][l], the k-th u and l-th v derivative for k + l <= order (1 or 2); false for another
  // order or a parameter outside the domain.
  bool rationalDerivatives(const QvGePoint2d& parameter, int order, QvGeVector3d derivatives[3][3]) const;

  struct SampleGrid;

 private:
  void analyseProperties();
  // The iso-curve at the value of the fixed direction (v when fixedV, else u).
  void isoCurve(bool fixedV, double value, QvGeNurbCurve3d& curve) const;
  // The point at a parameter in the domain (no wrapping); false outside.
  bool pointAt(double u, double v, QvGePoint3d& point) const;
  // The grid of the span pair at the attempt's level, made or refined as needed.
  const SampleGrid& gridOf(int uSpan, int vSpan, int attempt) const;
  // Whether the control points of the span pair come within reach of the point.
  bool spanNearPoint(int uSpan, int vSpan, const QvGePoint3d& point, double reach) const;
  // Newton steps from the start; false when the attempt ends without an answer.
  bool refine(const QvGePoint3d& point, const QvGeTolerance& tol, QvGePoint2d& parameter) const;
  // The parameter moved into the domain: by whole lengths in a closed direction, clamped in
  // an open one.
  double intoDomain(double value, bool closed, const QvGeKnotVector& knots, int degree, int count) const;

  int uDegree_ = 0, vDegree_ = 0;
  int uProperties_ = 0, vProperties_ = 0;
  int uCount_ = 0, vCount_ = 0;
  QvArray<QvGePoint3d> points_;
  QvArray<double> weights_;
  QvGeKnotVector uKnots_{1e-9}, vKnots_{1e-9};
  QvGeTolerance tolerance_{1e-10, 1e-10};
  mutable std::vector<std::unique_ptr<SampleGrid>> samples_;
};
