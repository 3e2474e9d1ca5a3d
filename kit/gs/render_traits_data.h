// The graphics system's render environment and render settings traits: value records with
// their defaults, and holders that answer the traits interfaces on them.
#pragma once

#include <cstdint>

#include "kit/gi/render_traits.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

// The fog settings as one plain value. Nothing here ties the fields to each other: a near distance
// beyond the far one is held as it was given. The environment texture is not part of the record;
// the traits object keeps it beside this one.
struct QvGiRenderEnvironmentTraitsData {
  bool fogOn = false;
  bool fogBackground = false;
  std::uint32_t fogColor = 0xC2808080u;
  double nearDistance = 0.0;
  double farDistance = 100.0;
  double nearDensity = 0.0;   // percent
  double farDensity = 100.0;  // percent
  // Compares field by field, with doubles and all, exactly. A distance that differs in its last
  // bit makes two records unequal, and a record holding a NaN is not even equal to itself.
  bool operator==(const QvGiRenderEnvironmentTraitsData&) const = default;
};

// The setters store what they are given without checking a range, so whoever uses the values has
// to cope with negative distances or densities outside 0 to 100.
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
  // Lends a plain pointer without handing over a reference. A caller that needs the texture after
  // another one is set, or after the traits are gone, must take its own reference.
  QvGiMaterialTexture* environmentTexture() const override { return texture_.get(); }

  // A copy, so later setters do not reach it. It lacks the texture: two traits that differ only in
  // their textures give equal data, and a check for changes must compare environmentTexture() as
  // well.
  QvGiRenderEnvironmentTraitsData data() const { return data_; }

 private:
  QvGiRenderEnvironmentTraitsData data_;
  QvGiMaterialTexturePtr texture_;
};

// The virtual destructor lets a derived record be deleted through a pointer to this type and makes
// its real type visible to dynamic_cast. Copying a derived record into a variable of this type
// still cuts off the derived fields, so pass records by reference.
struct QvGiRenderSettingsTraitsData {
  virtual ~QvGiRenderSettingsTraitsData() = default;
  bool materialsOn = true;
  bool textureSampling = true;
  bool backFacesOn = true;
  bool shadowsOn = true;
  bool extraFlag = false;
  double metreScale = 1.0;
  // Sees only the fields declared in this struct. Two derived records compared through references
  // to this type count as equal when their common settings agree, whatever their other fields
  // hold.
  bool operator==(const QvGiRenderSettingsTraitsData&) const = default;
};

// The common render settings over a record of kind Data (the common one or one derived from it).
template <class Interface, class Data>
class QvGiRenderSettingsTraitsHolder : public Interface {
 public:
  // These bodies compile only if Interface declares each of them virtual and Data has a field of
  // each name used. A setting added here therefore needs both, for every pair the template is used
  // with.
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

  // Returned as the full Data type, so the holder of a derived record gives out that record whole
  // and not just its common part.
  Data data() const { return data_; }

 protected:
  // Protected because the classes built on the holder write their additional settings into the
  // same record.
  Data data_;
};

// Adds nothing but its factory; the holder already answers the whole common interface.
class QvGiRenderSettingsTraitsImpl
    : public QvGiRenderSettingsTraitsHolder<QvGiRenderSettingsTraits, QvGiRenderSettingsTraitsData> {
 public:
  static QvSmartPtr<QvGiRenderSettingsTraitsImpl> createObject();
};

struct QvGiMentalRayRenderSettingsTraitsData : QvGiRenderSettingsTraitsData {
  std::int32_t samplingMinimum = -1;
  std::int32_t samplingMaximum = 0;
  std::int32_t filterKind = 0;
  double filterWidth = 1.0;
  double filterHeight = 1.0;
  // Single precision, as the interface passes these values. 0.1f widened to double is not equal to
  // 0.1, so compare with float constants.
  float contrastRed = 0.1f;
  float contrastGreen = 0.1f;
  float contrastBlue = 0.1f;
  float contrastAlpha = 0.1f;
  std::int32_t shadowMode = 0;
  bool shadowMapsOn = true;
  bool rayTracingOn = true;
  std::int32_t rayReflections = 2;
  std::int32_t rayRefractions = 2;
  // A value of its own, not a sum worked out from the two above it: here 2 and 2 stand with 4,
  // while the photon depths below have 5 and 5 with 5. Changing one depth leaves the total as it
  // was.
  std::int32_t rayTotal = 4;
  bool globalIlluminationOn = false;
  std::int32_t globalIlluminationSamples = 500;
  // The switch and the radius are set separately. Turning the switch off keeps the radius, so
  // turning it on again brings back the last value.
  bool globalIlluminationRadiusOn = false;
  double globalIlluminationRadius = 1.0;
  std::int32_t photonsPerLight = 10000;
  std::int32_t photonReflections = 5;
  std::int32_t photonRefractions = 5;
  std::int32_t photonTotal = 5;
  bool finalGatheringOn = false;
  std::int32_t finalGatheringRays = 1000;
  bool finalGatheringMinimumRadiusOn = false;
  bool finalGatheringMaximumRadiusOn = false;
  // One switch for both radii, so the record cannot hold a minimum and a maximum in different
  // units.
  bool finalGatheringRadiiInPixels = false;
  double finalGatheringMinimumRadius = 1.0;
  double finalGatheringMaximumRadius = 1.0;
  double luminanceScale = 1.0;
  std::int32_t diagnosticMode = 0;
  std::int32_t diagnosticGridMode = 0;
  float diagnosticGridSize = 10.0f;
  std::int32_t diagnosticPhotonMode = 0;
  std::int32_t diagnosticPartitionMode = 0;
  bool statisticsExport = false;
  QvString statisticsFile;
  std::int32_t tileSize = 32;
  std::int32_t tileOrder = 0;
  std::int32_t memoryLimit = 1048;
  float energyMultiplier = 1.0f;
  std::int32_t extraValue = 0;
  // The defaulted comparison starts with the base part, so a change to a common setting such as
  // metreScale makes two records unequal too. A field added above joins the comparison by itself.
  bool operator==(const QvGiMentalRayRenderSettingsTraitsData&) const = default;
};

// Makes the setter and getter of one field. For example (std::int32_t, setTileSize, tileSize,
// tileSize) gives setTileSize(std::int32_t value) and tileSize(), both on data_.tileSize. The
// override turns a misspelt name or a wrong type into a compile error.
#define QV_GS_RENDER_FIELD(Type, setter, getter, field)       \
  void setter(Type value) override { data_.field = value; } \
  Type getter() const override { return data_.field; }

class QvGiMentalRayRenderSettingsTraitsImpl
    : public QvGiRenderSettingsTraitsHolder<QvGiMentalRayRenderSettingsTraits,
                                            QvGiMentalRayRenderSettingsTraitsData> {
 public:
  static QvSmartPtr<QvGiMentalRayRenderSettingsTraitsImpl> createObject();

  // Settings that belong together travel in one call, so they do not fit the one-field macro and
  // are only declared here. Their getters hand the values back through reference arguments.
  void setSampleRange(std::int32_t minimum, std::int32_t maximum) override;
  void sampleRange(std::int32_t& minimum, std::int32_t& maximum) const override;
  void setPixelFilter(std::int32_t kind, double width, double height) override;
  void pixelFilter(std::int32_t& kind, double& width, double& height) const override;
  void setContrastColor(float red, float green, float blue, float alpha) override;
  void contrastColor(float& red, float& green, float& blue, float& alpha) const override;
  QV_GS_RENDER_FIELD(std::int32_t, setShadowMode, shadowMode, shadowMode)
  QV_GS_RENDER_FIELD(bool, setShadowMapsOn, shadowMapsOn, shadowMapsOn)
  QV_GS_RENDER_FIELD(bool, setRayTracingOn, rayTracingOn, rayTracingOn)
  void setTraceDepths(std::int32_t reflections, std::int32_t refractions, std::int32_t total) override;
  void traceDepths(std::int32_t& reflections, std::int32_t& refractions, std::int32_t& total) const override;
  QV_GS_RENDER_FIELD(bool, setGlobalIlluminationOn, globalIlluminationOn, globalIlluminationOn)
  QV_GS_RENDER_FIELD(std::int32_t, setGlobalIlluminationSamples, globalIlluminationSamples, globalIlluminationSamples)
  QV_GS_RENDER_FIELD(bool, setGlobalIlluminationRadiusOn, globalIlluminationRadiusOn, globalIlluminationRadiusOn)
  QV_GS_RENDER_FIELD(double, setGlobalIlluminationRadius, globalIlluminationRadius, globalIlluminationRadius)
  QV_GS_RENDER_FIELD(std::int32_t, setPhotonsPerLight, photonsPerLight, photonsPerLight)
  void setPhotonDepths(std::int32_t reflections, std::int32_t refractions, std::int32_t total) override;
  void photonDepths(std::int32_t& reflections, std::int32_t& refractions, std::int32_t& total) const override;
  QV_GS_RENDER_FIELD(bool, setFinalGatheringOn, finalGatheringOn, finalGatheringOn)
  QV_GS_RENDER_FIELD(std::int32_t, setFinalGatheringRays, finalGatheringRays, finalGatheringRays)
  void setFinalGatheringRadiusFlags(bool minimumOn, bool maximumOn, bool inPixels) override;
  void finalGatheringRadiusFlags(bool& minimumOn, bool& maximumOn, bool& inPixels) const override;
  void setFinalGatheringRadii(double minimum, double maximum) override;
  void finalGatheringRadii(double& minimum, double& maximum) const override;
  QV_GS_RENDER_FIELD(double, setLuminanceScale, luminanceScale, luminanceScale)
  QV_GS_RENDER_FIELD(std::int32_t, setDiagnosticMode, diagnosticMode, diagnosticMode)
  void setDiagnosticGrid(std::int32_t mode, float size) override;
  void diagnosticGrid(std::int32_t& mode, float& size) const override;
  // Getter and field are separate macro arguments because the names can differ:
  // diagnosticPhotons() reads diagnosticPhotonMode, and the partition setting below follows the
  // same pattern.
  QV_GS_RENDER_FIELD(std::int32_t, setDiagnosticPhotons, diagnosticPhotons, diagnosticPhotonMode)
  QV_GS_RENDER_FIELD(std::int32_t, setDiagnosticPartition, diagnosticPartition, diagnosticPartitionMode)
  QV_GS_RENDER_FIELD(bool, setStatisticsExport, statisticsExport, statisticsExport)
  void setStatisticsFile(const QvString& fileName) override { data_.statisticsFile = fileName; }
  // The file name has its pair written out, since the macro's setter would take the string by
  // value and so would not override one that takes a const reference.
  QvString statisticsFile() const override { return data_.statisticsFile; }
  QV_GS_RENDER_FIELD(std::int32_t, setTileSize, tileSize, tileSize)
  QV_GS_RENDER_FIELD(std::int32_t, setTileOrder, tileOrder, tileOrder)
  QV_GS_RENDER_FIELD(std::int32_t, setMemoryLimit, memoryLimit, memoryLimit)
  QV_GS_RENDER_FIELD(float, setEnergyMultiplier, energyMultiplier, energyMultiplier)
  QV_GS_RENDER_FIELD(std::int32_t, setExtraValue, extraValue, extraValue)
};

#undef QV_GS_RENDER_FIELD
