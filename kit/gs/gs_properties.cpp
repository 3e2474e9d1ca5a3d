#include "kit/gs/gs_properties.h"

#include <atomic>

#include "kit/gi/context.h"
#include "kit/gi/visual_style.h"
#include "kit/gs/base_view.h"

QV_RX_DEFINE_MEMBERS(QvGsProperties, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvGsVisualStyleProperties, QvGsProperties,
                     [] { return static_cast<QvRxObject*>(new QvRxObjectImpl<QvGsVisualStyleProperties>()); })
QV_RX_DEFINE_MEMBERS(QvGsViewportProperties, QvGsProperties,
                     [] { return static_cast<QvRxObject*>(new QvRxObjectImpl<QvGsViewportProperties>()); })

namespace {

std::atomic<int> registrations{0};

// The drawable of id opened through the view's drawing context; null when it does not open.
QvGiDrawable* openThroughView(QvGsBaseVectorizeView* view, QvDbStub* id, QvSmartPtr<QvGiDrawable>& holder) {
  QvGiContext* context = view != nullptr ? view->giContext() : nullptr;
  if (context == nullptr || id == nullptr) return nullptr;
  return context->openDrawable(id, holder);
}

bool sameViewportValues(const QvGiViewportTraitsData& a, const QvGiViewportTraitsData& b) {
  return a.background == b.background && a.defaultLightingOn == b.defaultLightingOn &&
         a.defaultLightingKind == b.defaultLightingKind && a.ambientColor == b.ambientColor &&
         a.brightness == b.brightness && a.contrast == b.contrast && a.renderEnvironment == b.renderEnvironment &&
         a.renderSettings == b.renderSettings && a.visualStyle == b.visualStyle;
}

QvGiViewportTraitsData viewportValuesOf(const QvGiDrawable& drawable) {
  QvSmartPtr<QvGiViewportTraitsImpl> traits = QvGiViewportTraitsImpl::createObject();
  qvGiDispatchSetDrawTraits(drawable, traits.get());
  return traits->data();
}

const QvGiVisualStyle* visualStyleOf(const QvGiDrawable& drawable) {
  QvSmartPtr<QvGiVisualStyleTraitsImpl> traits = QvGiVisualStyleTraitsImpl::createObject();
  qvGiDispatchSetDrawTraits(drawable, traits.get());
  return traits->visualStyleData();
}

}  // namespace

// ---- the common part

QvSmartPtr<QvGsProperties> QvGsProperties::propertiesOfKind(std::int32_t kind) const {
  if (kind != propertiesKind()) return QvSmartPtr<QvGsProperties>();
  return QvSmartPtr<QvGsProperties>(const_cast<QvGsProperties*>(this));
}

void QvGsProperties::setSourceDrawable(const QvGiDrawable* drawable, QvGsBaseVectorizeView* view) {
  if (drawable == nullptr) {
    id_ = nullptr;
    stored_ = drawable_ = nullptr;
    view_ = nullptr;
    byId_ = false;
    return;
  }
  byId_ = drawable->isResident();
  id_ = byId_ ? drawable->drawableId() : nullptr;
  stored_ = byId_ ? nullptr : drawable;
  drawable_ = drawable;
  view_ = view;
  kind_ = drawable->drawableKind();
}

QvGiDrawable* QvGsProperties::openSourceDrawable(QvSmartPtr<QvGiDrawable>& holder) const {
  holder = QvSmartPtr<QvGiDrawable>();
  if (view_ == nullptr) return nullptr;
  if (byId_) return openThroughView(view_, id_, holder);
  if (stored_ == nullptr) return nullptr;
  holder = QvSmartPtr<QvGiDrawable>(const_cast<QvGiDrawable*>(stored_));
  return holder.get();
}

bool QvGsProperties::beginUpdate(const QvGiDrawable* drawable, QvGsBaseVectorizeView* view, std::int32_t flags) {
  if ((flags & propertiesKind()) == 0) return false;
  if (hasSourceDrawable() && (isOtherDrawable(drawable) || sourceChanged())) discardCachedData();
  if (hasCachedData()) return false;
  setSourceDrawable(drawable, view);
  return drawable != nullptr;
}

// ---- visual style

QvSmartPtr<QvGsProperties> QvGsVisualStyleProperties::propertiesOfKind(std::int32_t kind) const {
  return QvGsProperties::propertiesOfKind(kind);
}

void QvGsVisualStyleProperties::update(const QvGiDrawable* drawable, QvGsBaseVectorizeView* view, std::int32_t flags) {
  if (!beginUpdate(drawable, view, flags)) return;
  style_ = visualStyleOf(*drawable);
}

void QvGsVisualStyleProperties::display(QvGsBaseVectorizeView* view, std::int32_t flags) {
  if ((flags & kVisualStyle) == 0 || !style_ || view == nullptr) return;
  view->applyVisualStyle(*style_);
}

bool QvGsVisualStyleProperties::sourceChanged() const {
  if (!style_) return true;
  QvSmartPtr<QvGiDrawable> holder;
  const QvGiDrawable* source = openSourceDrawable(holder);
  if (source == nullptr) return true;
  const QvGiVisualStyle* fresh = visualStyleOf(*source);
  const QvGiVisualStyle* kept = *style_;
  if (fresh == nullptr || kept == nullptr) return fresh != kept;
  return !fresh->isEqualTo(*kept);
}

// ---- viewport

QvSmartPtr<QvGsProperties> QvGsViewportProperties::propertiesOfKind(std::int32_t kind) const {
  if (kind == kVisualStyle) return QvSmartPtr<QvGsProperties>(visualStyle_.get());
  return QvGsProperties::propertiesOfKind(kind);
}

void QvGsViewportProperties::update(const QvGiDrawable* drawable, QvGsBaseVectorizeView* view, std::int32_t flags) {
  if ((flags & kViewport) == 0) return;
  if (beginUpdate(drawable, view, flags)) record_ = viewportValuesOf(*drawable);
  if (drawable == nullptr || view == nullptr || !record_) return;
  if ((flags & kVisualStyle) == 0) return;
  QvDbStub* id = record_->visualStyle;
  if (id == nullptr) {
    visualStyle_ = QvSmartPtr<QvGsVisualStyleProperties>();
    return;
  }
  if (visualStyle_.isNull()) visualStyle_ = QvGsVisualStyleProperties::newInstance();
  if (visualStyle_.isNull()) qvRaise(eQvNotThatKindOfClass);
  QvSmartPtr<QvGiDrawable> holder;
  if (const QvGiDrawable* style = openThroughView(view, id, holder)) {
    visualStyle_->update(style, view, flags);
  } else {
    visualStyle_ = QvSmartPtr<QvGsVisualStyleProperties>();
  }
}

void QvGsViewportProperties::display(QvGsBaseVectorizeView* view, std::int32_t flags) {
  if ((flags & kVisualStyle) != 0 && !visualStyle_.isNull()) visualStyle_->display(view, flags);
}

void QvGsViewportProperties::discardCachedData() {
  record_.reset();
  visualStyle_ = QvSmartPtr<QvGsVisualStyleProperties>();
}

bool QvGsViewportProperties::sourceChanged() const {
  if (!record_) return true;
  QvSmartPtr<QvGiDrawable> holder;
  const QvGiDrawable* source = openSourceDrawable(holder);
  if (source == nullptr) return true;
  return !sameViewportValues(viewportValuesOf(*source), *record_);
}

void qvRegisterGsProperties() {
  if (registrations++ != 0) return;
  QvGsProperties::registerClass();
  QvGsVisualStyleProperties::registerClass();
  QvGsViewportProperties::registerClass();
}

void qvUnregisterGsProperties() {
  if (--registrations > 0) return;
  registrations = 0;
  if (QvGsViewportProperties::staticClass() != nullptr) QvGsViewportProperties::unregisterClass();
  if (QvGsVisualStyleProperties::staticClass() != nullptr) QvGsVisualStyleProperties::unregisterClass();
  if (QvGsProperties::staticClass() != nullptr) QvGsProperties::unregisterClass();
}
