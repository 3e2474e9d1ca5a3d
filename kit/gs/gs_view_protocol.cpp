// The view protocol of graphics views. A graphics view keeps a camera position rather than a
// direction and has no centre offset, UCS, elevation or front clip at the eye: the protocol
// maps or drops those.
#include "kit/gs/gs_view_protocol.h"

#include <atomic>

#include "kit/gi/abstract_view.h"
#include "kit/gs/base_view.h"
#include "kit/rx/error.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/static_rx_object.h"

namespace {

// The view object stands for (held by the caller); 63 for another object.
QvGsBaseVectorizeView* gsViewOf(QvRxObject* object) {
  const QvRxClass* views = QvGsBaseVectorizeView::staticClass();
  QvRxObject* answer = object->queryProtocol(views);
  if (answer == nullptr) throw QvError_NotThatKindOfClass(object->runtimeClass(), views);
  // The reference is dropped at once, so the returned pointer is good only while the caller keeps
  // the object alive.
  answer->releaseReference();
  // The answer is read as the view's world draw part, the same base qvGsViewObject converts
  // through; the two casts must keep to the same path.
  return static_cast<QvGsBaseVectorizeView*>(static_cast<QvGiWorldDraw*>(answer));
}

// Each call resolves its view afresh through gsViewOf, so the class adds no state and one instance
// can serve many views. Setters for things a graphics view lacks ignore their arguments.
class QvAbstractViewPeForGsView : public QvAbstractViewPE {
 public:
  QvGePoint2d lowerLeftCorner(QvRxObject* view) const override {
    const QvGsDeviceRect& rect = gsViewOf(view)->viewportRect();
    return {rect.xMin, rect.yMin};
  }
  QvGePoint2d upperRightCorner(QvRxObject* view) const override {
    const QvGsDeviceRect& rect = gsViewOf(view)->viewportRect();
    return {rect.xMax, rect.yMax};
  }
  void setViewport(QvRxObject* view, const QvGePoint2d& lowerLeft, const QvGePoint2d& upperRight) const override {
    gsViewOf(view)->setViewportRect({lowerLeft.x, lowerLeft.y, upperRight.x, upperRight.y});
  }
  QvGePoint3d target(QvRxObject* view) const override { return gsViewOf(view)->target(); }
  QvGeVector3d direction(QvRxObject* view) const override {
    const auto gs = gsViewOf(view);
    // Points from the target to the camera, and its length is the viewing distance: a target at
    // the origin and a camera at (0, 0, 10) give (0, 0, 10).
    return gs->position() - gs->target();
  }
  QvGeVector3d upVector(QvRxObject* view) const override { return gsViewOf(view)->upVector(); }
  double fieldWidth(QvRxObject* view) const override { return gsViewOf(view)->fieldWidth(); }
  double fieldHeight(QvRxObject* view) const override { return gsViewOf(view)->fieldHeight(); }
  bool isPerspective(QvRxObject* view) const override { return gsViewOf(view)->isPerspective(); }
  // The comma runs gsViewOf only for its exception, so a wrong object throws instead of getting a
  // plausible constant. The other constant getters below do the same.
  QvGeVector2d viewCenterOffset(QvRxObject* view) const override { return gsViewOf(view), QvGeVector2d(0, 0); }
  // A camera far from the origin with a short direction is placed at the target's distance
  // along it, so that it does not sit on the target within rounding.
  void setView(QvRxObject* view, const QvGePoint3d& target, const QvGeVector3d& direction, const QvGeVector3d& up,
               double width, double height, bool perspective, const QvGeVector2d&) const override {
    const double dl = direction.length();
    const double tl = target.asVector().length();
    QvGePoint3d position = target + direction;
    // With the target 1e9 from the origin and a direction of length 1, the ratio 1e-9 is within
    // 1e-7, so the camera goes 1e9 along the unit direction and direction() later answers that
    // length. The test on tl comes first, so a target at or near the origin is never divided by.
    if (tl > 1.0 && dl / tl >= -1e-7 && dl / tl <= 1e-7) position = target + direction / dl * tl;
    gsViewOf(view)->setView(position, target, up, width, height,
                            perspective ? QvGsBaseVectorizeView::kPerspectiveProjection : 0);
  }
  void setViewFrom(QvRxObject* destination, QvRxObject* source) const override {
    QvAbstractViewPE::setViewFrom(destination, source);
    const QvAbstractViewPEPtr from = qvAbstractViewOf(source);
    // A graphics view cannot store the at-eye flag, so a source clipping at the eye is given a
    // clip distance equal to its viewing distance: a direction of (0, 0, 10) sets 10. This follows
    // the base copy so that this distance is the one that stays.
    if (from->isFrontClipOn(source) && from->isFrontClipAtEye(source))
      gsViewOf(destination)->setFrontClip(from->direction(source).length());
  }
  void setLensLength(QvRxObject* view, double length) const override { gsViewOf(view)->setLensLength(length); }
  double lensLength(QvRxObject* view) const override { return gsViewOf(view)->lensLength(); }
  bool isFrontClipOn(QvRxObject* view) const override { return gsViewOf(view)->isFrontClipped(); }
  void setFrontClipOn(QvRxObject* view, bool on) const override { gsViewOf(view)->setEnableFrontClip(on); }
  bool isBackClipOn(QvRxObject* view) const override { return gsViewOf(view)->isBackClipped(); }
  void setBackClipOn(QvRxObject* view, bool on) const override { gsViewOf(view)->setEnableBackClip(on); }
  bool isFrontClipAtEye(QvRxObject* view) const override { return gsViewOf(view), false; }
  void setFrontClipAtEye(QvRxObject*, bool) const override {}
  double frontClipDistance(QvRxObject* view) const override { return gsViewOf(view)->frontClip(); }
  void setFrontClipDistance(QvRxObject* view, double distance) const override {
    gsViewOf(view)->setFrontClip(distance);
  }
  double backClipDistance(QvRxObject* view) const override { return gsViewOf(view)->backClip(); }
  void setBackClipDistance(QvRxObject* view, double distance) const override { gsViewOf(view)->setBackClip(distance); }
  void setRenderMode(QvRxObject* view, std::int32_t mode) const override {
    // A mode outside 0 to 6 is dropped silently, before the view is even resolved, and the current
    // mode stays.
    if (mode >= 0 && mode <= 6) gsViewOf(view)->setRenderMode(mode);
  }
  std::int32_t renderMode(QvRxObject* view) const override {
    const std::int32_t mode = gsViewOf(view)->renderMode();
    // Modes the protocol does not cover are reported as 0, so callers see 0 to 6 only.
    return mode >= 1 && mode <= 6 ? mode : 0;
  }
  void setFrozenLayers(QvRxObject* view, const std::vector<QvDbStub*>& layers) const override {
    const auto gs = gsViewOf(view);
    // Clearing first makes the list replace the frozen set rather than add to it; an empty list
    // leaves no layer frozen.
    gs->clearFrozenLayers();
    for (QvDbStub* layer : layers) gs->freezeLayer(layer);
  }
  bool hasUcs(QvRxObject* view) const override { return gsViewOf(view), false; }
  std::int32_t orthoUcsKind(QvRxObject* view) const override { return gsViewOf(view), 0; }
  void setUcs(QvRxObject*, const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&) const override {}
  void setNamedUcs(QvRxObject*, QvDbStub*) const override {}
  void setOrthoUcs(QvRxObject*, std::int32_t) const override {}
  QvDbStub* namedUcs(QvRxObject* view) const override { return gsViewOf(view), nullptr; }
  void ucs(QvRxObject* view, QvGePoint3d& origin, QvGeVector3d& xAxis, QvGeVector3d& yAxis) const override {
    // Called for its exception alone. The world origin and axes below are the answer for a view
    // without a UCS.
    gsViewOf(view);
    origin = QvGePoint3d(0, 0, 0);
    xAxis = QvGeVector3d(1, 0, 0);
    yAxis = QvGeVector3d(0, 1, 0);
  }
  double elevation(QvRxObject* view) const override { return gsViewOf(view), 0.0; }
  void setElevation(QvRxObject*, double) const override {}
  bool viewExtents(QvRxObject* view, QvGeBoundBlock3d& box) const override { return gsViewOf(view)->sceneExtents(box); }
  QvGeTransform3d worldToEye(QvRxObject* view) const override { return gsViewOf(view)->viewingMatrix(); }
};

QvStaticRxObject<QvAbstractViewPeForGsView>& gsViewProtocol() { return qvStaticRxObject<QvAbstractViewPeForGsView>(); }
// Successful attaches not yet undone; the extension belongs on the class while this is above zero.
std::atomic<int> attachments{0};

}  // namespace

bool qvAttachGsViewProtocol() {
  const QvRxClass* protocol = QvAbstractViewPE::staticClass();
  // Tested before the count is touched, so a refused call leaves no trace and can be repeated once
  // both classes are registered.
  if (protocol == nullptr || QvGsBaseVectorizeView::staticClass() == nullptr) return false;
  // Only the step from 0 to 1 attaches. After two attaches and one detach the count is 1 and the
  // extension stays.
  if (attachments++ == 0) QvGsBaseVectorizeView::staticClass()->attachProtocolExtension(protocol, &gsViewProtocol());
  return true;
}

void qvDetachGsViewProtocol() {
  if (--attachments > 0) return;
  // A surplus detach takes the count to -1; without this reset the next attach would not start
  // from 0 and would skip the real attachment.
  attachments = 0;
  if (const QvRxClass* protocol = QvAbstractViewPE::staticClass())
    QvGsBaseVectorizeView::staticClass()->detachProtocolExtension(protocol);
}

QvRxObject* qvGsViewObject(QvGsBaseVectorizeView* view) { return static_cast<QvGiWorldDraw*>(view); }
