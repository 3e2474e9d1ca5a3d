// Smoothing of a control mesh by Catmull-Clark subdivision with sharp creases. The face list is
// flat: each face its corner count n followed by n vertex indices. The slot of a corner also
// names the half-edge from that corner to the next one of its face. Each step turns every face
// of n corners into n quadrilaterals; the new vertices are the moved old vertices (same
// indices), then one point per face, then one point per edge in the order the edges are met.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/ge/point3d.h"

// The creased edges of a mesh: one id, one value and one unordered pair of vertices per edge.
// A value of 0 is smooth, a positive value the number of steps the edge stays sharp, a negative
// value sharp at every level.
struct QvMeshCreases {
  std::vector<std::int32_t> ids;
  std::vector<double> values;
  std::vector<std::int32_t> vertexPairs;  // two per edge

  std::size_t size() const { return values.size(); }
};

// Per-face properties of the mesh (colours, materials and the like): each non-empty array holds
// one entry per face, and each new face takes the entry of the face it came from.
struct QvMeshFaceData {
  std::vector<std::int32_t> arrays[4];
};

// The most steps a subdivision runs.
inline constexpr int kQvMeshMostLevels = 4;

// Runs level steps (1 to 4) on the control mesh into the outputs; any other level leaves them
// untouched. Face data (when given) follows the faces. False, the outputs left as they were,
// for a mesh the steps cannot take: a face of fewer than three corners or one running past the
// list, a corner naming no vertex, crease arrays of different lengths, or a crease whose ends
// name no vertex.
bool qvSubdivideMesh(const std::vector<QvGePoint3d>& vertices, const std::vector<std::int32_t>& faces,
                     const QvMeshCreases& creases, std::vector<QvGePoint3d>& verticesOut,
                     std::vector<std::int32_t>& facesOut, QvMeshFaceData* faceData, int level,
                     QvMeshCreases& creasesOut);
