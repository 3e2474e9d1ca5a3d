// The geometry simplifier's breakdown of a lightweight polyline: runs of thin straight
// segments as one polyline each, wide straight segments as mitred four-cornered shells (boxes
// with a thickness), wide arcs as bands of quads, thin arcs as arcs, coincident vertices as
// dots.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "kit/ge/circ_arc2d.h"
#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/line2d.h"
#include "kit/gi/polyline.h"
#include "kit/gi/simplifier/geometry_simplifier.h"
#include "kit/gi/simplifier/wide_polyline.h"

namespace {

// The box of a wide segment with a thickness: the base, the sides and the lid.
constexpr std::int32_t kBoxFaces[30] = {4, 0, 1, 2, 3, 4, 0, 1, 5, 4, 4, 4, 5, 6, 7,
                                        4, 2, 3, 7, 6, 4, 0, 3, 7, 4, 4, 1, 2, 6, 5};
// A corner count followed by the corner indices, the same layout as the box list above.
constexpr std::int32_t kQuadFace[5] = {4, 0, 1, 2, 3};

// Lives for one onPline call and walks the segments in order. Two things pass from segment to
// segment: the pending run of thin points, and the pair of corners where a wide line must start to
// meet its predecessor.
class PlineBreakdown {
 public:
  PlineBreakdown(QvGiGeometrySimplifier& out, const QvGiPolyline& polyline,
                 const QvGeTransform3d* transform);
  void draw(std::uint32_t first, std::uint32_t count);

 private:
  QvGePoint3d mapped(const QvGePoint2d& p) const {
    return qvTransformTimesPoint3d(plane_, {p.x, p.y, elevation_});
  }
  const QvGeVector3d* normal() const { return hasNormal_ ? &normal_ : nullptr; }
  const QvGeVector3d* extrusion() const { return hasExtrusion_ ? &extrusion_ : nullptr; }
  std::optional<std::uint32_t> nextSegment(std::uint32_t segment) const;
  bool isWide(std::uint32_t segment) const;

  void prepareClosingJoint();
  void flushThinRun();
  void dot(std::uint32_t segment);
  void thinLine(std::uint32_t segment);
  void wideLine(std::uint32_t segment);
  void shellOut(const QvGiWideQuad& quad);
  void arc(std::uint32_t segment);
  void wideArcOut(const QvGeEllipArc3d& arc, double radius, std::uint32_t segment);

  QvGiGeometrySimplifier& out_;
  const QvGiPolyline& polyline_;
  const QvGeTransform3d* transform_;
  QvGeTransform3d plane_;
  QvGeVector3d normal_, extrusion_;
  bool hasNormal_ = true, hasExtrusion_ = false;
  double elevation_ = 0;
  // Signed and wide enough to go below zero, so that a polyline without segments gives an empty
  // loop in draw().
  std::int64_t last_ = -1;
  std::vector<QvGePoint3d> thinRun_;
  // Tells whether carried_ holds valid start corners for the next wide line; when false its
  // contents are stale and must not be read.
  bool carrying_ = false;
  QvGePoint2d carried_[2];
};

PlineBreakdown::PlineBreakdown(QvGiGeometrySimplifier& out, const QvGiPolyline& polyline,
                               const QvGeTransform3d* transform)
    : out_(out), polyline_(polyline), transform_(transform) {
  const QvGeVector3d normal = polyline.planeNormal();
  const double thickness = polyline.thicknessValue();
  elevation_ = polyline.elevationValue();
  plane_ = QvGeTransform3d::planeToWorld(normal);
  normal_ = normal;
  if (thickness != 0) {
    hasExtrusion_ = true;
    extrusion_ = normal * thickness;
  }
  if (transform != nullptr) {
    // The transform is applied after the plane mapping, so mapped() goes from polyline coordinates
    // to the output in one step.
    plane_.preMultiplyBy(*transform);
    extrusion_ = qvTransformTimesVector3d(*transform, extrusion_);
    normal_ = qvTransformTimesVector3d(*transform, {1, 0, 0})
                  .cross(qvTransformTimesVector3d(*transform, {0, 1, 0}));
    // If the transform flattens these two directions onto one line, the cross product is zero and
    // normal() hands out null instead of a meaningless vector.
    hasNormal_ = normal_.normalizeReturningLength() > 0;
  }
  const std::int64_t vertices = polyline.vertexCount();
  // A closed polyline has a segment from its last vertex back to the first: four vertices give a
  // last index of 3 when closed and 2 when open.
  last_ = polyline.closed() ? vertices - 1 : vertices - 2;
}

std::optional<std::uint32_t> PlineBreakdown::nextSegment(std::uint32_t segment) const {
  if (segment < last_) return segment + 1;
  // The closing segment is followed by segment 0, which lets its end be joined to the start of the
  // polyline.
  if (polyline_.closed()) return 0;
  return std::nullopt;
}

bool PlineBreakdown::isWide(std::uint32_t segment) const {
  double start = 0, end = 0;
  qvSegmentWidths(polyline_, segment, start, end);
  // One positive end is enough, so a segment tapering to a point is still drawn as wide.
  return start > 0 || end > 0;
}

void PlineBreakdown::draw(std::uint32_t first, std::uint32_t count) {
  const std::uint32_t vertices = polyline_.vertexCount();
  if (vertices == 0) return;
  // A lone vertex has no drawable segment when open, so a request for the whole polyline shows it
  // as a dot.
  if (count == 0 && vertices == 1) {
    QvGePoint2d only;
    polyline_.vertexPoint2dAt(0, only);
    const QvGePoint3d point = mapped(only);
    out_.onPolyline(1, &point, normal(), extrusion(), -1);
    return;
  }
  // count segments from the first, none past the last.
  const std::int64_t end =
      count == 0 ? last_ : std::min<std::int64_t>(last_, std::int64_t(first) + count - 1);
  // Needed only when drawing starts at segment 0, whose predecessor, the closing segment, has not
  // been visited yet. Other joints are carried over by the loop itself.
  if (first == 0 && polyline_.closed() && last_ >= 0 &&
      polyline_.segmentKindAt(0) == QvGiPolyline::kLine)
    prepareClosingJoint();
  for (std::int64_t i = first; i <= end; ++i) {
    const auto segment = std::uint32_t(i);
    switch (polyline_.segmentKindAt(segment)) {
      case QvGiPolyline::kLine:
        isWide(segment) ? wideLine(segment) : thinLine(segment);
        break;
      case QvGiPolyline::kArc:
        arc(segment);
        break;
      case QvGiPolyline::kCoincidentVertices:
        // The pending thin run is left open across a dot: coincident vertices do not move the
        // position, so the next thin line still continues the run.
        dot(segment);
        break;
      default:
        break;
    }
  }
  // A run is otherwise sent out only when a wide line or an arc interrupts it, so one reaching the
  // last segment would be lost without this.
  flushThinRun();
}

// The start of the first straight segment of a closed polyline is mitred against the last.
void PlineBreakdown::prepareClosingJoint() {
  const auto lastSegment = std::uint32_t(last_);
  if (polyline_.segmentKindAt(lastSegment) == QvGiPolyline::kArc) {
    QvGeCircArc2d arc;
    polyline_.arcSegment2dAt(lastSegment, arc);
    carrying_ = qvJoinArcToLine(polyline_, arc, lastSegment, 0, carried_[0], carried_[1]);
  } else if (polyline_.segmentKindAt(lastSegment) == QvGiPolyline::kLine) {
    QvGiWideQuad quad;
    carrying_ = qvJoinLineToLine(polyline_, lastSegment, 0, quad);
    // Corners 3 and 2 are the end of a quad and 0 and 1 its start, so the last segment's end
    // becomes the first one's start with the sides matched.
    carried_[0] = quad.corner[3];
    carried_[1] = quad.corner[2];
  }
}

void PlineBreakdown::flushThinRun() {
  if (thinRun_.empty()) return;
  out_.onPolyline(std::int32_t(thinRun_.size()), thinRun_.data(), normal(), extrusion(), -1);
  thinRun_.clear();
}

void PlineBreakdown::dot(std::uint32_t segment) {
  QvGePoint2d vertex;
  polyline_.vertexPoint2dAt(segment, vertex);
  const QvGePoint3d point = mapped(vertex);
  out_.onPolyline(1, &point, normal(), extrusion(), -1);
}

void PlineBreakdown::thinLine(std::uint32_t segment) {
  QvGeLineSeg2d line;
  polyline_.lineSegment2dAt(segment, line);
  // Only the first line of a run adds its base point; the others add their ends, so three lines
  // give four points.
  if (thinRun_.empty()) thinRun_.push_back(mapped(line.basePoint()));
  thinRun_.push_back(mapped(line.basePoint() + line.direction()));
  // A thin line has no end corners to offer, so a joint prepared earlier must not leak into a
  // later wide line.
  carrying_ = false;
}

void PlineBreakdown::wideLine(std::uint32_t segment) {
  // Sends the thin segments before this one first, keeping the output in drawing order and ending
  // the run at the change of width.
  flushThinRun();
  QvGiWideQuad quad;
  bool joined = false, nextIsLine = false;
  const std::optional<std::uint32_t> next = nextSegment(segment);
  // The end of an open polyline is treated like a kind that cannot be joined, and takes the plain
  // quad below.
  const auto nextKind = next ? polyline_.segmentKindAt(*next) : QvGiPolyline::kPastTheEnd;
  if (nextKind == QvGiPolyline::kArc) {
    joined = qvJoinLineToArc(polyline_, segment, *next, quad);
  } else if (nextKind == QvGiPolyline::kLine) {
    nextIsLine = true;
    joined = qvJoinLineToLine(polyline_, segment, *next, quad);
  } else {
    double start = 0, end = 0;
    qvSegmentWidths(polyline_, segment, start, end);
    QvGeLineSeg2d line;
    polyline_.lineSegment2dAt(segment, line);
    quad = qvWideSegmentQuad(line, start, end);
  }
  // The start corners come from the previous joint, so both segments share the same two points and
  // leave no gap.
  if (carrying_) {
    quad.corner[0] = carried_[0];
    quad.corner[1] = carried_[1];
  }
  // Overwritten only after the incoming joint has been used above. A joint to an arc is not
  // carried, because arc() works out its own for the line after it.
  carrying_ = joined && nextIsLine;
  carried_[0] = quad.corner[3];
  carried_[1] = quad.corner[2];
  shellOut(quad);
}

void PlineBreakdown::shellOut(const QvGiWideQuad& quad) {
  QvGePoint3d box[8];
  for (int i = 0; i < 4; ++i) box[i] = mapped(quad.corner[i]);
  if (!hasExtrusion_) {
    out_.onShell(4, box, 5, kQuadFace, nullptr, nullptr, nullptr);
    return;
  }
  // Lid corner i + 4 lies over base corner i, the numbering on which kBoxFaces relies.
  for (int i = 0; i < 4; ++i) box[i + 4] = box[i] + extrusion_;
  out_.onShell(8, box, 30, kBoxFaces, nullptr, nullptr, nullptr);
}

void PlineBreakdown::arc(std::uint32_t segment) {
  flushThinRun();
  QvGeCircArc3d circular;
  polyline_.arcSegment3dAt(segment, circular);
  // Held as an ellipse because a transform with uneven scaling turns the circle into one;
  // isCircular() below then picks the output call.
  QvGeEllipArc3d arc(circular);
  if (transform_ != nullptr) arc.applyTransform(*transform_);
  if (isWide(segment)) {
    wideArcOut(arc, circular.radius(), segment);
  } else if (arc.isCircular()) {
    // The middle angle supplies the third point that fixes which way round the arc runs between
    // its ends.
    const double middle = (arc.startAngle() + arc.endAngle()) / 2;
    out_.onArc3Points(arc.startPoint(), arc.evaluatePoint(middle), arc.endPoint(), 0, extrusion());
  } else {
    out_.onEllipArc(arc, nullptr, 0, extrusion());
  }
  carrying_ = false;
  const std::optional<std::uint32_t> next = nextSegment(segment);
  if (!next || polyline_.segmentKindAt(*next) != QvGiPolyline::kLine) return;
  QvGeCircArc2d flat;
  // The joint is computed on the untransformed 2D arc, since wide lines keep their corners in
  // polyline coordinates until shellOut() maps them.
  polyline_.arcSegment2dAt(segment, flat);
  carrying_ = qvJoinArcToLine(polyline_, flat, segment, *next, carried_[0], carried_[1]);
}

// The arc's samples widened into a band, drawn as one quad per chord.
void PlineBreakdown::wideArcOut(const QvGeEllipArc3d& arc, double radius, std::uint32_t segment) {
  QvGePoint3dArray sampled;
  arc.addSamplePoints(arc.startAngle(), arc.endAngle(), out_.deviation(0, arc.center()), sampled,
                      nullptr);
  std::vector<QvGePoint3d> band(sampled.begin(), sampled.end());
  const std::size_t n = band.size();
  // Fewer than two samples make no chord, and so no quad.
  if (n < 2) return;
  double start = 0, end = 0;
  qvSegmentWidths(polyline_, segment, start, end);
  // Half the width may not exceed the radius, or the inner side would pass the centre: with radius
  // 2, a width of 6 is cut to 4.
  start = std::min(start, 2 * radius);
  end = std::min(end, 2 * radius);
  qvOffsetBand(band, QvGiArcWidthEvaluator(band, arc.center(), radius, start, end));
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // After widening, the band holds 2n points, the second side in reverse. For n = 3 the quads
    // are 0, 1, 4, 5 and 1, 2, 3, 4, so neighbours share an edge.
    const QvGePoint3d quad[4] = {band[i], band[i + 1], band[2 * n - 2 - i], band[2 * n - 1 - i]};
    out_.onPolygon(4, quad, normal(), extrusion());
  }
}

}  // namespace

void QvGiGeometrySimplifier::onPline(const QvGiPolyline& polyline,
                                     const QvGeTransform3d* transform, std::uint32_t firstSegment,
                                     std::uint32_t segmentCount) {
  PlineBreakdown(*this, polyline, transform).draw(firstSegment, segmentCount);
}
