// How the lightweight polyline draws: its segments (lines and bulged arcs between
// neighbouring vertices) and the adaptor that hands the whole polyline to the geometry's
// polyline primitive without copying its vertices.
#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/entities/polyline.h"
#include "kit/gi/context.h"
#include "kit/gi/geometry.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/ge/tolerance.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_object.h"

namespace {

// A bulge is the tangent of a quarter of the arc's angle, so 0 is straight and 1 a half circle. At
// or below this size the segment counts as a line.
constexpr double kStraightBulge = 1e-10;

double bulgeAt(const QvDbPolylineImpl& impl, unsigned index) {
  // The bulge array may be empty or shorter than the points; a vertex without an entry starts a
  // straight segment.
  return index < impl.bulges.size() ? impl.bulges[index] : 0.0;
}

// An infinite or NaN bulge describes no arc, so such a segment is treated as a line.
bool isArcBulge(double bulge) { return std::isfinite(bulge) && std::fabs(bulge) > kStraightBulge; }

// Wraps from the last vertex to the first: with 4 points, 3 leads to 0. It does not look at
// whether the polyline is closed, so callers go through segmentKind first, which turns away the
// last vertex of an open one.
unsigned nextVertex(const QvDbPolylineImpl& impl, unsigned index) {
  return index + 1 == impl.points.size() ? 0 : index + 1;
}

QvGePoint3d worldPoint(const QvDbPolylineImpl& impl, const QvGePoint2d& point) {
  // Vertices are stored as 2D points of the polyline's plane; the elevation becomes their height
  // above it before the plane is turned into world space.
  return impl.planeToWorld(QvGePoint3d(point.x, point.y, impl.elevation));
}

// Raises 28 for an index without a segment and 5 for one of another kind than wanted.
void requireSegment(const QvDbPolyline& polyline, unsigned index, QvGiPolyline::SegmentKind wanted) {
  // This call also makes the read access check that the segment getters rely on. Two coincident
  // vertices fit neither a line nor an arc request and raise eQvInvalidInput.
  const QvGiPolyline::SegmentKind kind = polyline.segmentKind(index);
  if (kind == QvGiPolyline::kPastTheEnd || kind == QvGiPolyline::kSinglePoint) qvRaiseInvalidIndex();
  if (kind != wanted) qvRaise(eQvInvalidInput);
}

// The polyline as the drawing interfaces read it; lives for one drawing call.
class PolylineForDrawing : public QvStaticRxObject<QvGiPolyline> {
 public:
  // Keeps references to the polyline and its data, so the polyline must outlive the adaptor and
  // stay unchanged while it is read.
  explicit PolylineForDrawing(const QvDbPolyline& polyline)
      : polyline_(polyline), impl_(*polyline.polylineImpl()) {}

  std::uint32_t vertexCount() const override { return std::uint32_t(impl_.points.size()); }
  bool closed() const override { return impl_.closed; }
  QvGeVector3d planeNormal() const override { return impl_.normal; }
  double thicknessValue() const override { return impl_.thicknessValue; }
  double uniformWidth() const override { return impl_.constantWidth; }
  bool hasVertexWidths() const override { return impl_.hasAnyWidth(); }
  bool continuousLinetype() const override { return impl_.plinegen; }
  double elevationValue() const override { return impl_.elevation; }
  SegmentKind segmentKindAt(std::uint32_t index) const override { return polyline_.segmentKind(index); }
  void lineSegment3dAt(std::uint32_t index, QvGeLineSeg3d& segment) const override {
    polyline_.lineSegment3d(index, segment);
  }
  void lineSegment2dAt(std::uint32_t index, QvGeLineSeg2d& segment) const override {
    polyline_.lineSegment2d(index, segment);
  }
  void arcSegment3dAt(std::uint32_t index, QvGeCircArc3d& arc) const override {
    polyline_.arcSegment3d(index, arc);
  }
  void arcSegment2dAt(std::uint32_t index, QvGeCircArc2d& arc) const override {
    polyline_.arcSegment2d(index, arc);
  }
  void vertexPoint2dAt(std::uint32_t index, QvGePoint2d& point) const override {
    polyline_.pointOfVertex(index, point);
  }
  double bulgeAt(std::uint32_t index) const override {
    const double bulge = polyline_.bulgeOfVertex(index);
    // Replaces a bulge that is not finite by 0, which agrees with segmentKind reporting that
    // segment as a line.
    return std::isfinite(bulge) ? bulge : 0.0;
  }
  void widthsAt(std::uint32_t index, double& startWidth, double& endWidth) const override {
    polyline_.widthsOfVertex(index, startWidth, endWidth);
  }
  const QvRxObject* sourceEntity() const override { return &polyline_; }

 private:
  const QvDbPolyline& polyline_;
  const QvDbPolylineImpl& impl_;
};

}  // namespace

QvGiPolyline::SegmentKind QvDbPolyline::segmentKind(unsigned index) const {
  requireReadAccess();
  const QvDbPolylineImpl& impl = *polylineImpl();
  const std::size_t count = impl.points.size();
  // With three points in an open polyline, indexes 0 and 1 have segments, 2 is a single point and
  // 3 is past the end. Closing it gives index 2 a segment back to vertex 0. An empty polyline
  // answers kPastTheEnd for any index.
  if (index >= count) return QvGiPolyline::kPastTheEnd;
  if (count == 1 || (index + 1 == count && !impl.closed)) return QvGiPolyline::kSinglePoint;
  // Tested before the bulge, because a bulge between two coincident vertices determines no arc. A
  // lone vertex was already answered above, so it is never compared with itself here.
  if (impl.points[index] == impl.points[nextVertex(impl, index)]) return QvGiPolyline::kCoincidentVertices;
  return isArcBulge(bulgeAt(impl, index)) ? QvGiPolyline::kArc : QvGiPolyline::kLine;
}

void QvDbPolyline::lineSegment2d(unsigned index, QvGeLineSeg2d& segment) const {
  requireSegment(*this, index, QvGiPolyline::kLine);
  const QvDbPolylineImpl& impl = *polylineImpl();
  // Stays in the coordinates of the polyline's plane, without the elevation; lineSegment3d gives
  // the same segment in world space.
  segment = QvGeLineSeg2d(impl.points[index], impl.points[nextVertex(impl, index)]);
}

void QvDbPolyline::lineSegment3d(unsigned index, QvGeLineSeg3d& segment) const {
  requireSegment(*this, index, QvGiPolyline::kLine);
  const QvDbPolylineImpl& impl = *polylineImpl();
  segment = QvGeLineSeg3d(worldPoint(impl, impl.points[index]), worldPoint(impl, impl.points[nextVertex(impl, index)]));
}

void QvDbPolyline::arcSegment2d(unsigned index, QvGeCircArc2d& arc) const {
  requireSegment(*this, index, QvGiPolyline::kArc);
  const QvDbPolylineImpl& impl = *polylineImpl();
  // The kind check has already ruled out equal end points and a bulge that is zero or not finite,
  // so the arc is built from usable values.
  arc = QvGeCircArc2d(impl.points[index], impl.points[nextVertex(impl, index)], bulgeAt(impl, index));
}

// Through the three world points of the 2D arc's start, middle and end: the arc runs from
// the segment's start vertex to its end vertex whichever way it turns.
void QvDbPolyline::arcSegment3d(unsigned index, QvGeCircArc3d& arc) const {
  QvGeCircArc2d flat;
  // Raises for an index without an arc before the caller's arc is touched.
  arcSegment2d(index, flat);
  QvGeInterval interval;
  flat.getInterval(interval);
  const QvDbPolylineImpl& impl = *polylineImpl();
  // The middle point tells which side of the chord the arc lies on. From (0,0) to (2,0) with bulge
  // 1 it is (1,-1); with bulge -1 it is (1,1).
  const QvGePoint2d middle = flat.evaluatePoint((interval.lowerBound() + interval.upperBound()) / 2);
  arc = QvGeCircArc3d(worldPoint(impl, flat.startPoint()), worldPoint(impl, middle), worldPoint(impl, flat.endPoint()));
}

bool QvDbPolyline::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  const QvDbPolylineImpl& impl = *polylineImpl();
  QvGiSubEntityTraits& traits = draw->subEntityTraits();
  // A polyline outside any database takes the fill setting from the database being drawn. Only a
  // database that is found and has FILLMODE off suppresses the fill; with none at all, the fill
  // stays on.
  const QvDbDatabase* base = database() != nullptr ? database() : draw->context()->database();
  traits.setFillType(base != nullptr && !base->valueFILLMODE() ? kQvGiFillNever : kQvGiFillAlways);
  traits.setFillPlane(&impl.normal);
  const PolylineForDrawing shown(*this);
  draw->geometry().drawPline(shown, 0, 0);
  // The traits were given a pointer to this polyline's own normal, so it is cleared once the
  // drawing is done and does not reach whatever is drawn next.
  traits.setFillPlane(nullptr);
  return true;
}
