// The half of the geometry simplifier that breaks meshes and shells into faces and edges, each
// drawn with the colour, layer, linetype, marker, material, mapper and transparency its
// attribute records give it, and left out when its record or its layer hides it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "kit/ge/geometry_error.h"
#include "kit/gi/simplifier/face_triangulation.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/simplifier/geometry_simplifier.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/vectorize/conveyor_context.h"

namespace {

// Face records that say more than the faces' normals.
bool carriesTraits(const QvGiFaceAttributes* faces) {
  return faces != nullptr &&
         (faces->colors != nullptr || faces->trueColors != nullptr || faces->layerIds != nullptr ||
          faces->selectionMarkers != nullptr || faces->visibility != nullptr ||
          faces->materialIds != nullptr || faces->mappers != nullptr ||
          faces->transparencies != nullptr);
}

const QvGeVector3d* faceNormal(const QvGiFaceAttributes* faces, std::int32_t face) {
  return faces != nullptr && faces->normals != nullptr ? &faces->normals[face] : nullptr;
}

}  // namespace

bool QvGiGeometrySimplifier::traitsHidden() {
  return context_ != nullptr && (context_->resolvedTraits().flags & 0x3) != 0;
}

void QvGiGeometrySimplifier::applyFaceAttributes(const QvGiFaceAttributes& faces,
                                                 std::int32_t face) {
  if (faces.colors != nullptr) traits_->setColorIndex(faces.colors[face]);
  if (faces.trueColors != nullptr) traits_->setTrueColor(faces.trueColors[face]);
  if (faces.layerIds != nullptr) traits_->setLayer(faces.layerIds[face]);
  if (faces.selectionMarkers != nullptr) traits_->setSelectionMarker(faces.selectionMarkers[face]);
  if (faces.materialIds != nullptr) traits_->setMaterial(faces.materialIds[face]);
  if (faces.mappers != nullptr) traits_->setMapper(&faces.mappers[face]);
  if (faces.transparencies != nullptr) traits_->setTransparency(faces.transparencies[face]);
  beforeGeometry();
}

bool QvGiGeometrySimplifier::faceShows(const QvGiFaceAttributes* faces, std::int32_t face) {
  if (faces == nullptr || traits_ == nullptr) return true;
  if (faces->visibility != nullptr && faces->visibility[face] == 0) return false;
  applyFaceAttributes(*faces, face);
  return !traitsHidden();
}

bool QvGiGeometrySimplifier::edgeShows(const QvGiEdgeAttributes* edges, std::int32_t edge) {
  if (edges == nullptr || traits_ == nullptr) return true;
  if (!edges->isVisible(edge)) return false;
  if (edges->colors != nullptr) traits_->setColorIndex(edges->colors[edge]);
  if (edges->trueColors != nullptr) traits_->setTrueColor(edges->trueColors[edge]);
  if (edges->layerIds != nullptr) traits_->setLayer(edges->layerIds[edge]);
  if (edges->linetypeIds != nullptr) traits_->setLinetype(edges->linetypeIds[edge]);
  if (edges->selectionMarkers != nullptr) traits_->setSelectionMarker(edges->selectionMarkers[edge]);
  beforeGeometry();
  return !traitsHidden();
}

void QvGiGeometrySimplifier::onMesh(std::int32_t rows, std::int32_t columns,
                                    const QvGePoint3d* vertices, const QvGiEdgeAttributes* edges,
                                    const QvGiFaceAttributes* faces,
                                    const QvGiVertexAttributes* vertexData) {
  if (rows <= 0 || columns <= 0 || vertices == nullptr) return;
  if (std::int64_t(rows) * columns > std::numeric_limits<std::int32_t>::max()) return;
  // Smooth shading needs a normal at every vertex: made from the faces when none came along.
  QvGiVertexAttributes computed;
  if ((renderMode_ == 4 || renderMode_ == 6) && (vertexData == nullptr || vertexData->normals == nullptr)) {
    meshNormals_ = qvGiMeshVertexNormals(rows, columns, vertices);
    computed.normals = meshNormals_.data();
    computed.orientation = -1;
    computed.trueColors = vertexData != nullptr ? vertexData->trueColors : nullptr;
    vertexData = &computed;
  }
  setVertexData(rows * columns, vertices, vertexData);
  bool drawEdges = false;
  if (fillAndEdgeModes(drawEdges)) meshOut(rows, columns, faces);
  if (drawEdges) meshEdgesOut(rows, columns, edges, faces);
}

void QvGiGeometrySimplifier::meshOut(std::int32_t rows, std::int32_t columns,
                                     const QvGiFaceAttributes* faces) {
  for (std::int32_t i = 0; i + 1 < rows; ++i)
    for (std::int32_t j = 0; j + 1 < columns; ++j) {
      if (isDrawAborted()) return;
      const std::int32_t face = i * (columns - 1) + j;
      if (!faceShows(faces, face)) continue;
      const std::int32_t at = i * columns + j;
      const std::int32_t quad[4] = {at, at + 1, at + columns, at + columns + 1};
      quadOut(quad, faceNormal(faces, face));
    }
}

void QvGiGeometrySimplifier::quadOut(const std::int32_t* indices, const QvGeVector3d* normal) {
  triangleOut(indices, normal);
  const std::int32_t second[3] = {indices[3], indices[2], indices[1]};
  triangleOut(second, normal);
}

// With edge attributes every shown edge on its own: per cell the edge along the row, then the
// one down the column; then the last column and the last row. Without them but with face
// attributes, each shown face as its closed outline. Without either, per row its column edges
// and then the row as one polyline.
void QvGiGeometrySimplifier::meshEdgesOut(std::int32_t rows, std::int32_t columns,
                                          const QvGiEdgeAttributes* edges,
                                          const QvGiFaceAttributes* faces) {
  if (edges == nullptr && faces != nullptr) {
    meshFaceOutlinesOut(rows, columns, faces);
    return;
  }
  if (edges != nullptr) {
    // Edges along the rows are numbered row by row, those down the columns after them column
    // by column.
    const std::int32_t firstDown = rows * (columns - 1);
    const auto along = [&](std::int32_t i, std::int32_t j) {
      if (!edges->isVisible(i * (columns - 1) + j) || !edgeShows(edges, i * (columns - 1) + j))
        return;
      const std::int32_t pair[2] = {i * columns + j, i * columns + j + 1};
      polylineOutIndexed(2, pair);
    };
    const auto down = [&](std::int32_t i, std::int32_t j) {
      const std::int32_t edge = firstDown + j * (rows - 1) + i;
      if (!edges->isVisible(edge) || !edgeShows(edges, edge)) return;
      const std::int32_t pair[2] = {i * columns + j, (i + 1) * columns + j};
      polylineOutIndexed(2, pair);
    };
    for (std::int32_t i = 0; i + 1 < rows; ++i)
      for (std::int32_t j = 0; j + 1 < columns; ++j) {
        if (isDrawAborted()) return;
        along(i, j);
        down(i, j);
      }
    for (std::int32_t i = 0; i + 1 < rows && !isDrawAborted(); ++i) down(i, columns - 1);
    for (std::int32_t j = 0; j + 1 < columns && !isDrawAborted(); ++j) along(rows - 1, j);
    return;
  }
  std::vector<std::int32_t> row(std::size_t(columns), 0);
  for (std::int32_t i = 0; i < rows; ++i) {
    if (isDrawAborted()) return;
    for (std::int32_t j = 0; j < columns && i + 1 < rows; ++j) {
      const std::int32_t edge[2] = {i * columns + j, (i + 1) * columns + j};
      polylineOutIndexed(2, edge);
    }
    for (std::int32_t j = 0; j < columns; ++j) row[std::size_t(j)] = i * columns + j;
    polylineOutIndexed(columns, row.data());
  }
}

void QvGiGeometrySimplifier::meshFaceOutlinesOut(std::int32_t rows, std::int32_t columns,
                                                 const QvGiFaceAttributes* faces) {
  for (std::int32_t i = 0; i + 1 < rows; ++i)
    for (std::int32_t j = 0; j + 1 < columns; ++j) {
      if (isDrawAborted()) return;
      if (!faceShows(faces, i * (columns - 1) + j)) continue;
      const std::int32_t at = i * columns + j;
      const std::int32_t outline[5] = {at, at + 1, at + columns + 1, at + columns, at};
      polylineOutIndexed(5, outline);
    }
}

std::vector<std::pair<std::int32_t, std::int32_t>> QvGiGeometrySimplifier::wellFormedFaces(
    std::int32_t faceListLength, const std::int32_t* faceList) {
  std::vector<std::pair<std::int32_t, std::int32_t>> faces;
  if (faceList == nullptr) return faces;
  std::int32_t at = 0;
  while (at < faceListLength) {
    // The face's outer loop, then its hole loops (negative counts).
    const std::int32_t start = at;
    bool sound = faceList[at] > 0;
    do {
      const std::int64_t size = std::abs(std::int64_t(faceList[at]));
      if (size == 0 || size > faceListLength - at - 1) {
        qvGeErrorHandler(eQvInvalidIndex);  // the rest of the list cannot be read
        return faces;
      }
      for (std::int64_t k = 1; k <= size; ++k)
        sound = sound && faceList[at + k] >= 0 && faceList[at + k] < vertexCount();
      at += std::int32_t(size) + 1;
    } while (at < faceListLength && faceList[at] < 0);
    if (sound)
      faces.emplace_back(start, at - start);
    else
      qvGeErrorHandler(eQvInvalidIndex);
  }
  return faces;
}

void QvGiGeometrySimplifier::onShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                                     std::int32_t faceListLength, const std::int32_t* faceList,
                                     const QvGiEdgeAttributes* edges,
                                     const QvGiFaceAttributes* faces,
                                     const QvGiVertexAttributes* vertexData) {
  if (vertices == nullptr) vertexCount = 0;
  if (shellDepth_ > 0) return;
  struct Depth {
    int& depth;
    ~Depth() { --depth; }
  } depth{++shellDepth_};
  setVertexData(vertexCount, vertices, vertexData);
  // Only the faces that are well formed go on, so that no output reads outside the vertices.
  std::vector<std::int32_t> sound;
  for (const auto& [start, length] : wellFormedFaces(faceListLength, faceList))
    sound.insert(sound.end(), faceList + start, faceList + start + length);
  if (sound.empty()) return;
  const auto soundLength = std::int32_t(sound.size());
  // Edge and face records number the edges and faces of the list as given: they hold only
  // while no face was left out.
  const bool allSound = soundLength == faceListLength;
  bool drawEdges = false;
  if (fillAndEdgeModes(drawEdges)) {
    QvGiSubEntityTraits* traits = drawContext() != nullptr ? &drawContext()->subEntityTraits() : nullptr;
    const std::int32_t lineweight = traits != nullptr ? traits->lineweight() : 0;
    const bool thin = renderMode() == 0 && traits != nullptr;
    if (thin) {
      traits->setLineweight(0);
      beforeGeometry();
    }
    shellFacesOut(soundLength, sound.data(), allSound ? faces : nullptr);
    if (thin) {
      traits->setLineweight(lineweight);
      beforeGeometry();
    }
  }
  if (drawEdges)
    shellEdgesOut(soundLength, sound.data(), allSound ? edges : nullptr, allSound ? faces : nullptr);
}

namespace {

// Calls each(start, length) for every face record of a well-formed face list.
template <class Each>
void forEachFace(std::int32_t faceListLength, const std::int32_t* faceList, Each each) {
  std::int32_t at = 0;
  while (at < faceListLength) {
    const std::int32_t start = at;
    do at += std::abs(faceList[at]) + 1;
    while (at < faceListLength && faceList[at] < 0);
    if (!each(start, at - start)) return;
  }
}

}  // namespace

void QvGiGeometrySimplifier::shellFacesOut(std::int32_t faceListLength,
                                           const std::int32_t* faceList,
                                           const QvGiFaceAttributes* faces) {
  const bool perFace = carriesTraits(faces);
  // Records of normals alone change no traits: the traits in force hide all faces or none.
  if (faces != nullptr && !perFace && traits_ != nullptr && traitsHidden()) return;
  std::int32_t face = 0;
  forEachFace(faceListLength, faceList, [&](std::int32_t start, std::int32_t length) {
    if (isDrawAborted()) return false;
    const std::int32_t k = face++;
    if (perFace && !faceShows(faces, k)) return true;
    faceOut(length, faceList + start, faceNormal(faces, k));
    return true;
  });
}

void QvGiGeometrySimplifier::shellFacesAsPolygons(std::int32_t faceListLength,
                                                  const std::int32_t* faceList,
                                                  const QvGiFaceAttributes* faces,
                                                  std::int32_t largestCount) {
  std::vector<std::int32_t> edgeNumbers;
  std::int32_t nextEdge = 0;
  const auto sound = wellFormedFaces(faceListLength, faceList);
  // Face records number the faces of the list as given: they hold only while none was left out.
  std::int32_t soundLength = 0;
  for (const auto& face : sound) soundLength += face.second;
  if (soundLength != faceListLength || !carriesTraits(faces) || traits_ == nullptr) faces = nullptr;
  std::int32_t face = 0;
  for (const auto& [start, length] : sound) {
    if (isDrawAborted()) return;
    if (faces != nullptr) polygonTraitsOf(*faces, face);
    ++face;
    const std::int32_t* record = faceList + start;
    const std::int32_t firstEdge = nextEdge;
    for (std::int32_t at = 0; at < length; at += std::abs(record[at]) + 1)
      nextEdge += std::abs(record[at]);
    if (length == record[0] + 1 && record[0] <= largestCount) {
      edgeNumbers.resize(std::size_t(record[0]));
      for (std::int32_t k = 0; k < record[0]; ++k) edgeNumbers[std::size_t(k)] = firstEdge + k;
      polygonOutIndexed(record, edgeNumbers.data(), nullptr);
      continue;
    }
    const QvGeVector3d normal = qvGiFaceNormal(vertices(), record[0], record + 1);
    if (normal.isZeroWithin()) continue;
    if (length != record[0] + 1) {
      faceWithHolesOut(length, record, normal);
      continue;
    }
    trianglesOfFace(length, record, normal);
  }
}

void QvGiGeometrySimplifier::faceWithHolesOut(std::int32_t recordLength,
                                              const std::int32_t* record,
                                              const QvGeVector3d& normal) {
  trianglesOfFace(recordLength, record, normal);
}

void QvGiGeometrySimplifier::trianglesOfFace(std::int32_t recordLength, const std::int32_t* record,
                                             const QvGeVector3d& normal) {
  const std::int32_t noEdges[3] = {-1, -1, -1};
  for (const std::array<std::int32_t, 3>& triangle :
       qvGiTriangulateFace(vertices(), recordLength, record, normal)) {
    const std::int32_t face[4] = {3, triangle[0], triangle[1], triangle[2]};
    polygonOutIndexed(face, noEdges, &normal);
  }
}

// A face's attributes for a class that takes whole faces: its visibility becomes the fill
// type; nothing is skipped.
void QvGiGeometrySimplifier::polygonTraitsOf(const QvGiFaceAttributes& faces, std::int32_t face) {
  if (faces.visibility != nullptr) traits_->setFillType(faces.visibility[face] != 0 ? 1 : 2);
  applyFaceAttributes(faces, face);
}

// Each loop as its polyline and closing segment; with edge records each edge that shows on
// its own, edges numbered loop by loop along the list. A face its record hides takes its edge
// numbers with it.
void QvGiGeometrySimplifier::shellEdgesOut(std::int32_t faceListLength,
                                           const std::int32_t* faceList,
                                           const QvGiEdgeAttributes* edges,
                                           const QvGiFaceAttributes* faces) {
  std::int32_t edge = 0, face = 0;
  forEachFace(faceListLength, faceList, [&](std::int32_t start, std::int32_t length) {
    const bool shows = faceShows(faces, face++);
    for (std::int32_t at = start; at < start + length;) {
      if (isDrawAborted()) return false;
      const std::int32_t size = std::abs(faceList[at]);
      const std::int32_t* loop = faceList + at + 1;
      at += size + 1;
      if (!shows) {
        edge += size;
      } else if (edges == nullptr) {
        polylineOutIndexed(size, loop);
        const std::int32_t closing[2] = {loop[size - 1], loop[0]};
        polylineOutIndexed(2, closing);
      } else {
        for (std::int32_t k = 0; k < size; ++k, ++edge) {
          if (!edges->isVisible(edge) || !edgeShows(edges, edge)) continue;
          const std::int32_t pair[2] = {loop[k], loop[(k + 1) % size]};
          polylineOutIndexed(2, pair);
        }
      }
    }
    return true;
  });
}

void QvGiGeometrySimplifier::faceOut(std::int32_t recordLength, const std::int32_t* record,
                                     const QvGeVector3d* normal) {
  if (recordLength == 4 && record[0] == 3) {
    triangleOut(record + 1, normal);
    return;
  }
  const QvGeVector3d faceNormal = qvGiFaceNormal(vertices(), record[0], record + 1);
  QvGeVector3d projection =
      normal != nullptr && normal->dot(faceNormal) >= 0.0 ? *normal : faceNormal;
  if (projection.isZeroWithin()) return;
  const QvGeVector3d& given = normal != nullptr ? *normal : faceNormal;
  for (const std::array<std::int32_t, 3>& triangle :
       qvGiTriangulateFace(vertices(), recordLength, record, projection))
    triangleOut(triangle.data(), &given);
}
