// Smoothing of a sub-division mesh's control mesh: Catmull-Clark subdivision with sharp
// creases (common/meshes/mesh_subdivision.h) on the kit's points.
#pragma once

#include <cstdint>
#include <vector>

#include "common/meshes/mesh_subdivision.h"
#include "kit/ge/point3d.h"

// The creased edges of a mesh and its per-face properties, as the subdivision takes them.
using QvMeshCreases = MeshCreases;
using QvMeshFaceData = MeshFaceData;

// The most steps a subdivision runs.
inline constexpr int kQvMeshMostLevels = kMeshMostLevels;

// Runs level steps (1 to 4) on the control mesh into the outputs; any other level leaves them
// untouched. Face data (when given) follows the faces. False, the outputs left as they were,
// for a mesh the steps cannot take: a face of fewer than three corners or one running past the
// list, a corner naming no vertex, crease arrays of different lengths, or a crease whose ends
// name no vertex.
bool qvSubdivideMesh(const std::vector<QvGePoint3d>& vertices, const std::vector<std::int32_t>& faces,
                     const QvMeshCreases& creases, std::vector<QvGePoint3d>& verticesOut,
                     std::vector<std::int32_t>& facesOut, QvMeshFaceData* faceData, int level,
                     QvMeshCreases& creasesOut);
