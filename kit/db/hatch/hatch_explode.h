// The explode of a hatch: what it draws, collected as entities with the hatch's properties.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/entities/solid.h"
#include "kit/db/hatch/hatch.h"
#include "kit/gi/simplifier/geometry_simplifier.h"
#include "kit/gi/world_draw_impl.h"

// The 2D solid of three or four corners (none for another count): its normal the given one,
// else that of the corners' plane, else the fan's triangles' normals summed; its corners in
// the solid's order (0, 1, 3, 2 round the outline; a triangle repeats its last corner).
QvSmartPtr<QvDbSolid> qvSolidFromCorners(const std::vector<QvGePoint3d>& corners, const QvGeVector3d* normal);

// Collects one explode: every stroke (a polyline) becomes lines, every shell's faces go through
// a simplifier that hands on faces of at most four corners without holes whole and tessellates
// the others, and each such polygon becomes a 2D solid.
class QvGiDrawObjectForExplodeHatch : public QvGiDrawsNothing<QvGiWorldDrawImpl> {
 public:
  QvGiDrawObjectForExplodeHatch(const QvDbHatch& hatch, QvArray<QvRxObjectPtr>& pieces);

  std::uint32_t regenerationKind() const override { return kQvGiRegenExplode; }
  bool isDrawAborted() const override { return false; }
  double deviation(std::uint32_t, const QvGePoint3d&) const override { return 0.0; }
  QvGeTransform3d modelToWorldTransform() const override { return {}; }
  QvGeTransform3d worldToModelTransform() const override { return {}; }

  void drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                    std::int32_t marker) override;
  void drawShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t length,
                 const std::int32_t* faces, const QvGiEdgeAttributes* edges,
                 const QvGiFaceAttributes* faceAttributes, const QvGiVertexAttributes* vertexAttributes) override;

  // A shell's faces broken into polygons of at most four corners.
  void onShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t length,
               const std::int32_t* faces);
  // One polygon picked from the shell's vertices (face: the corner count, then the indices).
  void polygonOutIndexed(const std::int32_t* face, const QvGeVector3d* normal);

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

  const QvDbHatch& hatch_;
  QvArray<QvRxObjectPtr>& pieces_;
  FaceTaker faces_;
};
