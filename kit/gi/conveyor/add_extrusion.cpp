/*
 * Passes geometry through to the next conveyor stage, replacing the extrusion of simple strokes
 * with the one this stage holds. Polylines, circles, arcs and elliptical arcs are the calls it
 * changes; the rest go on with their arguments as received. The stage keeps no geometry: each call
 * is forwarded at once, so order is preserved, and the only state used here is the extrusion
 * pointer.
 */
#include "kit/gi/conveyor/add_extrusion.h"

// Keeps the pointer, not a copy, so the vector must stay alive while strokes can still arrive, and
// a change to it shows in later strokes. The pointer is stored before the sources are repointed,
// so whatever that step triggers already sees the new value.
void QvGiAddExtrusion::setExtrusion(const QvGeVector3d* extrusion) {
  extrusion_ = extrusion;
  repointSources();
}

// ---- Strokes: the stage's extrusion in place of their own --------------------------------

void QvGiAddExtrusion::onPolyline(std::int32_t count, const QvGePoint3d* points,
                                  const QvGeVector3d* normal, const QvGeVector3d*,
                                  std::int32_t baseMarker) {
  // The stroke's own extrusion is left unnamed because it is dropped, not added to. For example, a
  // polyline arriving with (0,0,5) while the stage holds (0,0,2) leaves with (0,0,2). When the
  // stage holds null, a stroke passing here leaves with no extrusion at all.
  destination().onPolyline(count, points, normal, extrusion_, baseMarker);
}

void QvGiAddExtrusion::onCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,
                                       const QvGePoint3d& third, const QvGeVector3d*) {
  destination().onCircle3Points(first, second, third, extrusion_);
}

void QvGiAddExtrusion::onCircle(const QvGePoint3d& center, double radius,
                                const QvGeVector3d& normal, const QvGeVector3d*) {
  // The normal still gives the circle's plane; it is independent of the extrusion, which may point
  // in another direction.
  destination().onCircle(center, radius, normal, extrusion_);
}

void QvGiAddExtrusion::onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle,
                                    const QvGePoint3d& end, std::int32_t arcKind,
                                    const QvGeVector3d*) {
  destination().onArc3Points(start, middle, end, arcKind, extrusion_);
}

void QvGiAddExtrusion::onArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                             const QvGeVector3d& startVector, double sweep, std::int32_t arcKind,
                             const QvGeVector3d*) {
  // Only the last argument differs from what came in; start vector, sweep and arc kind keep the
  // arc's shape unchanged.
  destination().onArc(center, radius, normal, startVector, sweep, arcKind, extrusion_);
}

void QvGiAddExtrusion::onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints,
                                  std::int32_t arcKind, const QvGeVector3d*) {
  // The end points are handed on as the same pointer, so they need to stay valid only for as long
  // as the destination uses them within the call.
  destination().onEllipArc(arc, endPoints, arcKind, extrusion_);
}

// ---- Everything else passes unchanged ----------------------------------------------------

void QvGiAddExtrusion::onPline(const QvGiPolyline& polyline, const QvGeTransform3d* transform,
                               std::uint32_t firstSegment, std::uint32_t segmentCount) {
  // This call has no extrusion argument, so the stage's vector does not reach the destination
  // through it, unlike the point-array polyline above.
  destination().onPline(polyline, transform, firstSegment, segmentCount);
}

void QvGiAddExtrusion::onPolygon(std::int32_t count, const QvGePoint3d* points,
                                 const QvGeVector3d* normal, const QvGeVector3d* extrusion) {
  // A polygon keeps the extrusion it came with, null included, although its arguments resemble
  // those of a polyline.
  destination().onPolygon(count, points, normal, extrusion);
}

void QvGiAddExtrusion::onXline(const QvGePoint3d& first, const QvGePoint3d& second) {
  destination().onXline(first, second);
}

void QvGiAddExtrusion::onRay(const QvGePoint3d& base, const QvGePoint3d& through) {
  destination().onRay(base, through);
}

void QvGiAddExtrusion::onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                              const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                              const QvGiVertexAttributes* vertexData) {
  // The vertex, edge and face arrays are forwarded as pointers without being copied or read here.
  destination().onMesh(rows, columns, vertices, edges, faces, vertexData);
}

void QvGiAddExtrusion::onShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                               std::int32_t faceListLength, const std::int32_t* faceList,
                               const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                               const QvGiVertexAttributes* vertexData) {
  destination().onShell(vertexCount, vertices, faceListLength, faceList, edges, faces, vertexData);
}

void QvGiAddExtrusion::onNurbs(const QvGeNurbCurve3d& curve) { destination().onNurbs(curve); }

void QvGiAddExtrusion::onText(const QvGePoint3d& position, const QvGeVector3d& direction,
                              const QvGeVector3d& up, const char16_t* characters,
                              std::int32_t count, bool raw, const QvGiTextStyle* style,
                              const QvGeVector3d* extrusion) {
  // Text keeps its own extrusion, so a held vector does not thicken it; shapes below follow the
  // same rule.
  destination().onText(position, direction, up, characters, count, raw, style, extrusion);
}

void QvGiAddExtrusion::onShape(const QvGePoint3d& position, const QvGeVector3d& direction,
                               const QvGeVector3d& up, std::int32_t shapeNumber,
                               const QvGiTextStyle* style, const QvGeVector3d* extrusion) {
  destination().onShape(position, direction, up, shapeNumber, style, extrusion);
}

void QvGiAddExtrusion::onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u,
                                     const QvGeVector3d& v, const QvGiRasterImage* image,
                                     const QvGePoint2d* boundary, std::uint32_t boundaryCount,
                                     bool transparency, double brightness, double contrast,
                                     double fade) {
  // Images and metafiles have no extrusion to replace, so placement vectors and display settings
  // go on as they are.
  destination().onRasterImage(origin, u, v, image, boundary, boundaryCount, transparency,
                              brightness, contrast, fade);
}

void QvGiAddExtrusion::onMetafile(const QvGePoint3d& origin, const QvGeVector3d& u,
                                  const QvGeVector3d& v, const QvRxObject* metafile,
                                  bool deviceAligned, bool clippingAllowed) {
  destination().onMetafile(origin, u, v, metafile, deviceAligned, clippingAllowed);
}
