// What a renderer keeps per material: a material item holds one texture entry, a material
// render item the diffuse channel's item and an entry for each further channel. Both carry an
// object and a tag for the renderer's own use. Items are not copied (code 4).
#pragma once

#include <array>
#include <cstdint>

#include "kit/gi/materials/texture_entry.h"
#include "kit/rx/rx_members.h"

// A material's channels after the diffuse one, in the order their items keep them.
enum class QvGiMaterialChannel { kSpecular = 0, kReflection, kOpacity, kBump, kRefraction, kChannel7 };
inline constexpr std::size_t kQvGiFurtherChannels = 6;

class QvGiMaterialItem : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvGiMaterialItem)
  ~QvGiMaterialItem() override = default;

  virtual QvGiMaterialTextureEntryPtr textureEntry() const { return entry_; }
  // A new entry in place of the held one (released first).
  virtual QvGiMaterialTextureEntryPtr createTextureEntry();
  virtual void removeTextureEntry() { entry_.release(); }
  virtual bool hasTextureEntry() const { return !entry_.isNull(); }
  virtual QvRxObjectPtr rendererObject() const { return rendererObject_; }
  virtual void setRendererObject(QvRxObject* object);
  virtual std::int32_t rendererTag() const { return rendererTag_; }
  virtual void setRendererTag(std::int32_t tag) { rendererTag_ = tag; }
  virtual bool isRendererTagDifferent(std::int32_t tag) const { return rendererTag() != tag; }

  void assignFrom(const QvRxObject* other) override;

 private:
  QvGiMaterialTextureEntryPtr entry_;
  QvRxObjectPtr rendererObject_;
  std::int32_t rendererTag_ = 0;
};
using QvGiMaterialItemPtr = QvSmartPtr<QvGiMaterialItem>;

class QvGiMaterialRenderItem : public QvGiMaterialItem {
  QV_RX_DECLARE_MEMBERS(QvGiMaterialRenderItem)
  // Makes the diffuse item (code 254 while its class is not registered).
  QvGiMaterialRenderItem();

  // The item's own operations are the diffuse item's.
  QvGiMaterialTextureEntryPtr textureEntry() const override { return diffuse_->textureEntry(); }
  QvGiMaterialTextureEntryPtr createTextureEntry() override { return diffuse_->createTextureEntry(); }
  void removeTextureEntry() override { diffuse_->removeTextureEntry(); }
  bool hasTextureEntry() const override { return diffuse_->hasTextureEntry(); }
  QvRxObjectPtr rendererObject() const override { return diffuse_->rendererObject(); }
  void setRendererObject(QvRxObject* object) override { diffuse_->setRendererObject(object); }
  std::int32_t rendererTag() const override { return diffuse_->rendererTag(); }
  void setRendererTag(std::int32_t tag) override { diffuse_->setRendererTag(tag); }
  bool isRendererTagDifferent(std::int32_t tag) const override { return diffuse_->isRendererTagDifferent(tag); }

  // A further channel's entry (null when none), a new one in its place, its removal.
  virtual QvGiMaterialTextureEntryPtr channelEntry(QvGiMaterialChannel channel) const;
  virtual QvGiMaterialTextureEntryPtr createChannelEntry(QvGiMaterialChannel channel);
  virtual void removeChannelEntry(QvGiMaterialChannel channel);
  virtual bool hasChannelEntry(QvGiMaterialChannel channel) const;

 private:
  QvGiMaterialItemPtr diffuse_;
  std::array<QvGiMaterialTextureEntryPtr, kQvGiFurtherChannels> channels_;
};
using QvGiMaterialRenderItemPtr = QvSmartPtr<QvGiMaterialRenderItem>;
