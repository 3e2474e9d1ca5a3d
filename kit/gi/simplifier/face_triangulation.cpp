/*
 * Turns a face record into triangles of vertex indices. The normal of a loop comes from summing
 * its fan's cross products; the triangulation uses a normal to flatten the loops to 2D, chains
 * them as contours and lets the tessellator cut them. The tessellator works on running entry
 * numbers, and a side table leads from those back to the caller's indices.
 */
#include "kit/gi/simplifier/face_triangulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/ge/counted_chain.h"
#include "kit/ge/point2d.h"
#include "kit/ge/polygon_tessellator.h"
#include "kit/ge/transform3d.h"

QvGeVector3d qvGiFaceNormal(const QvGePoint3d* vertices, std::int32_t count,
                            const std::int32_t* loop) {
  QvGeVector3d first, second;
  const QvGePoint3d& origin = vertices[loop[0]];
  for (std::int32_t k = 0; k + 2 < count; ++k) {
    // The later vertex comes first in the product, so a loop that runs counterclockwise seen from
    // +z gets a normal along -z: (1,1) x (1,0) is -1.
    const QvGeVector3d v =
        (vertices[loop[k + 2]] - origin).cross(vertices[loop[k + 1]] - origin);
    // At a reflex corner a fan triangle can face the other way; a separate sum keeps it from
    // cancelling the rest. While first is still zero the dot product is 0, so the first triangle
    // with area decides which side first stands for.
    QvGeVector3d& sum = v.dot(first) >= 0.0 ? first : second;
    sum = sum + v;
  }
  QvGeVector3d& chosen = first.isZeroWithin(qvGeZeroTolerance) ? second : first;
  chosen.normalizeReturningLength();
  return chosen;
}

// The loops projected into the plane, one point per record entry, tessellated as the outer
// loop and its holes; the fan triangles' entries map back to the record's indices.
std::vector<std::array<std::int32_t, 3>> qvGiTriangulateFace(const QvGePoint3d* vertices,
                                                             std::int32_t recordLength,
                                                             const std::int32_t* record,
                                                             const QvGeVector3d& normal) {
  const QvGeTransform3d toPlane = QvGeTransform3d::worldToPlane(normal);
  // The record's length is an upper bound, since the counts take entries too. Contours are given
  // this array's address before its points are written, so it must not be resized afterwards.
  std::vector<QvGePoint2d> projected(std::size_t(std::max(recordLength, 0)));
  std::vector<std::int32_t> indexOf(projected.size());
  QvGeTess::ContourPtr first;
  QvGeTess::Contour* last = nullptr;
  std::int32_t entry = 0;
  // Each step skips a count and its indices: 4,0,1,2,3,-3,4,5,6 has loops at 0 and 5 and ends at
  // 9. The sign is dropped, so it is the position that makes the first loop the outer one.
  for (std::int32_t at = 0; at < recordLength; at += std::abs(record[at]) + 1) {
    QvGeTess::ContourPtr loop = QvGeTess::Contour::create(projected.data(), true);
    for (std::int32_t k = 1; k <= std::abs(record[at]); ++k, ++entry) {
      const std::int32_t index = record[at + k];
      const QvGePoint3d p = QvGePoint3d(vertices[index]).applyTransform(toPlane);
      projected[std::size_t(entry)] = {p.x, p.y};
      // Entries run on across the loops: in that record entry 4 is the hole's first point and maps
      // to vertex 4.
      indexOf[std::size_t(entry)] = index;
      loop->newVertex(entry, 0);
    }
    last = last == nullptr ? (first = loop).get() : qvChainInsertAfter(last, loop.get()).get();
  }
  std::vector<std::array<std::int32_t, 3>> triangles;
  if (!first) return triangles;
  const QvGeTess::ContourPtr pieces = first->tessellate(0, -1.0);
  for (const std::array<std::int32_t, 3>& t : QvGeTess::fanTriangles(pieces.get()))
    triangles.push_back({indexOf[std::size_t(t[0])], indexOf[std::size_t(t[1])],
                         indexOf[std::size_t(t[2])]});
  return triangles;
}
