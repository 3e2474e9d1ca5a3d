// The view protocol of paper-space viewports. A floating viewport shows model space through
// its stored camera, its field as wide as its paper rectangle's shape makes it; the overall
// viewport (the sheet itself, number 1) keeps its view as a centre on the sheet and a paper
// size. A viewport without its own UCS reports the drawing's current one of its space.
#include "kit/db/blocks/viewport_views.h"

#include <cmath>

#include "kit/db/blocks/drawing_extents.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/gi/abstract_view.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/static_rx_object.h"

namespace {

// Lengths up to this size count as zero, both for a view direction and for the sizes setView
// divides by.
constexpr double kTiny = 1e-10;

// Each protocol call that reads or changes a viewport starts with this conversion from the bare
// object it is given.
QvDbViewportPtr viewportOf(QvRxObject* view) { return QvDbViewportPtr(view); }

// Number 1 selects the paper-space values of the drawing; any other number selects the model-space
// ones.
bool isSheet(const QvDbViewport& viewport) { return viewport.number() == 1; }

QvStoredCamera cameraOf(const QvDbViewport& viewport) {
  QvStoredCamera camera;
  camera.target = viewport.viewTarget();
  camera.centre = viewport.viewCenter();
  const QvGeVector3d direction = viewport.viewDirection();
  // A direction too short to define an axis is read as looking along Z, which gives the up vector
  // and eye transform something to work from. Longer directions pass through without being
  // normalised, and the stored value is not changed.
  camera.direction = direction.length() <= kTiny ? QvGeVector3d(0, 0, 1) : direction;
  camera.twist = viewport.twistAngle();
  return camera;
}

// The database whose current UCS the viewport reports: none when it keeps its own or is not
// in a database.
QvDbDatabase* currentUcsSource(const QvDbViewport& viewport) {
  // A null result covers two cases, a viewport with its own UCS and one outside a database.
  // Callers answer both from the viewport's stored values.
  return viewport.ucsPerViewport() ? nullptr : viewport.database();
}

// The class has no fields: the viewport arrives as an argument of each call, so a single shared
// instance serves all viewports. Readers fetch from the viewport or its database every time, and
// writers pass straight through to the viewport's setters. The longer members, setView, ucs and
// viewExtents, are defined below the class.
class QvDbAbstractViewportDataForDbViewport : public QvDbAbstractViewportData {
 public:
  // The corners are fixed at (0,0) and (1,1), and setViewport ignores what it is given. The
  // viewport is converted and then dropped, so the conversion still runs on the object passed in.
  QvGePoint2d lowerLeftCorner(QvRxObject* view) const override { return viewportOf(view), QvGePoint2d(0, 0); }
  QvGePoint2d upperRightCorner(QvRxObject* view) const override { return viewportOf(view), QvGePoint2d(1, 1); }
  void setViewport(QvRxObject*, const QvGePoint2d&, const QvGePoint2d&) const override {}
  QvGePoint3d target(QvRxObject* view) const override { return cameraOf(*viewportOf(view)).seenTarget(); }
  QvGeVector3d direction(QvRxObject* view) const override { return cameraOf(*viewportOf(view)).direction; }
  QvGeVector3d upVector(QvRxObject* view) const override { return cameraOf(*viewportOf(view)).upVector(); }
  // A sheet of no height shows a square field.
  double fieldWidth(QvRxObject* view) const override {
    const auto viewport = viewportOf(view);
    const double height = viewport->borderHeight();
    // The width follows from the paper shape: a view height of 10 on an 8 by 4 rectangle gives 10
    // * 8 / 4 = 20. The test for zero keeps the division defined.
    return height == 0.0 ? viewport->viewHeight() : viewport->viewHeight() * viewport->borderWidth() / height;
  }
  double fieldHeight(QvRxObject* view) const override { return viewportOf(view)->viewHeight(); }
  bool isPerspective(QvRxObject* view) const override { return viewportOf(view)->hasFlag(kQvViewportPerspective); }
  QvGeVector2d viewCenterOffset(QvRxObject* view) const override {
    const QvGePoint2d centre = viewportOf(view)->viewCenter();
    return {centre.x, centre.y};
  }
  void setView(QvRxObject* view, const QvGePoint3d& target, const QvGeVector3d& direction, const QvGeVector3d& up,
               double width, double height, bool perspective, const QvGeVector2d& offset) const override;
  void setLensLength(QvRxObject* view, double length) const override { viewportOf(view)->setLensLength(length); }
  double lensLength(QvRxObject* view) const override { return viewportOf(view)->lensLength(); }
  bool isFrontClipOn(QvRxObject* view) const override { return viewportOf(view)->hasFlag(kQvViewportFrontClip); }
  void setFrontClipOn(QvRxObject* view, bool on) const override { viewportOf(view)->setFlag(kQvViewportFrontClip, on); }
  bool isBackClipOn(QvRxObject* view) const override { return viewportOf(view)->hasFlag(kQvViewportBackClip); }
  void setBackClipOn(QvRxObject* view, bool on) const override { viewportOf(view)->setFlag(kQvViewportBackClip, on); }
  bool isFrontClipAtEye(QvRxObject* view) const override { return viewportOf(view)->isFrontClipAtEye(); }
  void setFrontClipAtEye(QvRxObject* view, bool on) const override {
    // The stored flag has the opposite sense, so turning the clip at the eye on clears it.
    viewportOf(view)->setFlag(kQvViewportFrontClipNotAtEye, !on);
  }
  double frontClipDistance(QvRxObject* view) const override { return viewportOf(view)->frontClipDistance(); }
  void setFrontClipDistance(QvRxObject* view, double distance) const override {
    viewportOf(view)->setFrontClipDistance(distance);
  }
  double backClipDistance(QvRxObject* view) const override { return viewportOf(view)->backClipDistance(); }
  void setBackClipDistance(QvRxObject* view, double distance) const override {
    viewportOf(view)->setBackClipDistance(distance);
  }
  void setRenderMode(QvRxObject* view, std::int32_t mode) const override {
    // The viewport holds the mode in one byte. Values outside 0 to 255 become 0 instead of
    // wrapping: 300 gives 0, not 44, and -1 gives 0, not 255.
    viewportOf(view)->setRenderMode(mode < 0 || mode > 255 ? std::uint8_t(0) : std::uint8_t(mode));
  }
  std::int32_t renderMode(QvRxObject* view) const override { return viewportOf(view)->renderMode(); }
  void frozenLayers(QvRxObject* view, std::vector<QvDbStub*>& layers) const override {
    std::vector<QvDbObjectId> ids;
    viewportOf(view)->frozenLayers(ids);
    // Layers are appended to the caller's list; entries already in it stay.
    for (const QvDbObjectId& id : ids) layers.push_back(id.stub());
  }
  void setFrozenLayers(QvRxObject* view, const std::vector<QvDbStub*>& layers) const override {
    const auto viewport = viewportOf(view);
    // Thawing first makes the given list replace the frozen set rather than add to it, so an empty
    // list leaves no layer frozen by this call.
    viewport->thawAllLayers();
    std::vector<QvDbObjectId> ids;
    for (QvDbStub* layer : layers) ids.emplace_back(layer);
    viewport->freezeLayers(ids);
  }
  bool hasUcs(QvRxObject* view) const override { return viewportOf(view), true; }
  std::int32_t orthoUcsKind(QvRxObject* view) const override {
    const auto viewport = viewportOf(view);
    // A viewport without its own UCS reports 0 here even if an ortho type is still stored in it.
    return viewport->ucsPerViewport() ? viewport->ucsOrthoType() : 0;
  }
  void setUcs(QvRxObject* view, const QvGePoint3d& origin, const QvGeVector3d& xAxis,
              const QvGeVector3d& yAxis) const override {
    // This fills the stored UCS but does not turn ucsPerViewport on. Until that flag is set, ucs()
    // on a viewport in a database keeps answering with the drawing's UCS.
    viewportOf(view)->setUcs(origin, xAxis, yAxis);
  }
  void setNamedUcs(QvRxObject* view, QvDbStub* ucs) const override { viewportOf(view)->setUcsByName(QvDbObjectId(ucs)); }
  void setOrthoUcs(QvRxObject* view, std::int32_t kind) const override { viewportOf(view)->setUcsByOrthoType(kind); }
  QvDbStub* namedUcs(QvRxObject* view) const override {
    const auto viewport = viewportOf(view);
    QvDbDatabase* database = currentUcsSource(*viewport);
    // Without a source database the name is the viewport's own, which is a null id after setUcs or
    // setOrthoUcs.
    if (database == nullptr) return viewport->ucsName().stub();
    return (isSheet(*viewport) ? database->valuePUCSNAME() : database->valueUCSNAME()).stub();
  }
  void ucs(QvRxObject* view, QvGePoint3d& origin, QvGeVector3d& xAxis, QvGeVector3d& yAxis) const override;
  double elevation(QvRxObject* view) const override {
    const auto viewport = viewportOf(view);
    QvDbDatabase* database = currentUcsSource(*viewport);
    if (database == nullptr) return viewport->elevation();
    // The same choice as for the name and axes, so that elevation, name and axes describe one and
    // the same UCS.
    return isSheet(*viewport) ? database->valuePELEVATION() : database->valueELEVATION();
  }
  // Writes the stored elevation only. For a viewport in a database without its own UCS,
  // elevation() goes on returning the drawing's value.
  void setElevation(QvRxObject* view, double value) const override { viewportOf(view)->setElevation(value); }
  bool viewExtents(QvRxObject* view, QvGeBoundBlock3d& box) const override;

  bool ucsPerViewport(QvRxObject* view) const override { return viewportOf(view)->ucsPerViewport(); }
  void setUcsPerViewport(QvRxObject* view, bool on) const override { viewportOf(view)->setUcsPerViewport(on); }
  bool ucsFollow(QvRxObject* view) const override { return viewportOf(view)->hasFlag(kQvViewportUcsFollow); }
  void setUcsFollow(QvRxObject* view, bool on) const override { viewportOf(view)->setFlag(kQvViewportUcsFollow, on); }
  // The protocol's circle sides and the viewport's circle zoom percent are one number, passed
  // across unscaled in both directions.
  std::int16_t circleSides(QvRxObject* view) const override { return viewportOf(view)->circleZoomPercent(); }
  void setCircleSides(QvRxObject* view, std::int16_t sides) const override {
    viewportOf(view)->setCircleZoomPercent(sides);
  }
  bool isGridOn(QvRxObject* view) const override { return viewportOf(view)->hasFlag(kQvViewportGrid); }
  void setGridOn(QvRxObject* view, bool on) const override { viewportOf(view)->setFlag(kQvViewportGrid, on); }
  QvGeVector2d gridIncrement(QvRxObject* view) const override { return viewportOf(view)->gridSpacing(); }
  void setGridIncrement(QvRxObject* view, const QvGeVector2d& value) const override {
    viewportOf(view)->setGridSpacing(value);
  }
  bool isUcsIconVisible(QvRxObject* view) const override { return viewportOf(view)->hasFlag(kQvViewportUcsIcon); }
  void setUcsIconVisible(QvRxObject* view, bool on) const override { viewportOf(view)->setFlag(kQvViewportUcsIcon, on); }
  bool isUcsIconAtOrigin(QvRxObject* view) const override {
    return viewportOf(view)->hasFlag(kQvViewportUcsIconAtOrigin);
  }
  void setUcsIconAtOrigin(QvRxObject* view, bool on) const override {
    viewportOf(view)->setFlag(kQvViewportUcsIconAtOrigin, on);
  }
  bool isSnapOn(QvRxObject* view) const override { return viewportOf(view)->hasFlag(kQvViewportSnap); }
  void setSnapOn(QvRxObject* view, bool on) const override { viewportOf(view)->setFlag(kQvViewportSnap, on); }
  bool isIsometricSnap(QvRxObject* view) const override { return viewportOf(view)->hasFlag(kQvViewportIsometricSnap); }
  void setIsometricSnap(QvRxObject* view, bool on) const override {
    viewportOf(view)->setFlag(kQvViewportIsometricSnap, on);
  }
  double snapAngle(QvRxObject* view) const override { return viewportOf(view)->snapAngle(); }
  void setSnapAngle(QvRxObject* view, double angle) const override { viewportOf(view)->setSnapAngle(angle); }
  QvGePoint2d snapBase(QvRxObject* view) const override { return viewportOf(view)->snapBase(); }
  void setSnapBase(QvRxObject* view, const QvGePoint2d& base) const override { viewportOf(view)->setSnapBase(base); }
  QvGeVector2d snapIncrement(QvRxObject* view) const override { return viewportOf(view)->snapSpacing(); }
  void setSnapIncrement(QvRxObject* view, const QvGeVector2d& value) const override {
    viewportOf(view)->setSnapSpacing(value);
  }
  std::int16_t snapIsoPair(QvRxObject* view) const override { return viewportOf(view)->snapIsoPair(); }
  void setSnapIsoPair(QvRxObject* view, std::int16_t pair) const override { viewportOf(view)->setSnapIsoPair(pair); }
  std::int32_t auxiliaryValue(QvRxObject* view) const override { return viewportOf(view)->transientTag(); }
  void setAuxiliaryValue(QvRxObject* view, std::int32_t value) const override {
    viewportOf(view)->setTransientTag(value);
  }
  QvRxObject* linkedGsView(QvRxObject* viewport) const override { return viewportOf(viewport)->graphicsView(); }
  // Here the viewport is the first argument and view is the graphics view linked to it; in the
  // other methods view is the viewport itself.
  void setLinkedGsView(QvRxObject* viewport, QvRxObject* view) const override {
    viewportOf(viewport)->setGraphicsView(view);
  }
};

// Stores a view so that the whole requested field is visible. A floating viewport keeps its paper
// rectangle and adapts the view height to it; the sheet takes the requested width and height as
// its paper size. Both take the direction as passed and the twist worked out by the camera.
void QvDbAbstractViewportDataForDbViewport::setView(QvRxObject* view, const QvGePoint3d& target,
                                                    const QvGeVector3d& direction, const QvGeVector3d& up,
                                                    double width, double height, bool perspective,
                                                    const QvGeVector2d& offset) const {
  const auto viewport = viewportOf(view);
  const bool sheet = isSheet(*viewport);
  QvStoredCamera camera;
  // The camera turns the given vectors into the stored form. The floating branch uses its target
  // and centre, while the sheet uses only its twist.
  camera.assign(target, direction, up, offset);
  viewport->setViewDirection(direction);
  if (sheet) {
    // Up cross direction points to the right of the view: (0,1,0) cross (0,0,1) is (1,0,0).
    const QvGeVector3d xAxis = up.cross(direction).unitCopy();
    viewport->setViewTarget(QvGePoint3d(0, 0, 0));
    // The sheet keeps its target at the origin, so the position moves into the centre as the
    // target's components along the view's X axis and up. Seen from above with Y up, a target of
    // (5,3,0) gives the centre (5,3).
    viewport->setViewCenter(QvGePoint2d(target.asVector().dot(xAxis), target.asVector().dot(up)));
    viewport->setBorderCenter(QvGePoint3d(0, 0, 0));
  } else {
    viewport->setViewTarget(camera.target);
    viewport->setViewCenter(camera.centre);
  }
  double shown = height;
  const double paperWidth = viewport->borderWidth(), paperHeight = viewport->borderHeight();
  // The fit divides by the height and by both paper sizes, so it is skipped when one of them is
  // near zero and the requested height is then stored unchanged. The sheet is left out because its
  // paper size is set from the request further down.
  if (!sheet && std::fabs(height) > kTiny && std::fabs(paperWidth) > kTiny && std::fabs(paperHeight) > kTiny) {
    const double aspect = paperWidth / paperHeight;
    // A field wider than the paper's shape has to grow in height to fit. On 8 by 4 paper the
    // aspect is 2: a request of 30 by 10 has ratio 3, so the height becomes 15 and fieldWidth
    // gives 30 again. A request of 10 by 10 keeps height 10 and shows a field 20 wide.
    if (width / height > aspect) shown = width / aspect;
  }
  viewport->setViewHeight(shown);
  viewport->setFlag(kQvViewportPerspective, perspective);
  viewport->setTwistAngle(camera.twist);
  if (sheet) {
    // With the paper size equal to the field, fieldWidth returns the requested width: height *
    // width / height.
    viewport->setBorderWidth(width);
    viewport->setBorderHeight(height);
  }
}

void QvDbAbstractViewportDataForDbViewport::ucs(QvRxObject* view, QvGePoint3d& origin, QvGeVector3d& xAxis,
                                                QvGeVector3d& yAxis) const {
  const auto viewport = viewportOf(view);
  QvDbDatabase* database = currentUcsSource(*viewport);
  // The viewport's own axes are used when it keeps its own UCS or has no database to ask.
  if (database == nullptr) return viewport->getUcs(origin, xAxis, yAxis);
  const bool sheet = isSheet(*viewport);
  // Origin and axes all come from the same space, paper for the sheet and model for the others, so
  // they form one consistent UCS.
  origin = sheet ? database->valuePUCSORG() : database->valueUCSORG();
  xAxis = sheet ? database->valuePUCSXDIR() : database->valueUCSXDIR();
  yAxis = sheet ? database->valuePUCSYDIR() : database->valueUCSYDIR();
}

// Gives the box, in eye coordinates, of what the viewport can show: the contents of its space or,
// when nothing could be measured, the drawing limits. It returns true in both cases and raises for
// a viewport outside a database, since both sources live there.
bool QvDbAbstractViewportDataForDbViewport::viewExtents(QvRxObject* view, QvGeBoundBlock3d& box) const {
  const auto viewport = viewportOf(view);
  QvDbDatabase* database = viewport->database();
  if (database == nullptr) qvRaise(eQvNoDatabase);
  const bool sheet = isSheet(*viewport);
  // Taken from the viewport's current view, so the box is valid only until the camera changes.
  const QvGeTransform3d toEye = worldToEye(view);
  QvGeExtents3d world;
  // The sheet measures the block that owns the viewport, which need not be that of the current
  // layout; a floating viewport looks into model space and measures that.
  const bool measured = sheet ? qvMeasureBlock(*database, viewport->ownerId(), world)
                              : qvMeasureModelSpace(*database, world);
  if (measured) {
    box = qvEyeBoxOf(world.minPoint(), world.maxPoint(), toEye);
    return true;
  }
  const QvGePoint2d low = sheet ? database->valuePLIMMIN() : database->valueLIMMIN();
  const QvGePoint2d high = sheet ? database->valuePLIMMAX() : database->valueLIMMAX();
  // The limits are two-dimensional, so they are placed at Z 0 before being turned into eye
  // coordinates. Limits from (0,0) to (12,9) become the corners (0,0,0) and (12,9,0).
  box = qvEyeBoxOf(QvGePoint3d(low.x, low.y, 0), QvGePoint3d(high.x, high.y, 0), toEye);
  return true;
}

// One static object backs both registrations. The class is given its address, so the object has to
// outlive the attachment.
QvStaticRxObject<QvDbAbstractViewportDataForDbViewport>& viewportViews() {
  return qvStaticRxObject<QvDbAbstractViewportDataForDbViewport>();
}

}  // namespace

void qvAttachViewportViews() {
  QvRxClass* viewports = QvDbViewport::staticClass();
  // The same object is registered under the general view protocol and under the viewport data
  // protocol, so a lookup by either class reaches the same implementation.
  viewports->attachProtocolExtension(QvAbstractViewPE::staticClass(), &viewportViews());
  viewports->attachProtocolExtension(QvDbAbstractViewportData::staticClass(), &viewportViews());
}

void qvDetachViewportViews() {
  QvRxClass* viewports = QvDbViewport::staticClass();
  // Removes the two registrations in the reverse order of attaching. The static object itself is
  // not destroyed here.
  viewports->detachProtocolExtension(QvDbAbstractViewportData::staticClass());
  viewports->detachProtocolExtension(QvAbstractViewPE::staticClass());
}
