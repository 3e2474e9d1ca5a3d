// What the stages that break meshes and shells down share: whether faces are filled and edges
// drawn in a render mode, and the vertex normals a smooth-shaded mesh is drawn with.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"

struct QvGiSubEntityTraitsData;

// Whether faces are filled in render mode renderMode (0 to 6; any other draws only edges) with
// the resolved traits (null: none, as a fill type that never fills); drawEdges tells whether
// edges are drawn.
bool qvGiFillAndEdgeModes(std::int32_t renderMode, const QvGiSubEntityTraitsData* traits, bool& drawEdges);

// The vertex normals of a mesh of rows x columns vertices, for smooth shading: each the unit
// sum of the normals of the quads around it (across a seam where the mesh closes on itself);
// zero where the quads around have none.
std::vector<QvGeVector3d> qvGiMeshVertexNormals(std::int32_t rows, std::int32_t columns,
                                                const QvGePoint3d* vertices);
