// The extents accumulator: the stage that ends a chain by growing one box over everything it
// receives, in the coordinates it arrives in. Curves count by their exact boxes, shells by the
// vertices their outer loops use (and vertex 0), extrusions by the box moved along them;
// lightweight polylines by their segments' centre lines (their widths are not counted).
// Text and shapes count by the box their drawing context measures (without a context, the box
// their direction and up vectors span), placed along those vectors; a text whose font is not
// a shape font by its whole cell (start to end, underline to overline). Points that are not finite
// are left out, so no NaN or infinity reaches the box. Nothing is passed on.
#pragma once

#include <cmath>

#include "kit/ge/extents3d.h"
#include "kit/gi/conveyor/conveyor_node.h"

class QvGiConveyorContext;

// The box of the finite ones among count points, each taken through map first (a callable from
// a point to a point): how the accumulator boxes what it receives, for callers that map points
// on their way to a box without a stage between.
template <class Map>
QvGeExtents3d qvFinitePointsBox(std::int32_t count, const QvGePoint3d* points, const Map& map) {
  QvGeExtents3d box;
  for (std::int32_t i = 0; points != nullptr && i < count; ++i) {
    const QvGePoint3d p = map(points[i]);
    if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) box.addPoint(p);
  }
  return box;
}

class QvGiExtAccum : public QvGiConveyorNodeImpl, public QvGiEmptyGeometry {
  QV_RX_DECLARE_MEMBERS(QvGiExtAccum)
  QvGiConveyorGeometry& geometry() { return *this; }
  // False (nothing written) while the box is empty.
  bool extents(QvGeExtents3d& box) const;
  // Replaces the box (an empty one resets the accumulator).
  void setExtents(const QvGeExtents3d& box) { box_ = box; }
  // Adds the box's corners.
  void addExtents(const QvGeExtents3d& box);
  // The chord tolerance NURBS curves are sampled to (0: the curve's own default).
  void setDeviation(double deviation) { deviation_ = deviation; }
  // The vectorizer whose drawing context measures text and shapes (null: none).
  void setDrawContext(QvGiConveyorContext* context) { context_ = context; }

  void onPline(const QvGiPolyline& polyline, const QvGeTransform3d* transform,
               std::uint32_t firstSegment, std::uint32_t segmentCount) override;
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                  const QvGeVector3d* extrusion, std::int32_t baseMarker) override;
  void onPolygon(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                 const QvGeVector3d* extrusion) override;
  void onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
              const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
              const QvGiVertexAttributes* vertexData) override;
  void onShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t faceListLength,
               const std::int32_t* faceList, const QvGiEdgeAttributes* edges,
               const QvGiFaceAttributes* faces, const QvGiVertexAttributes* vertexData) override;
  void onCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,
                       const QvGePoint3d& third, const QvGeVector3d* extrusion) override;
  void onCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                const QvGeVector3d* extrusion) override;
  void onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle, const QvGePoint3d& end,
                    std::int32_t arcKind, const QvGeVector3d* extrusion) override;
  void onArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
             const QvGeVector3d& startVector, double sweep, std::int32_t arcKind,
             const QvGeVector3d* extrusion) override;
  void onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints, std::int32_t arcKind,
                  const QvGeVector3d* extrusion) override;
  void onNurbs(const QvGeNurbCurve3d& curve) override;
  void onText(const QvGePoint3d& position, const QvGeVector3d& direction, const QvGeVector3d& up,
              const char16_t* characters, std::int32_t count, bool raw,
              const QvGiTextStyle* style, const QvGeVector3d* extrusion) override;
  void onShape(const QvGePoint3d& position, const QvGeVector3d& direction,
               const QvGeVector3d& up, std::int32_t shapeNumber, const QvGiTextStyle* style,
               const QvGeVector3d* extrusion) override;

 protected:
  QvGiConveyorGeometry* intakeGeometry() override { return this; }

 private:
  // Adds the part's box and, with an extrusion, that box moved along it.
  void addPart(const QvGeExtents3d& part, const QvGeVector3d* extrusion);
  static void widenToCell(const QvGiTextStyle& style, const QvGePoint3d& end, QvGePoint3d& low,
                          QvGePoint3d& high);
  // Adds the box low..high of text coordinates (x along direction, y along up), taken with
  // the extrusion, placed at position; nothing for an empty box.
  void addTextBox(QvGePoint3d low, QvGePoint3d high, const QvGePoint3d& position,
                  const QvGeVector3d& direction, const QvGeVector3d& up,
                  const QvGeVector3d* extrusion);

  QvGeExtents3d box_;
  double deviation_ = 0.0;
  QvGiConveyorContext* context_ = nullptr;
};
