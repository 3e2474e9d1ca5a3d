/*
 * Duplicates a stream of primitives to two destinations and takes itself out of the chain when no
 * copy is needed. forwardTarget picks what the sources deliver into; the base class gets it
 * through intakeGeometry when the sources are re-pointed, which a new sink on either output sets
 * off. The forwarding methods serve sources pointed at the node itself. Each passes its arguments
 * on unchanged, to destination() and then to secondSink(), and keeps nothing between calls.
 */
#include "kit/gi/conveyor/embranchment.h"

// The interface has pure virtual functions and cannot be created itself, so the creation function
// makes the Impl class. The parent named is QvGiConveyorNode because QvGiConveyorNodeImpl, the
// direct C++ base, declares no kit class of its own.
QV_RX_DEFINE_MEMBERS(QvGiConveyorEmbranchment, QvGiConveyorNode,
                     &qvGiNewStage<QvGiConveyorEmbranchmentImpl>)

QvGiConveyorGeometry* QvGiConveyorEmbranchmentImpl::forwardTarget() {
  // Null leaves the node out, so the sources go straight to the first sink, even if that is the
  // empty one too. The second output is disconnected by giving it the empty sink, not null,
  // because secondSink() dereferences the pointer.
  if (&secondSink() == qvGiEmptySink()) return nullptr;
  // This tests for the empty sink itself. A first output that was never given a sink holds null
  // and does not match, so the node stays in the chain and destination() puts the empty sink in
  // its place.
  if (QvGiConveyorNodeImpl::sink() == qvGiEmptySink()) return &secondSink();
  return this;
}

// ---- Forwarding: the first destination, then the second ------------------------------------

void QvGiConveyorEmbranchmentImpl::onPline(const QvGiPolyline& polyline,
                                           const QvGeTransform3d* transform,
                                           std::uint32_t firstSegment, std::uint32_t segmentCount) {
  // The polyline goes on whole, with its transform and segment range, so each destination decides
  // for itself how to break it up. The sinks are looked up afresh on each call, so a replaced one
  // takes effect with the next primitive.
  destination().onPline(polyline, transform, firstSegment, segmentCount);
  secondSink().onPline(polyline, transform, firstSegment, segmentCount);
}

void QvGiConveyorEmbranchmentImpl::onPolyline(std::int32_t count, const QvGePoint3d* points,
                                              const QvGeVector3d* normal,
                                              const QvGeVector3d* extrusion,
                                              std::int32_t baseMarker) {
  // Both destinations get the same pointers, one after the other, and nothing is copied: the
  // arrays must stay valid until the second call returns.
  destination().onPolyline(count, points, normal, extrusion, baseMarker);
  secondSink().onPolyline(count, points, normal, extrusion, baseMarker);
}

void QvGiConveyorEmbranchmentImpl::onPolygon(std::int32_t count, const QvGePoint3d* points,
                                             const QvGeVector3d* normal,
                                             const QvGeVector3d* extrusion) {
  destination().onPolygon(count, points, normal, extrusion);
  secondSink().onPolygon(count, points, normal, extrusion);
}

void QvGiConveyorEmbranchmentImpl::onXline(const QvGePoint3d& first, const QvGePoint3d& second) {
  destination().onXline(first, second);
  secondSink().onXline(first, second);
}

void QvGiConveyorEmbranchmentImpl::onRay(const QvGePoint3d& base, const QvGePoint3d& through) {
  destination().onRay(base, through);
  secondSink().onRay(base, through);
}

void QvGiConveyorEmbranchmentImpl::onMesh(std::int32_t rows, std::int32_t columns,
                                          const QvGePoint3d* vertices,
                                          const QvGiEdgeAttributes* edges,
                                          const QvGiFaceAttributes* faces,
                                          const QvGiVertexAttributes* vertexData) {
  // The attribute sets are shared and const, so a destination that wants other colours or
  // visibility has to build its own arrays.
  destination().onMesh(rows, columns, vertices, edges, faces, vertexData);
  secondSink().onMesh(rows, columns, vertices, edges, faces, vertexData);
}

void QvGiConveyorEmbranchmentImpl::onShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                                           std::int32_t faceListLength,
                                           const std::int32_t* faceList,
                                           const QvGiEdgeAttributes* edges,
                                           const QvGiFaceAttributes* faces,
                                           const QvGiVertexAttributes* vertexData) {
  // An exception from the first destination leaves here at once, and the second then does not get
  // the shell; the same holds for the other primitives.
  destination().onShell(vertexCount, vertices, faceListLength, faceList, edges, faces, vertexData);
  secondSink().onShell(vertexCount, vertices, faceListLength, faceList, edges, faces, vertexData);
}

void QvGiConveyorEmbranchmentImpl::onCircle3Points(const QvGePoint3d& first,
                                                   const QvGePoint3d& second,
                                                   const QvGePoint3d& third,
                                                   const QvGeVector3d* extrusion) {
  // The circle is not turned into points or into the centre form here, so each destination can
  // approximate it to its own needs.
  destination().onCircle3Points(first, second, third, extrusion);
  secondSink().onCircle3Points(first, second, third, extrusion);
}

void QvGiConveyorEmbranchmentImpl::onCircle(const QvGePoint3d& center, double radius,
                                            const QvGeVector3d& normal,
                                            const QvGeVector3d* extrusion) {
  destination().onCircle(center, radius, normal, extrusion);
  secondSink().onCircle(center, radius, normal, extrusion);
}

void QvGiConveyorEmbranchmentImpl::onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle,
                                                const QvGePoint3d& end, std::int32_t arcKind,
                                                const QvGeVector3d* extrusion) {
  destination().onArc3Points(start, middle, end, arcKind, extrusion);
  secondSink().onArc3Points(start, middle, end, arcKind, extrusion);
}

void QvGiConveyorEmbranchmentImpl::onArc(const QvGePoint3d& center, double radius,
                                         const QvGeVector3d& normal,
                                         const QvGeVector3d& startVector, double sweep,
                                         std::int32_t arcKind, const QvGeVector3d* extrusion) {
  destination().onArc(center, radius, normal, startVector, sweep, arcKind, extrusion);
  secondSink().onArc(center, radius, normal, startVector, sweep, arcKind, extrusion);
}

void QvGiConveyorEmbranchmentImpl::onEllipArc(const QvGeEllipArc3d& arc,
                                              const QvGePoint3d* endPoints, std::int32_t arcKind,
                                              const QvGeVector3d* extrusion) {
  // endPoints is handed on as it came, null included, so a destination has to test it before
  // reading.
  destination().onEllipArc(arc, endPoints, arcKind, extrusion);
  secondSink().onEllipArc(arc, endPoints, arcKind, extrusion);
}

void QvGiConveyorEmbranchmentImpl::onNurbs(const QvGeNurbCurve3d& curve) {
  destination().onNurbs(curve);
  secondSink().onNurbs(curve);
}

void QvGiConveyorEmbranchmentImpl::onText(const QvGePoint3d& position,
                                          const QvGeVector3d& direction, const QvGeVector3d& up,
                                          const char16_t* characters, std::int32_t count, bool raw,
                                          const QvGiTextStyle* style,
                                          const QvGeVector3d* extrusion) {
  // The length travels in count; no terminator is added or looked for here.
  destination().onText(position, direction, up, characters, count, raw, style, extrusion);
  secondSink().onText(position, direction, up, characters, count, raw, style, extrusion);
}

void QvGiConveyorEmbranchmentImpl::onShape(const QvGePoint3d& position,
                                           const QvGeVector3d& direction, const QvGeVector3d& up,
                                           std::int32_t shapeNumber, const QvGiTextStyle* style,
                                           const QvGeVector3d* extrusion) {
  destination().onShape(position, direction, up, shapeNumber, style, extrusion);
  secondSink().onShape(position, direction, up, shapeNumber, style, extrusion);
}

void QvGiConveyorEmbranchmentImpl::onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u,
                                                 const QvGeVector3d& v,
                                                 const QvGiRasterImage* image,
                                                 const QvGePoint2d* boundary,
                                                 std::uint32_t boundaryCount, bool transparency,
                                                 double brightness, double contrast, double fade) {
  destination().onRasterImage(origin, u, v, image, boundary, boundaryCount, transparency,
              brightness, contrast, fade);
  secondSink().onRasterImage(origin, u, v, image, boundary, boundaryCount, transparency, brightness,
             contrast, fade);
}

void QvGiConveyorEmbranchmentImpl::onMetafile(const QvGePoint3d& origin, const QvGeVector3d& u,
                                              const QvGeVector3d& v, const QvRxObject* metafile,
                                              bool deviceAligned, bool clippingAllowed) {
  // Both destinations see one metafile object, and no reference is added here for either, so one
  // that keeps it beyond the call must see to its lifetime itself.
  destination().onMetafile(origin, u, v, metafile, deviceAligned, clippingAllowed);
  secondSink().onMetafile(origin, u, v, metafile, deviceAligned, clippingAllowed);
}

