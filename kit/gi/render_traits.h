// What render environment and render settings objects hand over when they are drawn into
// traits: the fog and environment texture, and the switches a renderer starts from. Colours are
// colour words.
#pragma once

#include <cstdint>

#include "kit/gi/material_textures.h"
#include "kit/gi/sub_entity_traits.h"

class QvGiRenderEnvironmentTraits : public QvGiDrawableTraits {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual void setFogOn(bool on) = 0;
  virtual bool isFogOn() const = 0;
  virtual void setFogBackground(bool on) = 0;
  virtual bool fogBackground() const = 0;
  virtual void setFogColor(std::uint32_t color) = 0;
  virtual std::uint32_t fogColor() const = 0;
  virtual void setNearDistance(double distance) = 0;
  virtual double nearDistance() const = 0;
  virtual void setFarDistance(double distance) = 0;
  virtual double farDistance() const = 0;
  // Percent.
  virtual void setNearDensity(double density) = 0;
  virtual double nearDensity() const = 0;
  virtual void setFarDensity(double density) = 0;
  virtual double farDensity() const = 0;
  // The traits keep a reference to the texture; the getter adds none.
  virtual void setEnvironmentTexture(QvGiMaterialTexture* texture) = 0;
  virtual QvGiMaterialTexture* environmentTexture() const = 0;
};

class QvGiRenderSettingsTraits : public QvGiDrawableTraits {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual void setMaterialsOn(bool on) = 0;
  virtual bool materialsOn() const = 0;
  virtual void setTextureSampling(bool on) = 0;
  virtual bool textureSampling() const = 0;
  virtual void setBackFacesOn(bool on) = 0;
  virtual bool backFacesOn() const = 0;
  virtual void setShadowsOn(bool on) = 0;
  virtual bool shadowsOn() const = 0;
  virtual void setExtraFlag(bool on) = 0;
  virtual bool extraFlag() const = 0;
  // The factor from the drawing's units to metres.
  virtual void setMetreScale(double scale) = 0;
  virtual double metreScale() const = 0;
};
