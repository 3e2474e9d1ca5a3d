// The graphics system's extents accumulator: an extents accumulator that widens each
// primitive's box by half its lineweight on the view's device, turned back into drawing units
// at the primitive's reference point, so that the extents of thick lines hold their width on
// the screen. Infinite lines, rays, raster images and metafiles enter the box as they are.
// Its class registers while a graphics module runs (under the drawing kit's extents
// accumulator); it is made through its class.
#pragma once

#include "kit/gi/conveyor/ext_accum.h"

class QvGsBaseVectorizeView;

class QvGsExtAccum : public QvGiExtAccum {
  QV_RX_DECLARE_MEMBERS(QvGsExtAccum)
  // The view whose lineweights and device the widening uses (not held); none: no widening.
  void setView(const QvGsBaseVectorizeView* view) { view_ = view; }
  // The context whose effective traits give each primitive's lineweight.
  void setDrawContext(QvGiConveyorContext* context);

  void onPline(const QvGiPolyline& polyline, const QvGeTransform3d* transform, std::uint32_t firstSegment,
               std::uint32_t segmentCount) override;
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                  const QvGeVector3d* extrusion, std::int32_t baseMarker) override;
  void onPolygon(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                 const QvGeVector3d* extrusion) override;
  void onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices, const QvGiEdgeAttributes* edges,
              const QvGiFaceAttributes* faces, const QvGiVertexAttributes* vertexData) override;
  void onShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t faceListLength,
               const std::int32_t* faceList, const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
               const QvGiVertexAttributes* vertexData) override;
  void onCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second, const QvGePoint3d& third,
                       const QvGeVector3d* extrusion) override;
  void onCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                const QvGeVector3d* extrusion) override;
  void onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle, const QvGePoint3d& end, std::int32_t arcKind,
                    const QvGeVector3d* extrusion) override;
  void onArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal, const QvGeVector3d& startVector,
             double sweep, std::int32_t arcKind, const QvGeVector3d* extrusion) override;
  void onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints, std::int32_t arcKind,
                  const QvGeVector3d* extrusion) override;
  void onNurbs(const QvGeNurbCurve3d& curve) override;
  void onText(const QvGePoint3d& position, const QvGeVector3d& direction, const QvGeVector3d& up,
              const char16_t* characters, std::int32_t count, bool raw, const QvGiTextStyle* style,
              const QvGeVector3d* extrusion) override;
  void onShape(const QvGePoint3d& position, const QvGeVector3d& direction, const QvGeVector3d& up,
               std::int32_t shapeNumber, const QvGiTextStyle* style, const QvGeVector3d* extrusion) override;

 private:
  // Collects what draw adds into a box of its own, widens that by the lineweight at reference
  // and merges it into the box collected so far.
  template <class Draw>
  void widened(const QvGePoint3d& reference, Draw draw);
  // Half the device width of the current lineweight in drawing units at reference; 0 without
  // a view or for a width of at most one pixel.
  double halfWidthAt(const QvGePoint3d& reference);

  const QvGsBaseVectorizeView* view_ = nullptr;
  QvGiConveyorContext* context_ = nullptr;
  bool nested_ = false;
};

// Registers the class under the drawing kit's extents accumulator (false, nothing done, while
// that is not registered), counted like the graphics modules that ask; and unregisters it.
bool qvRegisterGsExtAccum();
void qvUnregisterGsExtAccum();
