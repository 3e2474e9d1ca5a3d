/*
 * Keeps copies of what a viewport and the objects it names answer through traits objects, and
 * applies them to a view. An update goes through a common gate that drops a copy whose source
 * changed and says whether a new one is to be made; the class then fills a traits object from the
 * drawable and stores the result. The viewport properties come first, because their record holds
 * the ids from which the background, visual style, render environment and render settings are
 * opened and updated. Display works from the stored copies, so it has to follow an update to show
 * anything new.
 */
#include "kit/gs/gs_properties.h"

#include <atomic>
#include <type_traits>
#include <variant>

#include "kit/gi/context.h"
#include "kit/gi/visual_style.h"
#include "kit/gs/base_view.h"
#include "kit/gs/properties_direct_output.h"
#include "kit/gs/visual_style_data_container.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvGsProperties, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvGsVisualStyleProperties, QvGsProperties,
                     [] { return static_cast<QvRxObject*>(new QvRxObjectImpl<QvGsVisualStyleProperties>()); })
QV_RX_DEFINE_MEMBERS(QvGsViewportProperties, QvGsProperties,
                     [] { return static_cast<QvRxObject*>(new QvRxObjectImpl<QvGsViewportProperties>()); })
QV_RX_DEFINE_MEMBERS(QvGsBackgroundProperties, QvGsProperties,
                     [] { return static_cast<QvRxObject*>(new QvRxObjectImpl<QvGsBackgroundProperties>()); })
QV_RX_DEFINE_MEMBERS(QvGsRenderEnvironmentProperties, QvGsProperties,
                     [] { return static_cast<QvRxObject*>(new QvRxObjectImpl<QvGsRenderEnvironmentProperties>()); })
QV_RX_DEFINE_MEMBERS(QvGsRenderSettingsProperties, QvGsProperties,
                     [] { return static_cast<QvRxObject*>(new QvRxObjectImpl<QvGsRenderSettingsProperties>()); })

namespace {

// Calls of qvRegisterGsProperties not yet matched by an unregister; the classes are registered on
// the step from 0 to 1 and removed on the step back to 0.
std::atomic<int> registrations{0};

// The drawable of id opened through the view's drawing context; null when it does not open.
QvGiDrawable* openThroughView(QvGsBaseVectorizeView* view, QvDbStub* id, QvSmartPtr<QvGiDrawable>& holder) {
  // The holder keeps the opened drawable alive, so the pointer returned is to be used only while
  // the caller's holder lasts.
  QvGiContext* context = view != nullptr ? view->giContext() : nullptr;
  if (context == nullptr || id == nullptr) return nullptr;
  return context->openDrawable(id, holder);
}

bool sameViewportValues(const QvGiViewportTraitsData& a, const QvGiViewportTraitsData& b) {
  // The four objects are compared by id alone. A background edited in place under the same id
  // leaves the viewport's values equal; that change is found by the background properties' own
  // comparison.
  return a.background == b.background && a.defaultLightingOn == b.defaultLightingOn &&
         a.defaultLightingKind == b.defaultLightingKind && a.ambientColor == b.ambientColor &&
         a.brightness == b.brightness && a.contrast == b.contrast && a.renderEnvironment == b.renderEnvironment &&
         a.renderSettings == b.renderSettings && a.visualStyle == b.visualStyle;
}

QvGiViewportTraitsData viewportValuesOf(const QvGiDrawable& drawable) {
  QvSmartPtr<QvGiViewportTraitsImpl> traits = QvGiViewportTraitsImpl::createObject();
  // The drawable writes its values into the traits object, which lives only for this call; the
  // values are returned as a copy.
  QvGiDrawable::dispatchSetDrawTraits(drawable, traits.get());
  return traits->data();
}

const QvGiVisualStyle* visualStyleOf(const QvGiDrawable& drawable) {
  QvSmartPtr<QvGiVisualStyleTraitsImpl> traits = QvGiVisualStyleTraitsImpl::createObject();
  QvGiDrawable::dispatchSetDrawTraits(drawable, traits.get());
  return traits->visualStyleData();
}

// A traits object the drawable has filled in; code 254 when none can be made.
template <class Traits>
QvSmartPtr<Traits> filledTraits(const QvGiDrawable& drawable) {
  QvSmartPtr<Traits> traits = Traits::createObject();
  if (traits.isNull()) qvRaise(eQvNotInitializedYet);
  QvGiDrawable::dispatchSetDrawTraits(drawable, traits.get());
  return traits;
}

// The record of the background's kind as the drawable fills it; code 5 for another kind.
QvGsBackgroundRecord backgroundValuesOf(const QvGiDrawable& drawable) {
  // The cases are drawable kinds, not positions in the record. The type returned picks the
  // record's alternative, and its index is what later chooses the background object to create.
  switch (drawable.drawableKind()) {
    case 5: return filledTraits<QvGiSolidBackgroundTraitsImpl>(drawable)->data();
    case 6: return filledTraits<QvGiGradientBackgroundTraitsImpl>(drawable)->data();
    case 7: return filledTraits<QvGiImageBackgroundTraitsImpl>(drawable)->data();
    case 8: return filledTraits<QvGiGroundPlaneBackgroundTraitsImpl>(drawable)->data();
    case 11: return filledTraits<QvGiSkyBackgroundTraitsImpl>(drawable)->data();
    default: qvRaise(eQvInvalidInput);
  }
}

bool sameSky(const QvGiSkyParameters& a, const QvGiSkyParameters& b) {
  return a.skyFlag1 == b.skyFlag1 && a.skyReal1 == b.skyReal1 && a.skyReal2 == b.skyReal2 &&
         a.skyReal3 == b.skyReal3 && a.skyReal4 == b.skyReal4 && a.skyColor1 == b.skyColor1 &&
         a.skyColor2 == b.skyColor2 && a.skyFlag2 == b.skyFlag2 && a.skyReal5 == b.skyReal5 &&
         a.skyReal6 == b.skyReal6 && a.skyReal7 == b.skyReal7 && a.skyReal8 == b.skyReal8 &&
         a.skyShort == b.skyShort && a.skySunDirection == b.skySunDirection &&
         a.skyReal9 == b.skyReal9 && a.skyReal10 == b.skyReal10;
}

// Whether two background records of any kinds hold the same values.
bool sameBackground(const QvGsBackgroundRecord& kept, const QvGsBackgroundRecord& fresh) {
  // Different alternatives never match, so a solid background turned gradient counts as changed.
  // The test also guarantees that each std::get below finds the alternative it asks for instead of
  // throwing.
  if (kept.index() != fresh.index()) return false;
  if (const auto* k = std::get_if<QvGiSolidBackgroundTraitsData>(&kept))
    return k->color == std::get<QvGiSolidBackgroundTraitsData>(fresh).color;
  if (const auto* k = std::get_if<QvGiGradientBackgroundTraitsData>(&kept)) {
    const auto& f = std::get<QvGiGradientBackgroundTraitsData>(fresh);
    return k->topColor == f.topColor && k->middleColor == f.middleColor && k->bottomColor == f.bottomColor &&
           k->horizon == f.horizon && k->height == f.height && k->rotation == f.rotation;
  }
  if (const auto* k = std::get_if<QvGiImageBackgroundTraitsData>(&kept)) {
    const auto& f = std::get<QvGiImageBackgroundTraitsData>(fresh);
    return k->imageFile == f.imageFile && k->fitToScreen == f.fitToScreen && k->keepAspectRatio == f.keepAspectRatio &&
           k->tiled == f.tiled && k->offsetX == f.offsetX && k->offsetY == f.offsetY && k->scaleX == f.scaleX &&
           k->scaleY == f.scaleY;
  }
  if (const auto* k = std::get_if<QvGiGroundPlaneBackgroundTraitsData>(&kept)) {
    const auto& f = std::get<QvGiGroundPlaneBackgroundTraitsData>(fresh);
    return k->skyZenithColor == f.skyZenithColor && k->skyHorizonColor == f.skyHorizonColor &&
           k->undergroundHorizonColor == f.undergroundHorizonColor &&
           k->undergroundAzimuthColor == f.undergroundAzimuthColor && k->nearGroundColor == f.nearGroundColor &&
           k->farGroundColor == f.farGroundColor;
  }
  // The four other alternatives have returned above, which leaves the sky.
  return sameSky(std::get<QvGiSkyBackgroundTraitsData>(kept).sky, std::get<QvGiSkyBackgroundTraitsData>(fresh).sky);
}

// A record's alternative is the factory's kind of the background that draws it.
template <std::int32_t Kind, class Data>
constexpr bool kRecordOfKind = std::is_same_v<std::variant_alternative_t<Kind, QvGsBackgroundRecord>, Data>;
// The background update passes the record's index to the factory as its kind. Reordering the
// variant or the factory's constants apart from each other would create the wrong background for a
// record, so the build stops here instead.
static_assert(kRecordOfKind<QvGsBackground::kSolid, QvGiSolidBackgroundTraitsData> &&
              kRecordOfKind<QvGsBackground::kGradient, QvGiGradientBackgroundTraitsData> &&
              kRecordOfKind<QvGsBackground::kImage, QvGiImageBackgroundTraitsData> &&
              kRecordOfKind<QvGsBackground::kGroundPlane, QvGiGroundPlaneBackgroundTraitsData> &&
              kRecordOfKind<QvGsBackground::kSky, QvGiSkyBackgroundTraitsData>);

struct EnvironmentValues {
  QvGiRenderEnvironmentTraitsData data;
  QvGiMaterialTexturePtr texture;
};

EnvironmentValues environmentValuesOf(const QvGiDrawable& drawable) {
  const QvSmartPtr<QvGiRenderEnvironmentTraitsImpl> traits = filledTraits<QvGiRenderEnvironmentTraitsImpl>(drawable);
  // The texture is put in a smart pointer before the traits object goes away at the end of this
  // function, so the caller gets a reference of its own.
  return {traits->data(), QvGiMaterialTexturePtr(traits->environmentTexture())};
}

QvGiMentalRayRenderSettingsTraitsData settingsValuesOf(const QvGiDrawable& drawable) {
  return filledTraits<QvGiMentalRayRenderSettingsTraitsImpl>(drawable)->data();
}

// Whether the drawable is a paper-space viewport (of the class registered under that name).
bool isPaperViewport(const QvGiDrawable* drawable) {
  if (drawable == nullptr) return false;
  // Looked up by name on each call, as the class belongs to another module. When it is not
  // registered, no drawable counts as a paper-space viewport.
  const QvRxClass* cls = qvFindRegisteredClass(u"AcDbViewport");
  const QvRxClass* own = drawable->runtimeClass();
  return cls != nullptr && own != nullptr && own->isDescendantOf(cls);
}

// Whether the source of properties answers other values than their copy: true without a copy
// or when the source does not open, else what differs says of the source.
template <class Differs>
bool sourceDiffers(const QvGsProperties& properties, bool hasCopy, Differs differs) {
  // Tested first because the callers' comparisons dereference the stored copy, which is only there
  // when hasCopy is true.
  if (!hasCopy) return true;
  QvSmartPtr<QvGiDrawable> holder;
  const QvGiDrawable* source = properties.openSourceDrawable(holder);
  // A source that no longer opens counts as changed, so the next update drops the copy instead of
  // keeping values nobody can confirm.
  return source == nullptr || differs(*source);
}

}  // namespace

// ---- the common part

QvSmartPtr<QvGsProperties> QvGsProperties::propertiesOfKind(std::int32_t kind) const {
  // The kind is compared whole, not bit by bit: asking for 3 (viewport and background together)
  // gives none.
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
  // A resident drawable is remembered by id and reopened through the view each time. Any other is
  // remembered by bare pointer without a reference, so its owner must keep it alive while it is
  // the source.
  id_ = byId_ ? drawable->drawableId() : nullptr;
  stored_ = byId_ ? nullptr : drawable;
  // For a resident drawable this address serves to recognize the same drawable again and to tell
  // that a source is set; the object is reached by its id.
  drawable_ = drawable;
  view_ = view;
  kind_ = drawable->drawableKind();
}

QvGiDrawable* QvGsProperties::openSourceDrawable(QvSmartPtr<QvGiDrawable>& holder) const {
  // Cleared first, so every path that returns null also leaves the holder empty.
  holder = QvSmartPtr<QvGiDrawable>();
  if (view_ == nullptr) return nullptr;
  if (byId_) return openThroughView(view_, id_, holder);
  if (stored_ == nullptr) return nullptr;
  // The holder takes a reference to the stored drawable as well, so callers treat both kinds of
  // source alike.
  holder = QvSmartPtr<QvGiDrawable>(const_cast<QvGiDrawable*>(stored_));
  return holder.get();
}

bool QvGsProperties::beginUpdate(const QvGiDrawable* drawable, QvGsBaseVectorizeView* view, std::int32_t flags) {
  // One set of flags serves all kinds: with 6 (background 2 and visual style 4) those two go on,
  // while the render environment (8) stops here and keeps its copy.
  if ((flags & propertiesKind()) == 0) return false;
  // The address is compared first because it is cheap; asking the source means opening it and
  // filling a traits object. A null drawable differs from any source set, so it drops the copy
  // too.
  if (hasSourceDrawable() && (isOtherDrawable(drawable) || sourceChanged())) discardCachedData();
  // A copy that survived the check above is still current. Returning here also leaves the source
  // as it was, which is right because it is the same drawable.
  if (hasCachedData()) return false;
  // With null this clears the source and the update ends without a copy.
  setSourceDrawable(drawable, view);
  return drawable != nullptr;
}

// ---- visual style

QvSmartPtr<QvGsProperties> QvGsVisualStyleProperties::propertiesOfKind(std::int32_t kind) const {
  return QvGsProperties::propertiesOfKind(kind);
}

void QvGsVisualStyleProperties::update(const QvGiDrawable* drawable, QvGsBaseVectorizeView* view, std::int32_t flags) {
  if (!beginUpdate(drawable, view, flags)) return;
  // The optional tells two cases apart: empty means no copy was made, while a null pointer inside
  // means the object was asked and handed no style data.
  style_ = visualStyleOf(*drawable);
}

void QvGsVisualStyleProperties::display(QvGsBaseVectorizeView* view, std::int32_t flags) {
  if ((flags & kVisualStyle) == 0 || !style_ || view == nullptr) return;
  view->applyVisualStyle(*style_);
}

bool QvGsVisualStyleProperties::sourceChanged() const {
  return sourceDiffers(*this, style_.has_value(), [&](const QvGiDrawable& source) {
    const QvGiVisualStyle* fresh = visualStyleOf(source);
    const QvGiVisualStyle* kept = *style_;
    // Two nulls are equal and one null is a change; only two real styles are compared by value.
    if (fresh == nullptr || kept == nullptr) return fresh != kept;
    return !fresh->isEqualTo(*kept);
  });
}

// ---- background

void QvGsBackgroundProperties::update(const QvGiDrawable* drawable, QvGsBaseVectorizeView* view, std::int32_t flags) {
  if (!beginUpdate(drawable, view, flags)) return;
  QvGsBackgroundRecord made = backgroundValuesOf(*drawable);
  // The record's index, not the drawable's kind, goes to the factory.
  QvSmartPtr<QvGsBackground> background = qvNewGsBackground(std::int32_t(made.index()));
  if (background.isNull()) qvRaise(eQvNotInitializedYet);
  // Stored only once both the record and its background exist. A raise above leaves no cached
  // data, so the next update tries again instead of displaying half a pair.
  record_ = std::move(made);
  background_ = background;
}

void QvGsBackgroundProperties::display(QvGsBaseVectorizeView* view, std::int32_t flags) {
  if ((flags & kBackground) == 0 || view == nullptr) return;
  // A visual style that shows no backgrounds (display settings bit 0 clear) hides it.
  QvGsVisualStyleDataContainer style;
  // A view that reports no visual style does not hide the background.
  if (view->visualStyleProperties(style) && (style.displayStyle().displaySettings() & 0x1) == 0) return;
  if (background_.isNull() || !record_) return;
  QvSmartPtr<QvGiDrawable> holder;
  const QvGiDrawable* source = openSourceDrawable(holder);
  // The source may be null here when it does not open; drawing then relies on the stored record.
  // The cast gives null for a view that offers no direct output.
  background_->draw(*view, source, *record_, dynamic_cast<QvGsPropertiesDirectRenderOutput*>(view));
}

void QvGsBackgroundProperties::discardCachedData() {
  // Record and background are dropped together, since the background was chosen for that record's
  // kind.
  record_.reset();
  background_ = QvSmartPtr<QvGsBackground>();
}

bool QvGsBackgroundProperties::sourceChanged() const {
  // Filling a fresh record raises for a drawable kind that is not a background, so this question
  // can raise just as an update can.
  return sourceDiffers(*this, record_.has_value(), [&](const QvGiDrawable& source) {
    return !sameBackground(*record_, backgroundValuesOf(source));
  });
}

// ---- render environment

void QvGsRenderEnvironmentProperties::update(const QvGiDrawable* drawable, QvGsBaseVectorizeView* view,
                                             std::int32_t flags) {
  if (!beginUpdate(drawable, view, flags)) return;
  EnvironmentValues values = environmentValuesOf(*drawable);
  record_ = values.data;
  texture_ = values.texture;
}

void QvGsRenderEnvironmentProperties::discardCachedData() {
  texture_ = QvGiMaterialTexturePtr();
  record_.reset();
}

bool QvGsRenderEnvironmentProperties::sourceChanged() const {
  return sourceDiffers(*this, record_.has_value(), [&](const QvGiDrawable& source) {
    const EnvironmentValues fresh = environmentValuesOf(source);
    // Checked in this order so that the line below runs only when both textures are present or
    // both are absent.
    if (!(fresh.data == *record_) || fresh.texture.isNull() != texture_.isNull()) return true;
    // Textures are compared by their contents, because each query may hand back another texture
    // object with the same values.
    return !fresh.texture.isNull() && !fresh.texture->isEqualTo(*texture_);
  });
}

// ---- render settings

void QvGsRenderSettingsProperties::update(const QvGiDrawable* drawable, QvGsBaseVectorizeView* view,
                                          std::int32_t flags) {
  if (!beginUpdate(drawable, view, flags)) return;
  record_ = settingsValuesOf(*drawable);
}

bool QvGsRenderSettingsProperties::sourceChanged() const {
  // The fresh values go through the same extended traits as the copy did, so a plain source
  // compares its defaults with the same defaults.
  return sourceDiffers(*this, record_.has_value(),
                       [&](const QvGiDrawable& source) { return !(settingsValuesOf(source) == *record_); });
}

// ---- viewport

QvSmartPtr<QvGsProperties> QvGsViewportProperties::propertiesOfKind(std::int32_t kind) const {
  switch (kind) {
    // Null when the viewport names no such object or no update has asked for that kind yet.
    case kBackground: return QvSmartPtr<QvGsProperties>(background_.get());
    case kVisualStyle: return QvSmartPtr<QvGsProperties>(visualStyle_.get());
    case kRenderEnvironment: return QvSmartPtr<QvGsProperties>(environment_.get());
    case kRenderSettings: return QvSmartPtr<QvGsProperties>(settings_.get());
    default: return QvGsProperties::propertiesOfKind(kind);
  }
}

template <class Properties>
void QvGsViewportProperties::updateSub(QvSmartPtr<Properties>& held, QvDbStub* id, QvGsBaseVectorizeView* view,
                                       std::int32_t flags) {
  if (id == nullptr) {
    // The viewport no longer names an object of this kind, so its properties must go, or display
    // would go on using the old ones.
    held = QvSmartPtr<Properties>();
    return;
  }
  // An existing properties object is kept across updates, so its own check can find the copy still
  // current and skip the work.
  if (held.isNull()) held = Properties::newInstance();
  if (held.isNull()) qvRaise(eQvNotThatKindOfClass);
  QvSmartPtr<QvGiDrawable> holder;
  if (const QvGiDrawable* object = openThroughView(view, id, holder)) {
    held->update(object, view, flags);
  } else {
    // An id that does not open is treated like no id: the properties built from its earlier state
    // are let go.
    held = QvSmartPtr<Properties>();
  }
}

void QvGsViewportProperties::update(const QvGiDrawable* drawable, QvGsBaseVectorizeView* view, std::int32_t flags) {
  // The viewport bit is needed even to refresh a sub-object: flags 2 do nothing here, while 3
  // refresh the viewport's record and its background.
  if ((flags & kViewport) == 0) return;
  // A false answer does not end the update. The viewport may be unchanged while its background or
  // visual style was edited, so the named objects are still visited below.
  if (beginUpdate(drawable, view, flags)) record_ = viewportValuesOf(*drawable);
  // Without a record there are no ids to follow, and without a view nothing can be opened.
  if (drawable == nullptr || view == nullptr || !record_) return;
  // Each kind is refreshed only when its bit is set. After a discard the kinds left out stay empty
  // until an update names them.
  if ((flags & kBackground) != 0) updateSub(background_, record_->background, view, flags);
  if ((flags & kVisualStyle) != 0) updateSub(visualStyle_, record_->visualStyle, view, flags);
  if ((flags & kRenderEnvironment) != 0) updateSub(environment_, record_->renderEnvironment, view, flags);
  if ((flags & kRenderSettings) != 0) updateSub(settings_, record_->renderSettings, view, flags);
}

void QvGsViewportProperties::display(QvGsBaseVectorizeView* view, std::int32_t flags) {
  // The style goes first because the background's display asks the view for its visual style to
  // decide whether to paint.
  if ((flags & kVisualStyle) != 0 && !visualStyle_.isNull()) visualStyle_->display(view, flags);
  if ((flags & kBackground) == 0 || background_.isNull()) return;
  // Only the image kind (7) needs the viewport opened; the other backgrounds are painted in paper
  // space as well.
  if (background_->sourceKind() == 7) {
    QvSmartPtr<QvGiDrawable> holder;
    if (isPaperViewport(openSourceDrawable(holder))) return;
  }
  background_->display(view, flags);
}

void QvGsViewportProperties::discardCachedData() {
  // The sub-properties go with the record, as they were reached through its ids. A change of
  // brightness alone therefore also rebuilds the background, visual style, environment and
  // settings asked for next.
  record_.reset();
  background_ = QvSmartPtr<QvGsBackgroundProperties>();
  visualStyle_ = QvSmartPtr<QvGsVisualStyleProperties>();
  environment_ = QvSmartPtr<QvGsRenderEnvironmentProperties>();
  settings_ = QvSmartPtr<QvGsRenderSettingsProperties>();
}

bool QvGsViewportProperties::sourceChanged() const {
  return sourceDiffers(*this, record_.has_value(), [&](const QvGiDrawable& source) {
    return !sameViewportValues(viewportValuesOf(source), *record_);
  });
}

void qvRegisterGsProperties() {
  if (registrations++ != 0) return;
  // The base class comes first, since the five others name it as their parent.
  QvGsProperties::registerClass();
  QvGsVisualStyleProperties::registerClass();
  QvGsBackgroundProperties::registerClass();
  QvGsRenderEnvironmentProperties::registerClass();
  QvGsRenderSettingsProperties::registerClass();
  QvGsViewportProperties::registerClass();
}

void qvUnregisterGsProperties() {
  if (--registrations > 0) return;
  // Brings a surplus call back from -1 to 0, so the next registration is again seen as the first.
  registrations = 0;
  // Derived classes go before their base. Each is tested first because the graphics system's
  // module object has these classes in its table too and may already have removed them.
  if (QvGsViewportProperties::staticClass() != nullptr) QvGsViewportProperties::unregisterClass();
  if (QvGsRenderSettingsProperties::staticClass() != nullptr) QvGsRenderSettingsProperties::unregisterClass();
  if (QvGsRenderEnvironmentProperties::staticClass() != nullptr) QvGsRenderEnvironmentProperties::unregisterClass();
  if (QvGsBackgroundProperties::staticClass() != nullptr) QvGsBackgroundProperties::unregisterClass();
  if (QvGsVisualStyleProperties::staticClass() != nullptr) QvGsVisualStyleProperties::unregisterClass();
  if (QvGsProperties::staticClass() != nullptr) QvGsProperties::unregisterClass();
}
