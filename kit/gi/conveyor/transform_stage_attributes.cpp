// The transform stage's attribute records: normals carried through the matrix, per-edge
// arrays reordered with a mirrored face list.
#include <algorithm>
#include <cstdlib>

#include "kit/gi/conveyor/transform_stage.h"

namespace {

// The normals of count entries through the matrix's 3x3 part, into out.
const QvGeVector3d* movedNormals(const QvGeTransform3d& m, const QvGeVector3d* given, std::int32_t count,
                                 std::vector<QvGeVector3d>& out) {
  // Clearing keeps the capacity for the next primitive. The result points into the buffer and
  // holds until its next use; vertices and faces have separate buffers because one shell can need
  // both at once.
  out.clear();
  for (std::int32_t i = 0; i < count; ++i) out.push_back(qvTransformTimesVector3d(m, given[i]));
  return out.data();
}

// For each edge of the mirrored face list, the edge of the given list whose values it takes.
std::vector<std::int32_t> mirroredEdgeOrder(const std::int32_t* faceList, std::int32_t faceListLength) {
  std::vector<std::int32_t> order;
  for (std::int32_t at = 0; at < faceListLength; at += std::abs(faceList[at]) + 1) {
    // A last loop whose count runs past the list is cut to the indices that are there.
    const std::int32_t n = std::min(std::abs(faceList[at]), faceListLength - at - 1);
    const std::int32_t first = std::int32_t(order.size());
    // Edges are numbered through all loops, so each loop is reversed within its own range: loops
    // of 4 and 3 edges give 3, 2, 1, 0, 6, 5, 4.
    for (std::int32_t j = 0; j < n; ++j) order.push_back(first + n - 1 - j);
  }
  // Each loop spends one entry on its count, so the edges number at most the length less one and
  // nothing is cut off; the rest is filled with -1, meaning no source edge.
  order.resize(std::size_t(faceListLength > 0 ? faceListLength - 1 : 0), -1);
  return order;
}

template <class T>
const T* reordered(const T* given, const std::vector<std::int32_t>& order, std::vector<T>& out) {
  if (given == nullptr) return nullptr;
  out.assign(order.size(), T{});
  // Entries without a source keep the default value, so the given array is not read past its last
  // edge.
  for (std::size_t j = 0; j < order.size(); ++j)
    if (order[j] >= 0) out[j] = given[order[j]];
  return out.data();
}

}  // namespace

const QvGiVertexAttributes* QvGiXform::movedVertexData(const QvGiVertexAttributes* given, std::int32_t count) {
  if (given == nullptr || given->normals == nullptr || kind_ == kIdentity) return given;
  // The caller's record stays untouched; the copy differs only in its normals.
  vertexData_ = *given;
  vertexData_.normals = movedNormals(matrix_, given->normals, count, vertexNormals_);
  return &vertexData_;
}

const QvGiFaceAttributes* QvGiXform::movedFaces(const QvGiFaceAttributes* given, std::int32_t count) {
  if (given == nullptr || given->normals == nullptr || kind_ == kIdentity) return given;
  faceData_ = *given;
  faceData_.normals = movedNormals(matrix_, given->normals, count, faceNormals_);
  return &faceData_;
}

const QvGiEdgeAttributes* QvGiXform::mirroredEdges(const QvGiEdgeAttributes* given, const std::int32_t* faceList,
                                                   std::int32_t faceListLength) {
  if (given == nullptr) return nullptr;
  const std::vector<std::int32_t> order = mirroredEdgeOrder(faceList, faceListLength);
  // Starting from an empty record keeps arrays of an earlier shell from showing up in this one.
  edgeData_ = QvGiEdgeAttributes();
  edgeData_.colors = reordered(given->colors, order, edgeArrays_.colors);
  edgeData_.trueColors = reordered(given->trueColors, order, edgeArrays_.trueColors);
  edgeData_.layerIds = reordered(given->layerIds, order, edgeArrays_.layerIds);
  edgeData_.linetypeIds = reordered(given->linetypeIds, order, edgeArrays_.linetypeIds);
  edgeData_.selectionMarkers = reordered(given->selectionMarkers, order, edgeArrays_.selectionMarkers);
  edgeData_.visibility = reordered(given->visibility, order, edgeArrays_.visibility);
  return &edgeData_;
}
