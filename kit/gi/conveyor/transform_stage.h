// The transform stage: one 4 x 4 matrix applied to every primitive that passes. Each matrix
// is classified once: the identity takes the stage out of the chain, a pure translation routes
// the sources into a cheaper translation stage, anything else goes through the full transform,
// which keeps arcs correct under mirroring and turns circles and arcs into elliptic arcs when
// the scaling is not uniform. What the stage sends on points into its scratch storage and is
// valid only during the call.
#pragma once

#include <vector>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/gi/conveyor/conveyor_node.h"

// Adds an offset to every point it receives; vectors, radii, angles and attributes pass
// unchanged. Left out of the chain while the offset is zero.
class QvGiTranslationXform : public QvGiConveyorNodeBase, public QvGiConveyorGeometry {
 public:
  void setOffset(const QvGeVector3d& offset);
  QvGeVector3d offset() const { return offset_; }

  void onPline(const QvGiPolyline& polyline, const QvGeTransform3d* transform,
               std::uint32_t firstSegment, std::uint32_t segmentCount) override;
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                  const QvGeVector3d* extrusion, std::int32_t baseMarker) override;
  void onPolygon(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                 const QvGeVector3d* extrusion) override;
  void onXline(const QvGePoint3d& first, const QvGePoint3d& second) override;
  void onRay(const QvGePoint3d& base, const QvGePoint3d& through) override;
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
  void onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                     const QvGiRasterImage* image, const QvGePoint2d* boundary,
                     std::uint32_t boundaryCount, bool transparency, double brightness,
                     double contrast, double fade) override;
  void onMetafile(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                  const QvRxObject* metafile, bool deviceAligned, bool clippingAllowed) override;

 protected:
  QvGiConveyorGeometry* intakeGeometry() override { return enabled_ ? this : nullptr; }

 private:
  const QvGePoint3d* moved(std::int32_t count, const QvGePoint3d* points);

  bool enabled_ = false;
  QvGeVector3d offset_;
  std::vector<QvGePoint3d> points_;
};

class QvGiXform : public QvGiConveyorNodeBase, public QvGiConveyorGeometry {
 public:
  // How the stage treats its matrix.
  enum Kind : std::int32_t {
    kIdentity = 0,
    kUniform = 1,        // rotation, mirroring, uniform scaling and translation
    kOrthogonal = 2,     // perpendicular axes of different lengths
    kSkewed = 3,         // axes not mutually perpendicular
    kDegenerate = 4,     // an axis of zero length or two parallel axes
    kTranslation = 5,
  };

  QvGiXform();
  // Classifies the matrix; sources are re-pointed when the stage steps out of or into the
  // chain or the translation stage.
  void setMatrix(const QvGeTransform3d& matrix);
  const QvGeTransform3d& matrix() const { return matrix_; }
  Kind kind() const { return kind_; }

  void onPline(const QvGiPolyline& polyline, const QvGeTransform3d* transform,
               std::uint32_t firstSegment, std::uint32_t segmentCount) override;
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                  const QvGeVector3d* extrusion, std::int32_t baseMarker) override;
  void onPolygon(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                 const QvGeVector3d* extrusion) override;
  void onXline(const QvGePoint3d& first, const QvGePoint3d& second) override;
  void onRay(const QvGePoint3d& base, const QvGePoint3d& through) override;
  // Vertex and face normals in the attribute records are not carried yet: attributes pass
  // unchanged.
  void onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
              const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
              const QvGiVertexAttributes* vertexData) override;
  // Under a mirroring every loop keeps its count and first index and lists the others in
  // reverse, so that faces keep their outside.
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
  void onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                     const QvGiRasterImage* image, const QvGePoint2d* boundary,
                     std::uint32_t boundaryCount, bool transparency, double brightness,
                     double contrast, double fade) override;
  void onMetafile(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                  const QvRxObject* metafile, bool deviceAligned, bool clippingAllowed) override;

 protected:
  QvGiConveyorGeometry* intakeGeometry() override;

 private:
  QvGePoint3d point(const QvGePoint3d& p) const;
  QvGeVector3d vector(const QvGeVector3d& v) const;
  const QvGePoint3d* points(std::int32_t count, const QvGePoint3d* given);
  // The transformed extrusion (null when it is null or maps to exactly zero).
  const QvGeVector3d* extrusion(const QvGeVector3d* given);
  // The elliptic arc in scratch storage, transformed, sent on.
  void sendEllipse(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints, std::int32_t arcKind,
                   const QvGeVector3d* extrusionGiven);

  QvGeTransform3d matrix_;
  double scale_ = 1.0;
  Kind kind_ = kIdentity;
  bool mirror_ = false;
  QvGeVector3d extrusion_, normal_;
  QvGeEllipArc3d ellipse_;
  std::vector<QvGePoint3d> points_;
  std::vector<std::int32_t> faces_;
  QvGiTranslationXform translation_;
};
