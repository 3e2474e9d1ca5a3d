/*
 * Hands its arguments unchanged to the shared subdivideMesh and returns that call's answer;
 * neither the level nor the mesh is checked on the way.
 */
#include "kit/modeler/mesh_subdivision.h"

bool qvSubdivideMesh(const std::vector<QvGePoint3d>& vertices, const std::vector<std::int32_t>& faces,
                     const QvMeshCreases& creases, std::vector<QvGePoint3d>& verticesOut,
                     std::vector<std::int32_t>& facesOut, QvMeshFaceData* faceData, int level,
                     QvMeshCreases& creasesOut) {
  return subdivideMesh(vertices, faces, creases, verticesOut, facesOut, faceData, level, creasesOut);
}
