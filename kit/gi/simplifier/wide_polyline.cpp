/*
 * Works out, in the polyline's own plane, the corner points of wide segments and the outline of
 * wide arcs. The two joins that end on a straight segment first fill the caller's corners with the
 * plain unjoined quad, then move the end corners only once the tests have passed, so a false
 * result still leaves a usable quad. Joins beside an arc cut the straight sides with the arc's
 * radius, the direction along which the arc evaluator offsets its samples. qvOffsetBand then turns
 * centre samples and those offsets into one closed outline.
 */
#include "kit/gi/simplifier/wide_polyline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/ge/circ_arc2d.h"
#include "kit/ge/line2d.h"
#include "kit/gi/polyline.h"

namespace {

// Widths up to this count as zero in the tests below.
constexpr double kZeroWidth = 1e-10;
// The sharpest interior angle two straight segments of one constant width are mitred at:
// beyond it the mitre point would lie twice the width or more from their shared vertex.
constexpr double kSharpestMitre = 0.50536052;
// Segments closer than this to a straight continuation are not mitred.
constexpr double kNearlyCollinear = 0.01;

double saneWidth(double width) { return std::isfinite(width) && width > 0 ? width : 0; }

// The absolute value makes a uniform width of -2 count as set: qvSegmentWidths then reports 0 and
// does not turn to the vertex widths.
bool uniformWidthSet(const QvGiPolyline& polyline) {
  return std::abs(polyline.uniformWidth()) > kZeroWidth;
}

// Where the line through p0 and p1 crosses the line through q0 and q1; false for parallel or
// degenerate lines.
bool crossing(const QvGePoint2d& p0, const QvGePoint2d& p1, const QvGePoint2d& q0,
              const QvGePoint2d& q1, QvGePoint2d& point) {
  const QvGeVector2d d = p1 - p0, e = q1 - q0;
  const double denominator = d.cross(e);
  // Scaling by both lengths makes this a limit on the sine of the angle between the lines,
  // whatever their size. The negated comparison also refuses NaN and zero-length lines.
  if (!(std::abs(denominator) > 1e-12 * d.length() * e.length())) return false;
  // With p0 (0,0), d (2,0), q0 (1,-1) and e (0,2) the factor is 2 / 4 = 0.5, which gives (1,0).
  // The factor is not limited to 0..1, so the point may lie beyond either segment.
  point = p0 + d.timesScalar((q0 - p0).cross(e) / denominator);
  return true;
}

// p lies between a and b along x, or along y when a and b share their x.
bool between(const QvGePoint2d& p, const QvGePoint2d& a, const QvGePoint2d& b) {
  // One coordinate is enough because callers pass a p already on the line through a and b; y takes
  // over where x cannot tell points apart.
  if (std::abs(a.x - b.x) <= 1e-10)
    return std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x);
}

// Also hands back the centre line, which the joins need for directions and the shared vertex.
QvGiWideQuad segmentQuad(const QvGiPolyline& polyline, std::uint32_t segment,
                         QvGeLineSeg2d& line) {
  double startWidth = 0, endWidth = 0;
  qvSegmentWidths(polyline, segment, startWidth, endWidth);
  polyline.lineSegment2dAt(segment, line);
  return qvWideSegmentQuad(line, startWidth, endWidth);
}

// The crossings of a segment's two sides with the radius of an arc through their shared
// vertex, when the crossings lie on the segment and close enough together.
bool sidesOnRadius(const QvGiWideQuad& quad, const QvGePoint2d& center, const QvGePoint2d& vertex,
                   double width, QvGePoint2d& right, QvGePoint2d& left) {
  if (!crossing(quad.corner[0], quad.corner[3], center, vertex, right) ||
      !crossing(quad.corner[1], quad.corner[2], center, vertex, left))
    return false;
  // One crossing on its side is enough. A radius tilted against the segment's end cuts one side
  // short of the end corner and the other beyond it.
  if (!between(right, quad.corner[0], quad.corner[3]) &&
      !between(left, quad.corner[1], quad.corner[2]))
    return false;
  // A radius nearly parallel to the segment would draw the corners out into a spike. For a segment
  // of the same constant width the distance is the width over the sine of the angle between them,
  // so the limit falls near 14.5 degrees.
  return right.distance(left) < 4 * width;
}

}  // namespace

void qvSegmentWidths(const QvGiPolyline& polyline, std::uint32_t segment, double& startWidth,
                     double& endWidth) {
  if (uniformWidthSet(polyline)) {
    startWidth = endWidth = polyline.uniformWidth();
  } else {
    polyline.widthsAt(segment, startWidth, endWidth);
  }
  startWidth = saneWidth(startWidth);
  endWidth = saneWidth(endWidth);
}

// A segment from (0,0) to (10,0) with widths 2 and 4 gives (0,-1), (0,1), (10,2), (10,-2).
QvGiWideQuad qvWideSegmentQuad(const QvGeLineSeg2d& segment, double startWidth, double endWidth) {
  const QvGePoint2d start = segment.basePoint(), end = start + segment.direction();
  const double length = segment.direction().length();
  // The length test keeps a zero-length segment from dividing by zero.
  const QvGeVector2d across =
      length > 0 ? segment.direction().perpendicularLeft().dividedBy(length) : QvGeVector2d();
  const QvGeVector2d s = across.timesScalar(startWidth / 2), e = across.timesScalar(endWidth / 2);
  return {{start - s, start + s, end + e, end - e}};
}

bool qvJoinLineToLine(const QvGiPolyline& polyline, std::uint32_t a, std::uint32_t b,
                      QvGiWideQuad& corners) {
  QvGeLineSeg2d lineA, lineB;
  corners = segmentQuad(polyline, a, lineA);
  const QvGiWideQuad other = segmentQuad(polyline, b, lineB);
  double a0 = 0, a1 = 0, b0 = 0, b1 = 0;
  qvSegmentWidths(polyline, a, a0, a1);
  qvSegmentWidths(polyline, b, b0, b1);
  // Segment a may taper to nothing at the joint as long as it is wide somewhere, but b must be
  // wide where it starts.
  if (!(a0 > kZeroWidth || a1 > kZeroWidth) || !(b0 > kZeroWidth)) return false;
  const QvGeVector2d da = lineA.direction(), db = lineB.direction();
  if (da.magnitudeSquared() == 0 || db.magnitudeSquared() == 0) return false;
  // Reversing b's direction measures the angle inside the corner: pi is straight on, pi/2 a
  // right-angled turn, and 0 doubles back.
  const double interior = da.angleWith(db.negated());
  if (std::abs(interior - std::numbers::pi) <= kNearlyCollinear) return false;
  const bool uniform = uniformWidthSet(polyline);
  // The mitre point lies half the width over sin(interior / 2) from the vertex; at the limit the
  // sine is 0.25, which makes that twice the width.
  if (uniform && interior <= kSharpestMitre) return false;
  QvGePoint2d right, left;
  if (!crossing(corners.corner[0], corners.corner[3], other.corner[0], other.corner[3], right) ||
      !crossing(corners.corner[1], corners.corner[2], other.corner[1], other.corner[2], left))
    return false;
  // With differing widths the angle alone does not fix the reach, so it is measured. Widths 1 and
  // 3 with a reach of 5 give 1.67 and pass; a reach of 6 gives 2 and is refused. The divisor is
  // above zero because b0 was tested earlier.
  if (!uniform) {
    const QvGePoint2d vertex = lineA.basePoint() + da;
    const double reach = std::max(vertex.distance(right), vertex.distance(left));
    if (reach / std::max(a1, b0) >= 2) return false;
  }
  corners.corner[2] = left;
  corners.corner[3] = right;
  return true;
}

bool qvJoinLineToArc(const QvGiPolyline& polyline, std::uint32_t a, std::uint32_t b,
                     QvGiWideQuad& corners) {
  QvGeLineSeg2d line;
  corners = segmentQuad(polyline, a, line);
  double a0 = 0, a1 = 0, b0 = 0, b1 = 0;
  qvSegmentWidths(polyline, a, a0, a1);
  qvSegmentWidths(polyline, b, b0, b1);
  // Stricter than the line-to-line join: a must be wide at the joint itself.
  if (!(a1 > kZeroWidth) || !(b0 > kZeroWidth)) return false;
  QvGeCircArc2d arc;
  polyline.arcSegment2dAt(b, arc);
  QvGePoint2d vertex;
  // Vertex b is where the arc starts and a ends.
  polyline.vertexPoint2dAt(b, vertex);
  QvGePoint2d right, left;
  if (!sidesOnRadius(corners, arc.center(), vertex, b0, right, left)) return false;
  corners.corner[2] = left;
  corners.corner[3] = right;
  return true;
}

bool qvJoinArcToLine(const QvGiPolyline& polyline, const QvGeCircArc2d& arc, std::uint32_t a,
                     std::uint32_t b, QvGePoint2d& startRight, QvGePoint2d& startLeft) {
  double a0 = 0, a1 = 0, b0 = 0, b1 = 0;
  qvSegmentWidths(polyline, a, a0, a1);
  qvSegmentWidths(polyline, b, b0, b1);
  // Without a uniform width, both segments must each keep one width from start to end.
  if (!uniformWidthSet(polyline) && (std::abs(b0 - b1) > kZeroWidth || std::abs(a0 - a1) > kZeroWidth))
    return false;
  if (!(b0 > kZeroWidth)) return false;
  QvGeLineSeg2d line;
  const QvGiWideQuad corners = segmentQuad(polyline, b, line);
  // The start corners mean something only on true, since a refused join may already have written
  // them. An a1 of 0 is refused here too, as no distance is below 0.
  return sidesOnRadius(corners, arc.center(), line.basePoint(), a1, startRight, startLeft);
}

// Keeps a reference to the samples, so the vector must outlive the evaluator. Dividing by the
// radius here lets offsetAt scale the plain centre-to-sample vector. Radius 5, widths 2 to 4 and
// three samples give factors 0.2, 0.3 and 0.4, hence half-widths 1, 1.5 and 2. A radius that is
// not positive leaves both factors 0 and the band without width.
QvGiArcWidthEvaluator::QvGiArcWidthEvaluator(const std::vector<QvGePoint3d>& samples,
                                             const QvGePoint3d& center, double radius,
                                             double startWidth, double endWidth)
    : samples_(samples), center_(center) {
  if (!(radius > 0)) return;
  startFactor_ = startWidth / 2 / radius;
  if (samples.size() > 1)
    stepFactor_ = (endWidth - startWidth) / 2 / double(samples.size() - 1) / radius;
}

QvGeVector3d QvGiArcWidthEvaluator::offsetAt(std::size_t sample) const {
  return (samples_[sample] - center_) * (startFactor_ + stepFactor_ * double(sample));
}

void qvOffsetBand(std::vector<QvGePoint3d>& samples, const QvGiWidthEvaluator& widths) {
  const std::size_t n = samples.size();
  samples.resize(2 * n);
  // The evaluator may read this same vector, so each offset is taken before its sample is
  // overwritten. The mirrored slots all lie in the new upper half: with n = 3, sample 0 fills 0
  // and 5, sample 2 fills 2 and 3.
  for (std::size_t i = 0; i < n; ++i) {
    const QvGeVector3d offset = widths.offsetAt(i);
    // The inner point goes first, because the next line replaces the centre point both are
    // computed from.
    samples[2 * n - 1 - i] = samples[i] - offset;
    samples[i] = samples[i] + offset;
  }
}
