// The section settings: how section geometry is to be made for each section type (the options,
// the source objects, the destination block or file, and the drawing properties of each kind
// of geometry made). The kit keeps, files and copies them; nothing here makes section geometry.
// A settings object belongs to its section plane. The class is newer than R2000: an R2000 copy
// lists it in its classes.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "kit/db/core/object/color.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"

// The drawing properties of one kind of geometry a section makes.
struct QvDbSectionGeometrySettings {
  std::int32_t geometryKind = 1;
  std::int16_t hatchPatternType = 1;
  QvString hatchPatternName;
  bool flagBit0 = false;
  QvCmColor color;
  double linetypeScale = 1.0;
  QvString plotStyleName;
  QvString layerName;
  QvString linetypeName;
  std::int32_t lineweight = -1;
  std::int16_t faceTransparency = 0;
  std::int16_t edgeTransparency = 0;
  bool flagBit1 = false;
  double hatchAngle = 0.0;
  double hatchScale = 1.0;
  double hatchSpacing = 1.0;
  bool flagBit2 = false;
  bool flagBit3 = true;
  std::int32_t ownerType = 2;  // the section type of the record holding it, filed with it
};

// The settings of one section type.
struct QvDbSectionTypeSettings {
  std::int32_t sectionType = 2;
  std::int32_t generationOptions = 0x11;
  std::vector<QvDbObjectId> sourceIds;
  QvDbObjectId destinationBlockId;
  QvString destinationFileName;
  std::map<std::int32_t, QvDbSectionGeometrySettings> geometrySettings;  // by geometry kind
};

class QvDbSectionSettingsImpl : public QvDbObjectImpl {
 public:
  std::int32_t currentSectionType = 2;
  std::map<std::int32_t, QvDbSectionTypeSettings> typeSettings;  // by section type
};

class QvDbSectionSettings : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbSectionSettings)

  explicit QvDbSectionSettings(QvDbSectionSettingsImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbSectionSettingsImpl* settingsImpl() const { return static_cast<QvDbSectionSettingsImpl*>(impl()); }

  // The same record in every version (a geometry's colour by the version). Reading adds
  // records or replaces those of the same key; it never empties the maps first. A count of
  // records the DWG record cannot hold is 83; a DXF type entry not led by group 1 or a geometry
  // entry not led by group 2 is 69, the records read before kept.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};

using QvDbSectionSettingsPtr = QvSmartPtr<QvDbSectionSettings>;
