// The explode of a hatch: what it draws, collected as entities with the hatch's properties.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/entities/solid.h"
#include "kit/db/entities/explode_sink.h"
#include "kit/db/hatch/hatch.h"
#include "kit/gi/simplifier/geometry_simplifier.h"

// The 2D solid of three or four corners (none for another count): its normal the given one,
// else that of the corners' plane, else the fan's triangles' normals summed; its corners in
// the solid's order (0, 1, 3, 2 round the outline; a triangle repeats its last corner).
QvSmartPtr<QvDbSolid> qvSolidFromCorners(const std::vector<QvGePoint3d>& corners, const QvGeVector3d* normal);

// The explode vectorizer of a hatch: its strokes become lines as the explode vectorizer makes
// them, its shells' faces go through a simplifier that hands on faces of at most four corners
// without holes whole and tessellates the others, and each such polygon becomes a 2D solid.
class QvGiDrawObjectForExplodeHatch : public QvGiDrawObjectForExplode {
 public:
  QvGiDrawObjectForExplodeHatch() : faces_(*this) {}

  // A shell's faces broken into polygons of at most four corners.
  void onShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t faceListLength,
               const std::int32_t* faceList, const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
               const QvGiVertexAttributes* vertexData) override;
  // One polygon picked from the shell's vertices (face: the corner count, then the indices).
  void polygonOutIndexed(const std::int32_t* face, const std::int32_t* edgeIndices,
                         const QvGeVector3d* normal) override;

 private:
  class FaceTaker : public QvGiGeometrySimplifier {
   public:
    explicit FaceTaker(QvGiDrawObjectForExplodeHatch& owner) : owner_(owner) {}
    void polygonOutIndexed(const std::int32_t* face, const std::int32_t* edgeIndices,
                           const QvGeVector3d* normal) override;
    const QvGePoint3d& vertexAt(std::int32_t index) const { return vertices()[index]; }

   private:
    QvGiDrawObjectForExplodeHatch& owner_;
  };
  void solidOf(const std::int32_t* face, const QvGeVector3d* normal);

  FaceTaker faces_;
};
