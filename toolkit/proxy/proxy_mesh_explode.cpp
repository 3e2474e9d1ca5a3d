// Mesh (8) and shell (9) records exploded into polygon and polyface meshes; filled shells
// and polygons into the SOLIDs that fill their faces.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "toolkit/core/entity_access.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/proxy/detail/explode_state.h"
#include "toolkit/proxy/face_loops.h"
#include "toolkit/proxy/proxy_bodies.h"
#include "toolkit/proxy/proxy_explode.h"

namespace {

constexpr int16_t kPolygonMesh = 0x10;
constexpr int16_t kVertexMesh = 0x40;
constexpr int16_t kVertexFace = 0x80;

using Made = HctProxyMade;

bool placeNew(HctExplodeState* st, uint16_t type, Made* m) { return hctProxyNewEntity(st, type, &m->header, m->data.get()); }

bool polylineHead(HctExplodeState* st, int16_t flags, int32_t m, int32_t n) {
  Made p;
  if (!placeNew(st, kHctEntPolyline, &p)) return false;
  p.data->polyline.flags = flags;
  p.data->polyline.mVertexCount = static_cast<int16_t>(m);
  p.data->polyline.nVertexCount = static_cast<int16_t>(n);
  return hctProxyPlace(st, p.header, *p.data);
}

void vertices(HctExplodeState* st, const std::vector<HctPoint3d>& points, size_t count, int16_t flags) {
  for (size_t i = 0; i < count && i < points.size(); ++i) {
    Made v;
    if (!placeNew(st, kHctEntVertex, &v)) return;
    v.data->vertex.position = hctProxyTransformed(*st, points[i]);
    v.data->vertex.flags = flags;
    hctProxyPlace(st, v.header, *v.data);
  }
}

void seqEnd(HctExplodeState* st) {
  Made s;
  if (placeNew(st, kHctEntSeqEnd, &s)) hctProxyPlace(st, s.header, *s.data);
}

// A face record of up to four 1-based indices (negative: the edge from there is invisible).
void faceRecord(HctExplodeState* st, const int16_t* indices, int count, int16_t colour, const HctHandle* layer,
                bool invisible) {
  Made f;
  if (!placeNew(st, kHctEntVertex, &f)) return;
  f.header.colour = colour;
  if (layer) f.header.layer = *layer;
  if (invisible) f.header.flags |= kHctEntFlagInvisible;
  f.data->vertex.flags = kVertexFace;
  f.data->vertex.faceIndexCount = static_cast<int16_t>(count);
  std::copy(indices, indices + count, f.data->vertex.faceIndices);
  hctProxyPlace(st, f.header, *f.data);
}

int16_t faceColour(const HctExplodeState& st, const HctProxyItemData& faces, int32_t face) {
  if (static_cast<size_t>(face) < faces.colours.size()) return faces.colours[static_cast<size_t>(face)];
  return st.templates.back().colour;
}

// --- Shells --------------------------------------------------------------------------

// One face of the list: its indices and the hole loops after it.
struct ShellFace {
  std::vector<std::vector<int32_t>> loops;  // the face's indices first, then each hole's
  int32_t firstEdge = 0;
};

std::vector<ShellFace> facesOf(const std::vector<int32_t>& list) {
  std::vector<ShellFace> faces;
  int32_t edge = 0;
  for (size_t i = 0; i < list.size();) {
    const int32_t count = list[i];
    const size_t n = static_cast<size_t>(count < 0 ? -static_cast<int64_t>(count) : count);
    std::vector<int32_t> loop(list.begin() + static_cast<ptrdiff_t>(i + 1),
                              list.begin() + static_cast<ptrdiff_t>(i + 1 + n));
    if (count >= 0 || faces.empty()) {
      faces.push_back({});
      faces.back().firstEdge = edge;
    }
    faces.back().loops.push_back(std::move(loop));
    edge += static_cast<int32_t>(n);
    i += n + 1;
  }
  return faces;
}

bool indicesValid(const ShellFace& face, size_t vertexCount) {
  for (const auto& loop : face.loops) {
    for (int32_t index : loop) {
      if (index < 0 || static_cast<size_t>(index) >= vertexCount) return false;
    }
  }
  return true;
}

// The difference to - from, divided by its largest coordinate (as it is when that is 0): its
// direction, with coordinates whose products cannot overflow.
HctPoint4d directionOf(const HctPoint3d& from, const HctPoint3d& to) {
  const HctPoint3d d{to.x - from.x, to.y - from.y, to.z - from.z};
  const double largest = std::max({std::abs(d.x), std::abs(d.y), std::abs(d.z)});
  const double s = largest > 0.0 ? largest : 1.0;
  return {d.x / s, d.y / s, d.z / s, 1};
}

// The normal of the face: the first run of three consecutive indices whose points turn.
bool faceNormal(const std::vector<int32_t>& loop, const std::vector<HctPoint3d>& p, HctPoint3d* normal) {
  const size_t n = loop.size();
  for (size_t i = 0; n >= 3 && i < n; ++i) {
    const HctPoint3d &a = p[loop[i]], &b = p[loop[(i + 1) % n]], &c = p[loop[(i + 2) % n]];
    const HctPoint4d u = directionOf(b, c), v = directionOf(b, a);
    HctPoint4d w;
    hctCross3(u, v, &w);
    if (w.x != 0.0 || w.y != 0.0 || w.z != 0.0) {
      *normal = {w.x, w.y, w.z};
      return true;
    }
  }
  return false;
}

struct ShellContext {
  HctExplodeState* st;
  const HctProxyShell* shell;
  std::vector<HctPoint2d> plane;  // the face's vertices rotated into its plane
  bool filled = false;            // faces become SOLIDs, not face records
};

// A face of up to four 1-based indices (negative: the edge from there is invisible): a face
// record of the polyface mesh, or the SOLID that fills it.
void emitFace(ShellContext& c, const int32_t* indices, int count, int16_t colour, const HctHandle* layer) {
  if (!c.filled) {
    int16_t record[4];
    for (int k = 0; k < count; ++k) record[k] = static_cast<int16_t>(indices[k]);
    faceRecord(c.st, record, count, colour, layer, false);
    return;
  }
  HctPoint3d corners[4];
  for (int k = 0; k < count; ++k) corners[k] = c.shell->vertices[static_cast<size_t>(std::abs(indices[k]) - 1)];
  hctProxyPlaceFilledFace(c.st, corners, count, colour, layer);
}

// The faces for the pieces of a loop: one when it has at most four nodes, else a fan.
void emitLoop(ShellContext& c, const HctFaceLoop* loop, int16_t colour, const HctHandle* layer) {
  std::vector<HctFacePiece> pieces = hctFanPieces(loop);
  for (const HctFacePiece& piece : pieces) {
    int32_t indices[4];
    const int count = static_cast<int>(std::min<size_t>(piece.indices.size(), 4));
    for (int k = 0; k < count; ++k) {
      const int32_t oneBased = static_cast<int32_t>(piece.indices[static_cast<size_t>(k)] + 1);
      indices[k] = piece.inner[static_cast<size_t>(k)] ? -oneBased : oneBased;
    }
    emitFace(c, indices, count, colour, layer);
  }
}

// The face's loops with their edge flags from the edge visibility, in the face's plane.
HctFaceLoop* loopsOf(ShellContext& c, const ShellFace& face, const HctMatrix& toPlane) {
  HctFaceLoop* first = nullptr;
  HctFaceLoop** tail = &first;
  int32_t edge = face.firstEdge;
  for (size_t l = 0; l < face.loops.size(); ++l) {
    const std::vector<int32_t>& indices = face.loops[l];
    std::vector<uint32_t> nodes;
    std::vector<uint8_t> flags;
    for (int32_t index : indices) {
      HctPoint3d q;
      hctTransformPoint3d(c.shell->vertices[static_cast<size_t>(index)], toPlane, &q);
      c.plane[static_cast<size_t>(index)] = {q.x, q.y};
      nodes.push_back(static_cast<uint32_t>(index));
      flags.push_back(hctProxyItemVisible(c.shell->edges, edge++) ? 0 : kHctFaceEdgeInner);
    }
    *tail = hctNewFaceLoop(c.plane.data(), nodes.data(), flags.data(), static_cast<uint32_t>(nodes.size()),
                           l == 0 ? 0 : kHctLoopHole);
    tail = &(*tail)->next;
  }
  return first;
}

void decomposeFace(ShellContext& c, const ShellFace& face, int16_t colour, const HctHandle* layer) {
  HctPoint3d normal;
  HctMatrix toPlane;
  hctMatrixSetIdentity(&toPlane);
  size_t corners = 0;
  for (const std::vector<int32_t>& loop : face.loops) corners += loop.size();
  const bool flat = hctProxyCutFits(*c.st, corners) && faceNormal(face.loops[0], c.shell->vertices, &normal);
  if (flat) {
    c.st->cutWorkLeft -= hctProxyCutWork(corners);
    hctArbitraryAxisMatrix(normal, &toPlane);
    if (!hctMatrixInvert(&toPlane)) hctMatrixSetIdentity(&toPlane);
  }
  HctFaceLoop* loops = loopsOf(c, face, toPlane);
  // A face without a plane, or of more corners than are cut, or past the explode's work of
  // cuts, is not decomposed: its loops go out as fans.
  HctFaceLoop* result = flat ? hctTriangulateFace(loops, 0) : loops;
  for (const HctFaceLoop* loop = result; loop; loop = loop->next) {
    if (loop->count >= 3) emitLoop(c, loop, colour, layer);
  }
  hctFreeFaceLoops(result);
}

void shellFace(ShellContext& c, const ShellFace& face, int32_t index) {
  const HctProxyItemData& faces = c.shell->faces;
  const int16_t colour = faceColour(*c.st, faces, index);
  HctLayerRecord layerRecord;
  const HctHandle* layer = nullptr;
  if (static_cast<size_t>(index) < faces.layers.size() &&
      hctLayerAtIndex(c.st->drawing, faces.layers[static_cast<size_t>(index)], &layerRecord) == 1) {
    layer = &layerRecord.handle;
  }
  const std::vector<int32_t>& outer = face.loops[0];
  if (outer.size() <= 4 && face.loops.size() == 1) {
    // An edge the stream hides stays hidden: its first vertex's index negated.
    int32_t indices[4];
    for (size_t k = 0; k < outer.size(); ++k) {
      const bool visible = hctProxyItemVisible(c.shell->edges, face.firstEdge + static_cast<int32_t>(k));
      indices[k] = visible ? outer[k] + 1 : -(outer[k] + 1);
    }
    emitFace(c, indices, static_cast<int>(outer.size()), colour, layer);
    return;
  }
  decomposeFace(c, face, colour, layer);
}

// The faces of the shell in list order; a face with an index outside the vertices is
// dropped (it would read past them).
void shellFaces(ShellContext& c, const std::vector<ShellFace>& faces) {
  int32_t index = 0;
  for (const ShellFace& face : faces) {
    if (indicesValid(face, c.shell->vertices.size()) && !face.loops[0].empty()) shellFace(c, face, index);
    ++index;
  }
}

// The SOLIDs filling the shell's faces.
void fillShell(HctExplodeState* st, const HctProxyShell& shell) {
  ShellContext context{st, &shell, std::vector<HctPoint2d>(shell.vertices.size() + 1), true};
  shellFaces(context, facesOf(shell.faceList));
}

}  // namespace

bool hctExplodeMesh(HctExplodeState* st, const HctProxyPrimitive& record) {
  HctProxyMesh mesh;
  if (hctReadProxyMesh(st->stream, record, &mesh) != 1) return false;
  const HctProxyItemData& faces = mesh.faces;
  const bool attributes = !faces.colours.empty() || !faces.layers.empty() || !faces.visibility.empty();
  if (!polylineHead(st, attributes ? kVertexMesh : kPolygonMesh, mesh.rows, mesh.columns)) return true;
  vertices(st, mesh.vertices, mesh.vertices.size(), attributes ? kVertexMesh | kVertexFace : kVertexMesh);
  const int32_t c = mesh.columns;
  for (int32_t i = 1, face = 0; attributes && i < mesh.rows; ++i) {
    for (int32_t j = 1; j < c; ++j, ++face) {
      const int16_t indices[4] = {static_cast<int16_t>((i - 1) * c + j), static_cast<int16_t>((i - 1) * c + j + 1),
                                  static_cast<int16_t>(i * c + j + 1), static_cast<int16_t>(i * c + j)};
      faceRecord(st, indices, 4, faceColour(*st, faces, face), nullptr, !hctProxyItemVisible(faces, face));
    }
  }
  seqEnd(st);
  return true;
}

bool hctExplodeShell(HctExplodeState* st, const HctProxyPrimitive& record) {
  HctProxyShell shell;
  if (hctReadProxyShell(st->stream, record, &shell) != 1) return false;
  if (st->fillType == kHctProxyFillAlways) {
    fillShell(st, shell);
    return true;
  }
  const std::vector<ShellFace> faces = facesOf(shell.faceList);
  int32_t largest = -1;
  for (const ShellFace& face : faces) {
    if (!indicesValid(face, shell.vertices.size())) continue;
    for (const auto& loop : face.loops) {
      for (int32_t index : loop) largest = std::max(largest, index);
    }
  }
  if (!polylineHead(st, kVertexMesh, 0, 0)) return true;
  vertices(st, shell.vertices, static_cast<size_t>(largest + 1), kVertexMesh | kVertexFace);
  ShellContext context{st, &shell, std::vector<HctPoint2d>(shell.vertices.size() + 1)};
  shellFaces(context, faces);
  seqEnd(st);
  return true;
}

int64_t hctProxyCutWork(size_t corners) {
  const auto n = static_cast<int64_t>(corners);
  return n * n * n;
}

bool hctProxyCutFits(const HctExplodeState& st, size_t corners) {
  return corners <= static_cast<size_t>(kHctMostCutCorners) && hctProxyCutWork(corners) <= st.cutWorkLeft;
}

bool hctExplodeFilledPolygon(HctExplodeState* st, const HctProxyPrimitive& record) {
  HctProxyShell shell;
  shell.vertices.resize(static_cast<size_t>(record.count));
  for (HctPoint3d& p : shell.vertices)
    if (hctReadProxyPoint(st->stream, &p) != 1) return false;
  shell.faceList.push_back(record.count);
  for (int32_t i = 0; i < record.count; ++i) shell.faceList.push_back(i);
  fillShell(st, shell);
  return true;
}
