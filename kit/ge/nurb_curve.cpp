/*
 * Stores a NURBS definition, evaluates points and derivatives from it, and keeps the spatial
 * curve's fit data in step with it. Control data and fit points are two descriptions of one curve:
 * an edit of a knot, control point or weight drops the fit points, and an edit of fit data empties
 * the control data. Readers such as knotAt call ensureDefinition first, which lets a spatial curve
 * holding fit points alone make its control data on demand. Evaluation runs from evaluatePoint,
 * which brings the parameter into range and finds the knot span, to pointInSpan, which blends the
 * control points. A bounded interval_ replaces the natural knot range for the curve's ends, but
 * not for evaluation.
 */
#include "kit/ge/nurb_curve_members.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/ge/ge_messages.h"
#include "kit/ge/plane_fitting.h"
#include "kit/ge/geometry_error.h"
#include "kit/ge/spline_basis.h"
#include "kit/rx/raise.h"

namespace {

using Size = QvGeDoubleArray::size_type;

// Overloads under one name let the template turn a blended vector back into a point in either
// dimension.
QvGePoint3d pointFrom(const QvGeVector3d& v) { return {v.x, v.y, v.z}; }
QvGePoint2d pointFrom(const QvGeVector2d& v) { return {v.x, v.y}; }

}  // namespace

QV_NURB_TEMPLATE
bool QV_NURB::samePoint(const Point& a, const Point& b, const QvGeTolerance& tol) {
  return (a - b).length() <= tol.equalPoint;
}

// Equal neighbours pass, so repeated knots are accepted. The loop goes on after a report if the
// hook returns: knots 0 3 2 1 give two reports.
QV_NURB_TEMPLATE
void QV_NURB::checkKnotOrder(const QvGeKnotVector& knots) {
  for (int i = 1; i < knots.length(); ++i)
    if (knots.knotAt(i) < knots.knotAt(i - 1)) qvGeErrorHandler(eQvGeGeneralModelingFailure);
}

QV_NURB_TEMPLATE
void QV_NURB::setDefinition(int degree, const QvGeKnotVector& knots,
                            const PointArray& controlPoints, const QvGeDoubleArray& weights,
                            bool periodic) {
  // 64 bits wide, so that adding a very large degree in the count check below cannot overflow.
  const std::int64_t points = controlPoints.length();
  // For example, degree 3 with 4 control points needs 4 + 3 + 1 = 8 knots, and either no weights
  // or 4.
  const bool counted = degree >= 1 && std::int64_t(knots.length()) == points + degree + 1 &&
                       (weights.isEmpty() || weights.length() == controlPoints.length());
  if (!counted) {
    qvGeErrorHandler(eQvInvalidInput);
    return;
  }
  // Comes before the first change to the curve, so a hook that does not return leaves the old
  // definition whole.
  checkKnotOrder(knots);
  ensureDefinition();
  dropFitPoints();
  degree_ = degree;
  weights_ = weights;
  controlPoints_ = controlPoints;
  knots_ = knots;
  // Set after the copy, so the curve compares knots at 1e-9 whatever tolerance the given vector
  // carried.
  knots_.setTolerance(1e-9);
  flags_ = periodic ? flags_ | kPeriodic : flags_ & ~unsigned(kPeriodic);
}

QV_NURB_TEMPLATE
void QV_NURB::getDefinition(int& degree, bool& rational, bool& periodic, QvGeKnotVector& knots,
                            PointArray& controlPoints, QvGeDoubleArray& weights) const {
  ensureDefinition();
  degree = degree_;
  rational = !weights_.isEmpty();
  periodic = isPeriodicFlagged();
  knots = knots_;
  controlPoints = controlPoints_;
  weights = weights_;
}

// Leaves degree, flags and fit data alone. The interval goes too, because its bounds were
// parameters on the knots being removed.
QV_NURB_TEMPLATE
void QV_NURB::clearControlData() {
  knots_.setLength(0);
  weights_.resize(0);
  controlPoints_.resize(0);
  interval_.makeUnbounded();
}

QV_NURB_TEMPLATE
void QV_NURB::dropFitPoints() {
  fitPoints_.resize(0);
  flags_ = (flags_ | kStartTangent | kEndTangent) & ~unsigned(kFitPeriodic);
}

// With 8 knots and degree 3 the range runs from knot 3 to knot 4: 0 0 0 0 1 1 1 1 gives [0, 1],
// and 0 1 2 3 4 5 6 7 gives [3, 4]. An upper bound below the lower one is possible with decreasing
// knots, and callers must test for it.
QV_NURB_TEMPLATE
bool QV_NURB::naturalRange(double& lo, double& hi) const {
  const int m = knots_.length(), p = degree_;
  if (m == 0 || p < 0 || m - p - 1 < 0 || p >= m) return false;
  lo = knots_.knotAt(p);
  hi = knots_.knotAt(m - p - 1);
  return true;
}

// Works on weighted points and weights side by side and divides once at the end, so rational and
// plain curves share one loop. Needs at least one control point, since the index clamp has no
// valid range otherwise; evaluatePoint checks that before calling.
QV_NURB_TEMPLATE
Point QV_NURB::pointInSpan(double u, int span) const {
  const int p = degree_, n = int(controlPoints_.length());
  const bool rational = !weights_.isEmpty();
  // Low degrees (all that drawings hold) work on the stack: sampling calls this per point.
  constexpr int kInline = 16;
  Vector dInline[kInline];
  double wInline[kInline];
  std::vector<Vector> dHeap;
  std::vector<double> wHeap;
  Vector* d = dInline;
  double* w = wInline;
  // Degree 15 fills the 16 stack slots; from degree 16 on the heap is used.
  if (p + 1 > kInline) {
    dHeap.resize(std::size_t(p) + 1);
    wHeap.resize(std::size_t(p) + 1);
    d = dHeap.data();
    w = wHeap.data();
  }
  for (int j = 0; j <= p; ++j) {
    // A span at the edge of the knot vector may ask for control points beyond either end; the
    // first or last one is then repeated.
    const Size index = Size(std::clamp(span - p + j, 0, n - 1));
    const double weight = rational ? weights_[index] : 1.0;
    d[j] = controlPoints_[index].asVector() * weight;
    w[j] = weight;
  }
  // Each round blends neighbours, and i runs downwards so that d[j - 1] still holds the previous
  // round's value. Degree 2, knots 0 0 0 1 1 1, u = 0.5, span 2: round 1 makes d[2] = (P1 + P2) /
  // 2 and d[1] = (P0 + P1) / 2, round 2 makes d[2] = P0 / 4 + P1 / 2 + P2 / 4.
  for (int r = 1; r <= p; ++r)
    for (int i = span; i >= span - p + r; --i) {
      const double a = knots_.knotAt(i + p + 1 - r), b = knots_.knotAt(i);
      // Knots this close would make the division below blow up, so the value of the previous round
      // is kept. Written as a negated comparison so that a NaN difference is skipped as well.
      if (!(std::fabs(a - b) > 1e-6)) continue;
      const double alpha = (a - u) / (a - b);
      const int j = i - (span - p);
      d[j] = d[j] * (1.0 - alpha) + d[j - 1] * alpha;
      w[j] = w[j] * (1.0 - alpha) + w[j - 1] * alpha;
    }
  return pointFrom(rational ? d[p] / w[p] : d[p]);
}

QV_NURB_TEMPLATE
Point QV_NURB::evaluatePoint(double u) const {
  ensureDefinition();
  double lo = 0.0, hi = 0.0;
  if (controlPoints_.isEmpty() || !naturalRange(lo, hi)) return Point();
  // Decreasing knots are reported but kept by setDefinition, so a reversed range can reach this
  // point.
  if (lo > hi) {
    qvGeErrorHandler(eQvNotApplicable);
    return Point();
  }
  if (!(hi > lo)) return Point();  // all knots of the range equal: no span
  // On a range [0, 10], u = 12 moves by ceil(-1.2) = -1 period to 2, and u = -3 by ceil(0.3) = 1
  // period to 7. The strict comparisons also end a recursion: isClosedOrPeriodic may evaluate the
  // natural ends through this method, but it passes lo and hi themselves, which do not enter here.
  if ((u < lo || u > hi) && isClosedOrPeriodic()) u += std::ceil((lo - u) / (hi - lo)) * (hi - lo);
  if (u < lo) u = lo;
  // Lands one knot tolerance before the end rather than on it, which keeps the parameter inside
  // the last stretch of the range.
  if (u > hi) u = hi - knots_.tolerance();
  const int span = qvGeFindKnotSpan(u, knots_, degree_);
  if (span < 0) return Point();
  return pointInSpan(u, span);
}

// When the first degree + 1 knots coincide, the curve starts exactly at its first control point,
// so that point is returned without rounding from an evaluation. Otherwise the start is evaluated
// at the lower end of the range.
QV_NURB_TEMPLATE
Point QV_NURB::naturalStartPoint() const {
  const int p = degree_;
  bool clamped = knots_.length() > p;
  for (int i = 1; clamped && i <= p; ++i)
    clamped = std::fabs(knots_.knotAt(i) - knots_.knotAt(0)) <= 1e-10;
  if (clamped && !controlPoints_.isEmpty()) return controlPoints_[0];
  double lo = 0.0, hi = 0.0;
  return naturalRange(lo, hi) ? evaluatePoint(lo) : Point();
}

QV_NURB_TEMPLATE
Point QV_NURB::naturalEndPoint() const {
  const int m = knots_.length(), p = degree_;
  bool clamped = m > p && m >= 1;
  for (int i = m - 2; clamped && i >= m - p; --i)
    clamped = std::fabs(knots_.knotAt(i) - knots_.knotAt(m - 1)) <= 1e-10;
  if (clamped && !controlPoints_.isEmpty()) return controlPoints_[controlPoints_.length() - 1];
  double lo = 0.0, hi = 0.0;
  return naturalRange(lo, hi) ? evaluatePoint(hi) : Point();
}

// Looks at the natural ends and ignores interval_, unlike isClosed: trimming a closed curve does
// not stop its parameters from wrapping. Compares at the fit tolerance, 1e-10 unless fit data
// brought another.
QV_NURB_TEMPLATE
bool QV_NURB::isClosedOrPeriodic() const {
  if (isPeriodicFlagged()) return true;
  return samePoint(naturalStartPoint(), naturalEndPoint(), fitTolerance_);
}

QV_NURB_TEMPLATE
void QV_NURB::getInterval(QvGeInterval& interval) const {
  ensureDefinition();
  if (interval_.isBounded()) {
    interval = interval_;
    return;
  }
  double lo = 0.0, hi = 0.0;
  if (naturalRange(lo, hi))
    interval.setBounds(lo, hi);
  else
    interval.makeUnbounded();
}

QV_NURB_TEMPLATE
void QV_NURB::getIntervalAndEnds(QvGeInterval& interval, Point& start, Point& end) const {
  getInterval(interval);
  start = startPoint();
  end = endPoint();
}

QV_NURB_TEMPLATE
bool QV_NURB::setInterval(const QvGeInterval& interval) {
  ensureDefinition();
  if (!interval.isBounded()) return false;
  // A closed or periodic curve takes any bounded interval, since evaluatePoint wraps parameters by
  // whole periods. The natural ends are compared because startPoint and endPoint would follow the
  // interval already set.
  if (!isPeriodicFlagged() && !samePoint(naturalEndPoint(), naturalStartPoint(), fitTolerance_)) {
    if (knots_.isEmpty() || interval.lowerBound() < knots_.firstKnot() ||
        interval.upperBound() > knots_.lastKnot())
      return false;
  }
  interval_ = interval;
  return true;
}

// Judges the curve as trimmed: half of a full circle is open here, though the circle itself is
// closed.
QV_NURB_TEMPLATE
bool QV_NURB::isClosed(const QvGeTolerance& tol) const {
  return samePoint(startPoint(), endPoint(), tol);
}

QV_NURB_TEMPLATE
bool QV_NURB::isLinear(Line& line, const QvGeTolerance& tol) const {
  // Must precede the loop: startPoint also makes the control points of a curve that holds fit
  // points alone.
  const Point start = startPoint(), end = endPoint();
  if (samePoint(start, end, tol)) return false;
  // Testing control points is enough, because with positive weights each curve point is an average
  // of them and so lies on the same line.
  const Line candidate(start, end);
  for (const Point& p : controlPoints_)
    if (!candidate.containsPoint(p, tol)) return false;
  line = candidate;
  return true;
}

QV_NURB_TEMPLATE
bool QV_NURB::hasStartPoint(Point& start) const {
  start = startPoint();
  return true;
}

QV_NURB_TEMPLATE
bool QV_NURB::hasEndPoint(Point& end) const {
  end = endPoint();
  return true;
}

QV_NURB_TEMPLATE
bool QV_NURB::isRational() const {
  ensureDefinition();
  return !weights_.isEmpty();
}

// Answers without making control data; the fit data setters store the degree at once.
QV_NURB_TEMPLATE
int QV_NURB::degree() const { return degree_; }

QV_NURB_TEMPLATE
int QV_NURB::knotCount() const {
  ensureDefinition();
  return knots_.length();
}

QV_NURB_TEMPLATE
const QvGeKnotVector& QV_NURB::knotVector() const {
  ensureDefinition();
  return knots_;
}

QV_NURB_TEMPLATE
int QV_NURB::controlPointCount() const {
  ensureDefinition();
  return int(controlPoints_.length());
}

QV_NURB_TEMPLATE
double QV_NURB::startParameter() const {
  ensureDefinition();
  return interval_.isBounded() ? interval_.lowerBound() : knots_.knotAt(degree_);
}

QV_NURB_TEMPLATE
double QV_NURB::endParameter() const {
  ensureDefinition();
  // The count rule makes this the same knot as the upper end of naturalRange: 8 knots at degree 3
  // mean 4 control points, and 8 - 3 - 1 = 4.
  return interval_.isBounded() ? interval_.upperBound()
                               : knots_.knotAt(int(controlPoints_.length()));
}

QV_NURB_TEMPLATE
Point QV_NURB::startPoint() const {
  ensureDefinition();
  return interval_.isBounded() ? evaluatePoint(interval_.lowerBound()) : naturalStartPoint();
}

QV_NURB_TEMPLATE
Point QV_NURB::endPoint() const {
  ensureDefinition();
  return interval_.isBounded() ? evaluatePoint(interval_.upperBound()) : naturalEndPoint();
}

QV_NURB_TEMPLATE
double QV_NURB::knotAt(int index) const {
  ensureDefinition();
  return knots_.knotAt(index);
}

QV_NURB_TEMPLATE
QV_NURB& QV_NURB::setKnotAt(int index, double value) {
  ensureDefinition();
  const int m = knots_.length();
  // The first and last knots have one neighbour to respect, and a value equal to a neighbour
  // passes, so knots can be made to coincide.
  if (index >= 0 && index < m &&
      ((index > 0 && knots_.knotAt(index - 1) > value) ||
       (index < m - 1 && value > knots_.knotAt(index + 1))))
    qvGeErrorHandler(eQvGeGeneralModelingFailure);
  dropFitPoints();
  knots_[index] = value;
  return *this;
}

QV_NURB_TEMPLATE
Point QV_NURB::controlPointAt(int index) const {
  ensureDefinition();
  if (index < 0) qvRaiseInvalidIndex();
  return controlPoints_[Size(index)];
}

QV_NURB_TEMPLATE
QV_NURB& QV_NURB::setControlPointAt(int index, const Point& point) {
  ensureDefinition();
  // Checked before the fit points are dropped, so a bad index does not cost the curve its fit
  // data.
  if (index < 0 || index >= int(controlPoints_.length())) qvRaiseInvalidIndex();
  dropFitPoints();
  controlPoints_.at(Size(index)) = point;
  return *this;
}

QV_NURB_TEMPLATE
int QV_NURB::weightCount() const {
  ensureDefinition();
  return int(weights_.length());
}

QV_NURB_TEMPLATE
double QV_NURB::weightAt(int index) const {
  ensureDefinition();
  if (index < 0) qvRaiseInvalidIndex();
  return weights_[Size(index)];
}

QV_NURB_TEMPLATE
QV_NURB& QV_NURB::setWeightAt(int index, double weight) {
  ensureDefinition();
  // Tested against the control points, as the weights may still be empty here; the fill below
  // gives both arrays the same length.
  if (index < 0 || index >= int(controlPoints_.length())) qvRaiseInvalidIndex();
  dropFitPoints();
  if (weights_.isEmpty()) weights_.resize(controlPoints_.length(), 1.0);
  weights_.at(Size(index)) = weight;
  return *this;
}

QV_NURB_TEMPLATE
QV_NURB& QV_NURB::scaleWeights(double factor) {
  ensureDefinition();
  dropFitPoints();
  // Missing weights count as 1, so scaling them means filling with the factor. The curve then
  // reports itself rational, yet a common nonzero factor cancels in the division and its shape
  // stays.
  if (weights_.isEmpty()) {
    weights_.resize(controlPoints_.length(), factor);
    return *this;
  }
  for (Size i = 0; i < weights_.length(); ++i) weights_.at(i) *= factor;
  return *this;
}

#undef QV_NURB
#undef QV_NURB_TEMPLATE

// The header declares both instantiations extern, so other sources link to the members made here.
// They must follow the member definitions, because an explicit instantiation covers just the
// members defined by then.
template class QvGeNurbCurveImpl<QvGeSplineEnt2d, QvGePoint2d, QvGeVector2d, QvGeLine2d,
                                 QvGeTransform2d>;
template class QvGeNurbCurveImpl<QvGeSplineEnt3d, QvGePoint3d, QvGeVector3d, QvGeLine3d,
                                 QvGeTransform3d>;

// QvGeNurbCurve3d

QvGeNurbCurve3d::QvGeNurbCurve3d(int degree, const QvGeKnotVector& knots,
                                 const QvGePoint3dArray& controlPoints,
                                 const QvGeDoubleArray& weights, bool periodic) {
  // If the definition is refused and the hook returns, the curve stays as default-constructed,
  // with degree 0 and no control data.
  setDefinition(degree, knots, controlPoints, weights, periodic);
}

QvGeNurbCurve3d::QvGeNurbCurve3d(int degree, const QvGeKnotVector& knots,
                                 const QvGePoint3d* controlPoints, int controlPointCount,
                                 const double* weights, int weightCount, bool periodic) {
  QvGePoint3dArray points;
  QvGeDoubleArray weightList;
  for (int i = 0; controlPoints != nullptr && i < controlPointCount; ++i)
    points.append(controlPoints[i]);
  // Null weights give a curve without weights; otherwise weightCount has to be 0 or match the
  // control points to pass setDefinition.
  for (int i = 0; weights != nullptr && i < weightCount; ++i) weightList.append(weights[i]);
  setDefinition(degree, knots, points, weightList, periodic);
}

QvGePoint3d QvGeNurbCurve3d::evaluateDerivatives(double parameter, int count,
                                                 QvArray<QvGeVector3d>& derivatives) const {
  ensureDefinition();
  const int p = degree_;
  double lo = 0.0, hi = 0.0;
  QvArray<QvGeVector3d> result;
  // Starts as count zero vectors, so the early returns below still hand back an array of the
  // length asked for.
  result.resize(Size(std::max(count, 0)));
  if (controlPoints_.isEmpty() || !naturalRange(lo, hi) || !(hi > lo)) {
    derivatives = result;
    return evaluatePoint(parameter);
  }
  if (p > 1000) {  // the basis table holds (degree + 1)^2 doubles
    qvGeErrorHandler(eQvInvalidInput);
    derivatives = result;
    return evaluatePoint(parameter);
  }
  // Clamps even on a closed curve, where evaluatePoint would wrap: on [0, 10], parameter 12 gives
  // the derivatives at 10, not at 2.
  const double u = std::clamp(parameter, lo, hi);
  // The polynomial parts vanish above the degree; a rational curve's derivatives do not.
  const int wanted = std::max(count, 0);
  const int order = std::min(wanted, p);
  std::vector<std::vector<double>> basis;
  const int span = qvGeBasisDerivatives(knots_, p, u, order, basis);
  if (span < 0) {
    derivatives = result;
    return evaluatePoint(parameter);
  }
  const bool rational = !weights_.isEmpty();
  // Sized for the orders asked for, not the degree; entries above order stay zero and are read as
  // such by the quotient loop.
  std::vector<QvGeVector3d> a(std::size_t(wanted) + 1);
  std::vector<double> w(std::size_t(wanted) + 1, 0.0);
  for (int k = 0; k <= order; ++k)
    for (int j = 0; j <= p; ++j) {
      const Size index = Size(span - p + j);
      const double weight = rational ? weights_[index] : 1.0;
      a[k] = a[k] + controlPoints_[index].asVector() * (basis[k][j] * weight);
      w[k] += basis[k][j] * weight;
    }
  // C(k) = (A(k) - sum binomial(k, i) W(i) C(k - i)) / W(0); W is 1 and W(i > 0) 0 without
  // weights.
  const int highest = rational ? wanted : order;
  std::vector<QvGeVector3d> c(std::size_t(wanted) + 1);
  // Orders must rise, as each uses the finished lower ones. A rational quadratic asked for 3
  // derivatives has a[3] = 0 and w[3] = 0, so c[3] = -(3 w[1] c[2] + 3 w[2] c[1]) / w[0].
  for (int k = 0; k <= highest; ++k) {
    QvGeVector3d v = a[k];
    double binomial = 1.0;
    for (int i = 1; i <= k; ++i) {
      // Builds each binomial from the one before: for k = 4 it runs 4, 6, 4, 1.
      binomial = binomial * (k - i + 1) / i;
      v = v - c[k - i] * (binomial * w[i]);
    }
    c[k] = v / w[0];
  }
  // Shifted by one: element 0 is the first derivative, while the point itself is the return value.
  for (int k = 1; k <= wanted; ++k) result.at(Size(k - 1)) = c[k];
  derivatives = result;
  return pointFrom(c[0]);
}

bool QvGeNurbCurve3d::isPlanar(QvGePlane& plane, const QvGeTolerance& tol) const {
  ensureDefinition();
  return qvFitPlaneToPointArray(controlPoints_, plane, tol) == kQvPlaneFitted;
}

bool QvGeNurbCurve3d::fitPointAt(int index, QvGePoint3d& point) const {
  if (index < 0 || index >= fitPointCount()) return false;
  point = fitPoints_[Size(index)];
  return true;
}

// The tolerance is written even when the answer is false.
bool QvGeNurbCurve3d::fitTolerance(QvGeTolerance& tolerance) const {
  tolerance = fitTolerance_;
  return !fitPoints_.isEmpty();
}

// True when either tangent is flagged, with both vectors written regardless; fitTangentsWithFlags
// tells which one counts.
bool QvGeNurbCurve3d::fitTangents(QvGeVector3d& start, QvGeVector3d& end) const {
  start = startTangent_;
  end = endTangent_;
  return (flags_ & (kStartTangent | kEndTangent)) != 0;
}

bool QvGeNurbCurve3d::fitTangentsWithFlags(QvGeVector3d& start, QvGeVector3d& end,
                                           bool& startDefined, bool& endDefined) const {
  startDefined = (flags_ & kStartTangent) != 0;
  endDefined = (flags_ & kEndTangent) != 0;
  return fitTangents(start, end);
}

bool QvGeNurbCurve3d::fitData(QvGePoint3dArray& points, QvGeTolerance& tolerance,
                              bool& tangentsDefined, QvGeVector3d& start, QvGeVector3d& end) const {
  points = fitPoints_;
  tangentsDefined = fitTangents(start, end);
  return fitTolerance(tolerance);
}

bool QvGeNurbCurve3d::storeTangent(const QvGeVector3d& given, QvGeVector3d& stored) {
  stored = given;
  // The squared length 1e-20 stands for a length of 1e-10. A NaN length fails the test too, and a
  // tangent that does not count stays stored as given.
  if (!(given.lengthSqrd() > 1e-20)) return false;
  stored.normalizeInPlace(qvGeDefaultTolerance);
  return true;
}

void QvGeNurbCurve3d::setFitData(const QvGePoint3dArray& points, const QvGeVector3d& start,
                                 const QvGeVector3d& end, const QvGeTolerance& tolerance) {
  clearControlData();
  fitPoints_ = points;
  fitTolerance_ = tolerance;
  flags_ &= ~unsigned(kStartTangent | kEndTangent);
  if (storeTangent(start, startTangent_)) flags_ |= kStartTangent;
  if (storeTangent(end, endTangent_)) flags_ |= kEndTangent;
  degree_ = 3;
}

bool QvGeNurbCurve3d::setFitPointAt(int index, const QvGePoint3d& point) {
  if (index < 0 || index >= fitPointCount()) return false;
  // With the control data gone, the next call of ensureDefinition fits the curve through the
  // changed points.
  clearControlData();
  fitPoints_.at(Size(index)) = point;
  return true;
}

bool QvGeNurbCurve3d::insertFitPointAt(int index, const QvGePoint3d& point) {
  if (index < 0 || index >= fitPointCount()) return false;
  clearControlData();
  fitPoints_.insertAt(Size(index), point);
  return true;
}

bool QvGeNurbCurve3d::removeFitPointAt(int index) {
  if (index < 0 || index >= fitPointCount()) return false;
  clearControlData();
  fitPoints_.removeAt(Size(index));
  return true;
}

bool QvGeNurbCurve3d::setFitTolerance(const QvGeTolerance& tolerance) {
  if (fitPoints_.isEmpty()) return false;
  clearControlData();
  fitTolerance_ = tolerance;
  return true;
}

bool QvGeNurbCurve3d::setFitTangentsWithFlags(const QvGeVector3d& start, const QvGeVector3d& end,
                                              bool startDefined, bool endDefined) {
  if (fitPoints_.isEmpty()) return false;
  clearControlData();
  startTangent_ = start;
  endTangent_ = end;
  flags_ &= ~unsigned(kStartTangent | kEndTangent);
  if (startDefined) flags_ |= kStartTangent;
  if (endDefined) flags_ |= kEndTangent;
  return true;
}

bool QvGeNurbCurve3d::setFitTangents(const QvGeVector3d& start, const QvGeVector3d& end) {
  if (fitPoints_.isEmpty()) return false;
  QvGeVector3d unitStart, unitEnd;
  // A tangent (0, 0, 2) is stored as (0, 0, 1) with its flag set; (0, 0, 0) is stored unchanged
  // with its flag cleared.
  const bool startDefined = start.length() > 1e-10 && storeTangent(start, unitStart);
  const bool endDefined = end.length() > 1e-10 && storeTangent(end, unitEnd);
  return setFitTangentsWithFlags(startDefined ? unitStart : start, endDefined ? unitEnd : end,
                                 startDefined, endDefined);
}

void QvGeNurbCurve3d::setFitDataWithDegree(int degree, const QvGePoint3dArray& points,
                                           const QvGeTolerance& tolerance) {
  clearControlData();
  fitPoints_ = points;
  fitTolerance_ = tolerance;
  degree_ = degree;
}

void QvGeNurbCurve3d::setFitDataWithKnots(const QvGeKnotVector& knots,
                                          const QvGePoint3dArray& points, const QvGeVector3d& start,
                                          const QvGeVector3d& end, const QvGeTolerance& tolerance,
                                          bool periodic) {
  checkKnotOrder(knots);
  setFitData(points, start, end, tolerance);
  // Has to follow setFitData, which empties the knots through clearControlData.
  knots_ = knots;
  knots_.setTolerance(1e-9);
  flags_ = periodic ? flags_ | kPeriodic : flags_ & ~unsigned(kPeriodic);
}

// The curve point is weightedPoint / weight. Indices are not clamped as in pointInSpan, so a span
// reaching below the first control point raises an error instead of repeating that point.
void QvGeNurbCurve3d::homogeneousPointInSpan(int span, double u, QvGeVector3d& weightedPoint,
                                             double& weight) const {
  ensureDefinition();
  std::vector<double> basis;
  qvGeBasisValues(span, u, degree_, knots_, basis);
  weightedPoint = QvGeVector3d();
  weight = 0.0;
  for (int j = 0; j <= degree_; ++j) {
    const int index = span - degree_ + j;
    if (index < 0) qvRaiseInvalidIndex();
    const double w = weights_.isEmpty() ? 1.0 : weights_[Size(index)];
    weightedPoint = weightedPoint + controlPoints_[Size(index)].asVector() * (basis[j] * w);
    weight += basis[j] * w;
  }
}

bool QvGeNurbCurve3d::discardFitData() {
  // Must come first: dropping the fit points of a curve that holds nothing else would leave no
  // data to make its control points from.
  ensureDefinition();
  dropFitPoints();
  return true;
}
