// Polygon meshes and polyface meshes drawn as their plain edges (the smoothed surfaces
// and shared-edge rules of the mesh drawers are still to come).
#include <cmath>
#include <cstdlib>

#include "toolkit/core/list.h"
#include "toolkit/core/runtime.h"
#include "toolkit/render/detail/entity_walk.h"

namespace {

// POLYLINE flags of meshes.
constexpr int16_t kMeshClosedM = 0x01;
constexpr int16_t kMeshClosedN = 0x20;
constexpr int16_t kPolygonMesh = 0x10;

// The vertices and face records of one mesh, read up to its SEQEND.
struct MeshData {
  HctPoint3d* points;
  int32_t pointCount;
  int16_t (*faces)[4];
  int32_t faceCount;
};

bool finitePoint(const HctPoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Reads the mesh's VERTEX entities: face records (flag 0x80 without a position, 0x40 clear)
// into faces, the others into points. The arrays hold at most the list's node count.
bool readMesh(HctWalk* walk, MeshData* mesh) {
  const int32_t capacity = hctListCount(walk->call->entityList) + 1;
  mesh->points = static_cast<HctPoint3d*>(hctSysMalloc(sizeof(HctPoint3d) * capacity));
  mesh->faces = static_cast<int16_t(*)[4]>(hctSysMalloc(sizeof(int16_t[4]) * capacity));
  if (!mesh->points || !mesh->faces) {
    hctWalkSkipSequence(walk);
    return false;
  }
  while (hctWalkFetch(walk)) {
    if (walk->entity.type == kHctEntSeqEnd) break;
    if (walk->entity.type != kHctEntVertex) continue;
    const HctVertexData& v = walk->data.vertex;
    const bool faceRecord = (v.flags & kHctVertexFaceRecord) && !(v.flags & 0x40);
    if (faceRecord && mesh->faceCount < capacity) {
      for (int k = 0; k < 4; ++k) mesh->faces[mesh->faceCount][k] = v.faceIndices[k];
      ++mesh->faceCount;
    } else if (!faceRecord && mesh->pointCount < capacity) {
      mesh->points[mesh->pointCount++] = v.position;
    }
  }
  walk->view->attributesPending = 0;
  return true;
}

void edge(HctWalk* walk, const HctPoint3d& a, const HctPoint3d& b) {
  if (finitePoint(a) && finitePoint(b)) hctWalkSegment(walk, a, b, walk->matrices);
}

// An M by N grid, rows of N vertices; closed directions wrap around.
void drawPolygonMesh(HctWalk* walk, const MeshData& mesh, const HctPolylineData& poly) {
  const int32_t m = poly.mVertexCount, n = poly.nVertexCount;
  if (m < 1 || n < 1 || int64_t{m} * n != mesh.pointCount) return;
  const bool closedM = (poly.flags & kMeshClosedM) != 0, closedN = (poly.flags & kMeshClosedN) != 0;
  for (int32_t i = 0; i < m; ++i) {
    for (int32_t j = 0; j < n; ++j) {
      const HctPoint3d& p = mesh.points[i * n + j];
      if (j + 1 < n || (closedN && n > 2)) edge(walk, p, mesh.points[i * n + (j + 1) % n]);
      if (i + 1 < m || (closedM && m > 2)) edge(walk, p, mesh.points[((i + 1) % m) * n + j]);
    }
  }
}

// Each face's edges between its non-zero vertex indices (1-based); an edge whose starting
// index is negative is invisible; an index outside the vertices draws nothing.
void drawPolyface(HctWalk* walk, const MeshData& mesh) {
  for (int32_t f = 0; f < mesh.faceCount; ++f) {
    int16_t indices[4];
    int count = 0;
    for (int k = 0; k < 4; ++k) {
      if (mesh.faces[f][k] != 0) indices[count++] = mesh.faces[f][k];
    }
    for (int k = 0; k < count; ++k) {
      const int a = indices[k], b = indices[(k + 1) % count];
      if (a < 0 || count < 2) continue;
      const int ia = std::abs(a) - 1, ib = std::abs(b) - 1;
      if (ia >= mesh.pointCount || ib >= mesh.pointCount) continue;
      edge(walk, mesh.points[ia], mesh.points[ib]);
    }
  }
}

}  // namespace

void hctDrawMeshEdges(HctWalk* walk) {
  const HctPolylineData poly = walk->data.polyline;
  const HctEntityHeader header = walk->entity;
  MeshData mesh{};
  HctRenderState* state = hctRenderState();
  state->drawing3dPolyline = 1;  // mesh vertices are world points
  if (readMesh(walk, &mesh)) {
    walk->entity = header;  // the edges belong to the POLYLINE (paper-space flag)
    if (poly.flags & kPolygonMesh) drawPolygonMesh(walk, mesh, poly);
    else drawPolyface(walk, mesh);
  }
  state->drawing3dPolyline = 0;
  hctSysFree(mesh.points);
  hctSysFree(mesh.faces);
}
