// What render environment and render settings objects hand over when they are drawn into
// traits: the fog and environment texture, and the switches a renderer starts from. Colours are
// colour words.
#pragma once

#include <cstdint>

#include "kit/gi/material_textures.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/rx/wide_string.h"

// An interface without data: whoever implements it stores the values, and each setter has a getter
// that reads the same value back. The switches, distances and densities are set one by one, so
// between two calls the set can be half updated.
class QvGiRenderEnvironmentTraits : public QvGiDrawableTraits {
 public:
  // Names this class without an object at hand, while the virtual runtimeClass answers for the
  // object it is called on.
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual void setFogOn(bool on) = 0;
  virtual bool isFogOn() const = 0;
  // A switch of its own beside setFogOn; a reader has to ask for both.
  virtual void setFogBackground(bool on) = 0;
  virtual bool fogBackground() const = 0;
  virtual void setFogColor(std::uint32_t color) = 0;
  virtual std::uint32_t fogColor() const = 0;
  // Near and far come in separate calls and nothing here orders them, so an implementation cannot
  // count on near being below far while they are being set.
  virtual void setNearDistance(double distance) = 0;
  virtual double nearDistance() const = 0;
  virtual void setFarDistance(double distance) = 0;
  virtual double farDistance() const = 0;
  // Percent.
  virtual void setNearDensity(double density) = 0;
  virtual double nearDensity() const = 0;
  // Percent like the near density: half is 50.0, not 0.5.
  virtual void setFarDensity(double density) = 0;
  virtual double farDensity() const = 0;
  // The traits keep a reference to the texture; the getter adds none.
  virtual void setEnvironmentTexture(QvGiMaterialTexture* texture) = 0;
  // The pointer is borrowed. A caller that needs the texture for longer than the traits hold it
  // must take a reference of its own.
  virtual QvGiMaterialTexture* environmentTexture() const = 0;
};

// The settings that are not tied to one renderer. A class derived from this one inherits them as
// pure virtuals, so a concrete class must implement them along with its own additions.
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
  // For a drawing in millimetres the factor is 0.001, so 2500 units are 2.5 metres.
  virtual double metreScale() const = 0;
};

// The mental ray renderer's settings after the common ones. A setter of several values takes
// them all; its getter fills as many out-arguments.
class QvGiMentalRayRenderSettingsTraits : public QvGiRenderSettingsTraits {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  // Both ends are signed and travel together, so a range can start below zero and is never seen
  // with only one end changed.
  virtual void setSampleRange(std::int32_t minimum, std::int32_t maximum) = 0;
  virtual void sampleRange(std::int32_t& minimum, std::int32_t& maximum) const = 0;
  // Kind and size have no setters of their own. To change just the width, read all three with
  // pixelFilter and pass the other two back.
  virtual void setPixelFilter(std::int32_t kind, double width, double height) = 0;
  virtual void pixelFilter(std::int32_t& kind, double& width, double& height) const = 0;
  // Four separate float channels, unlike the fog colour, which is one packed colour word.
  virtual void setContrastColor(float red, float green, float blue, float alpha) = 0;
  virtual void contrastColor(float& red, float& green, float& blue, float& alpha) const = 0;
  // Shadows are described by three separate values: the inherited setShadowsOn switch, this mode
  // and the shadow map switch below.
  virtual void setShadowMode(std::int32_t mode) = 0;
  virtual std::int32_t shadowMode() const = 0;
  virtual void setShadowMapsOn(bool on) = 0;
  virtual bool shadowMapsOn() const = 0;
  virtual void setRayTracingOn(bool on) = 0;
  virtual bool rayTracingOn() const = 0;
  // The total is handed over and not derived from the other two, so 2, 2 and 3 is a possible call.
  // All three have the same type, which means the compiler does not notice swapped arguments.
  virtual void setTraceDepths(std::int32_t reflections, std::int32_t refractions, std::int32_t total) = 0;
  virtual void traceDepths(std::int32_t& reflections, std::int32_t& refractions, std::int32_t& total) const = 0;
  virtual void setGlobalIlluminationOn(bool on) = 0;
  virtual bool globalIlluminationOn() const = 0;
  virtual void setGlobalIlluminationSamples(std::int32_t samples) = 0;
  virtual std::int32_t globalIlluminationSamples() const = 0;
  // The switch and the radius are stored apart: a radius read back does not tell whether it is in
  // use, so ask for both.
  virtual void setGlobalIlluminationRadiusOn(bool on) = 0;
  virtual bool globalIlluminationRadiusOn() const = 0;
  virtual void setGlobalIlluminationRadius(double radius) = 0;
  virtual double globalIlluminationRadius() const = 0;
  virtual void setPhotonsPerLight(std::int32_t photons) = 0;
  virtual std::int32_t photonsPerLight() const = 0;
  // The same argument order as setTraceDepths, but a separate set of values; changing one set does
  // not stand in for the other.
  virtual void setPhotonDepths(std::int32_t reflections, std::int32_t refractions, std::int32_t total) = 0;
  virtual void photonDepths(std::int32_t& reflections, std::int32_t& refractions, std::int32_t& total) const = 0;
  virtual void setFinalGatheringOn(bool on) = 0;
  virtual bool finalGatheringOn() const = 0;
  virtual void setFinalGatheringRays(std::int32_t rays) = 0;
  virtual std::int32_t finalGatheringRays() const = 0;
  // There is one inPixels flag for both radii, so minimum and maximum share a unit, while each has
  // its own switch.
  virtual void setFinalGatheringRadiusFlags(bool minimumOn, bool maximumOn, bool inPixels) = 0;
  virtual void finalGatheringRadiusFlags(bool& minimumOn, bool& maximumOn, bool& inPixels) const = 0;
  // The numbers mean nothing without the flags above: 2.0 is two pixels when inPixels is set and a
  // length otherwise.
  virtual void setFinalGatheringRadii(double minimum, double maximum) = 0;
  virtual void finalGatheringRadii(double& minimum, double& maximum) const = 0;
  virtual void setLuminanceScale(double scale) = 0;
  virtual double luminanceScale() const = 0;
  virtual void setDiagnosticMode(std::int32_t mode) = 0;
  virtual std::int32_t diagnosticMode() const = 0;
  // Mode and size go together, so changing the mode alone means passing the current size back.
  virtual void setDiagnosticGrid(std::int32_t mode, float size) = 0;
  virtual void diagnosticGrid(std::int32_t& mode, float& size) const = 0;
  virtual void setDiagnosticPhotons(std::int32_t mode) = 0;
  virtual std::int32_t diagnosticPhotons() const = 0;
  virtual void setDiagnosticPartition(std::int32_t mode) = 0;
  virtual std::int32_t diagnosticPartition() const = 0;
  virtual void setStatisticsExport(bool on) = 0;
  virtual bool statisticsExport() const = 0;
  // The name is separate from the setStatisticsExport switch; a file name being present does not
  // say that the export is on.
  virtual void setStatisticsFile(const QvString& fileName) = 0;
  virtual QvString statisticsFile() const = 0;
  virtual void setTileSize(std::int32_t size) = 0;
  virtual std::int32_t tileSize() const = 0;
  virtual void setTileOrder(std::int32_t order) = 0;
  virtual std::int32_t tileOrder() const = 0;
  virtual void setMemoryLimit(std::int32_t limit) = 0;
  virtual std::int32_t memoryLimit() const = 0;
  // Single precision, unlike setLuminanceScale: a double such as 0.1 is rounded on the way in and
  // does not compare equal to the original when read back.
  virtual void setEnergyMultiplier(float multiplier) = 0;
  virtual float energyMultiplier() const = 0;
  virtual void setExtraValue(std::int32_t value) = 0;
  virtual std::int32_t extraValue() const = 0;
};
