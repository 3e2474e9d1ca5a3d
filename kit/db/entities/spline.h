// The spline: a NURBS curve kept either by its control data (degree, knots, control points,
// optional weights) or by its fit data (points to pass through, optional end tangents, a fit
// tolerance), or by both as a DXF record of a fit spline holds them (the control data then
// defines the curve). The record is itself the geometry library's NURBS curve, so the curve's
// data live in it. A spline read from a file keeps what the file holds, bit for bit; one holding
// only fit data keeps it as such: the control data its queries need is computed from the fit points on
// first use and never filed, and a plane fitted to its points is not built yet.
#pragma once

#include <cstdint>

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/curve.h"
#include "kit/ge/nurb_curve.h"

class QvDbSplineImpl : public QvDbCurveImpl, public QvGeNurbCurve3d {
 public:
  // Whether the defining points lie in a plane: not known until determined (updatePlanarity),
  // or as a DXF record's flags say; degenerate when they determine no plane (too few, or on a
  // line), which counts as planar.
  enum class Planarity : std::uint8_t { kUndetermined, kPlanar, kNonPlanar, kDegenerate };

  QvDbSplineImpl();

  // The fit points when there are any, else the control points, closed when the first and
  // the last lie less than 1e-6 apart; 147 (thrown) without any point. The tolerance is not
  // used.
  bool isClosed(const QvGeTolerance& tol = qvGeDefaultTolerance) const override;

  // The entity audit, then fewer than two control points or all of them coincident (within
  // 1e-8 of the one before), else a decreasing knot: each reported once and the spline erased
  // when fixing. A spline of fit data only is checked on its fit points (a fit through points
  // that all coincide gives coincident control points).
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // A DWG record holds either a spline's control data or its fit data: a spline holding both
  // (a DXF fit spline) is written with its control data, which defines the curve, and counted
  // for the save preparation to tell its fit points left out.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;

  // Whether only fit data is held (two fit points or more, and no control points but those
  // computed from them).
  bool holdsOnlyFitData() const {
    return fitPoints_.length() >= 2 && (controlPoints_.isEmpty() || controlFromFit_);
  }
  // What the record holds and files: no control data for a spline of fit data only.
  const QvGePoint3dArray& storedFitPoints() const { return fitPoints_; }
  const QvGePoint3dArray& storedControlPoints() const;
  const QvGeDoubleArray& storedWeights() const;
  const QvGeKnotVector& storedKnots() const;
  int storedDegree() const { return controlFromFit_ && holdsOnlyFitData() ? fitDegree_ : degree_; }
  QvGeVector3d storedStartTangent() const { return startTangent_; }
  QvGeVector3d storedEndTangent() const { return endTangent_; }
  double fitToleranceValue() const { return fitTolerance_.equalPoint; }

  // Control data as a file gives it (the knot tolerance kept as given, the fit data dropped):
  // 83 (thrown) when the degree is below 1, the knot count is not control points + degree + 1,
  // the weights are neither absent nor one per control point, or a knot decreases; no knots,
  // points or weights at all make the empty spline a new one is (of a new one's degree).
  void storeControlData(int degree, const QvGeKnotVector& knots, const QvGePoint3dArray& points,
                        const QvGeDoubleArray& weights);
  // Control data a file gives beside the fit data (an AutoCAD DXF record of a fit spline holds
  // both): the control data then defines the curve and the fit data is kept as it stands. False,
  // the fit data alone kept, when storeControlData would refuse the control data.
  bool storeControlBesideFit(int degree, const QvGeKnotVector& knots, const QvGePoint3dArray& points,
                             const QvGeDoubleArray& weights);
  // The curve's data (checked by the geometry library when it was made), with its knots'
  // tolerance.
  void storeCurve(const QvGeNurbCurve3d& curve, double knotTolerance);
  // Fit data as a file gives it (the degree kept as given, the control data dropped): each
  // tangent counts when it is not zero and is made unit unless it is unit already.
  void storeFitData(int degree, const QvGePoint3dArray& points, double tolerance, const QvGeVector3d& start,
                    const QvGeVector3d& end);
  // Points, fit points and tangents moved by matrix (control data need not be made).
  void transformBy(const QvGeTransform3d& matrix);
  // The parametrisation reversed: control points, weights and knots (t -> -t), fit points
  // and tangents (swapped and negated).
  void reverse();

  // Every change of the curve data makes the planarity undetermined again.
  void invalidatePlanarity() { planarity = Planarity::kUndetermined; }
  // An undetermined planarity found by a plane fit through the fit points when there are any,
  // else the control points: planar with the fitted normal (-Z kept as +Z), non-planar when a
  // point is off the plane, degenerate (the normal kept) otherwise. Any other state stays.
  void updatePlanarity();

  Planarity planarity = Planarity::kUndetermined;
  // The bits of a DXF record's flags above those of closed, periodic, rational, planar and
  // linear, written back as read.
  std::int16_t otherDxfFlags = 0;
  double controlPointTolerance = 1e-10;
  QvGeVector3d normal{0.0, 0.0, 1.0};

 private:
  // The geometry's fit through the fit points, made for the queries only: the record keeps
  // its degree and knot tolerance as read.
  void ensureDefinition() const override;
  // Forgets control data computed from the fit points (before the fit data changes).
  void dropComputedControlData();

  mutable bool controlFromFit_ = false;
  mutable int fitDegree_ = 0;
  mutable QvGeKnotVector noKnots_;
};

class QvDbSpline : public QvDbCurve {
  QV_RX_DECLARE_MEMBERS(QvDbSpline)

  explicit QvDbSpline(QvDbSplineImpl* impl) : QvDbCurve(impl) {}
  static QvRxObject* constructInstance();
  QvDbSplineImpl* splineImpl() const { return static_cast<QvDbSplineImpl*>(impl()); }
  bool drawWorld(QvGiWorldDraw* draw) const override;
  // For R12 and older (write access): what the spline explodes into there; none for newer files.
  void substituteForSave(QvDbObjectPtr& replacement, QvDbObjectId& replacementId, int version) const override;

  int degree() const;
  // Whether the curve has weights.
  bool isRational() const;
  // More than one fit point.
  bool hasFitData() const;
  int fitPointCount() const;
  // 0, or 144 for an index outside the fit points.
  QvResultCode fitPointAt(int index, QvGePoint3d& point) const;
  // QvError_InvalidIndex (thrown) outside the control points; 3 for a spline of fit data only.
  QvGePoint3d controlPointAt(int index) const;

  // With fit points: the points, the fit tolerance, whether either tangent is defined and the
  // tangents, the degree 3; 0. Without: 144 (degree and tolerance unchanged).
  QvResultCode fitData(QvGePoint3dArray& points, int& degree, double& tolerance, bool& tangentsDefined,
                       QvGeVector3d& startTangent, QvGeVector3d& endTangent) const;
  // Makes the spline one of fit data (the degree argument is not used: a fit is cubic). 5
  // (thrown) for a point or tangent that is not finite.
  void assignFitData(const QvGePoint3dArray& points, int degree, double tolerance, const QvGeVector3d& startTangent,
                     const QvGeVector3d& endTangent);
  // The control data; closed when the first and the last control point lie closer than the
  // control point tolerance, periodic by the closed test of the record. 3 (thrown) for a
  // spline of fit data only.
  void nurbsData(int& degree, bool& rational, bool& closed, bool& periodic, QvGePoint3dArray& controlPoints,
                 QvGeKnotVector& knots, QvGeDoubleArray& weights, double& controlPointTolerance) const;
  // Sets the control data (weights only when rational; closed is not used). 5 (thrown) for
  // counts that disagree or values that are not finite, 144 for decreasing knots; nothing
  // changes then.
  void assignNurbs(int degree, bool rational, bool closed, bool periodic, const QvGePoint3dArray& controlPoints,
                   const QvGeKnotVector& knots, const QvGeDoubleArray& weights, double controlPointTolerance);

  // DWG (every version alike): a scenario word, 1 for control data (the spline's own, when it
  // has any) and 2 for fit data, then that data. DXF (after R12 only; nothing at all for R12):
  // "AcDbSpline" with the normal when planar, flags (bits above 16 as read), counts,
  // tolerances, tangents, knots, control points with weights, fit points. Readers refuse
  // control data whose counts disagree or whose knots decrease with 83 (beside fit points the
  // fit data alone is kept then), and a DWG count larger than what is left of the record
  // likewise.
  QV_ROW_FILING_OVERRIDES;

  // As a DXF record or a fit said; 3 (thrown) while it is not determined.
  bool liesInPlane() const override;
  // Any matrix: points and tangents moved, planarity undetermined again.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // The box of the curve itself, not of its control polygon; a fit-only spline is fitted
  // first (the fit's code when it fails), 147 without control points.
  QvResultCode computeExtents(QvGeExtents3d& extents) const override;

  // The curve queries; each answers 3 for a spline of fit data only and 147 without knots or
  // control points. Parameters outside the curve's range answer 5.
  QvResultCode startParameter(double& parameter) const override;
  QvResultCode endParameter(double& parameter) const override;
  QvResultCode startPoint(QvGePoint3d& point) const override;
  QvResultCode endPoint(QvGePoint3d& point) const override;
  QvResultCode pointAtParameter(double parameter, QvGePoint3d& point) const override;
  // The parameter of a point on the spline (within 1e-8); 5 for a point off it.
  QvResultCode parameterAtPoint(const QvGePoint3d& point, double& parameter) const override;
  QvResultCode distanceAtParameter(double parameter, double& distance) const override;
  QvResultCode parameterAtDistance(double distance, double& parameter) const override;
  QvResultCode firstDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const override;
  QvResultCode secondDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const override;
  // Write access; the planarity stays.
  void reverseDirection() override;

 protected:
  // The DWG items of the spline's own part, for a class that reads the entity part before it.
  // itemsRead is set when its items were all read, so that the filer stands after the part
  // even when the data they hold is refused (thrown) and the spline keeps its curve.
  QvResultCode readSplineDwgPart(QvDbDwgFiler* filer, bool* itemsRead);

 private:
  // 3 for a spline of fit data only, 147 without knots or control points, else 0.
  QvResultCode queryable() const;
  // queryable's answer, or 5 for a parameter outside the curve's range.
  QvResultCode queryableAt(double parameter) const;
  QvResultCode derivativeAt(double parameter, int order, QvGeVector3d& derivative) const;
};

using QvDbSplinePtr = QvSmartPtr<QvDbSpline>;
