/*
 * Clips primitives against a prism by sending each either through a spatial filter first or
 * straight to an exact intersector. The filter drops what lies outside its box, hands what
 * straddles it to the intersector, and sends what lies inside directly to the destination when the
 * boundary is an axis-aligned rectangle, otherwise to the intersector as well. setBoundaryArray()
 * gives both stages the same prism, works out the rectangle and discard flags and then wires the
 * stages by them. An inactive clipper offers its sources no intake, so they have to be repointed
 * when activity changes.
 */
#include "kit/gi/conveyor/ortho_clipper.h"

#include <algorithm>

QV_RX_DEFINE_MEMBERS(QvGiOrthoClipper, QvGiConveyorNode, qvGiNewStage<QvGiOrthoClipper>)

namespace {

const QvGeVector2d kX(1.0, 0.0), kY(0.0, 1.0);

bool alongAxes(const QvGeVector2d& a, const QvGeVector2d& b, const QvGeVector2d& axis) {
  return a.isParallelWith(axis) && b.isParallelWith(axis);
}

// Four corners whose opposite edges run along the same axis.
bool isAxisAlignedRectangle(const QvGePoint2d* p) {
  // For corners (0,0), (4,0), (4,2), (0,2) the edges are (-4,0), (0,-2), (4,0), (0,2): the first
  // and third run along x, the others along y. The same rectangle turned by 45 degrees fails both
  // tests.
  const QvGeVector2d e0 = p[0] - p[1], e1 = p[1] - p[2], e2 = p[2] - p[3], e3 = p[3] - p[0];
  return (alongAxes(e0, e2, kX) && alongAxes(e1, e3, kY)) ||
         (alongAxes(e0, e2, kY) && alongAxes(e1, e3, kX));
}

}  // namespace

QvGiOrthoClipper::QvGiOrthoClipper()
    : intersector_(QvGiOrthoPrismIntersector::newInstance()),
      filter_(QvGiSpatialFilter::newInstance()) {}

void QvGiOrthoClipper::setBoundaryArray(const QvArray<QvGePoint2d>& points, bool clipLower,
                                        double lower, bool clipUpper, double upper) {
  // Read before the intersector takes the new prism, since isActive() asks the intersector.
  const bool wasActive = isActive();
  intersector_->setBoundaryArray(points, clipLower, lower, clipUpper, upper);
  const QvGePoint2d* p = points.begin();
  const auto count = points.length();
  // Two points stand for opposite corners of a rectangle. For other shapes the box is larger than
  // the boundary: with the triangle (0,0), (4,0), (0,4), the point (3.5,3.5) is inside the box but
  // outside the triangle, so the filter's inside verdict cannot be final.
  rectangle_ = count == 2 || (count == 4 && isAxisAlignedRectangle(p));
  // Corners (0,5) and (3,1) discard, as 0 < 3 and 1 < 5; (0,1) and (3,5) do not. The count is
  // tested first, so shorter arrays are not read.
  discard_ = count == 2 && p[0].x < p[1].x && p[1].y < p[0].y;
  QvGiFilterRectangle box;
  for (const QvGePoint2d& q : points) {
    box.minPoint = {std::min(box.minPoint.x, q.x), std::min(box.minPoint.y, q.y)};
    box.maxPoint = {std::max(box.maxPoint.x, q.x), std::max(box.maxPoint.y, q.y)};
  }
  filter_->setBounds(box, clipLower, lower, clipUpper, upper);
  // Has to come after the flags are set, because the inside output is chosen by rectangle_.
  rewire();
  // intakeGeometry() answers null while inactive, so sources need a new target only when activity
  // flips.
  if (wasActive != isActive()) repointSources();
}

void QvGiOrthoClipper::rewire() {
  // Detaching and attaching again makes the feed take up the intake that the intersector offers
  // under the new prism. The intersector goes first, because the filter's outputs below are set
  // from its feed.
  intersector_->input().detachSource(intersectorFeed_);
  intersector_->input().attachSource(intersectorFeed_);
  filter_->detachSource(filterFeed_);
  filter_->attachSource(filterFeed_);
  filter_->intersectingOutput().setSink(intersectorFeed_.sink());
  // For a rectangle, what is inside skips the exact clipping; for another boundary it still has to
  // be cut against the real outline.
  filter_->insideOutput().setSink(rectangle_ ? &destination() : intersectorFeed_.sink());
}

void QvGiOrthoClipper::setSink(QvGiConveyorGeometry* geometry) {
  // Comes first, so that the destination used further down is already the new one.
  QvGiConveyorNodeImpl::setSink(geometry);
  intersector_->output().setSink(geometry);
  filter_->outsideOutput().setSink(qvGiEmptySink());
  // For other boundaries the inside output stays on the intersector, where rewire() put it.
  if (rectangle_) filter_->insideOutput().setSink(&destination());
}

QvGiConveyorGeometry& QvGiOrthoClipper::measured() {
  // The feed's sink is used without a null test: rewire() has to have run. Until a boundary is set
  // the clipper is inactive and gives its sources no intake.
  return discard_ ? *qvGiEmptySink() : *filterFeed_.sink();
}

QvGiConveyorGeometry& QvGiOrthoClipper::clipped() {
  return discard_ ? *qvGiEmptySink() : *intersectorFeed_.sink();
}

// Measured first.

void QvGiOrthoClipper::onPline(const QvGiPolyline& polyline, const QvGeTransform3d* transform,
                               std::uint32_t first, std::uint32_t count) {
  measured().onPline(polyline, transform, first, count);
}

void QvGiOrthoClipper::onPolygon(std::int32_t count, const QvGePoint3d* points,
                                 const QvGeVector3d* normal, const QvGeVector3d* extrusion) {
  measured().onPolygon(count, points, normal, extrusion);
}

void QvGiOrthoClipper::onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                              const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                              const QvGiVertexAttributes* vertexData) {
  measured().onMesh(rows, columns, vertices, edges, faces, vertexData);
}

void QvGiOrthoClipper::onCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,
                                       const QvGePoint3d& third, const QvGeVector3d* extrusion) {
  measured().onCircle3Points(first, second, third, extrusion);
}

void QvGiOrthoClipper::onCircle(const QvGePoint3d& center, double radius,
                                const QvGeVector3d& normal, const QvGeVector3d* extrusion) {
  measured().onCircle(center, radius, normal, extrusion);
}

void QvGiOrthoClipper::onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle,
                                    const QvGePoint3d& end, std::int32_t arcKind,
                                    const QvGeVector3d* extrusion) {
  measured().onArc3Points(start, middle, end, arcKind, extrusion);
}

void QvGiOrthoClipper::onArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                             const QvGeVector3d& startVector, double sweep, std::int32_t arcKind,
                             const QvGeVector3d* extrusion) {
  measured().onArc(center, radius, normal, startVector, sweep, arcKind, extrusion);
}

void QvGiOrthoClipper::onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints,
                                  std::int32_t arcKind, const QvGeVector3d* extrusion) {
  measured().onEllipArc(arc, endPoints, arcKind, extrusion);
}

void QvGiOrthoClipper::onText(const QvGePoint3d& position, const QvGeVector3d& direction,
                              const QvGeVector3d& up, const char16_t* characters,
                              std::int32_t count, bool raw, const QvGiTextStyle* style,
                              const QvGeVector3d* extrusion) {
  // Measuring text needs the drawing context, which setDrawContext() hands to the filter and the
  // intersector alike.
  measured().onText(position, direction, up, characters, count, raw, style, extrusion);
}

void QvGiOrthoClipper::onShape(const QvGePoint3d& position, const QvGeVector3d& direction,
                               const QvGeVector3d& up, std::int32_t shapeNumber,
                               const QvGiTextStyle* style, const QvGeVector3d* extrusion) {
  measured().onShape(position, direction, up, shapeNumber, style, extrusion);
}

// Clipped directly.

void QvGiOrthoClipper::onPolyline(std::int32_t count, const QvGePoint3d* points,
                                  const QvGeVector3d* normal, const QvGeVector3d* extrusion,
                                  std::int32_t marker) {
  clipped().onPolyline(count, points, normal, extrusion, marker);
}

void QvGiOrthoClipper::onXline(const QvGePoint3d& first, const QvGePoint3d& second) {
  // An xline is unbounded both ways, so it has no finite extents the filter could compare with its
  // box.
  clipped().onXline(first, second);
}

void QvGiOrthoClipper::onRay(const QvGePoint3d& base, const QvGePoint3d& through) {
  // A ray is unbounded at one end, which likewise rules out measuring.
  clipped().onRay(base, through);
}

void QvGiOrthoClipper::onShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                               std::int32_t faceListLength, const std::int32_t* faceList,
                               const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                               const QvGiVertexAttributes* vertexData) {
  // The intersector walks the face list itself and passes an uncut shell on with its attributes.
  clipped().onShell(vertexCount, vertices, faceListLength, faceList, edges, faces, vertexData);
}

void QvGiOrthoClipper::onNurbs(const QvGeNurbCurve3d& curve) { clipped().onNurbs(curve); }

void QvGiOrthoClipper::onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u,
                                     const QvGeVector3d& v, const QvGiRasterImage* image,
                                     const QvGePoint2d* boundary, std::uint32_t boundaryCount,
                                     bool transparency, double brightness, double contrast,
                                     double fade) {
  clipped().onRasterImage(origin, u, v, image, boundary, boundaryCount, transparency, brightness,
                          contrast, fade);
}

void QvGiOrthoClipper::onMetafile(const QvGePoint3d& origin, const QvGeVector3d& u,
                                  const QvGeVector3d& v, const QvRxObject* metafile,
                                  bool deviceAligned, bool clippingAllowed) {
  clipped().onMetafile(origin, u, v, metafile, deviceAligned, clippingAllowed);
}
