// What a light hands over when it is drawn into light traits: the sun and distant lights their
// direction, point and spot lights their place, attenuation and (spot) cone. Colours are red
// in bits 16 to 23, green 8 to 15, blue 0 to 7.
#pragma once

#include <cstdint>

#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"
#include "kit/gi/light_parameters.h"
#include "kit/gi/sub_entity_traits.h"

class QvGiLightTraits : public QvGiDrawableTraits {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;
};

class QvGiStandardLightTraits : public QvGiLightTraits {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual void setOn(bool on) = 0;
  virtual void setLightColor(std::uint32_t color) = 0;
  virtual void setIntensity(double intensity) = 0;
  virtual void setShadowParameters(const QvGiShadowParameters& parameters) = 0;
};

class QvGiPointLightTraits : public QvGiStandardLightTraits {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual void setPosition(const QvGePoint3d& position) = 0;
  virtual void setAttenuation(const QvGiLightAttenuation& attenuation) = 0;
};

class QvGiSpotLightTraits : public QvGiStandardLightTraits {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual void setPosition(const QvGePoint3d& position) = 0;
  virtual void setTargetLocation(const QvGePoint3d& target) = 0;
  virtual void setAttenuation(const QvGiLightAttenuation& attenuation) = 0;
  // Radians.
  virtual void setHotspotAndFalloff(double hotspot, double falloff) = 0;
};

class QvGiDistantLightTraits : public QvGiStandardLightTraits {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  // The way the light travels.
  virtual void setLightDirection(const QvGeVector3d& direction) = 0;
  virtual void setIsSunlight(bool isSunlight) = 0;
};
