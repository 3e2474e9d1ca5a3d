#include "kit/db/entities/explode_sink.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/base_database_protocol.h"
#include "kit/db/entities/arc.h"
#include "kit/db/entities/circle.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/polyline_2d.h"
#include "kit/db/entities/polyface_mesh.h"
#include "kit/db/entities/polyline_3d.h"
#include "kit/db/entities/ray.h"
#include "kit/db/entities/solid.h"
#include "kit/db/entities/vertex_2d.h"
#include "kit/db/entities/vertex_3d.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/rx_class.h"
#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/plane_fitting.h"
#include "kit/gi/context.h"
#include "kit/gi/drawable.h"
#include "kit/gi/drawable_overrule.h"
#include "kit/gi/polyline.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/text_style.h"
#include "kit/gi/viewport.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/raise.h"

namespace {

// Curves the sink has no entity for are sampled within the deviation in force, else as finely
// as a display draws them.
constexpr double kCurveDeviation = 1e-3;

// Mesh sizes are 16-bit counts.
constexpr std::int32_t kMeshLimit = 0x7fff;

QvGeVector3d unitOr(const QvGeVector3d& vector, const QvGeVector3d& fallback) {
  const double length = vector.length();
  return length > 1e-100 && std::isfinite(length) ? vector / length : fallback;
}

bool finite(const QvGePoint3d* points, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i)
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z)) return false;
  return true;
}

QvExplodeTextMaker textMaker = nullptr;
QvExplodeSolidHatchMaker hatchMaker = nullptr;

}  // namespace

QvSmartPtr<QvGiContext> qvDrawingContextOf(QvDbDatabase* database) {
  const auto protocol = QvSmartPtr<QvDbBaseDatabasePE>::cast(database);
  if (protocol.isNull()) return {};
  try {
    return protocol->newDrawingContext(database);
  } catch (const QvError&) {
    return {};
  }
}

QvDrawingContextScope::QvDrawingContextScope(QvGiWorldDrawImpl& draw, QvDbDatabase* database) : draw_(draw) {
  if (draw.context() != qvGiDummyContext()) return;
  context_ = qvDrawingContextOf(database);
  if (!context_.isNull()) draw.setContext(context_.get());
}

QvDrawingContextScope::~QvDrawingContextScope() {
  if (!context_.isNull()) draw_.setContext(nullptr);
}

QvExplodeTextMaker& qvExplodeTextMaker() { return textMaker; }
QvExplodeSolidHatchMaker& qvExplodeSolidHatchMaker() { return hatchMaker; }

// The viewport draw of an explode: its common draw is the sink's; its viewport looks along -Z
// with world, eye and device coordinates alike; its geometry is the sink's, eye and device
// primitives carried back to the model coordinates in force first. Pictures, metafiles and
// self-painting objects have no entity: they are left out, counted.
class QvDbExplodeSink::ViewportDraw : public QvGiViewportDraw {
 public:
  explicit ViewportDraw(QvDbExplodeSink& sink) : sink_(sink), view_(sink), geometry_(sink) {}
  void addReference() override {}
  void releaseReference() override {}
  std::uint32_t regenerationKind() const override { return sink_.regenerationKind(); }
  bool isDrawAborted() const override { return sink_.isDrawAborted(); }
  QvGiSubEntityTraits& subEntityTraits() override { return sink_.subEntityTraits(); }
  QvGiGeometry& primitiveSink() override { return geometry_; }
  double deviation(std::uint32_t kind, const QvGePoint3d& point) const override { return sink_.deviation(kind, point); }
  std::int32_t isolinesCount() const override { return sink_.isolinesCount(); }
  QvGiContext* context() const override { return sink_.context(); }
  QvGiViewport& viewport() const override { return view_; }
  QvGiViewportGeometry& viewportGeometry() override { return geometry_; }

 private:
  class View : public QvGiViewport {
   public:
    explicit View(const QvDbExplodeSink& sink) : sink_(sink) {}
    void addReference() override {}
    void releaseReference() override {}
    QvGeTransform3d modelToEyeTransform() const override { return sink_.modelToWorldTransform(); }
    QvGeTransform3d eyeToModelTransform() const override { return sink_.worldToModelTransform(); }
    QvGeTransform3d worldToEyeTransform() const override { return {}; }
    QvGeTransform3d eyeToWorldTransform() const override { return {}; }
    bool isPerspective() const override { return false; }
    bool doPerspective(QvGePoint3d&) const override { return false; }
    bool doInversePerspective(QvGePoint3d&) const override { return false; }
    QvGeVector2d pixelDensity(const QvGePoint3d&) const override { return {}; }
    std::int32_t viewportNumber() const override { return -1; }
    std::int32_t clientWindowId() const override { return 0; }
    double linetypeScaleFactor() const override { return 1.0; }
    double twoPixelLength() const override { return 0.0; }
    bool isLayerVisible(QvDbStub*) const override { return true; }
    QvGePoint3d cameraLocation() const override { return {0, 0, 1}; }
    QvGePoint3d cameraTarget() const override { return {}; }
    QvGeVector3d cameraUpVector() const override { return {0, 1, 0}; }
    QvGeVector3d eyeVector() const override { return {0, 0, 1}; }
    void fieldCorners(QvGePoint2d& lowerLeft, QvGePoint2d& upperRight) const override {
      lowerLeft = upperRight = QvGePoint2d();
    }
    bool clipPlanes(bool& frontOn, bool& backOn, double& front, double& back) const override {
      frontOn = backOn = false;
      front = back = 0.0;
      return false;
    }

   private:
    const QvDbExplodeSink& sink_;
  };

  class Geometry : public QvGiViewportGeometry {
   public:
    explicit Geometry(QvDbExplodeSink& sink) : sink_(sink) {}
    void addReference() override {}
    void releaseReference() override {}
    QvGeTransform3d modelToWorldTransform() const override { return sink_.modelToWorldTransform(); }
    QvGeTransform3d worldToModelTransform() const override { return sink_.worldToModelTransform(); }
    void pushModelTransform(const QvGeTransform3d& matrix) override { sink_.pushModelTransform(matrix); }
    void pushModelTransformByNormal(const QvGeVector3d& normal) override { sink_.pushModelTransformByNormal(normal); }
    void popModelTransform() override { sink_.popModelTransform(); }
    void drawCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second, const QvGePoint3d& third) override {
      sink_.drawCircle3Points(first, second, third);
    }
    void drawCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal) override {
      sink_.drawCircle(center, radius, normal);
    }
    void drawArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle, const QvGePoint3d& end,
                        std::int32_t arcKind) override {
      sink_.drawArc3Points(start, middle, end, arcKind);
    }
    void drawArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal, const QvGeVector3d& startVector,
                 double sweep, std::int32_t arcKind) override {
      sink_.drawArc(center, radius, normal, startVector, sweep, arcKind);
    }
    void drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                      std::int32_t baseMarker) override {
      sink_.drawPolyline(count, points, normal, baseMarker);
    }
    void drawPolygon(std::int32_t count, const QvGePoint3d* points) override { sink_.drawPolygon(count, points); }
    void drawPline(const QvGiPolyline& polyline, std::uint32_t firstSegment, std::uint32_t segmentCount) override {
      sink_.drawPline(polyline, firstSegment, segmentCount);
    }
    void drawMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices, const QvGiEdgeAttributes* edges,
                  const QvGiFaceAttributes* faces, const QvGiVertexAttributes* vertexData) override {
      sink_.drawMesh(rows, columns, vertices, edges, faces, vertexData);
    }
    void drawShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t faceListLength,
                   const std::int32_t* faceList, const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                   const QvGiVertexAttributes* vertexData) override {
      sink_.drawShell(vertexCount, vertices, faceListLength, faceList, edges, faces, vertexData);
    }
    void drawTextStyled(const QvGePoint3d& position, const QvGeVector3d& normal, const QvGeVector3d& direction,
                        const char16_t* characters, std::int32_t count, bool raw, const QvGiTextStyle& style) override {
      sink_.drawTextStyled(position, normal, direction, characters, count, raw, style);
    }
    void drawText(const QvGePoint3d& position, const QvGeVector3d& normal, const QvGeVector3d& direction,
                  double height, double widthFactor, double obliquingAngle, const QvString& text) override {
      sink_.drawText(position, normal, direction, height, widthFactor, obliquingAngle, text);
    }
    void drawXline(const QvGePoint3d& first, const QvGePoint3d& second) override { sink_.drawXline(first, second); }
    void drawRay(const QvGePoint3d& base, const QvGePoint3d& through) override { sink_.drawRay(base, through); }
    void drawNurbs(const QvGeNurbCurve3d& curve) override { sink_.drawNurbs(curve); }
    void drawEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints, std::int32_t arcKind) override {
      sink_.drawEllipArc(arc, endPoints, arcKind);
    }
    void drawDrawable(const QvGiDrawable* drawable) override { sink_.drawDrawable(drawable); }
    void pushClipBoundary(const QvGiClipBoundary& boundary) override { sink_.pushClipBoundary(boundary); }
    void popClipBoundary() override { sink_.popClipBoundary(); }
    void drawWorldLine(const QvGePoint3d& first, const QvGePoint3d& second) override {
      sink_.drawWorldLine(first, second);
    }
    void drawPolylineEye(std::int32_t count, const QvGePoint3d* points) override {
      sink_.drawPolyline(count, inModel(count, points), nullptr, -1);
    }
    void drawPolygonEye(std::int32_t count, const QvGePoint3d* points) override {
      sink_.drawPolygon(count, inModel(count, points));
    }
    void drawPolylineDc(std::int32_t count, const QvGePoint3d* points) override { drawPolylineEye(count, points); }
    void drawPolygonDc(std::int32_t count, const QvGePoint3d* points) override { drawPolygonEye(count, points); }
    void drawRasterImageDc(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, const QvGiRasterImage*,
                           const QvGePoint2d*, std::uint32_t, bool, double, double, double) override {
      sink_.drop();
    }
    void drawMetafileDc(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, const QvRxObject*, bool,
                        bool) override {
      sink_.drop();
    }
    void drawSelfDrawableDc(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, const QvGiSelfGdiDrawable*,
                            bool, bool) override {
      sink_.drop();
    }

   private:
    // World points carried back into the model coordinates in force, which the sink carries
    // out again.
    const QvGePoint3d* inModel(std::int32_t count, const QvGePoint3d* points) {
      const QvGeTransform3d back = sink_.worldToModelTransform();
      moved_.assign(points, points + std::max(count, 0));
      for (QvGePoint3d& p : moved_) p.applyTransform(back);
      return moved_.data();
    }
    QvDbExplodeSink& sink_;
    std::vector<QvGePoint3d> moved_;
  };

  QvDbExplodeSink& sink_;
  mutable View view_;
  Geometry geometry_;
};

QvResultCode QvDbExplodeSink::explodeEntity(const QvDbEntity& entity, QvArray<QvRxObjectPtr>& pieces) {
  entity.requireReadAccess();
  database_ = entity.database();
  results_.clear();
  dropped_ = 0;
  current_ = QvGeTransform3d();
  stack_.clear();
  traitsData() = QvGiSubEntityTraitsData();
  // The entity draws as it would on a display of its drawing: through that drawing's context
  // unless the caller attached one.
  const QvDrawingContextScope drawing(*this, database_);
  QV_NOT_BUILT_NOOP("the explode object as a vectorizer over the base vectorizer (QvGiDrawObjectForExplode): "
                    "its conveyor and simplifier, which the sink stands in for with its own breakdown");
  // A drawing overrule of the entity's class takes the steps while overruling is on. What the
  // world drawing leaves to the viewport drawing is drawn into a view of world coordinates.
  qvGiDispatchSetDrawTraits(entity, this);
  if (!qvGiDispatchDrawWorld(entity, this)) {
    ViewportDraw viewport(*this);
    qvGiDispatchDrawViewport(entity, &viewport);
  }
  return takePieces(pieces, &entity);
}

QvResultCode QvDbExplodeSink::takePieces(QvArray<QvRxObjectPtr>& pieces, const QvDbEntity* entity) {
  for (const QvRxObjectPtr& piece : results_) pieces.append(piece);
  if (dropped_ > 0 && entity != nullptr) report(*entity);
  const bool any = !results_.empty();
  results_.clear();
  dropped_ = 0;
  return any ? eQvOk : eQvCannotExplode;
}

void QvDbExplodeSink::report(const QvDbEntity& entity) const {
  QvDbDatabase* database = entity.database();
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  if (services == nullptr) return;
  services->warnCodeForObject(eQvCannotExplode, entity.objectId().handle(), entity.runtimeClass()->className());
}

void QvDbExplodeSink::applyTraits(QvDbEntity& piece) const {
  const QvGiSubEntityTraitsData& traits = traitsData();
  if (traits.layer != nullptr) piece.assignLayerId(QvDbObjectId(traits.layer), false, true);
  piece.assignColorIndex(colorIndex(), false);
  if (traits.linetype != nullptr) piece.assignLinetypeId(QvDbObjectId(traits.linetype), false);
  piece.assignLinetypeScale(traits.linetypeScale, false);
  piece.assignLineWeight(std::int16_t(traits.lineweight), false);
  if (traits.plotStyleNameId != nullptr)
    piece.assignPlotStyleNameId(std::uint8_t(traits.plotStyleNameKind), QvDbObjectId(traits.plotStyleNameId), false);
}

void QvDbExplodeSink::add(QvDbEntity* made) {
  QvSmartPtr<QvDbEntity> piece(made);
  if (current_ != QvGeTransform3d() && piece->transformWithOverrules(current_) != eQvOk) {
    QvSmartPtr<QvDbEntity> copy;
    if (piece->transformedCopy(current_, copy) != eQvOk || !copy) {
      ++dropped_;
      return;
    }
    piece = copy;
  }
  applyTraits(*piece);
  keep(*piece);
}

void QvDbExplodeSink::keep(QvDbEntity& piece) { results_.push_back(QvRxObjectPtr(&piece)); }

void QvDbExplodeSink::pushModelTransform(const QvGeTransform3d& matrix) {
  stack_.push_back(current_);
  current_ = current_ * matrix;
}

void QvDbExplodeSink::pushModelTransformByNormal(const QvGeVector3d& normal) {
  pushModelTransform(QvGeTransform3d::planeToWorld(normal));
}

void QvDbExplodeSink::popModelTransform() {
  if (stack_.empty()) return;
  current_ = stack_.back();
  stack_.pop_back();
}

void QvDbExplodeSink::drawCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal) {
  if (!finite(&center, 1) || !std::isfinite(radius)) {
    ++dropped_;
    return;
  }
  QvSmartPtr<QvDbCircle> circle = QvDbCircle::newInstance();
  circle->assignCenter(center);
  circle->assignRadius(radius);
  circle->assignNormal(unitOr(normal, qvGeZAxis3d));
  circle->assignThickness(traitsData().thickness);
  add(circle.get());
}

void QvDbExplodeSink::drawCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,
                                        const QvGePoint3d& third) {
  const QvGeCircArc3d through(first, second, third);
  drawCircle(through.center(), through.radius(), through.normal());
}

// The arc runs counter-clockwise about its normal: a negative sweep ends where it starts. A
// sector (kind 1) or chord (kind 2) arc fills its region with a solid hatch as well.
void QvDbExplodeSink::drawArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                              const QvGeVector3d& startVector, double sweep, std::int32_t arcKind) {
  if (!finite(&center, 1) || !std::isfinite(radius) || !std::isfinite(sweep)) {
    ++dropped_;
    return;
  }
  const QvGeVector3d axis = unitOr(normal, qvGeZAxis3d);
  QvGeVector3d xAxis = qvGeXAxis3d;
  xAxis.applyTransform(QvGeTransform3d::planeToWorld(axis));
  const double from = xAxis.angleAroundReference(startVector, axis);
  QvSmartPtr<QvDbArc> arc = QvDbArc::newInstance();
  arc->assignCenter(center);
  arc->assignRadius(radius);
  arc->assignNormal(axis);
  arc->assignThickness(traitsData().thickness);
  arc->assignStartAngle(sweep > 0 ? from : from + sweep);
  arc->assignEndAngle(sweep > 0 ? from + sweep : from);
  add(arc.get());
  if (arcKind == 1 || arcKind == 2) addArcRegion(*arc, arcKind == 1);
}

// Left out, counted, while no hatch maker is in place.
void QvDbExplodeSink::addArcRegion(const QvDbArc& arc, bool sector) {
  if (qvExplodeSolidHatchMaker() == nullptr) {
    ++dropped_;
    return;
  }
  const QvGeTransform3d toPlane = QvGeTransform3d::worldToPlane(arc.normal());
  auto flat = [&](const QvGePoint3d& p) {
    const QvGePoint3d q = QvGePoint3d(p).applyTransform(toPlane);
    return QvGePoint2d(q.x, q.y);
  };
  double from = 0.0, to = 0.0;
  QvGePoint3d start, middle, end;
  if (arc.startParameter(from) != eQvOk || arc.endParameter(to) != eQvOk || arc.startPoint(start) != eQvOk ||
      arc.endPoint(end) != eQvOk || arc.pointAtParameter((from + to) / 2.0, middle) != eQvOk) {
    ++dropped_;
    return;
  }
  QvExplodedArcRegion region;
  region.normal = arc.normal();
  region.start = flat(start);
  region.middle = flat(middle);
  region.end = flat(end);
  region.center = flat(arc.center());
  region.sector = sector;
  if (QvDbEntityPtr hatch = qvExplodeSolidHatchMaker()(region)) add(hatch.get());
}

void QvDbExplodeSink::drawArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle, const QvGePoint3d& end,
                                     std::int32_t arcKind) {
  const QvGeCircArc3d through(start, middle, end);
  const QvGeVector3d axis = through.normal();
  const QvGeVector3d toStart = start - through.center(), toEnd = end - through.center();
  double sweep = toStart.angleAroundReference(toEnd, axis);
  if (sweep <= 0) sweep += 2 * M_PI;
  drawArc(through.center(), through.radius(), axis, toStart, sweep, arcKind);
}

// Two points make a line; more make a closed or open polyline, 2D when they lie in one plane.
void QvDbExplodeSink::drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*,
                                   std::int32_t) {
  if (count < 2 || points == nullptr) return;
  if (!finite(points, count)) {
    ++dropped_;
    return;
  }
  if (count == 2) {
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->assignStartPoint(points[0]);
    line->assignEndPoint(points[1]);
    line->assignThickness(traitsData().thickness);
    add(line.get());
    return;
  }
  const bool closed = points[count - 1].equalsWithin(points[0]);
  const std::int32_t kept = closed ? count - 1 : count;
  QvGeVector3d normal;
  if (kept >= 3 && qvNormalOfPoints(points, kept, &normal) == kQvPlaneFitted) {
    if (normal.isParallelWith(qvGeZAxis3d)) normal = qvGeZAxis3d;
    QvGeTransform3d toPlane;
    if (normal != qvGeZAxis3d) toPlane.makeWorldToPlane(normal);
    QvGePoint3d first = points[0];
    const double elevation = first.applyTransform(toPlane).z;
    QvSmartPtr<QvDb2dPolyline> polyline = QvDb2dPolyline::newInstance();
    polyline->assignNormal(normal);
    polyline->assignElevation(elevation);
    polyline->assignThickness(traitsData().thickness);
    for (std::int32_t i = 0; i < kept; ++i) {
      QvGePoint3d flat = points[i];
      flat.applyTransform(toPlane);
      flat.z = 0.0;
      QvDb2dVertexPtr vertex = QvDb2dVertex::newInstance();
      vertex->assignPosition(flat);
      applyTraits(*vertex);
      polyline->appendVertexEntity(vertex.get());
    }
    if (closed) polyline->markClosed();
    add(polyline.get());
    return;
  }
  QvSmartPtr<QvDb3dPolyline> polyline = QvDb3dPolyline::newInstance();
  for (std::int32_t i = 0; i < kept; ++i) {
    QvSmartPtr<QvDb3dPolylineVertex> vertex = QvDb3dPolylineVertex::newInstance();
    vertex->assignPosition(points[i]);
    applyTraits(*vertex);
    polyline->appendVertexEntity(vertex.get());
  }
  if (closed) polyline->markClosed();
  add(polyline.get());
}

// Three or four points make a 2D solid, whose corners run in the crossed order 0 1 3 2.
void QvDbExplodeSink::drawPolygon(std::int32_t count, const QvGePoint3d* points) {
  if (points == nullptr || count < 3) return;
  if (!finite(points, count)) {
    ++dropped_;
    return;
  }
  if (count > 4) {
    std::vector<std::int32_t> face{count};
    for (std::int32_t i = 0; i < count; ++i) face.push_back(i);
    return drawShell(count, points, count + 1, face.data(), nullptr, nullptr, nullptr);
  }
  QvSmartPtr<QvDbSolid> solid = QvDbSolid::newInstance();
  QvGeVector3d normal;
  if (qvNormalOfPoints(points, count, &normal) == kQvPlaneFitted) {
    const QvGeVector3d turn = (points[1] - points[0]).cross(points[count - 1] - points[0]);
    solid->assignNormal(unitOr(turn, normal));
  }
  solid->assignPointAt(0, points[0]);
  solid->assignPointAt(1, points[1]);
  solid->assignPointAt(3, points[2]);
  solid->assignPointAt(2, points[count == 4 ? 3 : 2]);
  add(solid.get());
}

// A whole lightweight polyline is copied; a part of one, or one of another source, gives the
// lines and arcs of its segments.
void QvDbExplodeSink::drawPline(const QvGiPolyline& polyline, std::uint32_t firstSegment, std::uint32_t segmentCount) {
  const auto* source = dynamic_cast<const QvDbPolyline*>(polyline.sourceEntity());
  if (source != nullptr && firstSegment == 0 && segmentCount == 0) {
    QvSmartPtr<QvDbPolyline> copy = QvDbPolyline::newInstance();
    copy->assignFrom(source);
    add(copy.get());
    return;
  }
  addSegments(source, firstSegment, segmentCount);
}

void QvDbExplodeSink::addSegments(const QvDbPolyline* source, std::uint32_t firstSegment, std::uint32_t segmentCount) {
  QvArray<QvRxObjectPtr> pieces;
  if (source == nullptr || source->explode(pieces) != eQvOk) {
    ++dropped_;
    return;
  }
  const std::uint32_t end = segmentCount == 0 ? std::uint32_t(pieces.length()) : firstSegment + segmentCount;
  for (std::uint32_t i = firstSegment; i < end && i < std::uint32_t(pieces.length()); ++i)
    if (auto* piece = dynamic_cast<QvDbEntity*>(pieces[i].get())) add(piece);
}

void QvDbExplodeSink::drawMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                               const QvGiEdgeAttributes*, const QvGiFaceAttributes* faces,
                               const QvGiVertexAttributes*) {
  if (vertices == nullptr || rows < 1 || columns < 1) return;
  if (rows >= kMeshLimit || columns >= kMeshLimit) {
    ++dropped_;
    return;
  }
  if (faces != nullptr && (faces->colors != nullptr || faces->trueColors != nullptr || faces->layerIds != nullptr ||
                           faces->visibility != nullptr || faces->materialIds != nullptr ||
                           faces->mappers != nullptr || faces->transparencies != nullptr))
    return drawFacedMesh(rows, columns, vertices, *faces);
  QvSmartPtr<QvDbPolygonMesh> mesh = QvDbPolygonMesh::newInstance();
  mesh->assignRowCount(std::int16_t(rows));
  mesh->assignColumnCount(std::int16_t(columns));
  for (std::int32_t i = 0; i < rows * columns; ++i) {
    QvSmartPtr<QvDbPolygonMeshVertex> vertex = QvDbPolygonMeshVertex::newInstance();
    vertex->assignPosition(vertices[i]);
    applyTraits(*vertex);
    mesh->appendMeshVertex(vertex.get());
  }
  add(mesh.get());
}

void QvDbExplodeSink::drawShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t faceListLength,
                                const std::int32_t* faceList, const QvGiEdgeAttributes* edges,
                                const QvGiFaceAttributes* faces, const QvGiVertexAttributes*) {
  if (vertices == nullptr || faceList == nullptr || vertexCount < 1 || faceListLength < 1) return;
  if (vertexCount >= kMeshLimit) {
    ++dropped_;
    return;
  }
  QvSmartPtr<QvDbPolyFaceMesh> mesh = QvDbPolyFaceMesh::newInstance();
  for (std::int32_t i = 0; i < vertexCount; ++i) {
    QvSmartPtr<QvDbPolyFaceMeshVertex> vertex = QvDbPolyFaceMeshVertex::newInstance();
    vertex->assignPosition(vertices[i]);
    applyTraits(*vertex);
    mesh->appendVertex(vertex.get());
  }
  bool any = false;
  std::int32_t edge = 0;
  FaceData data{faces, 0};
  for (std::int32_t at = 0; at < faceListLength; ++data.face) {
    // A face: its loop, then the holes (negative counts) that follow it.
    std::int32_t end = at, corners = 0;
    bool whole = true;
    do {
      const std::int64_t count = std::abs(std::int64_t(faceList[end]));
      whole = count <= std::int64_t(faceListLength) - end - 1;
      if (!whole) break;
      corners += std::int32_t(count);
      end += std::int32_t(count) + 1;
    } while (end < faceListLength && faceList[end] < 0);
    if (!whole) {
      ++dropped_;
      break;
    }
    if (addShellFace(*mesh, vertexCount, vertices, faceList + at, end - at, edge, edges, data)) {
      any = true;
    } else {
      ++dropped_;
    }
    edge += corners;
    at = end;
  }
  if (any) add(mesh.get());
}

void QvDbExplodeSink::drawTextStyled(const QvGePoint3d& position, const QvGeVector3d& normal,
                                     const QvGeVector3d& direction, const char16_t* characters, std::int32_t count,
                                     bool raw, const QvGiTextStyle& style) {
  if (characters == nullptr) return;
  QvDrawnText drawn;
  drawn.position = position;
  drawn.normal = normal;
  drawn.direction = direction;
  drawn.text = count < 0 ? QvString(characters) : QvString(characters, count);
  drawn.raw = raw;
  drawn.height = style.textSize();
  drawn.widthFactor = style.xScale();
  drawn.oblique = style.obliquingAngle();
  drawn.style = &style;
  addText(drawn);
}

void QvDbExplodeSink::drawText(const QvGePoint3d& position, const QvGeVector3d& normal, const QvGeVector3d& direction,
                               double height, double widthFactor, double oblique, const QvString& text) {
  QvDrawnText drawn;
  drawn.position = position;
  drawn.normal = normal;
  drawn.direction = direction;
  drawn.text = text;
  drawn.height = height;
  drawn.widthFactor = widthFactor;
  drawn.oblique = oblique;
  addText(drawn);
}

// A text whose place or size is not finite, or drawn while no maker is in place, is left out.
void QvDbExplodeSink::addText(const QvDrawnText& given) {
  QvDrawnText drawn = given;
  drawn.thickness = traitsData().thickness;
  const bool usable = finite(&drawn.position, 1) && std::isfinite(drawn.normal.length()) &&
                      std::isfinite(drawn.direction.length()) && std::isfinite(drawn.height) &&
                      std::isfinite(drawn.widthFactor) && std::isfinite(drawn.oblique);
  if (!usable || qvExplodeTextMaker() == nullptr) {
    ++dropped_;
    return;
  }
  QvDbEntityPtr text = qvExplodeTextMaker()(database_, drawn);
  if (text) add(text.get());
}

void QvDbExplodeSink::drawXline(const QvGePoint3d& first, const QvGePoint3d& second) {
  QvSmartPtr<QvDbXline> line = QvDbXline::newInstance();
  line->assignBasePoint(first);
  line->assignUnitDir(unitOr(second - first, qvGeXAxis3d));
  add(line.get());
}

void QvDbExplodeSink::drawRay(const QvGePoint3d& base, const QvGePoint3d& through) {
  QvSmartPtr<QvDbRay> ray = QvDbRay::newInstance();
  ray->assignBasePoint(base);
  ray->assignUnitDir(unitOr(through - base, qvGeXAxis3d));
  add(ray.get());
}

void QvDbExplodeSink::drawWorldLine(const QvGePoint3d& first, const QvGePoint3d& second) {
  const QvGePoint3d points[2] = {first, second};
  drawPolyline(2, points, nullptr, -1);
}

void QvDbExplodeSink::drawCurveSamples(const QvGeCurve3d& curve) {
  QvGeInterval range;
  curve.getInterval(range);
  QvGePoint3dArray samples;
  const double given = deviation(1, curve.evaluatePoint(range.lowerBound()));
  curve.samplePointsOverRange(&range, given > 0.0 && std::isfinite(given) ? given : kCurveDeviation, samples,
                              nullptr);
  if (samples.length() > 1) drawPolyline(std::int32_t(samples.length()), samples.begin(), nullptr, -1);
}

void QvDbExplodeSink::drawNurbs(const QvGeNurbCurve3d& curve) { drawCurveSamples(curve); }

void QvDbExplodeSink::drawEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d*, std::int32_t) {
  drawCurveSamples(arc);
}

// A nested entity comes out as a copy of itself carried by the transform in force (when the
// transform is one its class cannot take, as what it draws); another drawable draws into the
// sink.
void QvDbExplodeSink::drawDrawable(const QvGiDrawable* drawable) {
  if (drawable == nullptr) return;
  if (const auto* entity = dynamic_cast<const QvDbEntity*>(drawable)) {
    QvSmartPtr<QvDbEntity> copy;
    if (entity->transformedCopy(current_, copy) == eQvOk && copy)
      keep(*copy);
    else
      drawNested(*entity);
    return;
  }
  qvGiDispatchDrawWorld(*drawable, this);
}

void QvDbExplodeSink::drawNested(const QvDbEntity& entity) {
  const QvGiSubEntityTraitsData saved = traitsData();
  qvGiDispatchSetDrawTraits(entity, this);
  qvGiDispatchDrawWorld(entity, this);
  traitsData() = saved;
}
