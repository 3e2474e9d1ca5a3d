/*
 * Measures lengths along a polyline of samples while speaking in the parameters of the curve it
 * was sampled from. The constructors fill three parallel arrays, with points_ and params_ of equal
 * use per index and lengths_ holding one entry per segment. Queries go through segmentOf(), which
 * checks and clamps the parameter and picks the segment, and then interpolate linearly inside it.
 * lengthBetween() and paramAtLength() are inverse to each other on this basis.
 */
#include "kit/ge/caching_curve3d.h"

#include <algorithm>

#include "kit/ge/ge_messages.h"
#include "kit/ge/geometry_error.h"
#include "kit/rx/raise.h"

namespace {

// Slack for parameters just outside the samples and, in paramAtLength, for lengths that end on a
// sample.
constexpr double kTolerance = 1e-10;

}  // namespace

QvGeCachingCurve3d::QvGeCachingCurve3d(const QvGeCurve3d& base, const QvGePoint3dArray& points,
                                       const QvGeDoubleArray& params)
    : base_(&base), points_(points), params_(params) {
  // Cut to the shorter array so that index i means the same sample in both; surplus entries are
  // dropped.
  const int n = std::min(int(points_.length()), int(params_.length()));
  points_.resize(n);
  params_.resize(n);
  for (int i = 0; i + 1 < n; ++i) lengths_.append(points_[i].distance(points_[i + 1]));
}

QvGeCachingCurve3d::QvGeCachingCurve3d(const QvGeCurve3d& base, double approxTolerance) : base_(&base) {
  base.appendSamplePointsOverRange(nullptr, approxTolerance, points_, &params_);
  // The samples span the interval: a sampler that stops a hair short of an end (a NURBS
  // curve's last sample) would leave the end outside them.
  QvGeInterval interval;
  base.getInterval(interval);
  if (params_.length() >= 2 && interval.isBounded()) {
    const int last = int(params_.length()) - 1;
    // Only the parameters move, the points stay as sampled. With min and max the range can widen
    // but not shrink, so the parameters stay in order.
    params_.setAt(0, std::min(params_[0], interval.lowerBound()));
    params_.setAt(last, std::max(params_[last], interval.upperBound()));
  }
  for (int i = 0; i + 1 < int(points_.length()); ++i) lengths_.append(points_[i].distance(points_[i + 1]));
}

int QvGeCachingCurve3d::segmentOf(double& t) const {
  const int n = int(params_.length());
  // The comparisons are negated so that a parameter that is not a number is refused too. No
  // samples are refused first, before params_[0] is read.
  if (n == 0 || !(t >= params_[0] - kTolerance) || !(t <= params_[n - 1] + kTolerance)) {
    qvRaise(eQvGeDegenerateGeometry);
  }
  t = std::clamp(t, params_[0], params_[n - 1]);
  // With one sample there is no segment, and the clamp below would get an upper bound of -1.
  if (n == 1) return 0;
  // The last segment whose start is at or below t.
  const double* first = params_.begin();
  // With parameters 0, 1, 3 a t of 1 gives segment 1, the one starting there. A t of 3 gives 2,
  // which the clamp brings back to the last segment, 1.
  int i = int(std::upper_bound(first, first + n, t) - first) - 1;
  return std::clamp(i, 0, n - 2);
}

double QvGeCachingCurve3d::lengthBetween(double from, double to, double) const {
  if (from > to) std::swap(from, to);
  // segmentOf also clamps from and to in place, so the sums below use the clamped values.
  const int i = segmentOf(from), j = segmentOf(to);
  if (params_.length() < 2) return 0.0;
  // A segment whose parameters coincide gives 0 instead of a division by zero. With parameters 0,
  // 1, 3 and lengths 2, 4, going from 0.5 to 2 gives 1 + 2 = 3.
  const auto part = [&](int k, double a, double b) { return span(k) > 0.0 ? (b - a) * lengths_[k] / span(k) : 0.0; };
  if (i == j) return part(i, from, to);
  double length = part(i, from, params_[i + 1]);
  for (int k = i + 1; k < j; ++k) length += lengths_[k];
  return length + part(j, params_[j], to);
}

double QvGeCachingCurve3d::paramAtLength(double datum, double length, bool forward, double) const {
  const int i = segmentOf(datum);
  const int n = int(params_.length());
  if (n < 2) return params_[0];
  // datum has been clamped by segmentOf, so p lies on segment i and its distance to either end is
  // the length left on that side.
  const QvGePoint3d p = evaluatePoint(datum);
  double d = length;
  if (forward) {
    const double b = p.distance(points_[i + 1]);
    // Interpolates between datum and the next sample; b is 0 when datum stands on that sample.
    // With parameters 0, 1, 3 and lengths 2, 4, datum 0.5 and length 3 use up b = 1 here, and the
    // loop places the remaining 2 at 1 + 2 * 2 / 4 = 2.
    if (d < b + kTolerance) return b > 0.0 ? datum + (params_[i + 1] - datum) * d / b : datum;
    d -= b;
    for (int k = i + 1; k + 1 < n; ++k) {
      if (d <= lengths_[k] + kTolerance) return lengths_[k] > 0.0 ? params_[k] + span(k) * d / lengths_[k] : params_[k];
      d -= lengths_[k];
    }
    return params_[n - 1];
  }
  const double b = p.distance(points_[i]);
  // The mirror image of the forward case: from datum 2 a length of 3 uses 2 to reach parameter 1,
  // and the last 1 leads back to 0.5.
  if (d < b + kTolerance) return b > 0.0 ? datum - (datum - params_[i]) * d / b : datum;
  d -= b;
  for (int k = i - 1; k >= 0; --k) {
    if (d <= lengths_[k] + kTolerance) return lengths_[k] > 0.0 ? params_[k + 1] - span(k) * d / lengths_[k] : params_[k + 1];
    d -= lengths_[k];
  }
  return params_[0];
}

bool QvGeCachingCurve3d::hasStartPoint(QvGePoint3d& start) const {
  if (points_.isEmpty()) return false;
  start = points_[0];
  return true;
}

bool QvGeCachingCurve3d::hasEndPoint(QvGePoint3d& end) const {
  if (points_.isEmpty()) return false;
  end = points_[int(points_.length()) - 1];
  return true;
}

QvGePoint3d QvGeCachingCurve3d::evaluatePoint(double parameter) const {
  const int i = segmentOf(parameter);
  // The length test comes first because span(i) reads sample i + 1.
  if (points_.length() < 2 || !(span(i) > 0.0)) return points_[i];
  return points_[i] + (points_[i + 1] - points_[i]) * ((parameter - params_[i]) / span(i));
}

QvGePoint3d QvGeCachingCurve3d::evaluateDerivatives(double parameter, int count,
                                                    QvArray<QvGeVector3d>& derivatives) const {
  const QvGePoint3d point = evaluatePoint(parameter);
  derivatives.resize(0);
  if (count <= 0) return point;
  int i = segmentOf(parameter);
  QvGeVector3d first;
  // At an inner sample this is the slope of the segment starting there, so the derivative jumps
  // from one segment to the next. Coinciding parameters leave the vector at its default.
  if (points_.length() >= 2 && span(i) > 0.0) first = (points_[i + 1] - points_[i]) / span(i);
  derivatives.append(first);
  for (int k = 1; k < count; ++k) derivatives.append(QvGeVector3d());
  return point;
}

void QvGeCachingCurve3d::addSamplePoints(double, double, double, QvGePoint3dArray&, QvGeDoubleArray*) const {
  qvRaise(eQvNotImplementedYet);
}

bool QvGeLengthScaledCurve3d::hasStartPoint(QvGePoint3d&) const { qvRaise(eQvNotImplementedYet); }
bool QvGeLengthScaledCurve3d::hasEndPoint(QvGePoint3d&) const { qvRaise(eQvNotImplementedYet); }
QvGePoint3d QvGeLengthScaledCurve3d::evaluateDerivatives(double, int, QvArray<QvGeVector3d>&) const {
  qvRaise(eQvNotImplementedYet);
}
QvGePoint3d QvGeLengthScaledCurve3d::evaluatePoint(double) const { qvRaise(eQvNotImplementedYet); }
void QvGeLengthScaledCurve3d::addSamplePoints(double, double, double, QvGePoint3dArray&, QvGeDoubleArray*) const {
  qvRaise(eQvNotImplementedYet);
}
