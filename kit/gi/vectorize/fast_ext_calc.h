// The fast extents calculator: measures what a drawable draws without breaking it into
// polylines. Each primitive adds the axis-aligned box of its own geometry in the model
// coordinates it was given; a pushed model transform gets a box of its own, carried into the
// box below as a whole when the transform is popped. The answer is never smaller than the true
// extents, but may be larger under rotations and shears (the box of a turned box). A drawable
// that hands over precomputed extents is stopped there.
#pragma once

#include <memory>
#include <vector>

#include "kit/ge/extents3d.h"
#include "kit/ge/transform3d.h"
#include "kit/gi/world_draw_impl.h"

// A world draw keeping its own stack of model transforms (each the composition of those below
// it) instead of a conveyor.
class QvGiTransformedWorldDraw : public QvGiWorldDrawImpl {
 public:
  QvGeTransform3d modelToWorldTransform() const override;
  // The inverse of the newest transform, computed once per transform.
  QvGeTransform3d worldToModelTransform() const override;
  void pushModelTransform(const QvGeTransform3d& matrix) override;
  void pushModelTransformByNormal(const QvGeVector3d& normal) override;
  void popModelTransform() override;

 private:
  struct Entry {
    QvGeTransform3d toWorld;
    mutable QvGeTransform3d toModel;
    mutable bool inverted = false;
  };
  std::vector<Entry> transforms_;
};

class QvGiFastExtCalc : public QvGiTransformedWorldDraw {
 public:
  // The measured box, in world coordinates; false, box untouched, while nothing is measured.
  bool extents(QvGeExtents3d& box) const;

  std::uint32_t regenerationKind() const override;
  bool isDrawAborted() const override { return extentsGiven_; }
  double deviation(std::uint32_t, const QvGePoint3d&) const override { return 0.0; }

  // A new box for what is drawn under the transform.
  void pushModelTransform(const QvGeTransform3d& matrix) override;
  // The transform's box, turned by it, joins the box below.
  void popModelTransform() override;
  void drawCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,
                         const QvGePoint3d& third) override;
  void drawCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal) override;
  void drawArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle, const QvGePoint3d& end,
                      std::int32_t arcKind) override;
  void drawArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
               const QvGeVector3d& startVector, double sweep, std::int32_t arcKind) override;
  void drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                    std::int32_t baseMarker) override;
  void drawPolygon(std::int32_t count, const QvGePoint3d* points) override;
  void drawPline(const QvGiPolyline& polyline, std::uint32_t firstSegment,
                 std::uint32_t segmentCount) override;
  void drawMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                const QvGiEdgeAttributes*, const QvGiFaceAttributes*,
                const QvGiVertexAttributes*) override;
  // Every vertex the face list names (indices outside the vertices are passed over).
  void drawShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                 std::int32_t faceListLength, const std::int32_t* faceList,
                 const QvGiEdgeAttributes*, const QvGiFaceAttributes*,
                 const QvGiVertexAttributes*) override;
  // The text's box as the drawing context measures it, placed in the text's frame.
  void drawTextStyled(const QvGePoint3d& position, const QvGeVector3d& normal,
                      const QvGeVector3d& direction, const char16_t* characters,
                      std::int32_t count, bool raw, const QvGiTextStyle& style) override;
  void drawText(const QvGePoint3d& position, const QvGeVector3d& normal,
                const QvGeVector3d& direction, double height, double widthFactor,
                double obliquingAngle, const QvString& text) override;
  void drawXline(const QvGePoint3d&, const QvGePoint3d&) override {}
  void drawRay(const QvGePoint3d&, const QvGePoint3d&) override {}
  void drawNurbs(const QvGeNurbCurve3d& curve) override;
  void drawEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints,
                    std::int32_t arcKind) override;
  // The drawable's traits and world drawing only.
  void drawDrawable(const QvGiDrawable* drawable) override;
  void pushClipBoundary(const QvGiClipBoundary&) override {}
  void popClipBoundary() override {}
  // World points: they join the base box directly.
  void drawWorldLine(const QvGePoint3d& first, const QvGePoint3d& second) override;
  void setExtents(const QvGePoint3d& minPoint, const QvGePoint3d& maxPoint) override;

 private:
  QvGeExtents3d& current() { return levels_.empty() ? base_ : levels_.back(); }
  // Adds box, and box moved along normal by the thickness when there is one.
  void addThick(QvGeExtents3d box, const QvGeVector3d& normal);
  void addPoints(std::int32_t count, const QvGePoint3d* points);

  QvGeExtents3d base_;
  std::vector<QvGeExtents3d> levels_;
  bool extentsGiven_ = false;
};
