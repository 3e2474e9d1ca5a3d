// A hatch exploded: it draws itself into the explode vectorizer, every two-point stroke becoming
// a line and every fill face 2D solids: a face of at most four corners without holes one solid,
// any other face the solids of its triangles.
#include "kit/db/hatch/hatch_explode.h"

#include <cmath>

#include "kit/ge/plane.h"
#include "kit/rx/result_codes.h"

namespace {

// The normal of the plane through the corners; false when they span none (collinear, or
// corners off the plane of the others).
bool planeNormalOf(const std::vector<QvGePoint3d>& corners, QvGeVector3d& normal) {
  QvGeVector3d sum;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const QvGePoint3d& a = corners[i];
    const QvGePoint3d& b = corners[(i + 1) % corners.size()];
    sum = sum + QvGeVector3d((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
  }
  int status = 0;
  sum.normalizeWithStatus(qvGeDefaultTolerance, status);
  if (status != 0) return false;
  const QvGePlane plane(corners.front(), sum);
  for (const QvGePoint3d& corner : corners)
    if (!plane.containsPoint(corner, qvGeDefaultTolerance)) return false;
  normal = sum;
  return true;
}

// Without a plane: the fan's triangle normals summed in two groups by their side of the first
// group's sum, so that a folded quadrilateral still faces the way most of it does.
QvGeVector3d fanNormalOf(const std::vector<QvGePoint3d>& p) {
  QvGeVector3d a, b;
  for (std::size_t i = 1; i + 1 < p.size(); ++i) {
    const QvGeVector3d n = (p[i + 1] - p[0]).cross(p[i] - p[0]);
    QvGeVector3d& side = n.dot(a) >= 0.0 ? a : b;
    side = side + n;
  }
  QvGeVector3d sum = a + b;
  int status = 0;
  sum.normalizeWithStatus(qvGeDefaultTolerance, status);
  if (status == 0) return sum;
  b.normalizeWithStatus(qvGeDefaultTolerance, status);
  return b;
}

}  // namespace

QvSmartPtr<QvDbSolid> qvSolidFromCorners(const std::vector<QvGePoint3d>& corners, const QvGeVector3d* normal) {
  if (corners.size() != 3 && corners.size() != 4) return {};
  QvSmartPtr<QvDbSolid> solid = QvDbSolid::newInstance();
  QvGeVector3d direction;
  if (normal != nullptr) {
    direction = *normal;
  } else if (!planeNormalOf(corners, direction)) {
    direction = fanNormalOf(corners);
  }
  solid->assignNormal(direction);
  // A 2D solid's corners go 0, 1, 3, 2 round its outline.
  solid->assignPointAt(0, corners[0]);
  solid->assignPointAt(1, corners[1]);
  solid->assignPointAt(3, corners[2]);
  solid->assignPointAt(2, corners.size() == 4 ? corners[3] : corners[2]);
  return solid;
}

void QvGiDrawObjectForExplodeHatch::FaceTaker::polygonOutIndexed(const std::int32_t* face, const std::int32_t*,
                                                                 const QvGeVector3d* normal) {
  owner_.solidOf(face, normal);
}

void QvGiDrawObjectForExplodeHatch::onShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                                            std::int32_t faceListLength, const std::int32_t* faceList,
                                            const QvGiEdgeAttributes*, const QvGiFaceAttributes*,
                                            const QvGiVertexAttributes*) {
  faces_.setVertexData(vertexCount, vertices, nullptr);
  faces_.shellFacesAsPolygons(faceListLength, faceList, nullptr, 4);
  faces_.setVertexData(0, nullptr, nullptr);
}

void QvGiDrawObjectForExplodeHatch::polygonOutIndexed(const std::int32_t* face, const std::int32_t*,
                                                      const QvGeVector3d* normal) {
  solidOf(face, normal);
}

void QvGiDrawObjectForExplodeHatch::solidOf(const std::int32_t* face, const QvGeVector3d* normal) {
  std::vector<QvGePoint3d> corners;
  for (std::int32_t k = 0; k < face[0]; ++k) corners.push_back(faces_.vertexAt(face[1 + k]));
  QvSmartPtr<QvDbSolid> solid = qvSolidFromCorners(corners, normal);
  if (!solid.isNull()) addEntity(solid.get(), false);
}

QvResultCode QvDbHatch::explode(QvArray<QvRxObjectPtr>& pieces) const {
  QvGiDrawObjectForExplodeHatch explode;
  return explode.explodeEntity(*this, pieces);
}
