// What a view draws its viewport with, kept from database objects the graphics system never
// reads itself: each properties object hands a traits object to its source drawable, keeps a
// copy of what the drawable filled in, and applies it to the view when the view displays. A
// view owns one viewport properties object, whose source is its viewport; that one owns the
// properties of the objects the viewport names (its background, visual style, render
// environment and render settings). A copy is made again only when the source is another
// drawable or answers other values.
#pragma once

#include <cstdint>
#include <optional>

#include "kit/gi/drawable.h"
#include "kit/gs/background.h"
#include "kit/gs/light_traits_data.h"
#include "kit/gs/render_traits_data.h"
#include "kit/rx/rx_members.h"

class QvGiVisualStyle;
class QvGsBaseVectorizeView;

class QvGsProperties : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvGsProperties)
  // Kind bits; update and display act on the kinds whose bits their flags hold.
  enum : std::int32_t { kViewport = 1, kBackground = 2, kVisualStyle = 4, kRenderEnvironment = 8, kRenderSettings = 16 };

  virtual std::int32_t propertiesKind() const = 0;
  // Itself for its own kind, else none.
  virtual QvSmartPtr<QvGsProperties> propertiesOfKind(std::int32_t kind) const;
  // Refreshes the copy from drawable (opened by the caller) for view.
  virtual void update(const QvGiDrawable* drawable, QvGsBaseVectorizeView* view, std::int32_t flags) = 0;
  virtual void display(QvGsBaseVectorizeView* view, std::int32_t flags) = 0;
  virtual void discardCachedData() = 0;
  // Whether the source answers other values than the copy (also without a copy or a source).
  virtual bool sourceChanged() const = 0;

  // The source: its id when it is resident, else the drawable itself (not held).
  void setSourceDrawable(const QvGiDrawable* drawable, QvGsBaseVectorizeView* view);
  // The source opened through the view's drawing context, or the drawable kept; null without one.
  QvGiDrawable* openSourceDrawable(QvSmartPtr<QvGiDrawable>& holder) const;
  bool isOtherDrawable(const QvGiDrawable* drawable) const { return drawable != drawable_; }
  bool hasSourceDrawable() const { return (id_ != nullptr || stored_ != nullptr) && drawable_ != nullptr; }
  QvDbStub* sourceId() const { return byId_ ? id_ : nullptr; }
  std::int32_t sourceKind() const { return kind_; }

 protected:
  virtual bool hasCachedData() const = 0;
  // The common start of an update: true when a copy is to be made from drawable now.
  bool beginUpdate(const QvGiDrawable* drawable, QvGsBaseVectorizeView* view, std::int32_t flags);

 private:
  QvDbStub* id_ = nullptr;
  const QvGiDrawable* stored_ = nullptr;
  const QvGiDrawable* drawable_ = nullptr;
  QvGsBaseVectorizeView* view_ = nullptr;
  bool byId_ = false;
  std::int32_t kind_ = -1;
};
using QvGsPropertiesPtr = QvSmartPtr<QvGsProperties>;

// A visual style's properties keep the address of the style data its object hands over; the
// data stays the object's.
class QvGsVisualStyleProperties : public QvGsProperties {
  QV_RX_DECLARE_MEMBERS(QvGsVisualStyleProperties)
  std::int32_t propertiesKind() const override { return kVisualStyle; }
  QvSmartPtr<QvGsProperties> propertiesOfKind(std::int32_t kind) const override;
  void update(const QvGiDrawable* drawable, QvGsBaseVectorizeView* view, std::int32_t flags) override;
  // Puts the style into the view.
  void display(QvGsBaseVectorizeView* view, std::int32_t flags) override;
  void discardCachedData() override { style_.reset(); }
  bool sourceChanged() const override;
  // The style data kept; null without a copy or when the object handed none.
  const QvGiVisualStyle* visualStyleData() const { return style_ ? *style_ : nullptr; }
  void setVisualStyleData(const QvGiVisualStyle* style) { style_ = style; }

 protected:
  bool hasCachedData() const override { return style_.has_value(); }

 private:
  std::optional<const QvGiVisualStyle*> style_;
};

// A background's properties keep the record of its kind and the graphics system's background
// that draws it. Kinds: 5 solid, 6 gradient, 7 image, 8 ground plane, 11 sky; any other is
// refused with code 5.
class QvGsBackgroundProperties : public QvGsProperties {
  QV_RX_DECLARE_MEMBERS(QvGsBackgroundProperties)
  std::int32_t propertiesKind() const override { return kBackground; }
  void update(const QvGiDrawable* drawable, QvGsBaseVectorizeView* view, std::int32_t flags) override;
  // Paints the background behind the view's drawables, unless the view's visual style hides
  // backgrounds.
  void display(QvGsBaseVectorizeView* view, std::int32_t flags) override;
  void discardCachedData() override;
  bool sourceChanged() const override;
  const std::optional<QvGsBackgroundRecord>& record() const { return record_; }
  QvGsBackground* background() const { return background_.get(); }

 protected:
  bool hasCachedData() const override { return record_.has_value(); }

 private:
  std::optional<QvGsBackgroundRecord> record_;
  QvSmartPtr<QvGsBackground> background_;
};

// A render environment's fog and environment texture (held).
class QvGsRenderEnvironmentProperties : public QvGsProperties {
  QV_RX_DECLARE_MEMBERS(QvGsRenderEnvironmentProperties)
  std::int32_t propertiesKind() const override { return kRenderEnvironment; }
  void update(const QvGiDrawable* drawable, QvGsBaseVectorizeView* view, std::int32_t flags) override;
  void display(QvGsBaseVectorizeView*, std::int32_t) override {}
  void discardCachedData() override;
  bool sourceChanged() const override;
  const std::optional<QvGiRenderEnvironmentTraitsData>& record() const { return record_; }
  QvGiMaterialTexture* environmentTexture() const { return texture_.get(); }

 protected:
  bool hasCachedData() const override { return record_.has_value(); }

 private:
  std::optional<QvGiRenderEnvironmentTraitsData> record_;
  QvGiMaterialTexturePtr texture_;
};

// Render settings, plain or extended, kept as the extended record (a plain source leaves the
// extended fields at their defaults).
class QvGsRenderSettingsProperties : public QvGsProperties {
  QV_RX_DECLARE_MEMBERS(QvGsRenderSettingsProperties)
  std::int32_t propertiesKind() const override { return kRenderSettings; }
  void update(const QvGiDrawable* drawable, QvGsBaseVectorizeView* view, std::int32_t flags) override;
  void display(QvGsBaseVectorizeView*, std::int32_t) override {}
  void discardCachedData() override { record_.reset(); }
  bool sourceChanged() const override;
  const std::optional<QvGiMentalRayRenderSettingsTraitsData>& record() const { return record_; }

 protected:
  bool hasCachedData() const override { return record_.has_value(); }

 private:
  std::optional<QvGiMentalRayRenderSettingsTraitsData> record_;
};

// A view's viewport: the values of its viewport traits and the properties of the objects they
// name.
class QvGsViewportProperties : public QvGsProperties {
  QV_RX_DECLARE_MEMBERS(QvGsViewportProperties)
  std::int32_t propertiesKind() const override { return kViewport; }
  // Itself for the viewport, the properties it holds of the other kinds for theirs.
  QvSmartPtr<QvGsProperties> propertiesOfKind(std::int32_t kind) const override;
  void update(const QvGiDrawable* drawable, QvGsBaseVectorizeView* view, std::int32_t flags) override;
  // The visual style (bit 4), then the background (bit 2); a paper-space viewport draws no
  // picture background.
  void display(QvGsBaseVectorizeView* view, std::int32_t flags) override;
  void discardCachedData() override;
  bool sourceChanged() const override;
  const std::optional<QvGiViewportTraitsData>& record() const { return record_; }

 protected:
  bool hasCachedData() const override { return record_.has_value(); }

 private:
  // The sub-properties of kind refreshed from the object of id (none: let go).
  template <class Properties>
  void updateSub(QvSmartPtr<Properties>& held, QvDbStub* id, QvGsBaseVectorizeView* view, std::int32_t flags);

  std::optional<QvGiViewportTraitsData> record_;
  QvSmartPtr<QvGsBackgroundProperties> background_;
  QvSmartPtr<QvGsVisualStyleProperties> visualStyle_;
  QvSmartPtr<QvGsRenderEnvironmentProperties> environment_;
  QvSmartPtr<QvGsRenderSettingsProperties> settings_;
};

void qvRegisterGsProperties();
void qvUnregisterGsProperties();
