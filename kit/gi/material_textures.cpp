#include "kit/gi/material_textures.h"

#include "kit/gi/core_class_members.h"

QV_GI_CORE_CLASS_MEMBERS(QvGiMaterialTexture, QvGiMaterialTexture, QvRxObject)
QV_GI_CORE_CLASS_MEMBERS(QvGiProceduralTexture, QvGiProceduralTexture, QvGiMaterialTexture)
QV_GI_CORE_CLASS_MEMBERS(QvGiWoodTexture, QvGiWoodTexture, QvGiProceduralTexture)
QV_GI_CORE_CLASS_MEMBERS(QvGiMarbleTexture, QvGiMarbleTexture, QvGiProceduralTexture)

bool operator==(const QvGiMaterialChannelColor& a, const QvGiMaterialChannelColor& b) {
  return a.method == b.method && a.factor == b.factor && a.color == b.color;
}

QvSmartPtr<QvGiWoodTexture> QvGiWoodTexture::newInstance() {
  return QvRxObjectImpl<QvGiWoodTexture>::createObject();
}

bool QvGiWoodTexture::isEqualTo(const QvGiMaterialTexture& other) const {
  const auto* wood = dynamic_cast<const QvGiWoodTexture*>(&other);
  return wood != nullptr && firstColor == wood->firstColor && secondColor == wood->secondColor &&
         noiseAmount == wood->noiseAmount && ringDensity == wood->ringDensity &&
         ringSpacing == wood->ringSpacing;
}

QvRxObjectPtr QvGiWoodTexture::duplicate() const {
  auto copy = QvRxObjectImpl<QvGiWoodTexture>::createObject(*this);
  return QvRxObjectPtr(copy.get());
}

QvSmartPtr<QvGiMarbleTexture> QvGiMarbleTexture::newInstance() {
  return QvRxObjectImpl<QvGiMarbleTexture>::createObject();
}

bool QvGiMarbleTexture::isEqualTo(const QvGiMaterialTexture& other) const {
  const auto* marble = dynamic_cast<const QvGiMarbleTexture*>(&other);
  return marble != nullptr && firstColor == marble->firstColor && secondColor == marble->secondColor &&
         turbulenceAmount == marble->turbulenceAmount && turbulenceScale == marble->turbulenceScale;
}

QvRxObjectPtr QvGiMarbleTexture::duplicate() const {
  auto copy = QvRxObjectImpl<QvGiMarbleTexture>::createObject(*this);
  return QvRxObjectPtr(copy.get());
}
