/*
 * Turns what an entity draws into new database entities. explodeEntity lets the entity draw into
 * the sink; calls in model coordinates become entities directly or go down the base vectorizer,
 * whose output comes back through the Simplifier in world coordinates. Pieces made here pass
 * through addEntity, which carries them to world coordinates where needed and gives them the
 * traits in force, and they gather in results_ until takePieces hands them over. What cannot be
 * made is counted in dropped_, which leads to a single warning. Texts and filled arc regions need
 * maker functions installed beforehand.
 */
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
#include "kit/rx/rx_messages.h"

namespace {

// Curves the sink has no entity for are sampled within the deviation in force, else as finely
// as a display draws them.
constexpr double kCurveDeviation = 1e-3;

// Mesh sizes are 16-bit counts.
constexpr std::int32_t kMeshLimit = 0x7fff;

// Gives the fallback for a vector too short to have a direction and for one whose length is
// infinite or not a number. (0, 0, 5) gives (0, 0, 1); a zero vector gives the fallback.
QvGeVector3d unitOr(const QvGeVector3d& vector, const QvGeVector3d& fallback) {
  const double length = vector.length();
  return length > 1e-100 && std::isfinite(length) ? vector / length : fallback;
}

// True when no coordinate is infinite or not a number. Callers test with it before storing points
// in an entity, and count the piece as dropped when it fails.
bool finite(const QvGePoint3d* points, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i)
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z)) return false;
  return true;
}

// Both hooks stay null until set through the accessors below; while one is null, the texts or arc
// regions it would make are counted as dropped.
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
  // A context the caller attached is respected; only the dummy one is replaced. A non-null
  // context_ then also tells the destructor that there is something to take back.
  if (draw.context() != qvGiDummyContext()) return;
  context_ = qvDrawingContextOf(database);
  if (!context_.isNull()) draw.setContext(context_.get());
}

QvDrawingContextScope::~QvDrawingContextScope() {
  // Runs while context_ still holds its reference, so the draw object lets go of the context
  // before it can be released.
  if (!context_.isNull()) draw_.setContext(nullptr);
}

QvExplodeTextMaker& qvExplodeTextMaker() { return textMaker; }
QvExplodeSolidHatchMaker& qvExplodeSolidHatchMaker() { return hatchMaker; }

// The view of an explode: it looks along -Z with world, eye and device coordinates alike.
class QvGiDrawObjectForExplode::View : public QvGiViewport {
 public:
  explicit View(const QvGiDrawObjectForExplode& sink) : sink_(sink) {}
  // The sink owns its view through a unique_ptr, so reference counting does nothing here; a
  // release must not delete the view.
  void addReference() override {}
  void releaseReference() override {}
  // Eye and world coordinates are the same, so the model-to-world transform of the sink serves as
  // the eye transform too and follows whatever is in force at the call.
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
  // Goes with the drawing flags set in the sink's constructor: geometry on layers that are off or
  // frozen still becomes pieces.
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
  const QvGiDrawObjectForExplode& sink_;
};

// The sink's simplifier: what reaches it in world coordinates goes to the sink's own
// operations, which hand back to the simplifier what they do not take.
class QvGiDrawObjectForExplode::Simplifier : public QvGiGeometrySimplifier {
 public:
  explicit Simplifier(QvGiDrawObjectForExplode& sink) : sink_(sink) {}

  void onCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                const QvGeVector3d* extrusion) override {
    sink_.onCircle(center, radius, normal, extrusion);
  }
  void onCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second, const QvGePoint3d& third,
                       const QvGeVector3d* extrusion) override {
    sink_.onCircle3Points(first, second, third, extrusion);
  }
  void onArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal, const QvGeVector3d& startVector,
             double sweep, std::int32_t arcKind, const QvGeVector3d* extrusion) override {
    sink_.onArc(center, radius, normal, startVector, sweep, arcKind, extrusion);
  }
  void onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle, const QvGePoint3d& end, std::int32_t arcKind,
                    const QvGeVector3d* extrusion) override {
    sink_.onArc3Points(start, middle, end, arcKind, extrusion);
  }
  void onText(const QvGePoint3d& position, const QvGeVector3d& direction, const QvGeVector3d& up,
              const char16_t* characters, std::int32_t count, bool raw, const QvGiTextStyle* style,
              const QvGeVector3d* extrusion) override {
    sink_.onText(position, direction, up, characters, count, raw, style, extrusion);
  }
  void onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices, const QvGiEdgeAttributes* edges,
              const QvGiFaceAttributes* faces, const QvGiVertexAttributes* vertexData) override {
    sink_.onMesh(rows, columns, vertices, edges, faces, vertexData);
  }
  void onShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t faceListLength,
               const std::int32_t* faceList, const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
               const QvGiVertexAttributes* vertexData) override {
    sink_.onShell(vertexCount, vertices, faceListLength, faceList, edges, faces, vertexData);
  }
  void onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints, std::int32_t arcKind,
                  const QvGeVector3d* extrusion) override {
    sink_.onEllipArc(arc, endPoints, arcKind, extrusion);
  }
  void onNurbs(const QvGeNurbCurve3d& curve) override { sink_.onNurbs(curve); }
  void polylineOut(std::int32_t count, const QvGePoint3d* points) override { sink_.polylineOut(count, points); }
  void polygonOutIndexed(const std::int32_t* face, const std::int32_t* edgeIndices,
                         const QvGeVector3d* normal) override {
    sink_.polygonOutIndexed(face, edgeIndices, normal);
  }

  // The simplifier's own handling, for what the sink hands back.
  void simplifyArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                   const QvGeVector3d& startVector, double sweep, std::int32_t arcKind,
                   const QvGeVector3d* extrusion) {
    // The qualified call runs the base class's handling. A plain onArc would reach the override
    // above, which returns to the sink and could come back here without end.
    QvGiGeometrySimplifier::onArc(center, radius, normal, startVector, sweep, arcKind, extrusion);
  }
  void simplifyEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints, std::int32_t arcKind,
                        const QvGeVector3d* extrusion) {
    QvGiGeometrySimplifier::onEllipArc(arc, endPoints, arcKind, extrusion);
  }
  void simplifyNurbs(const QvGeNurbCurve3d& curve) { QvGiGeometrySimplifier::onNurbs(curve); }
  void samplesOut(std::int32_t arcKind, const QvGePoint3d& center, std::vector<QvGePoint3d>& points,
                  const QvGeVector3d* normal, const QvGeVector3d* extrusion) {
    arcPointsOut(arcKind, center, points, normal, extrusion);
  }

 private:
  QvGiDrawObjectForExplode& sink_;
};

QvGiDrawObjectForExplode::QvGiDrawObjectForExplode()
    : view_(std::make_unique<View>(*this)), simplifier_(std::make_unique<Simplifier>(*this)) {
  // Invisible geometry and geometry on off or frozen layers is drawn as well, so an explode does
  // not lose it.
  setFlags(kDrawInvisible | kDrawOffLayers | kDrawFrozenLayers);
  // The simplifier takes its traits and its deviation from this sink. As the sink of the output
  // connector, it then receives what the base vectorizer sends down.
  simplifier_->setDrawContext(this);
  simplifier_->setDeviation(static_cast<const QvGiDeviation*>(this));
  outputConnector().setSink(simplifier_.get());
}

// The connector belongs to the base part, which outlives simplifier_; unhooking here keeps it from
// pointing at a destroyed simplifier.
QvGiDrawObjectForExplode::~QvGiDrawObjectForExplode() { outputConnector().setSink(nullptr); }

QvGiGeometrySimplifier& QvGiDrawObjectForExplode::simplifier() { return *simplifier_; }

QvGiViewport& QvGiDrawObjectForExplode::viewport() const { return *view_; }

double QvGiDrawObjectForExplode::deviation(std::uint32_t, const QvGePoint3d&) const {
  // A deviation_ of zero, below zero, infinite or not a number falls back to kCurveDeviation: 0.05
  // is used as it is, 0 gives 0.001.
  return deviation_ > 0.0 && std::isfinite(deviation_) ? deviation_ : kCurveDeviation;
}

QvResultCode QvGiDrawObjectForExplode::explodeEntity(const QvDbEntity& entity, QvArray<QvRxObjectPtr>& pieces) {
  entity.requireReadAccess();
  database_ = entity.database();
  // The sink can be used again, so anything an earlier run left behind is cleared before drawing
  // starts.
  results_.clear();
  dropped_ = 0;
  // The entity draws as it would on a display of its drawing: through that drawing's context
  // unless the caller attached one.
  const QvDrawingContextScope drawing(*this, database_);
  beginViewVectorization();
  // The entity's traits must be in force before it draws, because applyTraits stamps the current
  // traits on each piece as it is made.
  resetEntityTraits(entity);
  drawEntity(entity);
  endViewVectorization();
  return takePieces(pieces, &entity);
}

void QvGiDrawObjectForExplode::drawEntity(const QvDbEntity& entity) {
  // A false answer from the world drawing means the entity has more to draw for a viewport, which
  // it then does against the sink's own view.
  if (!QvGiDrawable::dispatchDrawWorld(entity, this)) QvGiDrawable::dispatchDrawViewport(entity, this);
}

// Takes a finished object as it is: unlike addEntity, it neither transforms it nor gives it the
// traits in force. A drawable that is not a database object raises.
void QvGiDrawObjectForExplode::addObject(const QvGiDrawable* object) {
  const auto* made = dynamic_cast<const QvDbObject*>(object);
  if (made == nullptr) qvRaise(eQvNotThatKindOfClass);
  results_.push_back(QvRxObjectPtr(const_cast<QvDbObject*>(made)));
}

// Appends to pieces, keeping what the caller had there, and empties the sink. With three pieces
// made and one dropped, the host is warned once and the answer is eQvOk; with none made it is
// eQvCannotExplode. A null entity suppresses the warning.
QvResultCode QvGiDrawObjectForExplode::takePieces(QvArray<QvRxObjectPtr>& pieces, const QvDbEntity* entity) {
  appendResults(pieces);
  if (dropped_ > 0 && entity != nullptr) report(*entity);
  const bool any = !results_.empty();
  results_.clear();
  dropped_ = 0;
  return any ? eQvOk : eQvCannotExplode;
}

void QvGiDrawObjectForExplode::appendResults(QvArray<QvRxObjectPtr>& pieces) const {
  pieces.reserve(pieces.length() + QvArray<QvRxObjectPtr>::size_type(results_.size()));
  for (const QvRxObjectPtr& piece : results_) pieces.append(piece);
}

void QvGiDrawObjectForExplode::report(const QvDbEntity& entity) const {
  QvDbDatabase* database = entity.database();
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  if (services == nullptr) return;
  // One warning for the entity, however many pieces were dropped.
  services->warnCodeForObject(eQvCannotExplode, entity.objectId().handle(), entity.runtimeClass()->className());
}

void QvGiDrawObjectForExplode::applyTraits(QvDbEntity& piece) const {
  const QvGiSubEntityTraitsData& traits = traitsData();
  // A null layer, linetype or plot style in the traits leaves that property as the new piece has
  // it; colour, linetype scale and lineweight are assigned in every case.
  if (traits.layer != nullptr) piece.assignLayerId(QvDbObjectId(traits.layer), false, true);
  piece.assignColorIndex(colorIndex(), false);
  if (traits.linetype != nullptr) piece.assignLinetypeId(QvDbObjectId(traits.linetype), false);
  piece.assignLinetypeScale(traits.linetypeScale, false);
  piece.assignLineWeight(std::int16_t(traits.lineweight), false);
  if (traits.plotStyleNameId != nullptr)
    piece.assignPlotStyleNameId(std::uint8_t(traits.plotStyleNameKind), QvDbObjectId(traits.plotStyleNameId), false);
}

void QvGiDrawObjectForExplode::addEntity(QvDbEntity* made, bool toWorld) {
  // Shares ownership with the caller's own pointer, so the piece outlives the caller once it is in
  // results_.
  QvSmartPtr<QvDbEntity> piece(made);
  const QvGeTransform3d toWorldMatrix = toWorld ? modelToWorldTransform() : QvGeTransform3d();
  // An identity transform is skipped. A piece that refuses to be changed in place is replaced by
  // its transformed copy; if that fails too, it is counted as dropped.
  if (toWorldMatrix != QvGeTransform3d() && piece->transformWithOverrules(toWorldMatrix) != eQvOk) {
    QvSmartPtr<QvDbEntity> copy;
    if (piece->transformedCopyWithOverrules(toWorldMatrix, copy) != eQvOk || !copy) {
      ++dropped_;
      return;
    }
    piece = copy;
  }
  // Traits go on last, so that they reach whichever object is kept, the original or its copy.
  applyTraits(*piece);
  results_.push_back(QvRxObjectPtr(piece.get()));
}

// ---- What the simplifier hands on (world coordinates)

void QvGiDrawObjectForExplode::makeCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal) {
  // The normal needs no test here, since unitOr replaces an unusable one with the Z axis.
  if (!finite(&center, 1) || !std::isfinite(radius)) {
    ++dropped_;
    return;
  }
  QvSmartPtr<QvDbCircle> circle = QvDbCircle::newInstance();
  circle->assignCenter(center);
  circle->assignRadius(radius);
  circle->assignNormal(unitOr(normal, qvGeZAxis3d));
  circle->assignThickness(traitsData().thickness);
  addEntity(circle.get(), false);
}

// The circle carries the thickness in force itself; the extrusion it stands for is not used.
void QvGiDrawObjectForExplode::onCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                               const QvGeVector3d*) {
  makeCircle(center, radius, normal);
}

void QvGiDrawObjectForExplode::onCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second, const QvGePoint3d& third,
                                      const QvGeVector3d*) {
  const QvGeCircArc3d through(first, second, third);
  makeCircle(through.center(), through.radius(), through.normal());
}

// The arc runs counter-clockwise about its normal: a negative sweep ends where it starts. An
// extrusion that is the thickness in force along the normal is the arc's thickness; another
// one breaks the arc down in the simplifier.
void QvGiDrawObjectForExplode::onArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                            const QvGeVector3d& startVector, double sweep, std::int32_t arcKind,
                            const QvGeVector3d* extrusion) {
  if (!finite(&center, 1) || !std::isfinite(radius) || !std::isfinite(sweep)) {
    ++dropped_;
    return;
  }
  const QvGeVector3d axis = unitOr(normal, qvGeZAxis3d);
  const double thickness = traitsData().thickness;
  // With thickness 2 about +Z, an extrusion of (0, 0, 2) is kept as the arc's thickness, while (0,
  // 0, 3) goes to the simplifier. No extrusion at all also takes the thickness in force.
  if (extrusion != nullptr && !extrusion->equalsWithin(axis * thickness))
    return simplifier_->simplifyArc(center, radius, normal, startVector, sweep, arcKind, extrusion);
  // Arc angles are measured from the X axis that planeToWorld gives for the normal, so the start
  // vector's angle must be taken from that axis and not from the world's.
  QvGeVector3d xAxis = qvGeXAxis3d;
  xAxis.applyTransform(QvGeTransform3d::planeToWorld(axis));
  const double from = xAxis.angleAroundReference(startVector, axis);
  QvSmartPtr<QvDbArc> arc = QvDbArc::newInstance();
  arc->assignCenter(center);
  arc->assignRadius(radius);
  arc->assignNormal(axis);
  arc->assignThickness(thickness);
  // From 1.0, a sweep of 0.5 gives an arc from 1.0 to 1.5, and a sweep of -0.5 one from 0.5 to
  // 1.0. The angles are not brought back into a single turn here.
  arc->assignStartAngle(sweep > 0 ? from : from + sweep);
  arc->assignEndAngle(sweep > 0 ? from + sweep : from);
  addEntity(arc.get(), false);
  // Kind 1 adds a filled sector and kind 2 a filled region without the centre's two sides; both
  // come in addition to the arc itself. Other kinds give the arc alone.
  if (arcKind == 1 || arcKind == 2) addArcRegion(*arc, arcKind == 1);
}

// Left out, counted, while no hatch maker is in place.
void QvGiDrawObjectForExplode::addArcRegion(const QvDbArc& arc, bool sector) {
  if (qvExplodeSolidHatchMaker() == nullptr) {
    ++dropped_;
    return;
  }
  const QvGeTransform3d toPlane = QvGeTransform3d::worldToPlane(arc.normal());
  // Goes over to the arc's plane coordinates and drops the height, which all points of the arc
  // share. The copy is needed because applyTransform changes its point.
  auto flat = [&](const QvGePoint3d& p) {
    const QvGePoint3d q = QvGePoint3d(p).applyTransform(toPlane);
    return QvGePoint2d(q.x, q.y);
  };
  double from = 0.0, to = 0.0;
  QvGePoint3d start, middle, end;
  // The middle is evaluated halfway between the end parameters, which tells the maker which of the
  // two arcs between start and end is meant. An arc that cannot answer any of these is counted as
  // dropped.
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
  // The arc was built in world coordinates, so its region is not transformed again.
  if (QvDbEntityPtr hatch = qvExplodeSolidHatchMaker()(region)) addEntity(hatch.get(), false);
}

void QvGiDrawObjectForExplode::onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle, const QvGePoint3d& end,
                                   std::int32_t arcKind, const QvGeVector3d* extrusion) {
  const QvGeCircArc3d through(start, middle, end);
  const QvGeVector3d axis = through.normal();
  const QvGeVector3d toStart = start - through.center(), toEnd = end - through.center();
  // The sweep is measured from start to end about the normal of the circle through the three
  // points. One of zero or less gains a full turn: -π/2 becomes 3π/2, and coinciding ends give 2π.
  // onArc then sees a positive sweep.
  double sweep = toStart.angleAroundReference(toEnd, axis);
  if (sweep <= 0) sweep += 2 * M_PI;
  onArc(through.center(), through.radius(), axis, toStart, sweep, arcKind, extrusion);
}

void QvGiDrawObjectForExplode::onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints, std::int32_t arcKind,
                                 const QvGeVector3d* extrusion) {
  // No ellipse entity is made: the arc goes back to the simplifier's own handling, which breaks it
  // down within deviation().
  simplifier_->simplifyEllipArc(arc, endPoints, arcKind, extrusion);
}

void QvGiDrawObjectForExplode::onNurbs(const QvGeNurbCurve3d& curve) { simplifier_->simplifyNurbs(curve); }

void QvGiDrawObjectForExplode::arcOut(std::int32_t arcKind, const QvGePoint3d& center, std::vector<QvGePoint3d>& points,
                             const QvGeVector3d* normal, const QvGeVector3d* extrusion) {
  simplifier_->samplesOut(arcKind, center, points, normal, extrusion);
}

void QvGiDrawObjectForExplode::polylineOut(std::int32_t count, const QvGePoint3d* points) {
  // The simplifier's points are in world coordinates already, hence no transform.
  makePolyline(count, points, false);
}

// ---- What the sink takes at the geometry interface (model coordinates)

// Two points make a line; more make a closed or open polyline, 2D when they lie in one plane.
// Points in model coordinates are carried to world coordinates first, so that a polyline
// drawn under any transform (a non-uniform scale too) keeps its shape.
void QvGiDrawObjectForExplode::makePolyline(std::int32_t count, const QvGePoint3d* points, bool toWorld) {
  // Fewer than two points draw nothing and are passed over without counting as dropped, unlike
  // points that are not finite.
  if (count < 2 || points == nullptr) return;
  if (!finite(points, count)) {
    ++dropped_;
    return;
  }
  if (toWorld) {
    const QvGeTransform3d toWorldMatrix = modelToWorldTransform();
    if (toWorldMatrix != QvGeTransform3d()) {
      std::vector<QvGePoint3d> moved(points, points + count);
      for (QvGePoint3d& p : moved) p.applyTransform(toWorldMatrix);
      // Calls itself with the moved points and toWorld false, so the transform is not applied a
      // second time in addEntity.
      return makePolyline(count, moved.data(), false);
    }
  }
  if (count == 2) {
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->assignStartPoint(points[0]);
    line->assignEndPoint(points[1]);
    line->assignThickness(traitsData().thickness);
    addEntity(line.get(), toWorld);
    return;
  }
  // A last point equal to the first is not stored; the polyline is marked closed instead. Five
  // points tracing a square back to its start give four vertices and the closed flag.
  const bool closed = points[count - 1].equalsWithin(points[0]);
  const std::int32_t kept = closed ? count - 1 : count;
  QvGeVector3d normal;
  // The 2D form needs at least three kept points with a fitted plane. Anything else, such as two
  // kept points or points out of plane, becomes a 3D polyline below.
  if (kept >= 3 && qvNormalOfPoints(points, kept, &normal) == kQvPlaneFitted) {
    // A normal along -Z is turned to +Z, so that toPlane stays the identity and the x and y values
    // are kept. A square at z = 5 gets normal (0, 0, 1) and elevation 5 whichever way the fit
    // pointed.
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
      // The height is carried by the polyline's elevation, so each vertex keeps only its place in
      // the plane.
      flat.z = 0.0;
      QvDb2dVertexPtr vertex = QvDb2dVertex::newInstance();
      vertex->assignPosition(flat);
      // addEntity gives traits to the polyline alone, so its vertices need theirs here.
      applyTraits(*vertex);
      polyline->appendVertexEntity(vertex.get());
    }
    if (closed) polyline->markClosed();
    addEntity(polyline.get(), toWorld);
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
  addEntity(polyline.get(), toWorld);
}

void QvGiDrawObjectForExplode::drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*,
                                   std::int32_t) {
  makePolyline(count, points, true);
}

// Three or four points make a 2D solid, whose corners run in the crossed order 0 1 3 2.
void QvGiDrawObjectForExplode::makeSolid(std::int32_t count, const QvGePoint3d* points) {
  QvSmartPtr<QvDbSolid> solid = QvDbSolid::newInstance();
  QvGeVector3d normal;
  if (qvNormalOfPoints(points, count, &normal) == kQvPlaneFitted) {
    // The fitted normal may point either way, so the turn from the first edge to the last corner
    // decides the side. If those three points lie on one line, the fitted normal is used. Corners
    // not in one plane leave the solid's default normal.
    const QvGeVector3d turn = (points[1] - points[0]).cross(points[count - 1] - points[0]);
    solid->assignNormal(unitOr(turn, normal));
  }
  solid->assignPointAt(0, points[0]);
  solid->assignPointAt(1, points[1]);
  // A quad p0 p1 p2 p3 is stored as corners 0 = p0, 1 = p1, 2 = p3, 3 = p2. A triangle repeats p2
  // in corners 2 and 3.
  solid->assignPointAt(3, points[2]);
  solid->assignPointAt(2, points[count == 4 ? 3 : 2]);
  addEntity(solid.get(), true);
}

void QvGiDrawObjectForExplode::drawPolygon(std::int32_t count, const QvGePoint3d* points) {
  if (points == nullptr || count < 1) return;
  if (!finite(points, count)) {
    ++dropped_;
    return;
  }
  if (count == 3 || count == 4) return makeSolid(count, points);
  // One, two, or five and more points take the base vectorizer's route and come back through the
  // simplifier.
  QvGiBaseVectorizer::drawPolygon(count, points);
}

void QvGiDrawObjectForExplode::drawPline(const QvGiPolyline& polyline, std::uint32_t firstSegment, std::uint32_t segmentCount) {
  const auto* source = dynamic_cast<const QvDbPolyline*>(polyline.sourceEntity());
  // Zero for both the first segment and the count asks for the whole polyline, which can be copied
  // as an entity with its arcs and widths. A part of it, or a source of another class, goes down
  // the base route.
  if (source != nullptr && firstSegment == 0 && segmentCount == 0) {
    QvSmartPtr<QvDbPolyline> copy = QvDbPolyline::newInstance();
    copy->assignFrom(source);
    // One that cannot be carried (under a non-uniform scale) runs down the conveyor instead.
    const std::int32_t droppedBefore = dropped_;
    addEntity(copy.get(), true);
    if (dropped_ == droppedBefore) return;
    // The failed copy raised the count, but the geometry is still drawn by the call below, so the
    // count is put back: 2 became 3 and is 2 again.
    dropped_ = droppedBefore;
  }
  QvGiBaseVectorizer::drawPline(polyline, firstSegment, segmentCount);
}

void QvGiDrawObjectForExplode::onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                             const QvGiEdgeAttributes*, const QvGiFaceAttributes* faces, const QvGiVertexAttributes*) {
  if (vertices == nullptr || rows < 1 || columns < 1) return;
  // A size of 32767 or more is refused. At most 32766 by 32766 vertices remain, about 1.07
  // billion, so rows * columns below stays within 32 bits.
  if (rows >= kMeshLimit || columns >= kMeshLimit) {
    ++dropped_;
    return;
  }
  // A polygon mesh is made here with one set of traits, so data given for single faces (colour,
  // layer, visibility and the like) sends the mesh to drawFacedMesh instead.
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
  addEntity(mesh.get(), false);
}

// Stores all the vertices first, then hands the face list to addShellFace one face at a time.
// While currentMesh_ is set, polygonOutIndexed adds the resulting face records to this mesh.
void QvGiDrawObjectForExplode::onShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t faceListLength,
                              const std::int32_t* faceList, const QvGiEdgeAttributes* edges,
                              const QvGiFaceAttributes* faces, const QvGiVertexAttributes* vertexData) {
  if (vertices == nullptr || faceList == nullptr || vertexCount < 1 || faceListLength < 1) return;
  // Face records hold vertex numbers as 16-bit values counted from 1, so the vertex count has to
  // stay below the limit.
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
  simplifier_->setVertexData(vertexCount, vertices, vertexData);
  // Clears the shell's state on every way out, also when a face raises. currentMesh_ is a plain
  // pointer to the mesh held in this function and must not outlast it.
  struct Current {
    QvGiDrawObjectForExplode& sink;
    ~Current() {
      sink.currentMesh_ = nullptr;
      sink.currentEdges_ = nullptr;
      sink.currentFace_ = FaceData();
    }
  } current{*this};
  currentMesh_ = mesh.get();
  currentEdges_ = edges;
  currentFace_ = FaceData{faces, 0};
  bool any = false;
  std::int32_t edge = 0;
  // The face number moves on once per outer loop together with its holes, so the data in faces is
  // indexed by whole faces and not by loops.
  for (std::int32_t at = 0; at < faceListLength; ++currentFace_.face) {
    // A face: its loop, then the holes (negative counts) that follow it.
    std::int32_t end = at, corners = 0;
    bool whole = true;
    do {
      // Widened to 64 bits before abs, since the lowest 32-bit value has no positive counterpart
      // in 32 bits.
      const std::int64_t count = std::abs(std::int64_t(faceList[end]));
      // Checks that the loop's indices are all in the list before they are read. A count of 4 at
      // the start of a list of 5 fits (4 <= 5 - 0 - 1); in a list of 4 it does not.
      whole = count <= std::int64_t(faceListLength) - end - 1;
      if (!whole) break;
      corners += std::int32_t(count);
      // For 4 0 1 2 3 -3 4 5 6, the first pass moves end from 0 to 5 with 4 corners. The negative
      // count continues the face as a hole, so the second moves end to 9 with 7 corners.
      end += std::int32_t(count) + 1;
    } while (end < faceListLength && faceList[end] < 0);
    // After a loop that runs past the list's end there is no telling where the next face would
    // begin, so reading stops. Faces added before it are kept.
    if (!whole) {
      ++dropped_;
      break;
    }
    if (addShellFace(vertexCount, vertices, faceList + at, end - at, edge)) {
      any = true;
    } else {
      ++dropped_;
    }
    // Advances even for a face that was dropped, so the edge attributes of later faces stay lined
    // up with their corners.
    edge += corners;
    at = end;
  }
  // The simplifier must not keep pointers to the caller's vertex arrays after the shell is done.
  simplifier_->setVertexData(0, nullptr, nullptr);
  // A mesh that got no face is not handed on, though its vertices were made.
  if (any) addEntity(mesh.get(), false);
}

// One face record of the mesh being built, with the traits in force and its face's own data.
void QvGiDrawObjectForExplode::polygonOutIndexed(const std::int32_t* face, const std::int32_t* edgeIndices,
                                        const QvGeVector3d*) {
  // Faces that arrive while no shell is being built have no mesh to go into and are ignored.
  if (currentMesh_ == nullptr || face == nullptr) return;
  // The first number is the corner count, and a face record takes at most four corners.
  if (face[0] > 4) qvRaise(eQvInvalidIndex);
  QvSmartPtr<QvDbFaceRecord> record = QvDbFaceRecord::newInstance();
  applyTraits(*record);
  // The face's own data comes after the traits in force, so that it prevails over them.
  faceTraits(*record, currentFace_.faces, currentFace_.face, true, 0);
  for (std::int32_t place = 0; place < face[0]; ++place) {
    // Vertex numbers in the record count from 1, so the face 3 0 5 7 is stored as 1, 6, 8.
    record->setVertexAt(place, std::int16_t(face[1 + place] + 1));
    const std::int32_t edge = edgeIndices != nullptr ? edgeIndices[place] : -1;
    // An edge without an index is not one of the shell's own edges, such as a cut made when a face
    // was split, and is hidden. Without edgeIndices all edges of the face are hidden.
    if (edge < 0 || (currentEdges_ != nullptr && !currentEdges_->isVisible(edge)))
      record->makeEdgeInvisibleAt(place);
  }
  currentMesh_->appendFaceRecord(record.get());
}

// ---- Text

void QvGiDrawObjectForExplode::drawTextStyled(const QvGePoint3d& position, const QvGeVector3d& normal,
                                     const QvGeVector3d& direction, const char16_t* characters, std::int32_t count,
                                     bool raw, const QvGiTextStyle& style) {
  if (characters == nullptr) return;
  // onText is reached from inside the base call and reads drawnText_ to learn how the text was
  // asked for. The previous value is put back afterwards, also on an exception, because texts can
  // nest and the style pointer is good for this call only.
  const DrawnText saved = drawnText_;
  drawnText_ = DrawnText{&style, false, style.obliquingAngle()};
  try {
    QvGiBaseVectorizer::drawTextStyled(position, normal, direction, characters, count, raw, style);
  } catch (...) {
    drawnText_ = saved;
    throw;
  }
  drawnText_ = saved;
}

// A text of a height, width factor and obliquing angle, its control codes read.
void QvGiDrawObjectForExplode::drawText(const QvGePoint3d& position, const QvGeVector3d& normal, const QvGeVector3d& direction,
                               double height, double widthFactor, double oblique, const QvString& text) {
  const DrawnText saved = drawnText_;
  // Marked plain, with no style: onText then ignores the style it is handed and takes the
  // obliquing angle from here.
  drawnText_ = DrawnText{nullptr, true, oblique};
  try {
    QvGiBaseVectorizer::drawText(position, normal, direction, height, widthFactor, oblique, text);
  } catch (...) {
    drawnText_ = saved;
    throw;
  }
  drawnText_ = saved;
}

// The direction vector carries the width and the up vector the height (and the slant of the
// obliquing angle); a text drawn at the geometry interface comes with its style as drawn, whose
// mirroring its vectors carry turned.
void QvGiDrawObjectForExplode::onText(const QvGePoint3d& position, const QvGeVector3d& direction, const QvGeVector3d& up,
                             const char16_t* characters, std::int32_t count, bool raw, const QvGiTextStyle* style,
                             const QvGeVector3d*) {
  if (characters == nullptr) return;
  const double width = direction.length();
  // Written as a negated comparison so that a width that is not a number is refused too.
  if (!(width > 1e-100) || !std::isfinite(width)) {
    ++dropped_;
    return;
  }
  const QvGeVector3d along = direction / width;
  // Removing the part of up that runs along the text leaves the true height. With direction (2, 0,
  // 0) and up (1, 4, 0), upright is (0, 4, 0), so the height is 4, the width factor 2 / 4 = 0.5
  // and the slant atan2(1, 4), about 0.245.
  const QvGeVector3d upright = up - along * up.dot(along);
  const double height = upright.length();
  const QvGiTextStyle* drawnStyle = drawnText_.plain ? nullptr : (drawnText_.style != nullptr ? drawnText_.style : style);
  // Mirroring is undone only for a text drawn with a style through drawTextStyled. A style that
  // merely arrives as the argument leaves the vectors as they are.
  const bool backward = drawnStyle != nullptr && drawnText_.style != nullptr && drawnStyle->isBackward();
  const bool upsideDown = drawnStyle != nullptr && drawnText_.style != nullptr && drawnStyle->isUpsideDown();
  const QvGeVector3d unturned = backward ? -direction : direction;
  const QvGeVector3d upward = upsideDown ? -upright : upright;
  QvDrawnText drawn;
  drawn.position = position;
  // Computed from the vectors turned back, so a backward text does not end up facing away:
  // direction (-2, 0, 0) becomes (2, 0, 0), which with an upward (0, 1, 0) gives +Z.
  drawn.normal = unitOr(unturned.cross(upward), qvGeZAxis3d);
  drawn.direction = unturned;
  // A negative count means the characters run to a terminating null.
  drawn.text = count < 0 ? QvString(characters) : QvString(characters, count);
  drawn.raw = drawnText_.plain ? false : raw;
  drawn.height = height;
  // A text without height has no ratio to give, so the factor falls back to 1.
  drawn.widthFactor = height > 1e-100 ? width / height : 1.0;
  // The angle asked for is preferred when it is known; measuring it from the vectors is left for
  // texts that came without one.
  drawn.oblique = drawnText_.style != nullptr || drawnText_.plain ? drawnText_.oblique
                                                                 : std::atan2(up.dot(along), height);
  drawn.style = drawnStyle;
  addText(drawn);
}

// A text whose place or size is not finite, or drawn while no maker is in place, is left out.
void QvGiDrawObjectForExplode::addText(const QvDrawnText& given) {
  QvDrawnText drawn = given;
  drawn.thickness = traitsData().thickness;
  // Lengths stand in for the vectors' coordinates: one infinite or undefined coordinate makes the
  // length so too.
  const bool usable = finite(&drawn.position, 1) && std::isfinite(drawn.normal.length()) &&
                      std::isfinite(drawn.direction.length()) && std::isfinite(drawn.height) &&
                      std::isfinite(drawn.widthFactor) && std::isfinite(drawn.oblique);
  if (!usable || qvExplodeTextMaker() == nullptr) {
    ++dropped_;
    return;
  }
  QvDbEntityPtr text = qvExplodeTextMaker()(database_, drawn);
  if (text) addEntity(text.get(), false);
}

// ---- Construction lines, rays and nested drawables

void QvGiDrawObjectForExplode::drawXline(const QvGePoint3d& first, const QvGePoint3d& second) {
  QvSmartPtr<QvDbXline> line = QvDbXline::newInstance();
  line->assignBasePoint(first);
  // Two coinciding points give no direction, so the line runs along the X axis. Base point and
  // direction are in model coordinates, and addEntity carries both to world coordinates.
  line->assignUnitDir(unitOr(second - first, qvGeXAxis3d));
  addEntity(line.get(), true);
}

void QvGiDrawObjectForExplode::drawRay(const QvGePoint3d& base, const QvGePoint3d& through) {
  QvSmartPtr<QvDbRay> ray = QvDbRay::newInstance();
  ray->assignBasePoint(base);
  ray->assignUnitDir(unitOr(through - base, qvGeXAxis3d));
  addEntity(ray.get(), true);
}

// A nested entity comes out as a copy of itself carried by the transform in force, keeping its
// own properties; one its class cannot carry so gives the pieces it explodes into, each taken
// the same way (nested no deeper than a view draws blocks). Another drawable draws into the
// sink.
void QvGiDrawObjectForExplode::drawDrawable(const QvGiDrawable* drawable) {
  if (drawable == nullptr) return;
  const auto* entity = dynamic_cast<const QvDbEntity*>(drawable);
  if (entity == nullptr) {
    // The answer is ignored: a nested drawable that is not an entity gets no viewport drawing
    // after its world drawing.
    QvGiDrawable::dispatchDrawWorld(*drawable, this);
    return;
  }
  QvSmartPtr<QvDbEntity> copy;
  // A copy is made even under an identity transform, so the nested entity itself does not land
  // among the pieces. It goes through addObject, because addEntity would overwrite its properties
  // with the traits in force.
  if (entity->transformedCopyWithOverrules(modelToWorldTransform(), copy) == eQvOk && copy) {
    addObject(copy.get());
    return;
  }
  QvArray<QvRxObjectPtr> pieces;
  // The depth is tested first, so at the limit the entity is counted as dropped without being
  // exploded.
  if (nestedDepth_ >= kMaxNesting || entity->explodeWithOverrules(pieces) != eQvOk) {
    ++dropped_;
    return;
  }
  ++nestedDepth_;
  // Lowers the depth again also when a piece raises, so the sink's count stays right for its next
  // use.
  struct Leave {
    std::int32_t& depth;
    ~Leave() { --depth; }
  } leave{nestedDepth_};
  // The pieces are in the coordinates of the entity they came from, so drawDrawable applies the
  // same transform to each. Pieces that are not entities are passed over.
  for (const QvRxObjectPtr& piece : pieces)
    if (const auto* nested = dynamic_cast<const QvDbEntity*>(piece.get())) drawDrawable(nested);
}
