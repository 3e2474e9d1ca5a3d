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
struct QvGiMaterialColor {
  std::uint32_t method = 0;
  double factor = 1.0;
  std::uint32_t color = 0xC2000000;
};

// A channel's map: its source, the image file, the blend factor, the placement and the
// texture (shared between copies, never duplicated).
struct QvGiMaterialMap {
  std::int32_t source = 1;
  QvString fileName;
  double blendFactor = 1.0;
  QvGiMappingSettings mapper;
  QvSmartPtr<QvRxObject> texture;
};

struct QvGiMaterialTraitsData {
  QvGiMaterialColor baseColor;
  QvGiMaterialColor diffuseColor;
  QvGiMaterialMap diffuseMap;
  QvGiMaterialColor specularColor;
  QvGiMaterialMap specularMap;
  double gloss = 0.0;
  QvGiMaterialMap reflectionMap;
  double opacityPercentage = 0.0;
  QvGiMaterialMap opacityMap;
  QvGiMaterialMap bumpMap;
  double refractionIndex = 0.0;
  QvGiMaterialMap refractionMap;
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
  QvGiMaterialMap extraMap;
  std::uint32_t extraValue = 0;
  double extraFactor = 1.0;
  std::uint32_t modeE = 3, modeF = 3;
};

class QvGiMaterialTraits : public QvGiDrawableTraits {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual QvGiMaterialColor baseColor() const = 0;
  virtual void diffuse(QvGiMaterialColor& color, QvGiMaterialMap& map) const = 0;
  virtual void specular(QvGiMaterialColor& color, QvGiMaterialMap& map, double& gloss) const = 0;
  virtual QvGiMaterialMap reflection() const = 0;
  virtual void opacity(double& percentage, QvGiMaterialMap& map) const = 0;
  virtual QvGiMaterialMap bump() const = 0;
  virtual void refraction(double& index, QvGiMaterialMap& map) const = 0;
  virtual double factorA() const = 0;
  virtual double factorB() const = 0;
  virtual double factorC() const = 0;
  virtual std::uint32_t modeA() const = 0;
  virtual std::uint32_t channelMask() const = 0;
  virtual std::uint32_t modeC() const = 0;

  virtual void setBaseColor(const QvGiMaterialColor& color) = 0;
  virtual void setDiffuse(const QvGiMaterialColor& color, const QvGiMaterialMap& map) = 0;
  virtual void setSpecular(const QvGiMaterialColor& color, const QvGiMaterialMap& map,
                           double gloss) = 0;
  virtual void setReflection(const QvGiMaterialMap& map) = 0;
  virtual void setOpacity(double percentage, const QvGiMaterialMap& map) = 0;
  virtual void setBump(const QvGiMaterialMap& map) = 0;
  virtual void setRefraction(double index, const QvGiMaterialMap& map) = 0;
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
  virtual void setExtraMap(const QvGiMaterialMap& map, std::uint32_t value, double factor) = 0;
  virtual void extraMap(QvGiMaterialMap& map, std::uint32_t& value, double& factor) const = 0;
  virtual void setModeE(std::uint32_t value) = 0;
  virtual std::uint32_t modeE() const = 0;
  virtual void setModeF(std::uint32_t value) = 0;
  virtual std::uint32_t modeF() const = 0;
};
