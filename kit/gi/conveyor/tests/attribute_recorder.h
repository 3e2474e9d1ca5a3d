// A conveyor sink for tests that keeps the last mesh or shell it received with the attribute
// arrays it carried: vertex normals, face normals and colours, edge visibility and colours.
#pragma once

#include <cstdlib>
#include <vector>

#include "kit/gi/conveyor/conveyor_geometry.h"
#include "kit/gi/primitive_attributes.h"

class QvGiAttributeRecorder : public QvGiEmptyGeometry {
 public:
  void onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* points, const QvGiEdgeAttributes*,
              const QvGiFaceAttributes* faces, const QvGiVertexAttributes* vertexData) override {
    // Copies are taken because tests read them after the call, when the sender's arrays may be
    // gone.
    vertices.assign(points, points + rows * columns);
    faceList.clear();
    // A grid has one face fewer than vertices along each direction: 3 rows by 4 columns give 12
    // vertices and 2 * 3 = 6 faces. Edge data is not kept for meshes, so visibility and colors end
    // up empty.
    keep((rows - 1) * (columns - 1), nullptr, 0, faces, vertexData);
  }
  void onShell(std::int32_t vertexCount, const QvGePoint3d* points, std::int32_t length,
               const std::int32_t* faces, const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faceData,
               const QvGiVertexAttributes* vertexData) override {
    vertices.assign(points, points + vertexCount);
    faceList.assign(faces, faces + length);
    std::int32_t loops = 0, edgeCount = 0;
    // Each loop is a count followed by that many vertex numbers, and has as many edges as
    // vertices. The list 3,0,1,2,4,2,1,3,4 is read at 0 and 4 and ends at 9, giving 2 loops and 7
    // edges.
    for (std::int32_t at = 0; at < length; at += std::abs(faces[at]) + 1) ++loops, edgeCount += std::abs(faces[at]);
    keep(loops, edges, edgeCount, faceData, vertexData);
  }

  std::vector<QvGePoint3d> vertices;
  std::vector<std::int32_t> faceList;
  std::vector<QvGeVector3d> vertexNormals, faceNormals;
  std::vector<std::uint16_t> faceColors;
  std::vector<std::uint8_t> visibility;
  std::vector<std::uint16_t> colors;  // of the edges

 private:
  void keep(std::int32_t faces, const QvGiEdgeAttributes* edges, std::int32_t edgeCount,
            const QvGiFaceAttributes* faceData, const QvGiVertexAttributes* vertexData) {
    // Clearing first keeps an earlier primitive's attributes from passing for this one's: an array
    // not carried leaves its vector empty.
    vertexNormals.clear(), faceNormals.clear(), faceColors.clear(), visibility.clear(), colors.clear();
    // The number of normals comes from vertices, so callers fill that before calling keep().
    if (vertexData != nullptr && vertexData->normals != nullptr)
      vertexNormals.assign(vertexData->normals, vertexData->normals + vertices.size());
    if (faceData != nullptr && faceData->normals != nullptr)
      faceNormals.assign(faceData->normals, faceData->normals + faces);
    if (faceData != nullptr && faceData->colors != nullptr) faceColors.assign(faceData->colors, faceData->colors + faces);
    if (edges != nullptr && edges->visibility != nullptr)
      visibility.assign(edges->visibility, edges->visibility + edgeCount);
    if (edges != nullptr && edges->colors != nullptr) colors.assign(edges->colors, edges->colors + edgeCount);
  }
};
