// The ortho prism intersector's meshes and shells: every face is cut against the prism; a face
// with holes is cut as one area, its holes staying holes of the parts they fall in. A mesh's
// faces are cut as triangles, each piece a shell of one face.
#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/ge/polygon_containment.h"
#include "kit/gi/conveyor/clipped_shell.h"
#include "kit/gi/conveyor/conveyor_context.h"
#include "kit/gi/conveyor/mesh_modes.h"
#include "kit/gi/conveyor/ortho_prism_intersector.h"
#include "kit/gi/conveyor/ring_polygon_clip.h"

namespace {

using Polygon = QvGiPrismClip::Polygon;

// The axis a polygon is seen along when it is flattened: its normal's largest component.
int flatteningAxis(const Polygon& polygon) {
  // Looking along the largest component keeps the flattened outline from collapsing to a line: a
  // normal of (0.1, -0.9, 0.3) gives axis 1. Ties prefer z, then y, so a zero normal gives axis 2.
  const QvGeVector3d normal = qvGiPolygonNormal(polygon);
  const double x = std::fabs(normal.x), y = std::fabs(normal.y), z = std::fabs(normal.z);
  return z >= x && z >= y ? 2 : (y >= x ? 1 : 0);
}

QvGePoint2d flattened(const QvGePoint3d& p, int axis) {
  // The two kept coordinates follow the cycle x, y, z, so that each axis shows the polygon turning
  // the same way when its normal points along that axis.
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
    // The hole's corners are flattened along the outer piece's axis, not their own, so that both
    // lie in one plane for the test.
    const int axis = flatteningAxis(pieces[o]);
    const std::vector<QvGePoint2d> outer = flattened(pieces[o], axis);
    std::size_t held = 0;
    // A corner on the outline counts as held, because only the outside verdict is excluded. A hole
    // cut along the prism's side shares such corners with its outer piece.
    for (const QvGePoint3d& p : hole)
      held += qvGePointInPolygon2d(flattened(p, axis), outer.data(), int(outer.size())) !=
              kQvOutsidePolygon;
    // Strictly greater, so the first of equal pieces wins and a piece holding nothing is not
    // chosen. Counts of 1, 3 and 3 pick the second piece.
    if (held > best) {
      best = held;
      owner = std::ptrdiff_t(o);
    }
  }
  return owner;
}

}  // namespace

// Cuts the loops and hands the primitive to send unchanged when the prism cut none of them;
// otherwise only what the prism left goes out. The flag cut covers this primitive alone, while
// cut_ gathers the result over primitives.
template <typename Send>
void QvGiOrthoPrismIntersector::clipFaces(const std::vector<FaceLoop>& loops, const Send& send) {
  // The buffer is a member shared by the clipping methods, so pieces of an earlier primitive have
  // to go first.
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
    // A face is one loop and the hole loops right behind it: outer, hole, hole, outer gives the
    // ranges [0, 3) and [3, 4). Starting at i + 1 takes at least one loop, so the walk moves on
    // even if the first loop is a hole.
    std::size_t end = i + 1;
    while (end < loops.size() && loops[end].hole) ++end;
    clipFace(loops, i, end, faces, cut);
    i = end;
  }
  cut_ = cut || cut_;
  // One cut face is enough to have the whole shell rebuilt, uncut faces included; with none cut,
  // the original goes out with its attributes.
  if (!cut) return send(out());
  sendFacesWithHoles(faces);
}

// Cuts the face made of loops [from, to), the outer loop first, and appends the resulting faces to
// those already gathered. cut is only ever raised here, so the caller can pass the same flag for
// each face.
void QvGiOrthoPrismIntersector::clipFace(const std::vector<FaceLoop>& loops, std::size_t from, std::size_t to,
                                         std::vector<QvGiFaceWithHoles>& faces, bool& cut) {
  std::vector<QvGiPrismClip::Polygon> face;
  for (std::size_t i = from; i < to; ++i) face.push_back(loops[i].points);
  if (to - from > 1 && prism_.clipFaceWithHoles(face, faces, cut)) return;
  // A face without holes, or one the general clipper failed on: each loop is cut on its own
  // and a hole's pieces go with the outer piece holding them.
  pieces_.clear();
  // Where each loop's pieces begin in pieces_, with the end added last. If the outer loop leaves
  // two pieces, the first hole one and the second none, this is {0, 2, 3, 3}.
  std::vector<std::size_t> first;
  for (const QvGiPrismClip::Polygon& loop : face) {
    first.push_back(pieces_.size());
    // The clip call stands before the ||, so a loop is still clipped after an earlier one has set
    // cut.
    cut = prism_.clipPolygon(std::int32_t(loop.size()), loop.data(), pieces_) || cut;
  }
  // Also makes first[1] exist for a face of a single loop, whose range of hole pieces is then
  // empty.
  first.push_back(pieces_.size());
  // faces may already hold earlier faces. With base 5, a hole owned by outer piece 1 goes to
  // faces[6].
  const std::size_t base = faces.size();
  for (std::size_t o = first[0]; o < first[1]; ++o) faces.push_back({pieces_[o], {}});
  for (std::size_t k = first[1]; k < first.back(); ++k) {
    const std::ptrdiff_t owner = ownerOf(pieces_[k], pieces_, first[0], first[1]);
    // A hole piece that no outer piece holds a corner of is left out.
    if (owner >= 0) faces[base + std::size_t(owner) - first[0]].holes.push_back(pieces_[k]);
  }
}

// Builds one shell from the cut faces, sent without edge, face or vertex attributes. Each loop
// brings its own vertices, with none shared.
void QvGiOrthoPrismIntersector::sendFacesWithHoles(const std::vector<QvGiFaceWithHoles>& faces) {
  std::vector<QvGePoint3d> vertices;
  std::vector<std::int32_t> faceList;
  const auto add = [&](const Polygon& loop, bool hole) {
    const std::int32_t n = std::int32_t(loop.size());
    // A negative count marks a hole of the face before it. A triangle with a triangular hole
    // becomes {3, 0, 1, 2, -3, 3, 4, 5}.
    faceList.push_back(hole ? -n : n);
    for (const QvGePoint3d& p : loop) {
      // The index is taken before the vertex is added, so the current size is the new vertex's
      // number.
      faceList.push_back(std::int32_t(vertices.size()));
      vertices.push_back(p);
    }
  };
  for (const QvGiFaceWithHoles& face : faces) {
    // An outline of fewer than three corners bounds no area; its holes go with it, as they would
    // otherwise attach to the face before.
    if (face.outer.size() < 3) continue;
    add(face.outer, false);
    for (const Polygon& hole : face.holes) add(hole, true);
  }
  if (faceList.empty()) return;
  out().onShell(std::int32_t(vertices.size()), vertices.data(), std::int32_t(faceList.size()), faceList.data(),
                nullptr, nullptr, nullptr);
}

// A mesh is broken down as the simplifier breaks one: with its faces filled, every shown quad
// as two triangles, each piece the prism leaves of one a shell of its own; with its edges
// drawn, the edges as polylines, cut as polylines are.
void QvGiOrthoPrismIntersector::onMesh(std::int32_t rows, std::int32_t columns,
                                       const QvGePoint3d* vertices,
                                       const QvGiEdgeAttributes* edges,
                                       const QvGiFaceAttributes* faces,
                                       const QvGiVertexAttributes* vertexData) {
  if (rows <= 0 || columns <= 0 || vertices == nullptr) return;
  // Multiplied in 64 bits because vertex numbers are 32-bit: 50000 by 50000 makes 2500000000
  // vertices, above the limit of 2147483647, and such a mesh is dropped.
  if (std::int64_t(rows) * columns > std::numeric_limits<std::int32_t>::max()) return;
  seen_ = true;
  const std::int32_t renderMode = context_ != nullptr ? context_->viewRenderMode() : 0;
  // Smooth shading needs a normal at every vertex: made from the faces when none came along.
  QvGiVertexAttributes computed;
  // Lives as long as the method, because computed keeps a pointer into it while the faces are
  // sent.
  std::vector<QvGeVector3d> normals;
  if ((renderMode == 4 || renderMode == 6) && (vertexData == nullptr || vertexData->normals == nullptr)) {
    normals = qvGiMeshVertexNormals(rows, columns, vertices);
    computed.normals = normals.data();
    computed.orientation = -1;
    // The computed record replaces the caller's, so the vertex colors have to be carried over.
    computed.trueColors = vertexData != nullptr ? vertexData->trueColors : nullptr;
    vertexData = &computed;
  }
  bool drawEdges = false;
  // The return value decides on the faces and drawEdges on the edges. A mode may ask for both, and
  // then the faces go out first.
  if (qvGiFillAndEdgeModes(renderMode, context_ != nullptr ? &context_->resolvedTraits() : nullptr, drawEdges))
    meshFacesOut(rows, columns, vertices, faces, vertexData);
  if (drawEdges) meshEdgesOut(rows, columns, vertices, edges, faces);
}

bool QvGiOrthoPrismIntersector::drawAborted() const {
  return context_ != nullptr && context_->conveyorDrawAborted();
}

bool QvGiOrthoPrismIntersector::traitsHidden() const {
  return context_ != nullptr && (context_->resolvedTraits().flags & 0x3) != 0;
}

bool QvGiOrthoPrismIntersector::faceShows(const QvGiFaceAttributes* faces, std::int32_t face) {
  if (faces == nullptr || context_ == nullptr) return true;
  // Tested before a trait is touched, so a hidden face leaves the traits as they were.
  if (faces->visibility != nullptr && faces->visibility[face] == 0) return false;
  QvGiSubEntityTraits& traits = context_->subEntityTraits();
  if (faces->colors != nullptr) traits.setColorIndex(faces->colors[face]);
  if (faces->trueColors != nullptr) traits.setTrueColor(faces->trueColors[face]);
  if (faces->layerIds != nullptr) traits.setLayer(faces->layerIds[face]);
  if (faces->selectionMarkers != nullptr) traits.setSelectionMarker(faces->selectionMarkers[face]);
  if (faces->materialIds != nullptr) traits.setMaterial(faces->materialIds[face]);
  if (faces->mappers != nullptr) traits.setMapper(&faces->mappers[face]);
  if (faces->transparencies != nullptr) traits.setTransparency(faces->transparencies[face]);
  // Runs after the face's traits are set and before the flags are read, since traitsHidden() looks
  // at the resolved traits and not at those just set.
  context_->beforeGeometry();
  return !traitsHidden();
}

// Like faceShows(), this also puts the edge's traits in force, so it has to be called right before
// the edge is sent.
bool QvGiOrthoPrismIntersector::edgeShows(const QvGiEdgeAttributes* edges, std::int32_t edge) {
  if (edges == nullptr) return true;
  if (!edges->isVisible(edge)) return false;
  if (context_ == nullptr) return true;
  QvGiSubEntityTraits& traits = context_->subEntityTraits();
  if (edges->colors != nullptr) traits.setColorIndex(edges->colors[edge]);
  if (edges->trueColors != nullptr) traits.setTrueColor(edges->trueColors[edge]);
  if (edges->layerIds != nullptr) traits.setLayer(edges->layerIds[edge]);
  if (edges->linetypeIds != nullptr) traits.setLinetype(edges->linetypeIds[edge]);
  if (edges->selectionMarkers != nullptr) traits.setSelectionMarker(edges->selectionMarkers[edge]);
  context_->beforeGeometry();
  return !traitsHidden();
}

void QvGiOrthoPrismIntersector::meshFacesOut(std::int32_t rows, std::int32_t columns,
                                             const QvGePoint3d* vertices, const QvGiFaceAttributes* faces,
                                             const QvGiVertexAttributes* vertexData) {
  for (std::int32_t i = 0; i + 1 < rows; ++i)
    for (std::int32_t j = 0; j + 1 < columns; ++j) {
      if (drawAborted()) return;
      // Each row has one quad fewer than vertices. In a mesh of 3 x 4 vertices, quad (1, 2) is
      // face 1 * 3 + 2 = 5 and its first corner is vertex 1 * 4 + 2 = 6; its triangles are {6, 7,
      // 10} and {11, 10, 7}.
      const std::int32_t face = i * (columns - 1) + j;
      if (!faceShows(faces, face)) continue;
      const QvGeVector3d* normal = faces != nullptr && faces->normals != nullptr ? &faces->normals[face] : nullptr;
      const std::int32_t at = i * columns + j;
      // The two triangles share the diagonal from (i, j + 1) to (i + 1, j) and turn alike.
      const std::int32_t first[3] = {at, at + 1, at + columns};
      const std::int32_t second[3] = {at + columns + 1, at + columns, at + 1};
      triangleOut(vertices, vertexData, first, normal);
      triangleOut(vertices, vertexData, second, normal);
    }
}

// Cuts one triangle and sends each piece as a shell of one face. The arrays behind the shell are
// reused for the next piece, so a receiver may use them only during the call.
void QvGiOrthoPrismIntersector::triangleOut(const QvGePoint3d* vertices, const QvGiVertexAttributes* vertexData,
                                            const std::int32_t* indices, const QvGeVector3d* normal) {
  const QvGePoint3d corners[3] = {vertices[indices[0]], vertices[indices[1]], vertices[indices[2]]};
  pieces_.clear();
  cut_ = prism_.clipPolygon(3, corners, pieces_) || cut_;
  std::vector<std::int32_t> faceList;
  std::vector<std::uint8_t> hidden;
  std::vector<QvGeVector3d> normals;
  std::vector<std::uint32_t> colors;
  for (const QvGiPrismClip::Polygon& piece : pieces_) {
    const std::int32_t n = std::int32_t(piece.size());
    if (n < 3) continue;
    // The count, then the piece's own vertices in order: {4, 0, 1, 2, 3} for a piece of four
    // corners.
    faceList.assign(1, n);
    for (std::int32_t k = 0; k < n; ++k) faceList.push_back(k);
    // No edge of a piece is drawn: the mesh's edges go as polylines of their own.
    hidden.assign(std::size_t(n), 0);
    QvGiEdgeAttributes edges;
    edges.visibility = hidden.data();
    QvGiFaceAttributes face;
    face.normals = normal;
    QvGiVertexAttributes pieceData;
    if (vertexData != nullptr) {
      normals.clear();
      colors.clear();
      for (const QvGePoint3d& p : piece) {
        // A piece corner that coincides, within tolerance, with a corner of the triangle takes
        // that corner's attributes as they are; only corners made by the cut are interpolated.
        const std::int32_t* corner = std::find_if(indices, indices + 3, [&](std::int32_t v) {
          return vertices[v].equalsWithin(p);
        });
        if (corner == indices + 3) {
          qvInterpolateVertexAttributes(normals, colors, *vertexData, vertices, indices, 3, p);
          continue;
        }
        // Each piece corner adds one entry to every attribute present, so the arrays stay in step
        // with the piece's vertices.
        if (vertexData->normals != nullptr) normals.push_back(vertexData->normals[*corner]);
        if (vertexData->trueColors != nullptr) colors.push_back(vertexData->trueColors[*corner]);
      }
      // The pointers are taken after the loop, because growing a vector can move its storage.
      pieceData.normals = normals.empty() ? nullptr : normals.data();
      pieceData.trueColors = colors.empty() ? nullptr : colors.data();
      pieceData.orientation = 0;
    }
    out().onShell(n, piece.data(), n + 1, faceList.data(), &edges, normal != nullptr ? &face : nullptr,
                  vertexData != nullptr ? &pieceData : nullptr);
  }
}

// With edge records every shown edge alone, per cell the edge along the row and the one down
// the column, then the last column and the last row; without them but with face records,
// every shown face as its closed outline; without either, per row its column edges and the
// row as one polyline.
void QvGiOrthoPrismIntersector::meshEdgesOut(std::int32_t rows, std::int32_t columns,
                                             const QvGePoint3d* vertices, const QvGiEdgeAttributes* edges,
                                             const QvGiFaceAttributes* faces) {
  std::vector<QvGePoint3d> line;
  const auto send = [&](std::initializer_list<std::int32_t> indices) {
    line.clear();
    for (std::int32_t v : indices) line.push_back(vertices[v]);
    // clipPolylineInto() answering false counts as a cut. The call stands first, so the line is
    // sent even when cut_ is already set.
    cut_ = !clipPolylineInto(out(), std::int32_t(line.size()), line.data(), nullptr, nullptr, -1) || cut_;
  };
  if (edges == nullptr && faces != nullptr) {
    for (std::int32_t i = 0; i + 1 < rows; ++i)
      for (std::int32_t j = 0; j + 1 < columns; ++j) {
        if (drawAborted()) return;
        // Asked again although the faces may have been filled before, because it also sets the
        // face's traits for its outline.
        if (!faceShows(faces, i * (columns - 1) + j)) continue;
        const std::int32_t at = i * columns + j;
        // The first vertex is repeated to close the outline: with three columns, the first face
        // gives {0, 1, 4, 3, 0}. An edge between two shown faces is sent once for each.
        send({at, at + 1, at + columns + 1, at + columns, at});
      }
    return;
  }
  if (edges != nullptr) {
    // Edges along the rows are numbered row by row, those down the columns after them column
    // by column.
    const std::int32_t firstDown = rows * (columns - 1);
    // In a mesh of 3 x 4 vertices, the edge along row 1 from column 2 is number 1 * 3 + 2 = 5 and
    // joins vertices 6 and 7.
    const auto along = [&](std::int32_t i, std::int32_t j) {
      if (edgeShows(edges, i * (columns - 1) + j)) send({i * columns + j, i * columns + j + 1});
    };
    // In the same mesh the row edges take numbers 0 to 8, so firstDown is 9. The edge down column
    // 2 from row 1 is 9 + 2 * 2 + 1 = 14 and joins vertices 6 and 10.
    const auto down = [&](std::int32_t i, std::int32_t j) {
      if (edgeShows(edges, firstDown + j * (rows - 1) + i)) send({i * columns + j, (i + 1) * columns + j});
    };
    for (std::int32_t i = 0; i + 1 < rows; ++i)
      for (std::int32_t j = 0; j + 1 < columns; ++j) {
        if (drawAborted()) return;
        along(i, j);
        down(i, j);
      }
    // The loop over cells reaches only the top and left edge of each, so the last column and,
    // after it, the last row are still to be drawn.
    for (std::int32_t i = 0; i + 1 < rows && !drawAborted(); ++i) down(i, columns - 1);
    for (std::int32_t j = 0; j + 1 < columns && !drawAborted(); ++j) along(rows - 1, j);
    return;
  }
  for (std::int32_t i = 0; i < rows; ++i) {
    if (drawAborted()) return;
    // The last row has no row below it, so it sends no column edges, only its own polyline.
    for (std::int32_t j = 0; j < columns && i + 1 < rows; ++j) send({i * columns + j, (i + 1) * columns + j});
    line.clear();
    for (std::int32_t j = 0; j < columns; ++j) line.push_back(vertices[i * columns + j]);
    cut_ = !clipPolylineInto(out(), columns, line.data(), nullptr, nullptr, -1) || cut_;
  }
}

void QvGiOrthoPrismIntersector::onShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                                        std::int32_t faceListLength,
                                        const std::int32_t* faceList,
                                        const QvGiEdgeAttributes* edges,
                                        const QvGiFaceAttributes* faces,
                                        const QvGiVertexAttributes* vertexData) {
  // The whole face list is checked and copied into loops before anything is sent, so a malformed
  // shell leaves no partial output.
  std::vector<FaceLoop> loops;
  for (std::int32_t i = 0; faceList != nullptr && i < faceListLength;) {
    // Widened before the sign is turned, because the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    const std::int64_t n = faceList[i] < 0 ? -std::int64_t(faceList[i]) : faceList[i];
    // The count has to fit in what follows it: in a list of 4 entries, a count of 3 at the start
    // just fits and 4 does not.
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
  // Passes the shell on exactly as it came, attributes included, for the case that the prism cuts
  // nothing.
  const auto whole = [&](QvGiConveyorGeometry& g) {
    g.onShell(vertexCount, vertices, faceListLength, faceList, edges, faces, vertexData);
  };
  if (std::any_of(loops.begin(), loops.end(), [](const FaceLoop& loop) { return loop.hole; }))
    return clipFaces(loops, whole);
  // Reached only with no negative count in the list, which the callee relies on when it uses the
  // counts as they stand.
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
  // Running numbers of the current face and of its first edge. For {3, 0, 1, 2, 4, 2, 1, 5, 6} the
  // second face starts at entry 4 with face 1 and edge 3, as the first face used edges 0 to 2.
  std::int32_t face = 0, edge = 0;
  for (std::int32_t at = 0; at < faceListLength; ++face) {
    const std::int32_t n = faceList[at];
    corners.clear();
    for (std::int32_t k = 1; k <= n; ++k) corners.push_back(vertices[faceList[at + k]]);
    // Emptied for each face, because addPieces() is given the buffer as the pieces of this face
    // alone.
    pieces_.clear();
    cut = prism_.clipPolygon(n, corners.data(), pieces_) || cut;
    // Uncut faces are added too: a later face may be cut, and then the rebuilt shell has to hold
    // them all.
    shell.addPieces(faceList + at + 1, n, face, edge, pieces_);
    edge += n;
    at += n + 1;
  }
  cut_ = cut || cut_;
  // The gathered shell is dropped when nothing was cut, and the original goes out instead.
  if (!cut) return send(out());
  shell.send(out());
}
