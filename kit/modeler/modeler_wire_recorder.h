// A world draw that hands everything on to another draw and keeps a copy of the circles, arcs
// and polylines as the wires a modeler entity stores beside its body, so that later draws can
// replay them without the renderer. It lives on the stack for one draw and owns nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/ge/curve3d.h"
#include "kit/gi/geometry.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/modeler/modeler_wire.h"

// The points of a circle kept as a wire: the circle's points at -pi, -pi/3 and pi/3, kind 2.
void qvRecordCircleWire(QvDbModelerWire& wire, const QvGePoint3d& center, double radius, const QvGeVector3d& normal);
// The points of an arc kept as a wire: its start, middle and end, kind 3 (the arc kind is not
// kept: a replay draws an open arc).
void qvRecordArcWire(QvDbModelerWire& wire, const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                     const QvGeVector3d& startVector, double sweep);

// Draws a list of stored wires into draw: each with its colour and selection marker, through its
// own frame when it has one; kind 4 wires take their curve from curves (the edge curves of the
// edges body; an index outside draws nothing). The traits' true colour is restored afterwards.
void qvDrawStoredWires(QvGiCommonDraw& draw, const std::vector<QvDbModelerWire>& wires,
                       const std::vector<std::shared_ptr<QvGeCurve3d>>& curves);

class QvModelerWiresWorldDraw : public QvGiWorldDraw, public QvGiWorldGeometry, public QvGiSubEntityTraits {
 public:
  // Forwards to draw (not owned) and appends what it records to wires.
  QvModelerWiresWorldDraw(QvGiWorldDraw& draw, std::vector<QvDbModelerWire>& wires);
  // The same over a viewport draw: what is drawn goes on into its viewport geometry (the
  // silhouettes of a view are recorded this way).
  QvModelerWiresWorldDraw(QvGiViewportDraw& draw, std::vector<QvDbModelerWire>& wires);
  QvModelerWiresWorldDraw(const QvModelerWiresWorldDraw&) = delete;
  QvModelerWiresWorldDraw& operator=(const QvModelerWiresWorldDraw&) = delete;

  QvRxObject* queryProtocol(const QvRxClass* cls) const override;
  QvRxClass* runtimeClass() const override { return QvGiWorldDraw::staticClass(); }
  void addReference() override {}
  void releaseReference() override {}
  long referenceCount() const override { return 1; }

  // The draw context.
  std::uint32_t regenerationKind() const override { return draw_.regenerationKind(); }
  bool isDrawAborted() const override { return draw_.isDrawAborted(); }
  QvGiSubEntityTraits& subEntityTraits() override { return *this; }
  QvGiGeometry& primitiveSink() override { return static_cast<QvGiWorldGeometry&>(*this); }
  bool queryFlag15() const override { return draw_.queryFlag15(); }
  double deviation(std::uint32_t kind, const QvGePoint3d& point) const override { return draw_.deviation(kind, point); }
  std::int32_t isolinesCount() const override { return draw_.isolinesCount(); }
  QvGiContext* context() const override { return draw_.context(); }
  QvGiWorldGeometry& geometry() override { return *this; }

  // The traits: all forwarded; the selection marker is remembered for the wires.
  void setColorIndex(std::uint16_t index) override { traits_.setColorIndex(index); }
  void setTrueColor(const std::uint32_t& color) override { traits_.setTrueColor(color); }
  void setLayer(QvDbStub* layer) override { traits_.setLayer(layer); }
  void setLinetype(QvDbStub* linetype) override { traits_.setLinetype(linetype); }
  void setSelectionMarker(std::int32_t marker) override {
    marker_ = marker;
    traits_.setSelectionMarker(marker);
  }
  void setFillType(std::uint32_t fillType) override { traits_.setFillType(fillType); }
  void setFillPlane(const QvGeVector3d* normal) override { traits_.setFillPlane(normal); }
  void setLineweight(std::int32_t lineweight) override { traits_.setLineweight(lineweight); }
  void setLinetypeScale(double scale) override { traits_.setLinetypeScale(scale); }
  void setLinetypeScaleToFit(bool fit) override { traits_.setLinetypeScaleToFit(fit); }
  void setThickness(double thickness) override { traits_.setThickness(thickness); }
  void setPlotStyleName(std::uint32_t kind, QvDbStub* id) override { traits_.setPlotStyleName(kind, id); }
  void setMaterial(QvDbStub* material) override { traits_.setMaterial(material); }
  void setMapper(const QvGiMappingSettings* mapper) override { traits_.setMapper(mapper); }
  void setVisualStyle(QvDbStub* style) override { traits_.setVisualStyle(style); }
  void setTransparency(const std::uint32_t& value) override { traits_.setTransparency(value); }
  void setAuxFlags27(std::uint32_t value) override { traits_.setAuxFlags27(value); }
  void setAuxSwitch28(bool value) override { traits_.setAuxSwitch28(value); }
  void setAuxMode29(std::uint32_t value) override { traits_.setAuxMode29(value); }
  void setAuxSwitch30(bool value) override { traits_.setAuxSwitch30(value); }
  std::uint16_t colorIndex() const override { return traits_.colorIndex(); }
  std::uint32_t trueColor() const override { return traits_.trueColor(); }
  QvDbStub* layer() const override { return traits_.layer(); }
  QvDbStub* linetype() const override { return traits_.linetype(); }
  std::uint32_t fillType() const override { return traits_.fillType(); }
  bool fillPlane(QvGeVector3d& normal) const override { return traits_.fillPlane(normal); }
  std::int32_t lineweight() const override { return traits_.lineweight(); }
  double linetypeScale() const override { return traits_.linetypeScale(); }
  double thickness() const override { return traits_.thickness(); }
  std::uint32_t plotStyleNameKind() const override { return traits_.plotStyleNameKind(); }
  QvDbStub* plotStyleNameId() const override { return traits_.plotStyleNameId(); }
  QvDbStub* material() const override { return traits_.material(); }
  const QvGiMappingSettings* mapper() const override { return traits_.mapper(); }
  QvDbStub* visualStyle() const override { return traits_.visualStyle(); }
  std::uint32_t transparency() const override { return traits_.transparency(); }
  std::uint32_t auxFlags27() const override { return traits_.auxFlags27(); }
  bool auxSwitch28() const override { return traits_.auxSwitch28(); }
  std::uint32_t auxMode29() const override { return traits_.auxMode29(); }
  bool auxSwitch30() const override { return traits_.auxSwitch30(); }

  // The geometry: circles, arcs and polylines recorded, then everything forwarded (a
  // lightweight polyline neither).
  QvGeTransform3d modelToWorldTransform() const override { return geometry_.modelToWorldTransform(); }
  QvGeTransform3d worldToModelTransform() const override { return geometry_.worldToModelTransform(); }
  void pushModelTransform(const QvGeTransform3d& matrix) override { geometry_.pushModelTransform(matrix); }
  void pushModelTransformByNormal(const QvGeVector3d& normal) override { geometry_.pushModelTransformByNormal(normal); }
  void popModelTransform() override { geometry_.popModelTransform(); }
  void drawCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second, const QvGePoint3d& third) override;
  void drawCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal) override;
  void drawArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle, const QvGePoint3d& end,
                      std::int32_t arcKind) override;
  void drawArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal, const QvGeVector3d& startVector,
               double sweep, std::int32_t arcKind) override;
  void drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                    std::int32_t baseMarker) override;
  void drawPolygon(std::int32_t count, const QvGePoint3d* points) override { geometry_.drawPolygon(count, points); }
  void drawPline(const QvGiPolyline&, std::uint32_t, std::uint32_t) override {}
  void drawMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices, const QvGiEdgeAttributes* edges,
                const QvGiFaceAttributes* faces, const QvGiVertexAttributes* vertexData) override {
    geometry_.drawMesh(rows, columns, vertices, edges, faces, vertexData);
  }
  void drawShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t faceListLength,
                 const std::int32_t* faceList, const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                 const QvGiVertexAttributes* vertexData) override {
    geometry_.drawShell(vertexCount, vertices, faceListLength, faceList, edges, faces, vertexData);
  }
  void drawTextStyled(const QvGePoint3d& position, const QvGeVector3d& normal, const QvGeVector3d& direction,
                      const char16_t* characters, std::int32_t count, bool raw, const QvGiTextStyle& style) override {
    geometry_.drawTextStyled(position, normal, direction, characters, count, raw, style);
  }
  void drawText(const QvGePoint3d& position, const QvGeVector3d& normal, const QvGeVector3d& direction, double height,
                double widthFactor, double obliquingAngle, const QvString& text) override {
    geometry_.drawText(position, normal, direction, height, widthFactor, obliquingAngle, text);
  }
  void drawXline(const QvGePoint3d& first, const QvGePoint3d& second) override { geometry_.drawXline(first, second); }
  void drawRay(const QvGePoint3d& base, const QvGePoint3d& through) override { geometry_.drawRay(base, through); }
  void drawNurbs(const QvGeNurbCurve3d& curve) override { geometry_.drawNurbs(curve); }
  void drawEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints, std::int32_t arcKind) override {
    geometry_.drawEllipArc(arc, endPoints, arcKind);
  }
  void drawDrawable(const QvGiDrawable* drawable) override { geometry_.drawDrawable(drawable); }
  void pushClipBoundary(const QvGiClipBoundary& boundary) override { geometry_.pushClipBoundary(boundary); }
  void popClipBoundary() override { geometry_.popClipBoundary(); }
  void drawWorldLine(const QvGePoint3d& first, const QvGePoint3d& second) override {
    geometry_.drawWorldLine(first, second);
  }
  const QvGiPathNode* syncSelectionMarker() override { return nullptr; }
  void setExtents(const QvGePoint3d& minPoint, const QvGePoint3d& maxPoint) override {
    if (world_ != nullptr) world_->setExtents(minPoint, maxPoint);
  }
  void startAttributeSection() override {}

 private:
  // A new wire at the end of the list with the remembered marker (stored so that replay's
  // 1 - 4 x marker gives it back) and the traits' true colour.
  QvDbModelerWire& appendWire(std::uint8_t type);

  QvGiCommonDraw& draw_;
  QvGiSubEntityTraits& traits_;
  QvGiGeometry& geometry_;
  QvGiWorldGeometry* world_;  // the world geometry of a world draw wrapped, else null
  std::vector<QvDbModelerWire>& wires_;
  std::int32_t marker_ = 1;
};
