// Infinite lines and rays: written in eye coordinates into the view's own clipper, which keeps
// what lies within the field (and the clipping planes), and on through the view's linetyper
// into the eye-space input.
#include "kit/gs/base_view.h"
#include "kit/gs/gs_cache.h"

void QvGsBaseVectorizeView::drawXline(const QvGePoint3d& first, const QvGePoint3d& second) {
  drawInfinite(first, second, false);
}

void QvGsBaseVectorizeView::drawRay(const QvGePoint3d& base, const QvGePoint3d& through) {
  drawInfinite(base, through, true);
}

void QvGsBaseVectorizeView::drawInfinite(const QvGePoint3d& first, const QvGePoint3d& second, bool ray) {
  if (!admits()) return;
  noteViewDependency(QvGsAwareness::kField);
  beforeGeometry();
  if (!eyeClipper_) {
    eyeClipper_ = QvGiOrthoClipper::newInstance();
    eyeClipper_->input().attachSource(eyeFeed_);
    linetyper_.input().attachSource(eyeClipper_->output());
  }
  resolvedTraits();
  const double halfWidth = fieldWidth() / 2, halfHeight = fieldHeight() / 2;
  const double distance = (position_ - target_).length();
  QvArray<QvGePoint2d> field;
  field.append(QvGePoint2d(-halfWidth, -halfHeight));
  field.append(QvGePoint2d(halfWidth, halfHeight));
  eyeClipper_->setBoundaryArray(field, isBackClipped(), backClip_ - distance, isFrontClipped(), frontClip_ - distance);
  const QvGeTransform3d& toEye = modelToViewProc().modelToEye();
  const QvGePoint3d a = qvTransformTimesPoint3d(toEye, first), b = qvTransformTimesPoint3d(toEye, second);
  if (ray)
    eyeFeed_.sink()->onRay(a, b);
  else
    eyeFeed_.sink()->onXline(a, b);
}
