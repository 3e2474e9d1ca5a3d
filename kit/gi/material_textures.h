// The textures a material's map can carry: the base of every material texture, the procedural
// textures drawn from a rule instead of an image, and the wood and marble textures with the
// colours and values their rules take.
#pragma once

#include <cstdint>

#include "kit/gi/material_traits.h"
#include "kit/rx/rx_object.h"

class QvGiMaterialTexture : public QvRxObject {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual bool isEqualTo(const QvGiMaterialTexture& other) const = 0;
};
using QvGiMaterialTexturePtr = QvSmartPtr<QvGiMaterialTexture>;

class QvGiProceduralTexture : public QvGiMaterialTexture {
 public:
  enum Kind : std::int16_t { kWood = 0, kMarble = 1, kGeneric = 2 };

  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual Kind proceduralKind() const = 0;
};
using QvGiProceduralTexturePtr = QvSmartPtr<QvGiProceduralTexture>;

// A texture's colour: its mode and weight are kept and compared, its value makes the pixels.
using QvGiTextureColor = QvGiMaterialChannelColor;

// Rings running from the first colour to the second and back, disturbed by noise.
class QvGiWoodTexture : public QvGiProceduralTexture {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;
  static QvSmartPtr<QvGiWoodTexture> newInstance();

  Kind proceduralKind() const override { return kWood; }
  bool isEqualTo(const QvGiMaterialTexture& other) const override;
  QvRxObjectPtr duplicate() const override;

  QvGiTextureColor firstColor;
  QvGiTextureColor secondColor;
  double noiseAmount = 0.0;
  double ringDensity = 0.0;
  double ringSpacing = 0.0;
};
using QvGiWoodTexturePtr = QvSmartPtr<QvGiWoodTexture>;

// Veins between two colours, bent by turbulence.
class QvGiMarbleTexture : public QvGiProceduralTexture {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;
  static QvSmartPtr<QvGiMarbleTexture> newInstance();

  Kind proceduralKind() const override { return kMarble; }
  bool isEqualTo(const QvGiMaterialTexture& other) const override;
  QvRxObjectPtr duplicate() const override;

  QvGiTextureColor firstColor;
  QvGiTextureColor secondColor;
  double turbulenceAmount = 0.0;
  double turbulenceScale = 0.0;
};
using QvGiMarbleTexturePtr = QvSmartPtr<QvGiMarbleTexture>;

bool operator==(const QvGiTextureColor& a, const QvGiTextureColor& b);
