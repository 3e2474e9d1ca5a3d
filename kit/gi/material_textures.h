// The textures a material's map can carry: the base of every material texture, the image
// textures (one named by its file), the procedural textures drawn from a rule instead of an
// image, the wood and marble textures with the colours and values their rules take, and the
// generic texture that only a host's generator can draw, described by a typed value.
#pragma once

#include <cstdint>

#include "kit/gi/gi_variant.h"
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

class QvGiImageTexture : public QvGiMaterialTexture {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;
};

// An image named by its file, as the drawing stores the name.
class QvGiImageFileTexture : public QvGiImageTexture {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;
  static QvSmartPtr<QvGiImageFileTexture> newInstance();

  void setFileName(const QvString& name) { fileName_ = name; }
  QvString fileName() const { return fileName_; }
  // Equal names, compared with case.
  bool isEqualTo(const QvGiMaterialTexture& other) const override;
  // Code 4 from a texture of another class.
  void assignFrom(const QvRxObject* other) override;
  QvRxObjectPtr duplicate() const override;

 private:
  QvString fileName_;
};
using QvGiImageFileTexturePtr = QvSmartPtr<QvGiImageFileTexture>;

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

// A procedural texture only a host's generator draws; its parameters are one variant.
class QvGiGenericTexture : public QvGiProceduralTexture {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;
  static QvSmartPtr<QvGiGenericTexture> newInstance();

  Kind proceduralKind() const override { return kGeneric; }
  // Assigns the held variant from parameters, or holds a copy of them when it holds none.
  void setParameters(const QvGiVariant& parameters);
  // A copy of the held variant (an empty one without).
  QvGiVariantPtr parametersCopy() const;
  // The held variant itself, possibly null.
  QvGiVariantPtr parameters() const { return parameters_; }
  // Both without parameters, or both with equal ones.
  bool isEqualTo(const QvGiMaterialTexture& other) const override;
  // Code 4 from a texture of another class.
  void assignFrom(const QvRxObject* other) override;
  QvRxObjectPtr duplicate() const override;

 private:
  QvGiVariantPtr parameters_;
};
using QvGiGenericTexturePtr = QvSmartPtr<QvGiGenericTexture>;

bool operator==(const QvGiTextureColor& a, const QvGiTextureColor& b);
