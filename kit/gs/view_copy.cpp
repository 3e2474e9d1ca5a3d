// A view's record for its client, the copy of its settings into another view, and the
// properties its viewport's settings reach it through.
#include "kit/gs/base_view.h"

#include "kit/gi/context.h"
#include "kit/gi/visual_style.h"
#include "kit/gs/gs_properties.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

QvGsClientViewInfo QvGsBaseVectorizeView::viewportRecord() const {
  QvGsClientViewInfo record = info_;
  // Only the returned copy gets the view's number in word 0; the stored info_ is not touched.
  record.words[0] = number_;
  return record;
}

void QvGsBaseVectorizeView::setRegenerationMode(std::int32_t mode) {
  std::uint32_t bits = flags();
  if (mode == 0) {
    // The automatic bit is left as it stands: mode 1 followed by mode 0 leaves both bits set. Mode
    // 1 clears the never bit and sets the automatic one, and other modes clear both.
    bits |= kRegenerateNever;
  } else {
    bits &= ~kRegenerateNever;
    bits = mode == 1 ? bits | kRegenerateAuto : bits & ~kRegenerateAuto;
  }
  setFlags(bits);
}

void QvGsBaseVectorizeView::copyViewTo(QvGsBaseVectorizeView& other) const {
  // Copying onto itself would empty the frozen layers before the loop below could read them.
  if (&other == this) return;
  other.setRenderMode(renderMode_);
  // The settings go through the other view's own setters, so its checks, dropped matrices and
  // invalidation take place as for a direct call.
  other.setView(position_, target_, up_, width_, height_, isPerspective() ? kPerspectiveProjection : 0);
  other.setViewport(windowLow_, windowHigh_);
  other.setViewportRect(rect_);
  other.setEnableFrontClip(isFrontClipped());
  other.setFrontClip(frontClip_);
  other.setEnableBackClip(isBackClipped());
  other.setBackClip(backClip_);
  other.setViewportClipRegion(std::int32_t(clipCounts_.size()), clipCounts_.data(), clipPoints_.data());
  other.setViewportBorderVisibility(isViewportBorderVisible());
  other.setLensLength(lens_);
  other.setViewportBorderProperties(borderColor_, borderWidth_);
  // Cleared first, so the other view ends with exactly this view's frozen layers and not a mixture
  // of both lists.
  other.clearFrozenLayers();
  for (QvDbStub* layer : frozen_) other.freezeLayer(layer);
  // Either the table or the single scale is handed on: a filled table wins, and the scale is
  // passed when there is none.
  if (!lineweightTable_.empty())
    other.setLineweightTable(std::int32_t(lineweightTable_.size()), lineweightTable_.data());
  else
    other.setLineweightScale(lineweightScale_);
  other.setLinetypeScaleFactor(linetypeScaleFactor_);
  if (isVisible())
    other.show();
  else
    other.hide();
}

// ---- the view's properties

QvSmartPtr<QvGsProperties> QvGsBaseVectorizeView::propertiesOfKind(std::int32_t kind) const {
  const QvSmartPtr<QvGsProperties> viewport = QvSmartPtr<QvGsProperties>::cast(viewportProperties_.get());
  // Until updateViewportProperties has made the viewport's properties, each kind comes back null,
  // and the callers below treat that as nothing to do.
  if (viewport.isNull()) return QvSmartPtr<QvGsProperties>();
  return viewport->propertiesOfKind(kind);
}

bool QvGsBaseVectorizeView::updateViewportProperties(std::int32_t flags) {
  // Made once, on the first update; later calls refresh the same object.
  if (viewportProperties_.isNull()) {
    QvRxClass* cls = QvGsViewportProperties::staticClass();
    if (cls == nullptr) qvRaise(eQvNotInitializedYet);
    // Owned by a smart pointer before its type is checked, so a raise on the next line releases
    // it. The member is assigned only after the check, so it never holds an object of the wrong
    // kind.
    QvRxObjectPtr made = QvRxObjectPtr::adopt(cls->createInstance());
    if (QvSmartPtr<QvGsProperties>::cast(made.get()).isNull()) qvRaise(eQvNotThatKindOfClass);
    viewportProperties_ = made;
  }
  const QvSmartPtr<QvGsProperties> properties = QvSmartPtr<QvGsProperties>::cast(viewportProperties_.get());
  // Declared outside the conditions so that whatever openDrawable places in it lasts until the
  // update is done.
  QvSmartPtr<QvGiDrawable> holder;
  QvGiContext* context = giContext();
  if (context != nullptr && viewportObject_ != nullptr)
    if (const QvGiDrawable* viewport = context->openDrawable(viewportObject_, holder))
      properties->update(viewport, this, flags);
  // Also reached when there is no context, viewport id or opened object; the properties then exist
  // but have not been refreshed.
  return true;
}

bool QvGsBaseVectorizeView::applyViewportProperties(std::int32_t flags) {
  const QvSmartPtr<QvGsProperties> properties = QvSmartPtr<QvGsProperties>::cast(viewportProperties_.get());
  // Nothing is created here, so display has to follow an updateViewportProperties call.
  if (properties.isNull()) return false;
  properties->display(this, flags);
  return true;
}

namespace {

// The properties refreshed from the object of id, opened through the view's context.
bool refreshFrom(QvGsProperties& properties, QvGsBaseVectorizeView& view, QvDbStub* id, std::int32_t kind) {
  QvGiContext* context = view.giContext();
  QvSmartPtr<QvGiDrawable> holder;
  // A missing context, a null id and an object that does not open all end in null, and the
  // properties then keep what they had.
  const QvGiDrawable* object = context != nullptr && id != nullptr ? context->openDrawable(id, holder) : nullptr;
  if (object == nullptr) return false;
  properties.update(object, &view, kind);
  return true;
}

}  // namespace

void QvGsBaseVectorizeView::setBackgroundProperties(QvDbStub* id) {
  // A null id therefore does not clear the background: the earlier source stays.
  if (const QvSmartPtr<QvGsProperties> background = propertiesOfKind(QvGsProperties::kBackground); !background.isNull())
    refreshFrom(*background, *this, id, QvGsProperties::kBackground);
}

QvDbStub* QvGsBaseVectorizeView::backgroundProperties() const {
  const QvSmartPtr<QvGsProperties> background = propertiesOfKind(QvGsProperties::kBackground);
  return background.isNull() ? nullptr : background->sourceId();
}

void QvGsBaseVectorizeView::setVisualStyleProperties(QvDbStub* id) {
  const QvSmartPtr<QvGsProperties> style = propertiesOfKind(QvGsProperties::kVisualStyle);
  if (style.isNull()) return;
  // Displayed only after a successful refresh, so a failed one does not apply the old style again.
  if (refreshFrom(*style, *this, id, QvGsProperties::kVisualStyle)) style->display(this, QvGsProperties::kVisualStyle);
}

bool QvGsBaseVectorizeView::visualStyleProperties(QvGiVisualStyle& out) const {
  const QvSmartPtr<QvGsProperties> properties = propertiesOfKind(QvGsProperties::kVisualStyle);
  if (properties.isNull()) return false;
  auto* style = dynamic_cast<QvGsVisualStyleProperties*>(properties.get());
  // Having no properties is an ordinary false, but properties of another class under this kind
  // raise an error.
  if (style == nullptr) qvRaise(eQvNotThatKindOfClass);
  // Without style data the function still returns true and leaves out as the caller passed it, so
  // true alone does not mean that out was filled.
  if (const QvGiVisualStyle* data = style->visualStyleData()) {
    out.setFaceStyle(data->faceStyle());
    out.setEdgeStyle(data->edgeStyle());
    out.setDisplayStyle(data->displayStyle());
  }
  return true;
}

QvDbStub* QvGsBaseVectorizeView::visualStyle() const {
  const QvSmartPtr<QvGsProperties> style = propertiesOfKind(QvGsProperties::kVisualStyle);
  return style.isNull() ? nullptr : style->sourceId();
}

// The traits receive the id the visual style properties were last refreshed from, or null when the
// view has no such properties.
void QvGsBaseVectorizeView::applyVisualStyle(const QvGiVisualStyle*) { subEntityTraits().setVisualStyle(visualStyle()); }
