// The geometry interfaces a drawable draws through: QvGiGeometry (transforms, curves,
// polylines, meshes, shells, text, nested drawables, clip boundaries), QvGiWorldGeometry
// (precomputed extents, the attribute part of a block reference) and QvGiViewportGeometry
// (eye- and device-coordinate primitives). QvGiPathNode is how the chain of nested drawables
// being drawn is read from the innermost one outward.
#pragma once

#include <cstdint>

#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/transform3d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/rx_object.h"

class QvDbStub;
class QvGeEllipArc3d;
class QvGeNurbCurve3d;
class QvGiDrawable;
class QvGiEdgeAttributes;
class QvGiFaceAttributes;
class QvGiPolyline;
class QvGiRasterImage;
class QvGiSelfGdiDrawable;
class QvGiTextStyle;
class QvGiVertexAttributes;
class QvString;
struct QvGiClipBoundary;

// Read-only view of one level of the nesting. It stands outside QvRxObject, so a node carries no
// runtime class and cannot be asked for a protocol; syncSelectionMarker hands it out as a bare
// pointer.
class QvGiPathNode {
 public:
  virtual ~QvGiPathNode() = default;
  virtual const QvGiPathNode* parent() const = 0;
  virtual QvDbStub* drawableId() const = 0;
  virtual const QvGiDrawable* drawable() const = 0;
  virtual std::int32_t selectionMarker() const = 0;
};

// Everything but syncSelectionMarker and the runtime class members is pure. An operation added or
// changed here also has to be added or changed in QV_GI_GEOMETRY_DRAWS_NOTHING: its entries are
// marked override, so a changed signature fails to compile there, and a new pure operation left
// out keeps the classes built on it abstract.
class QvGiGeometry : public QvRxObject {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  // Both matrices come back by value, so a copy kept by the caller does not follow later pushes
  // and pops.
  virtual QvGeTransform3d modelToWorldTransform() const = 0;
  virtual QvGeTransform3d worldToModelTransform() const = 0;
  // Each push needs one popModelTransform, whichever of the two push forms was used, or the matrix
  // stays in force for what is drawn next. Clip boundaries have a pop of their own.
  virtual void pushModelTransform(const QvGeTransform3d& matrix) = 0;
  // Pushes the plane-to-world matrix of the normal.
  virtual void pushModelTransformByNormal(const QvGeVector3d& normal) = 0;
  virtual void popModelTransform() = 0;
  // Three points that are not on one line fix centre, radius and plane, which is why no normal is
  // passed. In drawArc3Points the middle one also tells which of the two arcs between the ends is
  // meant.
  virtual void drawCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,
                                 const QvGePoint3d& third) = 0;
  virtual void drawCircle(const QvGePoint3d& center, double radius,
                          const QvGeVector3d& normal) = 0;
  virtual void drawArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle,
                              const QvGePoint3d& end, std::int32_t arcKind) = 0;
  // The end point is not passed: it follows from turning startVector about normal through sweep.
  // With centre (0,0,0), radius 2, normal +Z, startVector +X and a quarter turn, the arc runs from
  // (2,0,0) to (0,2,0).
  virtual void drawArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                       const QvGeVector3d& startVector, double sweep, std::int32_t arcKind) = 0;
  // baseMarker is -1 for none.
  virtual void drawPolyline(std::int32_t count, const QvGePoint3d* points,
                            const QvGeVector3d* normal = nullptr,
                            std::int32_t baseMarker = -1) = 0;
  // Takes neither normal nor marker, unlike drawPolyline, so the plane can come only from the
  // points. The pointer has no length of its own: count must not exceed the points behind it.
  virtual void drawPolygon(std::int32_t count, const QvGePoint3d* points) = 0;
  // The range is counted in segments, not vertices. An override sees 0 and 0 when the caller named
  // no range, and cannot tell that from an explicit 0 and 0.
  virtual void drawPline(const QvGiPolyline& polyline, std::uint32_t firstSegment = 0,
                         std::uint32_t segmentCount = 0) = 0;
  // No vertex count is passed: the array has to hold rows times columns points, so 3 by 4 means
  // 12. An override has to accept null for the three attribute pointers.
  virtual void drawMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                        const QvGiEdgeAttributes* edges = nullptr,
                        const QvGiFaceAttributes* faces = nullptr,
                        const QvGiVertexAttributes* vertexData = nullptr) = 0;
  // faceListLength is the number of integers in faceList, not the number of faces; where one face
  // ends and the next begins has to be encoded in that flat list.
  virtual void drawShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                         std::int32_t faceListLength, const std::int32_t* faceList,
                         const QvGiEdgeAttributes* edges = nullptr,
                         const QvGiFaceAttributes* faces = nullptr,
                         const QvGiVertexAttributes* vertexData = nullptr) = 0;
  virtual void drawTextStyled(const QvGePoint3d& position, const QvGeVector3d& normal,
                              const QvGeVector3d& direction, const char16_t* characters,
                              std::int32_t count, bool raw, const QvGiTextStyle& style) = 0;
  virtual void drawText(const QvGePoint3d& position, const QvGeVector3d& normal,
                        const QvGeVector3d& direction, double height, double widthFactor,
                        double obliquingAngle, const QvString& text) = 0;
  // The second point only gives the direction: an xline runs on past both points, while a ray
  // starts at base and runs on past through. Coinciding points give no direction.
  virtual void drawXline(const QvGePoint3d& first, const QvGePoint3d& second) = 0;
  virtual void drawRay(const QvGePoint3d& base, const QvGePoint3d& through) = 0;
  virtual void drawNurbs(const QvGeNurbCurve3d& curve) = 0;
  virtual void drawEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints = nullptr,
                            std::int32_t arcKind = 0) = 0;
  virtual void drawDrawable(const QvGiDrawable* drawable) = 0;
  virtual void pushClipBoundary(const QvGiClipBoundary& boundary) = 0;
  virtual void popClipBoundary() = 0;
  virtual void drawWorldLine(const QvGePoint3d& first, const QvGePoint3d& second) = 0;
  // Stores the current selection marker into the drawable being drawn and answers its node;
  // null outside a drawable.
  virtual const QvGiPathNode* syncSelectionMarker() { return nullptr; }
};

// An implementation has to supply setExtents, while startAttributeSection has an empty body and
// can be left alone by geometry that treats attributes like the rest.
class QvGiWorldGeometry : public QvGiGeometry {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  // The drawable's precomputed extents.
  virtual void setExtents(const QvGePoint3d& minPoint, const QvGePoint3d& maxPoint) = 0;
  // What follows is the attribute part of a block reference.
  virtual void startAttributeSection() {}
};

// Sibling of QvGiWorldGeometry, not a refinement of it, so code taking a QvGiGeometry accepts
// either. Its eye and device operations, drawSelfDrawableDc apart, are pure and are not covered by
// QV_GI_GEOMETRY_DRAWS_NOTHING.
class QvGiViewportGeometry : public QvGiGeometry {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  // Eye, device and model points share the type QvGePoint3d, so the compiler does not notice
  // points passed to the operation of another space.
  virtual void drawPolylineEye(std::int32_t count, const QvGePoint3d* points) = 0;
  virtual void drawPolygonEye(std::int32_t count, const QvGePoint3d* points) = 0;
  virtual void drawPolylineDc(std::int32_t count, const QvGePoint3d* points) = 0;
  virtual void drawPolygonDc(std::int32_t count, const QvGePoint3d* points) = 0;
  // The image fills the parallelogram that u and v span from origin: origin (10,20,0), u (100,0,0)
  // and v (0,50,0) put the far corner at (110,70,0).
  virtual void drawRasterImageDc(const QvGePoint3d& origin, const QvGeVector3d& u,
                                 const QvGeVector3d& v, const QvGiRasterImage* image,
                                 const QvGePoint2d* boundary, std::uint32_t boundaryCount,
                                 bool transparency, double brightness, double contrast,
                                 double fade) = 0;
  virtual void drawMetafileDc(const QvGePoint3d& origin, const QvGeVector3d& u,
                              const QvGeVector3d& v, const QvRxObject* metafile,
                              bool deviceAligned, bool clippingAllowed) = 0;
  // An object that paints itself, placed at origin with edges u and v: views that can give it
  // a bitmap to paint into draw it; others draw nothing.
  virtual void drawSelfDrawableDc(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&,
                                  const QvGiSelfGdiDrawable*, bool, bool) {}
};

// Declares every drawing operation of QvGiGeometry (transforms pushed and popped included) as
// doing nothing, for geometry that only listens to traits.
#define QV_GI_GEOMETRY_DRAWS_NOTHING                                                           \
  void pushModelTransform(const QvGeTransform3d&) override {}                                   \
  void pushModelTransformByNormal(const QvGeVector3d&) override {}                              \
  void popModelTransform() override {}                                                          \
  void drawCircle3Points(const QvGePoint3d&, const QvGePoint3d&, const QvGePoint3d&) override {} \
  void drawCircle(const QvGePoint3d&, double, const QvGeVector3d&) override {}                  \
  void drawArc3Points(const QvGePoint3d&, const QvGePoint3d&, const QvGePoint3d&,               \
                      std::int32_t) override {}                                                 \
  void drawArc(const QvGePoint3d&, double, const QvGeVector3d&, const QvGeVector3d&, double,     \
               std::int32_t) override {}                                                        \
  void drawPolyline(std::int32_t, const QvGePoint3d*, const QvGeVector3d*, std::int32_t) override {} \
  void drawPolygon(std::int32_t, const QvGePoint3d*) override {}                                \
  void drawPline(const QvGiPolyline&, std::uint32_t, std::uint32_t) override {}                 \
  void drawMesh(std::int32_t, std::int32_t, const QvGePoint3d*, const QvGiEdgeAttributes*,      \
                const QvGiFaceAttributes*, const QvGiVertexAttributes*) override {}             \
  void drawShell(std::int32_t, const QvGePoint3d*, std::int32_t, const std::int32_t*,           \
                 const QvGiEdgeAttributes*, const QvGiFaceAttributes*,                          \
                 const QvGiVertexAttributes*) override {}                                       \
  void drawTextStyled(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&,             \
                      const char16_t*, std::int32_t, bool, const QvGiTextStyle&) override {}   \
  void drawText(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, double, double,   \
                double, const QvString&) override {}                                            \
  void drawXline(const QvGePoint3d&, const QvGePoint3d&) override {}                            \
  void drawRay(const QvGePoint3d&, const QvGePoint3d&) override {}                              \
  void drawNurbs(const QvGeNurbCurve3d&) override {}                                            \
  void drawEllipArc(const QvGeEllipArc3d&, const QvGePoint3d*, std::int32_t) override {}        \
  void drawDrawable(const QvGiDrawable*) override {}                                            \
  void pushClipBoundary(const QvGiClipBoundary&) override {}                                    \
  void popClipBoundary() override {}                                                            \
  void drawWorldLine(const QvGePoint3d&, const QvGePoint3d&) override {}

// A geometry of the given base that draws nothing and keeps no extents: listeners that take
// only a few of the calls derive from it and override those again.
template <class Base>
class QvGiDrawsNothing : public Base {
 public:
  using Base::Base;
  // The macro leaves out modelToWorldTransform and worldToModelTransform, so a derived listener
  // still has to supply them unless Base does. The setExtents below is marked override, so Base
  // must declare it virtual with that signature: QvGiWorldGeometry does, QvGiViewportGeometry does
  // not.
  QV_GI_GEOMETRY_DRAWS_NOTHING
  void setExtents(const QvGePoint3d&, const QvGePoint3d&) override {}
};
