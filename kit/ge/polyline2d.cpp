/*
 * Treats a list of vertices with optional bulges as one curve whose parameter is the length
 * travelled from the first vertex. For most queries segmentAt builds a temporary Segment per
 * index, and the caller walks these from the start, summing lengths; no length is stored, so each
 * such query walks the chain again. The straight-chain area works on the vertices directly
 * instead. A closed chain has one more segment, from the last vertex back to the first. Bad input
 * goes to qvGeErrorHandler, and the code after each call supplies a fallback for when it returns.
 */
#include "kit/ge/polyline2d.h"

#include <cmath>

#include "kit/ge/geometry_error.h"
#include "kit/rx/raise.h"

namespace {

using Index = QvArray<QvGePoint2d>::size_type;

// segmentAt and hasBulges share this limit, so a chain reported as free of bulges never yields an
// arc.
constexpr double kBulgeZero = 1e-10;

}  // namespace

// One segment of the chain: an arc, a straight segment, or nothing (equal vertices).
struct QvGePolyline2d::Segment {
  QvGePoint2d start, end;
  bool isArc = false;
  bool isPoint = false;
  QvGeCircArc2d arc;
  // The length it adds to the chain.
  double length() const {
    if (isArc) return arc.radius() * std::fabs(arc.sweep());
    return start.distance(end);
  }
  // Its own parameter to a length along it, and back.
  double scale() const { return isArc ? arc.radius() : length(); }
  QvGePoint2d pointAt(double along) const {
    if (isArc) return arc.evaluatePoint(along / arc.radius());
    const double l = length();
    // A segment of zero length has no direction to divide by, so it gives its start.
    return l > 0.0 ? start + (end - start) * (along / l) : start;
  }
};

QvGePolyline2d::QvGePolyline2d(const QvGeCurve2d& curve, double approxTolerance) {
  QvGeInterval range(1e-12);
  curve.getInterval(range);
  // An unbounded curve has no finite range to sample; if the handler returns, the polyline stays
  // without vertices.
  if (!range.isBounded()) {
    qvGeErrorHandler(eQvInvalidInput);
    return;
  }
  curve.samplePoints(range.lowerBound(), range.upperBound(), approxTolerance, vertices_);
}

int QvGePolyline2d::segmentCount() const {
  const int n = vertexCount();
  if (n == 0) return 0;
  // Four vertices make 3 segments when open and 4 when closed.
  return closed_ ? n : n - 1;
}

QvGePolyline2d::Segment QvGePolyline2d::segmentAt(int index) const {
  Segment segment;
  segment.start = vertices_[Index(index)];
  // The modulo matters only for the closing segment, whose end is vertex 0. The index must lie
  // below segmentCount(); it is not checked here.
  segment.end = vertices_[Index((index + 1) % vertexCount())];
  segment.isPoint = segment.start.isWithinTolerance(segment.end, qvGeDefaultTolerance);
  // The bulge array may be shorter than the vertex array; vertices past its end count as straight.
  const double bulge = Index(index) < bulges_.length() ? bulges_[Index(index)] : 0.0;
  // Written as a negation so that a NaN bulge also gives a straight segment.
  if (!(std::fabs(bulge) > kBulgeZero)) return segment;
  if (segment.isPoint) {
    qvGeErrorHandler(eQvInvalidInput);  // no arc between equal points; straight when it returns
    return segment;
  }
  QvGeCircArc2d arc;
  arc.setFromBulge(segment.start, segment.end, bulge);
  segment.isArc = std::isfinite(bulge);  // an infinite bulge was reported by the arc
  segment.arc = arc;
  return segment;
}

double QvGePolyline2d::chainLength() const {
  double total = 0.0;
  for (int i = 0; i < segmentCount(); ++i) {
    const Segment segment = segmentAt(i);
    if (!segment.isPoint) total += segment.length();
  }
  return total;
}

QvGePolyline2d& QvGePolyline2d::applyTransform(const QvGeTransform2d& m) {
  // An empty array leaves both pointers null, so the loop ends at once without asking for writable
  // data.
  for (QvGePoint2d *v = vertices_.isEmpty() ? nullptr : vertices_.mutableData(),
                   *end = v + vertices_.length();
       v != end; ++v)
    v->applyTransform(m);
  // A mirroring transform reverses the turning direction, so each bulge changes sign: 1, a
  // counterclockwise half circle, becomes -1.
  if (m.determinant2() < 0.0 && !bulges_.isEmpty())
    for (double *b = bulges_.mutableData(), *end = b + bulges_.length(); b != end; ++b) *b = -*b;
  return *this;
}

void QvGePolyline2d::getInterval(QvGeInterval& interval) const {
  interval.setBounds(0.0, chainLength());
}

QvGePolyline2d& QvGePolyline2d::reverseParameter() {
  notImplemented();
  return *this;
}

QvGePolyline2d& QvGePolyline2d::resetInterval() {
  notImplemented();
  return *this;
}

double QvGePolyline2d::parameterOf(const QvGePoint2d& point, const QvGeTolerance& tol) const {
  double running = 0.0;
  for (int i = 0; i < segmentCount(); ++i) {
    const Segment segment = segmentAt(i);
    if (segment.isArc) {
      if (segment.arc.containsPoint(point, tol))
        return running + segment.arc.parameterOf(point) * segment.arc.radius();
    } else {
      const QvGeLineSeg2d line(segment.start, segment.end);
      // The first segment that holds the point wins, so a self-crossing gives the smaller length.
      // With straight segments of lengths 3 and 4, the middle of the second gives 3 + 0.5 * 4 = 5.
      if (line.containsPoint(point, tol))
        return segment.isPoint ? running : running + line.parameterOf(point) * segment.length();
    }
    running += segment.length();
  }
  // No segment held the point. The full length is still right for one at the end point; for others
  // it is only the fallback after the error.
  if (vertexCount() == 0 || !point.isWithinTolerance(endPoint(), qvGeDefaultTolerance))
    qvGeErrorHandler(eQvInvalidInput);
  return running;
}

bool QvGePolyline2d::isLinear(QvGeLine2d& line, const QvGeTolerance& tol) const {
  if (hasBulges() || vertices_.isEmpty()) return false;
  const QvGePoint2d first = vertices_[0];
  for (const QvGePoint2d& v : vertices_) {
    // Vertices that coincide with the first give no direction, so the line runs through the first
    // one clearly away from it. If there is none, the result is false.
    if (v.isWithinTolerance(first, tol)) continue;
    const QvGeLine2d candidate(first, v);
    // Checks every vertex against the candidate, and line is written only when all of them pass.
    for (const QvGePoint2d& w : vertices_)
      if (!candidate.containsPoint(w, tol)) return false;
    line = candidate;
    return true;
  }
  return false;
}

double QvGePolyline2d::polygonArea(const QvArray<QvGePoint2d>& points) {
  if (points.length() < 3) return 0.0;
  double sum = 0.0;
  // Sums signed triangles fanned from point 0, so the excess over a concave part cancels. For
  // (0,0), (4,0), (4,3) the single cross product is 12 and the area 6.
  for (Index i = 1; i + 1 < points.length(); ++i)
    sum += (points[i] - points[0]).cross(points[i + 1] - points[0]);
  return std::fabs(sum) / 2.0;
}

QvGePoint2d QvGePolyline2d::pointAlongChain(double length, int& segment) const {
  double running = 0.0;
  for (int i = 0; i + 1 < vertexCount(); ++i) {
    const QvGePoint2d a = vertices_[Index(i)], b = vertices_[Index(i + 1)];
    const double l = a.distance(b);
    // A length that falls on a vertex belongs to the segment ending there: with lengths 3 and 4, a
    // length of 3 gives segment 0.
    if (length >= 0.0 && length <= running + l) {
      segment = i;
      return l < 1e-10 ? a : a + (b - a) * ((length - running) / l);
    }
    running += l;
  }
  // Rounding can carry a length just past the sum; within the default tolerance it still counts as
  // the last vertex.
  if (vertexCount() > 1 && length > running &&
      length - running <= qvGeDefaultTolerance.equalPoint) {
    segment = vertexCount() - 2;
    return vertices_[Index(vertexCount() - 1)];
  }
  qvGeErrorHandler(eQvInvalidInput);
  segment = -1;
  return qvGeOrigin2d;
}

bool QvGePolyline2d::areaBetween(double from, double to, double& area,
                                 const QvGeTolerance& tol) const {
  if (hasBulges()) return QvGeCurve2d::areaBetween(from, to, area, tol);
  const double upper = chainLength();
  // Equal bounds stand for the whole chain, as they do in addSamplePoints.
  if (from == to || (from == 0.0 && to == upper)) {
    area = polygonArea(vertices_);
    return true;
  }
  int first = -1, last = -1;
  QvArray<QvGePoint2d> piece;
  piece.append(pointAlongChain(from, first));
  const QvGePoint2d end = pointAlongChain(to, last);
  // Adds the vertices between the two cut points: from segment 0 to segment 2, these are vertices
  // 1 and 2. A failed start lookup leaves first at -1 and adds none.
  for (int i = first + 1; first >= 0 && i <= last; ++i) piece.append(vertices_[Index(i)]);
  piece.append(end);
  area = polygonArea(piece);
  return true;
}

bool QvGePolyline2d::hasStartPoint(QvGePoint2d& start) const {
  if (vertices_.isEmpty()) return false;
  start = vertices_[0];
  return true;
}

bool QvGePolyline2d::hasEndPoint(QvGePoint2d& end) const {
  if (vertices_.isEmpty()) return false;
  end = vertices_[vertices_.length() - 1];
  return true;
}

QvGePoint2d QvGePolyline2d::evaluatePoint(double parameter) const {
  // The negated comparison also catches NaN.
  if (!(parameter >= 0.0) || !std::isfinite(parameter)) {
    qvGeErrorHandler(eQvInvalidInput);
    return vertexAt(0);
  }
  double s = parameter;
  // A closed chain wraps: one reduction in place of walking round and round.
  if (closed_ && s > 0.0) {
    const double total = chainLength();
    // With a total of 10, a parameter of 23 becomes 3. Exactly 10 is not reduced and ends on the
    // closing segment.
    if (s > total && total > 0.0) s = std::fmod(s, total);
  }
  for (int i = 0; i < segmentCount(); ++i) {
    const Segment segment = segmentAt(i);
    const double l = segment.length();
    if (s <= l) return segment.pointAt(s);
    s -= l;
  }
  // A remainder of up to 1e-10 is taken as rounding and gives the last vertex silently; a larger
  // one is reported first. An empty chain also arrives here, and vertexAt raises on index -1.
  if (std::fabs(s) > 1e-10) qvGeErrorHandler(eQvInvalidInput);
  return vertexAt(vertexCount() - 1);
}

void QvGePolyline2d::addSamplePoints(double from, double to, double approxTolerance,
                                     QvGePoint2dArray& points, QvGeDoubleArray* params) const {
  if (from == to) {
    from = 0.0;
    to = chainLength();
  }
  if (!(from < to)) return;
  double l0 = 0.0;
  bool started = false;
  for (int i = 0; i < segmentCount(); ++i) {
    const Segment segment = segmentAt(i);
    if (segment.isPoint) continue;
    const double length = segment.length();
    // The range is half open, so a from on a joint starts in the later segment. Segments before it
    // are only measured.
    if (!started && !(l0 <= from && from < l0 + length)) {
      l0 += length;
      continue;
    }
    const double begin = started ? l0 : from;
    started = true;
    const double l1 = std::min(l0 + length, to);
    // An arc's parameter is an angle and a line's runs from 0 to 1; scale converts either to
    // length. For lengths 3 and 4 with from 4 and to 6, the second line is sampled from 0.25 to
    // 0.75, and 0.25 maps back to 3 + 0.25 * 4 = 4.
    const double scale = segment.scale();
    QvGePoint2dArray own;
    QvGeDoubleArray ownParams;
    if (segment.isArc)
      segment.arc.addSamplePoints((begin - l0) / scale, (l1 - l0) / scale, approxTolerance, own,
                                  &ownParams);
    else
      QvGeLineSeg2d(segment.start, segment.end)
          .addSamplePoints((begin - l0) / scale, (l1 - l0) / scale, approxTolerance, own,
                           &ownParams);
    for (Index k = 0; k < own.length(); ++k) {
      points.append(own[k]);
      if (params != nullptr) params->append(l0 + ownParams[k] * scale);
    }
    l0 = l1;
    if (l1 >= to) return;
  }
}

QvGePoint2d QvGePolyline2d::vertexAt(int index) const {
  // Only the lower bound is checked here; the upper one is left to the array's indexing.
  if (index < 0) qvRaiseInvalidIndex();
  return vertices_[Index(index)];
}

QvGePolyline2d& QvGePolyline2d::setVertexAt(int index, const QvGePoint2d& point) {
  // Unlike vertexAt, a bad index here is reported through the error handler and leaves the chain
  // unchanged.
  if (index < 0 || index >= vertexCount()) {
    qvGeErrorHandler(eQvInvalidInput);
    return *this;
  }
  vertices_.at(Index(index)) = point;
  return *this;
}

// isLinear and areaBetween rely on this to know whether the vertices alone describe the shape.
bool QvGePolyline2d::hasBulges() const {
  for (double b : bulges_)
    if (std::fabs(b) > kBulgeZero) return true;
  return false;
}
