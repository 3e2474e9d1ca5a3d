// The graphics system's render environment and render settings traits: value records with
// their defaults, and holders that answer the traits interfaces on them.
#pragma once

#include <cstdint>

#include "kit/gi/render_traits.h"
#include "kit/rx/rx_object.h"

struct QvGiRenderEnvironmentTraitsData {
  bool fogOn = false;
  bool fogBackground = false;
  std::uint32_t fogColor = 0xC2808080u;
  double nearDistance = 0.0;
  double farDistance = 100.0;
  double nearDensity = 0.0;   // percent
  double farDensity = 100.0;  // percent
};

class QvGiRenderEnvironmentTraitsImpl : public QvGiRenderEnvironmentTraits {
 public:
  static QvSmartPtr<QvGiRenderEnvironmentTraitsImpl> createObject();

  void setFogOn(bool on) override { data_.fogOn = on; }
  bool isFogOn() const override { return data_.fogOn; }
  void setFogBackground(bool on) override { data_.fogBackground = on; }
  bool fogBackground() const override { return data_.fogBackground; }
  void setFogColor(std::uint32_t color) override { data_.fogColor = color; }
  std::uint32_t fogColor() const override { return data_.fogColor; }
  void setNearDistance(double distance) override { data_.nearDistance = distance; }
  double nearDistance() const override { return data_.nearDistance; }
  void setFarDistance(double distance) override { data_.farDistance = distance; }
  double farDistance() const override { return data_.farDistance; }
  void setNearDensity(double density) override { data_.nearDensity = density; }
  double nearDensity() const override { return data_.nearDensity; }
  void setFarDensity(double density) override { data_.farDensity = density; }
  double farDensity() const override { return data_.farDensity; }
  // The smart pointer keeps the texture's reference and lets it go with the traits.
  void setEnvironmentTexture(QvGiMaterialTexture* texture) override { texture_ = texture; }
  QvGiMaterialTexture* environmentTexture() const override { return texture_.get(); }

  QvGiRenderEnvironmentTraitsData data() const { return data_; }

 private:
  QvGiRenderEnvironmentTraitsData data_;
  QvGiMaterialTexturePtr texture_;
};

struct QvGiRenderSettingsTraitsData {
  virtual ~QvGiRenderSettingsTraitsData() = default;
  bool materialsOn = true;
  bool textureSampling = true;
  bool backFacesOn = true;
  bool shadowsOn = true;
  bool extraFlag = false;
  double metreScale = 1.0;
};

class QvGiRenderSettingsTraitsImpl : public QvGiRenderSettingsTraits {
 public:
  static QvSmartPtr<QvGiRenderSettingsTraitsImpl> createObject();

  void setMaterialsOn(bool on) override { data_.materialsOn = on; }
  bool materialsOn() const override { return data_.materialsOn; }
  void setTextureSampling(bool on) override { data_.textureSampling = on; }
  bool textureSampling() const override { return data_.textureSampling; }
  void setBackFacesOn(bool on) override { data_.backFacesOn = on; }
  bool backFacesOn() const override { return data_.backFacesOn; }
  void setShadowsOn(bool on) override { data_.shadowsOn = on; }
  bool shadowsOn() const override { return data_.shadowsOn; }
  void setExtraFlag(bool on) override { data_.extraFlag = on; }
  bool extraFlag() const override { return data_.extraFlag; }
  void setMetreScale(double scale) override { data_.metreScale = scale; }
  double metreScale() const override { return data_.metreScale; }

  QvGiRenderSettingsTraitsData data() const { return data_; }

 private:
  QvGiRenderSettingsTraitsData data_;
};
