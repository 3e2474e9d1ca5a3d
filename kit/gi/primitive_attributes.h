// The optional records of a mesh or shell: one entry per edge, face or vertex in every member
// that is given; a member left null is absent. Edges of a mesh are numbered row edges first
// (row by row, left to right), then column edges (row by row); edges of a shell loop by loop
// along the face list, edge m of a loop joining its corner m to the next.
#pragma once

#include <cstdint>

#include "kit/ge/vector3d.h"

class QvDbStub;
struct QvGiMappingSettings;

class QvGiEdgeAttributes {
 public:
  const std::uint16_t* colors = nullptr;
  const std::uint32_t* trueColors = nullptr;
  QvDbStub* const* layerIds = nullptr;
  QvDbStub* const* linetypeIds = nullptr;
  const std::int32_t* selectionMarkers = nullptr;
  // 0: the edge is not drawn; any other value: it is.
  const std::uint8_t* visibility = nullptr;

  bool isVisible(std::int32_t edge) const { return visibility == nullptr || visibility[edge] != 0; }
};

class QvGiFaceAttributes {
 public:
  const std::uint16_t* colors = nullptr;
  const std::uint32_t* trueColors = nullptr;
  QvDbStub* const* layerIds = nullptr;
  const std::int32_t* selectionMarkers = nullptr;
  const std::uint8_t* visibility = nullptr;
  const QvGeVector3d* normals = nullptr;
  QvDbStub* const* materialIds = nullptr;
  const QvGiMappingSettings* mappers = nullptr;
  const std::uint32_t* transparencies = nullptr;
};

class QvGiVertexAttributes {
 public:
  const QvGeVector3d* normals = nullptr;
  std::int32_t orientation = 0;
  const std::uint32_t* trueColors = nullptr;
};
