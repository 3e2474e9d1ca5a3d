// The ortho prism intersector's meshes and shells: every face is cut against the prism; a face
// with holes is cut as one area, its holes staying holes of the parts they fall in.
#include <algorithm>
#include <cmath>

#include "kit/ge/polygon_containment.h"
#include "kit/gi/conveyor/clipped_shell.h"
#include "kit/gi/conveyor/ortho_prism_intersector.h"
#include "kit/gi/conveyor/ring_polygon_clip.h"
#include "kit/rx/raise.h"

namespace {

using Polygon = QvGiPrismClip::Polygon;

// The axis a polygon is seen along when it is flattened: its normal's largest component.
int flatteningAxis(const Polygon& polygon) {
  const QvGeVector3d normal = qvGiPolygonNormal(polygon);
  const double x = std::fabs(normal.x), y = std::fabs(normal.y), z = std::fabs(normal.z);
  return z >= x && z >= y ? 2 : (y >= x ? 1 : 0);
}

QvGePoint2d flattened(const QvGePoint3d& p, int axis) {
  if (axis == 2) return {p.x, p.y};
  return axis == 1 ? QvGePoint2d(p.z, p.x) : QvGePoint2d(p.y, p.z);
}

std::vector<QvGePoint2d> flattened(const Polygon& polygon, int axis) {
  std::vector<QvGePoint2d> out;
  for (const QvGePoint3d& p : polygon) out.push_back(flattened(p, axis));
  return out;
}

// The outer piece (of pieces[from, to)) holding most of the hole piece's corners; -1 when
// none holds any.
std::ptrdiff_t ownerOf(const Polygon& hole, const std::vector<Polygon>& pieces, std::size_t from,
                       std::size_t to) {
  std::ptrdiff_t owner = -1;
  std::size_t best = 0;
  for (std::size_t o = from; o < to; ++o) {
    const int axis = flatteningAxis(pieces[o]);
    const std::vector<QvGePoint2d> outer = flattened(pieces[o], axis);
    std::size_t held = 0;
    for (const QvGePoint3d& p : hole)
      held += qvGePointInPolygon2d(flattened(p, axis), outer.data(), int(outer.size())) !=
              kQvOutsidePolygon;
    if (held > best) {
      best = held;
      owner = std::ptrdiff_t(o);
    }
  }
  return owner;
}

}  // namespace

template <typename Send>
void QvGiOrthoPrismIntersector::clipFaces(const std::vector<FaceLoop>& loops, const Send& send) {
  pieces_.clear();
  seen_ = true;
  const bool holes = std::any_of(loops.begin(), loops.end(), [](const FaceLoop& loop) { return loop.hole; });
  if (!holes) {
    bool cut = false;
    for (const FaceLoop& loop : loops)
      cut = prism_.clipPolygon(std::int32_t(loop.points.size()), loop.points.data(), pieces_) || cut;
    cut_ = cut || cut_;
    if (!cut) return send(out());
    return sendPieces(out(), nullptr, nullptr);
  }
  bool cut = false;
  std::vector<QvGiFaceWithHoles> faces;
  for (std::size_t i = 0; i < loops.size();) {
    std::size_t end = i + 1;
    while (end < loops.size() && loops[end].hole) ++end;
    clipFace(loops, i, end, faces, cut);
    i = end;
  }
  cut_ = cut || cut_;
  if (!cut) return send(out());
  sendFacesWithHoles(faces);
}

void QvGiOrthoPrismIntersector::clipFace(const std::vector<FaceLoop>& loops, std::size_t from, std::size_t to,
                                         std::vector<QvGiFaceWithHoles>& faces, bool& cut) {
  std::vector<QvGiPrismClip::Polygon> face;
  for (std::size_t i = from; i < to; ++i) face.push_back(loops[i].points);
  if (to - from > 1 && prism_.clipFaceWithHoles(face, faces, cut)) return;
  // A face without holes, or one the general clipper failed on: each loop is cut on its own
  // and a hole's pieces go with the outer piece holding them.
  pieces_.clear();
  std::vector<std::size_t> first;
  for (const QvGiPrismClip::Polygon& loop : face) {
    first.push_back(pieces_.size());
    cut = prism_.clipPolygon(std::int32_t(loop.size()), loop.data(), pieces_) || cut;
  }
  first.push_back(pieces_.size());
  const std::size_t base = faces.size();
  for (std::size_t o = first[0]; o < first[1]; ++o) faces.push_back({pieces_[o], {}});
  for (std::size_t k = first[1]; k < first.back(); ++k) {
    const std::ptrdiff_t owner = ownerOf(pieces_[k], pieces_, first[0], first[1]);
    if (owner >= 0) faces[base + std::size_t(owner) - first[0]].holes.push_back(pieces_[k]);
  }
}

void QvGiOrthoPrismIntersector::sendFacesWithHoles(const std::vector<QvGiFaceWithHoles>& faces) {
  std::vector<QvGePoint3d> vertices;
  std::vector<std::int32_t> faceList;
  const auto add = [&](const Polygon& loop, bool hole) {
    const std::int32_t n = std::int32_t(loop.size());
    faceList.push_back(hole ? -n : n);
    for (const QvGePoint3d& p : loop) {
      faceList.push_back(std::int32_t(vertices.size()));
      vertices.push_back(p);
    }
  };
  for (const QvGiFaceWithHoles& face : faces) {
    if (face.outer.size() < 3) continue;
    add(face.outer, false);
    for (const Polygon& hole : face.holes) add(hole, true);
  }
  if (faceList.empty()) return;
  out().onShell(std::int32_t(vertices.size()), vertices.data(), std::int32_t(faceList.size()), faceList.data(),
                nullptr, nullptr, nullptr);
}

void QvGiOrthoPrismIntersector::onMesh(std::int32_t rows, std::int32_t columns,
                                       const QvGePoint3d* vertices,
                                       const QvGiEdgeAttributes* edges,
                                       const QvGiFaceAttributes* faces,
                                       const QvGiVertexAttributes* vertexData) {
  QV_NOT_BUILT_NOOP("a mesh's faces cut as the simplifier's triangles, each piece a one-face shell with the "
                    "face normal and the vertex attributes interpolated; the quads are cut here without them");
  std::vector<FaceLoop> quads;
  for (std::int32_t r = 0; vertices != nullptr && r + 1 < rows; ++r)
    for (std::int32_t c = 0; c + 1 < columns; ++c) {
      const std::int32_t at = r * columns + c;
      quads.push_back({{vertices[at], vertices[at + 1], vertices[at + columns + 1],
                        vertices[at + columns]}});
    }
  clipFaces(quads, [&](QvGiConveyorGeometry& g) {
    g.onMesh(rows, columns, vertices, edges, faces, vertexData);
  });
}

void QvGiOrthoPrismIntersector::onShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                                        std::int32_t faceListLength,
                                        const std::int32_t* faceList,
                                        const QvGiEdgeAttributes* edges,
                                        const QvGiFaceAttributes* faces,
                                        const QvGiVertexAttributes* vertexData) {
  std::vector<FaceLoop> loops;
  for (std::int32_t i = 0; faceList != nullptr && i < faceListLength;) {
    const std::int64_t n = faceList[i] < 0 ? -std::int64_t(faceList[i]) : faceList[i];
    if (n > faceListLength - i - 1 || vertices == nullptr) return;  // malformed: dropped
    FaceLoop loop;
    loop.hole = faceList[i] < 0;
    for (std::int64_t k = 1; k <= n; ++k) {
      const std::int32_t v = faceList[i + k];
      if (v < 0 || v >= vertexCount) return;
      loop.points.push_back(vertices[v]);
    }
    loops.push_back(std::move(loop));
    i += std::int32_t(n) + 1;
  }
  const auto whole = [&](QvGiConveyorGeometry& g) {
    g.onShell(vertexCount, vertices, faceListLength, faceList, edges, faces, vertexData);
  };
  if (std::any_of(loops.begin(), loops.end(), [](const FaceLoop& loop) { return loop.hole; }))
    return clipFaces(loops, whole);
  clipSimpleFaces(vertexCount, vertices, faceListLength, faceList, edges, faces, vertexData, whole);
}

// Faces without holes, each cut on its own; the pieces keep their faces' attributes.
template <typename Send>
void QvGiOrthoPrismIntersector::clipSimpleFaces(std::int32_t vertexCount, const QvGePoint3d* vertices,
                                                std::int32_t faceListLength, const std::int32_t* faceList,
                                                const QvGiEdgeAttributes* edges,
                                                const QvGiFaceAttributes* faces,
                                                const QvGiVertexAttributes* vertexData, const Send& send) {
  seen_ = true;
  QvGiClippedShell shell(vertexCount, vertices, edges, faces, vertexData);
  bool cut = false;
  std::vector<QvGePoint3d> corners;
  std::int32_t face = 0, edge = 0;
  for (std::int32_t at = 0; at < faceListLength; ++face) {
    const std::int32_t n = faceList[at];
    corners.clear();
    for (std::int32_t k = 1; k <= n; ++k) corners.push_back(vertices[faceList[at + k]]);
    pieces_.clear();
    cut = prism_.clipPolygon(n, corners.data(), pieces_) || cut;
    shell.addPieces(faceList + at + 1, n, face, edge, pieces_);
    edge += n;
    at += n + 1;
  }
  cut_ = cut || cut_;
  if (!cut) return send(out());
  shell.send(out());
}
