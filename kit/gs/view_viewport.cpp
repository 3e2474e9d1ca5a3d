// The view as the viewport its drawables draw for. Every answer that depends on the view is
// noted in the view's dependencies, so that a cached recording knows what it was made for.
#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/gs/base_view.h"
#include "kit/gs/gs_cache.h"

// Noted before the id is returned, and noted for a null id too, so a recording that found no
// viewport object is still tied to that answer.
QvDbStub* QvGsBaseVectorizeView::viewportObjectId() const {
  noteViewDependency(QvGsAwareness::kViewportId);
  return viewportObject_;
}

// The viewport is a member of the view, so the reference is good only as long as the view lives.
// The cast is needed because this method is const while callers get a changeable viewport.
QvGiViewport& QvGsBaseVectorizeView::viewport() const { return const_cast<ViewportPart&>(viewport_); }

bool QvGsBaseVectorizeView::isIdVisible(std::uint32_t viewNumber) const {
  // The bound is tested before the cast, since a number above 2147483647 would turn negative:
  // 4294967295 would be asked for as -1. Without a device no number is visible.
  return device_ != nullptr && viewNumber <= std::uint32_t(std::numeric_limits<std::int32_t>::max()) &&
         device_->isViewNumberInUse(std::int32_t(viewNumber));
}

void QvGsBaseVectorizeView::setLinetypeScaleFactor(double factor) {
  // Setting the factor it already has leaves the view valid, which spares a needless redraw.
  if (factor == linetypeScaleFactor_) return;
  linetypeScaleFactor_ = factor;
  invalidate();
}

void QvGsBaseVectorizeView::setAlternateLinetypeScaleFactor(double factor) {
  if (factor == alternateLinetypeScaleFactor_) return;
  alternateLinetypeScaleFactor_ = factor;
  invalidate();
}

// Two pixels measured along the denser axis: densities of 4 and -5 pixels per unit give 2 / 5 =
// 0.4. When both densities are zero, or the larger is infinite, the answer is 0 instead of a
// division that means nothing.
double QvGsBaseVectorizeView::twoPixelLength() const {
  double px = 0, py = 0;
  pixelDensity(px, py);
  const double most = std::max(std::fabs(px), std::fabs(py));
  return most > 0 && std::isfinite(most) ? 2.0 / most : 0.0;
}

// The field is centred on the target in eye coordinates. A target landing at (10, 5) with a field
// of 8 by 6 gives the corners (6, 2) and (14, 8).
void QvGsBaseVectorizeView::fieldCorners(QvGePoint2d& lowerLeft, QvGePoint2d& upperRight) const {
  QvGePoint3d center = target_;
  center.applyTransform(viewingMatrix());
  const double halfWidth = fieldWidth() / 2, halfHeight = fieldHeight() / 2;
  lowerLeft = QvGePoint2d(center.x - halfWidth, center.y - halfHeight);
  upperRight = QvGePoint2d(center.x + halfWidth, center.y + halfHeight);
}

// ---- the viewport part

void QvGsBaseVectorizeView::ViewportPart::addReference() {
  // The part has no count of its own: whoever holds the viewport holds the whole view, and
  // releasing it releases the view.
  const_cast<QvGsBaseVectorizeView&>(view_).addReference();
}

void QvGsBaseVectorizeView::ViewportPart::releaseReference() {
  const_cast<QvGsBaseVectorizeView&>(view_).releaseReference();
}

long QvGsBaseVectorizeView::ViewportPart::referenceCount() const { return view_.referenceCount(); }

// The four matrix answers share one flag, so a recording that read any of them depends on them
// all.
QvGeTransform3d QvGsBaseVectorizeView::ViewportPart::modelToEyeTransform() const {
  view_.noteViewDependency(QvGsAwareness::kMatrices);
  return const_cast<QvGsBaseVectorizeView&>(view_).modelToViewProc().modelToEye();
}

QvGeTransform3d QvGsBaseVectorizeView::ViewportPart::eyeToModelTransform() const {
  view_.noteViewDependency(QvGsAwareness::kMatrices);
  return const_cast<QvGsBaseVectorizeView&>(view_).modelToViewProc().eyeToModel();
}

QvGeTransform3d QvGsBaseVectorizeView::ViewportPart::worldToEyeTransform() const {
  view_.noteViewDependency(QvGsAwareness::kMatrices);
  return const_cast<QvGsBaseVectorizeView&>(view_).modelToViewProc().worldToEye();
}

QvGeTransform3d QvGsBaseVectorizeView::ViewportPart::eyeToWorldTransform() const {
  view_.noteViewDependency(QvGsAwareness::kMatrices);
  return const_cast<QvGsBaseVectorizeView&>(view_).modelToViewProc().eyeToWorld();
}

// Noted for a parallel view as well, because a later switch to perspective changes the answer.
bool QvGsBaseVectorizeView::ViewportPart::isPerspective() const {
  view_.noteViewDependency(QvGsAwareness::kPerspective);
  return view_.isPerspective();
}

bool QvGsBaseVectorizeView::ViewportPart::doPerspective(QvGePoint3d& point) const {
  view_.noteViewDependency(QvGsAwareness::kPerspective);
  return view_.doPerspective(point);
}

bool QvGsBaseVectorizeView::ViewportPart::doInversePerspective(QvGePoint3d& point) const {
  view_.noteViewDependency(QvGsAwareness::kPerspective);
  return view_.doInversePerspective(point);
}

QvGeVector2d QvGsBaseVectorizeView::ViewportPart::pixelDensity(const QvGePoint3d&) const {
  // The density is the same everywhere in the view's plane; it follows the field.
  view_.noteViewDependency(QvGsAwareness::kField);
  double x = 0, y = 0;
  view_.pixelDensity(x, y);
  return {x, y};
}

std::int32_t QvGsBaseVectorizeView::ViewportPart::viewportNumber() const { return view_.viewNumber(); }

std::int32_t QvGsBaseVectorizeView::ViewportPart::clientWindowId() const {
  // Only the low 16 bits of the second word are kept, so 0x00120034 gives 0x0034 and the result
  // lies between 0 and 65535.
  return view_.clientInfo().words[1] & 0xFFFF;
}

double QvGsBaseVectorizeView::ViewportPart::linetypeScaleFactor() const { return view_.linetypeScaleFactor(); }

double QvGsBaseVectorizeView::ViewportPart::twoPixelLength() const {
  // Noted under the field because the length comes from the pixel density, which follows the
  // field.
  view_.noteViewDependency(QvGsAwareness::kField);
  return view_.twoPixelLength();
}

bool QvGsBaseVectorizeView::ViewportPart::isLayerVisible(QvDbStub* layer) const { return view_.isLayerVisible(layer); }

QvGePoint3d QvGsBaseVectorizeView::ViewportPart::cameraLocation() const {
  view_.noteViewDependency(QvGsAwareness::kPosition);
  return view_.position();
}

QvGePoint3d QvGsBaseVectorizeView::ViewportPart::cameraTarget() const {
  view_.noteViewDependency(QvGsAwareness::kTarget);
  return view_.target();
}

QvGeVector3d QvGsBaseVectorizeView::ViewportPart::cameraUpVector() const {
  view_.noteViewDependency(QvGsAwareness::kUpVector);
  return view_.upVector();
}

QvGeVector3d QvGsBaseVectorizeView::ViewportPart::eyeVector() const {
  view_.noteViewDependency(QvGsAwareness::kEyeVector);
  return view_.eyeVector();
}

void QvGsBaseVectorizeView::ViewportPart::fieldCorners(QvGePoint2d& lowerLeft, QvGePoint2d& upperRight) const {
  view_.noteViewDependency(QvGsAwareness::kField);
  view_.fieldCorners(lowerLeft, upperRight);
}

// Both distances are filled in even when their plane is off, so a caller must look at frontOn and
// backOn before using them. With only the back plane on the result is true, yet front still holds
// the view's value.
bool QvGsBaseVectorizeView::ViewportPart::clipPlanes(bool& frontOn, bool& backOn, double& front, double& back) const {
  view_.noteViewDependency(QvGsAwareness::kClipping);
  frontOn = view_.isFrontClipped();
  backOn = view_.isBackClipped();
  front = view_.frontClip();
  back = view_.backClip();
  return frontOn || backOn;
}
