// What a drawing keeps of how it is to be rendered: render settings (a few texts and flags),
// the mental-ray settings that add the numbers of a ray-tracing renderer, the render
// environment (a colour, fog distances and an optional image) and the render global (the
// output's size). The converter renders nothing: it keeps every value through DWG and DXF as
// read, never interpreting one. The drawing's current environment and settings are the
// named-objects entries "ACAD_RENDER_ENVIRONMENT" and "ACAD_RENDER_ACTIVE_SETTINGS".
//
// DXF records list every group, always, in one fixed order; a reader takes them strictly in
// that order (69 at the first other group, keeping what it read before).
#pragma once

#include <cstdint>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/rx/wide_string.h"

// Saving: erased for R12 and older; for R13 to R14 erased unless round-trip data is kept,
// when a proxy holding the object's DWG fields takes its place in a file; kept from R2000.
void qvPrepareRenderObjectForSave(QvDbObject* object, int fileKind, int version);

class QvDbRenderSettingsImpl : public QvDbObjectImpl {
 public:
  void prepareForSave(QvDbObject* object, int fileKind, int version) override {
    qvPrepareRenderObjectForSave(object, fileKind, version);
  }

  std::int32_t recordVersion = 2;
  // Three texts and a closing value kept as read, in the order they are declared here (the
  // files give the third text before the second).
  QvString firstText;
  // What a renderer's traits take: materials, texture sampling, back faces and shadows on.
  bool materialsOn = true;
  bool textureSampling = true;
  bool backFacesOn = true;
  bool shadowsOn = true;
  QvString thirdText;
  QvString secondText;
  std::int32_t closingValue = 0;
  // Never filed.
  bool extraFlag = false;
};

class QvDbMentalRayRenderSettingsImpl : public QvDbRenderSettingsImpl {
 public:
  // The renderer's own settings, in the order its traits take them (the names are those of the
  // traits record, kit/gs/render_traits_data.h).
  std::int32_t mentalRayRecordVersion = 2;
  std::int32_t samplingMinimum = -1;
  std::int32_t samplingMaximum = 0;
  std::int16_t filterKind = 0;
  double filterWidth = 1.0;
  double filterHeight = 1.0;
  // The contrast colour: single precision, filed as doubles (as are the other floats).
  float contrastRed = 0.1f;
  float contrastGreen = 0.1f;
  float contrastBlue = 0.1f;
  float contrastAlpha = 0.1f;
  std::int16_t shadowMode = 0;
  bool shadowMapsOn = true;
  bool rayTracingOn = true;
  // The ray trace's depth limits (reflections, refractions, in all), and the photon trace's
  // below.
  std::int32_t rayReflections = 2;
  std::int32_t rayRefractions = 2;
  std::int32_t rayTotal = 4;
  bool globalIlluminationOn = false;
  std::int32_t globalIlluminationSamples = 500;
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
  bool finalGatheringRadiiInPixels = false;
  double finalGatheringMinimumRadius = 1.0;
  double finalGatheringMaximumRadius = 1.0;
  double luminanceScale = 1.0;
  std::int16_t diagnosticMode = 0;
  std::int16_t diagnosticGridMode = 0;
  float diagnosticGridSize = 10.0f;
  std::int16_t diagnosticPhotonMode = 0;
  std::int16_t diagnosticPartitionMode = 0;
  bool statisticsExport = false;
  QvString statisticsFile;
  std::int32_t tileSize = 32;
  std::int16_t tileOrder = 0;
  std::int32_t memoryLimit = 1048;
  // Filed, but handed to no renderer.
  bool storedOnlyFlag = false;
  float energyMultiplier = 1.0f;
};

class QvDbRenderSettings : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbRenderSettings)

  explicit QvDbRenderSettings(QvDbRenderSettingsImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbRenderSettingsImpl* settingsImpl() const { return static_cast<QvDbRenderSettingsImpl*>(impl()); }

  // Equal texts (exactly), closing value and flags; the record version is not compared.
  virtual bool isEqualTo(const QvDbRenderSettings& other) const;

  // Render settings traits take the four flags, the extra flag and the length of one drawing
  // unit in metres (1.0 without a database); traits of another kind are left alone. 0.
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override;
  QvGiDrawable* drawablePart() const override { return const_cast<QvDbRenderSettings*>(this); }

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};
using QvDbRenderSettingsPtr = QvSmartPtr<QvDbRenderSettings>;

class QvDbMentalRayRenderSettings : public QvDbRenderSettings {
  QV_RX_DECLARE_MEMBERS(QvDbMentalRayRenderSettings)

  explicit QvDbMentalRayRenderSettings(QvDbMentalRayRenderSettingsImpl* impl) : QvDbRenderSettings(impl) {}
  static QvRxObject* constructInstance();
  QvDbMentalRayRenderSettingsImpl* mentalRayImpl() const {
    return static_cast<QvDbMentalRayRenderSettingsImpl*>(impl());
  }

  // isEqualTo and every mental-ray value equal; the record versions are not compared.
  virtual bool isEqualToMentalRay(const QvDbMentalRayRenderSettings& other) const;

  // The render settings' values, then every mental-ray value but storedOnlyFlag to mental-ray
  // traits. 0.
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override;

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};
using QvDbMentalRayRenderSettingsPtr = QvSmartPtr<QvDbMentalRayRenderSettings>;

class QvDbRenderEnvironmentImpl : public QvDbObjectImpl {
 public:
  std::int32_t recordVersion = 1;
  bool fogOn = false;
  bool fogBackground = false;
  // The colour word's method byte (by colour); a reading takes red, green and blue only.
  std::uint8_t colorMethod = 194;
  std::uint8_t red = 128;
  std::uint8_t green = 128;
  std::uint8_t blue = 128;
  double fogNearDensity = 0.0;
  double fogFarDensity = 100.0;
  double fogNearDistance = 0.0;
  double fogFarDistance = 100.0;
  bool useEnvironmentImage = false;
  QvString environmentImageFileName;
};

class QvDbRenderEnvironment : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbRenderEnvironment)

  explicit QvDbRenderEnvironment(QvDbRenderEnvironmentImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbRenderEnvironmentImpl* environmentImpl() const { return static_cast<QvDbRenderEnvironmentImpl*>(impl()); }

  // The colour as a packed word: method byte, red, green, blue from the highest byte down.
  std::uint32_t colorWord() const;

  // Environment traits take the fog's switches, colour word, distances and densities, and a new
  // image file texture of environmentImageFileName when useEnvironmentImage is set (else no
  // texture); code 254 when the texture class is not registered. 0.
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override;
  QvGiDrawable* drawablePart() const override { return const_cast<QvDbRenderEnvironment*>(this); }

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};
using QvDbRenderEnvironmentPtr = QvSmartPtr<QvDbRenderEnvironment>;

class QvDbRenderGlobalImpl : public QvDbObjectImpl {
 public:
  void prepareForSave(QvDbObject* object, int fileKind, int version) override {
    qvPrepareRenderObjectForSave(object, fileKind, version);
  }

  std::int32_t recordVersion = 2;
  std::int32_t globalInt1 = 0;
  std::int32_t globalInt2 = 0;
  bool globalFlag1 = false;
  QvString globalText;
  std::int32_t imageWidth = 640;
  std::int32_t imageHeight = 480;
  bool globalFlag2 = true;
  bool globalFlag3 = true;
};

class QvDbRenderGlobal : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbRenderGlobal)

  explicit QvDbRenderGlobal(QvDbRenderGlobalImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbRenderGlobalImpl* globalImpl() const { return static_cast<QvDbRenderGlobalImpl*>(impl()); }

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};
using QvDbRenderGlobalPtr = QvSmartPtr<QvDbRenderGlobal>;

// The drawing's render environment and active render settings (mental-ray settings): the
// named-objects entries, made with their defaults when missing and create is set. The null id
// without a database, or when missing and create is not set.
QvDbObjectId qvRenderEnvironmentId(QvDbDatabase* database, bool create);
QvDbObjectId qvActiveRenderSettingsId(QvDbDatabase* database, bool create);
