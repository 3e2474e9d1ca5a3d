// What the stages that carry every primitive through one 4 x 4 matrix share (the transform
// stage, the projectors): the matrix, the mapping of points, vectors and extrusions, and the
// primitives that pass with nothing more than their points and vectors mapped (xlines, rays,
// NURBS curves, text, shapes, raster images and metafiles), and the sending of an elliptic arc
// through the matrix. A derived stage handles the others
// (QV_GI_POINT_MAPPING_STAGE_OVERRIDES).
#pragma once

#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/gi/conveyor/conveyor_node.h"

class QvGiPointMappingStage : public QvGiConveyorNodeImpl, public QvGiConveyorGeometry {
 public:
  void onXline(const QvGePoint3d& first, const QvGePoint3d& second) override;
  void onRay(const QvGePoint3d& base, const QvGePoint3d& through) override;
  void onNurbs(const QvGeNurbCurve3d& curve) override;
  void onText(const QvGePoint3d& position, const QvGeVector3d& direction, const QvGeVector3d& up,
              const char16_t* characters, std::int32_t count, bool raw, const QvGiTextStyle* style,
              const QvGeVector3d* extrusion) override;
  void onShape(const QvGePoint3d& position, const QvGeVector3d& direction, const QvGeVector3d& up,
               std::int32_t shapeNumber, const QvGiTextStyle* style, const QvGeVector3d* extrusion) override;
  void onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                     const QvGiRasterImage* image, const QvGePoint2d* boundary, std::uint32_t boundaryCount,
                     bool transparency, double brightness, double contrast, double fade) override;
  void onMetafile(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                  const QvRxObject* metafile, bool deviceAligned, bool clippingAllowed) override;

 protected:
  QvGePoint3d point(const QvGePoint3d& p) const;
  QvGeVector3d vector(const QvGeVector3d& v) const;
  // The mapped extrusion (null when none was given or it maps to exactly zero).
  const QvGeVector3d* extrusion(const QvGeVector3d* given);
  // The elliptic arc in scratch storage, mapped, sent on with endPoints (already mapped, or
  // null) and its mapped extrusion.
  void sendEllipse(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints, std::int32_t arcKind,
                   const QvGeVector3d* extrusionGiven);

  QvGeTransform3d matrix_;
  QvGeEllipArc3d ellipse_;

 private:
  QvGeVector3d extrusion_;
};

// The primitives a point-mapping stage maps in its own way.
#define QV_GI_POINT_MAPPING_STAGE_OVERRIDES                                                      \
  void onPline(const QvGiPolyline& polyline, const QvGeTransform3d* transform,                   \
               std::uint32_t firstSegment, std::uint32_t segmentCount) override;                \
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,     \
                  const QvGeVector3d* extrusion, std::int32_t baseMarker) override;             \
  void onPolygon(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,      \
                 const QvGeVector3d* extrusion) override;                                       \
  void onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,              \
              const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,                  \
              const QvGiVertexAttributes* vertexData) override;                                  \
  void onShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t faceListLength, \
               const std::int32_t* faceList, const QvGiEdgeAttributes* edges,                    \
               const QvGiFaceAttributes* faces, const QvGiVertexAttributes* vertexData) override; \
  void onCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,                      \
                       const QvGePoint3d& third, const QvGeVector3d* extrusion) override;       \
  void onCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,            \
                const QvGeVector3d* extrusion) override;                                        \
  void onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle, const QvGePoint3d& end, \
                    std::int32_t arcKind, const QvGeVector3d* extrusion) override;              \
  void onArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,               \
             const QvGeVector3d& startVector, double sweep, std::int32_t arcKind,                \
             const QvGeVector3d* extrusion) override;                                            \
  void onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints, std::int32_t arcKind, \
                  const QvGeVector3d* extrusion) override
