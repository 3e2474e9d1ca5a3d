// Polygon meshes (M by N vertex grids, optionally smoothed and closed in either direction)
// and polyface meshes (coordinate vertices and face records) drawn as their wireframe.
// Every edge is its own pattern sequence in the CONTINUOUS linetype.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/header.h"
#include "toolkit/core/list.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_access.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/primitive_output.h"

namespace {

// POLYLINE flags of meshes.
constexpr int16_t kMeshClosedM = 0x01;
constexpr int16_t kMeshClosedN = 0x20;
constexpr int16_t kPolygonMesh = 0x10;
// VERTEX flags.
constexpr int16_t kVertexFrameControl = 0x10;
constexpr int16_t kVertexMesh = 0x40;

// One face record: its four indices (1-based, negative: the edge from it is invisible)
// and the colour and layer of its entity.
struct Face {
  int16_t indices[4];
  int16_t colour;
  HctHandle layer;
};

// The vertices and face records of one mesh, read up to its SEQEND. The arrays hold at
// most the entity list's node count.
struct MeshData {
  HctPoint3d* points;
  int16_t* flags;
  int32_t pointCount;
  Face* faces;
  int32_t faceCount;
};

// Every vertex of a polygon mesh is a grid point. A polyface mesh's coordinate vertices
// have bit 6; its face records count only after the first vertex with bits 6 and 7.
void takeVertex(const HctWalk* walk, bool polyface, int32_t capacity, bool* polyfaceSeen,
                MeshData* mesh) {
  const HctVertexData& v = walk->data.vertex;
  const bool coordinate = !polyface || (v.flags & kVertexMesh) != 0;
  if (coordinate && (v.flags & kHctVertexFaceRecord)) *polyfaceSeen = true;
  if (coordinate && mesh->pointCount < capacity) {
    mesh->flags[mesh->pointCount] = v.flags;
    mesh->points[mesh->pointCount++] = v.position;
  } else if (!coordinate && *polyfaceSeen && (v.flags & kHctVertexFaceRecord) &&
             mesh->faceCount < capacity) {
    Face& face = mesh->faces[mesh->faceCount++];
    for (int k = 0; k < 4; ++k) face.indices[k] = v.faceIndices[k];
    face.colour = walk->entity.colour;
    face.layer = walk->entity.layer;
  }
}

// Reads the mesh's VERTEX entities up to SEQEND. False with error 264 (fatal 2) when the
// arrays cannot be allocated (the vertices are skipped).
bool readMesh(HctWalk* walk, bool polyface, MeshData* mesh) {
  const int32_t capacity = hctListCount(walk->call->entityList) + 1;
  const size_t n = static_cast<size_t>(capacity);
  mesh->points = static_cast<HctPoint3d*>(hctSysMalloc(sizeof(HctPoint3d) * n));
  mesh->flags = static_cast<int16_t*>(hctSysMalloc(sizeof(int16_t) * n));
  mesh->faces = static_cast<Face*>(hctSysMalloc(sizeof(Face) * n));
  if (!mesh->points || !mesh->flags || !mesh->faces) {
    hctSetLastError(kHctErrMemory264);
    hctReportFatal(2);
    hctWalkSkipSequence(walk);
    return false;
  }
  bool polyfaceSeen = false;
  while (hctWalkFetch(walk)) {
    if (walk->entity.type == kHctEntSeqEnd) break;
    if (walk->entity.type == kHctEntVertex) takeVertex(walk, polyface, capacity, &polyfaceSeen, mesh);
  }
  walk->view->attributesPending = 0;
  return true;
}

void freeMesh(MeshData* mesh) {
  hctSysFree(mesh->points);
  hctSysFree(mesh->flags);
  hctSysFree(mesh->faces);
}

// One edge: its own pattern sequence, the CONTINUOUS linetype.
void edge(HctWalk* walk, const HctPoint3d& a, const HctPoint3d& b) {
  if (!hctIsFinitePoint(a) || !hctIsFinitePoint(b)) return;
  HctPoint3d from = a, to = b;
  hctEmitPrimitive(walk->drawing, from, to, &walk->transform, walk->matrices,
                   hctWalkFirstLinetype(walk), walk->drawing, nullptr,
                   hctNextPatternSequence(walk->drawing), 0.0);
}

// The grid of a smoothed mesh is its surface vertices (the frame's control points left
// out), M density by N density; otherwise all vertices, M by N.
int32_t gridVertices(const MeshData& mesh, bool smoothed, HctPoint3d* grid) {
  int32_t count = 0;
  for (int32_t k = 0; k < mesh.pointCount; ++k) {
    if (!smoothed || !(mesh.flags[k] & kVertexFrameControl)) grid[count++] = mesh.points[k];
  }
  return count;
}

// Rows of n vertices, each joined to the one before it and to the one above it; a direction
// closed (and more than two long) also joins its last vertex to its first. Only complete
// rows are drawn; closing in M needs all m of them.
void drawGrid(HctWalk* walk, const HctPoint3d* grid, int32_t count, int32_t m, int32_t n,
              bool closedM, bool closedN) {
  if (m < 1 || n < 1) return;
  const int32_t rows = static_cast<int32_t>(std::min<int64_t>(m, count / n));
  closedM = closedM && rows == m && m > 2;
  closedN = closedN && n > 2;
  for (int32_t i = 0; i < rows; ++i) {
    const HctPoint3d* row = grid + int64_t{i} * n;
    for (int32_t j = 0; j < n; ++j) {
      if (j > 0) edge(walk, row[j - 1], row[j]);
      if (i > 0) edge(walk, row[j - n], row[j]);
    }
    if (closedN) edge(walk, row[n - 1], row[0]);
  }
  if (!closedM) return;
  const HctPoint3d* last = grid + int64_t{rows - 1} * n;
  for (int32_t j = 0; j < n; ++j) edge(walk, last[j], grid[j]);
}

// The colour a face is drawn in: its own, BYBLOCK the block's, BYLAYER its layer's.
void selectFaceColour(HctWalk* walk, const Face& face) {
  int16_t layerColour = walk->layer.colour;
  if (face.colour == kHctColourByLayer) {
    HctLayerRecord layer;
    if (hctGetLayerByHandle(walk->drawing, face.layer, &layer)) layerColour = layer.colour;
  }
  const int16_t colour = hctResolveColour(face.colour, walk->call->colour, layerColour);
  if (colour >= 0) hctSelectColor(walk->drawing, hctMapColor(colour));
}

// A face's edges in index order, closing back to the first: an edge is drawn when the
// index it starts from is positive (any index when SPLFRAME shows invisible edges) and
// both ends name a vertex. Trailing zero indices are not part of the face.
void drawFace(HctWalk* walk, const MeshData& mesh, const Face& face, bool showInvisible) {
  int count = 4;
  while (count > 0 && face.indices[count - 1] == 0) --count;
  auto vertex = [&](int16_t index) -> const HctPoint3d* {
    const int32_t k = std::abs(index);
    return k >= 1 && k <= mesh.pointCount ? &mesh.points[k - 1] : nullptr;
  };
  for (int k = 0; k < count && count > 1; ++k) {
    const int16_t from = face.indices[k], to = face.indices[(k + 1) % count];
    if (from < 0 && !showInvisible) continue;
    const HctPoint3d *a = vertex(from), *b = vertex(to);
    if (a && b) edge(walk, *a, *b);
  }
}

}  // namespace

void hctDrawPolygonMesh(HctWalk* walk) {
  const HctPolylineData poly = walk->data.polyline;
  const HctEntityHeader header = walk->entity;
  MeshData mesh{};
  if (readMesh(walk, false, &mesh)) {
    walk->entity = header;  // the edges belong to the POLYLINE (paper-space flag)
    const bool smoothed = poly.curveType != 0 && poly.mDensity != 0 && poly.nDensity != 0;
    const int32_t m = smoothed ? poly.mDensity : poly.mVertexCount;
    const int32_t n = smoothed ? poly.nDensity : poly.nVertexCount;
    const int32_t count = gridVertices(mesh, smoothed, mesh.points);
    drawGrid(walk, mesh.points, count, m, n, (poly.flags & kMeshClosedM) != 0,
             (poly.flags & kMeshClosedN) != 0);
  }
  freeMesh(&mesh);
}

void hctDrawPolyfaceMesh(HctWalk* walk) {
  const HctEntityHeader header = walk->entity;
  MeshData mesh{};
  if (readMesh(walk, true, &mesh)) {
    walk->entity = header;
    const bool showInvisible = walk->header && walk->header->splframe != 0;
    for (int32_t f = 0; f < mesh.faceCount; ++f) {
      selectFaceColour(walk, mesh.faces[f]);
      drawFace(walk, mesh, mesh.faces[f], showInvisible);
    }
  }
  freeMesh(&mesh);
}

void hctDrawMeshEdges(HctWalk* walk) {
  HctRenderState* state = hctRenderState();
  state->drawing3dPolyline = 1;  // mesh vertices are world points
  if (walk->data.polyline.flags & kPolygonMesh) hctDrawPolygonMesh(walk);
  else hctDrawPolyfaceMesh(walk);
  state->drawing3dPolyline = 0;
}
