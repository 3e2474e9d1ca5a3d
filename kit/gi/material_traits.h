// What a material hands over when it is drawn into a material traits object: the record
// QvGiMaterialTraitsData (its channels, each a colour and/or a map, and the further values the
// material object keeps) and the interface QvGiMaterialTraits a material sets it through.
#pragma once

#include <cstdint>

#include "kit/gi/sub_entity_traits.h"
#include "kit/rx/wide_string.h"

// A material's draw flags: it is the by-block material, the by-layer material.
inline constexpr std::uint32_t kQvGiMaterialByBlock = 0x200;
inline constexpr std::uint32_t kQvGiMaterialByLayer = 0x400;

// A channel's colour: how it is taken (0 by default), its factor and the colour by value.
struct QvGiMaterialChannelColor {
  std::uint32_t method = 0;
  double factor = 1.0;
  std::uint32_t color = 0xC2000000;
};

// A channel's map: its source, the image file, the blend factor, the placement and the
// texture (shared between copies, never duplicated).
struct QvGiMaterialChannelMap {
  std::int32_t source = 1;
  QvString fileName;
  double blendFactor = 1.0;
  QvGiMappingSettings mapper;  // its tiling is the tiling along u
  std::int32_t vTiling = 1;    // the tiling along v
  QvSmartPtr<QvRxObject> texture;
};

struct QvGiMaterialTraitsData {
  QvGiMaterialChannelColor baseColor;
  QvGiMaterialChannelColor diffuseColor;
  QvGiMaterialChannelMap diffuseMap;
  QvGiMaterialChannelColor specularColor;
  QvGiMaterialChannelMap specularMap;
  double gloss = 0.0;
  QvGiMaterialChannelMap reflectionMap;
  double opacityPercentage = 0.0;
  QvGiMaterialChannelMap opacityMap;
  QvGiMaterialChannelMap bumpMap;
  double refractionIndex = 0.0;
  QvGiMaterialChannelMap refractionMap;
  double factorA = 0.0, factorB = 0.0, factorC = 0.0;
  std::uint32_t modeA = 0;
  // Channels present: 0x01 diffuse, 0x02 specular, 0x04 reflection, 0x08 opacity, 0x10 bump,
  // 0x20 refraction, 0x40 the extra map.
  std::uint32_t channelMask = 0x01;
  std::uint32_t modeC = 0;
  double percentA = 100.0, percentB = 100.0, percentC = 100.0, percentD = 100.0;
  bool switchA = true;
  std::uint32_t modeD = 0;
  double factorD = 0.0;
  QvGiMaterialChannelMap extraMap;
  std::uint32_t extraValue = 0;
  double extraFactor = 1.0;
  std::uint32_t modeE = 3, modeF = 3;
};

class QvGiMaterialTraits : public QvGiDrawableTraits {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual QvGiMaterialChannelColor baseColor() const = 0;
  virtual void diffuse(QvGiMaterialChannelColor& color, QvGiMaterialChannelMap& map) const = 0;
  virtual void specular(QvGiMaterialChannelColor& color, QvGiMaterialChannelMap& map, double& gloss) const = 0;
  virtual QvGiMaterialChannelMap reflection() const = 0;
  virtual void opacity(double& percentage, QvGiMaterialChannelMap& map) const = 0;
  virtual QvGiMaterialChannelMap bump() const = 0;
  virtual void refraction(double& index, QvGiMaterialChannelMap& map) const = 0;
  virtual double factorA() const = 0;
  virtual double factorB() const = 0;
  virtual double factorC() const = 0;
  virtual std::uint32_t modeA() const = 0;
  virtual std::uint32_t channelMask() const = 0;
  virtual std::uint32_t modeC() const = 0;

  virtual void setBaseColor(const QvGiMaterialChannelColor& color) = 0;
  virtual void setDiffuse(const QvGiMaterialChannelColor& color, const QvGiMaterialChannelMap& map) = 0;
  virtual void setSpecular(const QvGiMaterialChannelColor& color, const QvGiMaterialChannelMap& map,
                           double gloss) = 0;
  virtual void setReflection(const QvGiMaterialChannelMap& map) = 0;
  virtual void setOpacity(double percentage, const QvGiMaterialChannelMap& map) = 0;
  virtual void setBump(const QvGiMaterialChannelMap& map) = 0;
  virtual void setRefraction(double index, const QvGiMaterialChannelMap& map) = 0;
  virtual void setFactorA(double value) = 0;
  virtual void setFactorB(double value) = 0;
  virtual void setFactorC(double value) = 0;
  virtual void setModeA(std::uint32_t value) = 0;
  virtual void setChannelMask(std::uint32_t mask) = 0;
  virtual void setModeC(std::uint32_t value) = 0;

  virtual void setPercentA(double value) = 0;
  virtual double percentA() const = 0;
  virtual void setPercentB(double value) = 0;
  virtual double percentB() const = 0;
  virtual void setPercentC(double value) = 0;
  virtual double percentC() const = 0;
  virtual void setPercentD(double value) = 0;
  virtual double percentD() const = 0;
  virtual void setSwitchA(bool value) = 0;
  virtual bool switchA() const = 0;
  virtual void setModeD(std::uint32_t value) = 0;
  virtual std::uint32_t modeD() const = 0;
  virtual void setFactorD(double value) = 0;
  virtual double factorD() const = 0;
  virtual void setExtraMap(const QvGiMaterialChannelMap& map, std::uint32_t value, double factor) = 0;
  virtual void extraMap(QvGiMaterialChannelMap& map, std::uint32_t& value, double& factor) const = 0;
  virtual void setModeE(std::uint32_t value) = 0;
  virtual std::uint32_t modeE() const = 0;
  virtual void setModeF(std::uint32_t value) = 0;
  virtual std::uint32_t modeF() const = 0;
};
