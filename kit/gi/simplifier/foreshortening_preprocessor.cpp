/*
 * A conveyor stage that hands primitives to its destination whole instead of breaking them down as
 * a simplifier would. Only polylines and polygons with an extrusion take the base simplifier's
 * path. Normals of the others are dropped on the way, and polylineOut and polygonAsShell end at
 * the same destination.
 */
#include "kit/gi/simplifier/foreshortening_preprocessor.h"

QV_RX_DEFINE_MEMBERS(QvGiPerspectivePreprocessor, QvGiConveyorNode,
                     qvGiNewStage<QvGiPerspectivePreprocessor>)

void QvGiPerspectivePreprocessor::setEnabled(bool enabled) {
  // The flag is stored first, so that the new value is in place when the sources are re-pointed.
  enabled_ = enabled;
  repointSources();
}

void QvGiPerspectivePreprocessor::onPolyline(std::int32_t count, const QvGePoint3d* points,
                                             const QvGeVector3d* normal,
                                             const QvGeVector3d* extrusion, std::int32_t marker) {
  // The direct path below passes no extrusion on, so an extruded polyline has to go through the
  // base class or it would arrive flat.
  if (extrusion != nullptr)
    return QvGiGeometrySimplifier::onPolyline(count, points, normal, extrusion, marker);
  // The destination gets null for the normal even when the caller gave one; the marker is kept.
  destination().onPolyline(count, points, nullptr, nullptr, marker);
}

void QvGiPerspectivePreprocessor::onPolygon(std::int32_t count, const QvGePoint3d* points,
                                            const QvGeVector3d* normal,
                                            const QvGeVector3d* extrusion) {
  // The same split as for polylines: extruded goes to the base class, the rest goes on without its
  // normal.
  if (extrusion != nullptr) return QvGiGeometrySimplifier::onPolygon(count, points, normal, extrusion);
  destination().onPolygon(count, points, nullptr, nullptr);
}

// The infinite line stays a line given by two points; no end is chosen for it here.
void QvGiPerspectivePreprocessor::onXline(const QvGePoint3d& first, const QvGePoint3d& second) {
  destination().onXline(first, second);
}

void QvGiPerspectivePreprocessor::onRay(const QvGePoint3d& base, const QvGePoint3d& through) {
  destination().onRay(base, through);
}

void QvGiPerspectivePreprocessor::onMesh(std::int32_t rows, std::int32_t columns,
                                         const QvGePoint3d* vertices,
                                         const QvGiEdgeAttributes* edges,
                                         const QvGiFaceAttributes* faces,
                                         const QvGiVertexAttributes* vertexData) {
  // The arrays are passed on by pointer without a copy, so the destination reads the caller's own
  // memory.
  destination().onMesh(rows, columns, vertices, edges, faces, vertexData);
}

void QvGiPerspectivePreprocessor::onShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                                          std::int32_t faceListLength,
                                          const std::int32_t* faceList,
                                          const QvGiEdgeAttributes* edges,
                                          const QvGiFaceAttributes* faces,
                                          const QvGiVertexAttributes* vertexData) {
  // The face list goes on as it came, with its faces and holes not triangulated.
  destination().onShell(vertexCount, vertices, faceListLength, faceList, edges, faces, vertexData);
}

// The curve stays a curve; it is not sampled into a polyline at this stage.
void QvGiPerspectivePreprocessor::onNurbs(const QvGeNurbCurve3d& curve) { destination().onNurbs(curve); }

void QvGiPerspectivePreprocessor::polylineOut(std::int32_t count, const QvGePoint3d* points) {
  // No marker reaches this method, so -1 is passed in its place.
  destination().onPolyline(count, points, nullptr, nullptr, -1);
}

void QvGiPerspectivePreprocessor::polygonAsShell(std::int32_t count, const QvGePoint3d* points,
                                                 const QvGeVector3d*) {
  // The polygon goes on as a polygon, with no face list built, and the normal argument is ignored.
  destination().onPolygon(count, points, nullptr, nullptr);
}
