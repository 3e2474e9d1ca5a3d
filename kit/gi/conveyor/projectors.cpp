/*
 * Each primitive callback here flattens its input with the matrix set by setProjection() and hands
 * the result straight to destination(). Points and records with normals are first copied into
 * member buffers that later calls overwrite, so the caller's arrays stay unchanged. Circles and
 * arcs keep their kind only when parallel to the plane; the others go on as elliptic arcs, or as
 * polylines when no curve can be built. The enabled flag decides whether sources are pointed at
 * this stage at all.
 */
#include "kit/gi/conveyor/projectors.h"

#include <cmath>
#include <numbers>

QV_RX_DEFINE_MEMBERS(QvGiXYProjector, QvGiConveyorNode, qvGiNewStage<QvGiXYProjector>)
QV_RX_DEFINE_MEMBERS(QvGiPlaneProjector, QvGiConveyorNode, qvGiNewStage<QvGiPlaneProjector>)

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The face count of a shell's face list: its loops with a positive count.
std::int32_t facesOfList(std::int32_t length, const std::int32_t* list) {
  std::int32_t faces = 0;
  // Each loop is stored as a count n followed by |n| vertex indices. For {4, 0, 1, 2, 3, -3, 4, 5,
  // 6} the walk visits at = 0 and at = 5, then stops at 9 with one face, because the negative
  // count marks a loop that belongs to the face before it.
  for (std::int32_t at = 0; list != nullptr && at < length;) {
    const std::int32_t n = list[at];
    if (n > 0) ++faces;
    // The extra 1 steps over the count itself, and it also keeps the walk moving when a count is
    // 0.
    at += std::abs(n) + 1;
  }
  return faces;
}

}  // namespace

QvGiProjectorStage::QvGiProjectorStage() { setProjection(QvGePlane()); }

void QvGiProjectorStage::setProjection(const QvGePlane& plane) {
  // The two normals and the matrix must change together, since sideOf() hands out references to
  // the normals while points go through the matrix.
  normal_ = plane.normal();
  reversed_ = -normal_;
  matrix_ = QvGeTransform3d::projection(plane, normal_);
}

void QvGiProjectorStage::enable() {
  if (enabled_) return;
  // The flag changes before the sources are re-pointed, because intakeGeometry() answers from it.
  enabled_ = true;
  repointSources();
}

void QvGiProjectorStage::disable() {
  if (!enabled_) return;
  enabled_ = false;
  repointSources();
}

const QvGeVector3d& QvGiProjectorStage::sideOf(const QvGeVector3d& normal) const {
  // A normal at right angles to n counts as being on n's side. With n = (0, 0, 1), the normal
  // (0.6, 0, -0.8) has dot product -0.8 and becomes (0, 0, -1).
  return normal.dot(normal_) >= 0.0 ? normal_ : reversed_;
}

const QvGePoint3d* QvGiProjectorStage::points(std::int32_t count, const QvGePoint3d* given) {
  if (given == nullptr || count <= 0) return given;
  // One buffer serves every call, so a second call invalidates the pointer returned by the first.
  points_.assign(given, given + count);
  for (QvGePoint3d& p : points_) p.applyTransform(matrix_);
  return points_.data();
}

const QvGiVertexAttributes* QvGiProjectorStage::vertexCopy(const QvGiVertexAttributes* given,
                                                           std::int32_t count) {
  if (given == nullptr || given->normals == nullptr || count <= 0) return given;
  vertexNormals_.clear();
  for (std::int32_t i = 0; i < count; ++i) vertexNormals_.push_back(sideOf(given->normals[i]));
  // Only the normals pointer is replaced; the other fields keep the caller's values. The pointer
  // is taken after the vector is filled, since growing it may move its storage.
  vertexData_ = *given;
  vertexData_.normals = vertexNormals_.data();
  return &vertexData_;
}

const QvGiFaceAttributes* QvGiProjectorStage::faceCopy(const QvGiFaceAttributes* given,
                                                       std::int32_t count) {
  if (given == nullptr || given->normals == nullptr || count <= 0) return given;
  // Face normals have their own storage so that this copy and the vertex copy can both be alive in
  // one onMesh() or onShell() call.
  faceNormals_.clear();
  for (std::int32_t i = 0; i < count; ++i) faceNormals_.push_back(sideOf(given->normals[i]));
  faceData_ = *given;
  faceData_.normals = faceNormals_.data();
  return &faceData_;
}

void QvGiProjectorStage::onPline(const QvGiPolyline& polyline, const QvGeTransform3d* transform,
                                 std::uint32_t first, std::uint32_t count) {
  // The polyline's own transform acts first and the projection last, so the polyline can go on
  // without its points being copied.
  const QvGeTransform3d m = transform != nullptr ? matrix_ * *transform : matrix_;
  destination().onPline(polyline, &m, first, count);
}

void QvGiProjectorStage::onPolyline(std::int32_t count, const QvGePoint3d* given,
                                    const QvGeVector3d*, const QvGeVector3d* extrusionGiven,
                                    std::int32_t marker) {
  const QvGeVector3d* e = extrusion(extrusionGiven);
  destination().onPolyline(count, points(count, given), nullptr, e, marker);
}

void QvGiProjectorStage::onPolygon(std::int32_t count, const QvGePoint3d* given,
                                   const QvGeVector3d*, const QvGeVector3d* extrusionGiven) {
  const QvGeVector3d* e = extrusion(extrusionGiven);
  destination().onPolygon(count, points(count, given), nullptr, e);
}

void QvGiProjectorStage::onMesh(std::int32_t rows, std::int32_t columns,
                                const QvGePoint3d* vertices, const QvGiEdgeAttributes* edges,
                                const QvGiFaceAttributes* faces,
                                const QvGiVertexAttributes* vertexData) {
  // A mesh of 3 rows and 4 columns has 12 vertices and 2 * 3 = 6 faces. A count of 0 makes the
  // copying helpers pass their input through.
  const std::int32_t count = rows > 0 && columns > 0 ? rows * columns : 0;
  const std::int32_t faceCount = rows > 1 && columns > 1 ? (rows - 1) * (columns - 1) : 0;
  destination().onMesh(rows, columns, points(count, vertices), edges, faceCopy(faces, faceCount),
                       vertexCopy(vertexData, count));
}

void QvGiProjectorStage::onShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                                 std::int32_t faceListLength, const std::int32_t* faceList,
                                 const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                                 const QvGiVertexAttributes* vertexData) {
  destination().onShell(vertexCount, points(vertexCount, vertices), faceListLength, faceList, edges,
                        faceCopy(faces, facesOfList(faceListLength, faceList)),
                        vertexCopy(vertexData, vertexCount));
}

void QvGiProjectorStage::onCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,
                                         const QvGePoint3d& third,
                                         const QvGeVector3d* extrusionGiven) {
  QvGeCircArc3d circle;
  int status = 0;
  circle.setThroughPoints(first, second, third, status);
  // No circle passes through the points, for instance when they lie on one line, so they go on as
  // an open polyline.
  if (status != 0) {
    const QvGePoint3d three[3] = {first, second, third};
    const QvGeVector3d* e = extrusion(extrusionGiven);
    return destination().onPolyline(3, points(3, three), nullptr, e, -1);
  }
  circle.setAngles(0, kTwoPi);
  sendEllipse(QvGeEllipArc3d(circle), nullptr, 0, extrusionGiven);
}

void QvGiProjectorStage::onCircle(const QvGePoint3d& center, double radius,
                                  const QvGeVector3d& normal, const QvGeVector3d* extrusionGiven) {
  // A parallel circle keeps its radius, and sideOf() keeps the direction its normal faces.
  if (normal.isParallelWith(normal_))
    return destination().onCircle(point(center), radius, sideOf(normal), extrusion(extrusionGiven));
  if (radius == 0.0) {
    const QvGeVector3d* e = extrusion(extrusionGiven);
    return destination().onPolyline(1, points(1, &center), nullptr, e, -1);
  }
  // A circle of radius 2 tilted 60 degrees to the plane becomes an ellipse with radii 2 and 1.
  ellipse_ = QvGeEllipArc3d(QvGeCircArc3d(center, normal, radius));
  ellipse_.applyTransform(matrix_);
  // The curve is closed, so both ends are the same point.
  const QvGePoint3d ends[2] = {ellipse_.startPoint(), ellipse_.startPoint()};
  destination().onEllipArc(ellipse_, ends, 0, extrusion(extrusionGiven));
}

void QvGiProjectorStage::onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle,
                                      const QvGePoint3d& end, std::int32_t arcKind,
                                      const QvGeVector3d* extrusionGiven) {
  QvGeCircArc3d arc;
  int status = 0;
  arc.setThroughPoints(start, middle, end, status);
  if (status != 0) {
    // The start is repeated at the end so that a nonzero arcKind closes the outline with 4 points;
    // kind 0 uses the first 3 and stays open.
    const QvGePoint3d four[4] = {start, middle, end, start};
    const std::int32_t count = arcKind != 0 ? 4 : 3;
    const QvGeVector3d* e = extrusion(extrusionGiven);
    return destination().onPolyline(count, points(count, four), nullptr, e, -1);
  }
  const QvGePoint3d ends[2] = {point(start), point(end)};
  sendEllipse(QvGeEllipArc3d(arc), ends, 0, extrusionGiven);
}

void QvGiProjectorStage::onArc(const QvGePoint3d& center, double radius,
                               const QvGeVector3d& normal, const QvGeVector3d& startVector,
                               double sweep, std::int32_t arcKind,
                               const QvGeVector3d* extrusionGiven) {
  // The normal stays on its own side of the plane, so the sweep still turns the same way and needs
  // no change of sign.
  if (normal.isParallelWith(normal_))
    return destination().onArc(point(center), radius, sideOf(normal), vector(startVector), sweep,
                               arcKind, extrusion(extrusionGiven));
  const QvGeCircArc3d arc(center, normal, startVector, radius, 0.0, sweep);
  sendEllipse(QvGeEllipArc3d(arc), nullptr, arcKind, extrusionGiven);
}

void QvGiProjectorStage::onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints,
                                    std::int32_t arcKind, const QvGeVector3d* extrusionGiven) {
  // Without end points the array holds mere placeholders, and null is passed on below in its
  // place.
  const QvGePoint3d ends[2] = {endPoints != nullptr ? point(endPoints[0]) : QvGePoint3d(),
                               endPoints != nullptr ? point(endPoints[1]) : QvGePoint3d()};
  sendEllipse(arc, endPoints != nullptr ? ends : nullptr, arcKind, extrusionGiven);
}

void QvGiPlaneProjector::setPlane(const QvGePlane& plane) {
  plane_ = plane;
  // The sources need no re-pointing here, as the matrix and normals are read afresh for each
  // primitive.
  setProjection(plane_);
}
