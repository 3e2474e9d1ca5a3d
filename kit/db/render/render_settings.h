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
  QvString firstText;
  bool traitFlag1 = true;
  bool traitFlag2 = true;
  bool traitFlag3 = true;
  bool traitFlag4 = true;
  QvString thirdText;
  QvString secondText;
  std::int32_t closingValue = 0;
  // Never filed.
  bool extraFlag = false;
};

class QvDbMentalRayRenderSettingsImpl : public QvDbRenderSettingsImpl {
 public:
  std::int32_t mrRecordVersion = 2;
  std::int32_t mrInt1 = -1;
  std::int32_t mrInt2 = 0;
  std::int16_t mrShort1 = 0;
  double mrReal1 = 1.0;
  double mrReal2 = 1.0;
  // Single precision, filed as doubles.
  float mrFloat1 = 0.1f;
  float mrFloat2 = 0.1f;
  float mrFloat3 = 0.1f;
  float mrFloat4 = 0.1f;
  std::int16_t mrShort2 = 0;
  bool mrFlag1 = true;
  bool mrFlag2 = true;
  std::int32_t mrInt3 = 2;
  std::int32_t mrInt4 = 2;
  std::int32_t mrInt5 = 4;
  bool mrFlag3 = false;
  std::int32_t mrInt6 = 500;
  bool mrFlag4 = false;
  double mrReal3 = 1.0;
  std::int32_t mrInt7 = 10000;
  std::int32_t mrInt8 = 5;
  std::int32_t mrInt9 = 5;
  std::int32_t mrInt10 = 5;
  bool mrFlag5 = false;
  std::int32_t mrInt11 = 1000;
  bool mrFlag6 = false;
  bool mrFlag7 = false;
  bool mrFlag8 = false;
  double mrReal4 = 1.0;
  double mrReal5 = 1.0;
  double mrReal6 = 1.0;
  std::int16_t mrShort3 = 0;
  std::int16_t mrShort4 = 0;
  float mrFloat5 = 10.0f;
  std::int16_t mrShort5 = 0;
  std::int16_t mrShort6 = 0;
  bool mrFlag10 = false;
  QvString mrText;
  std::int32_t mrInt12 = 32;
  std::int16_t mrShort7 = 0;
  std::int32_t mrInt13 = 1048;
  bool mrFlag9 = false;
  float mrFloat6 = 1.0f;
};

class QvDbRenderSettings : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbRenderSettings)

  explicit QvDbRenderSettings(QvDbRenderSettingsImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbRenderSettingsImpl* settingsImpl() const { return static_cast<QvDbRenderSettingsImpl*>(impl()); }

  // Equal texts (exactly), closing value and flags; the record version is not compared.
  virtual bool isEqualTo(const QvDbRenderSettings& other) const;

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

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};
using QvDbMentalRayRenderSettingsPtr = QvSmartPtr<QvDbMentalRayRenderSettings>;

class QvDbRenderEnvironmentImpl : public QvDbObjectImpl {
 public:
  std::int32_t recordVersion = 1;
  bool envFlag1 = false;
  bool envFlag2 = false;
  // The colour word's method byte (by colour); a reading takes red, green and blue only.
  std::uint8_t colorMethod = 194;
  std::uint8_t red = 128;
  std::uint8_t green = 128;
  std::uint8_t blue = 128;
  double envReal1 = 0.0;
  double envReal2 = 100.0;
  double envReal3 = 0.0;
  double envReal4 = 100.0;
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
