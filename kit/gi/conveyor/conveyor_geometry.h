// QvGiConveyorGeometry: the seventeen primitive operations every stage of the conveyor
// receives and hands on, and QvGiEmptyGeometry, which swallows them all. Optional arguments
// are pointers that may be null; an arc kind is 0 for an open arc and anything else for an arc
// closed as a sector or a chord; a face list is a run of loops, each a vertex count (negative
// for a hole) and that many vertex indices.
#pragma once

#include <cstdint>

#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/transform3d.h"
#include "kit/ge/vector3d.h"

// Declarations are enough here because these types are passed by pointer or reference. A stage
// that looks inside one has to include its definition itself.
class QvGeEllipArc3d;
class QvGeNurbCurve3d;
class QvGiEdgeAttributes;
class QvGiFaceAttributes;
class QvGiPolyline;
class QvGiRasterImage;
class QvGiTextStyle;
class QvGiVertexAttributes;
class QvRxObject;

// A new operation has to be added in three places: here, in the override macro and in
// QvGiEmptyGeometry. If it is pure and one of the other two lacks it, the classes relying on that
// one become abstract. Pointer arguments are to be read during the call: QvGiClippedShell::send,
// for one, passes records that live on its stack, so a receiver that keeps data must copy it.
class QvGiConveyorGeometry {
 public:
  // Outputs hold their sink as a plain pointer and do not delete it, so a geometry must outlive
  // every output that still points at it, or those outputs must be re-pointed first.
  virtual ~QvGiConveyorGeometry() = default;

  // The polyline arrives as one object with a segment range beside it, so a part of it can be
  // drawn without building a shorter copy. A null transform means that none is given.
  virtual void onPline(const QvGiPolyline& polyline, const QvGeTransform3d* transform,
                       std::uint32_t firstSegment, std::uint32_t segmentCount) = 0;
  // baseMarker is -1 when the polyline carries no selection marker.
  virtual void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                          const QvGeVector3d* extrusion, std::int32_t baseMarker) = 0;
  // Takes the same points, normal and extrusion as onPolyline but no marker, so a stage that turns
  // a polygon into a polyline has to supply the marker itself, -1 for none.
  virtual void onPolygon(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                         const QvGeVector3d* extrusion) = 0;
  // Endless in both directions: the two points only fix the line and are not its ends. They must
  // differ, since equal points give no direction.
  virtual void onXline(const QvGePoint3d& first, const QvGePoint3d& second) = 0;
  // Has the same arguments as onXline but is endless one way only: it starts at base and runs
  // through the second point. Swapping the points gives a different ray.
  virtual void onRay(const QvGePoint3d& base, const QvGePoint3d& through) = 0;
  // No vertex count is passed, so the size of the array has to follow from the grid: 3 rows of 4
  // columns take 12 vertices.
  virtual void onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                      const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                      const QvGiVertexAttributes* vertexData) = 0;
  // faceListLength counts the integers of the list, not the faces. A square and a triangle, 4, 0,
  // 1, 2, 3, 3, 0, 1, 4, have length 9 and make two faces. Edge attributes go by the sides in list
  // order, 0 to 3 for the square and 4 to 6 for the triangle, so a side shared by both has two
  // entries. To step over a loop, move on by the absolute value of its count plus one, because a
  // hole's count is negative.
  virtual void onShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                       std::int32_t faceListLength, const std::int32_t* faceList,
                       const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                       const QvGiVertexAttributes* vertexData) = 0;
  // No normal is passed because the three points fix the plane as well as the centre and radius.
  // Points on one line fix neither.
  virtual void onCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,
                               const QvGePoint3d& third, const QvGeVector3d* extrusion) = 0;
  // Centre and radius leave the plane open, so the normal is required here and comes by reference,
  // while the extrusion stays optional.
  virtual void onCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                        const QvGeVector3d* extrusion) = 0;
  // The middle point decides which way round the arc goes. From (1,0,0) to (-1,0,0), a middle of
  // (0,1,0) gives the upper half of the unit circle and (0,-1,0) the lower half.
  virtual void onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle,
                            const QvGePoint3d& end, std::int32_t arcKind,
                            const QvGeVector3d* extrusion) = 0;
  // The arc starts from the centre along startVector and turns about the normal by sweep. With
  // centre (0,0,0), radius 2, normal (0,0,1), startVector (1,0,0) and a quarter turn, it runs from
  // (2,0,0) to (0,2,0). Reversing the normal without changing the sweep turns it the other way.
  virtual void onArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                     const QvGeVector3d& startVector, double sweep, std::int32_t arcKind,
                     const QvGeVector3d* extrusion) = 0;
  // endPoints, when given, are two points that stand for the arc's own ends.
  virtual void onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints,
                          std::int32_t arcKind, const QvGeVector3d* extrusion) = 0;
  // Carries neither normal nor extrusion, so a stage that hands out an extrusion of its own has no
  // place for it here, just as with onXline and onRay.
  virtual void onNurbs(const QvGeNurbCurve3d& curve) = 0;
  // The lengths of direction and up carry the text's width and height.
  virtual void onText(const QvGePoint3d& position, const QvGeVector3d& direction,
                      const QvGeVector3d& up, const char16_t* characters, std::int32_t count,
                      bool raw, const QvGiTextStyle* style, const QvGeVector3d* extrusion) = 0;
  // Placed like a text, but one shape number stands in for the run of characters, so there is no
  // count and no raw flag.
  virtual void onShape(const QvGePoint3d& position, const QvGeVector3d& direction,
                       const QvGeVector3d& up, std::int32_t shapeNumber,
                       const QvGiTextStyle* style, const QvGeVector3d* extrusion) = 0;
  // The boundary is a run of boundaryCount two-dimensional points, apart from the placement in
  // space that origin, u and v give. A stage that moves the image has to change those three
  // together. The transparency flag and the three adjustments come with the call and not through
  // the image pointer, so a stage has to hand them on too.
  virtual void onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u,
                             const QvGeVector3d& v, const QvGiRasterImage* image,
                             const QvGePoint2d* boundary, std::uint32_t boundaryCount,
                             bool transparency, double brightness, double contrast,
                             double fade) = 0;
  // The metafile comes as a plain QvRxObject, so a receiver has to find out its actual class
  // before using it. There is no boundary as there is for a raster image, only the clippingAllowed
  // flag.
  virtual void onMetafile(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                          const QvRxObject* metafile, bool deviceAligned, bool clippingAllowed) = 0;
  // A query no stage answers: 0 whatever it is asked.
  virtual std::int32_t optionalQuery17(std::int32_t, std::int32_t, std::int32_t, std::int32_t) { return 0; }
};

// Declares the seventeen operations as overrides, for a stage that does its own work on every
// primitive.
#define QV_GI_CONVEYOR_GEOMETRY_OVERRIDES                                                        \
  void onPline(const QvGiPolyline& polyline, const QvGeTransform3d* transform,                   \
               std::uint32_t firstSegment, std::uint32_t segmentCount) override;                \
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,     \
                  const QvGeVector3d* extrusion, std::int32_t baseMarker) override;             \
  void onPolygon(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,      \
                 const QvGeVector3d* extrusion) override;                                       \
  void onXline(const QvGePoint3d& first, const QvGePoint3d& second) override;                    \
  void onRay(const QvGePoint3d& base, const QvGePoint3d& through) override;                      \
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
                  const QvGeVector3d* extrusion) override;                                       \
  void onNurbs(const QvGeNurbCurve3d& curve) override;                                           \
  void onText(const QvGePoint3d& position, const QvGeVector3d& direction, const QvGeVector3d& up, \
              const char16_t* characters, std::int32_t count, bool raw,                          \
              const QvGiTextStyle* style, const QvGeVector3d* extrusion) override;               \
  void onShape(const QvGePoint3d& position, const QvGeVector3d& direction,                      \
               const QvGeVector3d& up, std::int32_t shapeNumber, const QvGiTextStyle* style,     \
               const QvGeVector3d* extrusion) override;                                          \
  void onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,    \
                     const QvGiRasterImage* image, const QvGePoint2d* boundary,                  \
                     std::uint32_t boundaryCount, bool transparency, double brightness,          \
                     double contrast, double fade) override;                                     \
  void onMetafile(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,       \
                  const QvRxObject* metafile, bool deviceAligned, bool clippingAllowed) override

// Every operation does nothing.
class QvGiEmptyGeometry : public QvGiConveyorGeometry {
 public:
  // The parameters have no names because the bodies read none of them, so null pointers and zero
  // counts make no difference here.
  void onPline(const QvGiPolyline&, const QvGeTransform3d*, std::uint32_t, std::uint32_t) override {}
  void onPolyline(std::int32_t, const QvGePoint3d*, const QvGeVector3d*, const QvGeVector3d*,
                  std::int32_t) override {}
  void onPolygon(std::int32_t, const QvGePoint3d*, const QvGeVector3d*,
                 const QvGeVector3d*) override {}
  void onXline(const QvGePoint3d&, const QvGePoint3d&) override {}
  void onRay(const QvGePoint3d&, const QvGePoint3d&) override {}
  void onMesh(std::int32_t, std::int32_t, const QvGePoint3d*, const QvGiEdgeAttributes*,
              const QvGiFaceAttributes*, const QvGiVertexAttributes*) override {}
  // The arrays of a shell are not walked, so a malformed face list goes unnoticed while a chain
  // still ends here.
  void onShell(std::int32_t, const QvGePoint3d*, std::int32_t, const std::int32_t*,
               const QvGiEdgeAttributes*, const QvGiFaceAttributes*,
               const QvGiVertexAttributes*) override {}
  void onCircle3Points(const QvGePoint3d&, const QvGePoint3d&, const QvGePoint3d&,
                       const QvGeVector3d*) override {}
  void onCircle(const QvGePoint3d&, double, const QvGeVector3d&, const QvGeVector3d*) override {}
  void onArc3Points(const QvGePoint3d&, const QvGePoint3d&, const QvGePoint3d&, std::int32_t,
                    const QvGeVector3d*) override {}
  void onArc(const QvGePoint3d&, double, const QvGeVector3d&, const QvGeVector3d&, double,
             std::int32_t, const QvGeVector3d*) override {}
  void onEllipArc(const QvGeEllipArc3d&, const QvGePoint3d*, std::int32_t,
                  const QvGeVector3d*) override {}
  void onNurbs(const QvGeNurbCurve3d&) override {}
  // A class that derives from this one and overrides a few operations swallows the others; it does
  // not pass them on. A stage in the middle of a chain has to forward them itself.
  void onText(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, const char16_t*,
              std::int32_t, bool, const QvGiTextStyle*, const QvGeVector3d*) override {}
  void onShape(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, std::int32_t,
               const QvGiTextStyle*, const QvGeVector3d*) override {}
  void onRasterImage(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&,
                     const QvGiRasterImage*, const QvGePoint2d*, std::uint32_t, bool, double,
                     double, double) override {}
  // With this the last pure operation has a body and the class can be instantiated. It holds no
  // state, which lets one shared object serve every unjoined output; optionalQuery17 keeps its
  // inherited answer of 0.
  void onMetafile(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&,
                  const QvRxObject*, bool, bool) override {}
};

// The process-wide empty sink: where every entry point, connector and detached source
// delivers until it is joined. It lives for the whole process.
QvGiConveyorGeometry* qvGiEmptySink();
