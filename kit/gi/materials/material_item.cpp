/*
 * Replaces and drops the texture entries of a material's channels and supplies the factories for
 * both item classes. A channel's value is its index into the render item's array, and the checked
 * at() throws std::out_of_range for a value outside 0 to 5.
 */
#include "kit/gi/materials/material_item.h"

#include "kit/rx/error.h"

QV_RX_DEFINE_MEMBERS(QvGiMaterialItem, QvRxObject,
                     []() -> QvRxObject* { return new QvRxObjectImpl<QvGiMaterialItem>(); })
QV_RX_DEFINE_MEMBERS(QvGiMaterialRenderItem, QvGiMaterialItem,
                     []() -> QvRxObject* { return new QvRxObjectImpl<QvGiMaterialRenderItem>(); })

QvGiMaterialTextureEntryPtr QvGiMaterialItem::createTextureEntry() {
  // The held entry goes before the new one is made, so if newInstance throws, the item is left
  // with no entry.
  removeTextureEntry();
  entry_ = QvGiMaterialTextureEntry::newInstance();
  return entry_;
}

void QvGiMaterialItem::setRendererObject(QvRxObject* object) {
  // Setting the object already held changes nothing; null drops the held one.
  if (object != rendererObject_.get()) rendererObject_ = QvRxObjectPtr(object);
}

void QvGiMaterialItem::assignFrom(const QvRxObject*) { throw QvError(eQvNotApplicable); }

QvGiMaterialRenderItem::QvGiMaterialRenderItem() : diffuse_(QvGiMaterialItem::newInstance()) {}

QvGiMaterialTextureEntryPtr QvGiMaterialRenderItem::channelEntry(QvGiMaterialChannel channel) const {
  return channels_.at(std::size_t(channel));
}

QvGiMaterialTextureEntryPtr QvGiMaterialRenderItem::createChannelEntry(QvGiMaterialChannel channel) {
  removeChannelEntry(channel);
  channels_.at(std::size_t(channel)) = QvGiMaterialTextureEntry::newInstance();
  return channels_.at(std::size_t(channel));
}

void QvGiMaterialRenderItem::removeChannelEntry(QvGiMaterialChannel channel) {
  channels_.at(std::size_t(channel)).release();
}

bool QvGiMaterialRenderItem::hasChannelEntry(QvGiMaterialChannel channel) const {
  return !channels_.at(std::size_t(channel)).isNull();
}
