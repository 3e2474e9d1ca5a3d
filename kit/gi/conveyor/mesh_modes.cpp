// The fill and edge decision of the stages that break meshes and shells down, and the vertex
// normals of a smooth-shaded mesh.
#include "kit/gi/conveyor/mesh_modes.h"

#include <algorithm>
#include <set>
#include <utility>

#include "kit/gi/sub_entity_traits.h"

namespace {

// The unit normal of a sum; a zero vector stays zero.
QvGeVector3d unitOrZero(const QvGeVector3d& v) {
  const double length = v.length();
  return length > 0.0 ? v / length : QvGeVector3d();
}

// Which quad rows (or columns) a vertex row (or column) k touches, of n vertex rows: the ones on
// either side, and across the seam when the mesh closes there. Each comes with whether it was
// reached across the seam.
std::vector<std::pair<std::int32_t, bool>> neighbourQuads(std::int32_t k, std::int32_t n, bool closed) {
  std::vector<std::pair<std::int32_t, bool>> quads;
  if (k - 1 >= 0) quads.emplace_back(k - 1, false);
  if (k <= n - 2) quads.emplace_back(k, false);
  if (closed && n >= 2 && k == 0) quads.emplace_back(n - 2, true);
  if (closed && n >= 2 && k == n - 1) quads.emplace_back(0, true);
  return quads;
}

}  // namespace

bool qvGiFillAndEdgeModes(std::int32_t renderMode, const QvGiSubEntityTraitsData* traits, bool& drawEdges) {
  const bool filled = traits != nullptr && traits->fillType == kQvGiFillAlways;
  if (renderMode == 0) {
    drawEdges = !filled;
    return filled;
  }
  if (renderMode < 0 || renderMode > 6) {
    drawEdges = true;
    return false;
  }
  if (traits != nullptr && (traits->auxFlags27 & 0x10) != 0) {
    drawEdges = false;
    return renderMode != 2;
  }
  switch (renderMode) {
    case 1:
      drawEdges = true;
      return false;
    case 3:
    case 4:
      drawEdges = !filled;
      return filled;
    default:  // 2, 5 and 6
      drawEdges = true;
      return filled;
  }
}

std::vector<QvGeVector3d> qvGiMeshVertexNormals(std::int32_t rows, std::int32_t columns,
                                                const QvGePoint3d* p) {
  const auto at = [&](std::int32_t i, std::int32_t j) -> const QvGePoint3d& {
    return p[std::size_t(i) * std::size_t(columns) + std::size_t(j)];
  };
  std::vector<QvGeVector3d> quads(std::size_t(std::max(rows - 1, 0)) * std::size_t(std::max(columns - 1, 0)));
  for (std::int32_t i = 0; i + 1 < rows; ++i)
    for (std::int32_t j = 0; j + 1 < columns; ++j) {
      const QvGeVector3d a = unitOrZero((at(i, j + 1) - at(i, j)).cross(at(i + 1, j) - at(i, j)));
      const QvGeVector3d b = unitOrZero((at(i + 1, j) - at(i + 1, j + 1))
                                            .cross(at(i, j + 1) - at(i + 1, j + 1)));
      quads[std::size_t(i) * std::size_t(columns - 1) + std::size_t(j)] = unitOrZero(a + b);
    }
  bool rowsClosed = columns >= 2, columnsClosed = rows >= 2;
  for (std::int32_t i = 0; i < rows && rowsClosed; ++i) rowsClosed = at(i, 0) == at(i, columns - 1);
  for (std::int32_t j = 0; j < columns && columnsClosed; ++j)
    columnsClosed = at(0, j) == at(rows - 1, j);
  std::vector<QvGeVector3d> normals(std::size_t(rows) * std::size_t(columns));
  for (std::int32_t i = 0; i < rows; ++i)
    for (std::int32_t j = 0; j < columns; ++j) {
      std::set<std::size_t> taken;
      QvGeVector3d sum;
      for (const auto& [r, acrossRows] : neighbourQuads(i, rows, columnsClosed))
        for (const auto& [c, acrossColumns] : neighbourQuads(j, columns, rowsClosed)) {
          if (acrossRows && acrossColumns) continue;  // never across both seams at once
          const std::size_t quad = std::size_t(r) * std::size_t(columns - 1) + std::size_t(c);
          if (taken.insert(quad).second) sum = sum + quads[quad];
        }
      normals[std::size_t(i) * std::size_t(columns) + std::size_t(j)] = unitOrZero(sum);
    }
  return normals;
}
