// The graphics system's light, viewport and visual style traits: plain value holders a
// drawable fills when it is asked for its traits. Each keeps one record of fields with fixed
// defaults; setters store what they get, getters answer the stored value. Colours are colour
// words (black is the true-colour method's word with red, green and blue 0).
#pragma once

#include <cstdint>

#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"
#include "kit/gi/light_parameters.h"
#include "kit/gi/light_traits.h"
#include "kit/gi/viewport_traits.h"
#include "kit/gi/visual_style_traits.h"
#include "kit/rx/rx_object.h"

inline constexpr std::uint32_t kQvGiBlackColorWord = 0xC2000000u;

// The head every light record starts with.
struct QvGiStandardLightTraitsData {
  bool switchedOn = false;
  double intensity = 0.0;
  std::uint32_t color = kQvGiBlackColorWord;
  QvGiShadowParameters shadow;
  std::int32_t lightKind = 0;  // 1 distant, 2 point, 3 spot
};

struct QvGiPointLightTraitsData : QvGiStandardLightTraitsData {
  QvGePoint3d position;
  QvGiLightAttenuation decay;
};

struct QvGiSpotLightTraitsData : QvGiStandardLightTraitsData {
  QvGePoint3d position;
  QvGePoint3d target;
  QvGiLightAttenuation decay;
  double hotspot = 0.0;  // radians
  double falloff = 0.0;  // radians
};

struct QvGiDistantLightTraitsData : QvGiStandardLightTraitsData {
  QvGeVector3d direction;
  bool sun = false;
};

// The standard light operations over a light record; Kind is the light kind the record carries.
template <class Interface, class Data, std::int32_t Kind>
class QvGiLightTraitsImpl : public Interface {
 public:
  QvGiLightTraitsImpl() { data_.lightKind = Kind; }

  void setOn(bool on) override { data_.switchedOn = on; }
  void setLightColor(std::uint32_t color) override { data_.color = color; }
  void setIntensity(double intensity) override { data_.intensity = intensity; }
  void setShadowParameters(const QvGiShadowParameters& parameters) override { data_.shadow = parameters; }

  bool isSwitchedOn() const { return data_.switchedOn; }
  std::uint32_t emittedColor() const { return data_.color; }
  double lightIntensity() const { return data_.intensity; }
  QvGiShadowParameters shadowSettings() const { return data_.shadow; }
  std::int32_t lightKind() const { return data_.lightKind; }

  // A copy of the whole record.
  Data data() const { return data_; }

 protected:
  Data data_;
};

class QvGiPointLightTraitsImpl
    : public QvGiLightTraitsImpl<QvGiPointLightTraits, QvGiPointLightTraitsData, 2> {
 public:
  static QvSmartPtr<QvGiPointLightTraitsImpl> createObject();

  void setPosition(const QvGePoint3d& position) override { data_.position = position; }
  void setAttenuation(const QvGiLightAttenuation& attenuation) override { data_.decay = attenuation; }
  QvGePoint3d location() const { return data_.position; }
  QvGiLightAttenuation decay() const { return data_.decay; }
};

class QvGiSpotLightTraitsImpl
    : public QvGiLightTraitsImpl<QvGiSpotLightTraits, QvGiSpotLightTraitsData, 3> {
 public:
  static QvSmartPtr<QvGiSpotLightTraitsImpl> createObject();

  void setPosition(const QvGePoint3d& position) override { data_.position = position; }
  void setTargetLocation(const QvGePoint3d& target) override { data_.target = target; }
  void setAttenuation(const QvGiLightAttenuation& attenuation) override { data_.decay = attenuation; }
  // Takes the cone only when 0 <= hotspot <= falloff and neither passes 160 degrees; a cone
  // refused leaves the stored one as it was and answers false.
  bool setConeAngles(double hotspot, double falloff);
  void setHotspotAndFalloff(double hotspot, double falloff) override { setConeAngles(hotspot, falloff); }

  QvGePoint3d location() const { return data_.position; }
  QvGePoint3d aimPoint() const { return data_.target; }
  QvGiLightAttenuation decay() const { return data_.decay; }
  double innerConeAngle() const { return data_.hotspot; }
  double outerConeAngle() const { return data_.falloff; }
};

class QvGiDistantLightTraitsImpl
    : public QvGiLightTraitsImpl<QvGiDistantLightTraits, QvGiDistantLightTraitsData, 1> {
 public:
  static QvSmartPtr<QvGiDistantLightTraitsImpl> createObject();

  void setLightDirection(const QvGeVector3d& direction) override { data_.direction = direction; }
  void setIsSunlight(bool isSunlight) override { data_.sun = isSunlight; }
  QvGeVector3d direction() const { return data_.direction; }
  bool isSunFlagSet() const { return data_.sun; }
};

// What a viewport hands over: ids travel as stubs (null for none).
struct QvGiViewportTraitsData {
  QvDbStub* background = nullptr;
  bool defaultLightingOn = false;
  std::int32_t defaultLightingKind = 0;
  std::uint32_t ambientColor = kQvGiBlackColorWord;
  double brightness = 50.0;
  double contrast = 50.0;
  QvDbStub* renderEnvironment = nullptr;
  QvDbStub* renderSettings = nullptr;
  QvDbStub* visualStyle = nullptr;
  QvDbStub* sun = nullptr;
};

class QvGiViewportTraitsImpl : public QvGiViewportTraits {
 public:
  static QvSmartPtr<QvGiViewportTraitsImpl> createObject();

  void setVisualStyle(QvDbStub* style) override { data_.visualStyle = style; }
  void setSun(QvDbStub* sun) override { data_.sun = sun; }
  void setBackground(QvDbStub* background) override { data_.background = background; }
  void setDefaultLightingOn(bool on) override { data_.defaultLightingOn = on; }
  void setDefaultLightingType(std::uint8_t type) override { data_.defaultLightingKind = type; }
  void setAmbientLightColor(std::uint32_t color) override { data_.ambientColor = color; }
  void setBrightness(double brightness) override { data_.brightness = brightness; }
  void setContrast(double contrast) override { data_.contrast = contrast; }
  void setRenderEnvironment(QvDbStub* environment) override { data_.renderEnvironment = environment; }
  void setRenderSettings(QvDbStub* settings) override { data_.renderSettings = settings; }

  QvGiViewportTraitsData data() const { return data_; }

 private:
  QvGiViewportTraitsData data_;
};

// A visual style's traits keep the address the drawable gives; they neither own nor copy the
// style, so it must outlive the traits' use.
class QvGiVisualStyleTraitsImpl : public QvGiVisualStyleTraits {
 public:
  static QvSmartPtr<QvGiVisualStyleTraitsImpl> createObject();

  void setVisualStyle(QvDbStub* style) override { style_ = style; }
  QvDbStub* visualStyle() const override { return style_; }
  void setVisualStyleData(const QvGiVisualStyle* style) override { data_ = style; }
  const QvGiVisualStyle* visualStyleData() const override { return data_; }

 private:
  QvDbStub* style_ = nullptr;
  const QvGiVisualStyle* data_ = nullptr;
};
