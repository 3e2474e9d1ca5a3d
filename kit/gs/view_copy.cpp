// A view's record for its client and the copy of its settings into another view.
#include "kit/gs/base_view.h"

QvGsClientViewInfo QvGsBaseVectorizeView::viewportRecord() const {
  QvGsClientViewInfo record = info_;
  record.words[0] = number_;
  return record;
}

void QvGsBaseVectorizeView::setRegenerationMode(std::int32_t mode) {
  std::uint32_t bits = flags();
  if (mode == 0) {
    bits |= kRegenerateNever;
  } else {
    bits &= ~kRegenerateNever;
    bits = mode == 1 ? bits | kRegenerateAuto : bits & ~kRegenerateAuto;
  }
  setFlags(bits);
}

void QvGsBaseVectorizeView::copyViewTo(QvGsBaseVectorizeView& other) const {
  if (&other == this) return;
  other.setRenderMode(renderMode_);
  other.setView(position_, target_, up_, width_, height_, isPerspective() ? kPerspectiveProjection : 0);
  other.setViewport(windowLow_, windowHigh_);
  other.setViewportRect(rect_);
  other.setEnableFrontClip(frontClipOn_);
  other.setFrontClip(frontClip_);
  other.setEnableBackClip(backClipOn_);
  other.setBackClip(backClip_);
  other.setViewportClipRegion(std::int32_t(clipCounts_.size()), clipCounts_.data(), clipPoints_.data());
  other.setViewportBorderVisibility(isViewportBorderVisible());
  other.setLensLength(lens_);
  other.setViewportBorderProperties(borderColor_, borderWidth_);
  other.clearFrozenLayers();
  for (QvDbStub* layer : frozen_) other.freezeLayer(layer);
  if (!lineweightTable_.empty())
    other.setLineweightTable(std::int32_t(lineweightTable_.size()), lineweightTable_.data());
  else
    other.setLineweightScale(lineweightScale_);
  if (isVisible())
    other.show();
  else
    other.hide();
}
