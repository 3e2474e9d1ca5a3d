// The faces of meshes, shells and large polygons as the face records of a polyface mesh: a
// face of at most four corners without holes whole, any other cut into convex pieces by the
// polygon tessellator (a piece of more than four corners as the fan of its head); the edges
// of the face keep their visibility, the edges the cuts make are invisible. A face's own data
// (colour, true colour, layer, visibility, material, transparency) goes onto its record.
#include <array>
#include <cmath>
#include <vector>

#include "kit/db/core/object/color.h"
#include "kit/db/entities/explode_sink.h"
#include "kit/db/entities/polyface_mesh.h"
#include "kit/ge/polygon_tessellator.h"
#include "kit/gi/primitive_attributes.h"

namespace {

// Mesh sizes and face record indices are 16-bit counts.
constexpr std::int32_t kFaceLimit = 0x7fff;

using Corner = QvExplodeFaceCorner;

// The Newell normal of a loop.
QvGeVector3d loopNormal(const QvGePoint3d* vertices, const std::int32_t* loop, std::int32_t count) {
  QvGeVector3d n;
  for (std::int32_t i = 0; i < count; ++i) {
    const QvGePoint3d& a = vertices[loop[i]];
    const QvGePoint3d& b = vertices[loop[(i + 1) % count]];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return n;
}

// A piece's corners in the face's own turning sense (the tessellator runs them clockwise in
// the plane; the face turned the other way when its outer loop did).
std::vector<Corner> pieceCorners(const QvGeTess::Contour& piece, const std::vector<std::int32_t>& vertexOf,
                                 bool reversed) {
  std::vector<Corner> corners;
  const QvGeTess::Vertex* v = piece.head();
  do {
    if (!reversed) {
      corners.push_back({vertexOf[std::size_t(v->index)], v->edgeTag - 1});
      v = v->next;
    } else {
      corners.push_back({vertexOf[std::size_t(v->index)], v->previous->edgeTag - 1});
      v = v->previous;
    }
  } while (v != piece.head());
  return corners;
}

}  // namespace

void QvGiDrawObjectForExplode::faceTraits(QvDbEntity& record, const QvGiFaceAttributes* faces, std::int32_t face,
                                 bool withLayer, std::uint8_t visibleValue) const {
  if (faces == nullptr) return;
  if (faces->colors != nullptr) record.assignColorIndex(faces->colors[face], false);
  if (faces->trueColors != nullptr) {
    const std::uint32_t word = faces->trueColors[face];
    QvCmColor color;
    color.setRGB(std::uint8_t(word >> 16), std::uint8_t(word >> 8), std::uint8_t(word));
    record.assignColor(color, false);
  }
  if (withLayer && faces->layerIds != nullptr && faces->layerIds[face] != nullptr)
    record.assignLayerId(QvDbObjectId(faces->layerIds[face]), false, true);
  if (faces->visibility != nullptr && faces->visibility[face] != visibleValue) record.assignVisibility(1, false);
  if (faces->materialIds != nullptr && faces->materialIds[face] != nullptr)
    record.assignMaterialId(QvDbObjectId(faces->materialIds[face]), false);
  if (faces->transparencies != nullptr) record.assignTransparency(faces->transparencies[face], false);
}

// Up to four corners as one record; more as the fan of the first, whose inner edges are
// invisible.
void QvGiDrawObjectForExplode::addFaceRecords(const std::vector<Corner>& corners) {
  const std::size_t n = corners.size();
  auto record = [&](std::initializer_list<Corner> list) {
    std::int32_t face[5] = {std::int32_t(list.size())};
    std::int32_t edges[4] = {};
    int place = 0;
    for (const Corner& c : list) {
      face[1 + place] = c.vertex;
      edges[place] = c.edge;
      ++place;
    }
    polygonOutIndexed(face, edges, nullptr);
  };
  if (n == 3) return record({corners[0], corners[1], corners[2]});
  if (n == 4) return record({corners[0], corners[1], corners[2], corners[3]});
  for (std::size_t k = 1; k + 1 < n; ++k)
    record({{corners[0].vertex, k == 1 ? corners[0].edge : -1}, corners[k],
            {corners[k + 1].vertex, k + 2 == n ? corners[k + 1].edge : -1}});
}

// One face of the face list (its outer loop, then its holes): whole when that is enough,
// else its tessellated pieces. False when it names a vertex the shell has not.
bool QvGiDrawObjectForExplode::addShellFace(std::int32_t vertexCount, const QvGePoint3d* vertices, const std::int32_t* record,
                                   std::int32_t length, std::int32_t firstEdge) {
  std::vector<std::int32_t> vertexOf;
  for (std::int32_t at = 0; at < length; at += std::abs(record[at]) + 1)
    for (std::int32_t k = 1; k <= std::abs(record[at]); ++k) {
      if (record[at + k] < 0 || record[at + k] >= vertexCount) return false;
      vertexOf.push_back(record[at + k]);
    }
  const std::int32_t outer = record[0];
  if (outer < 3) return false;
  if (outer == length - 1 && outer <= 4) {
    std::vector<Corner> corners;
    for (std::int32_t k = 0; k < outer; ++k) corners.push_back({record[1 + k], firstEdge + k});
    addFaceRecords(corners);
    return true;
  }
  const QvGeTransform3d toPlane = QvGeTransform3d::worldToPlane(loopNormal(vertices, record + 1, outer));
  std::vector<QvGePoint2d> projected;
  for (std::int32_t v : vertexOf) {
    const QvGePoint3d p = QvGePoint3d(vertices[v]).applyTransform(toPlane);
    projected.push_back({p.x, p.y});
  }
  QvGeTess::ContourPtr first;
  QvGeTess::Contour* last = nullptr;
  std::int32_t entry = 0;
  for (std::int32_t at = 0; at < length; at += std::abs(record[at]) + 1) {
    QvGeTess::ContourPtr loop = QvGeTess::Contour::create(projected.data(), true);
    for (std::int32_t k = 0; k < std::abs(record[at]); ++k, ++entry) loop->newVertex(entry, firstEdge + entry + 1);
    if (last == nullptr) {
      first = loop;
      last = loop.get();
    } else {
      last->nextLink() = loop;
      last = loop.get();
    }
  }
  // The outer loop turns counter-clockwise in its own plane; the pieces come back clockwise.
  const QvGeTess::ContourPtr pieces = first->tessellate(0, -1.0);
  for (const QvGeTess::Contour* piece = pieces.get(); piece != nullptr; piece = piece->next())
    if (piece->vertexCount() >= 3) addFaceRecords(pieceCorners(*piece, vertexOf, true));
  return true;
}

// The quads of a mesh in row order, each with its face's data; all their edges show.
void QvGiDrawObjectForExplode::drawFacedMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                                    const QvGiFaceAttributes& faces) {
  if (std::int64_t(rows) * columns >= kFaceLimit) {
    drop();
    return;
  }
  QvSmartPtr<QvDbPolyFaceMesh> mesh = QvDbPolyFaceMesh::newInstance();
  for (std::int32_t i = 0; i < rows * columns; ++i) {
    QvSmartPtr<QvDbPolyFaceMeshVertex> vertex = QvDbPolyFaceMeshVertex::newInstance();
    vertex->assignPosition(vertices[i]);
    applyTraits(*vertex);
    mesh->appendVertex(vertex.get());
  }
  std::int32_t face = 0;
  for (std::int32_t r = 1; r < rows; ++r)
    for (std::int32_t c = 1; c < columns; ++c, ++face) {
      QvSmartPtr<QvDbFaceRecord> record = QvDbFaceRecord::newInstance();
      applyTraits(*record);
      faceTraits(*record, &faces, face, false, 1);
      const std::int32_t corners[4] = {(r - 1) * columns + c, (r - 1) * columns + c + 1, r * columns + c + 1,
                                       r * columns + c};
      for (int place = 0; place < 4; ++place) record->setVertexAt(place, std::int16_t(corners[place]));
      mesh->appendFaceRecord(record.get());
    }
  addEntity(mesh.get(), false);
}
