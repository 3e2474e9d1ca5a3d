/*
 * Stores the material channels a drawable sets and hands them back, and builds on that a cache of
 * loaded materials. QvGiTraitsCache::lookup first searches its entries; on a miss it opens the
 * material's drawable and lets it write its traits into the cache object itself. In both cases the
 * result is read from data() and flags_, which the next successful lookup overwrites.
 */
#include "kit/gi/vectorize/material_traits_taker.h"

#include "kit/gi/context.h"
#include "kit/gi/drawable.h"

void QvGiMaterialTraitsTaker::diffuse(QvGiMaterialChannelColor& color, QvGiMaterialChannelMap& map) const {
  color = data_.diffuseColor;
  map = data_.diffuseMap;
}

void QvGiMaterialTraitsTaker::specular(QvGiMaterialChannelColor& color, QvGiMaterialChannelMap& map,
                                       double& gloss) const {
  color = data_.specularColor;
  map = data_.specularMap;
  gloss = data_.gloss;
}

void QvGiMaterialTraitsTaker::opacity(double& percentage, QvGiMaterialChannelMap& map) const {
  percentage = data_.opacityPercentage;
  map = data_.opacityMap;
}

void QvGiMaterialTraitsTaker::refraction(double& index, QvGiMaterialChannelMap& map) const {
  index = data_.refractionIndex;
  map = data_.refractionMap;
}

void QvGiMaterialTraitsTaker::setDiffuse(const QvGiMaterialChannelColor& color,
                                         const QvGiMaterialChannelMap& map) {
  data_.diffuseColor = color;
  data_.diffuseMap = map;
}

void QvGiMaterialTraitsTaker::setSpecular(const QvGiMaterialChannelColor& color,
                                          const QvGiMaterialChannelMap& map, double gloss) {
  data_.specularColor = color;
  data_.specularMap = map;
  data_.gloss = gloss;
}

void QvGiMaterialTraitsTaker::setOpacity(double percentage, const QvGiMaterialChannelMap& map) {
  data_.opacityPercentage = percentage;
  data_.opacityMap = map;
}

void QvGiMaterialTraitsTaker::setRefraction(double index, const QvGiMaterialChannelMap& map) {
  data_.refractionIndex = index;
  data_.refractionMap = map;
}

void QvGiMaterialTraitsTaker::setExtraMap(const QvGiMaterialChannelMap& map, std::uint32_t value,
                                          double factor) {
  data_.extraMap = map;
  data_.extraValue = value;
  data_.extraFactor = factor;
}

void QvGiMaterialTraitsTaker::extraMap(QvGiMaterialChannelMap& map, std::uint32_t& value,
                                       double& factor) const {
  map = data_.extraMap;
  value = data_.extraValue;
  factor = data_.extraFactor;
}

// Searches linearly by material pointer. A hit copies the stored data and flags into the current
// ones; a miss leaves both untouched. With the mode kOff it always misses, so each lookup opens
// the drawable again.
bool QvGiTraitsCache::findEntry(QvDbStub* material) {
  if (mode_ == kOff) return false;
  for (const Entry& entry : entries_) {
    if (entry.material != material) continue;
    data() = entry.data;
    flags_ = entry.flags;
    return true;
  }
  return false;
}

void QvGiTraitsCache::lookup(QvDbStub* material, QvGiContext& context, bool force) {
  if (findEntry(material)) return;
  QvSmartPtr<QvGiDrawable> held;
  const QvGiDrawable* opened = context.openDrawable(material, held);
  if (opened == nullptr) return;
  flags_ = QvGiDrawable::dispatchSetDrawTraits(*opened, this);
  // Outside kKeepAll, a result is kept only if the caller forces it or its flags mark it as by
  // block or by layer; another material is loaded anew each time. Force does not override kOff,
  // which the next test checks separately.
  const bool keep = mode_ == kKeepAll || force ||
                    (flags_ & (kQvGiMaterialByBlock | kQvGiMaterialByLayer)) != 0;
  // Reached only after findEntry has missed.
  if (mode_ != kOff && keep) entries_.push_back({material, data(), flags_});
}
