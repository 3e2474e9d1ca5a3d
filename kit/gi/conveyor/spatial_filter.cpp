/*
 * Sorts primitives by replaying them: first into an extents accumulator, then, with the same
 * arguments, into the one sink chosen from the measured box. The primitive methods wrap their
 * arguments in a callable, route() runs it on both receivers, and classify() compares the box with
 * the stored bounds. Infinite lines and rays skip the measuring. The bounds also decide where
 * attached sources deliver, so attaching a source and changing the bounds both set a source's
 * sink. One accumulator serves all measured primitives and is reset before each of them.
 */
#include "kit/gi/conveyor/spatial_filter.h"

QV_RX_DEFINE_MEMBERS(QvGiSpatialFilter, QvRxObject, qvGiNewStage<QvGiSpatialFilter>)

QvGiSpatialFilter::QvGiSpatialFilter() : accumulator_(QvGiExtAccum::newInstance()) {}

void QvGiSpatialFilter::attachSource(QvGiConveyorOutput& source) {
  sources_.append(&source);
  // The sink is picked once, here: with no bounds it is whatever the outside output holds at this
  // moment. A sink given to that output later reaches the source only through setBounds() or
  // another attach, so connect the outputs first.
  source.setSink(receiver());
}

void QvGiSpatialFilter::detachSource(QvGiConveyorOutput& source) {
  // Dropping the source from the list keeps later setBounds() calls from redirecting it; until it
  // is given another sink it goes on delivering where it did.
  qvGiRemoveSource(sources_, &source);
}

void QvGiSpatialFilter::setBounds(const QvGiFilterRectangle& box, bool clipLower, double lower,
                                  bool clipUpper, double upper) {
  box_ = box;
  clipLower_ = clipLower;
  lower_ = lower;
  clipUpper_ = clipUpper;
  upper_ = upper;
  // This must come after the fields are stored, since receiver() reads them through isActive().
  // Setting a first bound moves the sources from the outside sink into the filter, and clearing
  // the last one moves them back.
  for (QvGiConveyorOutput* source : sources_) source->setSink(receiver());
}

void QvGiSpatialFilter::bounds(QvGiFilterRectangle& box, bool& clipLower, double& lower,
                               bool& clipUpper, double& upper) const {
  box = box_;
  clipLower = clipLower_;
  lower = lower_;
  clipUpper = clipUpper_;
  upper = upper_;
}

QvGiFilterClass QvGiSpatialFilter::classify(const QvGeExtents3d& e) const {
  const QvGePoint3d& lo = e.minPoint();
  const QvGePoint3d& hi = e.maxPoint();
  // Written as a negated test so that a NaN coordinate, which fails its comparison, also counts as
  // no extents, just as a minimum above its maximum does.
  if (!(hi.x >= lo.x && hi.y >= lo.y && hi.z >= lo.z)) return QvGiFilterClass::kOutside;
  // Without a valid rectangle these defaults stand: X and Y limit nothing, and Z alone decides.
  bool insideXY = true, outsideXY = false;
  if (box_.isValid()) {
    insideXY = lo.x >= box_.minPoint.x && hi.x <= box_.maxPoint.x && lo.y >= box_.minPoint.y &&
               hi.y <= box_.maxPoint.y;
    // Strict comparisons keep a box that merely touches an edge from being outside. With x limits
    // 0 to 10 and the other axes inside, a box from 10 to 12 is neither inside nor outside and so
    // intersects, one from 8 to 10 is inside, and one from 11 to 12 is outside.
    outsideXY = lo.x > box_.maxPoint.x || hi.x < box_.minPoint.x || lo.y > box_.maxPoint.y ||
                hi.y < box_.minPoint.y;
  }
  const bool insideZ = !((clipLower_ && lo.z < lower_) || (clipUpper_ && hi.z > upper_));
  const bool outsideZ = (clipUpper_ && lo.z > upper_) || (clipLower_ && hi.z < lower_);
  if (insideXY && insideZ) return QvGiFilterClass::kInside;
  // This judges the extents box, not the shape, so a primitive can be sent as intersecting though
  // its own lines miss the volume.
  if (!outsideXY && !outsideZ) return QvGiFilterClass::kIntersecting;
  return QvGiFilterClass::kOutside;
}

// Since call may run twice, on the accumulator and again on the sink, it must leave its captured
// arguments as they were.
template <typename Call>
void QvGiSpatialFilter::route(const Call& call) {
  // An empty box is put in first so that the previous primitive's extents cannot count towards
  // this one.
  accumulator_->setExtents(QvGeExtents3d());
  call(accumulator_->geometry());
  QvGeExtents3d extents;
  // What the accumulator cannot measure is left to the exact clipping, not dropped.
  if (!accumulator_->extents(extents)) return toSink(intersecting_.sink(), call);
  switch (classify(extents)) {
    case QvGiFilterClass::kInside:
      return toSink(inside_.sink(), call);
    case QvGiFilterClass::kIntersecting:
      return toSink(intersecting_.sink(), call);
    case QvGiFilterClass::kOutside:
      return toSink(outside_.sink(), call);
  }
}

void QvGiSpatialFilter::onPline(const QvGiPolyline& polyline, const QvGeTransform3d* transform,
                                std::uint32_t first, std::uint32_t count) {
  // Capturing by reference is enough, because route() finishes both calls before this method
  // returns; nothing is queued.
  route([&](QvGiConveyorGeometry& g) { g.onPline(polyline, transform, first, count); });
}

void QvGiSpatialFilter::onPolyline(std::int32_t count, const QvGePoint3d* points,
                                   const QvGeVector3d* normal, const QvGeVector3d* extrusion,
                                   std::int32_t marker) {
  route([&](QvGiConveyorGeometry& g) { g.onPolyline(count, points, normal, extrusion, marker); });
}

void QvGiSpatialFilter::onPolygon(std::int32_t count, const QvGePoint3d* points,
                                  const QvGeVector3d* normal, const QvGeVector3d* extrusion) {
  route([&](QvGiConveyorGeometry& g) { g.onPolygon(count, points, normal, extrusion); });
}

void QvGiSpatialFilter::onXline(const QvGePoint3d& first, const QvGePoint3d& second) {
  // No finite box holds an endless line, so even one that misses the volume altogether goes to the
  // intersecting output.
  toSink(intersecting_.sink(), [&](QvGiConveyorGeometry& g) { g.onXline(first, second); });
}

void QvGiSpatialFilter::onRay(const QvGePoint3d& base, const QvGePoint3d& through) {
  toSink(intersecting_.sink(), [&](QvGiConveyorGeometry& g) { g.onRay(base, through); });
}

void QvGiSpatialFilter::onMesh(std::int32_t rows, std::int32_t columns,
                               const QvGePoint3d* vertices, const QvGiEdgeAttributes* edges,
                               const QvGiFaceAttributes* faces,
                               const QvGiVertexAttributes* vertexData) {
  route([&](QvGiConveyorGeometry& g) { g.onMesh(rows, columns, vertices, edges, faces, vertexData); });
}

void QvGiSpatialFilter::onShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                                std::int32_t faceListLength, const std::int32_t* faceList,
                                const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                                const QvGiVertexAttributes* vertexData) {
  route([&](QvGiConveyorGeometry& g) {
    g.onShell(vertexCount, vertices, faceListLength, faceList, edges, faces, vertexData);
  });
}

void QvGiSpatialFilter::onCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,
                                        const QvGePoint3d& third, const QvGeVector3d* extrusion) {
  route([&](QvGiConveyorGeometry& g) { g.onCircle3Points(first, second, third, extrusion); });
}

void QvGiSpatialFilter::onCircle(const QvGePoint3d& center, double radius,
                                 const QvGeVector3d& normal, const QvGeVector3d* extrusion) {
  route([&](QvGiConveyorGeometry& g) { g.onCircle(center, radius, normal, extrusion); });
}

void QvGiSpatialFilter::onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle,
                                     const QvGePoint3d& end, std::int32_t arcKind,
                                     const QvGeVector3d* extrusion) {
  route([&](QvGiConveyorGeometry& g) { g.onArc3Points(start, middle, end, arcKind, extrusion); });
}

void QvGiSpatialFilter::onArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                              const QvGeVector3d& startVector, double sweep, std::int32_t arcKind,
                              const QvGeVector3d* extrusion) {
  route([&](QvGiConveyorGeometry& g) {
    g.onArc(center, radius, normal, startVector, sweep, arcKind, extrusion);
  });
}

void QvGiSpatialFilter::onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints,
                                   std::int32_t arcKind, const QvGeVector3d* extrusion) {
  route([&](QvGiConveyorGeometry& g) { g.onEllipArc(arc, endPoints, arcKind, extrusion); });
}

void QvGiSpatialFilter::onNurbs(const QvGeNurbCurve3d& curve) {
  route([&](QvGiConveyorGeometry& g) { g.onNurbs(curve); });
}

void QvGiSpatialFilter::onText(const QvGePoint3d& position, const QvGeVector3d& direction,
                               const QvGeVector3d& up, const char16_t* characters,
                               std::int32_t count, bool raw, const QvGiTextStyle* style,
                               const QvGeVector3d* extrusion) {
  route([&](QvGiConveyorGeometry& g) {
    g.onText(position, direction, up, characters, count, raw, style, extrusion);
  });
}

void QvGiSpatialFilter::onShape(const QvGePoint3d& position, const QvGeVector3d& direction,
                                const QvGeVector3d& up, std::int32_t shapeNumber,
                                const QvGiTextStyle* style, const QvGeVector3d* extrusion) {
  route([&](QvGiConveyorGeometry& g) {
    g.onShape(position, direction, up, shapeNumber, style, extrusion);
  });
}

void QvGiSpatialFilter::onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u,
                                      const QvGeVector3d& v, const QvGiRasterImage* image,
                                      const QvGePoint2d* boundary, std::uint32_t boundaryCount,
                                      bool transparency, double brightness, double contrast,
                                      double fade) {
  // The image and boundary pointers go to both receivers as given; no pixels or points are copied
  // here.
  route([&](QvGiConveyorGeometry& g) {
    g.onRasterImage(origin, u, v, image, boundary, boundaryCount, transparency, brightness,
                    contrast, fade);
  });
}

void QvGiSpatialFilter::onMetafile(const QvGePoint3d& origin, const QvGeVector3d& u,
                                   const QvGeVector3d& v, const QvRxObject* metafile,
                                   bool deviceAligned, bool clippingAllowed) {
  route([&](QvGiConveyorGeometry& g) {
    g.onMetafile(origin, u, v, metafile, deviceAligned, clippingAllowed);
  });
}
