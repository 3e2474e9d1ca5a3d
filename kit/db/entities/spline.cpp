/*
 * Implements the spline entity and its record, which is itself a NURBS curve holding fit data,
 * control data or both. When a record has only fit points, ensureDefinition computes the control
 * data on demand and marks it with controlFromFit_; the stored accessors then hide it, and edits
 * drop it so that it is computed afresh. Entity methods take read or write access and hand the
 * work to the record. Curve queries first pass queryable or queryableAt, which turn a failed fit
 * or a parameter out of range into a result code.
 */
#include "kit/db/entities/spline.h"

#include <algorithm>
#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/entities/version_explode.h"
#include "kit/ge/ge_messages.h"
#include "kit/ge/geometry_error.h"
#include "kit/ge/plane_fitting.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbSpline, QvDbCurve, QvDbSpline::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbSpline, QvDbSplineImpl)

void QvDbSpline::substituteForSave(QvDbObjectPtr& replacement, QvDbObjectId& replacementId, int version) const {
  // The base class fills both outputs first; the R12 pieces, when there are some, then replace
  // only the object and leave replacementId as the base set it.
  QvDbCurve::substituteForSave(replacement, replacementId, version);
  if (QvDbEntityPtr pieces = qvR12SaveSubstitute(*this, version)) replacement = QvDbObjectPtr(pieces.get());
}

namespace {

using Size = QvGePoint3dArray::size_type;

// The gap between first and last point must be below this for isClosed: 0.0000005 counts as
// closed, 0.000002 does not.
constexpr double kClosedDistance = 1e-6;
// Serves both the audit's test of neighbouring points and the distance a point may lie off the
// curve in parameterAtPoint.
constexpr double kCoincident = 1e-8;
constexpr double kUnitSlack = 1e-12;

bool isFiniteValue(double value) { return std::isfinite(value); }
bool isFiniteValue(const QvGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool isFiniteValue(const QvGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// An empty array passes. The isFiniteValue overload is chosen by the element type, so numbers,
// points and vectors share this one test.
template <class Array>
bool allFinite(const Array& values) {
  return std::all_of(values.begin(), values.end(), [](const auto& value) { return isFiniteValue(value); });
}

// Whether every point lies within kCoincident of the one before it (true for fewer than two).
bool allCoincident(const QvGePoint3dArray& points) {
  // Each point is compared with its neighbour, not with the first: points at 0, 0.9e-8 and 1.8e-8
  // along a line all count as coincident.
  for (Size i = 1; i < points.length(); ++i)
    if (points[i].distance(points[i - 1]) > kCoincident) return false;
  return true;
}

// A tangent as stored: zero stays zero, a unit vector stays as it is, any other is made unit.
QvGeVector3d storedTangent(const QvGeVector3d& given) {
  // Must come before the division below, which would otherwise divide by a length near zero.
  if (given.isZeroWithin()) return given;
  const double length = given.length();
  // A length within kUnitSlack of 1 is not divided again, since the rounding could change the last
  // bits of a tangent that is stored repeatedly.
  return std::abs(length - 1.0) <= kUnitSlack ? given : given / length;
}

// Whether control data as a file gives it makes a curve: the knot count is the control points
// + degree + 1, the weights are absent or one per control point, no knot decreases.
bool controlDataMakesCurve(int degree, const QvGeKnotVector& knots, const QvGePoint3dArray& points,
                           const QvGeDoubleArray& weights) {
  // The sum is formed in 64 bits so that a huge degree from a damaged file cannot overflow. With
  // degree 3 and 5 control points, 9 knots are required.
  const bool counted = degree >= 1 && std::int64_t(knots.length()) == std::int64_t(points.length()) + degree + 1 &&
                       (weights.isEmpty() || weights.length() == points.length());
  if (!counted) return false;
  // Equal neighbours are allowed, so the repeated end knots of 0, 0, 0, 0, 1, 1, 1, 1 pass.
  for (int i = 1; i < knots.length(); ++i)
    if (knots.knotAt(i) < knots.knotAt(i - 1)) return false;
  return true;
}

}  // namespace

// ---- the record

QvDbSplineImpl::QvDbSplineImpl() { knots_.setTolerance(1e-10); }

// Does nothing when control points exist or there are fewer than two fit points, so a fit is
// computed once and kept until dropComputedControlData clears it.
void QvDbSplineImpl::ensureDefinition() const {
  if (!controlPoints_.isEmpty() || fitPoints_.length() < 2) return;
  // Degree and knot tolerance are read before the fit, which may replace them; the degree goes to
  // fitDegree_ so that the drop can put it back.
  const int degree = degree_;
  const double knotTolerance = knots_.tolerance();
  QvGeNurbCurve3d::ensureDefinition();
  // A fit that yields no control points leaves the record unmarked, and the next call tries again.
  if (controlPoints_.isEmpty()) return;
  controlFromFit_ = true;
  fitDegree_ = degree;
  knots_.setTolerance(knotTolerance);
}

// Undoes ensureDefinition, and leaves control data that was stored as the record's own untouched.
// Edits of the fit data call it first; otherwise the old fit would outlive the points it came
// from.
void QvDbSplineImpl::dropComputedControlData() {
  if (!controlFromFit_) return;
  controlFromFit_ = false;
  if (fitPoints_.length() < 2) return;  // the control data has become the record's own
  const double knotTolerance = knots_.tolerance();
  clearControlData();
  degree_ = fitDegree_;
  knots_.setTolerance(knotTolerance);
}

// Gives an empty array while the control points are merely computed from the fit, so callers see
// what the record really holds. The static array keeps the returned reference valid.
const QvGePoint3dArray& QvDbSplineImpl::storedControlPoints() const {
  static const QvGePoint3dArray none;
  return holdsOnlyFitData() ? none : controlPoints_;
}

const QvGeDoubleArray& QvDbSplineImpl::storedWeights() const {
  static const QvGeDoubleArray none;
  return holdsOnlyFitData() ? none : weights_;
}

const QvGeKnotVector& QvDbSplineImpl::storedKnots() const {
  if (!holdsOnlyFitData()) return knots_;
  // Rebuilt on each call because the empty vector has to carry this record's current knot
  // tolerance, which a shared static could not do.
  noKnots_ = QvGeKnotVector(knots_.tolerance());
  return noKnots_;
}

// Fit points decide when there are any, so no fit is needed for the answer. The tolerance argument
// is ignored, a single point counts as closed, and no points at all raise an error.
bool QvDbSplineImpl::isClosed(const QvGeTolerance&) const {
  const QvGePoint3dArray& points = fitPoints_.isEmpty() ? controlPoints_ : fitPoints_;
  if (points.isEmpty()) qvRaise(eQvGeDegenerateGeometry);
  return points[0].distance(points[points.length() - 1]) < kClosedDistance;
}

void QvDbSplineImpl::storeControlData(int degree, const QvGeKnotVector& knots, const QvGePoint3dArray& points,
                                      const QvGeDoubleArray& weights) {
  // A record of no data at all reads as the empty spline a new one is, which the audit removes.
  const bool empty = knots.isEmpty() && points.isEmpty() && weights.isEmpty();
  // Checked before any member is written, so a rejected record leaves the spline as it was.
  if (!empty && !controlDataMakesCurve(degree, knots, points, weights)) qvRaise(eQvObjectImproperlyRead);
  controlFromFit_ = false;
  fitPoints_.resize(0);
  // The tangent flags describe the fit data just removed, and the periodic flag the former curve;
  // neither may carry over to the new control data.
  flags_ &= ~unsigned(kStartTangent | kEndTangent | kPeriodic);
  startTangent_ = endTangent_ = QvGeVector3d(0.0, 0.0, 0.0);
  // Parameter limits set for the earlier curve must not restrict the new one, whose knots may span
  // another range.
  interval_.makeUnbounded();
  // The empty spline takes a new one's degree, whatever the record gave.
  degree_ = empty ? QvGeNurbCurve3d().degree() : degree;
  knots_ = knots;
  controlPoints_ = points;
  weights_ = weights;
}

// Unlike storeControlData, this keeps the fit points and tangents, and answers false with nothing
// changed when the data makes no curve. Clearing controlFromFit_ makes the control data the
// record's own, so later edits do not drop it.
bool QvDbSplineImpl::storeControlBesideFit(int degree, const QvGeKnotVector& knots, const QvGePoint3dArray& points,
                                           const QvGeDoubleArray& weights) {
  if (!controlDataMakesCurve(degree, knots, points, weights)) return false;
  controlFromFit_ = false;
  interval_.makeUnbounded();
  degree_ = degree;
  knots_ = knots;
  controlPoints_ = points;
  weights_ = weights;
  return true;
}

// Assigns only the curve part of the record, leaving the entity's own members alone. The
// assignment also overwrites the knot tolerance, which is why that is set last.
void QvDbSplineImpl::storeCurve(const QvGeNurbCurve3d& curve, double knotTolerance) {
  static_cast<QvGeNurbCurve3d&>(*this) = curve;
  controlFromFit_ = false;
  knots_.setTolerance(knotTolerance);
}

void QvDbSplineImpl::storeFitData(int degree, const QvGePoint3dArray& points, double tolerance,
                                  const QvGeVector3d& start, const QvGeVector3d& end) {
  // Comes first so that control data computed from the old fit points is gone before new ones
  // arrive.
  dropComputedControlData();
  const double knotTolerance = knots_.tolerance();
  setFitData(points, storedTangent(start), storedTangent(end), QvGeTolerance{tolerance, tolerance});
  // setFitData makes a unit tangent again: keep the one given bit for bit.
  startTangent_ = storedTangent(start);
  endTangent_ = storedTangent(end);
  // Tolerance and degree are set after setFitData so that the values kept and given here win over
  // whatever it sets.
  knots_.setTolerance(knotTolerance);
  degree_ = degree;
}

// Moves the control and fit points that the record owns; computed control data is dropped instead,
// to be fitted again from the moved points.
void QvDbSplineImpl::transformBy(const QvGeTransform3d& matrix) {
  dropComputedControlData();
  for (QvGePoint3dArray* points : {&controlPoints_, &fitPoints_})
    for (Size i = 0; i < points->length(); ++i) points->at(i).applyTransform(matrix);
  for (QvGeVector3d* tangent : {&startTangent_, &endTangent_}) {
    if (tangent->isZeroWithin()) continue;
    // A scale changes the tangent's length, so it is made unit again: scaling by 2 turns (1, 0, 0)
    // into (2, 0, 0), and the division restores it. One that the matrix flattens to zero stays
    // zero.
    tangent->applyTransform(matrix);
    if (!tangent->isZeroWithin()) *tangent = *tangent / tangent->length();
  }
  // The cached planarity and normal belong to the points before the move.
  invalidatePlanarity();
}

void QvDbSplineImpl::updatePlanarity() {
  // The result is cached, so whatever changes the points has to call invalidatePlanarity or the
  // old answer stays.
  if (planarity != Planarity::kUndetermined) return;
  const QvGePoint3dArray& points = storedFitPoints().isEmpty() ? storedControlPoints() : storedFitPoints();
  QvGeVector3d found;
  const int status = qvNormalOfPointArray(points, &found);
  if (status == kQvPlaneFitted) {
    planarity = Planarity::kPlanar;
    // A normal pointing straight down is turned to point up, as both describe the same plane;
    // other directions are kept as found.
    normal = found.equalsWithin(QvGeVector3d(0.0, 0.0, -1.0)) ? QvGeVector3d(0.0, 0.0, 1.0) : found;
  } else {
    // Only a point off the plane makes the spline non-planar; every other failure to fit a plane
    // counts as degenerate, which liesInPlane still answers with true.
    planarity = status == kQvPlaneFitPointOff ? Planarity::kNonPlanar : Planarity::kDegenerate;
  }
}

void QvDbSplineImpl::reverse() {
  dropComputedControlData();
  // Points and weights are reversed together so that each weight stays with its control point.
  controlPoints_.reverse();
  weights_.reverse();
  knots_.reverseOrder();
  fitPoints_.reverse();
  // The ends trade tangents and each one flips: start (1, 0, 0) and end (0, 1, 0) become start (0,
  // -1, 0) and end (-1, 0, 0).
  std::swap(startTangent_, endTangent_);
  startTangent_ = startTangent_ * -1.0;
  endTangent_ = endTangent_ * -1.0;
  // Both flags are read before either is rewritten, so a spline with only a start tangent ends up
  // with only an end tangent.
  const unsigned start = flags_ & kStartTangent, end = flags_ & kEndTangent;
  flags_ = (flags_ & ~unsigned(kStartTangent | kEndTangent)) | (start != 0 ? kEndTangent : 0u) |
           (end != 0 ? kStartTangent : 0u);
  interval_.makeUnbounded();
}

void QvDbSplineImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbEntityImpl::audit(object, info);
  QvDbHostAppServices* services = database() != nullptr ? database()->appServices() : nullptr;
  // Reports one error and, only when fixing is on, erases the spline. Each check returns through
  // it, so a spline is reported at most once per audit.
  const auto found = [&](QvResultCode text) {
    info->countErrorsFound(1);
    info->printObjectError(object, qvAuditMessage(services, text), qvAuditMessage(services, eQvInvalidText),
                           qvAuditMessage(services, eQvRemovedText));
    if (!info->shouldFixErrors()) return;
    object->erase();
    info->countErrorsFixed(1);
  };
  // A spline of fit data alone is judged by its fit points, since its control points may be absent
  // or merely computed.
  const QvGePoint3dArray& points = holdsOnlyFitData() ? fitPoints_ : controlPoints_;
  if (points.length() < 2 || allCoincident(points)) return found(eQvSplineCoincidentText);
  for (int i = 1; i < knots_.length(); ++i)
    if (knots_.knotAt(i) < knots_.knotAt(i - 1)) return found(eQvSplineKnotVectorText);
}

// ---- data

int QvDbSpline::degree() const {
  requireReadAccess();
  return splineImpl()->QvGeNurbCurve3d::degree();
}

// Goes by the stored weights, so weights that a fit might compute do not make the spline rational.
bool QvDbSpline::isRational() const {
  requireReadAccess();
  return !splineImpl()->storedWeights().isEmpty();
}

// A single fit point does not count, matching the two that ensureDefinition needs.
bool QvDbSpline::hasFitData() const { return fitPointCount() > 1; }

int QvDbSpline::fitPointCount() const {
  requireReadAccess();
  return splineImpl()->QvGeNurbCurve3d::fitPointCount();
}

QvResultCode QvDbSpline::fitPointAt(int index, QvGePoint3d& point) const {
  requireReadAccess();
  return splineImpl()->QvGeNurbCurve3d::fitPointAt(index, point) ? eQvOk : eQvGeGeneralModelingFailure;
}

QvGePoint3d QvDbSpline::controlPointAt(int index) const {
  requireReadAccess();
  return splineImpl()->QvGeNurbCurve3d::controlPointAt(index);
}

QvResultCode QvDbSpline::fitData(QvGePoint3dArray& points, int& degree, double& tolerance, bool& tangentsDefined,
                                 QvGeVector3d& startTangent, QvGeVector3d& endTangent) const {
  requireReadAccess();
  const QvDbSplineImpl& impl = *splineImpl();
  // Returns before any output is written.
  if (impl.storedFitPoints().isEmpty()) return eQvGeGeneralModelingFailure;
  QvGeTolerance fitTolerance;
  impl.QvGeNurbCurve3d::fitData(points, fitTolerance, tangentsDefined, startTangent, endTangent);
  tolerance = fitTolerance.equalPoint;
  // The degree is reported as 3 whatever degree the record keeps; assignFitData likewise ignores
  // the one it is given.
  degree = 3;
  return eQvOk;
}

void QvDbSpline::assignFitData(const QvGePoint3dArray& points, int, double tolerance,
                               const QvGeVector3d& startTangent, const QvGeVector3d& endTangent) {
  // Input is checked before write access is taken, so a NaN or infinite value raises an error with
  // the spline unchanged.
  if (!allFinite(points) || !isFiniteValue(tolerance) || !isFiniteValue(startTangent) || !isFiniteValue(endTangent))
    qvRaise(eQvInvalidInput);
  requireWriteAccess();
  QvDbSplineImpl& impl = *splineImpl();
  impl.setFitData(points, startTangent, endTangent, QvGeTolerance{tolerance, tolerance});
  impl.invalidatePlanarity();
}

void QvDbSpline::nurbsData(int& degree, bool& rational, bool& closed, bool& periodic, QvGePoint3dArray& controlPoints,
                           QvGeKnotVector& knots, QvGeDoubleArray& weights, double& controlPointTolerance) const {
  requireReadAccess();
  const QvDbSplineImpl& impl = *splineImpl();
  bool periodicFlag = false;
  impl.getDefinition(degree, rational, periodicFlag, knots, controlPoints, weights);
  periodic = impl.isClosed();
  controlPointTolerance = impl.controlPointTolerance;
  // The comparison is strict, so with a control point tolerance of 0 the curve is never reported
  // as closed, even if its ends meet exactly.
  closed = !controlPoints.isEmpty() &&
           controlPoints[0].distance(controlPoints[controlPoints.length() - 1]) < controlPointTolerance;
}

void QvDbSpline::assignNurbs(int degree, bool rational, bool, bool periodic, const QvGePoint3dArray& controlPoints,
                             const QvGeKnotVector& knots, const QvGeDoubleArray& weights,
                             double controlPointTolerance) {
  // Weights are checked only for a rational curve, because otherwise they are discarded below. The
  // unnamed closed argument has no effect.
  if (!allFinite(controlPoints) || !allFinite(knots.asArray()) || (rational && !allFinite(weights)) ||
      !isFiniteValue(controlPointTolerance))
    qvRaise(eQvInvalidInput);
  requireWriteAccess();
  QvDbSplineImpl& impl = *splineImpl();
  // The geometry library's checks of counts and knot order come first: nothing changes when
  // they throw. Fit data held alone is dropped beforehand (no fit to make first).
  impl.storeCurve(QvGeNurbCurve3d(degree, knots, controlPoints, rational ? weights : QvGeDoubleArray(), periodic),
                  knots.tolerance());
  // Set only after storeCurve, since building the curve may throw.
  impl.controlPointTolerance = controlPointTolerance;
  impl.invalidatePlanarity();
}

// ---- entity

bool QvDbSpline::liesInPlane() const {
  requireReadAccess();
  // Fills the record's planarity cache on the first query, although this method only reads the
  // entity.
  splineImpl()->updatePlanarity();
  return splineImpl()->planarity != QvDbSplineImpl::Planarity::kNonPlanar;
}

QvResultCode QvDbSpline::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  splineImpl()->transformBy(matrix);
  transformXData(matrix);
  return eQvOk;
}

// ---- the curve

QvResultCode QvDbSpline::queryable() const {
  requireReadAccess();
  const QvDbSplineImpl& impl = *splineImpl();
  // The counts may trigger the fit, so they stand inside the try; queries that follow a success
  // find the control data ready.
  try {
    // A spline of fit data only gets its control data here; a fit that fails reports its code.
    if (impl.knotCount() == 0 || impl.controlPointCount() == 0) return eQvGeDegenerateGeometry;
  } catch (const QvError& error) {
    return error.code();
  }
  return eQvOk;
}

QvResultCode QvDbSpline::queryableAt(double parameter) const {
  if (const QvResultCode code = queryable()) return code;
  const QvDbSplineImpl& impl = *splineImpl();
  // Written as a negated range test so that NaN, which fails every comparison, is refused too. For
  // a range of 0 to 1, both ends pass and 1.5 gives eQvInvalidInput.
  if (!(parameter >= impl.QvGeNurbCurve3d::startParameter() && parameter <= impl.QvGeNurbCurve3d::endParameter()))
    return eQvInvalidInput;
  return eQvOk;
}

QvResultCode QvDbSpline::startParameter(double& parameter) const {
  // On failure the code is returned and the output stays untouched; the queries below follow the
  // same pattern.
  if (const QvResultCode code = queryable()) return code;
  parameter = splineImpl()->QvGeNurbCurve3d::startParameter();
  return eQvOk;
}

QvResultCode QvDbSpline::endParameter(double& parameter) const {
  if (const QvResultCode code = queryable()) return code;
  parameter = splineImpl()->QvGeNurbCurve3d::endParameter();
  return eQvOk;
}

QvResultCode QvDbSpline::startPoint(QvGePoint3d& point) const {
  if (const QvResultCode code = queryable()) return code;
  point = splineImpl()->QvGeNurbCurve3d::startPoint();
  return eQvOk;
}

QvResultCode QvDbSpline::endPoint(QvGePoint3d& point) const {
  if (const QvResultCode code = queryable()) return code;
  point = splineImpl()->QvGeNurbCurve3d::endPoint();
  return eQvOk;
}

QvResultCode QvDbSpline::pointAtParameter(double parameter, QvGePoint3d& point) const {
  if (const QvResultCode code = queryableAt(parameter)) return code;
  point = splineImpl()->evaluatePoint(parameter);
  return eQvOk;
}

QvResultCode QvDbSpline::parameterAtPoint(const QvGePoint3d& point, double& parameter) const {
  if (const QvResultCode code = queryable()) return code;
  const QvDbSplineImpl& impl = *splineImpl();
  // The parameter found is only a candidate: the curve is evaluated there, and a result farther
  // than kCoincident from the given point means that the point is off the curve.
  const double t = impl.QvGeNurbCurve3d::parameterOf(point);
  if (!(impl.evaluatePoint(t).distance(point) <= kCoincident)) return eQvInvalidInput;  // not on it
  parameter = t;
  return eQvOk;
}

QvResultCode QvDbSpline::distanceAtParameter(double parameter, double& distance) const {
  if (const QvResultCode code = queryableAt(parameter)) return code;
  const QvDbSplineImpl& impl = *splineImpl();
  // Measured along the curve from its start, so the start parameter itself gives 0.
  distance = impl.lengthBetween(impl.QvGeNurbCurve3d::startParameter(), parameter);
  return eQvOk;
}

QvResultCode QvDbSpline::parameterAtDistance(double distance, double& parameter) const {
  if (const QvResultCode code = queryable()) return code;
  const QvDbSplineImpl& impl = *splineImpl();
  // The distance is not checked beforehand; an error raised by the length search becomes the
  // result code.
  try {
    parameter = impl.paramAtLength(impl.QvGeNurbCurve3d::startParameter(), distance);
  } catch (const QvError& error) {
    return error.code();
  }
  return eQvOk;
}

QvResultCode QvDbSpline::derivativeAt(double parameter, int order, QvGeVector3d& derivative) const {
  if (const QvResultCode code = queryableAt(parameter)) return code;
  QvArray<QvGeVector3d> derivatives;
  splineImpl()->evaluateDerivatives(parameter, order, derivatives);
  // The array begins with the first derivative, so order 1 reads index 0 and order 2 index 1. The
  // order must be at least 1.
  derivative = derivatives.at(Size(order - 1));
  return eQvOk;
}

QvResultCode QvDbSpline::firstDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const {
  return derivativeAt(parameter, 1, derivative);
}

QvResultCode QvDbSpline::secondDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const {
  return derivativeAt(parameter, 2, derivative);
}

void QvDbSpline::reverseDirection() {
  requireWriteAccess();
  splineImpl()->reverse();
}

void QvDbSplineImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  // Counts, per database, the splines that hold both fit points and control data of their own when
  // fileKind is 0. Those with fit data alone, or outside a database, are not counted.
  if (fileKind == 0 && fitPoints_.length() >= 2 && !holdsOnlyFitData() && database() != nullptr)
    ++database()->databaseImpl()->splineFitDataLeftOut;
  QvDbCurveImpl::prepareForSave(object, fileKind, version);
}
