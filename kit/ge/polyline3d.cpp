/*
 * Measures and evaluates a chain of straight segments by chord length. Construction from points or
 * from a bounded curve ends in updateLengths, which stores one length per segment and sets the
 * interval from 0 to their sum. Evaluation, sampling and the nearest-point search walk those
 * lengths with a running total that gives the parameter at each segment's start. The area
 * calculation first asks isPlanar, then cuts out its piece with pointAndSegment.
 */
#include "kit/ge/polyline3d.h"

#include <cmath>

#include "kit/ge/ge_messages.h"
#include "kit/ge/geometry_error.h"
#include "kit/ge/line3d.h"
#include "kit/ge/plane.h"
#include "kit/rx/raise.h"

namespace {

using Size = QvGeDoubleArray::size_type;
constexpr double kShort = 1e-10;

}  // namespace

QvGePolyline3d::QvGePolyline3d(const QvGePoint3dArray& points) : points_(points) {
  updateLengths();
}

// A null pointer or a count below 1 gives an empty chain with the interval [0, 0].
QvGePolyline3d::QvGePolyline3d(int count, const QvGePoint3d* points) {
  for (int i = 0; points != nullptr && i < count; ++i) points_.append(points[i]);
  updateLengths();
}

QvGePolyline3d::QvGePolyline3d(const QvGeCurve3d& curve, double approxTolerance) {
  QvGeInterval range;
  curve.getInterval(range);
  if (!range.isBounded()) {
    qvGeErrorHandler(eQvInvalidInput);
    interval_.makeUnbounded();
    return;
  }
  curve.samplePoints(range.lowerBound(), range.upperBound(), approxTolerance, points_);
  updateLengths();
}

// Must run after points_ is filled: n points give n - 1 lengths, so a loop over lengths_ may read
// points_[i + 1] without a further test.
void QvGePolyline3d::updateLengths() {
  lengths_.resize(0);
  double total = 0.0;
  for (Size i = 1; i < points_.length(); ++i) {
    lengths_.append((points_[i] - points_[i - 1]).length());
    total += lengths_[i - 1];
  }
  interval_.setBounds(0.0, total);
}

QvGeBoundBlock3d QvGePolyline3d::axisAlignedBlock() const {
  QvGeBoundBlock3d block(points_[0], points_[0]);  // 28 without points
  for (const QvGePoint3d& p : points_) block.extend(p);
  return block;
}

// Keeps the closest segment so far; best = -1 marks that none was tried, and the strict comparison
// lets the earlier segment win a tie. For (0,0,0), (3,0,0), (3,4,0) and the point (5,2,0), the
// squared distances are 8 and 4, so the second segment answers 3 + 2 = 5. Without segments the
// answer is 0.
double QvGePolyline3d::parameterOf(const QvGePoint3d& point, const QvGeTolerance& tol) const {
  double best = -1.0, answer = 0.0, start = 0.0;
  for (Size i = 0; i < lengths_.length(); ++i) {
    const QvGePoint3d nearest =
        QvGeLineSeg3d(points_[i], points_[i + 1]).closestPointTo(point, tol);
    const double squared = (nearest - point).lengthSqrd();
    if (best < 0.0 || squared < best) best = squared, answer = start + (nearest - points_[i]).length();
    start += lengths_[i];
  }
  return answer;
}

namespace {

// The running sum of the corner cross products at its longest.
QvGeVector3d chainNormal(const QvGePoint3dArray& p) {
  // The final sum can cancel although the chain bends, so the longest partial sum is kept. The
  // zigzag (0,0), (1,0), (1,1), (2,1) adds +1 and then -1 along z: the total is 0, but best stays
  // (0,0,1). A straight chain leaves the zero vector.
  QvGeVector3d sum, best;
  double longest = 0.0;
  for (Size i = 1; i + 1 < p.length(); ++i) {
    sum = sum + (p[i] - p[i - 1]).cross(p[i + 1] - p[i]);
    if (sum.length() > longest) longest = sum.length(), best = sum;
  }
  return best;
}

}  // namespace

bool QvGePolyline3d::isPlanar(QvGePlane& plane, const QvGeTolerance& tol) const {
  if (points_.isEmpty()) return false;
  QvGeVector3d normal = chainNormal(points_);
  int status = 0;
  normal.normalizeWithStatus(tol, status);
  // No usable normal: a straight chain lies in many planes, so the first point that differs from
  // points_[0] supplies a direction and a perpendicular to it serves as normal. If all points
  // coincide, the horizontal plane is taken.
  if (status != 0) {
    for (const QvGePoint3d& p : points_)
      if (!p.equalsWithin(points_[0], tol)) {
        plane.setPointNormal(points_[0], (p - points_[0]).somePerpendicular());
        return true;
      }
    plane.setPointNormal(points_[0], {0, 0, 1});
    return true;
  }
  // The plane is written before the points are tested, so the caller's plane has changed even when
  // the answer is false.
  plane.setPointNormal(points_[0], normal);
  for (const QvGePoint3d& p : points_)
    if (!plane.containsPoint(p, tol)) return false;
  return true;
}

bool QvGePolyline3d::isLinear(QvGeLine3d& line, const QvGeTolerance& tol) const {
  if (points_.isEmpty()) qvRaiseInvalidIndex();
  line.setThroughTwoPoints(points_[0], points_[points_.length() - 1]);
  for (Size i = 1; i + 1 < points_.length(); ++i)
    if (!line.containsPoint(points_[i], tol)) return false;
  return true;
}

double QvGePolyline3d::lengthBetween(double from, double to, double approxTolerance) const {
  if (to + approxTolerance < from) qvGeErrorHandler(eQvInvalidInput);
  return to - from;
}

// The parameter is itself a length, so no search is needed; the result is not clamped to the
// interval.
double QvGePolyline3d::paramAtLength(double datum, double length, bool forward, double) const {
  return forward ? datum + length : datum - length;
}

bool QvGePolyline3d::areaBetween(double start, double end, double& area,
                                 const QvGeTolerance& tol) const {
  QvGePlane plane;
  if (!isPlanar(plane, tol)) return false;
  QvGePoint3dArray chain = points_;
  const double total = interval_.upperBound();
  // For segment lengths 3 and 4 along (0,0,0), (3,0,0), (3,4,0), the piece from 1 to 5 becomes
  // (1,0,0), (3,0,0), (3,2,0), with area 2. A start on an inner vertex belongs to the segment
  // before it, so that vertex is appended twice, which adds only a zero cross product.
  if (start != end && !(start == 0.0 && end == total)) {
    int first = 0, last = 0;
    const QvGePoint3d from = pointAndSegment(start, first), to = pointAndSegment(end, last);
    chain = QvGePoint3dArray();
    chain.append(from);
    for (int i = first + 1; i <= last && i < pointCount(); ++i) chain.append(points_[Size(i)]);
    chain.append(to);
  }
  // Fans triangles out from the first point and adds their cross products as vectors, so that
  // reversed triangles at concave corners subtract; taking lengths before adding would overstate
  // the area.
  QvGeVector3d sum;
  for (Size k = 1; k + 1 < chain.length(); ++k)
    sum = sum + (chain[k] - chain[0]).cross(chain[k + 1] - chain[0]);
  area = sum.length() / 2;
  return true;
}

bool QvGePolyline3d::hasStartPoint(QvGePoint3d& start) const {
  if (points_.isEmpty()) return false;
  start = points_[0];
  return true;
}

bool QvGePolyline3d::hasEndPoint(QvGePoint3d& end) const {
  if (points_.isEmpty()) return false;
  end = points_[points_.length() - 1];
  return true;
}

QvGePoint3d QvGePolyline3d::pointAndSegment(double t, int& segment) const {
  segment = -1;
  // Written as a negated comparison so that a NaN parameter is rejected too.
  if (!(t >= 0.0)) {
    qvGeErrorHandler(eQvInvalidInput);
    return QvGePoint3d();
  }
  double sum = 0.0;
  for (Size i = 0; i < lengths_.length(); ++i) {
    const double before = sum;
    sum += lengths_[i];
    // A parameter on an inner vertex goes to the segment that ends there. evaluateDerivatives
    // picks the one that starts there.
    if (t <= sum) {
      segment = int(i);
      // Avoids dividing by a length that is zero or nearly so.
      if (lengths_[i] <= kShort) return points_[i];
      return points_[i] + (points_[i + 1] - points_[i]) * ((t - before) / lengths_[i]);
    }
  }
  // Rounding may carry a parameter slightly past the summed lengths; it still yields the last
  // point. For a single point the segment index comes out as -1.
  if (!points_.isEmpty() && t <= sum + qvGeDefaultTolerance.equalPoint) {
    segment = pointCount() - 2;
    return points_[points_.length() - 1];
  }
  qvGeErrorHandler(eQvInvalidInput);
  return QvGePoint3d();
}

QvGePoint3d QvGePolyline3d::evaluatePoint(double parameter) const {
  int segment = 0;
  return pointAndSegment(parameter, segment);
}

QvGePoint3d QvGePolyline3d::evaluateDerivatives(double t, int count,
                                                QvArray<QvGeVector3d>& derivatives) const {
  if (!(t >= 0.0)) {
    qvGeErrorHandler(eQvInvalidInput);
    return QvGePoint3d();
  }
  if (count >= 0) derivatives.resize(Size(count));
  // Along a straight segment only the first derivative is nonzero, and by chord length it is the
  // unit direction, stored at index 0.
  for (int k = 1; k < count; ++k) derivatives.at(Size(k)) = QvGeVector3d();
  double before = 0.0;
  for (Size i = 0; i < lengths_.length(); ++i) {
    const double length = lengths_[i];
    const bool last = i + 1 == lengths_.length();
    // The strict comparison moves a vertex on to the following segment, so with lengths 3 and 4
    // the derivative at 3 is the second direction. The last segment has no successor and therefore
    // also accepts its own end, within kShort.
    if (length > kShort && (before + length > t || (last && std::fabs(before + length - t) <= kShort))) {
      const QvGeVector3d chord = points_[i + 1] - points_[i];
      if (count >= 1) derivatives.at(0) = chord / length;
      return points_[i] + chord * ((t - before) / length);
    }
    before += length;
  }
  qvGeErrorHandler(eQvInvalidInput);
  return QvGePoint3d();
}

void QvGePolyline3d::addSamplePoints(double from, double to, double, QvGePoint3dArray& points,
                                     QvGeDoubleArray* params) const {
  const auto emit = [&](const QvGePoint3d& p, double t) {
    points.append(p);
    if (params != nullptr) params->append(t);
  };
  double s = 0.0;
  for (Size i = 0; i < lengths_.length(); ++i) {
    const double length = lengths_[i];
    // Each segment emits its start or from, and to when it falls strictly inside. With lengths 3
    // and 4, sampling from 1 to 5 emits parameters 1, 3 and 5. A to on an inner vertex is left to
    // the next segment's start, and one at or past the end to the line after the loop.
    if (s <= from && from <= s + length)
      emit(evaluatePoint(from), from);
    else if (from <= s && s <= to)
      emit(points_[i], s);
    if (s < to && to < s + length) emit(evaluatePoint(to), to);
    s += length;
  }
  if (to >= s) emit(points_[points_.length() - 1], s);  // 28 without points
}

QvGePoint3d QvGePolyline3d::pointAt(int index) const {
  // Tested before the cast, since a negative index would not survive conversion to an unsigned
  // size.
  if (index < 0) qvRaiseInvalidIndex();
  return points_[Size(index)];
}

QvGePolyline3d& QvGePolyline3d::setPointAt(int index, const QvGePoint3d& point) {
  if (index < 0 || index >= pointCount()) {
    qvGeErrorHandler(eQvInvalidInput);
    qvRaiseInvalidIndex();
  }
  points_.at(Size(index)) = point;
  return *this;
}
